// PagesAhead: pages fetched ahead on worker threads, handed out in order,
// with a bound on how many are held.
#include "app/PagesAhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the fetches do: which pages were asked for, and whether a slot
// outside the bound or one already busy was used.
struct FetchLog {
  std::mutex lock;
  std::vector<int> started;  // page numbers of the fetches begun
  std::set<int> slotsBusy;
  bool slotMisused = false;
};

struct PaceCase {
  const char* name;
  int first, last, inFlight;
  // How long the fetch of a page takes; later pages faster, so they finish early.
  std::chrono::milliseconds (*delay)(int page);
};

std::chrono::milliseconds SlowerFirst(int page) { return page % 3 == 0 ? 1ms : std::chrono::milliseconds(25 - page); }
std::chrono::milliseconds Even(int) { return 2ms; }

// Whatever the order the fetches end in, the pages come out in number
// order, each once, and never more than `inFlight` are fetched at once, one
// per slot. (The bound on pages held is checked below, where a page is held
// back on purpose.)
TEST(PagesAheadTest, PagesComeInOrderWithinTheBound) {
  const PaceCase cases[] = {
      {"one at a time", 1, 10, 1, SlowerFirst},
      {"three at once, early pages slow", 2, 10, 3, SlowerFirst},
      {"two at once", 1, 7, 2, Even},
      {"more slots than pages", 4, 5, 3, SlowerFirst},
      {"one page", 2, 2, 3, Even},
      {"no pages", 2, 1, 3, Even},
      {"a slot count below one counts as one", 1, 4, 0, SlowerFirst},
  };
  for (const PaceCase& c : cases) {
    FetchLog log;
    const int limit = std::max(c.inFlight, 1);
    std::vector<std::string> taken;
    {
      PagesAhead<std::string> ahead(c.first, c.last, c.inFlight, [&](int page, int slot) {
        {
          std::lock_guard lock(log.lock);
          log.started.push_back(page);
          log.slotMisused |= !log.slotsBusy.insert(slot).second || slot < 0 || slot >= limit;
        }
        std::this_thread::sleep_for(c.delay(page));
        std::lock_guard lock(log.lock);
        log.slotsBusy.erase(slot);
        return "page " + std::to_string(page);
      });
      while (auto page = ahead.Next()) {
        taken.push_back(*page);
        std::this_thread::sleep_for(3ms);  // the taker's own work on the page
      }
    }
    std::vector<std::string> expected;
    for (int page = c.first; page <= c.last; ++page) expected.push_back("page " + std::to_string(page));
    EXPECT_EQ(taken, expected) << c.name;
    std::vector<int> started = log.started;
    std::sort(started.begin(), started.end());
    std::vector<int> everyPage;
    for (int page = c.first; page <= c.last; ++page) everyPage.push_back(page);
    EXPECT_EQ(started, everyPage) << c.name << ": each page fetched once";
    EXPECT_FALSE(log.slotMisused) << c.name;
  }
}

// A page that comes early waits for the one before it, and while it waits
// no fetch beyond the bound starts.
TEST(PagesAheadTest, AHeldPageHoldsBackTheFetchesBeyondTheBound) {
  std::atomic<bool> releasePage2{false};
  std::mutex lock;
  std::vector<int> started;
  PagesAhead<int> ahead(1, 20, 3, [&](int page, int) {
    {
      std::lock_guard guard(lock);
      started.push_back(page);
    }
    while (page == 2 && !releasePage2) std::this_thread::sleep_for(1ms);
    return page;
  });
  EXPECT_EQ(ahead.Next(), 1);
  std::this_thread::sleep_for(100ms);
  {
    std::lock_guard guard(lock);
    // Page 2 still fetching, 3 and 4 fetched and waiting: nothing more.
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3, 4}));
  }
  releasePage2 = true;
  for (int page = 2; page <= 20; ++page) EXPECT_EQ(ahead.Next(), page);
  EXPECT_EQ(ahead.Next(), std::nullopt);
}

// Stop from another thread: a taker waiting for a page gets none, no fetch
// starts afterwards, and the destructor waits for the fetch in progress.
TEST(PagesAheadTest, StopEndsTheWaitAndStartsNoFetch) {
  std::atomic<bool> finishFetch{false};
  std::atomic<int> fetchesStarted{0}, fetchesEnded{0};
  auto ahead = std::make_unique<PagesAhead<int>>(1, 50, 2, [&](int page, int) {
    ++fetchesStarted;
    while (!finishFetch) std::this_thread::sleep_for(1ms);
    ++fetchesEnded;
    return page;
  });
  std::thread stopper([&] {
    std::this_thread::sleep_for(50ms);
    ahead->Stop();
  });
  EXPECT_EQ(ahead->Next(), std::nullopt);
  stopper.join();
  EXPECT_EQ(ahead->Next(), std::nullopt);
  finishFetch = true;
  ahead.reset();
  EXPECT_EQ(fetchesStarted.load(), 2);
  EXPECT_EQ(fetchesEnded.load(), 2);
}

}  // namespace
