// A search of count 100 against the sample engine answering each request
// after 150 ms (as `sample-engine --delay-ms 150` does), on loopback, with
// connections kept alive. The time from the start to the last row of the
// job as built (pages in flight, the count page serving as page 1) is set
// beside the same search one request at a time with the count page fetched
// again as page 1, measured in the same run; the time to the first row
// beside one request's latency; and the connections the server accepted for
// one search. Prints figures; judges nothing. The last line is
// "latency_search_ratio=<new/old> first_row_ratio=<first row / one request>
// connections=<n>".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

#include <windows.h>

#include "app/MemoryControls.h"
#include "app/SearchJob.h"
#include "app/SearchPatterns.h"
#include "app/SearchQuery.h"
#include "tests/support/LoopbackServer.h"
#include "tools/sample-engine/SampleEngine.h"
#include "web/WebRequest.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kAnswerDelayMs = 150;
constexpr int kRuns = 3;

// The in-memory list, noting when its first and last rows came.
class TimedListView final : public ListViewOperations {
 public:
  void DeleteAllRows() override { m_rows.DeleteAllRows(); }
  int RowCount() override { return m_rows.RowCount(); }
  int InsertRow(std::string_view text) override {
    const auto now = Clock::now();
    if (!m_first) m_first = now;
    m_last = now;
    return m_rows.InsertRow(text);
  }
  void SetCellText(int row, int column, std::string_view text) override { m_rows.SetCellText(row, column, text); }
  std::string CellText(int row, int column) override { return m_rows.CellText(row, column); }
  int FocusedRow() override { return m_rows.FocusedRow(); }

  std::optional<Clock::time_point> m_first;
  Clock::time_point m_last;

 private:
  MemoryListView m_rows;
};

// A slow engine of its own, so that every search starts without connections
// kept from an earlier one.
struct SlowEngine {
  SlowEngine() {
    server.SetConnections(ServerConnections::KeepAlive);
    server.SetHandler([this](const RecordedRequest& request) {
      Sleep(kAnswerDelayMs);
      return engine.Respond(request);
    });
  }
  SampleEngine engine;
  LoopbackServer server;
};

struct Run {
  double lastRowMs = 0;
  double firstRowMs = 0;
  int fetches = 0;
  std::size_t connections = 0;
  int rows = 0;
};

Run Search(SearchPacing pacing) {
  SlowEngine slow;
  MemoryEditBox keyword("movie"), wantedCount("100");
  MemoryLabel label;
  TimedListView list;
  std::mutex listLock;
  SearchJob job({keyword, wantedCount, label, list, listLock}, slow.server.Url(""), "pan.baidu.com",
                std::string(kDetailedHitPattern), pacing);
  const auto start = Clock::now();
  job.Run();
  Run run;
  if (list.m_first) {
    run.firstRowMs = std::chrono::duration<double, std::milli>(*list.m_first - start).count();
    run.lastRowMs = std::chrono::duration<double, std::milli>(list.m_last - start).count();
  }
  run.fetches = job.Stats().fetches;
  run.connections = slow.server.ConnectionCount();
  run.rows = list.RowCount();
  return run;
}

// One count query on its own connection: what a single request costs.
double OneRequestMs() {
  SlowEngine slow;
  const std::string address = SearchAddress(slow.server.Url(""), "pan.baidu.com", "movie");
  const auto start = Clock::now();
  WebRequest(address);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  std::printf("bench_search_latency: count 100, the engine answers after %lu ms, %d runs each\n", kAnswerDelayMs,
              kRuns);
  std::printf("  search                      last row ms  first row ms  fetches  connections  rows\n");
  const SearchPacing oldPacing{1, CountPage::FetchedSeparately};
  const SearchPacing newPacing{};
  std::vector<double> oldLast, newLast, newFirst, single;
  std::size_t connections = 0;
  for (int i = 0; i < kRuns; ++i) {
    const Run before = Search(oldPacing);
    const Run now = Search(newPacing);
    single.push_back(OneRequestMs());
    std::printf("  one at a time, count page  %11.1f  %12.1f  %7d  %11zu  %4d\n", before.lastRowMs, before.firstRowMs,
                before.fetches, before.connections, before.rows);
    std::printf("  %d in flight, page 1 kept   %11.1f  %12.1f  %7d  %11zu  %4d\n", newPacing.pagesInFlight,
                now.lastRowMs, now.firstRowMs, now.fetches, now.connections, now.rows);
    if (before.rows != 100 || now.rows != 100) {
      std::printf("ERROR: expected 100 rows, got %d and %d\n", before.rows, now.rows);
      return 1;
    }
    oldLast.push_back(before.lastRowMs);
    newLast.push_back(now.lastRowMs);
    newFirst.push_back(now.firstRowMs);
    connections = std::max(connections, now.connections);
  }
  const double oneRequest = Median(single);
  std::printf("  one request alone: %.1f ms (median)\n", oneRequest);
  std::printf("medians; goals: latency <= 0.4 (stretch 0.25), first row <= 1.3, connections <= 4\n");
  std::printf("latency_search_ratio=%.2f first_row_ratio=%.2f connections=%zu\n", Median(newLast) / Median(oldLast),
              Median(newFirst) / oneRequest, connections);
  return 0;
}
