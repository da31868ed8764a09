// Sequential WebRequest GETs against the loopback server: how long a round
// trip with a 100 KB body takes, and how much memory the process peaks at.
// Then how far the working set grows while a 20 MB result page goes through
// WebRequest, the conversion to code page 936 and UTF-16 and the hit pattern
// (the server makes the page while sending, so it holds no copy): straight to
// UTF-16 with PageUnits, through PageText's code-page-936 text, and whole
// with Utf8ToGbk. The ratio is PageUnits' peak. Then how long reading
// 40,000 response header lines takes. Prints figures only; the last line ends
// "page_memory_ratio=<peak growth / page bytes> headers40k_ms=<ms>".
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/PageText.h"
#include "app/SearchPatterns.h"
#include "match/RegexMatcher.h"
#include "tests/support/LoopbackServer.h"
#include "text/Encoding.h"
#include "web/WebRequest.h"
#include "web/WebRequestRules.h"

namespace {

constexpr int kRequests = 200;
constexpr std::size_t kBodySize = 100 * 1024;

constexpr std::size_t kPageBytes = 20 * 1024 * 1024;
constexpr int kHeaderLines = 40000;
constexpr double kMegabyte = 1024.0 * 1024.0;

struct Memory {
  double peakMb = 0;
  double currentMb = 0;
};

Memory ProcessMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  Memory memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
    memory.peakMb = counters.PeakWorkingSetSize / kMegabyte;
    memory.currentMb = counters.WorkingSetSize / kMegabyte;
  }
  return memory;
}

// One block of a result page, UTF-8, with Chinese text and one plain hit.
std::string ResultBlock() {
  std::string block = reinterpret_cast<const char*>(
      u8"<div class=\"result\"><h3><a href=\"http://115.com/s/abc\" target=\"_blank\">资料<em>电影</em>合集</a></h3>\n"
      u8"<p>这是一段说明文字，介绍分享的文件内容与大小。</p></div>\n");
  while (block.size() < 1000) block += "<!-- filler filler filler -->\n";
  return block;
}

struct PageRun {
  double fetchedGrowthMb = 0;  // the same, once the page is fetched and converted, before matching
  double growthMb = 0;  // peak working set during the run above the working set before it
  int matches = 0;
  double seconds = 0;
};

enum class Conversion { Units, TextInPieces, Whole };

// Fetches a 20 MB page, converts it and runs the plain hit pattern over it.
PageRun RunPage(LoopbackServer& server, Conversion conversion) {
  ScriptedResponse response;
  response.body = ResultBlock();
  response.generatedBodyBytes = kPageBytes;
  server.Enqueue(response);
  const Memory before = ProcessMemory();
  const auto start = std::chrono::steady_clock::now();
  PageRun run;
  {
    std::string body = WebRequest(server.Url("/page20mb"));
    RegexMatcher matcher;
    if (conversion == Conversion::Units) {
      std::wstring units = PageUnits(std::move(body));
      run.fetchedGrowthMb = ProcessMemory().peakMb - before.currentMb;
      matcher.Create(kPlainHitPattern, std::move(units));
    } else {
      std::string text;
      if (conversion == Conversion::TextInPieces) {
        text = PageText(std::move(body));
      } else {
        text = Utf8ToGbk(body);
        body = {};
      }
      run.fetchedGrowthMb = ProcessMemory().peakMb - before.currentMb;
      matcher.Create(kPlainHitPattern, text);
    }
    run.matches = matcher.MatchCount();
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.growthMb = ProcessMemory().peakMb - before.currentMb;
  return run;
}

// Milliseconds to read 40,000 response header lines (the best of three).
double HeaderReadingMs(int* cookies) {
  std::string raw = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; i < kHeaderLines; ++i) {
    const std::string n = std::to_string(i);
    raw += i % 100 == 0 ? "Set-Cookie: c" + n + "=" + n + "; path=/\r\n" : "X-Line-" + n + ": value " + n + "\r\n";
  }
  raw += "\r\n";
  double best = 1e30;
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const ResponseHeaderFacts facts = ReadResponseHeaders(raw);
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    *cookies = static_cast<int>(std::count(facts.returnedCookies.begin(), facts.returnedCookies.end(), '=')) ;
  }
  return best;
}

// A body that is not one repeated byte, so nothing along the way can shortcut it.
std::string MakeBody() {
  std::string body;
  body.reserve(kBodySize);
  for (std::size_t i = 0; body.size() < kBodySize; ++i) body += "line " + std::to_string(i) + " of the page\n";
  body.resize(kBodySize);
  return body;
}

struct Phase {
  double seconds = 0;
  int wrong = 0;  // responses that were not the served body
};

// `count` sequential GETs of the url, each answered with `body`.
Phase Run(LoopbackServer& server, const std::string& body, int count) {
  server.SetHandler([body](const RecordedRequest&) {
    ScriptedResponse response;
    response.body = body;
    response.headers = {"Content-Type: text/html"};
    return response;
  });
  const std::string url = server.Url("/page");
  Phase phase;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    if (WebRequest(url) != body) ++phase.wrong;
  }
  phase.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return phase;
}

}  // namespace

int main() {
  const Memory before = ProcessMemory();

  LoopbackServer server;
  if (!server.Listening()) {
    std::printf("ERROR: the loopback server could not listen\n");
    return 1;
  }
  const std::string body = MakeBody();
  const Phase main = Run(server, body, kRequests);
  const Memory after = ProcessMemory();
  // The same with a tiny body, to tell the cost of a request apart from the
  // cost of its bytes.
  const Phase tiny = Run(server, "tiny body 16 B..", kRequests);

  std::printf("bench_webrequest: %d sequential GETs of a %u-byte body from %s\n", kRequests,
              static_cast<unsigned>(kBodySize), server.Url("/page").c_str());
  std::printf("  total            %.3f s\n", main.seconds);
  std::printf("  per request      %.2f ms\n", main.seconds * 1000.0 / kRequests);
  std::printf("  requests/second  %.1f\n", kRequests / main.seconds);
  std::printf("  throughput       %.1f MB/s\n", kRequests * (kBodySize / (1024.0 * 1024.0)) / main.seconds);
  std::printf("  peak working set before %.1f MB, after %.1f MB (current after %.1f MB)\n", before.peakMb,
              after.peakMb, after.currentMb);
  std::printf("  for comparison, %d GETs of a 16-byte body: %.3f s, %.2f ms per request\n", kRequests,
              tiny.seconds, tiny.seconds * 1000.0 / kRequests);
  std::printf("  server saw %u requests\n", static_cast<unsigned>(server.RequestCount()));
  if (main.wrong != 0 || tiny.wrong != 0) {
    std::printf("ERROR: %d + %d of %d + %d responses were not the served body\n", main.wrong, tiny.wrong,
                kRequests, kRequests);
    return 1;
  }

  // The peak working set only grows, so the path expected to peak lower runs first.
  const PageRun units = RunPage(server, Conversion::Units);
  const PageRun pieces = RunPage(server, Conversion::TextInPieces);
  const PageRun whole = RunPage(server, Conversion::Whole);
  const double pageMb = kPageBytes / kMegabyte;
  std::printf("20 MB page through WebRequest, PageUnits and the plain hit pattern: %d matches, %.2f s,\n"
              "  peak working set %.1f MB above the start (%.2f x the page); %.1f MB (%.2f x) before matching\n",
              units.matches, units.seconds, units.growthMb, units.growthMb / pageMb, units.fetchedGrowthMb,
              units.fetchedGrowthMb / pageMb);
  const auto compare = [pageMb](const char* how, const PageRun& run) {
    std::printf("  for comparison, %s: %d matches, %.2f s, peak %.1f MB above its start (%.2f x), %.1f MB (%.2f x)"
                " before matching (measured later, so a peak below an earlier one shows as less)\n",
                how, run.matches, run.seconds, run.growthMb, run.growthMb / pageMb, run.fetchedGrowthMb,
                run.fetchedGrowthMb / pageMb);
  };
  compare("PageText's code-page-936 text, then Create over it", pieces);
  compare("converting the page whole with Utf8ToGbk", whole);
  int cookies = 0;
  const double headersMs = HeaderReadingMs(&cookies);
  std::printf("%d response header lines read by ReadResponseHeaders: %.1f ms (%d cookies)\n", kHeaderLines,
              headersMs, cookies);
  std::printf("page_memory_ratio=%.2f headers40k_ms=%.1f\n", units.growthMb / pageMb, headersMs);
  return 0;
}
