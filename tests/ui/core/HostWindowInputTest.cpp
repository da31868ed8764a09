// Mouse and keyboard routing of a host window, driven by real input messages
// posted to a real window: press, release and click, enter and leave, double
// clicks, window dragging and maximising, resize borders, Tab, Enter, access
// keys and the maximised size.
#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/RecordingElement.h"
#include "tests/ui/support/ThreadWindows.h"
#include "ui/core/HostWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/label/Label.h"
#include "ui/controls/picture/PictureElement.h"
#include "ui/controls/sysbutton/SysButton.h"
#include "ui/controls/titlebar/TitleBar.h"
#include "ui/core/Toolkit.h"

namespace {

using ui_test::EventLog;
using ui_test::PumpMessages;
using ui_test::RecordingElement;
using ui_test::ThreadTooltipWindow;

// Turns an element's address into a WPARAM. The host hands elements around in this form, so tests
// compare message parameters against it, and HWM_SETHOTKEY receives its element this way.
WPARAM Handle(Element& element) { return reinterpret_cast<WPARAM>(&element); }

// Every element and every host callback writes into the one shared EventLog, so a single ordered
// list shows both the element's messages and the application callbacks. The message hook keeps
// window moves and size commands in their own vectors. names maps raw element pointers back to log
// names for callbacks and hover checks.
class HostWindowInputTest : public ui_test::HostWindowFixture {
 protected:
  // Each test opens its window with Open.
  void SetUp() override {}

  // A 400 x 300 window at (100, 100), shown in the foreground, without title
  // bar elements unless the test asks for them.
  void Open(HostWindowOptions options = ui_test::HostOptions::NoFrame(), const std::string& caption = {}) {
    // The options and caption are wrapped for OpenHost; the hook and callbacks below are installed
    // only after it returns, so messages sent while the window opens are not recorded.
    ui_test::HostOptions hostOptions;
    hostOptions.host = options;
    hostOptions.caption = caption;
    OpenHost(hostOptions);
    // Moves of the window and size commands are recorded and swallowed, so
    // that no test enters the system's modal move or size loop.
    host->SetMessageHook([this](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
      // For WM_NCLBUTTONDOWN the wParam is the hit-test code, so a press that moves the window
      // records HTCAPTION. Returning 0 instead of kNotHandled keeps the message from going any
      // further.
      if (message == WM_NCLBUTTONDOWN) {
        windowMoves.push_back(wParam);
        return 0;
      }
      // The low four bits of a system command carry extra data, so the mask compares the command
      // alone while the full wParam is recorded. For example, SC_SIZE | WMSZ_TOPLEFT is 0xF004,
      // and 0xF004 & 0xFFF0 gives back SC_SIZE.
      if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_SIZE) {
        sizeCommands.push_back(wParam);
        return 0;
      }
      // Every other message goes on to the host's own handling.
      return kNotHandled;
    });
    // Each host callback logs under its own name followed by the element's name, for example
    // "onClick A".
    host->SetOnMouseDown(Callback("onMouseDown"));
    host->SetOnMouseUp(Callback("onMouseUp"));
    host->SetOnClick(Callback("onClick"));
    host->SetOnDoubleClick(Callback("onDoubleClick"));
    host->SetOnRightDown(Callback("onRightDown"));
    host->SetOnRightUp(Callback("onRightUp"));
    host->SetOnMouseEnter(Callback("onMouseEnter"));
    host->SetOnMouseLeave(Callback("onMouseLeave"));
    host->SetOnSetFocus(Callback("onSetFocus"));
    host->SetOnKillFocus(Callback("onKillFocus"));
  }

  // Closes the window; its host destroys the elements, which go after it.
  void TearDown() override {
    // Table-driven tests call TearDown between rows and then Open again, so every recorded vector
    // is emptied here. That lets each row start from an empty log, with no stale pointers left in
    // names.
    CloseHost();
    elements.clear();
    names.clear();
    log.events.clear();
    windowMoves.clear();
    sizeCommands.clear();
  }

  // Names the element a callback reports through the element's own log name.
  ElementCallback Callback(const char* name) {
    // The name is a string literal, so keeping its pointer in the lambda stays valid. An element
    // missing from names, or a null one, is reported as "none"; a click on a title-bar system
    // button therefore logs "onClick none". The kind argument is stored with the event so tests
    // can read it back.
    return [this, name](HWND, Element* element, WPARAM wParam, LPARAM lParam, int kind) {
      std::string who = "none";
      for (const auto& [known, knownName] : names)
        if (known == element) who = knownName;
      log.events.push_back({std::string(name) + " " + who, 0, wParam, lParam, kind});
    };
  }

  // EXPECT_NE is used instead of ASSERT_NE because gtest's ASSERT macros only work in functions
  // returning void. If Create fails, the element is still returned and the test goes on with its
  // failure recorded.
  RecordingElement& Add(const std::string& name, RectF rect, ElementOptions options = {}) {
    // Each element lives behind a unique_ptr, so its address stays fixed while the vector grows;
    // names and the tests keep raw pointers to it.
    auto& element = elements.emplace_back(std::make_unique<RecordingElement>(log, name));
    EXPECT_NE(element->Create(window, rect, kKindTextElement, options), nullptr);
    names.emplace_back(element.get(), name);
    return *element;
  }

  EventLog log;
  std::vector<WPARAM> windowMoves;
  std::vector<WPARAM> sizeCommands;
  // Searched front to back by Callback and by the hover lookups. Elements created outside Add are
  // absent unless a test adds them by hand.
  std::vector<std::pair<Element*, std::string>> names;
  std::vector<std::unique_ptr<RecordingElement>> elements;
};

// The rows of the interaction table in HostWindowInput.cpp, walked with two
// focusable elements A and B.
TEST_F(HostWindowInputTest, ClickDeliversPressReleaseAndClickInOrder) {
  // A covers x 20 to 120 and y 50 to 90, and B covers x 200 to 300. The point (30, 60) lies inside
  // A only.
  Open();
  RecordingElement& a = Add("A", RectF(20, 50, 100, 40));
  Add("B", RectF(200, 50, 100, 40));
  Mouse(WM_MOUSEMOVE, 30, 60);
  EXPECT_EQ(log.Only({"A ELM_MOUSEENTER", "onMouseEnter A"}),
            (std::vector<std::string>{"A ELM_MOUSEENTER", "onMouseEnter A"}));
  // The log is cleared so the checks that follow see only the click's events.
  log.events.clear();

  Click(30, 60);
  // The expected vector fixes the order as well as the members: press, then release, then click.
  EXPECT_EQ(log.Only({"A WM_LBUTTONDOWN", "A WM_LBUTTONUP", "A ELM_CLICK"}),
            (std::vector<std::string>{"A WM_LBUTTONDOWN", "A WM_LBUTTONUP", "A ELM_CLICK"}));
  EXPECT_EQ(log.Only({"onMouseDown A", "onMouseUp A", "onClick A"}),
            (std::vector<std::string>{"onMouseDown A", "onMouseUp A", "onClick A"}));
  EXPECT_EQ(log.Count("onMouseDown A"), 1);
  EXPECT_EQ(log.Count("onClick A"), 1);
  // The click reaches the element before the application hears of it.
  const auto& events = log.events;
  const auto click = std::find_if(events.begin(), events.end(), [](auto& e) { return e.text == "A ELM_CLICK"; });
  const auto onClick = std::find_if(events.begin(), events.end(), [](auto& e) { return e.text == "onClick A"; });
  // Comparing the two positions in the log shows which event came first.
  EXPECT_LT(click - events.begin(), onClick - events.begin());
  // While it holds the press the element gets its own handle as wParam.
  EXPECT_EQ(log.First("A WM_LBUTTONUP").wParam, Handle(a));
  EXPECT_EQ(log.First("A ELM_CLICK").wParam, Handle(a));
  // The click's lParam carries the release point in client coordinates, packed the way MAKELPARAM
  // packs them.
  EXPECT_EQ(log.First("A ELM_CLICK").lParam, MAKELPARAM(30, 60));
  EXPECT_EQ(GetCapture(), nullptr) << "the release gives the capture back";
  EXPECT_EQ(host->Pressed(), nullptr);
  EXPECT_EQ(host->Focus(), &a) << "a press on a focusable element focuses it";
  EXPECT_TRUE(log.Find("B WM_LBUTTONDOWN") == nullptr);
  EXPECT_TRUE(windowMoves.empty()) << "a press taken by an element does not move the window";
}

TEST_F(HostWindowInputTest, ReleaseOverAnotherElementLeavesAndEntersWithoutClick) {
  Open();
  RecordingElement& a = Add("A", RectF(20, 50, 100, 40));
  RecordingElement& b = Add("B", RectF(200, 50, 100, 40));
  Mouse(WM_MOUSEMOVE, 30, 60);
  // The press over A starts a capture; MK_LBUTTON tells the host the button is still held during
  // the moves that follow.
  Mouse(WM_LBUTTONDOWN, 30, 60, MK_LBUTTON);
  log.events.clear();

  // Captured: the move over B goes to A, and B hears nothing yet.
  // (The real pointer, put there as well, may add moves of its own.)
  Mouse(WM_MOUSEMOVE, 250, 60, MK_LBUTTON);
  // An empty result means none of those events happened while the press lasted.
  EXPECT_TRUE(log.Only({"B WM_MOUSEMOVE", "B ELM_MOUSEENTER", "A ELM_MOUSELEAVE"}).empty());
  EXPECT_EQ(log.First("A WM_MOUSEMOVE").wParam, Handle(a)) << "the element holding the press gets its own handle";
  EXPECT_EQ(host->Hover(), &a) << "the hover element stays while the press lasts";
  log.events.clear();

  // The release is over B, not over A, which holds the press. So no element is clicked. The leave
  // and enter that were held back during the capture arrive only now, after A's release.
  Mouse(WM_LBUTTONUP, 250, 60);
  EXPECT_EQ(log.Only({"A WM_LBUTTONUP", "A ELM_MOUSELEAVE", "B ELM_MOUSEENTER", "A ELM_CLICK", "B ELM_CLICK"}),
            (std::vector<std::string>{"A WM_LBUTTONUP", "A ELM_MOUSELEAVE", "B ELM_MOUSEENTER"}));
  EXPECT_EQ(log.Only({"onMouseUp A", "onMouseLeave A", "onMouseEnter B", "onClick A", "onClick B"}),
            (std::vector<std::string>{"onMouseUp A", "onMouseLeave A", "onMouseEnter B"}));
  EXPECT_EQ(log.First("A ELM_MOUSELEAVE").lParam, reinterpret_cast<LPARAM>(&b)) << "says where the pointer went";
  EXPECT_EQ(log.First("B ELM_MOUSEENTER").lParam, reinterpret_cast<LPARAM>(&a)) << "says where it came from";
  EXPECT_EQ(host->Hover(), &b);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(HostWindowInputTest, ElementDestroyedOnReleaseIsNotClicked) {
  Open();
  RecordingElement& a = Add("A", RectF(20, 50, 100, 40));
  // The element is destroyed from inside the release callback. The host must then skip the click
  // and clear its pressed and hover references, as the checks below require.
  host->SetOnMouseUp([&](HWND, Element* element, WPARAM, LPARAM, int) {
    if (element == &a) a.Destroy();
  });
  Mouse(WM_MOUSEMOVE, 30, 60);
  Click(30, 60);
  EXPECT_EQ(log.Count("A WM_DESTROY"), 1);
  EXPECT_EQ(log.Count("A ELM_CLICK"), 0);
  EXPECT_EQ(log.Count("onClick A"), 0);
  EXPECT_EQ(host->Pressed(), nullptr);
  EXPECT_EQ(host->Hover(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(HostWindowInputTest, PressMovesTheFocusWithMessagesAndCallbacks) {
  Open();
  RecordingElement& a = Add("A", RectF(20, 50, 100, 40));
  RecordingElement& b = Add("B", RectF(200, 50, 100, 40));
  // The first click puts the focus on A, which gives the second click a focus to move away from.
  Click(30, 60);
  log.events.clear();
  Click(250, 60);
  // The old focus loses it before the new one gains it, and each element message comes before its
  // callback.
  EXPECT_EQ(log.Only({"A ELM_KILLFOCUS", "onKillFocus A", "B ELM_SETFOCUS", "onSetFocus B"}),
            (std::vector<std::string>{"A ELM_KILLFOCUS", "onKillFocus A", "B ELM_SETFOCUS", "onSetFocus B"}));
  EXPECT_EQ(log.First("A ELM_KILLFOCUS").lParam, reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(log.First("B ELM_SETFOCUS").lParam, reinterpret_cast<LPARAM>(&a));
  EXPECT_EQ(host->Focus(), &b);
  log.events.clear();
  Click(250, 60);
  EXPECT_EQ(log.Count("B ELM_SETFOCUS"), 0) << "pressing the focus element again changes nothing";
}

// A press that no element takes moves a draggable window; the press goes to
// the system's move loop as WM_NCLBUTTONDOWN with HTCAPTION.
TEST_F(HostWindowInputTest, PressesThatNoElementTakesMoveTheWindow) {
  struct Row {
    const char* what;
    bool draggable;
    int x, y;
    bool moves;
  };
  // Focusable covers x 20 to 120 and y 50 to 90. Pressable covers x 200 to 300 at the same height.
  // Plain covers x 20 to 120 and y 150 to 190. The four points fall on these three elements and on
  // empty space.
  const Row rows[] = {
      {"focusable element", true, 30, 60, false},
      {"element answering ELM_QUERYPRESS", true, 230, 60, false},
      {"label-like element (neither)", true, 30, 160, true},
      {"empty space", true, 350, 250, true},
      {"empty space, not draggable", false, 350, 250, false},
      {"label-like element, not draggable", false, 30, 160, false},
  };
  // Each row opens a fresh window and closes it at the end, so a move recorded in one row cannot
  // leak into the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HostWindowOptions options = ui_test::HostOptions::NoFrame();
    options.draggable = row.draggable;
    Open(options);
    Add("Focusable", RectF(20, 50, 100, 40));
    ElementOptions notFocusable;
    notFocusable.focusable = false;
    // takesPress makes this element answer ELM_QUERYPRESS, which lets it take a press even though
    // it cannot take the focus.
    Add("Pressable", RectF(200, 50, 100, 40), notFocusable).takesPress = true;
    Add("Plain", RectF(20, 150, 100, 40), notFocusable);
    Click(row.x, row.y);
    EXPECT_EQ(windowMoves, row.moves ? std::vector<WPARAM>{HTCAPTION} : std::vector<WPARAM>{});
    EXPECT_EQ(GetCapture(), nullptr);
    TearDown();
  }
}

TEST_F(HostWindowInputTest, NonPressableElementStillGetsThePressButNoClick) {
  Open();
  ElementOptions notFocusable;
  notFocusable.focusable = false;
  Add("Plain", RectF(20, 150, 100, 40), notFocusable);
  // The host asks Plain whether it takes the press. Plain still receives WM_LBUTTONDOWN, but it
  // gets no click, no onMouseDown callback and no focus.
  Click(30, 160);
  EXPECT_EQ(log.Count("Plain ELM_QUERYPRESS"), 1);
  EXPECT_EQ(log.Count("Plain WM_LBUTTONDOWN"), 1);
  EXPECT_EQ(log.Count("Plain ELM_CLICK"), 0);
  EXPECT_EQ(log.Count("onMouseDown Plain"), 0);
  EXPECT_EQ(host->Focus(), nullptr);
}

TEST_F(HostWindowInputTest, DoubleClickSendsAMarkedPressAndCallsOnDoubleClickOnce) {
  Open();
  RecordingElement& a = Add("A", RectF(20, 50, 100, 40));
  int doubleClickHandler = 0;
  // A listens under the double-click code, while B listens for plain WM_LBUTTONDOWN. This shows
  // that a double press reaches both kinds of handler.
  a.SetEventHandler(kDoubleClickHandlerCode, [&](Element*, Element*, UINT, WPARAM, LPARAM) { ++doubleClickHandler; });
  RecordingElement& b = Add("B", RectF(200, 50, 100, 40));
  int pressHandler = 0;
  b.SetEventHandler(WM_LBUTTONDOWN, [&](Element*, Element*, UINT, WPARAM, LPARAM) { ++pressHandler; });

  Mouse(WM_MOUSEMOVE, 30, 60);
  DoubleClick(30, 60);
  // The second press of a double click is logged with a "(double)" mark on the same WM_LBUTTONDOWN
  // message.
  EXPECT_EQ(log.Only({"A WM_LBUTTONDOWN", "A WM_LBUTTONDOWN(double)"}),
            (std::vector<std::string>{"A WM_LBUTTONDOWN", "A WM_LBUTTONDOWN(double)"}));
  EXPECT_EQ(log.Count("onDoubleClick A"), 1);
  EXPECT_EQ(log.Count("A ELM_CLICK"), 2) << "each press and release over the element is a click";
  EXPECT_EQ(doubleClickHandler, 1);

  Mouse(WM_MOUSEMOVE, 250, 60);
  DoubleClick(250, 60);
  EXPECT_EQ(pressHandler, 2) << "a handler of WM_LBUTTONDOWN hears the single and the double press";
  EXPECT_EQ(log.Count("onDoubleClick B"), 1);
  EXPECT_TRUE(windowMoves.empty());
}

// A double click on the empty title area, or on the title, maximises a
// window with a maximise button, and the next one restores it.
TEST_F(HostWindowInputTest, DoubleClickOnTheTitleAreaMaximisesAndRestores) {
  struct Row {
    const char* what;
    int frameFlags;
    int x, y;
    bool toggles;
    // Whether this Plain element exists depends on the row, which is how one row puts a
    // non-pressing element over the title area.
    bool plainElementThere = false;  // a non-pressable element at (0, 0)-(10, 30)
  };
  // The title area covers rows 0 to 29: y 29 toggles the window and y 30 does not. In the last
  // row, the point (5, 2) lies on Plain, which blocks the maximise.
  const Row rows[] = {
      {"empty, top of the title area", FrameTitle | SysButtonMaximize, 5, 2, true},
      {"empty, last row of the title area", FrameTitle | SysButtonMaximize, 5, 29, true},
      {"empty, below the title area", FrameTitle | SysButtonMaximize, 5, 30, false},
      {"on the title", FrameTitle | SysButtonMaximize, 100, 15, true},
      {"on the title, no maximise button", FrameTitle, 100, 15, false},
      {"no maximise button", FrameTitle, 5, 20, false},
      {"on another element that takes no press", FrameTitle | SysButtonMaximize, 5, 2, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HostWindowOptions options;
    options.frameFlags = row.frameFlags;
    Open(options);
    // The title-bar elements exist only after LayoutFrame, so the layout is built before any
    // click.
    host->LayoutFrame();
    if (row.plainElementThere) {
      ElementOptions notFocusable;
      notFocusable.focusable = false;
      Add("Plain", RectF(0, 0, 10, 30), notFocusable);
    }
    DoubleClick(row.x, row.y);
    // IsZoomed returns a BOOL, so it is compared with FALSE to get a bool that matches the row.
    EXPECT_EQ(IsZoomed(window) != FALSE, row.toggles);
    if (row.toggles) {
      // The window has grown: the same client point is still in the title area.
      DoubleClick(row.x, row.y);
      EXPECT_FALSE(IsZoomed(window)) << "the second double click restores";
    }
    TearDown();
  }
}

// Resize borders: 8 pixels at the left and top, 10 at the right and bottom of
// a 400 x 300 window; the command is SC_SIZE plus the WMSZ_ code.
TEST_F(HostWindowInputTest, BordersOfferResizingWithTheirCodesAndCursors) {
  struct Row {
    int x, y;
    int code;  // 0: no border
    LPCSTR cursor;
  };
  // Both the left and top borders accept coordinates up to 7 (8 is outside), and the right and
  // bottom borders start at 391 and 291. The corner zones reach 10 pixels along each edge. So (9,
  // 7) is the top-left corner and (10, 7) is the top border, while (7, 290) is only the left
  // border because 290 is not yet the bottom.
  const Row rows[] = {
      {3, 3, WMSZ_TOPLEFT, IDC_SIZENWSE},        {9, 7, WMSZ_TOPLEFT, IDC_SIZENWSE},
      {10, 7, WMSZ_TOP, IDC_SIZENS},             {200, 0, WMSZ_TOP, IDC_SIZENS},
      {390, 7, WMSZ_TOP, IDC_SIZENS},            {391, 7, WMSZ_TOPRIGHT, IDC_SIZENESW},
      {200, 8, 0, nullptr},                      {7, 150, WMSZ_LEFT, IDC_SIZEWE},
      {8, 150, 0, nullptr},                      {390, 150, 0, nullptr},
      {391, 150, WMSZ_RIGHT, IDC_SIZEWE},        {399, 150, WMSZ_RIGHT, IDC_SIZEWE},
      {200, 290, 0, nullptr},                    {200, 291, WMSZ_BOTTOM, IDC_SIZENS},
      {9, 291, WMSZ_BOTTOMLEFT, IDC_SIZENESW},   {10, 291, WMSZ_BOTTOM, IDC_SIZENS},
      {391, 299, WMSZ_BOTTOMRIGHT, IDC_SIZENWSE}, {7, 290, WMSZ_LEFT, IDC_SIZEWE},
  };
  HostWindowOptions options = ui_test::HostOptions::NoFrame();
  options.resizable = true;
  Open(options);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "(" << row.x << ", " << row.y << ")");
    sizeCommands.clear();
    windowMoves.clear();
    Mouse(WM_MOUSEMOVE, row.x, row.y);
    if (row.cursor) {
      // LoadCursorA with a null module returns the shared system cursor, so its handle can be
      // compared directly with the current cursor.
      EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, row.cursor));
    }
    Mouse(WM_LBUTTONDOWN, row.x, row.y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, row.x, row.y);
    if (row.code) {
      EXPECT_EQ(sizeCommands, std::vector<WPARAM>{static_cast<WPARAM>(SC_SIZE | row.code)});
      EXPECT_TRUE(windowMoves.empty()) << "a press on a border does not move the window";
    } else {
      EXPECT_TRUE(sizeCommands.empty());
      // With no element under the point, the press moves the window through HTCAPTION.
      EXPECT_EQ(windowMoves, std::vector<WPARAM>{HTCAPTION}) << "inside, the press moves the window";
    }
  }
}

TEST_F(HostWindowInputTest, BordersTakeNoPressWhileMaximisedOrNotResizable) {
  // For true the window is resizable but maximised; for false it is not resizable and stays at its
  // normal size.
  for (bool resizable : {true, false}) {
    SCOPED_TRACE(resizable ? "maximised" : "not resizable");
    HostWindowOptions options = ui_test::HostOptions::NoFrame();
    options.resizable = resizable;
    Open(options);
    if (resizable) {
      ShowWindow(window, SW_MAXIMIZE);
      PumpMessages();
      ASSERT_TRUE(IsZoomed(window));
    }
    const int w = host->Width(), h = host->Height();
    // Each point lies 3 pixels inside an edge or a corner, where a resizable window at normal size
    // would offer a resize border.
    const POINT corners[] = {{3, 3}, {w / 2, 3}, {w - 3, 3}, {3, h / 2}, {w - 3, h / 2}, {3, h - 3}, {w - 3, h - 3}};
    for (const POINT& point : corners) {
      Mouse(WM_LBUTTONDOWN, point.x, point.y, MK_LBUTTON);
      Mouse(WM_LBUTTONUP, point.x, point.y);
    }
    EXPECT_TRUE(sizeCommands.empty());
    // Seven points, so seven moves, and no size command at all.
    EXPECT_EQ(windowMoves.size(), std::size(corners)) << "every press moves the window instead";
    // Closing a maximised window has made Wine's X11 driver fail (BadWindow)
    // in runs that shared the Wine prefix with other test programs.
    ShowWindow(window, SW_RESTORE);
    PumpMessages();
    TearDown();
  }
}

// An element reaching into the border loses the pointer where the border
// begins and gets it back further in.
TEST_F(HostWindowInputTest, MovingOntoABorderLeavesTheElementUnderIt) {
  HostWindowOptions options = ui_test::HostOptions::NoFrame();
  options.resizable = true;
  Open(options);
  // Edge covers x 0 to 100, so it extends into the left border, which covers x 0 to 7.
  RecordingElement& edge = Add("Edge", RectF(0, 100, 100, 40));
  Mouse(WM_MOUSEMOVE, 50, 110);
  ASSERT_EQ(host->Hover(), &edge);
  // At x 3 the border takes the pointer away from Edge. At x 8 the pointer is back on Edge, so
  // Edge's second enter follows the first one at (50, 110).
  Mouse(WM_MOUSEMOVE, 3, 110);
  EXPECT_EQ(log.Count("Edge ELM_MOUSELEAVE"), 1);
  EXPECT_EQ(host->Hover(), nullptr);
  Mouse(WM_MOUSEMOVE, 8, 110);
  EXPECT_EQ(log.Count("Edge ELM_MOUSEENTER"), 2);
  EXPECT_EQ(host->Hover(), &edge);
}

TEST_F(HostWindowInputTest, BordersTakeNothingWhileAPressIsCaptured) {
  HostWindowOptions options = ui_test::HostOptions::NoFrame();
  options.resizable = true;
  Open(options);
  Add("A", RectF(20, 50, 100, 40));
  Mouse(WM_MOUSEMOVE, 30, 60);
  Mouse(WM_LBUTTONDOWN, 30, 60, MK_LBUTTON);
  log.events.clear();
  // (3, 150) lies in the left border and outside A, yet the captured press keeps the moves going
  // to A.
  Mouse(WM_MOUSEMOVE, 3, 150, MK_LBUTTON);
  EXPECT_GE(log.Count("A WM_MOUSEMOVE"), 1) << "the pressed element keeps the pointer over the border";
  EXPECT_EQ(log.Count("A ELM_MOUSELEAVE"), 0);
  EXPECT_NE(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE)) << "no resize cursor while pressed";
  Mouse(WM_LBUTTONUP, 3, 150);
  // The release outside A delivers the leave that the capture held back. It sends no size command,
  // because the press started on an element.
  EXPECT_EQ(log.Count("A ELM_MOUSELEAVE"), 1);
  EXPECT_TRUE(sizeCommands.empty());
}

// Tab walks the top-level elements, skipping system-button kinds and
// elements that are hidden, disabled or not focusable, wraps from the last
// to the first and never enters children.
TEST_F(HostWindowInputTest, TabWrapsAndSkipsWhatCannotTakeTheFocus) {
  Open();
  RecordingElement& a = Add("A", RectF(20, 20, 50, 20));
  // Child is created with A as its parent instead of the window. It is not entered in names,
  // because only its log messages are checked.
  RecordingElement& child = *elements.emplace_back(std::make_unique<RecordingElement>(log, "Child"));
  ASSERT_NE(child.Create(&a, RectF(25, 25, 10, 10), kKindTextElement), nullptr);
  Add("Button", RectF(80, 20, 50, 20)).Kind(kKindSysButton);
  ElementOptions hidden;
  hidden.visible = false;
  Add("Hidden", RectF(140, 20, 50, 20), hidden);
  Add("Disabled", RectF(200, 20, 50, 20)).Disabled(true);
  ElementOptions notFocusable;
  notFocusable.focusable = false;
  Add("Plain", RectF(260, 20, 50, 20), notFocusable);
  RecordingElement& b = Add("B", RectF(320, 20, 50, 20));
  // Pending messages are handled first, so the hidden, disabled and kind changes are in effect
  // before the keys arrive.
  PumpMessages();

  std::vector<std::string> visited;
  for (int i = 0; i < 4; ++i) {
    Key(WM_KEYDOWN, VK_TAB);
    visited.push_back(host->Focus() == &a ? "A" : host->Focus() == &b ? "B" : "other");
  }
  // With no focus, the first Tab lands on B, and each later Tab alternates between A and B,
  // skipping the four elements in between.
  EXPECT_EQ(visited, (std::vector<std::string>{"B", "A", "B", "A"}));
  EXPECT_EQ(host->KeyboardFocus(), &a) << "a focus set by Tab is the keyboard focus";
  EXPECT_EQ(log.Count("Child ELM_SETFOCUS"), 0);
  EXPECT_EQ(log.Count("Button ELM_SETFOCUS") + log.Count("Hidden ELM_SETFOCUS") + log.Count("Disabled ELM_SETFOCUS") +
                log.Count("Plain ELM_SETFOCUS"),
            0);
  // A gains the focus on the second and fourth Tab, and B loses it on the first wrap and on the
  // last.
  EXPECT_EQ(log.Count("A ELM_SETFOCUS"), 2);
  EXPECT_EQ(log.Count("B ELM_KILLFOCUS"), 2);

  // From a focused child, Tab goes on after the child's top-level element.
  Mouse(WM_MOUSEMOVE, 30, 30);
  // (30, 30) lies inside both A (x 20 to 70) and Child (x 25 to 35); the deepest element takes the
  // press and so the focus.
  Click(30, 30);
  ASSERT_EQ(host->Focus(), &child);
  EXPECT_EQ(host->KeyboardFocus(), nullptr) << "a focus set by the mouse is not the keyboard focus";
  Key(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(host->Focus(), &b);
}

TEST_F(HostWindowInputTest, TabWithoutFocusableElementsChangesNothing) {
  Open();
  ElementOptions notFocusable;
  notFocusable.focusable = false;
  Add("Plain", RectF(20, 20, 50, 20), notFocusable);
  Add("Button", RectF(80, 20, 50, 20)).Kind(kKindSysButton);
  // Plain is not focusable and the system-button kind is skipped, so Tab finds no target and
  // leaves the focus empty.
  Key(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(host->Focus(), nullptr);
  EXPECT_EQ(log.Count("Button ELM_SETFOCUS"), 0);
}

TEST_F(HostWindowInputTest, EnterAndSpaceClickTheFocusElement) {
  Open();
  RecordingElement& a = Add("A", RectF(20, 20, 50, 20));
  Add("B", RectF(320, 20, 50, 20));
  // With no focus element, Enter clicks nothing.
  Key(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(log.Count("onClick none"), 0) << "no focus, no click";
  Key(WM_KEYDOWN, VK_TAB);  // B
  Key(WM_KEYDOWN, VK_TAB);  // A
  ASSERT_EQ(host->Focus(), &a);
  log.events.clear();
  Key(WM_KEYDOWN, VK_RETURN);
  Key(WM_KEYDOWN, VK_SPACE);
  // 'X' is neither Enter nor Space, so it reaches A as a key but clicks nothing.
  Key(WM_KEYDOWN, 'X');
  EXPECT_EQ(log.Only({"A ELM_CLICK", "onClick A", "B ELM_CLICK"}),
            (std::vector<std::string>{"A ELM_CLICK", "onClick A", "A ELM_CLICK", "onClick A"}));
  EXPECT_EQ(log.Count("A WM_KEYDOWN"), 3) << "the focus element sees every key first";
  // After A is disabled, Enter no longer clicks it, even though A still holds the focus.
  a.Disabled(true);
  PumpMessages();
  log.events.clear();
  Key(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(log.Count("A ELM_CLICK"), 0) << "a disabled element is not clicked";
}

// An element that answers WM_KEYDOWN keeps Tab and Enter for itself.
class KeyEatingElement : public RecordingElement {
 public:
  using RecordingElement::RecordingElement;
  // The key is logged through the base class first. Returning 0 for WM_KEYDOWN, instead of
  // kNotHandled, tells the host the key was used, so the host skips its own Tab and Enter
  // handling.
  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    RecordingElement::HandleMessage(message, wParam, lParam);
    return message == WM_KEYDOWN ? 0 : kNotHandled;
  }
};

TEST_F(HostWindowInputTest, FocusElementThatAnswersKeysKeepsTabAndEnter) {
  Open();
  // The element is created directly instead of through Add, so it is absent from names and its
  // callbacks report "none".
  auto& eater = *elements.emplace_back(std::make_unique<KeyEatingElement>(log, "Eater"));
  ASSERT_NE(eater.Create(window, RectF(20, 20, 50, 20), kKindTextElement), nullptr);
  Add("B", RectF(320, 20, 50, 20));
  Click(30, 30);
  ASSERT_EQ(host->Focus(), &eater);
  Key(WM_KEYDOWN, VK_TAB);
  Key(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(host->Focus(), &eater);
  EXPECT_EQ(log.Count("Eater ELM_CLICK"), 1) << "only the mouse click";
}

// Alt+letter arrives as WM_SYSCHAR and clicks the element whose access key it
// is, whichever case the letter has.
TEST_F(HostWindowInputTest, AccessKeysClickInEitherCase) {
  Open();
  RecordingElement& save = Add("Save", RectF(20, 20, 50, 20));
  RecordingElement& open = Add("Open", RectF(80, 20, 50, 20));
  RecordingElement& gone = Add("Gone", RectF(140, 20, 50, 20));
  // wParam names the element and lParam names the letter; the host returns 1 when it registers the
  // key.
  EXPECT_EQ(SendMessageW(window, HWM_SETHOTKEY, Handle(save), 'S'), 1);
  EXPECT_EQ(SendMessageW(window, HWM_SETHOTKEY, Handle(open), 'o'), 1);
  SendMessageW(window, HWM_SETHOTKEY, Handle(gone), 'G');
  // Gone keeps its access key but is hidden, so typing 'g' must click nothing.
  gone.Visible(false);
  PumpMessages();

  struct Row {
    WPARAM typed;
    const char* clicked;  // null: nothing
  };
  // Lower and upper case of each letter map to the same element. 'x' was never registered.
  const Row rows[] = {{'s', "Save"}, {'S', "Save"}, {'O', "Open"}, {'o', "Open"}, {'g', nullptr}, {'x', nullptr}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "typed " << static_cast<char>(row.typed));
    log.events.clear();
    Key(WM_SYSCHAR, row.typed);
    const std::vector<std::string> clicks =
        log.Only({"Save ELM_CLICK", "Open ELM_CLICK", "Gone ELM_CLICK", "onClick Save", "onClick Open", "onClick Gone"});
    if (row.clicked)
      EXPECT_EQ(clicks, (std::vector<std::string>{std::string(row.clicked) + " ELM_CLICK",
                                                  std::string("onClick ") + row.clicked}));
    else
      EXPECT_TRUE(clicks.empty());
  }

  // A second key replaces the first; key 0 removes the entry.
  SendMessageW(window, HWM_SETHOTKEY, Handle(save), 'V');
  // A key of 0 removes Open's entry, so 'o' clicks nothing afterwards.
  SendMessageW(window, HWM_SETHOTKEY, Handle(open), 0);
  log.events.clear();
  Key(WM_SYSCHAR, 's');
  Key(WM_SYSCHAR, 'o');
  EXPECT_EQ(log.Count("Save ELM_CLICK") + log.Count("Open ELM_CLICK"), 0);
  Key(WM_SYSCHAR, 'v');
  EXPECT_EQ(log.Count("Save ELM_CLICK"), 1);
}

TEST_F(HostWindowInputTest, FocusRequestsSkipWhatCannotTakeTheFocus) {
  Open();
  RecordingElement& a = Add("A", RectF(20, 20, 50, 20));
  RecordingElement& button = Add("Button", RectF(80, 20, 50, 20));
  button.Kind(kKindSysButton);
  RecordingElement& disabled = Add("Disabled", RectF(140, 20, 50, 20));
  disabled.Disabled(true);
  PumpMessages();
  // A focus set by this message is not a keyboard focus, unlike one set by Tab.
  SendMessageW(window, HWM_SETFOCUS, 0, reinterpret_cast<LPARAM>(&a));
  EXPECT_EQ(host->Focus(), &a);
  EXPECT_EQ(host->KeyboardFocus(), nullptr);
  // A system-button kind and a disabled element are both refused. A keeps the focus, and no
  // kill-focus is sent to it.
  for (Element* refused : {static_cast<Element*>(&button), static_cast<Element*>(&disabled)}) {
    SendMessageW(window, HWM_SETFOCUS, 0, reinterpret_cast<LPARAM>(refused));
    EXPECT_EQ(host->Focus(), &a);
  }
  EXPECT_EQ(log.Count("A ELM_KILLFOCUS"), 0);
  EXPECT_EQ(log.Count("A ELM_SETFOCUS"), 1);
}

TEST_F(HostWindowInputTest, RightButtonCallsItsCallbacksWithTheElement) {
  Open();
  Add("A", RectF(20, 50, 100, 40));
  Mouse(WM_MOUSEMOVE, 30, 60);
  Mouse(WM_RBUTTONDOWN, 30, 60, MK_RBUTTON);
  Mouse(WM_RBUTTONUP, 30, 60);
  Mouse(WM_RBUTTONDOWN, 350, 250, MK_RBUTTON);
  // For the right button, the host calls the application callback before the element receives its
  // message. A press on empty space reports "none".
  EXPECT_EQ(log.Only({"onRightDown A", "A WM_RBUTTONDOWN", "onRightUp A", "A WM_RBUTTONUP", "onRightDown none"}),
            (std::vector<std::string>{"onRightDown A", "A WM_RBUTTONDOWN", "onRightUp A", "A WM_RBUTTONUP",
                                      "onRightDown none"}));
  EXPECT_EQ(log.Count("A ELM_MOUSELEAVE"), 1) << "the press on empty space leaves the element";
  EXPECT_TRUE(windowMoves.empty()) << "the right button never moves the window";
}

// The hit test picks the deepest visible, enabled element, the last drawn
// first; a hidden or disabled element hides its children.
TEST_F(HostWindowInputTest, PointerGoesToTheDeepestTopmostElement) {
  Open();
  RecordingElement& under = Add("Under", RectF(20, 20, 200, 200));
  RecordingElement& over = Add("Over", RectF(100, 100, 200, 100));
  RecordingElement& child = *elements.emplace_back(std::make_unique<RecordingElement>(log, "Child"));
  // Over is drawn after Under and lies on top of it where they overlap. Child's bounds are in the
  // window's coordinates and span x 150 to 170.5 and y 120 to 140.
  ASSERT_NE(child.Create(&over, RectF(150, 120, 20.5f, 20), kKindTextElement), nullptr);
  names.emplace_back(&child, "Child");
  struct Row {
    int x, y;
    const char* hit;
  };
  // (171, 130) misses Child because its right edge is at 170.5, and (150, 140) misses it because
  // the bottom edge is excluded. (220, 50) lies past Under's right edge, and at that height Over
  // (y 100 to 200) is not reached, so nothing is hit.
  const Row rows[] = {
      {50, 50, "Under"},  {150, 150, "Over"},  {110, 110, "Over"},   {150, 120, "Child"}, {170, 139, "Child"},
      {171, 130, "Over"}, {150, 140, "Over"},  {149, 130, "Over"},   {20, 20, "Under"},   {19, 20, "none"},
      {219, 50, "Under"}, {220, 50, "none"},   {350, 250, "none"},
  };
  // Maps the host's hover element back to its name, or "none" when nothing matches.
  auto hovered = [&]() -> std::string {
    for (const auto& [element, name] : names)
      if (element == host->Hover()) return name;
    return "none";
  };
  for (const Row& row : rows) {
    Mouse(WM_MOUSEMOVE, row.x, row.y);
    EXPECT_EQ(hovered(), row.hit) << "(" << row.x << ", " << row.y << ")";
  }
  over.Visible(false);
  PumpMessages();
  // The point lies inside Child, yet the hidden Over takes Child out of the hit test along with
  // itself.
  Mouse(WM_MOUSEMOVE, 155, 125);
  EXPECT_EQ(hovered(), "Under") << "a hidden element hides its children";
  over.Visible(true);
  over.Disabled(true);
  PumpMessages();
  Mouse(WM_MOUSEMOVE, 156, 125);
  EXPECT_EQ(hovered(), "Under") << "so does a disabled one";
  (void)under;
}

TEST_F(HostWindowInputTest, EnteringAnElementPutsItsTooltipOnIt) {
  Open();
  RecordingElement& tipped = Add("Tipped", RectF(20.7f, 50, 100.6f, 40));
  tipped.Tooltip("hint");
  Add("Plain", RectF(200, 50, 100, 40));
  // ThreadTooltipWindow finds the tooltip window that belongs to this thread.
  HWND tooltip = ThreadTooltipWindow();
  ASSERT_NE(tooltip, nullptr);

  Mouse(WM_MOUSEMOVE, 30, 60);
  ASSERT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
  char text[80] = {};
  TOOLINFOA tool{};
  // TTTOOLINFOA_V2_SIZE selects the ANSI structure layout. lpszText points at an 80-character
  // buffer that receives the tool's text.
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.lpszText = text;
  // Index 0 reads back the first and only tool registered on the tooltip.
  ASSERT_TRUE(SendMessageA(tooltip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_STREQ(text, "hint");
  EXPECT_EQ(tool.hwnd, window);
  EXPECT_EQ(tool.rect.left, 20);
  EXPECT_EQ(tool.rect.top, 50);
  // The bounds are truncated, not rounded: 20.7 becomes 20 on the left, and 20.7 plus 100.6 is
  // 121.3, which becomes 121 on the right.
  EXPECT_EQ(tool.rect.right, 121) << "20.7 + 100.6, truncated";
  EXPECT_EQ(tool.rect.bottom, 90);

  Mouse(WM_MOUSEMOVE, 250, 60);
  EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 0) << "an element without a tooltip removes it";
}

// Maximised, the window covers the work area and 7 pixels beyond each side.
TEST_F(HostWindowInputTest, MaximisedWindowOverhangsTheWorkAreaBySevenPixels) {
  struct Row {
    int frameFlags;
    int minWidth, minHeight;
  };
  // 28 per button, 11 more for the close button's width, 36 for the rest.
  const Row rows[] = {
      {0, 36, 38},  // the frame always has the shadow bit
      {SysButtonClose, 75, 38},
      {SysButtonMinimize, 64, 38},
      {SysButtonClose | SysButtonMaximize | SysButtonMinimize, 131, 38},
      {FrameIcon | FrameTitle | SysButtonClose | SysButtonMenu | SysButtonSettings, 131, 38},
  };
  const WorkAreaRect area = WorkArea();
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "frame flags " << row.frameFlags);
    HostWindowOptions options;
    options.frameFlags = row.frameFlags;
    Open(options);
    MINMAXINFO info{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxPosition.x, area.left - 7);
    EXPECT_EQ(info.ptMaxPosition.y, area.top - 7);
    // A 7-pixel overhang on each side makes the maximised size 14 pixels larger than the work area
    // in each direction.
    EXPECT_EQ(info.ptMaxSize.x, area.width + 14);
    EXPECT_EQ(info.ptMaxSize.y, area.height + 14);
    EXPECT_EQ(info.ptMinTrackSize.x, row.minWidth);
    EXPECT_EQ(info.ptMinTrackSize.y, row.minHeight);
    TearDown();
  }

  Open();
  std::vector<std::pair<int, int>> resizes;
  // The resize callback records each new client size, so the test can count when the host reports
  // a change.
  host->SetOnResize([&](HWND, int width, int height) { resizes.emplace_back(width, height); });
  ShowWindow(window, SW_MAXIMIZE);
  PumpMessages();
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, area.left - 7);
  EXPECT_EQ(rect.top, area.top - 7);
  EXPECT_EQ(rect.right, area.left + area.width + 7);
  EXPECT_EQ(rect.bottom, area.top + area.height + 7);
  EXPECT_EQ(host->Width(), area.width + 14);
  EXPECT_EQ(host->Height(), area.height + 14);
  EXPECT_EQ(host->BackBuffer().Width(), area.width + 14) << "the back buffer follows the size";
  EXPECT_EQ(host->BackBuffer().Height(), area.height + 14);
  EXPECT_EQ(resizes, (std::vector<std::pair<int, int>>{{area.width + 14, area.height + 14}}));
  ShowWindow(window, SW_RESTORE);
  PumpMessages();
  EXPECT_EQ(host->Width(), 400);
  // Restoring to the 400-pixel width is the second reported resize.
  EXPECT_EQ(resizes.size(), 2u);
  ShowWindow(window, SW_MINIMIZE);
  PumpMessages();
  EXPECT_EQ(host->Width(), 400) << "minimising keeps the size";
  // Minimising reports no resize, so the count stays at two.
  EXPECT_EQ(resizes.size(), 2u);
  // The callback captures a local vector by reference, so it is removed before that vector goes
  // out of scope.
  host->SetOnResize(nullptr);
}

// The title bar of a 400-pixel-wide window: buttons from the right edge
// (the close button 6 pixels in, others 5), each 28 pixels left of the last,
// and the title between the icon and the left-most button.
TEST_F(HostWindowInputTest, TitleBarIsLaidOutFromTheRightEdge) {
  struct Row {
    int frameFlags;
    std::vector<int> types;  // right to left
    std::vector<float> lefts;
    float titleLeft, titleWidth;  // width 0: no title
  };
  // The close button is 39 wide and sits 6 pixels in: 400 - 6 - 39 = 355. Each further button is
  // 28 pixels to the left: 327, then 299. A lone minimise button sits 5 pixels in: 400 - 5 - 28 =
  // 367. The title ends where the left-most button begins: 28 + 271 = 299 after the icon, or 11 +
  // 288 = 299 without it.
  const Row rows[] = {
      {SysButtonClose, {SysButtonClose}, {355}, 0, 0},
      {SysButtonMinimize, {SysButtonMinimize}, {367}, 0, 0},
      {FrameIcon | FrameTitle | SysButtonClose | SysButtonMaximize | SysButtonMinimize,
       {SysButtonClose, SysButtonMaximize, SysButtonMinimize},
       {355, 327, 299},
       28,
       271},
      {FrameTitle | SysButtonSettings | SysButtonClose | SysButtonMenu,
       {SysButtonClose, SysButtonMenu, SysButtonSettings},
       {355, 327, 299},
       11,
       288},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "frame flags " << row.frameFlags);
    HostWindowOptions options;
    options.frameFlags = row.frameFlags;
    Open(options, "标题");
    host->LayoutFrame();
    // Of returns null when the host has no title bar, which the next assertion checks.
    const TitleBar* bar = TitleBar::Of(*host);
    ASSERT_NE(bar, nullptr);
    const auto& buttons = bar->SystemButtons();
    ASSERT_EQ(buttons.size(), row.types.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i]->Type(), row.types[i]);
      EXPECT_EQ(buttons[i]->Kind(), kKindSysButton);
      const RectF bounds = buttons[i]->Bounds();
      EXPECT_FLOAT_EQ(bounds.X, row.lefts[i]);
      EXPECT_FLOAT_EQ(bounds.Y, 7);
      EXPECT_FLOAT_EQ(bounds.Width, row.types[i] == SysButtonClose ? 39 : 28);
      EXPECT_FLOAT_EQ(bounds.Height, 19);
    }
    if (row.titleWidth > 0) {
      ASSERT_NE(bar->TitleLabel(), nullptr);
      EXPECT_EQ(bar->TitleLabel()->Text(), "标题");
      const RectF title = bar->TitleLabel()->Bounds();
      EXPECT_FLOAT_EQ(title.X, row.titleLeft);
      EXPECT_FLOAT_EQ(title.Y, 10);
      EXPECT_FLOAT_EQ(title.Width, row.titleWidth);
      EXPECT_FLOAT_EQ(title.Height, 20);
    } else {
      EXPECT_EQ(bar->TitleLabel(), nullptr);
    }
    if (row.frameFlags & FrameIcon) {
      ASSERT_NE(bar->IconPicture(), nullptr);
      const RectF icon = bar->IconPicture()->Bounds();
      EXPECT_FLOAT_EQ(icon.X, 11);
      EXPECT_FLOAT_EQ(icon.Y, 11);
      EXPECT_FLOAT_EQ(icon.Width, 16);
      EXPECT_FLOAT_EQ(icon.Height, 16);
      EXPECT_FALSE(bar->IconPicture()->Focusable());
    } else {
      EXPECT_EQ(bar->IconPicture(), nullptr);
    }
    TearDown();
  }
}

// System buttons are not focusable but take the press: the release over the
// button clicks it, the window does not move, and the focus stays put.
TEST_F(HostWindowInputTest, SystemButtonTakesThePressWithoutTheFocus) {
  HostWindowOptions options;
  // The close button covers x 355 to 394 and the menu button x 327 to 355.
  options.frameFlags = SysButtonClose | SysButtonMenu;
  Open(options);
  host->LayoutFrame();
  RecordingElement& a = Add("A", RectF(20, 50, 100, 40));
  Click(30, 60);
  ASSERT_EQ(host->Focus(), &a);
  log.events.clear();

  // The menu button (327..355) does nothing itself; the host reports its click.
  Mouse(WM_MOUSEMOVE, 340, 15);
  Click(340, 15);
  // The menu button is not in names, so its click is reported as "none". The kind stored with the
  // event shows it came from a system button.
  EXPECT_EQ(log.First("onClick none").kind, kKindSysButton);
  EXPECT_EQ(host->Focus(), &a);
  EXPECT_EQ(log.Count("A ELM_KILLFOCUS"), 0);
  EXPECT_TRUE(windowMoves.empty());
  EXPECT_EQ(GetCapture(), nullptr);

  // A press on the close button released elsewhere closes nothing.
  Mouse(WM_MOUSEMOVE, 375, 15);
  Mouse(WM_LBUTTONDOWN, 375, 15, MK_LBUTTON);
  // The press started on the close button, but the release is far from it, so the window stays
  // open.
  Mouse(WM_MOUSEMOVE, 250, 200, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 250, 200);
  EXPECT_TRUE(IsWindowVisible(window));
  // Pressed and released over it, it closes the window.
  Mouse(WM_MOUSEMOVE, 375, 15);
  Click(375, 15);
  // A full press and release on the close button destroys the window itself, not just its
  // visibility.
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
