#include "app/ResultListMenu.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <vector>

#include "app/LinkOpener.h"
#include "app/ResultColumns.h"
#include "app/ResultExport.h"
#include "ui/controls/common/Clipboard.h"
#include "ui/controls/listview/ListView.h"
#include "ui/controls/popupmenu/PopupMenu.h"
#include "ui/core/HostWindow.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";
// Where a menu opened from the keyboard stands: this far right of the row's
// left edge, just under the row (or this far into an empty view).
constexpr int kKeyMenuInset = 20;

MenuItemOptions Choice(std::function<void()> routine) {
  MenuItemOptions options;
  options.delivery = MenuDelivery::Routine;
  options.routine = std::move(routine);
  return options;
}

void CopyText(ListView& list, const std::string& text) { WriteClipboardText(list.HostWindow(), text); }

std::string LinksOf(ListView& list, const std::vector<int>& rows) {
  std::string links;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) links += kLineBreak;
    links += list.CellText(rows[i], kLinkColumn);
  }
  return links;
}

// What "复制链接" copies for the menu of `row`: the row's own link, or every
// selected row's link when the row is one of them.
std::string LinksToCopy(ListView& list, int row) {
  if (list.IsRowSelected(row)) return SelectedLinks(list);
  return list.CellText(row, kLinkColumn);
}

// Shows the menu for `row` (0: no row) at `screen`, or at the pointer when
// no position is given. The row's links are read when the menu opens: the
// list may change under an open menu (a running search), and the choice
// acts on the links the user saw.
void ShowMenu(ListView& list, int row, std::optional<POINT> screen, const KeywordSource& keyword) {
  if (list.RowCount() == 0) return;
  PopupMenu menu;
  if (row != 0) {
    const std::string link = list.CellText(row, kLinkColumn);
    const std::string copied = LinksToCopy(list, row);
    menu.AddItem(kOpenLinkItem, Choice([link] { OpenLink(link); }));
    menu.AddItem(kCopyLinkItem, Choice([&list, copied] { CopyText(list, copied); }));
  }
  menu.AddItem(kCopyAllLinksItem, Choice([&list] { CopyText(list, AllLinks(list)); }));
  menu.AddItem(kExportItem, Choice([&list, keyword] { ExportResults(list, keyword(), list.HostWindow()); }));
  menu.Popup(list.HostWindow(), screen ? screen->x : 0, screen ? screen->y : 0);
}

void OnRightRelease(ListView& list, LPARAM lParam, const KeywordSource& keyword) {
  int row = 0;
  list.HitTest(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), row);
  // The right press made the pressed row the focused one; a release over
  // another row (the pointer moved) opens that row's menu, so it becomes
  // the focused row too and the highlight shows which row the menu is for.
  if (row != 0 && row != list.FocusedRow()) list.FocusedRow(row);
  ShowMenu(list, row, std::nullopt, keyword);
}

// Where the key's menu opens: under the focused row, brought into view
// first, or inside the top of the view when no row is focused.
POINT KeyMenuPoint(ListView& list, int row) {
  const POINT origin = list.ViewScreenOrigin();
  POINT point{origin.x + kKeyMenuInset, origin.y + kKeyMenuInset};
  if (row == 0) return point;
  if (const std::optional<POINT> rowBottom = list.ShowRowBottomOnScreen(row)) point.y = rowBottom->y;
  return point;
}

void OnContextMenuKey(ListView& list, const KeywordSource& keyword) {
  const int row = list.FocusedRow();
  HostWindow* host = list.Host();
  const bool byKeyboard = host && host->KeyboardFocus() == &list;
  ShowMenu(list, row, KeyMenuPoint(list, row), keyword);
  // An open menu gives the focus to whatever lies under the pointer; the
  // keyboard's user goes on in the list.
  if (host && list.IsCreated() && host->Focus() != &list) host->SetFocus(&list, byKeyboard);
}

}  // namespace

std::string AllLinks(ListView& list) { return LinksOf(list, list.RowsInShownOrder()); }

std::string SelectedLinks(ListView& list) { return LinksOf(list, list.SelectedRowsInShownOrder()); }

void InstallResultListMenu(ListView& list, KeywordSource keyword) {
  list.SetEventHandler(WM_RBUTTONUP, [&list, keyword](Element*, Element*, UINT, WPARAM, LPARAM lParam) {
    OnRightRelease(list, lParam, keyword);
  });
  list.SetEventHandler(WM_KEYDOWN, [&list, keyword](Element*, Element*, UINT, WPARAM key, LPARAM) {
    if (key == VK_APPS) {
      OnContextMenuKey(list, keyword);
    } else if (key == 'C' && GetKeyState(VK_CONTROL) < 0 && list.SelectedCount() > 0) {
      CopyText(list, SelectedLinks(list));
    }
  });
}
