// A whole search of count 100 (ten fetches: the count page is page 1)
// against the sample engine on loopback: the job's wall time against the
// time requests were in flight, which is the floor the network sets. Prints
// figures; judges nothing.
#include <chrono>
#include <cstdio>
#include <mutex>

#include "app/MemoryControls.h"
#include "app/SearchJob.h"
#include "app/SearchPatterns.h"
#include "tests/support/LoopbackServer.h"
#include "tools/sample-engine/SampleEngine.h"

int main() {
  SampleEngine engine;
  LoopbackServer server;
  server.SetHandler([&engine](const RecordedRequest& request) { return engine.Respond(request); });

  constexpr int kRuns = 10;
  std::printf("bench_search: %d searches of count 100 (10 fetches each) against the sample engine\n", kRuns);
  std::printf("  run   wall ms   fetch ms   fetch/wall   rows\n");
  double totalWall = 0, totalFetch = 0;
  for (int run = 1; run <= kRuns; ++run) {
    MemoryEditBox keyword("movie"), wantedCount("100");
    MemoryLabel label;
    MemoryListView list;
    std::mutex listLock;
    SearchJob job({keyword, wantedCount, label, list, listLock}, server.Url(""), "pan.baidu.com",
                  std::string(kDetailedHitPattern));
    const auto start = std::chrono::steady_clock::now();
    job.Run();
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double fetch = job.Stats().fetchSeconds * 1000;
    std::printf("  %3d  %8.1f   %8.1f   %9.2f   %4d\n", run, wall, fetch, fetch / wall, list.RowCount());
    if (job.Stats().fetches != 10 || list.RowCount() != 100) {
      std::printf("ERROR: expected 10 fetches and 100 rows, got %d and %d\n", job.Stats().fetches, list.RowCount());
      return 1;
    }
    totalWall += wall;
    totalFetch += fetch;
  }
  std::printf("  mean %8.1f   %8.1f   %9.2f\n", totalWall / kRuns, totalFetch / kRuns, totalFetch / totalWall);
  return 0;
}
