#pragma once
// A stand-in for the web search engine, for tests, benchmarks and the offline
// demo. It answers "/s?wd=site%3A%28<domain>%29%20<keyword>[&pn=<offset>]"
// with deterministic UTF-8 result pages shaped like the real engine's: a head
// and scripts, the estimate phrase, ten hits a page (each on a line of its
// own) and a footer. Hits for the Baidu net disk's share host carry the file
// name and size lines; hits for any other domain carry only a heading.

#include <optional>
#include <string>
#include <string_view>

#include "tests/support/LoopbackServer.h"

struct SampleQuery {
  std::string domain;
  std::string keyword;  // code-page-936 bytes, as the engine received them
  int offset = 0;       // pn, 0 when absent
  bool hasOffset = false;
};

// One hit as the result list should show it.
struct SampleHit {
  std::string link;
  std::string title;  // code page 936
  std::string size;   // code page 936; "" for domains without sizes
};

class SampleEngine {
 public:
  // `totalHits` is what the engine claims and serves, ten per page.
  explicit SampleEngine(long long totalHits = 1230, std::string detailedDomain = "pan.baidu.com");

  // Reads the query of a request target; nullopt for anything but "/s?wd=site:(...) ...".
  static std::optional<SampleQuery> ParseTarget(std::string_view target);

  // The loopback server's answer: the result page, or 404 for other targets.
  ScriptedResponse Respond(const RecordedRequest& request) const;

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
};
