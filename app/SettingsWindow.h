#pragma once
// The settings window: a modal dialog over the main window, drawn with the
// toolkit's own controls in the message box's skinned frame (the owner's
// look, the backdrop strip, the title bar with its close button).
//
// Layout (pixels, client coordinates of the 360 x 330 window):
//
//   y = 40   "代理服务器："
//   y = 62   ( ) 不使用代理                  (one radio group)
//   y = 84   ( ) 使用系统的 Internet 选项
//   y = 106  ( ) HTTP 代理
//   y = 130  地址 [host]  端口 [port]
//   y = 154  用户名 [user]
//   y = 178  密码 [password, shown as *]
//   y = 210  同时获取的页数（1-3） [pages]
//   y = 234  整个搜索的时限（秒） [deadline]
//   y = 262  the problem line (red; empty while there is none)
//   y = 295  确定 (202) 取消 (277), 70 x 24, as the message box's buttons
//
//   input                          what happens
//   确定 with input the checks     the window closes; the settings are returned
//     accept (SettingsForm.h)
//   确定 with refused input        the window stays, the problem line says why
//                                  and the box at fault takes the focus
//   取消, Escape, the close button the window closes; nothing is returned
//
// UI thread only.

#include <windows.h>

#include <optional>

#include "app/Settings.h"

// The window's caption.
inline constexpr const char* kSettingsWindowTitle = "设置";

// Shows the window over `owner` filled from `settings` (the password
// unsealed into its box) and runs its modal loop. Returns `settings` with
// the window's values once confirmed with acceptable input (a changed
// password sealed anew; the drive choice, domain, count, position and
// unknown keys as given); nothing when the window was cancelled or closed.
std::optional<Settings> ShowSettingsWindow(HWND owner, const Settings& settings);
