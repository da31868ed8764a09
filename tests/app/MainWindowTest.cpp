// The real main window in-process: the program's own start-up steps make it,
// the tests drive it with real input messages, and the search jobs it starts
// talk to the sample engine on loopback. Message boxes are answered (and
// their texts recorded) by a MessageBoxRecorder; the shell's open action is
// replaced by a recorder.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "app/AppControls.h"
#include "app/BuildSettings.h"
#include "app/Globals.h"
#include "app/LinkOpener.h"
#include "app/MainWindow.h"
#include "app/MemoryControls.h"
#include "app/Program.h"
#include "app/SearchPatterns.h"
#include "tests/support/DawdlingListView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/sample-engine/SampleEngine.h"
#include "ui/controls/button/Button.h"
#include "ui/controls/editbox/EditBox.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/listview/ListView.h"
#include "ui/controls/radiobutton/RadioButton.h"
#include "ui/controls/sysbutton/SysButton.h"
#include "ui/controls/titlebar/TitleBar.h"
#include "ui/core/HostWindow.h"

namespace {

using namespace ui_test;
using Row = std::vector<std::string>;

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The centre of a control, in client coordinates.
POINT Centre(const Element& element) {
  const RectF b = element.Bounds();
  return {static_cast<int>(b.X + b.Width / 2), static_cast<int>(b.Y + b.Height / 2)};
}

class MainWindowTest : public HostWindowFixture {
 protected:
  void SetUp() override {
    server.SetHandler([this](const RecordedRequest& request) {
      if (pause.count() > 0) std::this_thread::sleep_for(pause);
      return engine.Respond(request);
    });
    SetShellOpenRoutine([this](const std::string& link) { opened.push_back(link); });
    ConstructGlobals();
    AppGlobals& g = Globals();
    g.engineRoot = server.Url("");
    g.searchFinished = [finished = finished](const SearchStats&) { ++*finished; };
    StartToolkit();
    window = LoadMainWindow();
    ASSERT_NE(window, nullptr);
    ShowMainWindow(window);
    SetForegroundWindow(window);
    // The fade-in runs inside the first activation; input counts after it.
    ASSERT_TRUE(PumpUntil([&] { return !g.mainHost->PaintingSuspended(); }));
    PumpMessages();
  }

  void TearDown() override {
    if (window && IsWindow(window)) {
      PostMessageW(window, WM_CLOSE, 0, 0);
      EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
    }
    window = nullptr;
    DestroyGlobals();
    PumpMessages();  // the quit message of the closed window
    SetShellOpenRoutine({});
  }

  AppGlobals& G() { return Globals(); }
  void ClickOn(const Element& element) {
    const POINT p = Centre(element);
    Click(p.x, p.y);
  }
  void TypeInto(const Element& box, const std::string& text) {
    ClickOn(box);
    TypeText(text);
  }
  // Presses 搜索 and waits until `jobs` jobs in all have finished.
  void SearchAndWait(int jobs) {
    ClickOn(*G().searchButton);
    ASSERT_TRUE(PumpUntil([&] { return finished->load() >= jobs; })) << "the search did not end";
    PumpMessages();
  }
  std::vector<std::string> Targets() {
    std::vector<std::string> targets;
    for (const auto& request : server.Requests()) targets.push_back(request.Target());
    return targets;
  }
  std::vector<Row> Rows() {
    ListView& list = *G().resultList;
    std::vector<Row> rows;
    for (int r = 1; r <= list.RowCount(); ++r) rows.push_back(list.RowTexts(r));
    return rows;
  }
  // A point in the middle of result row `row` (found with the list's own hit test).
  POINT RowPoint(int row) {
    ListView& list = *G().resultList;
    const int x = list.Left() + 30;
    int first = -1, last = -1;
    for (int y = list.Top(); y < list.Top() + list.Height(); ++y) {
      int hit = 0;
      if (list.HitTest(x, y, hit) && hit == row) {
        if (first < 0) first = y;
        last = y;
      }
    }
    EXPECT_GE(first, 0) << "row " << row << " is not on the screen";
    return {x, (first + last) / 2};
  }
  void DoubleClickRow(int row) {
    const POINT p = RowPoint(row);
    DoubleClick(p.x, p.y);
  }

  SampleEngine engine;
  LoopbackServer server;
  std::chrono::milliseconds pause{0};  // the engine's delay before each answer
  std::shared_ptr<std::atomic<int>> finished = std::make_shared<std::atomic<int>>(0);
  std::vector<std::string> opened;
};

// ---- layout -------------------------------------------------------------------------

struct ControlCase {
  const char* name;
  Element* element;
  RectF bounds;
  std::string text;
};

TEST_F(MainWindowTest, EveryControlStandsInPlaceWithItsText) {
  AppGlobals& g = G();
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.top, 50);
  EXPECT_EQ(rect.right - rect.left, 438);
  EXPECT_EQ(rect.bottom - rect.top, 328);
  EXPECT_EQ(TitleBar::Of(*g.mainHost)->TitleLabel()->Text(), kProductTitle);

  const ControlCase cases[] = {
      {"result list", g.resultList.get(), RectF(10, 76, 416, 216), ""},
      {"keyword caption", g.keywordCaption.get(), RectF(12, 32, 80, 20), g.keywordCaption->Text()},
      {"count caption", g.countCaption.get(), RectF(264, 32, 56, 20), g.countCaption->Text()},
      {"Baidu choice", g.baiduChoice.get(), RectF(8, 54, 76, 20), g.baiduChoice->Text()},
      {"Huawei choice", g.huaweiChoice.get(), RectF(84, 54, 76, 20), g.huaweiChoice->Text()},
      {"115 choice", g.choice115.get(), RectF(160, 54, 76, 20), g.choice115->Text()},
      {"custom choice", g.customChoice.get(), RectF(236, 54, 64, 20), g.customChoice->Text()},
      {"custom domain box", g.customDomainBox.get(), RectF(300, 54, 124, 20), g.customDomainBox->Text()},
      {"keyword box", g.keywordBox.get(), RectF(88, 32, 176, 20), g.keywordBox->Text()},
      {"count box", g.countBox.get(), RectF(320, 32, 40, 20), g.countBox->Text()},
      {"search button", g.searchButton.get(), RectF(368, 32, 56, 20), g.searchButton->Text()},
      {"promotional line", g.promotionalLine.get(), RectF(10, 300, 310, 20), g.promotionalLine->Text()},
      {"resource count", g.resourceCount.get(), RectF(330, 300, 90, 20), g.resourceCount->Text()},
  };
  const std::string expectedTexts[] = {"",         "欲查找的资料", "返回数量", "百度网盘", "华为网盘",
                                       "115网盘", "自定义",       "",         "",         "100",
                                       "搜索",     std::string(kPromotionalLine), "资源数:0"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const ControlCase& c = cases[i];
    ASSERT_TRUE(c.element && c.element->IsCreated()) << c.name;
    EXPECT_EQ(c.element->HostWindow(), window) << c.name;
    const RectF b = c.element->Bounds();
    EXPECT_TRUE(b.X == c.bounds.X && b.Y == c.bounds.Y && b.Width == c.bounds.Width && b.Height == c.bounds.Height)
        << c.name << ": " << b.X << "," << b.Y << " " << b.Width << "x" << b.Height;
    EXPECT_EQ(c.text, expectedTexts[i]) << c.name;
  }

  // Exactly the Baidu choice is checked.
  EXPECT_TRUE(g.baiduChoice->Checked());
  EXPECT_FALSE(g.huaweiChoice->Checked());
  EXPECT_FALSE(g.choice115->Checked());
  EXPECT_FALSE(g.customChoice->Checked());

  // Five columns; the first is near-aligned, being the first of an empty list.
  ListView& list = *g.resultList;
  ASSERT_EQ(list.ColumnCount(), 5);
  const struct {
    const char* title;
    int width;
    int alignment;
  } columns[] = {{"序号", 50, 0}, {"文件标题", 200, 1}, {"文件大小", 70, 1}, {"URL", 0, 1}, {"地址", 70, 1}};
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(list.ColumnTitle(c), columns[c - 1].title) << c;
    EXPECT_EQ(list.ColumnWidth(c), columns[c - 1].width) << c;
    EXPECT_EQ(list.ColumnAlignment(c), columns[c - 1].alignment) << c;
  }

  // The title bar: close, minimise, menu and settings from the right.
  std::vector<int> types;
  for (const auto& button : TitleBar::Of(*g.mainHost)->SystemButtons()) types.push_back(button->Type());
  EXPECT_EQ(types, (std::vector<int>{kSysButtonClose, kSysButtonMinimize, kSysButtonMenu, kSysButtonSettings}));
}

// ---- prompts -------------------------------------------------------------------------

TEST_F(MainWindowTest, AnEmptyKeywordPromptsAndStartsNothing) {
  MessageBoxRecorder boxes;
  // Whatever the other inputs: the custom choice with a domain, too.
  SearchAndWait(0);
  ClickOn(*G().customChoice);
  TypeInto(*G().customDomainBox, "pan.example.net");
  ClickOn(*G().searchButton);
  PumpFor(300);
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{std::string(kEmptyKeywordPrompt), std::string(kEmptyKeywordPrompt)}));
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(finished->load(), 0);
}

TEST_F(MainWindowTest, TheCustomChoiceWithoutADomainPromptsAndStartsNothing) {
  MessageBoxRecorder boxes;
  TypeInto(*G().keywordBox, "movie");
  ClickOn(*G().customChoice);
  ClickOn(*G().searchButton);
  PumpFor(300);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], kEmptyDomainPrompt);
  EXPECT_EQ(boxes.texts[0].rfind("请输入欲查询网盘的域名，如", 0), 0u);
  EXPECT_TRUE(boxes.texts[0].ends_with("等等！"));
  EXPECT_EQ(server.RequestCount(), 0u);
}

// ---- searches --------------------------------------------------------------------------

struct DriveCase {
  const char* name;
  std::unique_ptr<RadioButton> AppGlobals::*choice;
  std::string domain;
  bool detailed;
  const char* typedDomain;  // typed into the custom domain box, or null
};

// Each drive choice sends the count query and ten page queries for its
// domain, with the typed keyword percent-encoded, and fills the list with
// numbered rows that are the engine's hits.
TEST_F(MainWindowTest, EachDriveChoiceSearchesItsDomainAndListsTheHits) {
  const DriveCase cases[] = {
      {"Baidu", &AppGlobals::baiduChoice, std::string(kBaiduShareHost), true, nullptr},
      {"Huawei", &AppGlobals::huaweiChoice, std::string(kHuaweiShareHost), false, nullptr},
      {"115", &AppGlobals::choice115, std::string(k115ShareHost), false, nullptr},
      {"custom", &AppGlobals::customChoice, "pan.example.net", false, "pan.example.net"},
  };
  const std::string keyword = "movie a+b";
  TypeInto(*G().keywordBox, keyword);
  ASSERT_EQ(G().keywordBox->Text(), keyword);
  int jobs = 0;
  for (const DriveCase& c : cases) {
    ClickOn(*(G().*c.choice));
    if (c.typedDomain) TypeInto(*G().customDomainBox, c.typedDomain);
    const std::size_t before = server.RequestCount();
    SearchAndWait(++jobs);

    const auto targets = Targets();
    ASSERT_EQ(targets.size(), before + 11) << c.name;
    const std::string base = "/s?wd=site%3A%28" + c.domain + "%29%20movie%20a%2Bb";
    EXPECT_EQ(targets[before], base) << c.name;
    for (int page = 0; page < 10; ++page)
      EXPECT_EQ(targets[before + 1 + page], base + "&pn=" + std::to_string(page * 10)) << c.name;

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 100u) << c.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const SampleHit hit = engine.Hit(c.domain, keyword, static_cast<long long>(i));
      const std::string size = c.detailed ? hit.size : "未知";
      ASSERT_EQ(rows[i], (Row{std::to_string(i + 1), hit.title, size, hit.link, "双击打开"})) << c.name << " row " << i + 1;
    }
    EXPECT_EQ(G().resourceCount->Text(), "资源数:1,230") << c.name;
  }
}

// A second press while the first search still runs starts a second job; the
// list ends with whole rows numbered from 1 without gaps.
TEST_F(MainWindowTest, ASecondPressMidSearchKeepsTheListConsistent) {
  pause = std::chrono::milliseconds(40);
  TypeInto(*G().keywordBox, "movie");
  ClickOn(*G().searchButton);
  ASSERT_TRUE(PumpUntil([&] { return G().resultList->RowCount() >= 5; }));
  ClickOn(*G().searchButton);
  ASSERT_TRUE(PumpUntil([&] { return finished->load() >= 2; }));
  PumpMessages();
  EXPECT_EQ(server.RequestCount(), 22u) << "two whole searches";

  const auto rows = Rows();
  ASSERT_GE(rows.size(), 100u);
  ASSERT_LE(rows.size(), 200u);
  std::set<std::string> links;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(row[0], std::to_string(i + 1));
    const long long n = std::stoll(row[3].substr(row[3].rfind("sample") + 6));
    const SampleHit hit = engine.Hit("pan.baidu.com", "movie", n - 1);
    EXPECT_EQ(row, (Row{row[0], hit.title, hit.size, hit.link, "双击打开"})) << "row " << i + 1;
    links.insert(row[3]);
  }
  EXPECT_EQ(links.size(), 100u) << "every hit of the last job is listed";
}

// ---- double click -------------------------------------------------------------------------

TEST_F(MainWindowTest, ADoubleClickOpensTheRowsLinkNotItsHint) {
  TypeInto(*G().keywordBox, "movie");
  SearchAndWait(1);
  DoubleClickRow(3);
  EXPECT_EQ(G().resultList->FocusedRow(), 3);
  const std::string link = engine.Hit("pan.baidu.com", "movie", 2).link;
  EXPECT_EQ(opened, (std::vector<std::string>{link}));
  EXPECT_EQ(G().resultList->CellText(3, kLinkColumn), link);
}

// Links that are no web address, and the empty text of "no focused row",
// reach nothing.
TEST_F(MainWindowTest, OnlyWebLinksReachTheShell) {
  const std::string page = U8(
      u8"<p>百度为您找到相关结果约3个<</p>\n"
      u8"<h3><a href=\"javascript:alert(1)\" target=\"_blank\">a<em>b</em>c</a></h3>\n"
      u8"<h3><a href=\"file:///C:/Windows/System32/calc.exe\" target=\"_blank\">d<em>e</em>f</a></h3>\n"
      u8"<h3><a href=\"HTTPS://example.org/s/1\" target=\"_blank\">g<em>h</em>i</a></h3>\n");
  server.SetHandler([page](const RecordedRequest& request) {
    ScriptedResponse response;
    response.headers = {"Content-Type: text/html;charset=utf-8"};
    // Hits on the first result page only, so the list keeps three rows.
    response.body = request.Target().ends_with("&pn=0") ? page : U8(u8"<p>百度为您找到相关结果约3个<</p>");
    return response;
  });
  TypeInto(*G().keywordBox, "x");
  ClickOn(*G().choice115);
  SearchAndWait(1);
  ListView& list = *G().resultList;
  ASSERT_EQ(list.RowCount(), 3);

  // Below the last row: no focused row.
  ASSERT_EQ(list.FocusedRow(), 0);
  const POINT below = RowPoint(3);
  DoubleClick(below.x, list.Top() + list.Height() - 12);
  EXPECT_EQ(list.FocusedRow(), 0);
  EXPECT_TRUE(opened.empty()) << opened.front();

  DoubleClickRow(1);
  DoubleClickRow(2);
  EXPECT_EQ(list.FocusedRow(), 2);
  EXPECT_TRUE(opened.empty()) << opened.front();
  DoubleClickRow(3);
  EXPECT_EQ(opened, (std::vector<std::string>{"HTTPS://example.org/s/1"}));
}

// ---- title bar -----------------------------------------------------------------------------

TEST_F(MainWindowTest, TheMenuAndSettingsButtonsAnswerAndMinimiseSaysNothing) {
  MessageBoxRecorder boxes;
  auto button = [&](int type) -> SysButton& {
    for (const auto& b : TitleBar::Of(*G().mainHost)->SystemButtons())
      if (b->Type() == type) return *b;
    ADD_FAILURE() << "no button " << type;
    return *TitleBar::Of(*G().mainHost)->SystemButtons().front();
  };
  ClickOn(button(kSysButtonMenu));
  PumpFor(200);
  ClickOn(button(kSysButtonSettings));
  PumpFor(200);
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{"菜单", "设置"}));

  ClickOn(button(kSysButtonMinimize));
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(window) != FALSE; }));
  PumpFor(300);
  EXPECT_EQ(boxes.texts.size(), 2u) << "minimising shows no message";
  ShowWindow(window, SW_RESTORE);
  PumpMessages();
}

// ---- closing and resources ---------------------------------------------------------------------

// Closing while two searches run: the window goes at once, the jobs find the
// controls shut and still end normally, and nothing touched a destroyed
// control on the way (the process would have crashed).
TEST_F(MainWindowTest, ClosingMidSearchShutsTheJobsOut) {
  pause = std::chrono::milliseconds(30);
  TypeInto(*G().keywordBox, "movie");
  ClickOn(*G().searchButton);
  ClickOn(*G().searchButton);
  ASSERT_TRUE(PumpUntil([&] { return G().resultList->RowCount() >= 3; }));
  AppControls* controls = G().controls;
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
  EXPECT_TRUE(controls->gate.IsClosed());
  EXPECT_EQ(controls->gate.Inside(), 0);
  window = nullptr;
  DestroyGlobals();
  EXPECT_EQ(finished->load(), 0) << "the jobs were still running when the window closed";
  ASSERT_TRUE(PumpUntil([&] { return finished->load() == 2; }));
}

// Fifty searches of 100 rows in one window: the GDI and USER objects after
// the 50th are those after the 2nd, and memory grows by little.
TEST_F(MainWindowTest, FiftySearchesLeaveTheObjectCountsAsTheyWere) {
  TypeInto(*G().keywordBox, "movie");
  GuiResourceCounts second{};
  int windowsAfterSecond = 0;
  PROCESS_MEMORY_COUNTERS memoryAfterSecond{};
  for (int search = 1; search <= 50; ++search) {
    SearchAndWait(search);
    ASSERT_EQ(G().resultList->RowCount(), 100) << search;
    if (search == 2) {
      second = CurrentGuiResources();
      windowsAfterSecond = ThreadWindowCount();
      GetProcessMemoryInfo(GetCurrentProcess(), &memoryAfterSecond, sizeof memoryAfterSecond);
    }
  }
  const GuiResourceCounts fiftieth = CurrentGuiResources();
  PROCESS_MEMORY_COUNTERS memory{};
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  EXPECT_EQ(fiftieth.gdi, second.gdi);
  EXPECT_EQ(fiftieth.user, second.user);
  EXPECT_EQ(ThreadWindowCount(), windowsAfterSecond);
  const double growthKb = (static_cast<double>(memory.WorkingSetSize) - memoryAfterSecond.WorkingSetSize) / 1024;
  std::printf("GDI and USER objects after the 2nd search: gdi=%lu user=%lu; after the 50th: gdi=%lu user=%lu\n",
              second.gdi, second.user, fiftieth.gdi, fiftieth.user);
  std::printf("thread windows: %d; working set growth from the 2nd to the 50th search: %.0f KB\n",
              ThreadWindowCount(), growthKb);
  EXPECT_LT(growthKb, 8 * 1024.0) << "the list holds 100 rows at the end, as after the 2nd search";
}

// ---- the real list under two jobs -----------------------------------------------------------------

// Two jobs at once over the window's real list, through the adapters, many
// times; the list pauses before each operation, so a missing row lock shows.
TEST_F(MainWindowTest, ConcurrentJobsKeepEveryRealRowWhole) {
  AppControls& controls = *G().controls;
  TypeInto(*G().keywordBox, "movie");
  MemoryEditBox count("30");  // 30 rows a job are enough
  DawdlingListView slowList(controls.resultList);
  SearchWindow jobWindow{controls.keywordBox, count, controls.resourceCount, slowList, controls.rowLock};
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    SearchJob first(jobWindow, server.Url(""), "pan.baidu.com", std::string(kDetailedHitPattern));
    SearchJob second(jobWindow, server.Url(""), "115.com", std::string(kPlainHitPattern));
    std::atomic<int> done{0};
    std::thread a([&] { first.Run(); ++done; });
    std::thread b([&] { second.Run(); ++done; });
    const bool ended = PumpUntil([&] { return done.load() == 2; });
    a.join();
    b.join();
    ASSERT_TRUE(ended);
    const auto rows = Rows();
    ASSERT_GE(rows.size(), 30u);
    ASSERT_LE(rows.size(), 60u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Row& row = rows[i];
      ASSERT_EQ(row[0], std::to_string(i + 1)) << "round " << round;
      const std::string domain = row[3].rfind("http://pan.baidu.com/", 0) == 0 ? "pan.baidu.com" : "115.com";
      const long long n = std::stoll(row[3].substr(row[3].rfind("sample") + 6));
      const SampleHit hit = engine.Hit(domain, "movie", n - 1);
      ASSERT_EQ(row[1], hit.title) << "round " << round << " row " << i + 1;
      ASSERT_EQ(row[2], domain == "115.com" ? "未知" : hit.size) << "round " << round << " row " << i + 1;
      ASSERT_EQ(row[4], "双击打开");
    }
  }
}

}  // namespace

namespace {
TEST_F(MainWindowTest, TwoQuickPressesStartTwoJobs) {
  TypeInto(*G().keywordBox, "movie");
  const POINT p = Centre(*G().searchButton);
  for (int gap : {0, 30, 60, 120, 200}) {
    const int before = finished->load();
    PostClickTo(window, p.x, p.y);
    PumpFor(gap);
    PostClickTo(window, p.x, p.y);
    EXPECT_TRUE(PumpUntil([&] { return finished->load() >= before + 2; })) << "gap " << gap << ": " << finished->load() - before;
    PumpFor(100);
  }
}
}  // namespace
