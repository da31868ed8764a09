/*
 * Each visible item of an open popup-menu window is a panel element that draws its item and runs
 * that item's part of menu tracking. The host delivers element messages to HandleMessage. Pointer
 * entry highlights the panel and starts a one-shot hover timer, and its expiry runs UpdateSubmenu.
 * UpdateSubmenu reads and writes window properties that the whole menu chain shares (the root
 * window, the open submenu, the active panel) to close a submenu or open one. ShowSubmenu blocks
 * in a nested message loop, so opening returns only after the submenu is gone. A click on a
 * command item hides the window, posts a close to the root and delivers the command.
 */
#include "ui/controls/popupmenu/MenuPanel.h"

#include <cmath>

#include "ui/controls/stringformat/StringFormatSpec.h"
#include "ui/core/Canvas.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/HostWindow.h"
#include "ui/core/ImageResources.h"
#include "ui/core/Surface.h"
#include "ui/core/Toolkit.h"
#include "ui/core/WindowProperties.h"

// Sections: creation and messages · tracking (timers, submenus, the choice) · painting.

namespace {

constexpr UINT kHoverDelay = 500;     // ms the pointer rests on an item before its submenu opens
constexpr UINT kReopenDelay = 300;    // ms between closing one submenu and opening the next
constexpr float kCaptionLeft = 30;
constexpr float kSubmenuArrowRoom = 12;
const RectF kImageBox(2, 1, 20, 20);
constexpr ARGB kSeparatorColour = 0xFEB7C4CC;  // RGB(183, 196, 204) at alpha 254
constexpr ARGB kHighlightTextDark = 0xE6000000;  // black at 230
constexpr ARGB kHighlightTextLight = 0xFEFFFFFF;
constexpr ARGB kArrowPlain = 0x78000000;         // black at 120
constexpr ARGB kArrowHighlighted = 0xE6FFFFFF;   // white at 230
constexpr int kHighlightAlpha = 225;
// A menu without an owner host highlights in the toolkit's default blue.
constexpr COLORREF kFallbackHighlight = RGB(0, 136, 255);

// Window properties hold handles as HANDLE; an unset property reads as null.
HWND PropWindow(HWND window, const wchar_t* name) { return static_cast<HWND>(GetPropW(window, name)); }

// Replaces only the alpha byte: WithAlpha(0xE6FFFFFF, 184) gives 0xB8FFFFFF.
ARGB WithAlpha(ARGB argb, int alpha) { return (argb & 0x00FFFFFFu) | (static_cast<ARGB>(alpha) << 24); }

// The background colour of the host of the chain's owner window.
COLORREF OwnerBackground(HWND menuWindow) {
  // Every menu of a chain stores the same root, and the root's parent is the window it was opened
  // on, so any level finds the same owner host.
  HWND root = PropWindow(menuWindow, kPropMenuRoot);
  HostWindow* owner = HostWindow::FromWindow(root ? GetParent(root) : nullptr);
  return owner ? owner->BackgroundColor() : kFallbackHighlight;
}

// One line, trimmed with an ellipsis, '&' marking the underlined access key.
GdipStringFormatPtr CaptionFormat() {
  return StringFormatSpec::SingleLine(Gdiplus::StringAlignmentNear, Gdiplus::StringTrimmingEllipsisCharacter,
                                      Gdiplus::HotkeyPrefixShow);
}

// Takes the character after the first '&': "&File" gives 'F', while "Save&" and "Save" give 0.
unsigned AccessKeyOf(const std::wstring& text) {
  const size_t amp = text.find(L'&');
  if (amp == std::wstring::npos || amp + 1 >= text.size()) return 0;
  return text[amp + 1];
}

// One function-local scheduler serves all panels; while it is empty, ScheduleMenuTimer falls back
// to SetTimer.
MenuTimerScheduler& TimerScheduler() {
  static MenuTimerScheduler scheduler;
  return scheduler;
}

}  // namespace

// With a scheduler set, SetTimer is not called, so WM_TIMER arrives only if the scheduler arranges
// it.
void ScheduleMenuTimer(HWND window, UINT_PTR id, UINT milliseconds) {
  if (TimerScheduler())
    TimerScheduler()(window, id, milliseconds);
  else
    SetTimer(window, id, milliseconds, nullptr);
}

void PopupMenu::SetTimerScheduler(MenuTimerScheduler scheduler) { TimerScheduler() = std::move(scheduler); }

// ---- creation and messages ------------------------------------------------------

MenuPanel::~MenuPanel() {
  // A panel whose Create never succeeded has no element to destroy.
  if (IsCreated()) Destroy();
}

MenuPanel* MenuPanel::Create(HWND menuWindow, int x, int y, int width, int height, const MenuItem& item,
                             bool visible) {
  // A second Create keeps the first item and element and ignores the new arguments.
  if (IsCreated()) return this;
  m_item = item;
  m_format = CaptionFormat();
  ElementOptions options;
  options.visible = visible;
  options.focusable = true;
  options.transitionInterval = 0;
  const RectF rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                   static_cast<float>(height));
  // On failure m_item and m_format stay set but the caller gets null.
  return Element::Create(menuWindow, rect, kKindMenuPanel, options) ? this : nullptr;
}

int MenuPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_CREATE:
      // Registers the access key with the host, passing the panel as wParam and the character as
      // lParam; a caption without '&' registers nothing.
      if (const unsigned key = AccessKeyOf(m_item.text))
        SendMessageW(HostWindow(), HWM_SETHOTKEY, reinterpret_cast<WPARAM>(this), static_cast<LPARAM>(key));
      break;
    case WM_PAINT:
      // Repaints with the last look asked for, so a system repaint keeps a highlight.
      Paint(m_look);
      break;
    case WM_DESTROY:
      // The timer id is the panel's address, which keeps timers on the shared menu window distinct
      // per panel; killing it here stops a pending timer firing for a destroyed panel.
      KillTimer(HostWindow(), TimerId());
      m_format.reset();
      break;
    case ELM_MOUSEENTER:
      OnMouseEnter();
      break;
    case ELM_MOUSELEAVE:
      // Asked for Plain, but PaintItem keeps a submenu item that holds the focus highlighted.
      Paint(Look::Plain);
      break;
    case WM_TIMER:
      if (wParam != TimerId()) break;
      // Killed first because a Windows timer repeats; this makes the hover timer one-shot.
      KillTimer(HostWindow(), TimerId());
      UpdateSubmenu(Reopen::AfterDelay);
      break;
    case ELM_CLICK:
      OnClick();
      break;
    default:
      break;
  }
  // Every message reports kNotHandled, whichever case ran.
  return kNotHandled;
}

int MenuPanel::WidthToShow(const MenuItem& item) {
  if (item.type == MenuItemType::Separator || !DefaultFont()) return 0;
  Surface measuring;
  const GdipStringFormatPtr format = CaptionFormat();
  if (!measuring.Create(1, 1, Surface::Graphics::Yes) || !format) return 0;
  // The whole string is measured, not a character range: Wine's range
  // measuring leaves out the last character, and a caption drawn into that
  // width loses it. A zero layout leaves the line unbounded.
  RectF bounds;
  // bounds.X carries the format's leading offset, so it is added to the width below.
  if (!MeasureText(measuring.GraphicsContext(), item.text.c_str(), DefaultFont(), RectF(), format.get(), bounds))
    return 0;
  const float arrowRoom = item.type == MenuItemType::Submenu ? kSubmenuArrowRoom : 0;
  // Example: a submenu item measuring X 2 and width 60.4 needs 30 + 2 + 60.4 + 12 = 104.4, rounded
  // up to 105.
  return static_cast<int>(std::ceil(kCaptionLeft + bounds.X + bounds.Width + arrowRoom));
}

// ---- tracking ------------------------------------------------------------------

void MenuPanel::StartTimer(UINT milliseconds) { ScheduleMenuTimer(HostWindow(), TimerId(), milliseconds); }

void MenuPanel::OnMouseEnter() {
  class HostWindow* host = Host();
  if (!host) return;
  // The focus marks the item whose submenu is open (or the keyboard's
  // choice); the pointer takes the highlight over from it.
  if (Element* focus = host->Focus(); focus && focus != this) {
    host->ReplaceFocus(nullptr);
    Element::Dispatch(focus, ELM_MOUSELEAVE, 0, 0);
  } else if (focus == this) {
    host->ReplaceFocus(nullptr);
  }
  Paint(Look::Highlighted);
  // Each entry restarts the 500 ms wait, since setting a timer with an existing id replaces it.
  StartTimer(kHoverDelay);
}

void MenuPanel::UpdateSubmenu(Reopen reopen, SubmenuCause cause) {
  const bool clicked = cause == SubmenuCause::Click;
  const HWND menuWindow = HostWindow();
  class HostWindow* host = Host();
  if (!host || !IsWindow(menuWindow)) return;
  // The panel whose submenu is open, stored below when it opened.
  auto* active = static_cast<Element*>(GetPropW(menuWindow, kPropMenuActivePanel));
  const HWND submenu = PropWindow(menuWindow, kPropMenuSubmenu);
  if (submenu && IsWindow(submenu)) {
    POINT pointer{};
    GetCursorPos(&pointer);
    // The pointer moved into the submenu: it stays open, and the active panel regains the focus,
    // so its mouse-leave paint stays highlighted.
    if (WindowFromPoint(pointer) == submenu) {
      if (active) {
        host->ReplaceFocus(active);
        Element::Dispatch(active, ELM_MOUSELEAVE, 0, 0);
      }
      return;
    }
    RECT rect{};
    GetWindowRect(menuWindow, &rect);
    // A click counts this panel as under the pointer; otherwise the screen pointer is hit-tested
    // in the menu window's own coordinates.
    Element* under = clicked ? this : host->ElementAt(pointer.x - rect.left, pointer.y - rect.top);
    // Back on the panel that owns the open submenu: nothing changes.
    if (under == active) return;
    SetForegroundWindow(GetParent(submenu));
    // The link is cleared before the posted close takes effect, so the reopen path below sees no
    // submenu.
    SetPropW(menuWindow, kPropMenuSubmenu, nullptr);
    PostMessageW(submenu, WM_CLOSE, 0, 0);
    // AtOnce recurses with the link cleared, so the recursive call goes straight to opening.
    // AfterDelay waits 300 ms, then reruns with the hover cause.
    if (reopen == Reopen::AtOnce)
      UpdateSubmenu(Reopen::AfterDelay, cause);
    else
      StartTimer(kReopenDelay);
    return;
  }
  // Opens only for a submenu item with a menu attached, and only if the pointer still rests on it
  // or it was clicked.
  if ((!clicked && host->Hover() != this) || m_item.type != MenuItemType::Submenu || !m_item.submenu) return;
  host->ReplaceFocus(this);
  Paint(Look::Plain);  // shown highlighted all the same: a submenu item holding the focus
  SetPropW(menuWindow, kPropMenuActivePanel, this);
  PopupMenu* menu = m_item.submenu;
  // Blocks in the submenu's own loop; this window's messages are still dispatched meanwhile.
  menu->ShowSubmenu(menuWindow);
  // The submenu has closed. The window may have gone with it (the owner
  // closed, a command chosen); then nothing of it may be touched.
  if (IsWindow(menuWindow) && GetPropW(menuWindow, kPropMenuSubmenu) &&
      !IsWindow(PropWindow(menuWindow, kPropMenuSubmenu)))
    SetPropW(menuWindow, kPropMenuSubmenu, nullptr);
}

void MenuPanel::OnClick() {
  switch (m_item.type) {
    case MenuItemType::Submenu:
      // A click opens without the hover delay.
      UpdateSubmenu(Reopen::AtOnce, SubmenuCause::Click);
      break;
    case MenuItemType::Command:
      DeliverCommand();
      break;
    default:
      break;  // a separator: the menu stays open
  }
}

void MenuPanel::DeliverCommand() {
  const HWND menuWindow = HostWindow();
  // Hidden before delivery so the menu is gone while the command's handler runs.
  ShowWindow(menuWindow, SW_HIDE);
  const HWND root = PropWindow(menuWindow, kPropMenuRoot);
  const HWND owner = root ? GetParent(root) : nullptr;
  if (owner) SetForegroundWindow(owner);
  // Posted, so the root closes only once the message loop runs again after this returns.
  if (root) PostMessageW(root, WM_CLOSE, 0, 0);
  // Copies: the handlers below may close the menu and destroy this panel.
  const MenuItem item = m_item;
  if (item.delivery == MenuDelivery::WmCommand) {
    if (owner)
      SendMessageW(owner, WM_COMMAND, item.command, reinterpret_cast<LPARAM>(GetPropW(root, kPropMenuEventElement)));
  } else if (item.routine) {
    // A routine-delivered item with no routine set does nothing.
    item.routine();
  }
}

// ---- painting ------------------------------------------------------------------

void MenuPanel::Paint(Look look) {
  ElementPaint paint;
  // EndPaint runs even when painting cannot start, balancing BeginPaint.
  if (!BeginPaint(this, paint) || !paint.graphics) {
    EndPaint(this, paint);
    return;
  }
  PaintItem(paint.graphics, Width(), Height(), look);
  EndPaint(this, paint);
  // Recorded only after a successful paint, so a failed one keeps the earlier look.
  m_look = look;
}

void MenuPanel::PaintItem(GpGraphics* graphics, int w, int h, Look look) {
  if (m_item.type == MenuItemType::Separator) {
    Canvas::DrawLine(graphics, kSeparatorColour, 0, 1, static_cast<float>(w - 3), 1);
    return;
  }
  // A submenu item holding the focus has its submenu open and stays highlighted.
  if (look == Look::Plain && m_item.type == MenuItemType::Submenu && HasFocus()) look = Look::Highlighted;

  ARGB textColour = m_item.textColor;
  if (look == Look::Highlighted) {
    ARGB highlight = m_item.highlightColor;
    // A highlight colour of 0 means the owner host's background at alpha 225.
    if (highlight == 0) highlight = Canvas::ArgbFromColor(OwnerBackground(HostWindow()), kHighlightAlpha);
    // Light text on a dark highlight, dark text on a light one.
    textColour = Canvas::IsDarkColor(highlight) ? kHighlightTextLight : kHighlightTextDark;
    const RectF box(0, 0, static_cast<float>(w - 1), static_cast<float>(h - 1));
    if (GdipSolidFillPtr brush = Canvas::MakeSolidBrush(highlight))
      gdip::GdipFillRectangle(graphics, brush.get(), box.X, box.Y, box.Width, box.Height);
    // Example: alpha 225 gives a frame alpha of trunc(184.5) = 184.
    const int frameAlpha = static_cast<int>((highlight >> 24) * 0.82);
    Canvas::DrawFrame(graphics, box, WithAlpha(highlight, frameAlpha));
  }

  Gdiplus::REAL fontHeight = 0;
  if (DefaultFont()) gdip::GdipGetFontHeight(DefaultFont(), graphics, &fontHeight);
  // Centres the caption vertically: h 22 with font height 15 gives trunc(7 / 2 + 1) = 4.
  const float top = std::trunc((h - fontHeight) / 2 + 1);
  const float arrowRoom = m_item.type == MenuItemType::Submenu ? kSubmenuArrowRoom : 0;
  RectF caption(kCaptionLeft, top, w - kCaptionLeft - arrowRoom, h - top);
  Canvas::DrawText(graphics, caption, m_item.text.c_str(), DefaultFont(), textColour, m_format.get(),
                   m_item.textEffect, m_item.effectColor ? std::optional<ARGB>(m_item.effectColor) : std::nullopt);

  if (m_item.type == MenuItemType::Submenu) {
    const ARGB fill = look == Look::Highlighted ? kArrowHighlighted : kArrowPlain;
    const float x = static_cast<float>(w), y = static_cast<float>(h) / 2;
    // A small right-pointing triangle 3 px wide, set 5 to 8 px in from the right edge.
    const PointF arrow[] = {{x - 8, y - 4.5f}, {x - 5, y - 1}, {x - 8, y + 2.5f}};
    if (GdipSolidFillPtr brush = Canvas::MakeSolidBrush(fill))
      gdip::GdipFillPolygon(graphics, brush.get(), arrow, 3, Gdiplus::FillModeAlternate);
    if (GdipPenPtr pen = Canvas::MakePen(WithAlpha(fill, static_cast<int>((fill >> 24) * 0.8))))
      gdip::GdipDrawPolygon(graphics, pen.get(), arrow, 3);
  }

  const bool checked = m_item.state == kMenuItemChecked;
  // A checked item shows the check mark in place of its own image.
  std::span<const unsigned char> bytes = checked ? MenuCheckMarkPng() : std::span<const unsigned char>(m_item.image);
  if (bytes.empty()) return;
  // Decoded for this paint only: menus are short-lived and images small.
  GdipImagePtr image(ImageFromBytes(bytes));
  if (!image) return;
  // The clip keeps a larger image inside the 20 px box and off the caption, and it is reset
  // afterwards.
  Canvas::SetClipRect(graphics, kImageBox, Gdiplus::CombineModeReplace);
  Canvas::DrawImageCentered(graphics, image.get(), kImageBox, Canvas::Centred::Yes);
  Canvas::ResetClip(graphics);
}
