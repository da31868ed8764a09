#pragma once
// The result list's context menu, on the toolkit's PopupMenu. UI thread.
//
// Opened by a right-button release over the list and by the context-menu
// key while the list has the focus:
//   on a row (the one under the pointer; for the key, the focused row):
//     "打开链接"      the row's link to the shell, as a double click does (web
//                     addresses only)
//     "复制链接"      the row's link (kLinkColumn) to the clipboard as text
//     "复制全部链接"  every row's link, one a line, in row order
//   over no row (for the key: no focused row): only "复制全部链接";
//   on an empty list: no menu.

#include <string>
#include <string_view>

class ListView;

inline constexpr std::string_view kOpenLinkItem = "打开链接";
inline constexpr std::string_view kCopyLinkItem = "复制链接";
inline constexpr std::string_view kCopyAllLinksItem = "复制全部链接";

// Binds the menu to the list's right-button release and its key presses.
// Once, after the list exists.
void InstallResultListMenu(ListView& list);

// Every row's link in row order, joined by CR LF (no line break after the
// last); "" for an empty list.
std::string AllLinks(ListView& list);
