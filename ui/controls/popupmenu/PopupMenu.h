#pragma once
// PopupMenu: the toolkit's context menu. The application keeps a list of
// items and changes it at will; Popup shows them as a small borderless,
// layered, topmost tool window at the pointer and runs a message loop of its
// own until the menu has closed. A submenu item opens another PopupMenu next
// to it with a nested loop of the same kind. A chosen command is delivered
// before Popup returns: as WM_COMMAND to the owner window or by calling a
// routine.
//
//   items        AddItem, RemoveItem, Clear, Count, IsValidIndex and the
//                per-item properties (1-based indexes, 0 meaning none)
//   looks        SetWidth, SetColor, SetOnShown, SetBackgroundPainter,
//                DefaultBackground
//   showing      Popup (a root menu), ShowSubmenu (a submenu of an open
//                menu window), Run (the one routine both use)
//
// Item operations act on the menu's own list: an open menu works on copies
// its panels took, so a change shows the next time the menu opens. Invalid
// indexes change nothing and read as 0, "" or empty bytes.
//
// Threads: UI thread only. Popup blocks its caller while the menu is open,
// and the loop keeps dispatching every window of the thread (timers,
// painting, the owner's input).
//
// Geometry of a menu window W x H (pixels): items from y = 8, one under the
// other; an item panel at x = 8, W - 16 wide, 22 high; a separator at x = 33,
// W - 40 wide, 3 high; 8 pixels free below the last item. H = 16 + 22 per
// item + 3 per separator; W is the given width (at least 50) or the widest
// raw caption on the screen DC + 50 (+ 15 when there is a submenu item),
// widened where a panel needs more to show its whole caption
// (MenuPanel::WidthToShow + 16).

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/GdiPlus.h"
#include "ui/core/HostWindow.h"

class PopupMenu;

// MenuItem::state values. Any other value behaves as kMenuItemNormal.
enum MenuItemState : int {
  kMenuItemNormal = 0,
  kMenuItemDisabled = -1,  // drawn at half opacity; takes neither pointer nor keys
  kMenuItemChecked = 4,    // the check mark is drawn instead of the image
  kMenuItemHidden = 5,     // takes no room and gets no panel
};

enum class MenuItemType : int { Command = 0, Separator = 1, Submenu = 2 };

// How a command item delivers the choice.
enum class MenuDelivery : int {
  Routine = 0,    // calls MenuItem::routine
  WmCommand = 1,  // SendMessageW(owner, WM_COMMAND, command, element the menu was opened on)
};

inline constexpr ARGB kMenuTextColor = 0xD2000000;  // black at alpha 210

// One item. The menu and each open panel own their own copies.
struct MenuItem {
  std::wstring text;                 // "&" marks the access key, drawn underlined
  std::vector<unsigned char> image;  // an image file in memory (ImageFromBytes); may be empty
  int state = kMenuItemNormal;
  MenuItemType type = MenuItemType::Command;
  MenuDelivery delivery = MenuDelivery::Routine;
  UINT_PTR command = 0;              // the WM_COMMAND wParam (MenuDelivery::WmCommand)
  std::function<void()> routine;     // called for MenuDelivery::Routine; none: nothing happens
  PopupMenu* submenu = nullptr;      // MenuItemType::Submenu: the menu it opens (PopupMenu::Self)
  ARGB textColor = kMenuTextColor;   // caption colour when not highlighted
  int textEffect = 0;                // a Canvas::DrawText effect (3 glow, 4 halo, else none)
  ARGB effectColor = 0;              // halo colour; 0 automatic
  ARGB highlightColor = 0;           // 0: the owner's background colour at alpha 225
};

// The optional arguments of AddItem, with their defaults.
struct MenuItemOptions {
  std::vector<unsigned char> image;
  int state = kMenuItemNormal;
  MenuItemType type = MenuItemType::Command;
  MenuDelivery delivery = MenuDelivery::Routine;
  UINT_PTR command = 0;
  std::function<void()> routine;
  PopupMenu* submenu = nullptr;
  ARGB textColor = kMenuTextColor;
  int textEffect = 0;
  ARGB effectColor = 0;
  ARGB highlightColor = 0;
};

// Called as (menu window, isRoot) after the panels exist and before the
// window is shown.
using MenuShownCallback = std::function<void(HWND menuWindow, bool isRoot)>;

// Test hook: when set, menu panels schedule their hover timers through it
// instead of SetTimer (window, id, milliseconds), so a test can fire them by
// sending WM_TIMER (id) to the window itself. Pass {} to go back to SetTimer.
using MenuTimerScheduler = std::function<void(HWND window, UINT_PTR id, UINT milliseconds)>;

enum class MenuLevel { Root, Submenu };

class PopupMenu {
 public:
  PopupMenu() = default;
  // Copies the items (a submenu reference stays a reference).
  PopupMenu(const PopupMenu& other);
  PopupMenu& operator=(const PopupMenu& other);
  ~PopupMenu();

  // Opens the menu as a root menu owned by `owner` (may be null) at (x, y)
  // in screen coordinates; (0, 0) means at the pointer, flipped to stay in
  // the work area. A position given is used unchanged. Returns when the menu
  // has closed.
  void Popup(HWND owner, int x = 0, int y = 0);
  // Opens the menu as a submenu of the open menu window `parentMenuWindow`,
  // next to that window's focus panel; nothing happens when it has none.
  // Returns when the submenu has closed.
  void ShowSubmenu(HWND parentMenuWindow);

  // Appends an item; `text` is local-code-page text (stored as UTF-16).
  void AddItem(std::string_view text, MenuItemOptions options = {});
  // False for an invalid index; otherwise removes the item.
  bool RemoveItem(int index);
  void Clear();
  int Count() const { return static_cast<int>(m_items.size()); }
  bool IsValidIndex(int index) const { return index >= 1 && index <= Count(); }

  int ItemState(int index) const;
  int ItemState(int index, int state);
  std::string ItemText(int index) const;  // local code page
  std::string ItemText(int index, std::string_view text);
  std::wstring ItemWideText(int index) const;
  std::wstring ItemWideText(int index, std::wstring_view text);
  std::vector<unsigned char> ItemImage(int index) const;
  std::vector<unsigned char> ItemImage(int index, std::vector<unsigned char> bytes);
  // The whole record (a copy); an empty record for an invalid index.
  MenuItem Item(int index) const;

  // ARGB; 0 means the owner host's background colour. A nonzero colour also
  // becomes the highlight of every present item whose highlight is 0.
  void SetColor(ARGB color);
  ARGB Color() const { return m_color; }
  // 0 sizes the window to its captions; a width below 50 becomes 50.
  void SetWidth(int width) { m_width = width; }
  int Width() const { return m_width; }
  // The reference to store as a submenu item's `submenu`.
  PopupMenu* Self() { return this; }
  MenuShownCallback SetOnShown(MenuShownCallback callback);
  PaintBackgroundCallback SetBackgroundPainter(PaintBackgroundCallback painter);

  // Opens one menu window and runs its loop (both Popup and ShowSubmenu).
  static void Run(HWND owner, int x, int y, int width, const std::vector<MenuItem>& items, MenuLevel level,
                  const MenuShownCallback& onShown, const PaintBackgroundCallback& backgroundPainter,
                  ARGB color);
  // The background painter used when none is set: a white rounded panel with
  // an outline, a soft shadow and the tinted icon column.
  static void DefaultBackground(HWND menuWindow, GpGraphics* graphics, int width, int height);

  static void SetTimerScheduler(MenuTimerScheduler scheduler);

 private:
  std::vector<MenuItem> m_items;
  int m_width = 0;
  MenuShownCallback m_onShown;
  PaintBackgroundCallback m_backgroundPainter;
  ARGB m_color = 0;
};
