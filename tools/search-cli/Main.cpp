// search-cli: runs one search job with in-memory controls and prints what the
// window would show: the count label, then one line per row with its five
// cells separated by tabs.
//
//   search-cli [--utf8] [--engine http://host[:port]] [--count N]
//              [--drive baidu|huawei|115|<domain>] KEYWORD
//
// Output is code-page-936 text unless --utf8 is given.
#include <cstdio>
#include <string>
#include <vector>

#include "app/BuildSettings.h"
#include "app/MemoryControls.h"
#include "app/SearchJob.h"
#include "app/SearchPatterns.h"
#include "tools/common/ToolSupport.h"
#include "text/Encoding.h"

namespace {

struct Arguments {
  std::string engine{kEngineRoot};
  std::string count = "100";
  std::string drive = "baidu";
  std::string keyword;
  bool utf8 = false;
};

bool Parse(const std::vector<std::string>& args, Arguments& out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--utf8") out.utf8 = true;
    else if (arg == "--engine" && hasValue) out.engine = args[++i];
    else if (arg == "--count" && hasValue) out.count = args[++i];
    else if (arg == "--drive" && hasValue) out.drive = args[++i];
    else if (!arg.starts_with("--") && out.keyword.empty()) out.keyword = arg;
    else return false;
  }
  return !out.keyword.empty();
}

// The share host and hit pattern of a drive choice; any other text is a
// custom domain read with the plain pattern.
void ChooseDrive(const std::string& drive, std::string& domain, std::string& pattern) {
  pattern = kPlainHitPattern;
  if (drive == "baidu") {
    domain = kBaiduShareHost;
    pattern = kDetailedHitPattern;
  } else if (drive == "huawei") {
    domain = kHuaweiShareHost;
  } else if (drive == "115") {
    domain = k115ShareHost;
  } else {
    domain = drive;
  }
}

void PrintLine(const std::string& gbk, bool utf8) {
  const std::string text = utf8 ? Utf16ToText(GbkToUtf16(gbk), kCodePageUtf8) : gbk;
  OutLine(text);
}

}  // namespace

int main() {
  Arguments args;
  UseGbkConsoleOutput();
  if (!Parse(GbkArguments(), args)) {
    std::fprintf(stderr,
                 "usage: search-cli [--utf8] [--engine http://host[:port]] [--count N]\n"
                 "                  [--drive baidu|huawei|115|<domain>] KEYWORD\n");
    return 2;
  }
  std::string domain, pattern;
  ChooseDrive(args.drive, domain, pattern);

  MemoryEditBox keywordBox(args.keyword), wantedCountBox(args.count);
  MemoryLabel estimateLabel;
  MemoryListView list;
  std::mutex listLock;
  SearchJob job({keywordBox, wantedCountBox, estimateLabel, list, listLock}, args.engine, domain, pattern);
  job.Run();

  PrintLine(estimateLabel.Text(), args.utf8);
  for (const auto& row : list.Rows()) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + row[i];
    PrintLine(line, args.utf8);
  }
  return 0;
}
