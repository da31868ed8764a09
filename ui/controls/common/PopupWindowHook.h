#pragma once
// The message hook shared by the toolkit's popup windows (message boxes and
// popup menus), installed with HostWindow::SetMessageHook. It sees every
// message of the window first and always lets the host go on (kNotHandled):
//
//   WM_ACTIVATE (inactive)  a menu window losing activation to a window that
//                           is no menu window closes the whole menu chain
//                           (WM_CLOSE posted to the root); a window marked
//                           kCloseOnDeactivate closes itself
//   WM_KEYDOWN              a menu window gets the key again as WM_SYSCHAR, so
//                           plain letters act as access keys; Escape posts
//                           WM_CLOSE to the window on any popup window
//   WM_DESTROY              removes the popup properties of the window
//
// The window's kind is its Qm_Wnd_Flags property (PopupKind).

#include <windows.h>

LRESULT PopupWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
