// Where the search engine's result links lead, from the answer to a request
// that did not follow redirects.

#include <gtest/gtest.h>

#include "linkcheck/ResultLink.h"
#include "tests/linkcheck/LinkCheckTestSupport.h"

namespace {

// The result link every case is read against; a relative Location is resolved on its scheme and
// host.
constexpr const char* kLink = "http://www.baidu.com/link?url=Yp3kC2_aB";

// A redirect answer from kLink, with an empty body and the given Location.
CheckAnswer Redirect(int status, std::string location) {
  CheckAnswer answer = Answer(status, kLink, "");
  answer.location = std::move(location);
  return answer;
}

struct TargetCase {
  const char* what;
  CheckAnswer answer;
  // nullopt where no target may be found.
  std::optional<std::string> target;
};

TEST(ResultLinkTest, TargetsOfEachShape) {
  const TargetCase cases[] = {
      {"302 Location", Redirect(302, "https://pan.baidu.com/s/1AbC"), "https://pan.baidu.com/s/1AbC"},
      {"301 Location", Redirect(301, "https://pan.baidu.com/s/1AbC"), "https://pan.baidu.com/s/1AbC"},
      {"relative Location", Redirect(302, "/s/1AbC#frag"), "http://www.baidu.com/s/1AbC"},
      {"script", Answer(200, kLink, R"(<script>window.location.replace("https://pan.quark.cn/s/0a1b")</script>)"),
       "https://pan.quark.cn/s/0a1b"},
      {"script with escaped slashes",
       Answer(200, kLink, R"(<script>window.location.replace('https:\/\/pan.baidu.com\/s\/1AbC');</script>)"),
       "https://pan.baidu.com/s/1AbC"},
      {"meta refresh",
       Answer(200, kLink,
              R"(<noscript><META http-equiv="refresh" content="0;URL='https://pan.baidu.com/s/1AbC'"></noscript>)"),
       "https://pan.baidu.com/s/1AbC"},
      {"meta refresh without quotes",
       Answer(200, kLink, R"(<meta http-equiv="Refresh" content="0; url=https://cloud.189.cn/t/Ab12">)"),
       "https://cloud.189.cn/t/Ab12"},
      // The script is read first when both are there.
      {"script and meta",
       Answer(200, kLink,
              R"(<script>window.location.replace("https://a.test/1")</script><meta http-equiv="refresh" content="0;URL='https://b.test/2'">)"),
       "https://a.test/1"},
      {"302 without Location", Redirect(302, ""), std::nullopt},
      {"Location to a script", Redirect(302, "javascript:alert(1)"), std::nullopt},
      {"200 without a target", Answer(200, kLink, "<html>verify you are human</html>"), std::nullopt},
      {"refresh url outside the tag", Answer(200, kLink, R"(<meta http-equiv="refresh"><a href="x">url='https://c.test/'</a>)"),
       std::nullopt},
      {"unterminated script call", Answer(200, kLink, R"(window.location.replace("https://a.test/)"), std::nullopt},
      {"404", Answer(404, kLink, R"(window.location.replace("https://a.test/"))"), std::nullopt},
      {"nothing received", CheckAnswer{}, std::nullopt},
  };
  // The case's what text names a failing case in the output.
  for (const TargetCase& test : cases) EXPECT_EQ(ResultLinkTarget(kLink, test.answer), test.target) << test.what;
}

}  // namespace
