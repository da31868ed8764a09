#pragma once
// The toolkit-wide context menu of the edit boxes: cut, copy, paste, a
// separator and select all. Each command is delivered as WM_COMMAND to the
// owner window with the character code of the Ctrl shortcut that does the
// same (X, C, V, A) as wParam and the element the menu was opened on as
// lParam; the host passes WM_COMMAND on to its focus element.

#include "ui/controls/popupmenu/PopupMenu.h"

inline constexpr UINT_PTR kEditCommandCut = 'X';        // 88
inline constexpr UINT_PTR kEditCommandCopy = 'C';       // 67
inline constexpr UINT_PTR kEditCommandPaste = 'V';      // 86
inline constexpr UINT_PTR kEditCommandSelectAll = 'A';  // 65

// 1-based item positions in the filled menu (4 is the separator).
inline constexpr int kEditMenuCut = 1;
inline constexpr int kEditMenuCopy = 2;
inline constexpr int kEditMenuPaste = 3;
inline constexpr int kEditMenuSelectAll = 5;

// The one shared menu, living until the process exits. UI thread only.
PopupMenu& EditContextMenu();

// Replaces the items of `menu` with "剪切(&T)", "复制(&C)", "粘贴(&P)", a
// separator and "全部选择(&A)"; run once right after ToolkitStartup.
void FillEditContextMenu(PopupMenu& menu = EditContextMenu());
