/*
 * Checks the CSV writing: CsvField on single fields against their exact written form, and records
 * joined with CsvRecord read back field by field by the test reader.
 */
#include "app/ResultCsv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CsvReader.h"

namespace {

using Record = test_support::CsvRecordFields;
using test_support::ReadCsv;

TEST(ResultCsvTest, FieldsAreQuotedOnlyWhereNeeded) {
  struct Case {
    const char* field;
    const char* written;
  };
  // A comma, double quote, CR or LF makes a field quoted, with each inner quote doubled (a lone
  // quote becomes four); spaces and an empty field stay bare.
  const Case cases[] = {
      {"plain", "plain"},
      {"", ""},
      {" spaced ", " spaced "},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"line\r\nbreak", "\"line\r\nbreak\""},
      {"lf\nonly", "\"lf\nonly\""},
      {"cr\ronly", "\"cr\ronly\""},
      {"\"", "\"\"\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.field), c.written) << c.field;
}

TEST(ResultCsvTest, RecordsRoundTripThroughAReader) {
  const std::vector<Record> records = {
      {"序号", "文件标题", "文件大小", "链接"},
      {"1", "a, \"quoted\"\r\nsecond line", "1.5K", "http://x/s/1?a=1,2"},
      {"2", "", "未知", "\"\""},
      {"3", "trailing comma,", "\n", "end"},
  };
  std::string text;
  for (const Record& record : records) text += CsvRecord(record);
  EXPECT_EQ(ReadCsv(text), records);
  // The last record is closed by CRLF, not a bare LF.
  EXPECT_TRUE(text.ends_with("end\r\n"));
}

}  // namespace
