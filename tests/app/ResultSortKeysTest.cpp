#include "app/ResultSortKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using KeyFunction = std::optional<std::string> (*)(std::string_view);

// The cells sorted by their keys, cells without a key left out.
std::vector<std::string> SortedByKey(KeyFunction key, std::vector<std::string> cells) {
  std::erase_if(cells, [&](const std::string& cell) { return !key(cell); });
  std::stable_sort(cells.begin(), cells.end(),
                   [&](const std::string& a, const std::string& b) { return *key(a) < *key(b); });
  return cells;
}

TEST(ResultSortKeysTest, SizesSortByValueWhateverTheUnitsSpelling) {
  EXPECT_EQ(SortedByKey(SizeSortKey, {"1.5K", "900B", "2 GB", "未知", "1.2M"}),
            (std::vector<std::string>{"900B", "1.5K", "1.2M", "2 GB"}));
  EXPECT_EQ(SortedByKey(SizeSortKey, {"1T", "1023G", "1025 mb", "1mb", "0.9M", "1000k", "5", "0.5 KB"}),
            (std::vector<std::string>{"5", "0.5 KB", "0.9M", "1000k", "1mb", "1025 mb", "1023G", "1T"}));
}

TEST(ResultSortKeysTest, EqualSizesHaveEqualKeys) {
  const std::vector<std::vector<std::string>> groups = {
      {"1K", "1024B", "1 kb", "1024", " 1.0K ", "1kB"},
      {"0.5M", "512K", "512 KB", "0.5mb"},
      {"2 GB", "2048M", "2g"},
      {"1.5T", "1536G"},
  };
  for (const auto& group : groups) {
    for (const std::string& cell : group) EXPECT_EQ(SizeSortKey(cell), SizeSortKey(group[0])) << cell;
  }
}

TEST(ResultSortKeysTest, TextsThatAreNoSizeHaveNoKey) {
  for (const char* cell : {"未知", "", " ", "K", "MB", "1.2.3M", "1.5X", "1.5 KBB", "-1K", "1 K B", "1,5K", "1.5KiB"})
    EXPECT_FALSE(SizeSortKey(cell)) << cell;
}

TEST(ResultSortKeysTest, NumbersSortAsNumbers) {
  EXPECT_EQ(SortedByKey(NumberSortKey, {"10", "9", "100", "1", "2", "x"}),
            (std::vector<std::string>{"1", "2", "9", "10", "100"}));
  EXPECT_EQ(NumberSortKey("007"), NumberSortKey("7"));
  EXPECT_EQ(NumberSortKey("0"), NumberSortKey("000"));
  for (const char* cell : {"", "-1", "1.5", "1a", "一"}) EXPECT_FALSE(NumberSortKey(cell)) << cell;
}

TEST(ResultSortKeysTest, TitlesFollowPinyinForCommonCharactersAndIgnoreAsciiCase) {
  // GBK bytes, as the list holds them: 阿 (a), 波 (bo), 长 (chang), 大 (da),
  // 额 (e), 张 (zhang); ASCII and symbols come first.
  const std::string a = "\xB0\xA2", bo = "\xB2\xA8", chang = "\xB3\xA4", da = "\xB4\xF3", e = "\xB6\xEE",
                    zhang = "\xD5\xC5";
  EXPECT_EQ(SortedByKey(TitleSortKey, {zhang, e, "Zoo", da, chang, "apple", bo, a, "Banana"}),
            (std::vector<std::string>{"apple", "Banana", "Zoo", a, bo, chang, da, e, zhang}));
  EXPECT_EQ(TitleSortKey("ABC"), TitleSortKey("abc"));
  // A trail byte in the letter range is part of its character, not a letter:
  // 丂 (81 40) ... the characters 81 41 and 81 61 stay apart.
  EXPECT_NE(TitleSortKey("\x81\x41"), TitleSortKey("\x81\x61"));
  EXPECT_LT(*TitleSortKey("\x81\x41"), *TitleSortKey("\x81\x61"));
  EXPECT_TRUE(TitleSortKey(""));
}

}  // namespace
