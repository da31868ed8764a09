// The sample engine reads a query's words in the encoding its `ie` names.
#include "tools/sample-engine/SampleEngine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct TargetCase {
  const char* target;
  const char* domain;
  std::string keyword;  // code page 936
  std::optional<int> offset;
};

TEST(SampleEngineTest, ParseTargetReadsWdInTheDeclaredEncoding) {
  const TargetCase cases[] = {
      // 电影 in UTF-8 (E7 94 B5 E5 BD B1) and in GBK (B5 E7 D3 B0).
      {"/s?ie=utf-8&wd=site%3A%28pan.baidu.com%29%20%E7%94%B5%E5%BD%B1", "pan.baidu.com", "电影", std::nullopt},
      {"/s?ie=UTF-8&wd=site%3A%28pan.baidu.com%29%20%E7%94%B5%E5%BD%B1&pn=20", "pan.baidu.com", "电影", 20},
      // Without ie, UTF-8 as well.
      {"/s?wd=site%3A%28115.com%29%20%E7%94%B5%E5%BD%B1", "115.com", "电影", std::nullopt},
      {"/s?ie=gbk&wd=site%3A%28pan.baidu.com%29%20%B5%E7%D3%B0&pn=0", "pan.baidu.com", "电影", 0},
      {"/s?wd=site%3A%28pan.baidu.com%29%20%B5%E7%D3%B0&ie=GB2312", "pan.baidu.com", "电影", std::nullopt},
      // ASCII reads the same either way; a "+" is a space.
      {"/s?ie=utf-8&wd=site%3A%28pan.baidu.com%29%20movie%20a%2Bb+c", "pan.baidu.com", "movie a+b c", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto query = SampleEngine::ParseTarget(c.target);
    ASSERT_TRUE(query) << c.target;
    EXPECT_EQ(query->domain, c.domain) << c.target;
    EXPECT_EQ(query->keyword, c.keyword) << c.target;
    EXPECT_EQ(query->hasOffset, c.offset.has_value()) << c.target;
    EXPECT_EQ(query->offset, c.offset.value_or(0)) << c.target;
  }
  EXPECT_FALSE(SampleEngine::ParseTarget("/s?ie=utf-8&wd=movie"));
  EXPECT_FALSE(SampleEngine::ParseTarget("/other?wd=site%3A%28a%29%20b"));
}

// The same keyword sent either way gets the same page, whose text is UTF-8.
TEST(SampleEngineTest, TheEncodingOfTheQueryDoesNotChangeThePage) {
  SampleEngine engine;
  const auto utf8 = SampleEngine::ParseTarget("/s?ie=utf-8&wd=site%3A%28pan.baidu.com%29%20%E7%94%B5%E5%BD%B1&pn=10");
  const auto gbk = SampleEngine::ParseTarget("/s?ie=gbk&wd=site%3A%28pan.baidu.com%29%20%B5%E7%D3%B0&pn=10");
  ASSERT_TRUE(utf8 && gbk);
  const std::string page = engine.ResultPage(*utf8);
  EXPECT_EQ(page, engine.ResultPage(*gbk));
  EXPECT_NE(page.find("\xE7\x94\xB5\xE5\xBD\xB1"), std::string::npos);
  EXPECT_NE(page.find("id=\"11\""), std::string::npos) << "the second page starts at hit 11";
}

}  // namespace
