// Matching result pages with the built-in engine and with VBScript.RegExp in
// the same run, the way the search reads each page: a 300 KB and a 1 MB UTF-8
// page with 50 hit lines among filler HTML are converted to code page 936 and
// the detailed hit pattern is run over them (Create + MatchCount + groups 1, 5
// and 6 of every hit). Then single adversarial lines of 10 KB and 30 KB that
// almost match the pattern everywhere; VBScript backtracks on them and is
// given at most kVbScriptLimit per line (reported as "over N s"). Then all
// the matches of "a*b|a" in runs of "a" of 10 and 30 KB, where every search
// could run on to the end of the run: the built-in engine's time should grow
// with the run, not with its square. Also the page conversion (Utf8ToGbk) per
// MB, against the conversion that always makes the composite check.
//
// Ends with one line: page300k_ratio=<built-in / VBScript> adversarial30k_ms=<built-in ms>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "match/RegexMatcher.h"
#include "text/Encoding.h"

namespace {

constexpr int kHits = 50;
constexpr std::size_t kKilobyte = 1024;
constexpr auto kVbScriptLimit = std::chrono::seconds(10);

// The hit pattern of a result page (code page 936, like every pattern). The
// pattern itself contains )" so the raw literal needs its own delimiter.
constexpr std::string_view kHitPattern =
    R"re(href\s*=\s*"(.*)"\s*target="_blank"\s*>(.*)<em>(.*)</em>(.*)>文件名:(.*)\s*文件大小:(.*)\s*分享者)re";

// UTF-8 text of a u8 literal as the bytes of a std::string.
std::string Utf8(std::u8string_view text) { return std::string(reinterpret_cast<const char*>(text.data()), text.size()); }

std::string HitUrl(int i) { return "http://pan.baidu.com/s/1abc" + std::to_string(i); }
std::string HitSize(int i) { return std::to_string(i % 90 + 10) + ".5 MB"; }

// One hit line (UTF-8), each with its own link, name and size.
std::string HitLine(int i) {
  return "<a href=\"" + HitUrl(i) + Utf8(u8"\" target=\"_blank\">资料 <em>keyword</em> 合集</a><p>文件名:file") +
         std::to_string(i) + Utf8(u8".zip 文件大小:") + HitSize(i) + Utf8(u8" 分享者:someone</p>\n");
}

// Filler lines that look like the rest of a result page: links without the
// hit's shape, Chinese and ASCII text, none of which the pattern matches.
std::string FillerLine(int i) {
  switch (i % 4) {
    case 0:
      return Utf8(u8"<div class=\"result c-container\" id=\"") + std::to_string(i) +
             Utf8(u8"\"><h3 class=\"t\"><a href=\"http://www.example.com/p/") + std::to_string(i) +
             Utf8(u8"\">网盘资源分享 第") + std::to_string(i) + Utf8(u8"页</a></h3>\n");
    case 1:
      return Utf8(u8"<div class=\"c-abstract\">这是一段用来填充页面的摘要文字，包含一些<em>关键词</em>和普通文本，"
                  u8"长度与真实的结果页相近。</div>\n");
    case 2:
      return Utf8(u8"<span class=\"c-showurl\">www.example.com/p/") + std::to_string(i) +
             Utf8(u8"</span> <a href=\"http://cache.example.com/c?m=") + std::to_string(i * 7919) +
             Utf8(u8"\" target=\"_self\">百度快照</a></div>\n");
    default:
      return "<script>var s" + std::to_string(i) + " = {\"q\":\"x\",\"n\":" + std::to_string(i) +
             "};</script><style>.c{margin:0 auto}</style>\n";
  }
}

// About `pageSize` bytes of UTF-8: filler lines with the hits spread evenly
// among them, each hit on its own line.
std::string MakePage(std::size_t pageSize) {
  std::vector<std::string> filler;
  std::size_t fillerBytes = 0, hitBytes = 0;
  for (int i = 0; i < kHits; ++i) hitBytes += HitLine(i).size();
  for (int i = 0; fillerBytes + hitBytes < pageSize; ++i) {
    filler.push_back(FillerLine(i));
    fillerBytes += filler.back().size();
  }
  const std::size_t spacing = filler.size() / (kHits + 1);
  std::string page = "<html><head><meta charset=\"utf-8\"></head><body>\n";
  page.reserve(pageSize + 4096);
  int hits = 0;
  for (std::size_t i = 0; i < filler.size(); ++i) {
    page += filler[i];
    if (hits < kHits && (i + 1) % spacing == 0) page += HitLine(hits++);
  }
  page += "</body></html>\n";
  return page;
}

// One line (code page 936) of `bytes` bytes that holds every piece of a hit
// over and over but never the final "分享者": a backtracking engine tries
// every way of sharing it out among the pattern's (.*) groups.
std::string AdversarialLine(std::size_t bytes) {
  const std::string piece = "href = \"x\" target=\"_blank\" > <em>a</em> >文件名:f 文件大小:1 ";
  std::string line;
  while (line.size() < bytes) line += piece;
  line.resize(bytes);
  if (static_cast<unsigned char>(line.back()) >= 0x80) line.back() = ' ';  // no half character at the end
  return line;
}

double Milliseconds(std::chrono::steady_clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

struct Figures {
  std::vector<double> values;
  void Add(double value) { values.push_back(value); }
  double Average() const {
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
  }
  double Best() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
};

// What one run over a page found: the number of matches and groups 1, 5 and 6
// of each.
struct PageResult {
  int matches = 0;
  std::vector<std::string> groups;
  bool operator==(const PageResult&) const = default;
};

PageResult MatchPage(RegexMatcher& matcher, const std::string& text) {
  PageResult result;
  matcher.Create(kHitPattern, text);
  result.matches = matcher.MatchCount();
  for (int m = 1; m <= result.matches; ++m) {
    for (int group : {1, 5, 6}) result.groups.push_back(matcher.SubMatchText(m, group));
  }
  return result;
}

bool GroupsAreTheHits(const PageResult& result) {
  if (result.matches != kHits) return false;
  for (int i = 0; i < kHits; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * 3;
    if (result.groups[at] != HitUrl(i) || result.groups[at + 1] != "file" + std::to_string(i) + ".zip " ||
        result.groups[at + 2] != HitSize(i) + " ")
      return false;
  }
  return true;
}

struct PageFigures {
  Figures builtin, vbscript;
  bool agree = true;
};

// Both engines over one page, alternating so that both see the same machine load.
PageFigures TimePage(const std::string& text, int runs) {
  PageFigures figures;
  RegexMatcher builtin(RegexEngineKind::Builtin), vbscript(RegexEngineKind::VbScript);
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    const PageResult ours = MatchPage(builtin, text);
    figures.builtin.Add(Milliseconds(std::chrono::steady_clock::now() - start));
    start = std::chrono::steady_clock::now();
    const PageResult theirs = MatchPage(vbscript, text);
    figures.vbscript.Add(Milliseconds(std::chrono::steady_clock::now() - start));
    if (!(ours == theirs) || !GroupsAreTheHits(ours)) figures.agree = false;
  }
  return figures;
}

constexpr std::string_view kBacktrackingAlternation = "a*b|a";

// Milliseconds of one Create + MatchCount with the built-in engine.
double TimeBuiltinLine(const std::string& line, int& matches, std::string_view pattern = kHitPattern) {
  RegexMatcher matcher(RegexEngineKind::Builtin);
  Figures figures;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    matcher.Create(pattern, line);
    matches = matcher.MatchCount();
    figures.Add(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  return figures.Best();
}

// Milliseconds of one Create + MatchCount with VBScript on a thread of its
// own, or a negative value when it is still running after kVbScriptLimit. A
// run that goes over is left running (it cannot be stopped from outside) and
// ends with the process.
double TimeVbScriptLine(const std::string& line, std::string_view pattern = kHitPattern) {
  auto done = std::make_shared<std::promise<double>>();
  std::future<double> result = done->get_future();
  std::thread([line, pattern, done] {
    RegexMatcher matcher(RegexEngineKind::VbScript);
    const auto start = std::chrono::steady_clock::now();
    matcher.Create(pattern, line);
    matcher.MatchCount();
    done->set_value(Milliseconds(std::chrono::steady_clock::now() - start));
  }).detach();
  if (result.wait_for(kVbScriptLimit) != std::future_status::ready) return -1;
  return result.get();
}

std::string VbScriptTime(double ms) {
  if (ms < 0) return "over " + std::to_string(kVbScriptLimit.count()) + " s";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", ms);
  return text;
}

// The conversion as it was: always with the composite check.
std::string Utf8ToGbkWithCompositeCheck(std::string_view utf8) {
  const std::wstring wide = Utf8ToUtf16(utf8);
  const int length = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(936, WC_COMPOSITECHECK, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(936, WC_COMPOSITECHECK, wide.data(), length, out.data(), bytes, nullptr, nullptr);
  return out.substr(0, out.find('\0'));
}

}  // namespace

int main() {
  const std::string page300k = MakePage(300 * kKilobyte), page1m = MakePage(1024 * kKilobyte);

  // Conversion per MB, now and with the composite check always made.
  Figures conversion, conversionBefore;
  bool sameBytes = true;
  for (int run = 0; run < 10; ++run) {
    auto start = std::chrono::steady_clock::now();
    const std::string now = Utf8ToGbk(page1m);
    conversion.Add(Milliseconds(std::chrono::steady_clock::now() - start));
    start = std::chrono::steady_clock::now();
    const std::string before = Utf8ToGbkWithCompositeCheck(page1m);
    conversionBefore.Add(Milliseconds(std::chrono::steady_clock::now() - start));
    sameBytes = sameBytes && now == before;
  }
  const double megabytes = static_cast<double>(page1m.size()) / (1024.0 * 1024.0);
  std::printf("bench_match\n");
  std::printf("  Utf8ToGbk per MB (ms)              average   best\n");
  std::printf("  composite check only when needed %9.2f %8.2f\n", conversion.Average() / megabytes,
              conversion.Best() / megabytes);
  std::printf("  composite check always (before)  %9.2f %8.2f   same bytes: %s\n",
              conversionBefore.Average() / megabytes, conversionBefore.Best() / megabytes, sameBytes ? "yes" : "NO");

  const std::string text300k = Utf8ToGbk(page300k), text1m = Utf8ToGbk(page1m);
  const PageFigures small = TimePage(text300k, 10);
  const PageFigures large = TimePage(text1m, 5);
  std::printf("  page matching (ms; Create, MatchCount, groups 1,5,6 of %d hits)\n", kHits);
  std::printf("                      built-in avg   best   VBScript avg   best\n");
  std::printf("  %4u KB page         %10.2f %8.2f %12.2f %8.2f\n", static_cast<unsigned>(page300k.size() / kKilobyte),
              small.builtin.Average(), small.builtin.Best(), small.vbscript.Average(), small.vbscript.Best());
  std::printf("  %4u KB page         %10.2f %8.2f %12.2f %8.2f\n", static_cast<unsigned>(page1m.size() / kKilobyte),
              large.builtin.Average(), large.builtin.Best(), large.vbscript.Average(), large.vbscript.Best());

  const std::string line10k = AdversarialLine(10 * kKilobyte), line30k = AdversarialLine(30 * kKilobyte);
  int matches10k = -1, matches30k = -1;
  const double builtin10k = TimeBuiltinLine(line10k, matches10k);
  const double builtin30k = TimeBuiltinLine(line30k, matches30k);
  // Every built-in figure is taken before VBScript starts on a line: a run
  // over its limit goes on in the background and would slow what follows.
  int runMatches10k = -1, runMatches30k = -1;
  const std::string run10k(10 * kKilobyte, 'a'), run30k(30 * kKilobyte, 'a');
  const double builtinRun10k = TimeBuiltinLine(run10k, runMatches10k, kBacktrackingAlternation);
  const double builtinRun30k = TimeBuiltinLine(run30k, runMatches30k, kBacktrackingAlternation);
  std::printf("  adversarial line (Create + MatchCount)   built-in   VBScript\n");
  const double vbscript10k = TimeVbScriptLine(line10k);
  std::printf("  10 KB                                  %8.2f ms   %s\n", builtin10k, VbScriptTime(vbscript10k).c_str());
  const double vbscript30k = TimeVbScriptLine(line30k);
  std::printf("  30 KB                                  %8.2f ms   %s\n", builtin30k, VbScriptTime(vbscript30k).c_str());

  std::printf("  all matches of a*b|a in a run of a      built-in   VBScript\n");
  std::printf("  10 KB                                  %8.2f ms   %s\n", builtinRun10k,
              VbScriptTime(TimeVbScriptLine(run10k, kBacktrackingAlternation)).c_str());
  std::printf("  30 KB                                  %8.2f ms   %s\n", builtinRun30k,
              VbScriptTime(TimeVbScriptLine(run30k, kBacktrackingAlternation)).c_str());

  int status = 0;
  if (!small.agree || !large.agree) {
    std::printf("ERROR: ****** the engines disagree, or miss a hit's link, name or size ******\n");
    status = 1;
  }
  if (matches10k != 0 || matches30k != 0 || !sameBytes || runMatches10k != static_cast<int>(run10k.size()) ||
      runMatches30k != static_cast<int>(run30k.size())) {
    std::printf("ERROR: ****** an adversarial line matched, a run of a lost a match, or the conversions differ ******\n");
    status = 1;
  }
  std::printf("page300k_ratio=%.3f adversarial30k_ms=%.2f\n", small.builtin.Average() / small.vbscript.Average(),
              builtin30k);
  std::fflush(stdout);
  // A VBScript run over its time limit is still going: end the process
  // without waiting for it.
  ExitProcess(static_cast<UINT>(status));
}
