#pragma once
// A CSV reader as spreadsheet programs read files (RFC 4180), written apart
// from the program's writer so the tests check one against the other: quoted
// fields may hold commas, doubled quotes and line breaks; a record ends with
// CR LF outside quotes.

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

using CsvRecordFields = std::vector<std::string>;

inline std::vector<CsvRecordFields> ReadCsv(std::string_view text) {
  std::vector<CsvRecordFields> records;
  CsvRecordFields record;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool next = i + 1 < text.size();
    if (quoted) {
      if (c == '"' && next && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      record.push_back(std::move(field));
      field.clear();
    } else if (c == '\r' && next && text[i + 1] == '\n') {
      record.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(record));
      record.clear();
      ++i;
    } else {
      field += c;
    }
  }
  return records;
}

}  // namespace test_support
