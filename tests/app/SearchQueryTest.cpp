#include "app/SearchQuery.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct CountCase {
  const char* text;
  int count;
};

TEST(SearchQueryTest, ParseCountReadsTheLeadingNumber) {
  const CountCase cases[] = {
      {"100", 100},
      {"", 0},
      {"abc", 0},
      {"-5", -5},
      {"+7", 7},
      {"  42", 42},
      {"95 pages", 95},
      {"12.9", 12},  // the whole part only
      {"１００", 100},  // full-width digits (A3 B1 A3 B0 A3 B0)
      {"1０", 10},
      {"99999999999999", 2147483647},
      {"- 5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCount(c.text), c.count) << c.text;
}

struct PagesCase {
  int first;
  int second;
  int pages;
};

TEST(SearchQueryTest, PageCountRoundsUpForPositiveCounts) {
  const PagesCase cases[] = {
      {100, 100, 10}, {95, 95, 10}, {5, 5, 1}, {0, 0, 0}, {10, 10, 1}, {11, 11, 2},
      {-5, -5, 0},  // floor(-0.5) is -1, and one more page for the remainder
      {-20, -20, -2},
      // The box changed between the two reads: the second read only decides
      // whether a partial page is added.
      {100, 5, 11},
  };
  for (const auto& c : cases) EXPECT_EQ(PageCount(c.first, c.second), c.pages) << c.first << "/" << c.second;
}

TEST(SearchQueryTest, FormatNumberWritesPlainIntegers) {
  EXPECT_EQ(FormatNumber(0), "0");
  EXPECT_EQ(FormatNumber(90), "90");
  EXPECT_EQ(FormatNumber(1230), "1230");
  EXPECT_EQ(FormatNumber(21474836470.0), "21474836470");
}

TEST(SearchQueryTest, PercentEncodeKeepsOnlyUnreservedBytes) {
  const struct {
    std::string bytes;
    const char* encoded;
  } cases[] = {
      {"pan.baidu.com", "pan.baidu.com"},
      {"a&b #1 \xE4\xB8\xAD\xE6\x96\x87", "a%26b%20%231%20%E4%B8%AD%E6%96%87"},  // 中文 in UTF-8
      {"\xD6\xD0", "%D6%D0"},  // any byte: 中 in GBK
      {"x+y%z=w?/~_-", "x%2By%25z%3Dw%3F%2F~_-"},
      {std::string("\0", 1), "%00"},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.bytes), c.encoded) << c.encoded;
}

TEST(SearchQueryTest, SearchAddressDeclaresUtf8) {
  const struct {
    const char* root;
    const char* domain;
    std::string keyword;  // UTF-8
    std::optional<int> offset;
    const char* address;
  } cases[] = {
      {"http://www.baidu.com", "pan.baidu.com", "movie", std::nullopt,
       "http://www.baidu.com/s?ie=utf-8&wd=site%3A%28pan.baidu.com%29%20movie"},
      // 电影
      {"http://www.baidu.com", "pan.baidu.com", "\xE7\x94\xB5\xE5\xBD\xB1", std::nullopt,
       "http://www.baidu.com/s?ie=utf-8&wd=site%3A%28pan.baidu.com%29%20%E7%94%B5%E5%BD%B1"},
      // 中, second result page
      {"http://127.0.0.1:8080", "115.com", "\xE4\xB8\xAD", 10,
       "http://127.0.0.1:8080/s?ie=utf-8&wd=site%3A%28115.com%29%20%E4%B8%AD&pn=10"},
      {"http://127.0.0.1:8080", "115.com", "a b", 0, "http://127.0.0.1:8080/s?ie=utf-8&wd=site%3A%28115.com%29%20a%20b&pn=0"},
      // An empty keyword still names the site.
      {"http://h", "dl.vmall.com", "", 90, "http://h/s?ie=utf-8&wd=site%3A%28dl.vmall.com%29%20&pn=90"},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchAddress(c.root, c.domain, c.keyword, c.offset), c.address) << c.address;
}

TEST(SearchQueryTest, RemoveHighlight) {
  EXPECT_EQ(RemoveHighlight("a<em>b</em>c<em>d</em>"), "abcd");
  EXPECT_EQ(RemoveHighlight("<EM>x</EM>"), "<EM>x</EM>");  // exact case only
  // "<em>" goes first; the "</em>" its removal leaves goes in the second pass.
  EXPECT_EQ(RemoveHighlight("<<em>/em>"), "");
}

}  // namespace
