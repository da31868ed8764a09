#pragma once
// The result list's context menu, on the toolkit's PopupMenu. UI thread.
//
// Opened by a right-button release over the list and by the context-menu
// key while the list has the focus:
//   on a row (the one under the pointer; for the key, the focused row):
//     "打开链接"      the row's link to the shell, as a double click does (web
//                     addresses only)
//     "复制链接"      the row's link (kLinkColumn) to the clipboard as text;
//                     when the row is one of several selected rows, the
//                     links of every selected row, one a line, top to bottom
//     "复制全部链接"  every row's link, one a line, top to bottom
//     "导出结果…"     the rows to a CSV file (ResultExport.h)
//   over no row (for the key: no focused row): "复制全部链接" and "导出结果…";
//   on an empty list: no menu.
// Ctrl+C while the list has the focus copies the selected rows' links, as
// "复制链接" does for several rows.

#include <functional>
#include <string>
#include <string_view>

class ListView;

inline constexpr std::string_view kOpenLinkItem = "打开链接";
inline constexpr std::string_view kCopyLinkItem = "复制链接";
inline constexpr std::string_view kCopyAllLinksItem = "复制全部链接";
inline constexpr std::string_view kExportItem = "导出结果…";

// Gives the keyword the rows were searched for (code-page-936 text).
using KeywordSource = std::function<std::string()>;

// Binds the menu to the list's right-button release and its key presses.
// Once, after the list exists; `keyword` names the exported file.
void InstallResultListMenu(ListView& list, KeywordSource keyword);

// Every row's link top to bottom, joined by CR LF (no line break after the
// last); "" for an empty list.
std::string AllLinks(ListView& list);

// The selected rows' links top to bottom, joined as AllLinks joins them.
std::string SelectedLinks(ListView& list);
