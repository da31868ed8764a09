// The real main window in-process: the program's own start-up steps make it,
// the tests drive it with real input messages, and the search jobs it starts
// talk to the sample engine on loopback. Message boxes are answered (and
// their texts recorded) by a MessageBoxRecorder; the shell's open action is
// replaced by a recorder.
#include "tests/app/MainWindowFixture.h"

#include <psapi.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/ResultExport.h"
#include "app/SettingsFile.h"
#include "app/SettingsWindow.h"
#include "app/TitleMenu.h"
#include "tests/support/CsvReader.h"
#include "tests/support/ScratchFiles.h"

namespace {

using namespace app_test;
using namespace ui_test;

SysButton& TitleButton(HostWindow& host, int type) {
  for (const auto& b : TitleBar::Of(host)->SystemButtons())
    if (b->Type() == type) return *b;
  ADD_FAILURE() << "no button " << type;
  return *TitleBar::Of(host)->SystemButtons().front();
}

// ---- layout -------------------------------------------------------------------------

struct ControlCase {
  const char* name;
  Element* element;
  RectF bounds;
  std::string text;
};

TEST_F(MainWindowTest, EveryControlStandsInPlaceWithItsText) {
  AppGlobals& g = G();
  MainWindowControls& controls = g.controls;
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.top, 50);
  EXPECT_EQ(rect.right - rect.left, 438);
  EXPECT_EQ(rect.bottom - rect.top, 328);
  EXPECT_EQ(TitleBar::Of(*g.mainHost)->TitleLabel()->Text(), kProductTitle);

  const ControlCase cases[] = {
      {"result list", controls.resultList.get(), RectF(10, 76, 416, 216), ""},
      {"keyword caption", controls.keywordCaption.get(), RectF(12, 32, 80, 20), controls.keywordCaption->Text()},
      {"wanted-count caption", controls.wantedCountCaption.get(), RectF(264, 32, 56, 20),
       controls.wantedCountCaption->Text()},
      {"Baidu choice", controls.baiduChoice.get(), RectF(8, 54, 76, 20), controls.baiduChoice->Text()},
      {"Huawei choice", controls.huaweiChoice.get(), RectF(84, 54, 76, 20), controls.huaweiChoice->Text()},
      {"115 choice", controls.choice115.get(), RectF(160, 54, 76, 20), controls.choice115->Text()},
      {"custom choice", controls.customChoice.get(), RectF(236, 54, 64, 20), controls.customChoice->Text()},
      {"custom domain box", controls.customDomainBox.get(), RectF(300, 54, 124, 20), controls.customDomainBox->Text()},
      {"keyword box", controls.keywordBox.get(), RectF(88, 32, 176, 20), controls.keywordBox->Text()},
      {"wanted-count box", controls.wantedCountBox.get(), RectF(320, 32, 40, 20), controls.wantedCountBox->Text()},
      {"search button", controls.searchButton.get(), RectF(368, 32, 56, 20), controls.searchButton->Text()},
      {"status line", controls.statusLine.get(), RectF(10, 300, 310, 20), controls.statusLine->Text()},
      {"estimate label", controls.estimateLabel.get(), RectF(330, 300, 90, 20), controls.estimateLabel->Text()},
      {"progress bar", controls.progressBar.get(), RectF(10, 295, 416, 3), ""},
  };
  const std::string expectedTexts[] = {"",         "欲查找的资料", "返回数量", "百度网盘", "华为网盘",
                                       "115网盘", "自定义",       "",         "",         "100",
                                       "搜索",     std::string(kPromotionalLine), "资源数:0", ""};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const ControlCase& control = cases[i];
    ASSERT_TRUE(control.element && control.element->IsCreated()) << control.name;
    EXPECT_EQ(control.element->HostWindow(), window) << control.name;
    const RectF b = control.element->Bounds();
    const RectF& want = control.bounds;
    EXPECT_TRUE(b.X == want.X && b.Y == want.Y && b.Width == want.Width && b.Height == want.Height)
        << control.name << ": " << b.X << "," << b.Y << " " << b.Width << "x" << b.Height;
    EXPECT_EQ(control.text, expectedTexts[i]) << control.name;
  }

  // Until a search runs, the status line is the promotional line and the bar is hidden.
  EXPECT_FALSE(controls.progressBar->Visible());
  EXPECT_TRUE(controls.estimateLabel->Visible());

  // Exactly the Baidu choice is checked.
  EXPECT_TRUE(controls.baiduChoice->Checked());
  EXPECT_FALSE(controls.huaweiChoice->Checked());
  EXPECT_FALSE(controls.choice115->Checked());
  EXPECT_FALSE(controls.customChoice->Checked());

  // Five columns; the first is near-aligned, being the first of an empty list.
  ListView& list = *controls.resultList;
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
  ClickOn(*C().customChoice);
  TypeInto(*C().customDomainBox, "pan.example.net");
  ClickOn(*C().searchButton);
  PumpFor(300);
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{std::string(kEmptyKeywordPrompt), std::string(kEmptyKeywordPrompt)}));
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(finished->load(), 0);
}

TEST_F(MainWindowTest, TheCustomChoiceWithoutADomainPromptsAndStartsNothing) {
  MessageBoxRecorder boxes;
  TypeInto(*C().keywordBox, "movie");
  ClickOn(*C().customChoice);
  ClickOn(*C().searchButton);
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
  std::unique_ptr<RadioButton> MainWindowControls::*choice;
  std::string domain;
  bool detailed;
  const char* typedDomain;  // typed into the custom domain box, or null
};

// Each drive choice sends the estimate query and ten page queries for its
// domain, with the typed keyword percent-encoded, and fills the list with
// numbered rows that are the engine's hits.
TEST_F(MainWindowTest, EachDriveChoiceSearchesItsDomainAndListsTheHits) {
  const DriveCase cases[] = {
      {"Baidu", &MainWindowControls::baiduChoice, std::string(kBaiduShareHost), true, nullptr},
      {"Huawei", &MainWindowControls::huaweiChoice, std::string(kHuaweiShareHost), false, nullptr},
      {"115", &MainWindowControls::choice115, std::string(k115ShareHost), false, nullptr},
      {"custom", &MainWindowControls::customChoice, "pan.example.net", false, "pan.example.net"},
  };
  const std::string keyword = "movie a+b";
  TypeInto(*C().keywordBox, keyword);
  ASSERT_EQ(C().keywordBox->Text(), keyword);
  int jobs = 0;
  for (const DriveCase& c : cases) {
    ClickOn(*(C().*c.choice));
    if (c.typedDomain) TypeInto(*C().customDomainBox, c.typedDomain);
    const std::size_t before = server.RequestCount();
    SearchAndWait(++jobs);

    const auto targets = Targets();
    // The count query first; it is page 1 as well, and pages 2 to 10 follow,
    // several at once, so in any order.
    ASSERT_EQ(targets.size(), before + 10) << c.name;
    const std::string base = "/s?ie=utf-8&wd=site%3A%28" + c.domain + "%29%20movie%20a%2Bb";
    EXPECT_EQ(targets[before], base) << c.name;
    std::vector<std::string> pages(targets.begin() + static_cast<std::ptrdiff_t>(before) + 1, targets.end());
    std::sort(pages.begin(), pages.end());
    std::vector<std::string> expectedPages;
    for (int page = 1; page < 10; ++page) expectedPages.push_back(base + "&pn=" + std::to_string(page * 10));
    std::sort(expectedPages.begin(), expectedPages.end());
    EXPECT_EQ(pages, expectedPages) << c.name;

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 100u) << c.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const SampleHit hit = engine.Hit(c.domain, keyword, static_cast<long long>(i));
      const std::string size = c.detailed ? hit.size : "未知";
      ASSERT_EQ(rows[i], (Row{std::to_string(i + 1), hit.title, size, hit.link, "双击打开"})) << c.name << " row " << i + 1;
    }
    EXPECT_EQ(C().estimateLabel->Text(), "资源数:1,230") << c.name;
  }
}

// A press while the search runs stops it: the rows so far stay, whole and
// numbered from 1 without gaps, and no row follows; the next press starts a
// new search that lists exactly its own hits.
TEST_F(MainWindowTest, APressMidSearchStopsItAndTheNextStartsAfresh) {
  pause = std::chrono::milliseconds(40);
  TypeInto(*C().keywordBox, "movie");
  ClickOn(*C().searchButton);
  ASSERT_TRUE(PumpUntil([&] { return C().resultList->RowCount() >= 5; }));
  ClickOn(*C().searchButton);
  EXPECT_EQ(C().searchButton->Text(), "搜索");
  const auto kept = Rows();
  PumpFor(400);
  EXPECT_EQ(Rows(), kept) << "no row after the stop";
  ASSERT_GE(kept.size(), 5u);
  ASSERT_LT(kept.size(), 100u);
  EXPECT_EQ(C().statusLine->Text(), "已停止：已找到 " + std::to_string(kept.size()) + " 条");
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const SampleHit hit = engine.Hit("pan.baidu.com", "movie", static_cast<long long>(i));
    EXPECT_EQ(kept[i], (Row{std::to_string(i + 1), hit.title, hit.size, hit.link, "双击打开"})) << "row " << i + 1;
  }

  pause = std::chrono::milliseconds(0);
  ClickOn(*C().searchButton);
  ASSERT_TRUE(PumpUntil([&] { return C().searchButton->Text() == "搜索"; }));
  ASSERT_TRUE(PumpUntil([&] { return finished->load() >= 2; }));
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 100u);
  std::set<std::string> links;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SampleHit hit = engine.Hit("pan.baidu.com", "movie", static_cast<long long>(i));
    EXPECT_EQ(rows[i], (Row{std::to_string(i + 1), hit.title, hit.size, hit.link, "双击打开"})) << "row " << i + 1;
    links.insert(rows[i][3]);
  }
  EXPECT_EQ(links.size(), 100u) << "every hit of the new search is listed once";
  EXPECT_EQ(C().statusLine->Text(), "搜索完成：共 100 条");
}

// ---- double click -------------------------------------------------------------------------

TEST_F(MainWindowTest, ADoubleClickOpensTheRowsLinkNotItsHint) {
  TypeInto(*C().keywordBox, "movie");
  SearchAndWait(1);
  DoubleClickRow(3);
  EXPECT_EQ(C().resultList->FocusedRow(), 3);
  const std::string link = engine.Hit("pan.baidu.com", "movie", 2).link;
  EXPECT_EQ(opened, (std::vector<std::string>{link}));
  EXPECT_EQ(C().resultList->CellText(3, kLinkColumn), link);
}

// Links that are no web address, and the empty text of "no focused row",
// reach nothing.
TEST_F(MainWindowTest, OnlyWebLinksReachTheShell) {
  SearchThreeOddLinks();
  ListView& list = *C().resultList;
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

TEST_F(MainWindowTest, MinimiseShowsNoMessage) {
  MessageBoxRecorder boxes;
  ClickOn(TitleButton(*G().mainHost, kSysButtonMinimize));
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(window) != FALSE; }));
  PumpFor(300);
  EXPECT_TRUE(boxes.texts.empty()) << "minimising shows no message";
  ShowWindow(window, SW_RESTORE);
  PumpMessages();
}

// ---- closing and resources ---------------------------------------------------------------------

// Closing while a search runs and a stopped one is still waiting for the
// engine: the window goes at once, both jobs find the controls shut and
// still end normally, and nothing touched a destroyed control on the way
// (the process would have crashed).
TEST_F(MainWindowTest, ClosingMidSearchShutsTheJobsOut) {
  // The first search's estimate query waits for the test's release.
  ScriptedResponse held = engine.Respond(RecordedRequest{"GET /s?ie=utf-8&wd=site%3A%28pan.baidu.com%29%20movie HTTP/1.1", "", ""});
  held.fault = ServerFault::HoldUntilReleased;
  server.Enqueue(held);
  // Long enough for the second search to be still fetching (three pages at
  // a time) when the window closes.
  pause = std::chrono::milliseconds(300);
  TypeInto(*C().keywordBox, "movie");
  ClickOn(*C().searchButton);
  ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 1; }));
  ClickOn(*C().searchButton);  // 停止
  ClickOn(*C().searchButton);  // 搜索 again
  ASSERT_TRUE(PumpUntil([&] { return C().resultList->RowCount() >= 3; }));
  AppControls* controls = G().appControls;
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
  EXPECT_TRUE(controls->gate.IsClosed());
  EXPECT_EQ(controls->gate.Inside(), 0);
  window = nullptr;
  DestroyGlobals();
  EXPECT_EQ(finished->load(), 0) << "the jobs were still running when the window closed";
  server.Release();
  ASSERT_TRUE(PumpUntil([&] { return finished->load() == 2; }));
}

// Fifty searches of 100 rows in one window: the GDI and USER objects after
// the 50th are those after the 2nd, and memory grows by little.
TEST_F(MainWindowTest, FiftySearchesLeaveTheObjectCountsAsTheyWere) {
  TypeInto(*C().keywordBox, "movie");
  GuiResourceCounts second{};
  int windowsAfterSecond = 0;
  PROCESS_MEMORY_COUNTERS memoryAfterSecond{};
  for (int search = 1; search <= 50; ++search) {
    SearchAndWait(search);
    ASSERT_EQ(C().resultList->RowCount(), 100) << search;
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
  AppControls& controls = *G().appControls;
  TypeInto(*C().keywordBox, "movie");
  MemoryEditBox wantedCount("30");  // 30 rows a job are enough
  DawdlingListView slowList(controls.resultList);
  SearchJobControls jobControls{controls.keywordBox, wantedCount, controls.estimateLabel, slowList, controls.rowLock};
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    SearchJob first(jobControls, server.Url(""), "pan.baidu.com", std::string(kDetailedHitPattern));
    SearchJob second(jobControls, server.Url(""), "115.com", std::string(kPlainHitPattern));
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
// Two quick presses are both taken, however short the gap: the first starts
// a search, the second stops it.
TEST_F(MainWindowTest, TwoQuickPressesStartAndStopASearch) {
  // Slow enough that a search fetching three pages at once still runs when
  // the longest gap has passed.
  pause = std::chrono::milliseconds(100);
  TypeInto(*C().keywordBox, "movie");
  const POINT p = Centre(*C().searchButton);
  for (int gap : {0, 30, 60, 120, 200}) {
    const int before = finished->load();
    PostClickTo(window, p.x, p.y);
    PumpFor(gap);
    PostClickTo(window, p.x, p.y);
    EXPECT_TRUE(PumpUntil([&] { return C().statusLine->Text().rfind("已停止：", 0) == 0; })) << "gap " << gap;
    EXPECT_EQ(C().searchButton->Text(), "搜索") << "gap " << gap;
    EXPECT_TRUE(PumpUntil([&] { return finished->load() == before + 1; })) << "gap " << gap << ": one job";
    C().statusLine->Text("");
    PumpFor(100);
  }
}
}  // namespace

// ---- the result list's menu, Enter to search, the notice of a refused search ----------

namespace {

using ui_test::ModalScript;

std::vector<std::string> MenuCaptions(HWND menu) {
  std::vector<std::string> captions;
  for (MenuPanel* panel : MenuPanelsOf(menu)) captions.push_back(Utf16ToText(panel->Item().text, kCodePageAnsi));
  return captions;
}

// Posts a click on the item of `menu` with that caption; false when it has none.
bool ClickMenuItem(HWND menu, std::string_view caption) {
  for (MenuPanel* panel : MenuPanelsOf(menu)) {
    if (Utf16ToText(panel->Item().text, kCodePageAnsi) != caption) continue;
    const RectF b = panel->Bounds();
    PostClickTo(menu, static_cast<int>(b.X + b.Width / 2), static_cast<int>(b.Y + b.Height / 2));
    return true;
  }
  return false;
}

// What an open menu showed and where.
struct MenuVisit {
  std::vector<std::string> captions;
  RECT rect{};
  POINT pointer{};  // where the pointer was while it stood open
};

// Runs `open` (input whose handling opens a menu and runs its loop), records
// the menu, then chooses `choice` in it with a posted click, or closes it
// with Escape when `choice` is empty.
MenuVisit VisitMenu(const std::function<void()>& open, std::string_view choice) {
  MenuVisit visit;
  HWND menu = nullptr;
  ModalScript script({
      [&] {
        const auto menus = VisibleThreadPopups(kPopupMenu);
        if (menus.size() != 1) return false;
        menu = menus.front();
        return true;
      },
      [&] {
        visit.captions = MenuCaptions(menu);
        GetWindowRect(menu, &visit.rect);
        GetCursorPos(&visit.pointer);
        if (choice.empty())
          PostKeyTo(menu, VK_ESCAPE);
        else
          EXPECT_TRUE(ClickMenuItem(menu, choice)) << "no item " << choice;
        return true;
      },
      [&] { return !IsWindow(menu); },
  });
  open();
  EXPECT_TRUE(PumpUntil([&] { return script.Finished(); }));
  EXPECT_FALSE(script.TimedOut()) << "stuck at step " << script.StepReached();
  return visit;
}

const std::vector<std::string> kRowMenu{std::string(kOpenLinkItem), std::string(kCopyLinkItem),
                                        std::string(kCopyAllLinksItem), std::string(kExportItem)};
const std::vector<std::string> kNoRowMenu{std::string(kCopyAllLinksItem), std::string(kExportItem)};

void ExpectClipboard(const std::string& text, const char* what) {
  EXPECT_EQ(ClipboardAnsi(), text) << what << " (CF_TEXT)";
  EXPECT_EQ(ClipboardUnicode(), GbkToUtf16(text, Terminator::Drop)) << what << " (CF_UNICODETEXT)";
}

// A right-button release on row 3 opens the row's menu at the pointer;
// "复制链接" puts exactly that row's link on the clipboard in both formats,
// "复制全部链接" every link in row order. The context-menu key opens the
// menu of the focused row under that row.
TEST_F(MainWindowTest, TheListMenuCopiesOneLinkOrEveryLink) {
  TypeInto(*C().keywordBox, "movie");
  SearchAndWait(1);
  ListView& list = *C().resultList;
  ASSERT_EQ(list.RowCount(), 100);
  auto link = [&](int row) { return engine.Hit("pan.baidu.com", "movie", row - 1).link; };

  ASSERT_TRUE(PutAnsiOnClipboard("before"));
  const POINT third = RowPoint(3);
  MenuVisit visit = VisitMenu([&] { RightClick(third.x, third.y); }, kCopyLinkItem);
  EXPECT_EQ(visit.captions, kRowMenu);
  EXPECT_EQ(visit.rect.left, visit.pointer.x) << "the menu opens at the pointer";
  EXPECT_EQ(visit.rect.top, visit.pointer.y);
  EXPECT_EQ(list.FocusedRow(), 3);
  ExpectClipboard(link(3), "row 3's link");

  const POINT fifth = RowPoint(5);
  visit = VisitMenu([&] { RightClick(fifth.x, fifth.y); }, kCopyAllLinksItem);
  EXPECT_EQ(visit.captions, kRowMenu);
  std::string all;
  for (int row = 1; row <= 100; ++row) all += (row > 1 ? "\r\n" : "") + link(row);
  ExpectClipboard(all, "every link");
  EXPECT_EQ(AllLinks(list), all);

  // The key: on the focused row 2, the menu opens just under that row.
  const POINT second = RowPoint(2);
  Click(second.x, second.y);
  ASSERT_EQ(list.FocusedRow(), 2);
  visit = VisitMenu([&] { Type(VK_APPS); }, kCopyLinkItem);
  EXPECT_EQ(visit.captions, kRowMenu);
  const RectF item = list.ItemRect(2);
  POINT underRow{0, static_cast<LONG>(list.Top() + list.ViewRect().Y + item.Y + item.Height)};
  ClientToScreen(window, &underRow);
  EXPECT_EQ(visit.rect.top, underRow.y);
  ExpectClipboard(link(2), "row 2's link");
  EXPECT_EQ(G().mainHost->Focus(), &list) << "the keyboard's user stays in the list";
  EXPECT_TRUE(opened.empty());
}

// "打开链接" follows the double click's rule: a javascript: or file: link
// reaches nothing, a web address the shell. Over no row only "复制全部链接"
// is offered, and it copies the links as they are.
TEST_F(MainWindowTest, TheListMenuOpensOnlyWebLinks) {
  SearchThreeOddLinks();
  ListView& list = *C().resultList;
  ASSERT_EQ(list.RowCount(), 3);

  for (int row : {1, 2}) {
    const POINT p = RowPoint(row);
    EXPECT_EQ(VisitMenu([&] { RightClick(p.x, p.y); }, kOpenLinkItem).captions, kRowMenu) << row;
    EXPECT_TRUE(opened.empty()) << "row " << row << " handed " << opened.front();
  }
  const POINT third = RowPoint(3);
  VisitMenu([&] { RightClick(third.x, third.y); }, kOpenLinkItem);
  EXPECT_EQ(opened, (std::vector<std::string>{"HTTPS://example.org/s/1"}));

  // Below the last row.
  const int belowRows = list.Top() + list.Height() - 12;
  ASSERT_TRUE(PutAnsiOnClipboard("before"));
  EXPECT_EQ(VisitMenu([&] { RightClick(third.x, belowRows); }, kCopyAllLinksItem).captions, kNoRowMenu);
  ExpectClipboard("javascript:alert(1)\r\nfile:///C:/Windows/System32/calc.exe\r\nHTTPS://example.org/s/1",
                  "every link");
  EXPECT_EQ(opened.size(), 1u);
}

// An empty list offers no menu, neither on the mouse nor on the key.
TEST_F(MainWindowTest, AnEmptyListHasNoMenu) {
  bool menuOpened = false;
  ModalScript watch({[&] {
    if (!VisibleThreadPopups(kPopupMenu).empty()) {
      menuOpened = true;
      ModalScript::CloseThreadPopups();
    }
    return false;
  }});
  ListView& list = *C().resultList;
  ASSERT_EQ(list.RowCount(), 0);
  const POINT p = Centre(list);
  RightClick(p.x, p.y);
  Click(p.x, p.y);  // the list takes the focus
  ASSERT_EQ(G().mainHost->Focus(), &list);
  Type(VK_APPS);
  PumpFor(300);
  EXPECT_FALSE(menuOpened);
}

// ---- sorting, selecting and exporting the results ----------------------------------------

struct ResultRow {
  std::string title, size;
};

// Rows written from a worker thread through the job's own adapter, as a
// search writes them: the number, then the cells one by one.
void AddRowsAsAJob(ListViewOperations& list, const std::vector<ResultRow>& rows) {
  std::atomic<bool> done{false};
  std::thread job([&] {
    for (const ResultRow& row : rows) {
      const int number = list.RowCount() + 1;
      const int added = list.InsertRow(std::to_string(number));
      list.SetCellText(added, kTitleColumn, row.title);
      list.SetCellText(added, kSizeColumn, row.size);
      list.SetCellText(added, kLinkColumn, "http://pan.example.com/s/" + std::to_string(number));
      list.SetCellText(added, kOpenHintColumn, "双击打开");
    }
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  job.join();
  PumpMessages();
}

std::vector<std::string> ShownCells(ListView& list, int column) {
  std::vector<std::string> cells;
  for (int row : list.RowsInShownOrder()) cells.push_back(list.CellText(row, column));
  return cells;
}

std::string ShownLinks(ListView& list) {
  std::string links;
  for (const std::string& link : ShownCells(list, kLinkColumn)) links += (links.empty() ? "" : "\r\n") + link;
  return links;
}

class ResultListTest : public MainWindowTest {
 protected:
  // Host client coordinates of the middle of a column's header.
  POINT HeaderPoint(int column) {
    ListView& list = *C().resultList;
    int x = 0;
    for (int j = 1; j < column; ++j) x += list.ColumnWidth(j);
    const RectF header = list.HeaderRect();
    return {list.Left() + static_cast<int>(header.X) + x + list.ColumnWidth(column) / 2,
            list.Top() + static_cast<int>(header.Y + header.Height / 2)};
  }
  void ClickHeader(int column) {
    const POINT p = HeaderPoint(column);
    MoveMouse(p.x, p.y);
    Click(p.x, p.y);
  }
  ListViewOperations& JobList() { return G().appControls->resultList; }
};

TEST_F(ResultListTest, SizeHeaderClicksSortByValueWithUnknownSizesLast) {
  ListView& list = *C().resultList;
  AddRowsAsAJob(JobList(), {{"a", "1.5K"}, {"b", "900B"}, {"c", "2 GB"}, {"d", "未知"}, {"e", "1.2M"}});
  ClickHeader(kSizeColumn);
  EXPECT_EQ(ShownCells(list, kSizeColumn), (std::vector<std::string>{"900B", "1.5K", "1.2M", "2 GB", "未知"}));
  ClickHeader(kSizeColumn);
  EXPECT_EQ(ShownCells(list, kSizeColumn), (std::vector<std::string>{"2 GB", "1.2M", "1.5K", "900B", "未知"}));
  // Every row keeps its number, title and link together.
  EXPECT_EQ(ShownCells(list, kNumberColumn), (std::vector<std::string>{"3", "5", "1", "2", "4"}));
  EXPECT_EQ(ShownCells(list, kTitleColumn), (std::vector<std::string>{"c", "e", "a", "b", "d"}));
  EXPECT_EQ(ShownCells(list, kLinkColumn)[0], "http://pan.example.com/s/3");

  // Rows arriving while sorted land in their place.
  AddRowsAsAJob(JobList(), {{"f", "3k"}, {"g", "未知"}, {"h", "5 b"}, {"i", "1 TB"}});
  EXPECT_EQ(ShownCells(list, kSizeColumn),
            (std::vector<std::string>{"1 TB", "2 GB", "1.2M", "3k", "1.5K", "900B", "5 b", "未知", "未知"}));
  EXPECT_EQ(ShownCells(list, kTitleColumn), (std::vector<std::string>{"i", "c", "e", "f", "a", "b", "h", "d", "g"}));

  // The double click acts on the row shown first.
  DoubleClickRow(list.RowsInShownOrder().front());
  EXPECT_EQ(opened, (std::vector<std::string>{"http://pan.example.com/s/9"}));

  ClickHeader(kNumberColumn);
  EXPECT_EQ(ShownCells(list, kTitleColumn), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
}

TEST_F(ResultListTest, TitlesSortInPinyinOrder) {
  ListView& list = *C().resultList;
  AddRowsAsAJob(JobList(), {{"张三", "1K"}, {"额外", "1K"}, {"大海", "1K"}, {"长江", "1K"}, {"波浪", "1K"}, {"阿里", "1K"}});
  ClickHeader(kTitleColumn);
  EXPECT_EQ(ShownCells(list, kTitleColumn),
            (std::vector<std::string>{"阿里", "波浪", "长江", "大海", "额外", "张三"}));
}

// Ctrl+A selects every row; "复制链接" on one of them and Ctrl+C copy every
// selected row's link, top to bottom as shown.
TEST_F(ResultListTest, CtrlAThenCopyLinksCopiesEverySelectedLinkInTheShownOrder) {
  ListView& list = *C().resultList;
  AddRowsAsAJob(JobList(), {{"a", "2K"}, {"b", "1K"}, {"c", "3K"}, {"d", "未知"}});
  ClickHeader(kSizeColumn);
  ClickHeader(kSizeColumn);
  const POINT first = RowPoint(list.RowsInShownOrder().front());
  Click(first.x, first.y);  // the list takes the focus
  {
    HeldKeys ctrl{VK_CONTROL};
    Type('A');
  }
  EXPECT_EQ(list.SelectedCount(), 4);
  const std::string shown = "http://pan.example.com/s/3\r\nhttp://pan.example.com/s/1\r\n"
                            "http://pan.example.com/s/2\r\nhttp://pan.example.com/s/4";
  ASSERT_EQ(ShownLinks(list), shown);

  ASSERT_TRUE(PutAnsiOnClipboard("before"));
  const POINT third = RowPoint(list.RowsInShownOrder()[2]);
  const MenuVisit visit = VisitMenu([&] { RightClick(third.x, third.y); }, kCopyLinkItem);
  EXPECT_EQ(visit.captions, kRowMenu);
  ExpectClipboard(shown, "every selected link");

  ASSERT_TRUE(PutAnsiOnClipboard("before"));
  {
    HeldKeys ctrl{VK_CONTROL};
    Type('C');
  }
  ExpectClipboard(shown, "Ctrl+C");

  // A plain press leaves one row selected: both copy only its link.
  Click(third.x, third.y);
  {
    HeldKeys ctrl{VK_CONTROL};
    Type('C');
  }
  ExpectClipboard("http://pan.example.com/s/2", "Ctrl+C on one row");
}

// The export's file chooser is replaced: it records what the dialog would
// propose and answers with a path in a fresh folder of the test's own.
class ExportTest : public ResultListTest {
 protected:
  void SetUp() override {
    ResultListTest::SetUp();
    folder = std::filesystem::temp_directory_path() / ("qavlux-export-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    SetSaveFileChooser([this](HWND, const std::wstring& name) -> std::optional<std::wstring> {
      proposed.push_back(name);
      return target.wstring();
    });
  }
  void TearDown() override {
    SetSaveFileChooser({});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    ResultListTest::TearDown();
  }
  void ExportFromTheMenu() {
    const POINT p = RowPoint(C().resultList->RowsInShownOrder().front());
    VisitMenu([&] { RightClick(p.x, p.y); }, kExportItem);
  }
  static std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  static std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& place) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(place)) files.push_back(entry.path().filename());
    return files;
  }

  std::filesystem::path folder;
  std::filesystem::path target;
  std::vector<std::wstring> proposed;
};

TEST_F(ExportTest, EveryRowGoesOutInTheShownOrderAsUtf8CsvReplacingAnOldFileWhole) {
  TypeInto(*C().keywordBox, "movie: 1/2");
  AddRowsAsAJob(JobList(), {{"普通标题", "1K"}, {"a, \"quoted\"\r\nsecond line", "2M"}, {"未知大小", "未知"}});
  ClickHeader(kSizeColumn);
  ClickHeader(kSizeColumn);
  target = folder / "results.csv";
  { std::ofstream(target, std::ios::binary) << std::string(5000, 'x'); }

  ExportFromTheMenu();
  C().keywordBox->Text("电影");
  ExportFromTheMenu();
  EXPECT_EQ(proposed, (std::vector<std::wstring>{L"movie_ 1_2.csv", L"\x7535\x5F71.csv"}))
      << "the keyword with .csv, without the characters no file name holds";
  const std::string bytes = FileBytes(target);
  ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << "UTF-8 with its byte-order mark";
  const std::vector<test_support::CsvRecordFields> expected = {
      {GbkToUtf8("序号"), GbkToUtf8("文件标题"), GbkToUtf8("文件大小"), GbkToUtf8("链接")},
      {"2", GbkToUtf8("a, \"quoted\"\r\nsecond line"), "2M", "http://pan.example.com/s/2"},
      {"1", GbkToUtf8("普通标题"), "1K", "http://pan.example.com/s/1"},
      {"3", GbkToUtf8("未知大小"), GbkToUtf8("未知"), "http://pan.example.com/s/3"},
  };
  EXPECT_EQ(test_support::ReadCsv(std::string_view(bytes).substr(3)), expected);
  EXPECT_EQ(bytes, ResultsCsv(*C().resultList)) << "the old, longer file is gone whole";
  EXPECT_EQ(FilesIn(folder), (std::vector<std::filesystem::path>{"results.csv"})) << "no temporary file left";
}

TEST_F(ExportTest, AFolderThatDoesNotExistShowsTheReasonAndCreatesNothing) {
  AddRowsAsAJob(JobList(), {{"a", "1K"}});
  target = folder / "missing" / "results.csv";
  MessageBoxRecorder boxes;
  ExportFromTheMenu();
  ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty(); }));
  EXPECT_TRUE(boxes.texts[0].starts_with(kExportFailedPrefix)) << boxes.texts[0];
  EXPECT_GT(boxes.texts[0].size(), kExportFailedPrefix.size()) << "the system's reason follows";
  EXPECT_TRUE(FilesIn(folder).empty());
}

// The folder is prepared outside Wine (tests/CMakeLists.txt), where it can be
// made really read-only: under Wine run as root the read-only attribute
// binds nobody. It holds an old export.
TEST_F(ExportTest, AReadOnlyFolderShowsTheReasonAndLeavesTheOldFileAsItWas) {
  const char* readOnly = std::getenv("QAVLUX_READONLY_FOLDER");
  if (!readOnly) GTEST_SKIP() << "QAVLUX_READONLY_FOLDER is not set (run through ctest)";
  const std::filesystem::path place = readOnly;
  ASSERT_TRUE(std::filesystem::exists(place / "old.csv"));
  const std::string oldBytes = FileBytes(place / "old.csv");
  AddRowsAsAJob(JobList(), {{"a", "1K"}});
  for (const char* name : {"old.csv", "new.csv"}) {
    target = place / name;
    MessageBoxRecorder boxes;
    ExportFromTheMenu();
    ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty(); })) << name;
    EXPECT_TRUE(boxes.texts[0].starts_with(kExportFailedPrefix)) << boxes.texts[0];
  }
  EXPECT_EQ(FileBytes(place / "old.csv"), oldBytes);
  EXPECT_EQ(FilesIn(place), (std::vector<std::filesystem::path>{"old.csv"}));
}

// Enter in the keyword box or the wanted-count box is a press of 搜索: the same
// prompt for an empty keyword (and no request), one job per press with a
// keyword, none for a held key's repeats. Enter in the other boxes and in
// the list does what it did before: nothing.
TEST_F(MainWindowTest, EnterInTheKeywordOrWantedCountBoxSearches) {
  MessageBoxRecorder boxes;
  ClickOn(*C().keywordBox);
  Type(VK_RETURN);
  PumpFor(300);
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{std::string(kEmptyKeywordPrompt)}));
  EXPECT_EQ(boxes.owners, (std::vector<HWND>{window}));
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(finished->load(), 0);

  TypeText("movie");
  Type(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return finished->load() >= 1; }));
  PumpFor(300);
  EXPECT_EQ(finished->load(), 1) << "one job";
  EXPECT_EQ(server.RequestCount(), 10u);
  EXPECT_EQ(C().resultList->RowCount(), 100);

  ClickOn(*C().wantedCountBox);
  Type(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return finished->load() >= 2; }));
  // A repeat of the held key.
  Key(WM_KEYDOWN, VK_RETURN, 1 | (LPARAM{1} << 30));
  Key(WM_KEYUP, VK_RETURN, 0xC0000001);
  PumpFor(300);
  EXPECT_EQ(finished->load(), 2);
  EXPECT_EQ(server.RequestCount(), 20u);

  ClickOn(*C().customDomainBox);
  Type(VK_RETURN);
  const POINT row = RowPoint(1);
  Click(row.x, row.y);
  Type(VK_RETURN);
  PumpFor(300);
  EXPECT_EQ(finished->load(), 2);
  EXPECT_EQ(server.RequestCount(), 20u);
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(opened.empty());
}

// The engine answers with its verification page: the job makes the count
// query only, lists nothing, and the window says why once, with a message
// box over the main window made on this (the UI) thread; the recorder only
// sees boxes of this thread. The next search, answered normally, works.
TEST_F(MainWindowTest, ARefusedSearchIsToldOnceAndTheNextOneWorks) {
  MessageBoxRecorder boxes;
  engine.SetMode(EngineMode::Verification);
  TypeInto(*C().keywordBox, "movie");
  SearchAndWait(1);
  ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty(); })) << "no notice";
  PumpFor(300);
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{std::string(kEngineRefusedNotice)}));
  EXPECT_EQ(boxes.owners, (std::vector<HWND>{window}));
  const std::string query = "/s?ie=utf-8&wd=site%3A%28pan.baidu.com%29%20movie";
  EXPECT_EQ(Targets(), (std::vector<std::string>{query}));
  EXPECT_EQ(C().resultList->RowCount(), 0);
  EXPECT_EQ(C().estimateLabel->Text(), "资源数:");

  engine.SetMode(EngineMode::Results);
  SearchAndWait(2);
  EXPECT_EQ(server.RequestCount(), 11u);
  EXPECT_EQ(C().resultList->RowCount(), 100);
  EXPECT_EQ(C().estimateLabel->Text(), "资源数:1,230");
  EXPECT_EQ(boxes.texts.size(), 1u);
}

// The engine sends the estimate query on to its verification host. Under Wine
// "wappass.localhost" does not resolve, so the request ends there without
// an answer; only the host of the address it ended on tells the refusal.
TEST_F(MainWindowTest, ASearchSentToTheVerificationHostIsRefused) {
  MessageBoxRecorder boxes;
  engine.SetMode(EngineMode::VerificationHost);
  TypeInto(*C().keywordBox, "movie");
  SearchAndWait(1);
  ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty(); })) << "no notice";
  PumpFor(300);
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{std::string(kEngineRefusedNotice)}));
  std::size_t queries = 0, captchas = 0;
  for (const std::string& target : Targets()) {
    queries += target.starts_with("/s?");
    captchas += target.starts_with(kSampleCaptchaPath);
  }
  EXPECT_EQ(queries, 1u) << "the estimate query only";
  std::printf("requests that reached the verification host: %zu\n", captchas);
  EXPECT_EQ(C().resultList->RowCount(), 0);
}

// A refusal that arrives while the notice is open (a second search refused
// at the same time) shows no second box.
TEST_F(MainWindowTest, ARefusalWhileTheNoticeIsOpenShowsNoSecondBox) {
  engine.SetMode(EngineMode::Verification);
  std::size_t boxesWhileOpen = 0;
  DWORD second = 0;
  ModalScript script({
      [&] {
        const auto open = VisibleThreadPopups(kPopupMessageBox);
        if (open.empty()) return false;
        G().appControls->notices.EngineRefused();
        G().appControls->notices.EngineRefused();
        second = GetTickCount();
        return true;
      },
      [&] { return GetTickCount() - second > 300; },
      [&] {
        const auto open = VisibleThreadPopups(kPopupMessageBox);
        boxesWhileOpen = open.size();
        for (HWND box : open) PostMessageW(box, WM_CLOSE, 0, 0);
        return true;
      },
  });
  TypeInto(*C().keywordBox, "movie");
  SearchAndWait(1);
  ASSERT_TRUE(PumpUntil([&] { return script.Finished(); }));
  EXPECT_FALSE(script.TimedOut()) << "stuck at step " << script.StepReached();
  EXPECT_EQ(boxesWhileOpen, 1u);
  PumpFor(300);
  EXPECT_TRUE(VisibleThreadPopups(kPopupMessageBox).empty()) << "a second notice followed the first";
}

// ---- the title menu and the settings window -------------------------------------------

// A settings folder of the test's own, empty at the start and gone at the end.
class ScratchSettings {
 public:
  // The run forgets the file first: the window's close would write it again.
  ~ScratchSettings() { LoadRunSettings(L""); }
  bool FileExists() const { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; }

  const test_files::ScratchFolder folder{L"qavlux-settings-"};
  const std::wstring file = folder.File(L"settings.ini");
};

// The open settings window of this thread; null while there is none.
HWND SettingsWindowOpen() {
  for (HWND popup : VisibleThreadPopups(kPopupMessageBox)) {
    char caption[64] = {};
    GetWindowTextA(popup, caption, sizeof caption);
    if (std::string_view(caption) == kSettingsWindowTitle) return popup;
  }
  return nullptr;
}

std::vector<Element*> ElementsOf(HWND window, int kind) {
  std::vector<Element*> found;
  if (HostWindow* host = HostWindow::FromWindow(window))
    for (Element* e = host->FirstElement(); e; e = e->NextSibling())
      if (e->Kind() == kind) found.push_back(e);
  return found;
}

// The settings window's boxes in layout order.
enum SettingsBox { kHostBox, kPortBox, kUserBox, kPasswordBox, kPagesBox, kDeadlineBox };

EditBox& SettingsBoxOf(HWND window, SettingsBox box) {
  return *static_cast<EditBox*>(ElementsOf(window, kKindEditBox).at(box));
}

// The clickable element of `kind` (a radio button or a button) with that caption.
Element* CaptionedElement(HWND window, int kind, std::string_view caption) {
  for (Element* e : ElementsOf(window, kind))
    if (static_cast<TextElement*>(e)->Text() == caption) return e;
  ADD_FAILURE() << "no element " << caption;
  return nullptr;
}

bool ShowsLabel(HWND window, std::string_view text) {
  for (Element* e : ElementsOf(window, kKindLabel))
    if (static_cast<Label*>(e)->Text() == text) return true;
  return false;
}

void PostClickOn(HWND window, const Element* element) {
  if (!element) return;
  const POINT p = Centre(*element);
  PostClickTo(window, p.x, p.y);
}

void PostTextTo(HWND window, std::string_view text) {
  for (unsigned char byte : text) PostMessageW(window, WM_CHAR, byte, 1);
}

// Clicks into the box, empties it and types `text`.
void PostRetype(HWND window, SettingsBox box, std::string_view text) {
  EditBox& edit = SettingsBoxOf(window, box);
  PostClickOn(window, &edit);
  PostKeyTo(window, VK_END);
  for (std::size_t i = 0; i < edit.Text().size(); ++i) PostKeyTo(window, VK_BACK);
  PostTextTo(window, text);
}

const std::vector<std::string> kTitleMenu{std::string(kSettingsMenuItem), std::string(kOpenSettingsFolderMenuItem),
                                          std::string(kAboutMenuItem)};

TEST_F(MainWindowTest, TheMenuButtonOpensTheTitleMenu) {
  const MenuVisit visit = VisitMenu([&] { ClickOn(TitleButton(*G().mainHost, kSysButtonMenu)); }, "");
  EXPECT_EQ(visit.captions, kTitleMenu);
}

TEST_F(MainWindowTest, AboutShowsTheNameVersionAndBuildDate) {
  MessageBoxRecorder boxes;
  VisitMenu([&] { ClickOn(TitleButton(*G().mainHost, kSysButtonMenu)); }, kAboutMenuItem);
  ASSERT_TRUE(PumpUntil([&] { return boxes.texts.size() == 1; }));
  const std::string& text = boxes.texts.front();
  EXPECT_EQ(text, AboutText(kProductTitle));
  EXPECT_EQ(text.rfind(std::string(kProductTitle), 0), 0u) << text;
  EXPECT_NE(text.find(std::string("版本 ") + std::string(kProgramVersion)), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(kBuildDate)), std::string::npos) << text;
  EXPECT_EQ(kBuildDate.size(), 10u);  // YYYY-MM-DD
}

TEST_F(MainWindowTest, OpenSettingsFolderHandsTheFolderToTheShell) {
  const ScratchSettings scratch;
  LoadRunSettings(scratch.file);
  std::vector<std::wstring> folders;
  SetFolderOpenRoutine([&](const std::wstring& folder) { folders.push_back(folder); });
  VisitMenu([&] { ClickOn(TitleButton(*G().mainHost, kSysButtonMenu)); }, kOpenSettingsFolderMenuItem);
  SetFolderOpenRoutine({});
  EXPECT_EQ(folders, std::vector<std::wstring>{scratch.folder.path});
}

// The settings window as 设置 opens it: a port outside 1..65535 is refused
// in the window, which stays open and writes nothing; the same input with a
// good port closes it, and the settings and their file have the proxy.
TEST_F(MainWindowTest, TheSettingsWindowRefusesABadPortAndSavesAGoodOne) {
  const ScratchSettings scratch;
  LoadRunSettings(scratch.file);
  HWND dialog = nullptr;
  bool refusedAndStillOpen = false;
  bool fileWrittenOnRefusal = true;
  ModalScript script({
      [&] { return (dialog = SettingsWindowOpen()) != nullptr; },
      [&] {
        PostClickOn(dialog, CaptionedElement(dialog, kKindRadioButton, "HTTP 代理"));
        PostRetype(dialog, kHostBox, "127.0.0.1");
        PostRetype(dialog, kPortBox, "99999");
        PostRetype(dialog, kUserBox, "reader");
        PostRetype(dialog, kPasswordBox, "secret-word");
        PostRetype(dialog, kPagesBox, "2");
        PostClickOn(dialog, CaptionedElement(dialog, kKindTextElement, "确定"));
        return true;
      },
      [&] { return ShowsLabel(dialog, "端口必须是 1 到 65535 之间的整数。"); },
      [&] {
        refusedAndStillOpen = IsWindowVisible(dialog) != FALSE;
        fileWrittenOnRefusal = scratch.FileExists();
        PostRetype(dialog, kPortBox, "8080");
        PostClickOn(dialog, CaptionedElement(dialog, kKindTextElement, "确定"));
        return true;
      },
      [&] { return !IsWindow(dialog); },
  });
  ClickOn(TitleButton(*G().mainHost, kSysButtonSettings));
  EXPECT_TRUE(PumpUntil([&] { return script.Finished(); }));
  ASSERT_FALSE(script.TimedOut()) << "stuck at step " << script.StepReached();
  EXPECT_TRUE(refusedAndStillOpen);
  EXPECT_FALSE(fileWrittenOnRefusal);

  const ProxySettings& proxy = RunSettings().proxy;
  EXPECT_EQ(proxy.mode, ProxyMode::Http);
  EXPECT_EQ(proxy.host, "127.0.0.1");
  EXPECT_EQ(proxy.port, 8080);
  EXPECT_EQ(proxy.user, "reader");
  EXPECT_EQ(UnsealPassword(proxy.sealedPassword), std::optional<std::string>("secret-word"));
  EXPECT_EQ(RunSettings().pagesAtOnce, 2);
  ASSERT_TRUE(scratch.FileExists());
  EXPECT_EQ(ReadSettingsFile(scratch.file).proxy, proxy);
}

TEST_F(MainWindowTest, EscapeLeavesTheSettingsAsTheyWere) {
  const ScratchSettings scratch;
  LoadRunSettings(scratch.file);
  const Settings before = RunSettings();
  HWND dialog = nullptr;
  ModalScript script({
      [&] { return (dialog = SettingsWindowOpen()) != nullptr; },
      [&] {
        PostClickOn(dialog, CaptionedElement(dialog, kKindRadioButton, "使用系统的 Internet 选项"));
        PostRetype(dialog, kPagesBox, "3");
        PostKeyTo(dialog, VK_ESCAPE);
        return true;
      },
      [&] { return !IsWindow(dialog); },
  });
  ClickOn(TitleButton(*G().mainHost, kSysButtonSettings));
  EXPECT_TRUE(PumpUntil([&] { return script.Finished(); }));
  ASSERT_FALSE(script.TimedOut()) << "stuck at step " << script.StepReached();
  EXPECT_EQ(RunSettings(), before);
  EXPECT_FALSE(scratch.FileExists());
}

// A search through an HTTP proxy nobody listens on fails like any other
// network failure, and says it was the proxy that could not be reached.
TEST_F(MainWindowTest, ASearchThroughAProxyThatIsDownNamesTheProxy) {
  const int port = LoopbackServer::UnusedPort();
  RunSettings().proxy = ProxySettings{ProxyMode::Http, "127.0.0.1", port, "", ""};
  MessageBoxRecorder boxes;
  TypeInto(*C().keywordBox, "movie");
  SearchAndWait(1);
  ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty(); }));
  const std::string reason = "无法连接到代理服务器 127.0.0.1:" + std::to_string(port) + "（连接被拒绝）";
  EXPECT_EQ(C().statusLine->Text(), "搜索失败：" + reason);
  EXPECT_EQ(boxes.texts.front(), "搜索没有完成。\n" + reason + "。");
  EXPECT_EQ(server.RequestCount(), 0u);
}

// The choices shown at start-up are the settings'; a search remembers the
// ones it started from, in the run's settings and in the file.
TEST_F(MainWindowTest, TheWindowShowsTheSettingsAndASearchRemembersItsChoices) {
  const ScratchSettings scratch;
  Settings saved;
  saved.drive = DriveChoice::Custom;
  saved.customDomain = "pan.example.cn";
  saved.wantedCount = 30;
  ASSERT_TRUE(WriteSettingsFile(scratch.file, saved));
  // A second window of the run, made after the settings were read.
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
  DestroyGlobals();
  PumpMessages();
  ConstructGlobals();
  LoadRunSettings(scratch.file);
  Globals().engineRoot = server.Url("");
  Globals().searchFinished = [finished = finished](const SearchStats&) { ++*finished; };
  window = LoadMainWindow();
  ASSERT_NE(window, nullptr);
  ShowMainWindow(window);
  ASSERT_TRUE(PumpUntil([&] { return !G().mainHost->PaintingSuspended(); }));

  EXPECT_TRUE(C().customChoice->Checked());
  EXPECT_FALSE(C().baiduChoice->Checked());
  EXPECT_EQ(C().customDomainBox->Text(), "pan.example.cn");
  EXPECT_EQ(C().wantedCountBox->Text(), "30");

  ClickOn(*C().huaweiChoice);
  TypeInto(*C().keywordBox, "movie");
  SearchAndWait(1);
  EXPECT_EQ(RunSettings().drive, DriveChoice::Huawei);
  EXPECT_EQ(ReadSettingsFile(scratch.file).drive, DriveChoice::Huawei);
  EXPECT_EQ(ReadSettingsFile(scratch.file).customDomain, "pan.example.cn");
}

}  // namespace
