#pragma once
// A stand-in for the web search engine, for tests, benchmarks and the offline
// demo. It answers "/s?[ie=<encoding>&]wd=site%3A%28<domain>%29%20<keyword>
// [&pn=<offset>]" with deterministic UTF-8 result pages shaped like the real engine's: a head
// and scripts, the estimate phrase, ten hits a page (each on a line of its
// own) and a footer. Hits for the Baidu net disk's share host carry the file
// name and size lines; hits for any other domain carry only a heading.
//
// Like the real engine it can also refuse (SetMode): answer every query with
// its verification page, or send every query on to its verification host.

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/LoopbackServer.h"

struct SampleQuery {
  // Code page 936, converted from what the engine received: `wd` is read as
  // GBK when `ie` is "gbk" or "gb2312" (any case), else as UTF-8.
  std::string domain;
  std::string keyword;
  int offset = 0;       // pn, 0 when absent
  bool hasOffset = false;
};

// One hit as the result list should show it.
struct SampleHit {
  std::string link;
  std::string title;  // code page 936
  std::string size;   // code page 936; "" for domains without sizes
};

enum class EngineMode {
  Results,       // result pages
  Verification,  // every query answered (200) with the verification page, titled "百度安全验证"
  // Every query redirected (302) to the verification host
  // "wappass.localhost" on the port the query came to. That name does not
  // resolve everywhere (it does not under Wine here), so the request may end
  // there unanswered; when it is reached, its page is a captcha page without
  // the verification title. Either way only the host tells the refusal.
  VerificationHost,
};

// The verification host's name and the path the engine sends refused queries to.
inline constexpr std::string_view kSampleVerificationHost = "wappass.localhost";
inline constexpr std::string_view kSampleCaptchaPath = "/static/captcha/tuxing.html";

class SampleEngine {
 public:
  // `totalHits` is what the engine claims and serves, ten per page.
  explicit SampleEngine(long long totalHits = 1230, std::string detailedDomain = "pan.baidu.com");

  // Reads the query of a request target; nullopt for anything but "/s?wd=site:(...) ...".
  static std::optional<SampleQuery> ParseTarget(std::string_view target);

  // The loopback server's answer: for a query, what the mode gives; the
  // captcha page for kSampleCaptchaPath; 404 for other targets.
  ScriptedResponse Respond(const RecordedRequest& request) const;

  // How queries are answered from now on; any thread, also while serving.
  void SetMode(EngineMode mode) { m_mode = mode; }
  EngineMode Mode() const { return m_mode; }

  // The UTF-8 verification page (EngineMode::Verification).
  static std::string VerificationPage();
  // Where a query that came to `hostHeader` ("127.0.0.1:port") is sent in
  // EngineMode::VerificationHost.
  static std::string VerificationAddress(std::string_view hostHeader);

  // The UTF-8 result page for a query.
  std::string ResultPage(const SampleQuery& query) const;

  // Hit number `index` (0-based over all pages) for a domain and keyword, as
  // a search should list it (for keywords without HTML-special characters,
  // which the page escapes).
  SampleHit Hit(std::string_view domain, std::string_view keyword, long long index) const;

  // "1,230" for 1230: the estimate as the engine writes it.
  std::string EstimateText() const;

  // Pads every result page with inline script to at least `bytes` (the real
  // engine's pages are some 300 KB), before the hits as the real ones are.
  // 0 (the default) adds nothing.
  void SetPageBytes(std::size_t bytes) { m_pageBytes = bytes; }

 private:
  bool IsDetailed(std::string_view domain) const { return domain == m_detailedDomain; }
  std::string HitLine(const SampleQuery& query, long long index) const;
  void AppendPadding(std::string& page, std::size_t planned) const;

  long long m_totalHits;
  std::string m_detailedDomain;
  std::size_t m_pageBytes = 0;
  std::atomic<EngineMode> m_mode{EngineMode::Results};
};
