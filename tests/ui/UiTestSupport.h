#pragma once
// The toolkit tests' shared helpers: message pumping, pixel reading and
// tolerant colour comparison, a recording element, and the host-window
// fixture with real input messages. Every UI test uses these; extend them
// here instead of writing a second copy in a test file.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/Element.h"
#include "ui/core/GdiPlus.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"
#include "ui/core/WindowProperties.h"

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

// Perceived brightness 0..255 of a pixel's colour (alpha ignored).
inline int Luminance(ARGB pixel) {
  return (299 * static_cast<int>((pixel >> 16) & 0xFF) + 587 * static_cast<int>((pixel >> 8) & 0xFF) +
          114 * static_cast<int>(pixel & 0xFF)) / 1000;
}

// The bounding box (inclusive) of the "ink" in an area of a bitmap: pixels at
// least `minAlpha` opaque and at most `maxLuminance` bright, such as dark text
// on a light face. Empty (left > right) when there is none.
struct InkBox {
  int left = 1, top = 1, right = 0, bottom = 0;
  bool Empty() const { return left > right; }
};
inline InkBox DarkInk(GpBitmap* bitmap, const RECT& area, int maxLuminance = 90, int minAlpha = 120) {
  InkBox box{area.right, area.bottom, area.left - 1, area.top - 1};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const ARGB pixel = BitmapPixel(bitmap, x, y);
      if (static_cast<int>(pixel >> 24) < minAlpha || Luminance(pixel) > maxLuminance) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  if (box.right < box.left) box = InkBox{};
  return box;
}

// ---- platform objects -------------------------------------------------------------

// Live GDI objects of the process: GetGuiResources, or, where that is a stub
// answering 0 (Wine), the handles GetObjectType recognises. Wine resolves a
// GDI handle given by its table index alone (high word 0).
inline DWORD GdiObjectCount() {
  const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (reported != 0) return reported;
  DWORD count = 0;
  for (UINT_PTR index = 1; index < 0x10000; ++index)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++count;
  return count;
}

// USER objects of the process: GetGuiResources, or, where that answers 0,
// the calling thread's windows (top-level ones and their children).
inline BOOL CALLBACK CountWindow(HWND, LPARAM counter) {
  ++*reinterpret_cast<DWORD*>(counter);
  return TRUE;
}
inline BOOL CALLBACK CountWindowAndChildren(HWND window, LPARAM counter) {
  CountWindow(window, counter);
  EnumChildWindows(window, CountWindow, counter);
  return TRUE;
}
inline DWORD UserObjectCount() {
  const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  if (reported != 0) return reported;
  DWORD count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindowAndChildren, reinterpret_cast<LPARAM>(&count));
  return count;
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

// ---- driving modal loops ------------------------------------------------------------

// A modal loop (a message box, a popup menu) blocks the test's thread until
// it ends. A ModalScript drives it from inside: its steps run one after
// another from a thread timer, which every loop of the thread dispatches. A
// step returns true when it is done and false to be asked again at the next
// tick (a wait for a condition). Steps must not block: they post input, they
// do not send it. After ten seconds the script gives up, marks itself timed
// out and closes every toolkit popup window of the thread, so the loop under
// test ends and the test fails instead of hanging.
class ModalScript {
 public:
  using Step = std::function<bool()>;
  explicit ModalScript(std::vector<Step> steps, UINT interval = 15) : m_steps(std::move(steps)) {
    m_start = GetTickCount();
    m_timer = SetTimer(nullptr, 0, interval, &ModalScript::Tick);
    Scripts()[m_timer] = this;
  }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;
  ~ModalScript() {
    KillTimer(nullptr, m_timer);
    Scripts().erase(m_timer);
  }
  bool Finished() const { return m_next >= m_steps.size(); }
  bool TimedOut() const { return m_timedOut; }
  // The index of the step that had not finished when the script gave up, or
  // the number of steps (for failure messages).
  size_t StepReached() const { return m_timedOut ? m_stuckAt : m_next; }

  // Closes every visible window of this thread that carries the popup mark.
  static void CloseThreadPopups() {
    EnumThreadWindows(GetCurrentThreadId(), &ModalScript::ClosePopup, 0);
  }

 private:
  static std::map<UINT_PTR, ModalScript*>& Scripts() {
    static std::map<UINT_PTR, ModalScript*> scripts;
    return scripts;
  }
  static BOOL CALLBACK ClosePopup(HWND window, LPARAM) {
    if (GetPropW(window, kPropPopupFlags)) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    auto found = Scripts().find(id);
    if (found == Scripts().end()) return;
    ModalScript& script = *found->second;
    if (script.m_running) return;  // a step's own messages reached a nested loop
    script.m_running = true;
    if (!script.Finished()) {
      if (GetTickCount() - script.m_start > 10000) {
        script.m_timedOut = true;
        script.m_stuckAt = script.m_next;
        script.m_next = script.m_steps.size();
        CloseThreadPopups();
      } else if (script.m_steps[script.m_next]()) {
        ++script.m_next;
      }
    }
    script.m_running = false;
  }

  std::vector<Step> m_steps;
  size_t m_next = 0;
  size_t m_stuckAt = 0;
  UINT_PTR m_timer = 0;
  DWORD m_start = 0;
  bool m_running = false;
  bool m_timedOut = false;
};

// Input posted to any window without pumping (for ModalScript steps). The
// real pointer is put at the same place first, as the fixture's helpers do.
inline void PostMouseTo(HWND window, UINT message, int x, int y, WPARAM flags = 0) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  SetCursorPos(point.x, point.y);
  PostMessageW(window, message, flags, MAKELPARAM(x, y));
}
inline void PostClickTo(HWND window, int x, int y) {
  PostMouseTo(window, WM_MOUSEMOVE, x, y);
  PostMouseTo(window, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  PostMouseTo(window, WM_LBUTTONUP, x, y);
}
inline void PostKeyTo(HWND window, WPARAM virtualKey) {
  PostMessageW(window, WM_KEYDOWN, virtualKey, 1);
  PostMessageW(window, WM_KEYUP, virtualKey, 0xC0000001);
}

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
