// Mouse and keyboard routing of a host window.
//
//   hit testing      HitTest
//   mouse            RouteMouse, HandleResizeBorder
//   keyboard         OnKeyDown (Tab, Enter, Space), OnSysChar (access keys)
//   focus and keys   SetFocus, SetAccessKey
//   tooltips         ShowTooltip
//   window size      OnGetMinMaxInfo, OnSize
//
// Everything here runs inside the window procedure on the UI thread. Nothing
// waits for the host window: messages to elements go through Element::Dispatch
// on this thread, and messages to the host's own window are sent from its own
// thread, which the system turns into direct calls.
//
// The left button, as RouteMouse walks it (A and B are elements that take the
// press: focusable, or answering ELM_QUERYPRESS):
//
//   input                        A receives                     B receives       callbacks
//   move over A                  ELM_MOUSEENTER, WM_MOUSEMOVE                    onMouseEnter
//   press on A                   [focus change] WM_LBUTTONDOWN                   onMouseDown [onKill/SetFocus]
//   move (captured, anywhere)    WM_MOUSEMOVE (wParam = A)                       -
//   release over A               WM_LBUTTONUP, ELM_CLICK                         onMouseUp, onClick
//   release over B instead       WM_LBUTTONUP, ELM_MOUSELEAVE   ELM_MOUSEENTER   onMouseUp, onMouseLeave, onMouseEnter
//
// A press on empty space, or on an element that does not take it, moves a
// draggable window instead (the system's own move loop, WM_NCLBUTTONDOWN
// HTCAPTION); a double click there in the title area maximises or restores.

#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "ui/core/Callback.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"

namespace {

// Sizes of the resize borders: the left and top borders are 8 pixels wide,
// the right and bottom ones 10, where the drop shadow makes the edge wider.
constexpr int kNearBorder = 8;
constexpr int kFarBorder = 10;

// A double click in this many pixels from the top, on no element, maximises.
constexpr int kTitleAreaHeight = 30;

// A maximised window overhangs each side of the work area by this much, so
// that its shadow lies off screen.
constexpr int kMaximizedOverhang = 7;
// The narrowest window: without any frame, and with a frame but no title bar
// elements to make room for.
constexpr int kBareMinimumTrackWidth = 21;
constexpr int kFrameMinimumTrackWidth = 36;

WPARAM AsParam(Element* element) { return reinterpret_cast<WPARAM>(element); }
LPARAM AsLong(Element* element) { return reinterpret_cast<LPARAM>(element); }
int KindOf(const Element* element) { return element ? element->Kind() : 0; }

// Deepest visible, enabled element of one list at (x, y), testing the last
// element first (it is drawn on top).
Element* HitTestList(Element* last, int x, int y) {
  for (Element* element = last; element; element = element->PrevSibling()) {
    if (!element->Visible() || element->Disabled() || !PointInRect(element->Bounds(), x, y)) continue;
    Element* child = HitTestList(element->LastChild(), x, y);
    return child ? child : element;
  }
  return nullptr;
}

Element* TopLevelAncestor(Element* element) {
  while (element->Parent()) element = element->Parent();
  return element;
}

bool CanTakeKeyboardFocus(const Element* element) {
  return element->Visible() && element->Focusable() && !element->Disabled() && element->Kind() != kKindSysButton;
}

unsigned FoldAsciiCase(unsigned character) {
  return character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
}

}  // namespace

// ---- hit testing --------------------------------------------------------------

Element* HostWindow::HitTest(int x, int y) const { return HitTestList(m_lastChild, x, y); }

// ---- mouse --------------------------------------------------------------------

void HostWindow::RouteMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_paintingSuspended || HandleResizeBorder(message, lParam)) return;
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  Element* target = HitTest(x, y);

  // While a press is captured every mouse message belongs to the pressed
  // element, and the hover element stays what it was until the release.
  if (m_pressActive && m_pressed) {
    Element* pressed = m_pressed;
    Element::Dispatch(pressed, message, AsParam(pressed), lParam);
    if (message != WM_LBUTTONUP) return;
    // onMouseUp reports the element the release belongs to: the one that
    // held the press.
    InvokeCallback(m_onMouseUp, m_window, pressed, wParam, lParam, KindOf(pressed));
    // An element destroyed by its own release handler or by the callback has
    // already been forgotten (and the press ended); it gets nothing more.
    const bool pressedGone = m_pressed != pressed;
    // End the press before releasing the capture: ReleaseCapture sends
    // WM_CAPTURECHANGED, and whatever runs then must see no press.
    m_pressActive = false;
    m_pressed = nullptr;
    ReleaseCapture();
    // Hit-test again: the release may have moved or hidden elements.
    target = HitTest(x, y);
    if (target == pressed && !pressedGone) {
      Element::Dispatch(target, ELM_CLICK, AsParam(target), lParam);
      InvokeCallback(m_onClick, m_window, target, wParam, lParam, KindOf(target));
    } else {
      if (!pressedGone && pressed->Visible()) {
        Element::Dispatch(pressed, ELM_MOUSELEAVE, wParam, AsLong(target));
        InvokeCallback(m_onMouseLeave, m_window, pressed, wParam, lParam, KindOf(pressed));
      }
      if (target) {
        Element::Dispatch(target, ELM_MOUSEENTER, wParam, AsLong(m_hover));
        InvokeCallback(m_onMouseEnter, m_window, target, wParam, lParam, KindOf(target));
        ShowTooltip(target, std::nullopt);
      }
    }
    m_hover = target;
    return;
  }

  if (target != m_hover && m_hover && m_hover->Visible()) {
    Element* left = m_hover;
    Element::Dispatch(left, ELM_MOUSELEAVE, wParam, AsLong(target));
    InvokeCallback(m_onMouseLeave, m_window, left, wParam, lParam, KindOf(left));
  }

  switch (message) {
    case WM_LBUTTONDOWN: {
      const bool doubleClick = wParam == DOUBLE_CLICK_MARK;
      HWND focused = GetFocus();
      if (focused != m_window) {
        if (focused) SendMessageW(focused, WM_KILLFOCUS, 0, 0);
        ::SetFocus(m_window);
      }
      bool toggled = false;
      if (target) {
        const bool takesPress = Element::Dispatch(target, ELM_QUERYPRESS, 0, 0) != kNotHandled || target->Focusable();
        if (takesPress) {
          InvokeCallback(m_onMouseDown, m_window, target, wParam, lParam, KindOf(target));
          m_pressActive = true;
          m_pressed = target;
          if (target->Focusable() && target != m_focus) {
            Element* old = m_focus;
            m_focus = target;
            m_keyboardFocus = nullptr;
            if (old) {
              Element::Dispatch(old, ELM_KILLFOCUS, wParam, AsLong(target));
              InvokeCallback(m_onKillFocus, m_window, old, wParam, lParam, KindOf(old));
            }
            Element::Dispatch(target, ELM_SETFOCUS, wParam, AsLong(old));
            InvokeCallback(m_onSetFocus, m_window, target, wParam, lParam, KindOf(target));
          }
          if (doubleClick) InvokeCallback(m_onDoubleClick, m_window, target, wParam, lParam, KindOf(target));
          SetCapture(m_window);
        } else if (doubleClick && m_frame && m_frame->IsTitleElement(target) && (m_frameFlags & FrameTitle) &&
                   (m_frameFlags & SysButtonMaximize)) {
          ToggleMaximize();
          toggled = true;
        }
      } else if (doubleClick && y < kTitleAreaHeight && (m_frameFlags & SysButtonMaximize)) {
        ToggleMaximize();
        toggled = true;
      }
      // The toggle has already handed the press to the system's move loop.
      if (!toggled && !m_pressActive && m_draggable) SendMessageW(m_window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
      break;
    }
    case WM_MOUSEMOVE:
      if (target && target != m_hover) {
        Element::Dispatch(target, ELM_MOUSEENTER, wParam, AsLong(m_hover));
        InvokeCallback(m_onMouseEnter, m_window, target, wParam, lParam, KindOf(target));
        ShowTooltip(target, std::nullopt);
      }
      break;
    case WM_RBUTTONDOWN:
      InvokeCallback(m_onRightDown, m_window, target, wParam, lParam, KindOf(target));
      break;
    case WM_RBUTTONUP:
      InvokeCallback(m_onRightUp, m_window, target, wParam, lParam, KindOf(target));
      break;
    default:
      break;
  }

  // A press made from a double click reaches the element as WM_LBUTTONDOWN
  // with DOUBLE_CLICK_MARK, where handlers bound to 515 pick it up.
  if (target) Element::Dispatch(target, message, wParam, lParam);
  m_hover = target;
}

void HostWindow::ToggleMaximize() {
  PostMessageW(m_window, WM_SYSCOMMAND, IsZoomed(m_window) ? SC_RESTORE : SC_MAXIMIZE, 0);
  SendMessageW(m_window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

bool HostWindow::HandleResizeBorder(UINT message, LPARAM lParam) {
  if (!m_resizable || m_pressActive || (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN) || IsZoomed(m_window))
    return false;
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  const int fromRight = m_width - x;
  const int fromBottom = m_height - y;
  // The codes are the WMSZ_ values, which SC_SIZE takes in its low bits.
  int code = 0;
  LPCSTR cursor = nullptr;
  if (y < kNearBorder) {
    if (x < kFarBorder) code = WMSZ_TOPLEFT, cursor = IDC_SIZENWSE;
    else if (fromRight < kFarBorder) code = WMSZ_TOPRIGHT, cursor = IDC_SIZENESW;
    else code = WMSZ_TOP, cursor = IDC_SIZENS;
  } else if (fromBottom < kFarBorder) {
    if (x < kFarBorder) code = WMSZ_BOTTOMLEFT, cursor = IDC_SIZENESW;
    else if (fromRight < kFarBorder) code = WMSZ_BOTTOMRIGHT, cursor = IDC_SIZENWSE;
    else code = WMSZ_BOTTOM, cursor = IDC_SIZENS;
  } else if (x < kNearBorder) {
    code = WMSZ_LEFT, cursor = IDC_SIZEWE;
  } else if (fromRight < kFarBorder) {
    code = WMSZ_RIGHT, cursor = IDC_SIZEWE;
  }
  if (code == 0) return false;
  ::SetCursor(LoadCursorA(nullptr, cursor));
  Element::Dispatch(m_hover, ELM_MOUSELEAVE, 0, 0);
  m_hover = nullptr;
  if (message == WM_LBUTTONDOWN) {
    // SC_SIZE takes the pointer's screen position, as the system passes it.
    POINT point{x, y};
    ClientToScreen(m_window, &point);
    SendMessageW(m_window, WM_SYSCOMMAND, SC_SIZE | code, MAKELPARAM(point.x, point.y));
  }
  return true;
}

// ---- keyboard -----------------------------------------------------------------

int HostWindow::OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_focus && Element::Dispatch(m_focus, message, wParam, lParam) != kNotHandled) return 0;
  switch (wParam) {
    case VK_TAB: {
      Element* start = m_focus ? m_focus : m_firstChild;
      if (!start) return 0;
      start = TopLevelAncestor(start);
      // Every top-level element is visited at most once, starting after the
      // current one and wrapping from the last to the first; Tab never goes
      // into an element's children.
      Element* candidate = start;
      do {
        candidate = candidate->NextSibling() ? candidate->NextSibling() : m_firstChild;
        if (!candidate) break;
        if (CanTakeKeyboardFocus(candidate)) {
          if (candidate != m_focus) SetFocus(candidate, true);
          break;
        }
      } while (candidate != start);
      break;
    }
    case VK_RETURN:
    case VK_SPACE:
      if (m_focus && m_focus->Visible() && !m_focus->Disabled()) {
        Element* focus = m_focus;
        Element::Dispatch(focus, ELM_CLICK, 0, 0);
        InvokeCallback(m_onClick, m_window, focus, WPARAM{0}, LPARAM{0}, KindOf(focus));
      }
      break;
    default:
      break;
  }
  return 0;
}

bool HostWindow::OnSysChar(UINT message, WPARAM wParam, LPARAM lParam) {
  Element::Dispatch(m_focus, message, wParam, lParam);
  const unsigned typed = FoldAsciiCase(static_cast<unsigned>(wParam));
  // Copy the candidates first: a click may register or drop access keys.
  std::vector<Element*> matches;
  for (const auto& [element, key] : m_accessKeys)
    if (FoldAsciiCase(static_cast<unsigned>(key) & 0xFF) == typed) matches.push_back(element);
  for (Element* element : matches) {
    if (!element->Visible() || element->Disabled()) continue;
    Element::Dispatch(element, ELM_CLICK, 0, 0);
    InvokeCallback(m_onClick, m_window, element, wParam, lParam, KindOf(element));
    return true;
  }
  return false;
}

// ---- focus and access keys ------------------------------------------------------

void HostWindow::SetFocus(Element* element, bool byKeyboard) {
  if (!element || !element->Handle() || element->Host() != this || element == m_focus ||
      !CanTakeKeyboardFocus(element))
    return;
  Element* old = m_focus;
  m_focus = element;
  m_keyboardFocus = byKeyboard ? element : nullptr;
  if (old) old->SendElementMessage(ELM_KILLFOCUS, 0, AsLong(element));
  element->SendElementMessage(ELM_SETFOCUS, 0, AsLong(old));
}

int HostWindow::SetAccessKey(Element* element, int key) {
  if (!element) return 1;
  auto entry = std::find_if(m_accessKeys.begin(), m_accessKeys.end(),
                            [element](const auto& pair) { return pair.first == element; });
  if (key == 0) {
    if (entry != m_accessKeys.end()) m_accessKeys.erase(entry);
  } else if (entry != m_accessKeys.end()) {
    entry->second = key;
  } else {
    m_accessKeys.emplace_back(element, key);
  }
  return 1;
}

// ---- tooltips ------------------------------------------------------------------

void HostWindow::ShowTooltip(Element* element, const std::optional<std::string>& text) {
  if (!element) return;
  // One tool serves the whole window: it is removed and added again over the
  // element, and the control shows and hides itself (TTF_SUBCLASS).
  SendMessageA(m_tooltipWindow, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&m_toolInfo));
  std::string shown = text ? *text : element->Tooltip();
  if (shown.empty()) return;
  const RectF bounds = element->Bounds();
  m_toolInfo.rect = {static_cast<LONG>(bounds.X), static_cast<LONG>(bounds.Y),
                     static_cast<LONG>(bounds.X + bounds.Width), static_cast<LONG>(bounds.Y + bounds.Height)};
  // The control copies the text on each of these messages.
  m_toolInfo.lpszText = shown.data();
  SendMessageA(m_tooltipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&m_toolInfo));
  SendMessageA(m_tooltipWindow, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&m_toolInfo));
  SendMessageA(m_tooltipWindow, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&m_toolInfo));
  m_toolInfo.lpszText = nullptr;
}

// ---- window size ----------------------------------------------------------------

void HostWindow::OnGetMinMaxInfo(MINMAXINFO* info) {
  if (!info) return;
  const WorkAreaRect area = WorkArea();
  info->ptMaxSize = {area.width + 2 * kMaximizedOverhang, area.height + 2 * kMaximizedOverhang};
  info->ptMaxPosition = {area.left - kMaximizedOverhang, area.top - kMaximizedOverhang};
  // Room for the title bar (its system buttons and icon).
  info->ptMinTrackSize.x = m_frameFlags == 0 ? kBareMinimumTrackWidth
                           : m_frame        ? m_frame->MinimumTrackWidth()
                                            : kFrameMinimumTrackWidth;
  info->ptMinTrackSize.y = m_frameFlags != 0 ? 38 : 20;
}

void HostWindow::OnSize(WPARAM wParam, LPARAM) {
  if (wParam == SIZE_MINIMIZED) return;
  RECT rect{};
  GetWindowRect(m_window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width == m_width && height == m_height) return;
  m_width = width;
  m_height = height;
  InvokeCallback(m_onResize, m_window, width, height);
  CreateSurfaces();
  // The elements keep their surfaces: a new size recomposes them, it does not
  // repaint them.
  SetBackground({}, static_cast<int>(m_backgroundColor), BackgroundTransition::Present, KeepSurfaces::Yes);
}
