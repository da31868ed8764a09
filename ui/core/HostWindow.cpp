/*
 * Adopts an existing top-level window as a skinned host and routes its messages to the element
 * tree. Create subclasses the window through a WndProcThunk, rewrites its styles, builds the
 * surfaces, the title-bar frame, the background and a tooltip window. WindowProc then hands input
 * to the focus, hover or pressed element through Element::Dispatch, and answers the host's own
 * HWM_* messages. OnDestroy puts the old window procedure back and releases everything, and
 * ForgetElement clears the element references an element leaves behind. Create must run before any
 * of this; OnDestroy returns at once unless a thunk is installed.
 */
#include "ui/core/HostWindow.h"

#include <windowsx.h>

#include "ui/core/Toolkit.h"
#include "ui/core/WindowProperties.h"
#include "text/Encoding.h"

// Sections: life (Create, destruction) · window procedure · element messages.

namespace {

constexpr UINT kToolInfoSize = 44;  // TOOLINFOA with lParam, understood by every comctl32

// Registers the Win95 common control classes once per process, before Create makes its tooltip
// window; the result is not used.
void EnsureCommonControls() {
  static const bool done = [] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)done;
}

// Depth-first search over `first`, its siblings and all their descendants; a null `first` gives
// false. Recursion depth equals the tree's depth.
bool IsElementOf(Element* first, Element* wanted) {
  for (Element* e = first; e; e = e->NextSibling()) {
    if (e == wanted || IsElementOf(e->FirstChild(), wanted)) return true;
  }
  return false;
}

}  // namespace

// ---- life -------------------------------------------------------------------

HostWindow::HostWindow() = default;

HostWindow::~HostWindow() {
  // A host that goes before its window hands the window back first, so the
  // thunk never calls a dead object.
  if (m_thunk && IsWindow(m_window)) OnDestroy();
}

// Reads the property Create sets and OnDestroy removes, so a window that was never adopted, or
// whose host has let go, gives null.
HostWindow* HostWindow::FromWindow(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  return static_cast<HostWindow*>(GetPropW(window, kPropHostWindow));
}

bool HostWindow::Create(HWND window, const HostWindowOptions& options) {
  // A window already adopted by this host, or any second adoption while a thunk is installed, is
  // refused.
  if (!window || !IsWindow(window) || window == m_window || m_thunk) return false;
  m_window = window;
  m_layeredAlpha = options.layeredAlpha;
  m_imageLayout = options.imageLayout;
  m_frameStyle = options.frameStyle;
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  m_resizable = options.resizable.value_or((style & WS_THICKFRAME) != 0);
  m_draggable = options.draggable;
  m_fadeImageEdges = options.fadeImageEdges;
  m_spareOption = options.spareOption;
  m_nineGridCenter = options.nineGridCenter;
  m_skinSource = options.skinSource;
  // An explicit blur request holds only for layered windows; without one, blur is on exactly when
  // OsMajorVersion() is 6.
  if (options.blurBehind)
    m_blurBehind = *options.blurBehind && IsLayered();
  else
    m_blurBehind = OsMajorVersion() == 6;

  // Frame flags.
  int flags = options.frameFlags.value_or(0);
  // Example: frameFlags unset on a style with WS_MAXIMIZEBOX only gives WS_SYSMENU and
  // Icon|Title|Close|Maximize; frameFlags = 0 adds no WS_SYSMENU and leaves only FrameShadow,
  // which is always added.
  LONG newStyle = style;
  if (!options.frameFlags || *options.frameFlags != 0) newStyle |= WS_SYSMENU;
  if (!options.frameFlags || (*options.frameFlags & FrameStandard)) {
    flags |= FrameIcon | FrameTitle | SysButtonClose;
    if (style & WS_MAXIMIZEBOX) flags |= SysButtonMaximize;
    if (style & WS_MINIMIZEBOX) flags |= SysButtonMinimize;
  }
  m_frameFlags = flags | FrameShadow;

  newStyle |= WS_POPUP;
  // The property is set before the frame maker runs, so FromWindow finds this host from inside it.
  SetPropW(window, kPropHostWindow, this);
  m_defaultCursor = DefaultCursor();
  // The system border styles go so the window has no system frame; a resizable window gets
  // WS_THICKFRAME back only at the end, once the new procedure answers WM_NCCALCSIZE.
  newStyle &= ~(WS_THICKFRAME | WS_DLGFRAME | WS_BORDER);
  if (!(m_frameFlags & SysButtonMinimize)) newStyle &= ~WS_MINIMIZEBOX;
  if (!(m_frameFlags & SysButtonMaximize)) newStyle &= ~WS_MAXIMIZEBOX;
  SetWindowLongW(window, GWL_STYLE, newStyle);

  // The host's size is the whole window rectangle, since the client area is made to cover the
  // whole window.
  RECT rect{};
  GetWindowRect(window, &rect);
  m_width = rect.right - rect.left;
  m_height = rect.bottom - rect.top;
  m_windowDc.Reset(window);
  CreateSurfaces();
  if (IsLayered()) SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);

  m_updateQueue.Clear();
  // From here on the window's messages reach WindowProc; the old procedure is kept for PassOn and
  // for OnDestroy to restore.
  m_thunk = std::make_unique<WndProcThunk>(this, &HostWindow::ThunkedWindowProc);
  m_oldWndProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_thunk->Procedure())));

  // Painting stays suspended while the frame maker creates the title-bar elements. SetBackground
  // then rebuilds the skin with no transition, so only a layered window is shown here, by Present.
  m_paintingSuspended = true;
  if (const HostFrameMaker& makeFrame = CurrentHostFrameMaker()) m_frame = makeFrame(*this);
  m_paintingSuspended = false;
  // A missing background colour is passed as -1, which keeps the picture's average colour.
  SetBackground(options.picture, options.backgroundColor ? std::optional<int>(static_cast<int>(*options.backgroundColor))
                                                         : std::optional<int>(-1),
                BackgroundTransition::None);
  if (IsLayered()) Present();

  EnsureCommonControls();
  m_tooltipWindow = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0,
                                    0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (m_tooltipWindow) {
    SetWindowPos(m_tooltipWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    // TTF_SUBCLASS lets the tooltip watch the host window's mouse messages itself;
    // TTM_SETMAXTIPWIDTH sets a wrap width of 1024 pixels.
    m_toolInfo = TOOLINFOA{};
    m_toolInfo.cbSize = kToolInfoSize;
    m_toolInfo.uFlags = TTF_SUBCLASS;
    m_toolInfo.hwnd = window;
    SendMessageA(m_tooltipWindow, TTM_SETMAXTIPWIDTH, 0, 1024);
  }
  if (m_resizable) SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | WS_THICKFRAME);
  return true;
}

void HostWindow::LayoutFrame() {
  if (m_frameFlags == 0 || !m_frame) return;
  m_frame->Layout(m_width);
}

// The old procedure is restored first, so no later message reaches this object through the thunk.
// Each sibling is read before Destroy runs on the element before it. The thunk is dropped last,
// which makes a second call, from the destructor after WM_DESTROY, return at once.
void HostWindow::OnDestroy() {
  if (!m_thunk) return;
  m_paintingSuspended = true;
  SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldWndProc));
  m_updateQueue.Clear();
  for (Element* element = m_firstChild; element;) {
    Element* next = element->NextSibling();
    element->Destroy();
    element = next;
  }
  m_elementClipRegion.reset();
  m_elementClipGdi.reset();
  m_backgroundImage.reset();
  if (m_tooltipWindow) {
    SendMessageA(m_tooltipWindow, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&m_toolInfo));
    DestroyWindow(m_tooltipWindow);
    m_tooltipWindow = nullptr;
  }
  // Capture is released only when a press or mouse tracking may hold it.
  if (m_pressActive || m_mouseTracking) ReleaseCapture();
  m_pressActive = m_mouseTracking = false;
  m_pressed = m_focus = m_hover = m_keyboardFocus = nullptr;
  m_firstChild = m_lastChild = nullptr;
  m_frameFlags = 0;
  m_backBuffer.Release();
  m_background.Release();
  m_fade.Release();
  m_windowDc.Release();
  m_accessKeys.clear();
  m_frame.reset();
  RemovePropW(m_window, kPropHostWindow);
  m_thunk.reset();
  m_paintingSuspended = false;
}

// Clears every reference the host keeps to an element that is going away, releasing capture when
// it held an active press, and removes all of its access keys.
void HostWindow::ForgetElement(Element* element) {
  if (m_pressed == element) {
    m_pressed = nullptr;
    if (m_pressActive) ReleaseCapture();
    m_pressActive = false;
  }
  if (m_focus == element) m_focus = nullptr;
  if (m_hover == element) m_hover = nullptr;
  if (m_keyboardFocus == element) m_keyboardFocus = nullptr;
  std::erase_if(m_accessKeys, [element](const auto& entry) { return entry.first == element; });
}

// ---- window procedure ---------------------------------------------------------

LRESULT CALLBACK HostWindow::ThunkedWindowProc(void* host, UINT message, WPARAM wParam, LPARAM lParam) {
  return static_cast<HostWindow*>(host)->WindowProc(message, wParam, lParam);
}

// The pass-on tail. The update queue is flushed on this same thread, so it
// can only be busy here when this message arrived from inside a flush;
// waiting for it would wait for ourselves, so the message goes on at once.
LRESULT HostWindow::PassOn(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(m_oldWndProc, m_window, message, wParam, lParam);
}

LRESULT HostWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The hook sees each message first; only kNotHandled lets normal handling continue.
  if (m_messageHook) {
    const LRESULT hooked = m_messageHook(m_window, message, wParam, lParam);
    if (hooked != kNotHandled) return hooked;
  }
  switch (message) {
    case WM_DESTROY: {
      // The old procedure and window are read before OnDestroy, so the original procedure still
      // receives WM_DESTROY after the host has let go.
      const WNDPROC previous = m_oldWndProc;
      const HWND window = m_window;
      OnDestroy();
      return CallWindowProcW(previous, window, message, wParam, lParam);
    }
    case WM_SIZE:
      OnSize(wParam, lParam);
      break;
    case WM_ACTIVATE:
      OnActivate(wParam, lParam);
      break;
    case WM_SETTEXT:
      return OnSetText(wParam, lParam);
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_CLOSE:
      // After the close animation the window is hidden, then the message goes on to the old
      // procedure.
      RunCloseAnimation();
      ShowWindow(m_window, SW_HIDE);
      break;
    case WM_SETCURSOR:
      // Only when the cursor is over this window itself; the hovered element's cursor wins over
      // the default one.
      if (reinterpret_cast<HWND>(wParam) != m_window) break;
      SetCursor(m_hover && m_hover->Cursor() ? m_hover->Cursor() : m_defaultCursor);
      return 1;
    case WM_NCACTIVATE:
      // Answered without passing on, so the default non-client activation drawing never runs.
      return 1;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_STYLECHANGED: {
      const LONG style = GetWindowLongW(m_window, GWL_STYLE);
      if (style & (WS_DLGFRAME | WS_BORDER)) SetWindowLongW(m_window, GWL_STYLE, style & ~(WS_DLGFRAME | WS_BORDER));
      break;
    }
    case WM_NCCALCSIZE:
      if (wParam) return 1;  // the client area covers the whole window
      break;
    case WM_KEYDOWN:
      OnKeyDown(message, wParam, lParam);
      break;
    case WM_SYSCHAR:
      if (OnSysChar(message, wParam, lParam)) return 0;
      break;
    case WM_IME_COMPOSITION:
      // A focus element that takes the result string answers it; the
      // default handling would send the same text again as characters.
      if (m_focus && Element::Dispatch(m_focus, message, wParam, lParam) != kNotHandled) return 0;
      break;
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_COMMAND:
    case WM_MOUSEWHEEL:
      Element::Dispatch(m_focus, message, wParam, lParam);
      break;
    case WM_MOUSEMOVE:
      // TME_LEAVE is requested once per entry; OnMouseLeave clears the flag so the next move asks
      // again.
      if (!m_mouseTracking) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_window, 0};
        TrackMouseEvent(&track);
        m_mouseTracking = true;
      }
      RouteMouse(message, wParam, lParam);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      RouteMouse(message, wParam, lParam);
      break;
    case WM_LBUTTONDBLCLK:
      // A double click is routed as a press marked with DOUBLE_CLICK_MARK and is not passed on.
      SendMessageW(m_window, WM_LBUTTONDOWN, DOUBLE_CLICK_MARK, lParam);
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave(wParam, lParam);
      break;
    case WM_TIMER:
      // Only timers set with an element's handle as id reach an element.
      if (IsElementOf(m_firstChild, reinterpret_cast<Element*>(wParam)))
        Element::Dispatch(reinterpret_cast<Element*>(wParam), message, wParam, lParam);
      break;
    case HWM_SETFOCUS:
      // A null element in lParam is ignored.
      if (lParam) SetFocus(reinterpret_cast<Element*>(lParam), false);
      break;
    case HWM_SETHOTKEY:
      return SetAccessKey(reinterpret_cast<Element*>(wParam), static_cast<int>(lParam));
    case HWM_PRESENT:
      Present();
      break;
    case HWM_REPAINT:
      return OnRepaintMessage(wParam, lParam);
    case HWM_MOVED:
      return OnMoved(reinterpret_cast<Element*>(wParam), lParam);
    case HWM_DISPATCH:
      return OnDispatchMessage(wParam, lParam);
    case HWM_INVOKE:
      return OnInvoke(wParam, lParam);
    default:
      break;
  }
  return PassOn(message, wParam, lParam);
}

// On activation a remembered pressed element gets its focus back. On deactivation the hover
// element is told the mouse left, and an active press loses focus and capture while m_pressed is
// kept.
void HostWindow::OnActivate(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != WA_INACTIVE) {
    if (m_pressed) Element::Dispatch(m_pressed, ELM_SETFOCUS, wParam, lParam);
    return;
  }
  if (m_hover) Element::Dispatch(m_hover, ELM_MOUSELEAVE, wParam, lParam);
  if (m_pressActive) {
    Element::Dispatch(m_pressed, ELM_KILLFOCUS, wParam, lParam);
    ReleaseCapture();
    m_pressActive = false;  // the pressed element stays remembered
  }
}

LRESULT HostWindow::OnSetText(WPARAM wParam, LPARAM lParam) {
  // The title changes only when the old procedure accepted the text (1) and lParam is non-null;
  // the UTF-16 text goes to the frame in the ANSI code page.
  const LRESULT result = CallWindowProcW(m_oldWndProc, m_window, WM_SETTEXT, wParam, lParam);
  if (result == 1 && m_frame && lParam)
    m_frame->TitleChanged(Utf16ToText(reinterpret_cast<const wchar_t*>(lParam), kCodePageAnsi));
  return result;
}

void HostWindow::OnMouseLeave(WPARAM wParam, LPARAM lParam) {
  m_mouseTracking = false;
  ReleaseCapture();
  // The leave callback runs after the element's ELM_MOUSELEAVE and while m_hover still names it.
  if (!m_hover) return;
  Element* left = m_hover;
  Element::Dispatch(left, ELM_MOUSELEAVE, wParam, lParam);
  if (m_onMouseLeave) m_onMouseLeave(m_window, left, 0, 0, left->Kind());
  m_hover = nullptr;
}

// ---- element messages ----------------------------------------------------------

LRESULT HostWindow::OnDispatchMessage(WPARAM wParam, LPARAM lParam) {
  // A posted message is a heap block owned here, so it is copied before being deleted; a sent one
  // stays the sender's.
  auto* packed = reinterpret_cast<PackedMessage*>(lParam);
  if (!packed) return 0;
  const PackedMessage message = *packed;
  if (message.posted) delete packed;
  return Element::Dispatch(reinterpret_cast<Element*>(wParam), message.message, message.wParam, message.lParam);
}

// Mode 1 means posted: the rectangle is copied, freed, repainted and 0 is returned. Any other mode
// repaints, then also passes the message on.
LRESULT HostWindow::OnRepaintMessage(WPARAM wParam, LPARAM lParam) {
  auto* rect = reinterpret_cast<RectF*>(lParam);
  if (!rect) return 0;
  const RectF copy = *rect;
  if (wParam == 1) delete rect;  // posted: ours to free
  Repaint(copy, static_cast<int>(wParam));
  return wParam == 1 ? 0 : PassOn(HWM_REPAINT, wParam, lParam);
}

// The element always gets ELM_MOVED. With repaint 1 its old and new bounds are recomposed and
// presented, unless painting is suspended, which returns 0.
LRESULT HostWindow::OnMoved(Element* element, LPARAM repaint) {
  Element::Dispatch(element, ELM_MOVED, 0, 0);
  if (repaint != 1) return 1;
  if (m_paintingSuspended) return 0;
  ComposeRect(element->PreviousBounds(), true);
  ComposeRect(element->Bounds(), true);
  return 1;
}

LRESULT HostWindow::OnInvoke(WPARAM wParam, LPARAM lParam) {
  auto* action = reinterpret_cast<std::function<void()>*>(lParam);
  if (!action) return 0;
  // The unique_ptr frees a posted action even when calling it throws.
  if (wParam == 1) {
    std::unique_ptr<std::function<void()>> owned(action);  // posted: ours to free
    (*owned)();
  } else {
    (*action)();
  }
  return 0;
}
