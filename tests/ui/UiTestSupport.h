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
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/label/Label.h"
#include "ui/controls/popupmenu/MenuPanel.h"
#include "ui/controls/titlebar/TitleBar.h"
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
// One pixel of a host's back buffer (0x00RRGGBB for an ordinary window,
// premultiplied ARGB for a layered one).
inline DWORD BackBufferPixel(const HostWindow& host, int x, int y) { return host.BackBuffer().PixelAt(x, y); }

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

// Saves a GDI+ bitmap as a PNG file (to look at a surface while writing a
// test); false on failure.
inline bool SaveBitmapPng(GpBitmap* bitmap, const std::wstring& path) {
  static const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
  return bitmap && gdip::GdipSaveImageToFile(bitmap, path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
}

// ---- tooltips -----------------------------------------------------------------------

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

inline std::string MessageName(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_DESTROY: return "WM_DESTROY";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return wParam == DOUBLE_CLICK_MARK ? "WM_LBUTTONDOWN(double)" : "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_SYSCHAR: return "WM_SYSCHAR";
    case ELM_SETFOCUS: return "ELM_SETFOCUS";
    case ELM_KILLFOCUS: return "ELM_KILLFOCUS";
    case ELM_MOUSEENTER: return "ELM_MOUSEENTER";
    case ELM_MOUSELEAVE: return "ELM_MOUSELEAVE";
    case ELM_CLICK: return "ELM_CLICK";
    case ELM_QUERYPRESS: return "ELM_QUERYPRESS";
    default: return "message " + std::to_string(message);
  }
}

// The events of one test, elements and host callbacks alike, as "who what"
// ("A ELM_CLICK", "onClick A"), in the order they happened.
struct EventLog {
  struct Event {
    std::string text;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int kind = 0;  // of callbacks: the element kind they were given
  };
  std::vector<Event> events;

  // The events whose text is one of `wanted`, in order.
  std::vector<std::string> Only(std::initializer_list<const char*> wanted) const {
    std::vector<std::string> kept;
    for (const Event& event : events)
      for (const char* text : wanted)
        if (event.text == text) kept.push_back(event.text);
    return kept;
  }
  int Count(const std::string& text) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Event& event) { return event.text == text; }));
  }
  const Event* Find(const std::string& text) const {
    for (const Event& event : events)
      if (event.text == text) return &event;
    return nullptr;
  }
  // The first event with that text; a failure and an empty event when none.
  Event First(const std::string& text) const {
    if (const Event* event = Find(text)) return *event;
    ADD_FAILURE() << "no event \"" << text << "\"";
    return {"", ~0u, ~WPARAM{0}, ~LPARAM{0}, -1};
  }
};

// Logs every message it receives (in `log`, and as "name MESSAGE" in a shared
// EventLog when given one) and leaves it to the default handling, except:
//   takesPress            answers ELM_QUERYPRESS, so it takes presses
//   paintColour           paints itself in that colour on WM_PAINT
//   drawTransitionsMyself answers ELM_DRAWTRANSITION (frames are recorded
//                         in transitionFrames either way)
//   oneShotTransitions    ends its transitions at ELM_TRANSITIONEND
//   destroyOrder          where WM_DESTROY appends the element
class RecordingElement : public Element {
 public:
  struct Entry {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  RecordingElement() = default;
  RecordingElement(EventLog& events, std::string name) : m_events(&events), m_name(std::move(name)) {}

  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    log.push_back({message, wParam, lParam});
    if (m_events) m_events->events.push_back({m_name + " " + MessageName(message, wParam), message, wParam, lParam});
    if (message == WM_DESTROY && destroyOrder) destroyOrder->push_back(this);
    if (message == ELM_DRAWTRANSITION) {
      transitionFrames.push_back(TransitionPosition());
      return drawTransitionsMyself ? 1 : kNotHandled;
    }
    if (message == ELM_TRANSITIONEND && oneShotTransitions) TransitionFrames(0);
    if (message == WM_PAINT && paintColour) PaintSolid();
    if (message == ELM_QUERYPRESS && takesPress) return 0;
    return kNotHandled;
  }
  void PaintSolid() {
    ElementPaint paint;
    if (!BeginPaint(this, paint)) return;
    gdip::GdipGraphicsClear(paint.graphics, paintColour);
    EndPaint(this, paint);
  }
  int Count(UINT message) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Entry& e) { return e.message == message; }));
  }
  const std::string& Name() const { return m_name; }

  std::vector<Entry> log;
  bool takesPress = false;
  ARGB paintColour = 0;
  bool drawTransitionsMyself = false;
  bool oneShotTransitions = false;
  std::vector<int> transitionFrames;
  std::vector<Element*>* destroyOrder = nullptr;

 private:
  EventLog* m_events = nullptr;
  std::string m_name;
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

// Answers every message box of this thread while it lives: from a thread
// timer (which the box's modal loop dispatches) it records the box's text
// once and closes the box, so code that asks the user can run inside a test.
// `texts` holds the texts in the order the boxes appeared.
class MessageBoxRecorder {
 public:
  explicit MessageBoxRecorder(UINT interval = 20) {
    m_timer = SetTimer(nullptr, 0, interval, &MessageBoxRecorder::Tick);
    Recorders()[m_timer] = this;
  }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;
  ~MessageBoxRecorder() {
    KillTimer(nullptr, m_timer);
    Recorders().erase(m_timer);
  }

  static bool IsTitleLabel(const HostWindow& host, const Element* element) {
    const TitleBar* bar = TitleBar::Of(host);
    return bar && bar->TitleLabel() == element;
  }
  // The text of a message box window: its one label besides the title.
  static std::string BoxText(HWND box) {
    HostWindow* host = HostWindow::FromWindow(box);
    if (!host) return {};
    for (Element* e = host->FirstElement(); e; e = e->NextSibling()) {
      if (e->Kind() == kKindLabel && !IsTitleLabel(*host, e)) return static_cast<Label*>(e)->Text();
    }
    return {};
  }

  std::vector<std::string> texts;
  std::vector<HWND> owners;  // each box's owner window, in the same order

 private:
  static std::map<UINT_PTR, MessageBoxRecorder*>& Recorders() {
    static std::map<UINT_PTR, MessageBoxRecorder*> recorders;
    return recorders;
  }
  static BOOL CALLBACK Visit(HWND window, LPARAM self) {
    auto& recorder = *reinterpret_cast<MessageBoxRecorder*>(self);
    if (reinterpret_cast<INT_PTR>(GetPropW(window, kPropPopupFlags)) != kPopupMessageBox) return TRUE;
    // A property marks a box already answered; it goes with the window, so
    // a later box that gets the same handle is answered too.
    if (!IsWindowVisible(window) || GetPropW(window, kRecordedMark)) return TRUE;
    SetPropW(window, kRecordedMark, reinterpret_cast<HANDLE>(1));
    recorder.texts.push_back(BoxText(window));
    recorder.owners.push_back(GetWindow(window, GW_OWNER));
    PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    auto found = Recorders().find(id);
    if (found != Recorders().end())
      EnumThreadWindows(GetCurrentThreadId(), &MessageBoxRecorder::Visit, reinterpret_cast<LPARAM>(found->second));
  }

  static constexpr const wchar_t* kRecordedMark = L"ui_test_recorded";
  UINT_PTR m_timer = 0;
};

// The visible windows of this thread that carry the popup mark `kind`
// (kPopupMenu: open menu windows; kPopupMessageBox: message
// boxes). A window shown from another thread is not among them.
inline BOOL CALLBACK CollectPopup(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<std::pair<PopupKind, std::vector<HWND>>*>(data);
  if (IsWindowVisible(window) && reinterpret_cast<INT_PTR>(GetPropW(window, kPropPopupFlags)) == found->first)
    found->second.push_back(window);
  return TRUE;
}
inline std::vector<HWND> VisibleThreadPopups(PopupKind kind) {
  std::pair<PopupKind, std::vector<HWND>> found{kind, {}};
  EnumThreadWindows(GetCurrentThreadId(), &CollectPopup, reinterpret_cast<LPARAM>(&found));
  return found.second;
}

// The item panels (and separators) of an open menu window, top to bottom.
inline std::vector<MenuPanel*> MenuPanelsOf(HWND menuWindow) {
  std::vector<MenuPanel*> panels;
  HostWindow* host = HostWindow::FromWindow(menuWindow);
  if (!host) return panels;
  for (Element* e = host->FirstElement(); e; e = e->NextSibling())
    if (e->Kind() == kKindMenuPanel) panels.push_back(static_cast<MenuPanel*>(e));
  return panels;
}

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

// Counts of the process's GDI and USER objects (GdiObjectCount and
// UserObjectCount, which also work where GetGuiResources is a stub).
struct GuiResourceCounts {
  DWORD gdi = 0;
  DWORD user = 0;
};
inline GuiResourceCounts CurrentGuiResources() { return {GdiObjectCount(), UserObjectCount()}; }

// The top-level windows of this thread (visible or not).
inline int ThreadWindowCount() {
  DWORD count = 0;
  EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&count));
  return static_cast<int>(count);
}

// ---- keyboard state and the clipboard ------------------------------------------------

// Holds keys down (VK_CONTROL, VK_SHIFT, ...) in this thread's keyboard state
// for its lifetime, as GetKeyState reads it while posted key messages are
// handled; the state before is restored at the end.
class HeldKeys {
 public:
  explicit HeldKeys(std::initializer_list<int> keys) {
    GetKeyboardState(m_saved);
    BYTE state[256];
    std::copy(std::begin(m_saved), std::end(m_saved), state);
    for (int key : keys) state[key] |= 0x80;
    SetKeyboardState(state);
  }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;
  ~HeldKeys() { SetKeyboardState(m_saved); }

 private:
  BYTE m_saved[256] = {};
};

// Replaces the clipboard's content with one format's bytes (the terminator
// included in `size`). False when the clipboard could not be had.
inline bool PutOnClipboard(UINT format, const void* bytes, size_t size) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  bool done = false;
  if (memory) {
    std::memcpy(GlobalLock(memory), bytes, size);
    GlobalUnlock(memory);
    done = SetClipboardData(format, memory) != nullptr;
    if (!done) GlobalFree(memory);
  }
  CloseClipboard();
  return done;
}
inline bool PutUnicodeOnClipboard(const std::wstring& text) {
  return PutOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}
inline bool PutAnsiOnClipboard(const std::string& text) { return PutOnClipboard(CF_TEXT, text.c_str(), text.size() + 1); }
// The clipboard's text in one format; "<none>" when it holds none.
inline std::wstring ClipboardUnicode() {
  std::wstring text = L"<none>";
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}
inline std::string ClipboardAnsi() {
  std::string text = "<none>";
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// ---- the host-window fixture ------------------------------------------------------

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
