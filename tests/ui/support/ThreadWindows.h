#pragma once
// Finding the windows the toolkit opens on the test's thread: the tooltip of
// a host, the open popups of one kind, the item panels of an open menu.

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/controls/popupmenu/MenuPanel.h"
#include "ui/core/Element.h"
#include "ui/core/HostWindow.h"
#include "ui/core/WindowProperties.h"

namespace ui_test {

// ---- tooltips -------------------------------------------------------------------

// Whether `window` is a tooltip control.
inline bool IsTooltipWindow(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return lstrcmpiA(name, TOOLTIPS_CLASSA) == 0;
}

// The first tooltip control of this thread (the one of a test's single host
// window); null when there is none.
inline BOOL CALLBACK FindThreadTooltip(HWND window, LPARAM found) {
  if (!IsTooltipWindow(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}
inline HWND ThreadTooltipWindow() {
  HWND tooltip = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindThreadTooltip, reinterpret_cast<LPARAM>(&tooltip));
  return tooltip;
}

struct TooltipSearch {
  HWND owner;
  std::string text;
};

inline BOOL CALLBACK FindTooltipOf(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TooltipSearch*>(data);
  if (!IsTooltipWindow(window)) return TRUE;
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

// ---- popups ---------------------------------------------------------------------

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

}  // namespace ui_test
