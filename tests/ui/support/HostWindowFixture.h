#pragma once
// The toolkit tests' one fixture: a real toolkit window with its host, opened
// per test and closed and pumped empty at the end, driven with real input
// messages (see PostedInput.h).

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/ui/support/MessagePump.h"
#include "tests/ui/support/PostedInput.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"

namespace ui_test {

// How the fixture shows the window it opens.
enum class HostShowing {
  Hidden,      // never shown (element and surface tests)
  Plain,       // ShowWindow(SW_SHOWNORMAL)
  Foreground,  // shown and made the foreground window (input tests)
  ByHost,      // HostWindow::Show(kAnimationNone), as the program shows its windows
};

struct HostOptions {
  std::optional<int> x = 100;  // nullopt: centred on the work area
  std::optional<int> y = 100;
  int width = 400;
  int height = 300;
  std::string caption;
  HostWindowOptions host = NoFrame();
  bool show = true;  // false: Hidden whatever `showing` says
  HostShowing showing = HostShowing::Foreground;

  // No title bar: a test's elements are alone in the window.
  static HostWindowOptions NoFrame() {
    HostWindowOptions options;
    options.frameFlags = 0;
    return options;
  }
};

// A real toolkit window with its host, opened per test, closed and pumped
// empty at the end. Input goes in as real messages posted to the window.
class HostWindowFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ToolkitStartup(); }

  // The window SetUp opens; a fixture overrides this for its own size or
  // look.
  virtual HostOptions InitialHost() const { return {}; }

  void SetUp() override { OpenHost(InitialHost()); }
  void TearDown() override { CloseHost(); }

  // Closes any open window first; a test may reopen with other options.
  void OpenHost(const HostOptions& options = {}) {
    CloseHost();
    ToolkitWindowOptions windowOptions;
    windowOptions.caption = options.caption;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.x = options.x;
    windowOptions.y = options.y;
    window = CreateToolkitWindow(windowOptions);
    ASSERT_NE(window, nullptr);
    host = std::make_unique<HostWindow>();
    ASSERT_TRUE(host->Create(window, options.host));
    if (options.show) Show(options.showing);
    PumpMessages();
  }
  void Show(HostShowing showing) {
    switch (showing) {
      case HostShowing::Hidden:
        break;
      case HostShowing::Plain:
        ShowWindow(window, SW_SHOWNORMAL);
        break;
      case HostShowing::Foreground:
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        break;
      case HostShowing::ByHost:
        host->Show(kAnimationNone);
        break;
    }
  }
  // The host destroys its elements with the window; element objects owned by
  // the test go after it.
  void CloseHost() {
    if (window && IsWindow(window)) DestroyWindow(window);
    window = nullptr;
    PumpMessages();
    host.reset();
  }

  // Posts one mouse message at (x, y) in client coordinates (the real
  // pointer put there first, see PlacePointer) and handles everything it
  // causes.
  void Mouse(UINT message, int x, int y, WPARAM flags = 0) {
    PostMouseTo(window, message, x, y, flags);
    PumpMessages();
  }
  void MoveMouse(int x, int y) { Mouse(WM_MOUSEMOVE, x, y); }
  void Press(int x, int y) { Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON); }
  void Release(int x, int y) { Mouse(WM_LBUTTONUP, x, y); }
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  // A press and its release handled in one go, before any timer can fire
  // (WM_TIMER comes only once the queue holds nothing else): a press
  // released "at once", whatever the machine's load.
  void QuickClick(int x, int y) {
    PlacePointer(window, x, y);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    PumpMessages();
  }
  void DoubleClick(int x, int y) {
    Click(x, y);
    Mouse(WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
    Release(x, y);
  }
  void RightClick(int x, int y) {
    Mouse(WM_RBUTTONDOWN, x, y, MK_RBUTTON);
    Mouse(WM_RBUTTONUP, x, y);
  }
  // The wheel turned by `delta` over (x, y); the message carries screen
  // coordinates, as the system sends it.
  void Wheel(int x, int y, int delta) {
    const POINT point = PlacePointer(window, x, y);
    PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(point.x, point.y));
    PumpMessages();
  }
  // One key message (WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSCHAR, ...).
  void Key(UINT message, WPARAM key, LPARAM flags = 1) {
    PostMessageW(window, message, key, flags);
    PumpMessages();
  }
  // A key press as the keyboard gives it: down, the character if any, up.
  void Type(WPARAM virtualKey) {
    Key(WM_KEYDOWN, virtualKey);
    Key(WM_KEYUP, virtualKey, 0xC0000001);
  }
  // Characters as WM_CHAR messages (code-page-936 bytes, one message per
  // byte as an ANSI window receives them).
  void TypeText(const std::string& text) {
    for (unsigned char byte : text) Key(WM_CHAR, byte);
  }

  HWND window = nullptr;
  std::unique_ptr<HostWindow> host;
};

}  // namespace ui_test
