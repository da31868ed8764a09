// ListView under a worker's changes: two workers append and fill rows while
// the UI thread scrolls, hovers and reads; scroll-range updates are
// coalesced.

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/support/HostWindowFixture.h"
#include "ui/controls/listview/ListView.h"
#include "ui/controls/scrollbar/ScrollBar.h"

namespace {

constexpr int kRowsPerWorker = 5000;
constexpr int kColumns = 5;
constexpr int kFills = 8;
constexpr DWORD kDeadlockLimitMs = 60000;
constexpr int kReadsPerRound = 3;
constexpr int kRoundsPerInput = 5;

class ListViewThreadTest : public ui_test::HostWindowFixture {
 protected:
  void SetUp() override {
    ui_test::HostOptions options;
    options.width = 438;
    options.height = 328;
    OpenHost(options);
    list = std::make_unique<ListView>();
    ASSERT_NE(list->Create(window, RectF(10, 76, 416, 216)), nullptr);
    const int widths[kColumns] = {50, 200, 70, 0, 70};
    for (int width : widths) list->InsertColumn("c", width, 1);
  }
  void TearDown() override {
    list.reset();
    CloseHost();
  }
  void FillFromTwoWorkers();
  int ExpectedMaximum() { return list->TotalHeight() - static_cast<int>(list->ViewRect().Height); }

  std::unique_ptr<ListView> list;
};

// Every cell of a row carries the row's tag: "w<worker>-<n>|<column>".
std::string Cell(const std::string& tag, int column) { return tag + "|" + std::to_string(column); }

void AppendRows(ListView* list, int worker) {
  for (int n = 0; n < kRowsPerWorker; ++n) {
    const std::string tag = "w" + std::to_string(worker) + "-" + std::to_string(n);
    const int row = list->InsertRow(Cell(tag, 1));
    for (int column = 2; column <= kColumns; ++column) list->SetCellText(row, column, Cell(tag, column));
  }
}

// A row is whole when every cell carries its first cell's tag, or (while a
// worker is still filling it) is empty.
bool RowIsWhole(const std::vector<std::string>& cells, bool finished) {
  if (cells.size() != static_cast<std::size_t>(kColumns)) return false;
  const std::string& first = cells[0];
  const auto bar = first.find('|');
  if (bar == std::string::npos || first.substr(bar) != "|1") return false;
  const std::string tag = first.substr(0, bar);
  for (int column = 2; column <= kColumns; ++column) {
    const std::string& cell = cells[static_cast<std::size_t>(column - 1)];
    if (cell.empty() && !finished) continue;
    if (cell != Cell(tag, column)) return false;
  }
  return true;
}

// One fill of the emptied list by two workers, checked at the end.
void ListViewThreadTest::FillFromTwoWorkers() {
  std::atomic<int> finished{0};
  std::atomic<int> ready{0};
  std::vector<std::thread> workers;
  for (int worker = 1; worker <= 2; ++worker)
    workers.emplace_back([&, worker] {
      // Both start together, so that their appends overlap.
      ++ready;
      while (ready.load() < 2) std::this_thread::yield();
      AppendRows(list.get(), worker);
      ++finished;
    });
  host->SetFocus(list.get());
  int round = 0;
  int brokenWhileRunning = 0;
  // The UI thread keeps busy instead of waiting between rounds, so that its
  // reads and paints overlap the workers' changes as much as possible.
  const DWORD start = GetTickCount();
  bool done = false;
  while (!done && GetTickCount() - start < kDeadlockLimitMs) {
    ++round;
    // Scroll, hover and read as a user and the application would.
    const int x = list->Left() + 100 + round % 200;
    const int y = list->Top() + 40 + round % 150;
    if (round % kRoundsPerInput == 0) {
      PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, round % 3 == 0 ? 120 : -120), MAKELPARAM(x, y));
      PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }
    ui_test::PumpMessages();
    // Now and then the view follows the newest rows, which the workers are
    // filling, so that painting reads them too.
    if (round % kRoundsPerInput == 1) list->EnsureVisible(list->RowCount());
    for (int read = 0; read < kReadsPerRound; ++read) {
      const int count = list->RowCount();
      if (count == 0) break;
      // The newest rows (being filled) and one anywhere.
      const int row = read == 0 ? 1 + (round * 7919) % count : std::max(count - read + 1, 1);
      if (!RowIsWhole(list->RowTexts(row), false)) ++brokenWhileRunning;
      list->CellText(list->FirstVisibleRow(), 2);
    }
    done = finished.load() == 2;
  }
  for (auto& worker : workers) {
    if (done) {
      worker.join();
    } else {
      worker.detach();  // a deadlock: report it instead of hanging the run
    }
  }
  ASSERT_TRUE(done) << "the workers did not finish: deadlock";
  ui_test::PumpMessages();
  EXPECT_EQ(brokenWhileRunning, 0);
  ASSERT_EQ(list->RowCount(), 2 * kRowsPerWorker);
  std::set<std::string> tags;
  int broken = 0;
  for (int row = 1; row <= list->RowCount(); ++row) {
    const auto cells = list->RowTexts(row);
    if (!RowIsWhole(cells, true)) ++broken;
    tags.insert(cells[0]);
  }
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(tags.size(), static_cast<std::size_t>(2 * kRowsPerWorker)) << "a row was lost or doubled";
  EXPECT_TRUE(list->VerticalBar()->Visible());
  EXPECT_EQ(list->VerticalBar()->Maximum(), ExpectedMaximum());
  // Far fewer range updates than rows: a burst leaves one waiting.
  EXPECT_LT(list->ScrollRangePosts(), 2 * kRowsPerWorker);
}

// Races show only when the threads happen to overlap, so the fill runs a few
// times (emptying the list in between, as each search does).
TEST_F(ListViewThreadTest, TwoWorkersFillWhileTheUiThreadScrollsHoversAndReads) {
  for (int fill = 1; fill <= kFills && !HasFailure(); ++fill) {
    SCOPED_TRACE("fill " + std::to_string(fill));
    list->DeleteAllRows();
    FillFromTwoWorkers();
  }
}

TEST_F(ListViewThreadTest, ABurstOfAppendsLeavesOneScrollRangeUpdateWaiting) {
  ui_test::PumpMessages();
  const int before = list->ScrollRangePosts();
  std::thread worker([&] {
    for (int i = 0; i < 500; ++i) list->InsertRow("row");
  });
  worker.join();  // nothing pumped meanwhile: every post would still wait
  EXPECT_EQ(list->ScrollRangePosts(), before + 1);
  EXPECT_FALSE(list->VerticalBar()->Visible()) << "not handled yet";
  ui_test::PumpMessages();
  EXPECT_TRUE(list->VerticalBar()->Visible());
  EXPECT_EQ(list->VerticalBar()->Maximum(), ExpectedMaximum());
  list->InsertRow("one more");  // the update was handled: a new one is posted
  EXPECT_EQ(list->ScrollRangePosts(), before + 2);
  ui_test::PumpMessages();
  EXPECT_EQ(list->VerticalBar()->Maximum(), ExpectedMaximum());
}

TEST_F(ListViewThreadTest, AWorkerWaitsForTheRepaintOfAVisibleRowOnly) {
  std::vector<RECT> presented;
  host->SetPresentationObserver([&](const RECT& rect, int) { presented.push_back(rect); });
  const int fits = list->LastVisibleRow();
  std::thread worker([&] {
    for (int i = 1; i <= fits + 20; ++i) {
      const int row = list->InsertRow(std::to_string(i));
      list->SetCellText(row, 2, "title");
    }
  });
  // The worker's sent repaints are handled while we pump.
  ASSERT_TRUE(ui_test::PumpUntil([&] { return list->RowCount() == fits + 20; }));
  worker.join();
  ui_test::PumpMessages();
  int rowStrips = 0;
  const int viewWidth = static_cast<int>(list->ViewRect().Width);
  for (const RECT& rect : presented) {
    // A row strip: as wide as the view (less the vertical bar), at most a row high.
    const bool strip = rect.right - rect.left >= viewWidth && rect.bottom - rect.top <= list->RowHeight();
    rowStrips += strip ? 1 : 0;
  }
  // One strip per visible row and cell text set on it; none for the 20 rows below.
  EXPECT_EQ(rowStrips, fits);
}

}  // namespace
