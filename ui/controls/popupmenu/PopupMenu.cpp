#include "ui/controls/popupmenu/PopupMenu.h"

#include <cmath>
#include <memory>

#include "ui/controls/common/PopupWindowHook.h"
#include "ui/controls/popupmenu/MenuPanel.h"
#include "ui/core/Canvas.h"
#include "ui/core/GdiHandles.h"
#include "ui/core/Toolkit.h"
#include "ui/core/WindowProperties.h"
#include "text/Encoding.h"

// Sections: items · showing (Popup, ShowSubmenu, Run and its helpers) · the default background.

namespace {

constexpr int kMinimumWidth = 50;
constexpr int kCaptionRoom = 50;        // added to the widest caption
constexpr int kSubmenuArrowWidth = 15;  // added to an automatic width with a submenu item
constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 3;
constexpr int kItemLeft = 8;
constexpr int kSeparatorLeft = 33;
constexpr int kSeparatorInset = 40;      // a separator is this much narrower than the menu
constexpr int kMargin = 8;               // above the first item and below the last
constexpr int kSubmenuOverlap = 10;      // a submenu covers this much of its parent
constexpr int kSubmenuRise = 7;          // a submenu's first item lines up one pixel below its panel's top
constexpr int kFlipSlack = 5;
constexpr int kLayeredAlpha = 240;
constexpr DWORD kMenuExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
// WS_SYSMENU and the class-specific bits the menu window must not keep.
constexpr LONG kStyleBitsToClear = 0x000804B0;
constexpr int kWipeDuration = 100;
constexpr COLORREF kFallbackBackground = RGB(0, 136, 255);

bool IsHidden(const MenuItem& item) { return item.state == kMenuItemHidden; }

COLORREF RgbFromArgb(ARGB argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

struct MenuSize {
  int width = 0;
  int height = 0;
};

// The window's size: the items' heights, and for an automatic width (0) the
// widest caption, measured on the screen DC with its default font (the raw
// caption, '&' included), or the panels' own need where that is wider.
MenuSize MeasureMenu(const std::vector<MenuItem>& items, int requestedWidth) {
  MenuSize size{requestedWidth, 0};
  const bool automatic = requestedWidth == 0;
  bool hasSubmenu = false;
  int widthToShow = 0;
  const WindowDc screen(nullptr);
  for (const MenuItem& item : items) {
    if (IsHidden(item)) continue;
    if (item.type == MenuItemType::Separator) {
      size.height += kSeparatorHeight;
      continue;
    }
    size.height += kItemHeight;
    if (!automatic) continue;
    SIZE extent{};
    GetTextExtentPoint32W(screen.Get(), item.text.c_str(), static_cast<int>(item.text.size()), &extent);
    size.width = std::max<int>(size.width, extent.cx + kCaptionRoom);
    widthToShow = std::max(widthToShow, MenuPanel::WidthToShow(item) + 2 * kItemLeft);
    if (item.type == MenuItemType::Submenu) hasSubmenu = true;
  }
  size.height += 2 * kMargin;
  if (automatic && hasSubmenu) size.width += kSubmenuArrowWidth;
  // The screen DC's default font is not the font the panels draw with, and
  // a caption wider in the panels' font than that width allows would be cut.
  if (automatic) size.width = std::max(size.width, widthToShow);
  return size;
}

struct Placement {
  int x = 0;
  int y = 0;
  bool flipped = false;
  bool ok = true;
};

// Where a root menu opens: at (x, y) when given, else at the pointer, flipped
// to stay inside the work area.
Placement PlaceRoot(int x, int y, const MenuSize& size, const WorkAreaRect& area) {
  if (x != 0 || y != 0) return {x, y};
  POINT pointer{};
  GetCursorPos(&pointer);
  Placement place{pointer.x, pointer.y};
  if (place.x + size.width - kFlipSlack > area.width - area.left) place.x -= size.width;
  if (place.y + size.height > area.height - area.top) place.y = place.y - size.height + kFlipSlack;
  return place;
}

// Where a submenu opens: beside its parent's focus panel, on the left when
// the right side has no room. Not ok when the parent has no focus panel.
Placement PlaceSubmenu(HWND parent, const MenuSize& size, const WorkAreaRect& area) {
  HostWindow* parentHost = HostWindow::FromWindow(parent);
  Element* panel = parentHost ? parentHost->Focus() : nullptr;
  if (!panel) return {.ok = false};
  RECT p{};
  GetWindowRect(parent, &p);
  const RectF e = panel->Bounds();
  Placement place;
  place.x = p.right - kSubmenuOverlap;
  place.y = static_cast<int>(std::trunc(p.top + e.Y - kSubmenuRise));
  if (place.x + size.width - kFlipSlack > area.width - area.left) {
    place.x = p.left - size.width + kSubmenuOverlap;
    place.flipped = true;
  }
  if (place.y + size.height > area.height - area.top)
    place.y = static_cast<int>(std::trunc(p.top + e.Y + e.Height - size.height + kSubmenuRise));
  return place;
}

// Links the menu window into its chain through window properties: the popup
// mark, the root menu of the chain, for a root the element it was opened on
// (which takes the focus) and for a submenu its parent's link to it, and the
// colour the background painter reads.
void MarkMenuWindow(HWND window, HWND owner, MenuLevel level, ARGB color) {
  SetPropW(window, kPropPopupFlags, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(kPopupMenu)));
  if (level == MenuLevel::Root) {
    SetPropW(window, kPropMenuRoot, window);
    if (HostWindow* ownerHost = HostWindow::FromWindow(owner)) {
      POINT pointer{};
      GetCursorPos(&pointer);
      RECT rect{};
      GetWindowRect(owner, &rect);
      Element* under = ownerHost->ElementAt(pointer.x - rect.left, pointer.y - rect.top);
      SetPropW(window, kPropMenuEventElement, under);
      // The element the menu was opened on takes the focus, so the command's
      // WM_COMMAND reaches it through its host.
      SendMessageW(owner, HWM_SETFOCUS, 0, reinterpret_cast<LPARAM>(under));
    }
  } else {
    SetPropW(window, kPropMenuRoot, GetPropW(owner, kPropMenuRoot));
    SetPropW(owner, kPropMenuSubmenu, window);
  }
  SetPropW(window, kPropMenuColour, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(color)));
}

COLORREF HostBackground(HWND owner, ARGB color) {
  if (color != 0) return RgbFromArgb(color);
  HWND root = owner ? static_cast<HWND>(GetPropW(owner, kPropMenuRoot)) : nullptr;
  HostWindow* ownerHost = HostWindow::FromWindow(root ? GetParent(root) : owner);
  return ownerHost ? ownerHost->BackgroundColor() : kFallbackBackground;
}

// The menu's own modal loop, until its window is gone. Every message of the
// thread is dispatched, so the owner and the other menus of the chain keep
// working while it runs. A WM_QUIT ends it and is consumed.
void RunMenuLoop(HWND window) {
  MSG message;
  while (IsWindow(window)) {
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

// ---- items -------------------------------------------------------------------------

PopupMenu::PopupMenu(const PopupMenu& other) = default;
PopupMenu& PopupMenu::operator=(const PopupMenu& other) = default;
PopupMenu::~PopupMenu() = default;

void PopupMenu::AddItem(std::string_view text, MenuItemOptions options) {
  MenuItem item;
  item.text = TextToWide(text);
  item.image = std::move(options.image);
  item.state = options.state;
  item.type = options.type;
  item.delivery = options.delivery;
  item.command = options.command;
  item.routine = std::move(options.routine);
  item.submenu = options.submenu;
  item.textColor = options.textColor;
  item.textEffect = options.textEffect;
  item.effectColor = options.effectColor;
  item.highlightColor = options.highlightColor;
  m_items.push_back(std::move(item));
}

bool PopupMenu::RemoveItem(int index) {
  if (!IsValidIndex(index)) return false;
  m_items.erase(m_items.begin() + (index - 1));
  return true;
}

void PopupMenu::Clear() { m_items.clear(); }

int PopupMenu::ItemState(int index) const { return IsValidIndex(index) ? m_items[index - 1].state : 0; }

int PopupMenu::ItemState(int index, int state) {
  if (!IsValidIndex(index)) return 0;
  return m_items[index - 1].state = state;
}

std::string PopupMenu::ItemText(int index) const {
  return IsValidIndex(index) ? Utf16ToText(m_items[index - 1].text, kCodePageAnsi) : std::string();
}

std::string PopupMenu::ItemText(int index, std::string_view text) {
  if (!IsValidIndex(index)) return {};
  m_items[index - 1].text = TextToWide(text);
  return ItemText(index);
}

std::wstring PopupMenu::ItemWideText(int index) const {
  return IsValidIndex(index) ? m_items[index - 1].text : std::wstring();
}

std::wstring PopupMenu::ItemWideText(int index, std::wstring_view text) {
  if (!IsValidIndex(index)) return {};
  return m_items[index - 1].text = std::wstring(text);
}

std::vector<unsigned char> PopupMenu::ItemImage(int index) const {
  return IsValidIndex(index) ? m_items[index - 1].image : std::vector<unsigned char>();
}

std::vector<unsigned char> PopupMenu::ItemImage(int index, std::vector<unsigned char> bytes) {
  if (!IsValidIndex(index)) return {};
  return m_items[index - 1].image = std::move(bytes);
}

MenuItem PopupMenu::Item(int index) const { return IsValidIndex(index) ? m_items[index - 1] : MenuItem{}; }

void PopupMenu::SetColor(ARGB color) {
  m_color = color;
  if (color == 0) return;
  for (MenuItem& item : m_items)
    if (item.highlightColor == 0) item.highlightColor = color;
}

MenuShownCallback PopupMenu::SetOnShown(MenuShownCallback callback) {
  m_onShown = std::move(callback);
  return m_onShown;
}

PaintBackgroundCallback PopupMenu::SetBackgroundPainter(PaintBackgroundCallback painter) {
  m_backgroundPainter = std::move(painter);
  return m_backgroundPainter;
}

// ---- showing -----------------------------------------------------------------------

void PopupMenu::Popup(HWND owner, int x, int y) {
  // Run works on copies, so the menu may change (or go) while it is open.
  const std::vector<MenuItem> items = m_items;
  const MenuShownCallback onShown = m_onShown;
  const PaintBackgroundCallback painter = m_backgroundPainter;
  Run(owner, x, y, m_width, items, MenuLevel::Root, onShown, painter, m_color);
}

void PopupMenu::ShowSubmenu(HWND parentMenuWindow) {
  const std::vector<MenuItem> items = m_items;
  const MenuShownCallback onShown = m_onShown;
  const PaintBackgroundCallback painter = m_backgroundPainter;
  Run(parentMenuWindow, 0, 0, m_width, items, MenuLevel::Submenu, onShown, painter, m_color);
}

void PopupMenu::Run(HWND owner, int x, int y, int width, const std::vector<MenuItem>& items, MenuLevel level,
                    const MenuShownCallback& onShown, const PaintBackgroundCallback& backgroundPainter,
                    ARGB color) {
  if (width != 0 && width < kMinimumWidth) width = kMinimumWidth;
  const WorkAreaRect area = WorkArea();
  const MenuSize size = MeasureMenu(items, width);

  auto host = std::make_unique<HostWindow>();
  Placement place;
  if (level == MenuLevel::Root) {
    place = PlaceRoot(x, y, size, area);
  } else {
    host->SetCloseAnimation(kAnimationWipeLeft);
    place = PlaceSubmenu(owner, size, area);
    if (!place.ok) return;
    if (place.flipped) host->SetCloseAnimation(kAnimationWipeRight);
  }

  ToolkitWindowOptions windowOptions;
  windowOptions.parent = owner;
  windowOptions.caption = "Qavlux_Menu";
  windowOptions.x = place.x;
  windowOptions.y = place.y;
  windowOptions.width = size.width;
  windowOptions.height = size.height;
  windowOptions.style = WS_POPUP;
  windowOptions.exStyle = kMenuExStyle;
  const HWND window = CreateToolkitWindow(windowOptions);
  if (!window) return;
  MarkMenuWindow(window, owner, level, color);

  host->SetOnPaintBackground(backgroundPainter ? backgroundPainter : PaintBackgroundCallback(&DefaultBackground));
  HostWindowOptions hostOptions;
  hostOptions.backgroundColor = HostBackground(owner, color);
  hostOptions.frameFlags = 0;
  hostOptions.layeredAlpha = kLayeredAlpha;
  hostOptions.frameStyle = kFrameStylePictureOnly;
  hostOptions.spareOption = 0;
  hostOptions.resizable = false;
  hostOptions.draggable = false;
  host->Create(window, hostOptions);
  host->SetMessageHook(&PopupWindowHook);
  if (const LONG style = GetWindowLongW(window, GWL_STYLE); style & kStyleBitsToClear)
    SetWindowLongW(window, GWL_STYLE, style & ~kStyleBitsToClear);

  // One panel per visible item, top to bottom; hidden items take no room.
  std::vector<std::unique_ptr<MenuPanel>> panels;
  int top = kMargin;
  for (const MenuItem& item : items) {
    if (IsHidden(item)) continue;
    auto panel = std::make_unique<MenuPanel>();
    if (item.type == MenuItemType::Separator) {
      panel->Create(window, kSeparatorLeft, top, size.width - kSeparatorInset, kSeparatorHeight, item);
      top += kSeparatorHeight;
    } else {
      panel->Create(window, kItemLeft, top, size.width - 2 * kItemLeft, kItemHeight, item);
      top += kItemHeight;
    }
    if (item.state == kMenuItemDisabled) panel->Disabled(true);
    panels.push_back(std::move(panel));
  }

  if (onShown) onShown(window, level == MenuLevel::Root);
  if (IsWindow(window)) {
    if (level == MenuLevel::Root)
      host->Show(kAnimationNone);
    else
      host->Show(place.flipped ? kAnimationWipeRight : kAnimationWipeLeft, kWipeDuration);
  }
  if (IsWindow(window)) SetForegroundWindow(window);

  RunMenuLoop(window);
  // A loop ended by WM_QUIT leaves the window behind; it must not outlive
  // its host object.
  if (IsWindow(window)) DestroyWindow(window);
  panels.clear();
  host.reset();
}

// ---- the default background ----------------------------------------------------------

void PopupMenu::DefaultBackground(HWND menuWindow, GpGraphics* graphics, int w, int h) {
  gdip::GdipGraphicsClear(graphics, 0x00FFFFFF);
  RectF panel(6, 6, static_cast<float>(w - 12), static_cast<float>(h - 12));
  Canvas::FillRoundRect(graphics, panel, 4, 0xEAFFFFFF);  // white at 234
  // An outline and a soft shadow: each ring one pixel further out, rounder
  // and fainter.
  struct Ring {
    float diameter;
    ARGB colour;
  };
  for (const Ring ring : {Ring{4, 0x7D000000}, Ring{7, 0x23000000}, Ring{10, 0x0F000000}, Ring{13, 0x05000000}}) {
    Canvas::DrawRoundRect(graphics, panel, ring.diameter, ring.colour, Gdiplus::DashStyleSolid);
    Canvas::AdjustRect(panel, -1, -1, 2, 2);
  }

  const auto colorProp = static_cast<ARGB>(reinterpret_cast<UINT_PTR>(GetPropW(menuWindow, kPropMenuColour)));
  COLORREF strip = colorProp ? RgbFromArgb(colorProp) : HostBackground(menuWindow, 0);
  const RectF column(8, 8, 24, static_cast<float>(h - 16));
  GdipPathPtr path = Canvas::RoundRectPath(column, 3, Gdiplus::FillModeAlternate);
  if (!path) return;
  if (GdipSolidFillPtr brush = Canvas::MakeSolidBrush(Canvas::ArgbFromColor(strip, 102)))
    gdip::GdipFillPath(graphics, brush.get(), path.get());
  if (GdipPenPtr pen = Canvas::MakePen(Canvas::ArgbFromColor(strip, 51))) gdip::GdipDrawPath(graphics, pen.get(), path.get());
}
