// Scraping one result page: a 1 MB UTF-8 page with 50 hit lines among filler
// HTML is converted to code page 936 and the hit pattern is run over it, the
// way the search reads each result page. Prints milliseconds per page for the
// conversion, the matching (run plus reading groups 1, 5 and 6 of every hit)
// and both together.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "match/RegexMatcher.h"
#include "web/Encoding.h"

namespace {

constexpr int kHits = 50;
constexpr int kRuns = 20;
constexpr std::size_t kPageSize = 1024 * 1024;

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

// About kPageSize bytes of UTF-8: filler lines with the hits spread evenly
// among them, each hit on its own line.
std::string MakePage() {
  std::vector<std::string> filler;
  std::size_t fillerBytes = 0, hitBytes = 0;
  for (int i = 0; i < kHits; ++i) hitBytes += HitLine(i).size();
  for (int i = 0; fillerBytes + hitBytes < kPageSize; ++i) {
    filler.push_back(FillerLine(i));
    fillerBytes += filler.back().size();
  }
  const std::size_t spacing = filler.size() / (kHits + 1);
  std::string page = "<html><head><meta charset=\"utf-8\"></head><body>\n";
  page.reserve(kPageSize + 4096);
  int hits = 0;
  for (std::size_t i = 0; i < filler.size(); ++i) {
    page += filler[i];
    if (hits < kHits && (i + 1) % spacing == 0) page += HitLine(hits++);
  }
  page += "</body></html>\n";
  return page;
}

// Checks one hit line on its own before anything is measured.
bool SampleLineMatches() {
  RegexMatcher matcher;
  const std::string line = Utf8ToGbk(HitLine(7));
  if (!matcher.Create(kHitPattern, line) || matcher.MatchCount() != 1) return false;
  return matcher.SubMatchText(1, 1) == HitUrl(7) && matcher.SubMatchText(1, 3) == "keyword" &&
         matcher.SubMatchText(1, 5) == "file7.zip " && matcher.SubMatchText(1, 6) == HitSize(7) + " ";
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

}  // namespace

int main() {
  if (!SampleLineMatches()) {
    std::printf("ERROR: the sample hit line does not match the hit pattern as expected\n");
    return 1;
  }
  const std::string page = MakePage();

  Figures conversion, toUtf16, running, reading, matching, total;
  int matchCount = 0;
  std::size_t gbkSize = 0, groupBytes = 0;
  bool groupsRight = true;
  RegexMatcher matcher;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const std::string text = Utf8ToGbk(page);
    const auto converted = std::chrono::steady_clock::now();
    matcher.Create(kHitPattern, text);
    matchCount = matcher.MatchCount();
    const auto matched = std::chrono::steady_clock::now();
    groupBytes = 0;
    for (int m = 1; m <= matchCount; ++m) {
      const std::string url = matcher.SubMatchText(m, 1);
      const std::string name = matcher.SubMatchText(m, 5);
      const std::string size = matcher.SubMatchText(m, 6);
      groupBytes += url.size() + name.size() + size.size();
      if (run == 0 && (url != HitUrl(m - 1) || name != "file" + std::to_string(m - 1) + ".zip " ||
                       size != HitSize(m - 1) + " "))
        groupsRight = false;
    }
    const auto done = std::chrono::steady_clock::now();
    gbkSize = text.size();
    // The first half of the conversion on its own, outside the timed whole.
    const auto wideStart = std::chrono::steady_clock::now();
    const std::wstring wide = Utf8ToUtf16(page);
    toUtf16.Add(Milliseconds(std::chrono::steady_clock::now() - wideStart));
    conversion.Add(Milliseconds(converted - start));
    running.Add(Milliseconds(matched - converted));
    reading.Add(Milliseconds(done - matched));
    matching.Add(Milliseconds(done - converted));
    total.Add(Milliseconds(done - start));
  }

  std::printf("bench_match: %d runs over a %u-byte UTF-8 page (%u bytes in code page 936)\n", kRuns,
              static_cast<unsigned>(page.size()), static_cast<unsigned>(gbkSize));
  std::printf("  matches per page %d, group bytes read per page %u\n", matchCount,
              static_cast<unsigned>(groupBytes));
  std::printf("  ms per page           average   best\n");
  std::printf("  Utf8ToGbk           %9.2f %8.2f\n", conversion.Average(), conversion.Best());
  std::printf("  (UTF-8 -> UTF-16)   %9.2f %8.2f\n", toUtf16.Average(), toUtf16.Best());
  std::printf("  Create + MatchCount %9.2f %8.2f\n", running.Average(), running.Best());
  std::printf("  groups 1,5,6 read   %9.2f %8.2f\n", reading.Average(), reading.Best());
  std::printf("  matching (both)     %9.2f %8.2f\n", matching.Average(), matching.Best());
  std::printf("  everything          %9.2f %8.2f\n", total.Average(), total.Best());
  if (matchCount != kHits) {
    std::printf("ERROR: ****** expected %d matches per page, got %d ******\n", kHits, matchCount);
    return 1;
  }
  if (!groupsRight) {
    std::printf("ERROR: ****** group 1, 5 or 6 of some match is not the hit's link, name or size ******\n");
    return 1;
  }
  return 0;
}
