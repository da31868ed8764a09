// A search the user follows, stops and can trust, in the real main window:
// the button's caption, the status line and the progress bar while a search
// runs and when it ends, failures, stopping mid-request, a new search over a
// running one, the deadline, and many searches started and stopped.
#include "tests/app/MainWindowFixture.h"
#include "tests/support/RunningUnderWine.h"

#include <psapi.h>

#include <chrono>
#include <optional>

namespace {

using namespace app_test;
using namespace ui_test;
using namespace std::chrono_literals;

ScriptedResponse HttpError(int status, std::string reason) {
  ScriptedResponse response;
  response.status = status;
  response.reason = std::move(reason);
  return response;
}

// Pumps until `done` holds; false when it still does not after `limitMs`.
bool PumpUntilWithin(DWORD limitMs, const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > limitMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    PumpMessages();
  }
  return true;
}

// The process's open handles. Wine's GetProcessHandleCount reports none, so
// there every handle value is probed instead.
DWORD OpenHandleCount() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
  DWORD flags = 0;
  for (std::uintptr_t value = 4; value < 0x10000; value += 4)
    count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
  return count;
}

bool IsResultPage(const RecordedRequest& request, int offset) {
  return request.Target().ends_with("&pn=" + std::to_string(offset));
}

class SearchSessionTest : public MainWindowTest {
 protected:
  // Serves the sample engine, except where `fault` answers.
  void ServeWith(std::function<std::optional<ScriptedResponse>(const RecordedRequest&)> fault) {
    server.SetHandler([this, fault](const RecordedRequest& request) {
      if (auto answer = fault(request)) return *answer;
      return engine.Respond(request);
    });
  }
  std::string Caption() { return C().searchButton->Text(); }
  std::string Status() { return C().statusLine->Text(); }
  bool Idle() { return Caption() == "搜索"; }
};

// While the search runs the button reads 停止, the status line counts the
// pages and rows and the bar under the list fills; at the end the status
// says how it ended, the bar goes and the button reads 搜索 again.
TEST_F(SearchSessionTest, TheWindowFollowsTheSearch) {
  pause = 60ms;
  TypeInto(*C().keywordBox, "movie");
  ClickOn(*C().searchButton);
  EXPECT_EQ(Caption(), "停止");
  EXPECT_TRUE(C().progressBar->Visible());
  ASSERT_TRUE(PumpUntil([&] { return C().progressBar->Done() >= 3; }));
  const std::string status = Status();
  const int done = C().progressBar->Done();
  EXPECT_EQ(C().progressBar->Total(), 10);
  EXPECT_GE(done, 3);
  EXPECT_GT(C().progressBar->FillWidth(), 0);
  // The status names the pages the bar shows and the rows listed by then.
  EXPECT_EQ(status.rfind("正在搜索：第 " + std::to_string(done) + "/10 页，已找到 ", 0), 0u) << status;
  EXPECT_EQ(Caption(), "停止");

  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  EXPECT_EQ(Status(), "搜索完成：共 100 条");
  EXPECT_FALSE(C().progressBar->Visible());
  EXPECT_EQ(C().resultList->RowCount(), 100);
}

struct OutcomeCase {
  const char* name;
  std::function<std::optional<ScriptedResponse>(const RecordedRequest&)> fault;
  bool portClosed;
  const char* status;
  int rows;
  const char* box;  // the notice box's text, or null for none
};

// Each way a search ends, as the window tells it; a failed first request
// also shows one notice box with the reason.
TEST_F(SearchSessionTest, TheStatusSaysHowTheSearchEnded) {
  const OutcomeCase cases[] = {
      {"engine port closed", nullptr, true, "搜索失败：无法连接到搜索引擎（连接被拒绝）", 0,
       "搜索没有完成。\n无法连接到搜索引擎（连接被拒绝）。"},
      {"HTTP 503 on the estimate page",
       [](const RecordedRequest& r) -> std::optional<ScriptedResponse> {
         if (r.Target().find("&pn=") == std::string::npos) return HttpError(503, "Service Unavailable");
         return std::nullopt;
       },
       false, "搜索失败：搜索引擎返回了错误（HTTP 503）", 0, "搜索没有完成。\n搜索引擎返回了错误（HTTP 503）。"},
      {"page 4 of 10 fails",
       [](const RecordedRequest& r) -> std::optional<ScriptedResponse> {
         if (IsResultPage(r, 30)) return HttpError(500, "Internal Server Error");
         return std::nullopt;
       },
       false, "搜索完成：共 90 条，1 页未能取回", 90, nullptr},
      {"no results",
       [](const RecordedRequest&) -> std::optional<ScriptedResponse> { return ScriptedResponse{}; }, false,
       "没有找到结果", 0, nullptr},
  };
  TypeInto(*C().keywordBox, "movie");
  const std::string engineRoot = G().engineRoot;
  for (const OutcomeCase& c : cases) {
    MessageBoxRecorder boxes;
    if (c.fault) ServeWith(c.fault);
    G().engineRoot = c.portClosed ? "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) : engineRoot;
    const int before = finished->load();
    ClickOn(*C().searchButton);
    ASSERT_TRUE(PumpUntil([&] { return finished->load() > before && Idle(); })) << c.name;
    PumpFor(300);
    EXPECT_EQ(Status(), c.status) << c.name;
    EXPECT_EQ(C().resultList->RowCount(), c.rows) << c.name;
    EXPECT_FALSE(C().progressBar->Visible()) << c.name;
    const std::vector<std::string> expectedBoxes =
        c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{};
    EXPECT_EQ(boxes.texts, expectedBoxes) << c.name;
    if (c.box) {
      EXPECT_EQ(boxes.owners, (std::vector<HWND>{window})) << c.name;
    }
  }
}

// Stopped while the engine holds a page for 30 s: within a second of the
// press the window shows the stopped search with the rows it had, and no row
// comes afterwards. On Windows the cancelled request closes its connection
// at once; under Wine 8 the blocked call goes on until the hold ends (see
// web/RequestCancel.h), so only there the close is not looked for.
TEST_F(SearchSessionTest, StopMidRequestShowsTheStoppedSearchAtOnce) {
  ServeWith([](const RecordedRequest& r) -> std::optional<ScriptedResponse> {
    if (!IsResultPage(r, 20)) return std::nullopt;
    ScriptedResponse held = SampleEngine().Respond(r);
    held.fault = ServerFault::HoldWatchingClient;
    held.holdFor = 30s;
    return held;
  });
  TypeInto(*C().keywordBox, "movie");
  ClickOn(*C().searchButton);
  // Pumping: the job's list operations are handled on this thread.
  // The count page (page 1), page 2, page 3 held, and pages 4 and 5 fetched behind it.
  ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 5; }));
  ASSERT_TRUE(PumpUntil([&] { return C().resultList->RowCount() == 20; }));
  const auto pressed = std::chrono::steady_clock::now();
  ClickOn(*C().searchButton);
  ASSERT_TRUE(PumpUntilWithin(1000, [&] { return Idle(); }));
  const auto shown = std::chrono::steady_clock::now();
  EXPECT_LT(shown - pressed, 1s);
  EXPECT_EQ(Status(), "已停止：已找到 20 条");
  EXPECT_FALSE(C().progressBar->Visible());
  const auto kept = Rows();
  PumpFor(1500);
  EXPECT_EQ(Rows(), kept) << "a row came after the stop";
  EXPECT_EQ(Status(), "已停止：已找到 20 条");
  EXPECT_EQ(server.RequestCount(), 5u) << "no page was asked for after the stop";

  const bool closed = server.WaitForClientCloses(1, 1s);
  if (closed) {
    const auto closeAfter = server.ClientCloseTimes().front() - pressed;
    std::printf("the server saw the connection close %lld ms after the press\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(closeAfter).count()));
  } else {
    std::printf("the server saw no close within 2.5 s of the press (%s)\n",
                RunningUnderWine() ? "Wine: the blocked call ends with the hold" : "Windows");
  }
  if (!RunningUnderWine()) {
    EXPECT_TRUE(closed) << "the cancelled request kept its connection";
  }
}

// A second search started (Enter in the keyword box) while the first is held
// mid-page: every row afterwards is the second search's, and the estimate
// label is its own, also once the first search's page arrives.
TEST_F(SearchSessionTest, ASecondSearchShutsTheFirstOut) {
  SampleEngine engine115(777);
  server.SetHandler([&](const RecordedRequest& r) {
    const bool on115 = r.Target().find("115.com") != std::string::npos;
    ScriptedResponse answer = on115 ? engine115.Respond(r) : engine.Respond(r);
    if (!on115 && IsResultPage(r, 10)) answer.fault = ServerFault::HoldUntilReleased;
    return answer;
  });
  TypeInto(*C().keywordBox, "movie");
  ClickOn(*C().searchButton);
  // The count page (page 1), page 2 held, and pages 3 and 4 fetched behind it.
  ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 4; }));
  ASSERT_TRUE(PumpUntil([&] { return C().resultList->RowCount() == 10; }));
  EXPECT_EQ(C().estimateLabel->Text(), "资源数:1,230");

  ClickOn(*C().choice115);
  ClickOn(*C().keywordBox);
  Type(VK_RETURN);
  EXPECT_EQ(Caption(), "停止");
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  server.Release();  // the first search's page arrives now
  ASSERT_TRUE(PumpUntil([&] { return finished->load() == 2; }));
  PumpFor(300);

  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 100u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SampleHit hit = engine115.Hit("115.com", "movie", static_cast<long long>(i));
    EXPECT_EQ(rows[i], (Row{std::to_string(i + 1), hit.title, "未知", hit.link, "双击打开"})) << "row " << i + 1;
  }
  EXPECT_EQ(C().estimateLabel->Text(), "资源数:777");
  EXPECT_EQ(Status(), "搜索完成：共 100 条");
}

// The whole search has a deadline: once it passes, the search ends as timed
// out with the rows it had.
TEST_F(SearchSessionTest, TheDeadlineEndsTheSearch) {
  G().searchDeadline = 800ms;
  ServeWith([](const RecordedRequest& r) -> std::optional<ScriptedResponse> {
    if (!IsResultPage(r, 10)) return std::nullopt;
    ScriptedResponse held = SampleEngine().Respond(r);
    held.fault = ServerFault::HoldUntilReleased;
    return held;
  });
  TypeInto(*C().keywordBox, "movie");
  const auto start = std::chrono::steady_clock::now();
  ClickOn(*C().searchButton);
  ASSERT_TRUE(PumpUntilWithin(5000, [&] { return Idle(); }));
  const auto ended = std::chrono::steady_clock::now() - start;
  EXPECT_GE(ended, 800ms);
  EXPECT_LT(ended, 2000ms);
  EXPECT_EQ(Status(), "搜索超时");
  EXPECT_EQ(C().resultList->RowCount(), 10);
  server.Release();
  ASSERT_TRUE(PumpUntil([&] { return finished->load() == 1; }));
  PumpFor(200);
  EXPECT_EQ(C().resultList->RowCount(), 10);
  EXPECT_EQ(Status(), "搜索超时");
}

// Two hundred searches started and stopped in a row: the GDI and USER
// objects, the thread's windows and the process's handles after the last
// (every job ended) are those after the first (the handles on Windows only).
TEST_F(SearchSessionTest, TwoHundredSearchesStartedAndStoppedLeaveNothingBehind) {
  pause = 5ms;
  TypeInto(*C().keywordBox, "movie");
  struct Counts {
    GuiResourceCounts gui;
    int windows;
    DWORD handles;
  };
  auto counts = [] {
    return Counts{CurrentGuiResources(), ThreadWindowCount(), OpenHandleCount()};
  };
  // One whole search first: the list has shown rows and its scroll bar
  // before the counts are taken.
  pause = 0ms;
  ClickOn(*C().searchButton);
  ASSERT_TRUE(PumpUntil([&] { return finished->load() == 1; }));
  // Each search must still run at the second press, up to 30 ms later; with
  // three pages in flight, four rounds of answers take 60 ms.
  pause = 15ms;
  Counts first{};
  constexpr int kSearches = 200;
  for (int search = 1; search <= kSearches; ++search) {
    ClickOn(*C().searchButton);
    ASSERT_EQ(Caption(), "停止") << search;
    PumpFor(search % 4 * 10);
    ClickOn(*C().searchButton);
    ASSERT_EQ(Caption(), "搜索") << search;
    ASSERT_EQ(Status().rfind("已停止：", 0), 0u) << search;
    if (search == 1) {
      ASSERT_TRUE(PumpUntil([&] { return finished->load() == 2; }));
      PumpFor(200);
      first = counts();
    }
  }
  ASSERT_TRUE(PumpUntilWithin(60000, [&] { return finished->load() == kSearches + 1; }));
  PumpFor(200);
  const Counts last = counts();
  std::printf("after the 1st search: gdi=%lu user=%lu windows=%d handles=%lu; after the %dth: gdi=%lu user=%lu "
              "windows=%d handles=%lu\n",
              first.gui.gdi, first.gui.user, first.windows, first.handles, kSearches, last.gui.gdi, last.gui.user,
              last.windows, last.handles);
  EXPECT_EQ(last.gui.gdi, first.gui.gdi);
  EXPECT_EQ(last.gui.user, first.gui.user);
  EXPECT_EQ(last.windows, first.windows);
  // FIXME: under Wine 8 every WinINet request leaves one handle behind, with
  // or without a stop (searches run to their end grow by 11 handles each,
  // one per request), so the handle count is compared on Windows only.
  if (!RunningUnderWine()) {
    EXPECT_EQ(last.handles, first.handles);
  }
}

}  // namespace
