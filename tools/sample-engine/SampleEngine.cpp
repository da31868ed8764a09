/*
 * Builds the sample engine's HTTP answers. Respond serves the captcha path directly, turns other
 * targets into a SampleQuery through ParseTarget, and then, by the current mode, returns a result
 * page, the verification page or a 302. ResultPage puts together the head, the estimate from
 * EstimateText, any padding from AppendPadding, one HitLine per hit and a fixed footer. Hit gives
 * the same hit as plain code-page-936 fields, so a change to the markup's text in HitLine must be
 * matched there. The query words are percent-decoded and converted to code page 936, and page text
 * goes back out as UTF-8.
 */
#include "tools/sample-engine/SampleEngine.h"

#include <algorithm>
#include <cstdio>

#include "text/Encoding.h"
#include "web/Text.h"

namespace {

constexpr int kHitsPerPage = 10;

// Reinterprets a u8 literal's bytes as a std::string, so UTF-8 text can be appended to the page
// without conversion.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Escapes the four characters that would break element text or a double-quoted attribute. Every
// other byte, including multi-byte UTF-8, passes through.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' that is not followed by two hex digits is kept literally. A decoded escape consumes
    // all three characters, so "%28" becomes '('.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      // '+' is the form encoding of a space, which is one way the separator in "site:(...)
      // keyword" can arrive.
      out.push_back(text[i] == '+' ? ' ' : text[i]);
    }
  }
  return out;
}

std::string QueryValue(std::string_view query, std::string_view key) {
  // Returns the raw, still percent-encoded value of the first &-separated piece named exactly
  // `key`. The '=' check keeps "wd" from matching "wdx=...", and a bare "wd" with no '=' is
  // skipped. An absent key gives "".
  for (const auto& pair : SplitText(query, "&")) {
    if (pair.size() > key.size() && pair.compare(0, key.size(), key) == 0 && pair[key.size()] == '=')
      return pair.substr(key.size() + 1);
  }
  return {};
}

// Lowercases ASCII letters only, which is enough to compare encoding names such as "GBK".
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The query's words as code-page-936 text: `ie` names the encoding of `wd`,
// and as on the real engine UTF-8 is what a query without it (or with any
// other name) is read as.
std::string WordsAsGbk(std::string_view query) {
  const std::string words = PercentDecode(QueryValue(query, "wd"));
  const std::string encoding = Lower(QueryValue(query, "ie"));
  // GBK words are already code page 936; any other value, including none, goes through the UTF-8
  // conversion.
  if (encoding == "gbk" || encoding == "gb2312") return words;
  return Utf8ToGbk(words);
}

std::string Number(long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", value);
  return text;
}

}  // namespace

SampleEngine::SampleEngine(long long totalHits, std::string detailedDomain)
    : m_totalHits(totalHits), m_detailedDomain(std::move(detailedDomain)) {}

// For example, "/s?wd=site%3A%28a.com%29%20book&pn=20" decodes to "site:(a.com) book", which gives
// domain "a.com", keyword "book" and offset 20. The first ") " ends the domain, so a keyword may
// contain ") " but a domain cannot.
std::optional<SampleQuery> SampleEngine::ParseTarget(std::string_view target) {
  if (target.substr(0, 3) != "/s?") return std::nullopt;
  const std::string_view query = target.substr(3);
  const std::string words = WordsAsGbk(query);
  const std::string prefix = "site:(";
  const std::size_t close = words.find(") ");
  if (words.compare(0, prefix.size(), prefix) != 0 || close == std::string::npos) return std::nullopt;
  SampleQuery parsed;
  parsed.domain = words.substr(prefix.size(), close - prefix.size());
  parsed.keyword = words.substr(close + 2);
  const std::string offset = QueryValue(query, "pn");
  // hasOffset tells "pn=0" apart from no pn at all. Both give offset 0, and non-numeric text also
  // gives 0 through atoi.
  parsed.hasOffset = !offset.empty();
  parsed.offset = parsed.hasOffset ? std::atoi(offset.c_str()) : 0;
  return parsed;
}

std::string SampleEngine::EstimateText() const {
  // Inserts a comma wherever the number of digits left to write is a multiple of three. For
  // "1230", at i = 1 three digits remain, which gives "1,230".
  std::string digits = Number(m_totalHits), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// Must give the same text as HitLine with its markup removed. Index 1234 gives link
// ".../s/sample1235" and, for the detailed domain, size "335.4 MB " (1234 % 900 + 1 and 1234 %
// 10).
SampleHit SampleEngine::Hit(std::string_view domain, std::string_view keyword, long long index) const {
  const std::string n = Number(index + 1);
  SampleHit hit;
  hit.link = "http://" + std::string(domain) + "/s/sample" + n;
  if (IsDetailed(domain)) {
    // The file name and the size run up to the space before the next label.
    hit.title = std::string(keyword) + "资料" + std::string(keyword) + "合集" + n + ".zip ";
    hit.size = Number(index % 900 + 1) + "." + Number(index % 10) + " MB ";
  } else {
    hit.title = std::string(keyword) + "资源分享 " + std::string(keyword) + " 第" + n + "份";
  }
  return hit;
}

// One hit on one line; the keyword is highlighted as the engine does it.
std::string SampleEngine::HitLine(const SampleQuery& query, long long index) const {
  // The keyword arrives as code page 936 and is converted to UTF-8 for the page, then escaped. The
  // hit number n is 1-based and doubles as the element id.
  const std::string kw = HtmlEscape(GbkToUtf8(query.keyword));
  const std::string n = Number(index + 1);
  const std::string link = "http://" + query.domain + "/s/sample" + n;
  std::string line = "<div class=\"result c-container\" id=\"" + n + "\"><h3 class=\"t\"><a href=\"" + link +
                     "\" target=\"_blank\">";
  if (IsDetailed(query.domain)) {
    line += kw + U8(u8"的分享 <em>") + kw + U8(u8"</em> 第") + n + U8(u8"份_免费高速下载|百度网盘</a></h3>");
    line += U8(u8"<div class=\"c-abstract\">文件名:") + kw + U8(u8"资料<em>") + kw + U8(u8"</em>合集") + n +
            U8(u8".zip 文件大小:") + Number(index % 900 + 1) + "." + Number(index % 10) +
            U8(u8" MB 分享者:sample_user 分享时间:2013-05-01</div></div>");
  } else {
    line += kw + U8(u8"资源分享 <em>") + kw + U8(u8"</em> 第") + n + U8(u8"份</a></h3>");
    line += U8(u8"<div class=\"c-abstract\">网盘分享的资源,点击查看。</div></div>");
  }
  return line + "\n";
}

std::string SampleEngine::ResultPage(const SampleQuery& query) const {
  const std::string kw = HtmlEscape(GbkToUtf8(query.keyword));
  const std::string site = HtmlEscape(query.domain);
  std::string page;
  page += "<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"content-type\" content=\"text/html;charset=utf-8\">\n";
  page += "<title>site:(" + site + ") " + kw + U8(u8"_百度搜索</title>\n");
  page += "<style>.t{font-weight:normal;font-size:medium}.c-abstract{color:#333}</style>\n";
  page += "<script>var bds={se:{},su:{},util:{},use:{},comm:{qid:\"sample\",sid:\"1\"}};"
          "function c(p){return true;}</script>\n</head>\n<body>\n<div id=\"wrapper\">\n";
  page += U8(u8"<div class=\"nums\">百度为您找到相关结果约") + EstimateText() + U8(u8"个</div>\n");
  std::string hits;
  // Serves hits offset to offset+9, cut off at m_totalHits. With 1230 hits, offset 1225 gives five
  // lines and offset 1230 or more gives none, while the estimate still shows the full total.
  for (long long i = query.offset; i < query.offset + kHitsPerPage && i < m_totalHits; ++i) {
    hits += HitLine(query, i);
  }
  // The pager links are fixed and do not depend on the query.
  const std::string tail =
      "</div>\n<div id=\"page\"><a href=\"/s?wd=x&pn=10\">2</a><a href=\"/s?wd=x&pn=20\">3</a></div>\n"
      "<script>bds.comm.ready(function(){c({'fm':'pg'});});</script>\n</body>\n</html>\n";
  // The hits and footer are built before the padding so their sizes are known. The 32-byte
  // allowance covers most of the wrapper lines added around them, so a padded page lands a few
  // bytes above m_pageBytes.
  AppendPadding(page, page.size() + hits.size() + tail.size() + 32);
  // The padding goes before the hit list, so a reader has to scan past it to reach the hits.
  page += "<div id=\"content_left\">\n";
  page += hits;
  page += tail;
  return page;
}

// Script lines that no pattern of the program matches, up to the page size
// asked for; `planned` is the size the page has without them.
void SampleEngine::AppendPadding(std::string& page, std::size_t planned) const {
  // Nothing is added when no size was asked for (0) or the page already reaches it.
  if (m_pageBytes <= planned) return;
  std::size_t missing = m_pageBytes - planned;
  page += "<script>\n";
  for (int n = 0; missing > 0; ++n) {
    std::string line = "bds.se.cache[" + Number(n) + "]={t:\"" + std::string(80, 'q') + "\",w:" + Number(n * 7) + "};\n";
    // When a full cache line would overshoot, a comment line of exactly the remaining bytes ends
    // the padding. For 50 missing bytes, that line is "//", 47 spaces and the newline.
    if (line.size() > missing) line = "//" + std::string(missing > 3 ? missing - 3 : 0, ' ') + "\n";
    // std::min keeps the subtraction from wrapping when even the short line is longer, which
    // happens when one or two bytes are missing.
    missing -= std::min(missing, line.size());
    page += line;
  }
  page += "</script>\n";
}

std::string SampleEngine::VerificationPage() {
  return U8(u8"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>百度安全验证</title>\n</head>\n"
            u8"<body>\n<div class=\"timeout\">\n<div class=\"timeout-title\">网络不给力，请稍后重试</div>\n"
            u8"<button class=\"timeout-button\">返回首页</button>\n</div>\n"
            u8"<div class=\"vcode-body\">请完成下方验证后继续操作</div>\n</body>\n</html>\n");
}

std::string SampleEngine::VerificationAddress(std::string_view hostHeader) {
  const std::size_t colon = hostHeader.rfind(':');
  const std::string port = colon == std::string_view::npos ? "80" : std::string(hostHeader.substr(colon + 1));
  return "http://" + std::string(kSampleVerificationHost) + ":" + port + std::string(kSampleCaptchaPath) +
         "?ak=sample&backurl=%2Fs";
}

namespace {

// What the verification host shows: a captcha without the engine's title.
std::string CaptchaPage() {
  return U8(u8"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>验证</title>\n</head>\n"
            u8"<body>\n<div class=\"vcode\">请拖动滑块完成拼图</div>\n</body>\n</html>\n");
}

}  // namespace

ScriptedResponse SampleEngine::Respond(const RecordedRequest& request) const {
  ScriptedResponse response;
  response.headers = {"Content-Type: text/html;charset=utf-8"};
  const std::string target = request.Target();
  // Checked before the query parse and the mode, so the redirect's target answers in every mode.
  if (target.starts_with(kSampleCaptchaPath)) {
    response.body = CaptchaPage();
    return response;
  }
  auto query = ParseTarget(target);
  if (!query) {
    response.status = 404;
    response.reason = "Not Found";
    response.body = "<html><body>not found</body></html>";
    return response;
  }
  // The mode is read once per request; SetMode may change it from another thread while requests
  // are being served.
  switch (m_mode.load()) {
    case EngineMode::Results:
      response.body = ResultPage(*query);
      break;
    case EngineMode::Verification:
      response.body = VerificationPage();
      break;
    case EngineMode::VerificationHost:
      response.status = 302;
      response.reason = "Found";
      response.headers.push_back("Location: " + VerificationAddress(request.Header("Host")));
      response.body = "<html><body>302 Found</body></html>";
      break;
  }
  return response;
}
