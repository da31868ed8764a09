// Every built-in rule against answers shaped like each drive's, as the
// facts gathered about them describe: alive, locked, dead and limited where
// the drive has such an answer, and answers no marker should claim.

#include <gtest/gtest.h>

#include "linkcheck/CheckMarkers.h"
#include "linkcheck/DefaultCheckRules.h"
#include "linkcheck/LinkFetcher.h"
#include "tests/linkcheck/LinkCheckTestSupport.h"

namespace {

// Parses the built-in rule text only on the first call and keeps it in a function-local static, so
// every test shares one parse and the returned reference stays valid for the whole run. Parse
// problems are not looked at here; ParseWithoutProblems checks them.
const std::vector<CheckRule>& Defaults() {
  static const ParsedRules parsed = ParseCheckRules(DefaultCheckRulesText());
  return parsed.rules;
}

// One row of the verdict table: a link, the rule section it must land in, a canned answer and the
// verdict that answer must get. `what` and `section` are plain C strings held by pointer, so they
// must be literals or otherwise outlive the row; `what` only labels failures through SCOPED_TRACE.
struct DriveAnswerCase {
  const char* what;
  std::string link;
  const char* section;
  CheckAnswer answer;
  Verdict expected;
};

// One share link per drive in its usual shape. Every row of a drive reuses the same link, so the
// rows of a drive differ only in the answer.
constexpr const char* kBaiduLink = "https://pan.baidu.com/s/1AbC-d_9x";
constexpr const char* kQuarkLink = "https://pan.quark.cn/s/0123456789ab";
constexpr const char* k115Link = "https://115.com/s/sw3abc?password=k9x2";
constexpr const char* kAliyunLink = "https://www.alipan.com/s/AbCdEf123";
constexpr const char* k123Link = "https://www.123pan.com/s/abcd-Efgh";
constexpr const char* kTianyiLink = "https://cloud.189.cn/t/AbCd12";
constexpr const char* kLanzouLink = "https://wwi.lanzoui.com/iAbC123";

// Builds the table anew on each call. U8 wraps the u8 literals so that bodies with non-ASCII text
// carry UTF-8 bytes. The two dbank rows pass an empty CheckAnswer and still expect Dead.
// NoAnswerIsUnknown requires Unknown for every rule that makes a request, so these rows only pass
// if the "dbank" section asks nothing. Both hosts must fall under that one section.
std::vector<DriveAnswerCase> Cases() {
  // The address a baidu answer ends at when the share page itself answered. Rows that swap it for
  // the code prompt, the error page or the verification host expect another verdict for that
  // reason, even with a near-empty body.
  const std::string baiduPage = "https://pan.baidu.com/s/1AbC-d_9x";
  // Rows are grouped by drive. In each group the Unknown rows are answers that must match no
  // marker: a 115 share_state other than 1, a quark "ok" without stoken, a tianyi shareId of 0, an
  // unlisted baidu errno, or HTML where JSON is expected. A marker loosened to the status or code
  // alone would turn one of these into a false verdict.
  return {
      // Baidu: the page data inside locals.mset({...}).
      {"baidu alive", kBaiduLink, "baidu",
       Answer(200, baiduPage,
              U8(u8"<script>locals.mset({\"errno\":0,\"errortype\":-1,\"share_page_type\":\"normal\","
                 u8"\"file_list\":[{\"server_filename\":\"a{1}.zip\"}]});</script><span>过期时间：永久有效</span>")),
       Verdict::Alive},
      {"baidu deleted (captured shape)", kBaiduLink, "baidu",
       Answer(200, baiduPage,
              U8(u8"<title>百度网盘-链接不存在</title><script>locals.mset({\"share_page_type\":\"error\","
                 u8"\"errno\":145,\"errortype\":0,\"file_list\":[]});</script>")),
       Verdict::Dead},
      {"baidu expired", kBaiduLink, "baidu",
       Answer(200, baiduPage, U8(u8"locals.mset({\"share_page_type\":\"error\",\"errno\":117})")), Verdict::Dead},
      {"baidu error page", kBaiduLink, "baidu", Answer(200, "https://pan.baidu.com/error/404.html", "<html></html>"),
       Verdict::Dead},
      {"baidu old deleted text", kBaiduLink, "baidu",
       Answer(200, baiduPage, U8(u8"<div>啊哦，你来晚了，分享的文件已经被删除了</div>")), Verdict::Dead},
      {"baidu asks for the code", kBaiduLink, "baidu",
       Answer(200, "https://pan.baidu.com/share/init?surl=AbC-d_9x", U8(u8"<div>请输入提取码：</div>")),
       Verdict::Locked},
      {"baidu verification host", kBaiduLink, "baidu",
       Answer(200, "https://passport.baidu.com/static/captcha/tuxing.html?ak=1",
              U8(u8"<title>百度安全验证</title>")),
       Verdict::Limited},
      {"baidu errno -62", kBaiduLink, "baidu",
       Answer(200, baiduPage, U8(u8"locals.mset({\"share_page_type\":\"error\",\"errno\":-62})")),
       Verdict::Limited},
      // An error page with an errno nobody has described is no verdict.
      {"baidu unknown errno", kBaiduLink, "baidu",
       Answer(200, baiduPage, U8(u8"locals.mset({\"share_page_type\":\"error\",\"errno\":999})")),
       Verdict::Unknown},
      // The page without its data (rendered elsewhere): no marker holds.
      {"baidu empty shell", kBaiduLink, "baidu", Answer(200, baiduPage, "<html><body></body></html>"),
       Verdict::Unknown},

      {"115 alive", k115Link, "115", Answer(200, "", R"({"state":true,"data":{"shareinfo":{"share_state":1}}})"),
       Verdict::Alive},
      {"115 needs the code", k115Link, "115",
       Answer(200, "", U8(u8R"({"state":false,"error":"请输入访问码","errno":4100012})")), Verdict::Locked},
      // The code's error may mention the link; it stays locked.
      {"115 wrong code mentioning the link", k115Link, "115",
       Answer(200, "", U8(u8R"({"state":false,"error":"链接访问码错误"})")), Verdict::Locked},
      {"115 cancelled", k115Link, "115", Answer(200, "", U8(u8R"({"state":false,"error":"分享已取消"})")),
       Verdict::Dead},
      {"115 link gone", k115Link, "115", Answer(200, "", U8(u8R"({"state":false,"error":"链接已过期"})")),
       Verdict::Dead},
      {"115 share in another state", k115Link, "115", Answer(200, "", R"({"state":true,"data":{"share_state":7}})"),
       Verdict::Unknown},

      {"quark alive", kQuarkLink, "quark",
       Answer(200, "", R"({"status":200,"code":0,"message":"ok","data":{"stoken":"xY9+z","expired_type":1}})"),
       Verdict::Alive},
      {"quark needs the code", kQuarkLink, "quark",
       Answer(400, "", U8(u8R"({"status":400,"code":41008,"message":"需要提取码","data":{"title":"t","file_num":3}})")),
       Verdict::Locked},
      {"quark missing", kQuarkLink, "quark",
       Answer(404, "", U8(u8R"({"status":404,"code":41004,"message":"文件不存在"})")), Verdict::Dead},
      {"quark violation", kQuarkLink, "quark",
       Answer(404, "", U8(u8R"({"status":404,"code":41010,"message":"文件涉及违规内容"})")), Verdict::Dead},
      {"quark expired", kQuarkLink, "quark",
       Answer(200, "", U8(u8R"({"status":404,"code":41011,"message":"分享地址已失效"})")), Verdict::Dead},
      {"quark ok without a token", kQuarkLink, "quark", Answer(200, "", R"({"status":200,"code":0,"data":{}})"),
       Verdict::Unknown},

      {"aliyun alive", kAliyunLink, "aliyun",
       Answer(200, "", R"({"share_name":"docs","file_count":2,"file_infos":[{"file_name":"a"}]})"), Verdict::Alive},
      {"aliyun not found", kAliyunLink, "aliyun",
       Answer(404, "", R"({"code":"NotFound.ShareLink","message":"not found"})"), Verdict::Dead},
      {"aliyun cancelled", kAliyunLink, "aliyun", Answer(400, "", R"({"code":"ShareLink.Cancelled"})"),
       Verdict::Dead},
      {"aliyun 429", kAliyunLink, "aliyun", Answer(429, "", ""), Verdict::Limited},
      {"aliyun flow control", kAliyunLink, "aliyun", Answer(200, "", R"({"code":"ParamFlowException"})"),
       Verdict::Limited},

      {"123pan alive", k123Link, "123pan", Answer(200, "", R"({"code":0,"data":{"HasPwd":false,"ShareKey":"x"}})"),
       Verdict::Alive},
      {"123pan needs the code", k123Link, "123pan", Answer(200, "", R"({"code":0,"data":{"HasPwd":true}})"),
       Verdict::Locked},
      {"123pan missing page", k123Link, "123pan", Answer(200, "", U8(u8R"({"code":5103,"message":"分享页面不存在"})")),
       Verdict::Dead},
      {"123pan 403", k123Link, "123pan", Answer(403, "", R"({"code":403})"), Verdict::Limited},
      // Not JSON (a challenge page): json terms do not hold, "!= 0" included.
      {"123pan html page", k123Link, "123pan", Answer(200, "", "<html>wait</html>"), Verdict::Unknown},

      {"tianyi alive", kTianyiLink, "tianyi", Answer(200, "", R"({"res_code":0,"shareId":12345,"needAccessCode":0})"),
       Verdict::Alive},
      {"tianyi needs the code", kTianyiLink, "tianyi",
       Answer(200, "", R"({"res_code":0,"shareId":12345,"needAccessCode":1})"), Verdict::Locked},
      {"tianyi not found", kTianyiLink, "tianyi",
       Answer(200, "", R"({"res_code":"ShareNotFound","res_message":"x"})"), Verdict::Dead},
      {"tianyi audit", kTianyiLink, "tianyi", Answer(200, "", R"({"res_code":"ShareAuditWaiting"})"), Verdict::Dead},
      {"tianyi no share id", kTianyiLink, "tianyi", Answer(200, "", R"({"res_code":0,"shareId":0,"needAccessCode":0})"),
       Verdict::Unknown},

      {"lanzou needs the password", kLanzouLink, "lanzou",
       Answer(200, kLanzouLink, U8(u8"<input id=\"pwd\" placeholder=\"输入密码\">")), Verdict::Locked},
      {"lanzou cancelled", kLanzouLink, "lanzou",
       Answer(200, kLanzouLink, U8(u8"<div class=\"off\">来晚啦...文件取消分享了</div>")), Verdict::Dead},
      {"lanzou deleted", kLanzouLink, "lanzou",
       Answer(200, kLanzouLink, U8(u8"<div>文件不存在，或已删除</div>")), Verdict::Dead},
      {"lanzou challenge", kLanzouLink, "lanzou",
       Answer(200, kLanzouLink, "<script>var arg1='3A';document.cookie='acw_sc__v2='+x;</script>"),
       Verdict::Limited},
      // No marker of a live page is known.
      {"lanzou file page", kLanzouLink, "lanzou",
       Answer(200, kLanzouLink, U8(u8"<div class=\"d\">文件大小：1.2 M</div>")), Verdict::Unknown},

      {"dbank closed", "http://dl.dbank.com/c0abcdef12", "dbank", CheckAnswer{}, Verdict::Dead},
      {"vmall closed", "http://dl.vmall.com/c0abcdef12", "dbank", CheckAnswer{}, Verdict::Dead},
  };
}

// Parses afresh instead of through Defaults() so the problems list can be read. Each problem
// becomes its own failure naming its line, section and kind as an int. The floor of ten rules
// catches a text that parses cleanly but has lost most of its sections.
TEST(DefaultCheckRulesTest, ParseWithoutProblems) {
  const ParsedRules parsed = ParseCheckRules(DefaultCheckRulesText());
  for (const RuleProblem& problem : parsed.problems)
    ADD_FAILURE() << "line " << problem.line << " of [" << problem.section << "] kind "
                  << static_cast<int>(problem.kind);
  EXPECT_GE(parsed.rules.size(), 10u);
}

// ASSERT_NE returns from the whole test function, not just this iteration. So the first link that
// finds no rule hides every row after it. The section-name check makes a row fail when it lands in
// the wrong section, even if that section's verdict would happen to agree.
TEST(DefaultCheckRulesTest, EveryDriveAnswerGetsItsVerdict) {
  for (const DriveAnswerCase& test : Cases()) {
    SCOPED_TRACE(test.what);
    const RuleMatch match = FindCheckRule(Defaults(), test.link);
    ASSERT_NE(match.rule, nullptr);
    EXPECT_EQ(match.rule->name, test.section);
    EXPECT_EQ(EvaluateAnswer(*match.rule, test.answer), test.expected);
  }
}

// An answer that never came is unknown for every rule that asks, whatever
// its markers would make of an empty answer.
TEST(DefaultCheckRulesTest, NoAnswerIsUnknown) {
  // Rules with RequestMethod::None are skipped because they decide without any answer, as the
  // dbank rows show by expecting Dead from an empty CheckAnswer.
  for (const CheckRule& rule : Defaults()) {
    if (rule.method == RequestMethod::None) continue;
    SCOPED_TRACE(rule.name);
    EXPECT_EQ(EvaluateAnswer(rule, CheckAnswer{}), Verdict::Unknown);
  }
}

// The request expected for one link: method, the address after the rule fills in the link's
// captured parts, and the body, which is empty for GET.
struct RequestCase {
  std::string link;
  RequestMethod method;
  std::string address;
  std::string body;
};

// Every accepted shape of a link must give a request built from what the rule captures. The
// share/init link with surl=AbC-d_9x asks /s/1AbC-d_9x with the "1" put back. The quark link's
// pwd=Zx9k becomes passcode and its fragment is dropped. Both tianyi shapes give the same form
// body shareCode=AbCd12.
TEST(DefaultCheckRulesTest, RequestsCarryTheLinksParts) {
  const RequestCase cases[] = {
      {kBaiduLink, RequestMethod::Get, "https://pan.baidu.com/s/1AbC-d_9x", ""},
      // The other Baidu shapes ask the same page; the leading "1" comes back.
      {"https://pan.baidu.com/share/init?surl=AbC-d_9x&pwd=ab12", RequestMethod::Get,
       "https://pan.baidu.com/s/1AbC-d_9x", ""},
      {"http://yun.baidu.com/wap/init?surl=AbC", RequestMethod::Get, "https://pan.baidu.com/s/1AbC", ""},
      {k115Link, RequestMethod::Get,
       "https://webapi.115.com/share/snap?share_code=sw3abc&receive_code=k9x2&offset=0&limit=20&cid=", ""},
      {"https://pan.quark.cn/s/0123456789ab?pwd=Zx9k#/list/share", RequestMethod::Post,
       "https://drive-h.quark.cn/1/clouddrive/share/sharepage/token",
       R"({"pwd_id":"0123456789ab","passcode":"Zx9k"})"},
      {"https://aliyundrive.com/t/Qw12", RequestMethod::Post,
       "https://api.aliyundrive.com/adrive/v3/share_link/get_share_by_anonymous?share_id=Qw12",
       R"({"share_id":"Qw12"})"},
      {"https://www.123684.com/s/abcd-Efgh", RequestMethod::Get,
       "https://www.123pan.com/api/share/info?shareKey=abcd-Efgh", ""},
      {"https://h5.cloud.189.cn/share.html#/t/AbCd12", RequestMethod::Post,
       "https://api.cloud.189.cn/open/share/getShareInfoByCodeV2.action", "shareCode=AbCd12"},
      {"https://cloud.189.cn/web/share?code=AbCd12", RequestMethod::Post,
       "https://api.cloud.189.cn/open/share/getShareInfoByCodeV2.action", "shareCode=AbCd12"},
      {kLanzouLink, RequestMethod::Get, kLanzouLink, ""},
  };
  for (const RequestCase& test : cases) {
    SCOPED_TRACE(test.link);
    // has_value must hold, so each link here must both match a rule and get a request from it. An
    // empty optional ends the test at the first such link.
    const std::optional<PreparedRequest> request = PrepareCheckRequest(FindCheckRule(Defaults(), test.link));
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->method, test.method);
    EXPECT_EQ(request->address, test.address);
    EXPECT_EQ(request->body, test.body);
    // Drive requests must follow redirects. Result links below must not.
    EXPECT_EQ(request->redirects, Redirects::Follow);
  }
}

// Both links must land in a rule of kind ResultLink. The request must ask the link itself,
// unchanged, with redirects left unfollowed, so what the link leads to is in the answer rather
// than already fetched.
TEST(DefaultCheckRulesTest, ResultLinksAreAskedWithoutFollowingRedirects) {
  const std::string links[] = {"http://www.baidu.com/link?url=Yp3kC2_aB", "https://pan.qoark.cn/s/a1b2c3"};
  for (const std::string& link : links) {
    SCOPED_TRACE(link);
    const RuleMatch match = FindCheckRule(Defaults(), link);
    ASSERT_NE(match.rule, nullptr);
    EXPECT_EQ(match.rule->kind, RuleKind::ResultLink);
    const std::optional<PreparedRequest> request = PrepareCheckRequest(match);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->address, link);
    EXPECT_EQ(request->redirects, Redirects::DoNotFollow);
  }
}

// Links that must match no rule: a drive with no section, an address on a share host that is not a
// share, a share-like path on an unknown host, a non-http scheme, and the empty string. The
// streamed link names the failing entry.
TEST(DefaultCheckRulesTest, LinksWithoutARuleFindNone) {
  const std::string links[] = {
      "https://pan.xunlei.com/s/VNabc123",  // needs a token exchange: no rule
      "https://pan.baidu.com/disk/home",    // no share
      "https://example.com/s/1AbC",
      "ftp://pan.baidu.com/s/1AbC",
      "",
  };
  for (const std::string& link : links) EXPECT_EQ(FindCheckRule(Defaults(), link).rule, nullptr) << link;
}

}  // namespace
