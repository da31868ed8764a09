// A whole search from the real main window: the keyword typed and 搜索
// pressed with input messages, count 100, ten pages of about 300 KB from
// the sample engine on loopback (the count page is page 1), every row shown
// in the list. The wall time from the press to the job's end is set beside
// the time the same job had requests in flight, the floor the network sets. Prints figures; judges
// nothing. The last line is "window_search_wall_over_fetch=<ratio>".
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "app/Globals.h"
#include "app/MemoryControls.h"
#include "app/SearchPatterns.h"
#include "app/Program.h"
#include "bench/BenchSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tools/sample-engine/SampleEngine.h"
#include "ui/controls/button/Button.h"
#include "ui/controls/editbox/EditBox.h"
#include "ui/controls/listview/ListView.h"
#include "ui/core/GdiPlus.h"
#include "ui/core/HostWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::Pump;
using bench::PumpUntil;

constexpr DWORD kPollMs = 5;
constexpr DWORD kLimitMs = 60000;

void PostClick(HWND window, const Element& element) {
  const RectF b = element.Bounds();
  const LPARAM at = MAKELPARAM(static_cast<int>(b.X + b.Width / 2), static_cast<int>(b.Y + b.Height / 2));
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
}

struct Finished {
  std::mutex lock;
  std::vector<SearchStats> stats;
  std::vector<Clock::time_point> at;
};

}  // namespace

int main() {
  constexpr int kRuns = 8;
  constexpr std::size_t kPageBytes = 300 * 1024;
  SampleEngine engine;
  engine.SetPageBytes(kPageBytes);
  LoopbackServer server;
  server.SetHandler([&engine](const RecordedRequest& request) { return engine.Respond(request); });

  Finished finished;
  ConstructGlobals();
  AppGlobals& g = Globals();
  g.engineRoot = server.Url("");
  g.searchFinished = [&finished](const SearchStats& stats) {
    std::lock_guard lock(finished.lock);
    finished.stats.push_back(stats);
    finished.at.push_back(Clock::now());
  };
  StartToolkit();
  HWND window = LoadMainWindow();
  if (!window) {
    std::printf("ERROR: the main window could not be created\n");
    return 1;
  }
  ShowMainWindow(window);
  PumpUntil([&] { return !g.mainHost->PaintingSuspended(); }, kPollMs, kLimitMs);
  PostClick(window, *g.controls.keywordBox);
  for (char c : std::string("movie")) PostMessageW(window, WM_CHAR, static_cast<unsigned char>(c), 1);
  Pump();

  std::printf("bench_window_search: %d searches from the window, count 100, pages of %zu KB\n", kRuns,
              kPageBytes / 1024);
  std::printf("  run   wall ms   fetch ms   wall/fetch   rows\n");
  std::vector<double> ratios;
  for (int run = 1; run <= kRuns; ++run) {
    const auto pressed = Clock::now();
    PostClick(window, *g.controls.searchButton);
    const bool ended = PumpUntil([&] {
      std::lock_guard lock(finished.lock);
      return finished.stats.size() >= static_cast<std::size_t>(run);
    }, kPollMs, kLimitMs);
    Pump();
    if (!ended) {
      std::printf("ERROR: run %d did not end\n", run);
      return 1;
    }
    SearchStats stats;
    Clock::time_point end;
    {
      std::lock_guard lock(finished.lock);
      stats = finished.stats.back();
      end = finished.at.back();
    }
    const double wall = std::chrono::duration<double, std::milli>(end - pressed).count();
    const double fetch = stats.fetchSeconds * 1000;
    const int rows = g.controls.resultList->RowCount();
    std::printf("  %3d  %8.1f   %8.1f   %9.2f   %4d\n", run, wall, fetch, wall / fetch, rows);
    if (stats.fetches != 10 || rows != 100) {
      std::printf("ERROR: expected 10 fetches and 100 rows, got %d and %d\n", stats.fetches, rows);
      return 1;
    }
    ratios.push_back(wall / fetch);
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
  PumpUntil([&] { return !IsWindow(window); }, kPollMs, kLimitMs);
  DestroyGlobals();

  // The same search without the window (in-memory controls): what fetching,
  // converting and matching cost alone, to tell them from the list's share.
  std::vector<double> bareRatios;
  for (int run = 1; run <= 3; ++run) {
    MemoryEditBox keyword("movie"), wantedCount("100");
    MemoryLabel label;
    MemoryListView list;
    std::mutex listLock;
    SearchJob job({keyword, wantedCount, label, list, listLock}, server.Url(""), "pan.baidu.com",
                  std::string(kDetailedHitPattern));
    const auto start = Clock::now();
    job.Run();
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    bareRatios.push_back(wall / (job.Stats().fetchSeconds * 1000));
    std::printf("  without the window: wall %.1f ms, fetch %.1f ms, wall/fetch %.2f\n", wall,
                job.Stats().fetchSeconds * 1000, bareRatios.back());
  }

  std::sort(ratios.begin(), ratios.end());
  const double median = ratios[ratios.size() / 2];
  std::printf("median wall/fetch over %d runs (goal <= 1.2)\n", kRuns);
  std::printf("window_search_wall_over_fetch=%.2f\n", median);
  return 0;
}
