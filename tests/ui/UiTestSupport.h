#pragma once
// The toolkit tests' shared helpers: message pumping, pixel reading and
// tolerant colour comparison, a recording element, and the host-window
// fixture with real input messages. Every UI test uses these; extend them
// here instead of writing a second copy in a test file.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/Element.h"
#include "ui/core/GdiPlus.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"

namespace ui_test {

// ---- pumping ------------------------------------------------------------------

// Handles every message waiting in the thread's queue.
inline void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Pumps until `done` holds; false when it still does not after ten seconds
// (a limit against hanging, not a timing check).
inline bool PumpUntil(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > 10000) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpMessages();
  }
  return true;
}

// Pumps for `milliseconds` of real time (for timers that must run; tests
// assert on what the timers did, never on how long they took).
inline void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    PumpMessages();
  }
}

// ---- pixels -------------------------------------------------------------------

// Every channel (alpha included) within `tolerance`.
inline bool Near(ARGB a, ARGB b, int tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  }
  return true;
}

// Red, green and blue within `tolerance`; alpha ignored.
inline bool NearRgb(DWORD a, DWORD b, int tolerance = 2) { return Near(a | 0xFF000000, b | 0xFF000000, tolerance); }

// One pixel of a GDI+ bitmap (an element's surface, a sprite); 0xDEADBEEF and
// a test failure when it cannot be read.
inline ARGB BitmapPixel(GpBitmap* bitmap, int x, int y) {
  ARGB pixel = 0xDEADBEEF;
  EXPECT_EQ(gdip::GdipBitmapGetPixel(bitmap, x, y, &pixel), Gdiplus::Ok) << "pixel " << x << "," << y;
  return pixel;
}
inline ARGB SurfacePixel(const Element& element, int x, int y) { return BitmapPixel(element.SurfaceBitmap(), x, y); }

// Saves a GDI+ bitmap as a PNG file (to look at a surface while writing a
// test); false on failure.
inline bool SaveBitmapPng(GpBitmap* bitmap, const std::wstring& path) {
  static const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
  return bitmap && gdip::GdipSaveImageToFile(bitmap, path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
}

// ---- keyboard state and tooltips -----------------------------------------------------

// Holds modifier keys down in this thread's key state (what GetKeyState
// reads) while it lives, without sending any key message.
class HeldKeys {
 public:
  explicit HeldKeys(std::initializer_list<int> keys) {
    GetKeyboardState(m_saved);
    BYTE state[256];
    std::copy(std::begin(m_saved), std::end(m_saved), state);
    for (int key : keys) state[key] = 0x80;
    SetKeyboardState(state);
  }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;
  ~HeldKeys() { SetKeyboardState(m_saved); }

 private:
  BYTE m_saved[256] = {};
};

struct TooltipSearch {
  HWND owner;
  std::string text;
};

inline BOOL CALLBACK FindTooltipOf(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TooltipSearch*>(data);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpiA(name, "tooltips_class32") != 0) return TRUE;
  char text[1024] = {};
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.lpszText = text;
  if (!SendMessageA(window, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool)) || tool.hwnd != search->owner)
    return TRUE;
  search->text = text;
  return FALSE;
}

// The text of the tool that the tooltip control of the host window `owner`
// holds; "" when it holds none (a tooltip that was removed).
inline std::string TooltipText(HWND owner) {
  TooltipSearch search{owner, {}};
  EnumThreadWindows(GetCurrentThreadId(), &FindTooltipOf, reinterpret_cast<LPARAM>(&search));
  return search.text;
}

// ---- a recording element --------------------------------------------------------

// Logs every message it receives and leaves it to the default handling,
// except ELM_QUERYPRESS when told to take presses.
class RecordingElement : public Element {
 public:
  struct Entry {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    log.push_back({message, wParam, lParam});
    if (message == ELM_QUERYPRESS && takesPress) return 0;
    return kNotHandled;
  }
  int Count(UINT message) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Entry& e) { return e.message == message; }));
  }
  std::vector<Entry> log;
  bool takesPress = false;
};

// ---- the host-window fixture ------------------------------------------------------

struct HostOptions {
  int x = 100;
  int y = 100;
  int width = 400;
  int height = 300;
  std::string caption;
  HostWindowOptions host = NoFrame();
  bool show = true;  // shown and made the foreground window (input tests)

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

  void SetUp() override { OpenHost(); }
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
    if (options.show) {
      ShowWindow(window, SW_SHOW);
      SetForegroundWindow(window);
    }
    PumpMessages();
  }
  // The host destroys its elements with the window; element objects owned by
  // the test go after it.
  void CloseHost() {
    if (window && IsWindow(window)) DestroyWindow(window);
    window = nullptr;
    PumpMessages();
    host.reset();
  }

  // Posts one mouse message at (x, y) in client coordinates and handles
  // everything it causes. The real pointer is put at the same place first:
  // the host tracks the pointer leaving the window, and would otherwise see
  // it leave at once.
  void Mouse(UINT message, int x, int y, WPARAM flags = 0) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
    PostMessageW(window, message, flags, MAKELPARAM(x, y));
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
    POINT point{x, y};
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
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
  void Wheel(int x, int y, int delta) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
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
