#include "app/EngineRefusal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RefusalCase {
  const char* name;
  std::string page;  // code page 936
  std::string finalAddress;
  bool refused;
};

const std::string kResults = "<div class=\"nums\">百度为您找到相关结果约1,230个</div><h3><a href=\"http://pan.baidu.com/s/1\">";
const std::string kSearch = "http://www.baidu.com/s?wd=site%3A%28pan.baidu.com%29%20movie";

TEST(EngineRefusalTest, TheVerificationTitleOrHostTellsARefusal) {
  const RefusalCase cases[] = {
      {"a results page", kResults, kSearch, false},
      {"nothing came back", "", kSearch, false},
      {"nothing at all", "", "", false},
      {"the verification page", "<html><head><title>百度安全验证</title></head>", kSearch, true},
      {"the phrase anywhere in the text", kResults + "百度安全验证", kSearch, true},
      {"ended on the verification host, no text",
       "", "http://wappass.baidu.com/static/captcha/tuxing.html?ak=1&backurl=http%3A%2F%2Fwww.baidu.com", true},
      {"the host in capitals", "", "HTTPS://WAPPASS.BAIDU.COM/static/captcha", true},
      {"the host with a port", kResults, "http://wappass.localhost:8080/x", true},
      // Not the verification host: another name, or the name only in the query.
      {"a host that only ends like it", "", "http://notwappass.baidu.com/", false},
      {"the name in the query", "", "http://www.baidu.com/s?wd=wappass.baidu.com", false},
      {"a verification address in the query", "", "http://www.baidu.com/?u=http://wappass.baidu.com/", false},
      {"the first label without its dot", "", "http://wappassbaidu.com/", false},
      // Only the whole phrase counts, found at a character boundary.
      {"part of the phrase", "安全验证", kSearch, false},
      {"the phrase cut by markup", "百度<b>安全验证</b>", kSearch, false},
      // 0xB0 opens a double-byte character whose second byte is the first
      // byte of 百 (B0 D9): the phrase's bytes follow, but out of step.
      {"the phrase's bytes out of step", "\xB0" "百度安全验证" + std::string("x"), kSearch, false},
  };
  for (const RefusalCase& c : cases) EXPECT_EQ(IsEngineRefusal(c.page, c.finalAddress), c.refused) << c.name;
}

}  // namespace
