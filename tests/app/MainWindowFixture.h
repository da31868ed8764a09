#pragma once
// The real main window in-process for the window tests: the program's own
// start-up steps make it, the tests drive it with real input messages, and
// the search jobs it starts talk to the sample engine on loopback. Message
// boxes are answered (and their texts recorded) by a MessageBoxRecorder; the
// shell's open action is replaced by a recorder.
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
#include "app/ProgramSettings.h"
#include "app/RefusalNotice.h"
#include "app/ResultColumns.h"
#include "app/ResultListMenu.h"
#include "app/SearchPatterns.h"
#include "tests/support/DawdlingListView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/ui/support/ClipboardContent.h"
#include "tests/ui/support/GuiResources.h"
#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/ModalScript.h"
#include "tests/ui/support/PostedInput.h"
#include "tests/ui/support/ThreadWindows.h"
#include "tools/sample-engine/SampleEngine.h"
#include "ui/controls/button/Button.h"
#include "ui/controls/editbox/EditBox.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/listview/ListView.h"
#include "ui/controls/progressbar/ProgressBar.h"
#include "ui/controls/radiobutton/RadioButton.h"
#include "ui/controls/sysbutton/SysButton.h"
#include "ui/controls/titlebar/TitleBar.h"
#include "ui/core/HostWindow.h"
#include "text/Encoding.h"

namespace app_test {

using namespace ui_test;
using Row = std::vector<std::string>;

inline std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The centre of a control, in client coordinates.
inline POINT Centre(const Element& element) {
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
    // Every test starts from the defaults and writes no settings file;
    // otherwise one test's choices would show in the next one's window.
    LoadRunSettings(L"");
    AppGlobals& g = Globals();
    // The globals outlive a test: a short deadline one test set must not
    // cut the next one's searches short.
    g.searchDeadline = std::chrono::milliseconds(0);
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
  MainWindowControls& C() { return Globals().controls; }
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
    ClickOn(*C().searchButton);
    ASSERT_TRUE(PumpUntil([&] { return finished->load() >= jobs; })) << "the search did not end";
    PumpMessages();
  }
  std::vector<std::string> Targets() {
    std::vector<std::string> targets;
    for (const auto& request : server.Requests()) targets.push_back(request.Target());
    return targets;
  }
  std::vector<Row> Rows() {
    ListView& list = *C().resultList;
    std::vector<Row> rows;
    for (int r = 1; r <= list.RowCount(); ++r) rows.push_back(list.RowTexts(r));
    return rows;
  }
  // A point in the middle of result row `row` (found with the list's own hit test).
  POINT RowPoint(int row) {
    ListView& list = *C().resultList;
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
  // Searches (choice 115) a page whose three hits link, in row order, to
  // javascript:, to file: and to an upper-case HTTPS address.
  void SearchThreeOddLinks() {
    const std::string page = U8(
        u8"<p>百度为您找到相关结果约3个<</p>\n"
        u8"<h3><a href=\"javascript:alert(1)\" target=\"_blank\">a<em>b</em>c</a></h3>\n"
        u8"<h3><a href=\"file:///C:/Windows/System32/calc.exe\" target=\"_blank\">d<em>e</em>f</a></h3>\n"
        u8"<h3><a href=\"HTTPS://example.org/s/1\" target=\"_blank\">g<em>h</em>i</a></h3>\n");
    server.SetHandler([page](const RecordedRequest& request) {
      ScriptedResponse response;
      response.headers = {"Content-Type: text/html;charset=utf-8"};
      // Hits on the count page only, which is result page 1, so the list
      // keeps three rows.
      const bool countPage = request.Target().find("&pn=") == std::string::npos;
      response.body = countPage ? page : U8(u8"<p>百度为您找到相关结果约3个<</p>");
      return response;
    });
    TypeInto(*C().keywordBox, "x");
    ClickOn(*C().choice115);
    SearchAndWait(1);
  }

  SampleEngine engine;
  LoopbackServer server;
  std::chrono::milliseconds pause{0};  // the engine's delay before each answer
  std::shared_ptr<std::atomic<int>> finished = std::make_shared<std::atomic<int>>(0);
  std::vector<std::string> opened;
};

}  // namespace app_test
