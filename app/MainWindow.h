#pragma once
// The main window: its layout, and the handlers that connect its controls
// to the search job and to the user's browser. Everything here runs on the
// UI thread.
//
// Layout (pixels, client coordinates of the 438 x 328 window):
//
//   y = 32  keyword caption (12)  keyword box (88, 176 wide)  wanted-count
//           caption (264)  wanted-count box (320, "100")  search button
//           (368, "搜索")
//   y = 54  radio buttons 百度网盘 (8) 华为网盘 (84) 115网盘 (160) 自定义 (236)
//           and the custom domain box (300, 124 wide)
//   y = 76  the result list (10, 416 x 216): 序号 50, 文件标题 200, 文件大小
//           70, URL 0 (hidden: the link), 地址 70 ("双击打开"); the columns
//           of ResultColumns.h
//   y = 295 the progress bar (10, 416 x 3), shown while a search runs
//   y = 300 the status line (10): the promotional line at start-up, the
//           search's status once one started; the estimate label (330)
//
// The window is made of the pieces beside it: the controls (AppControls.h,
// held by the globals table), the result list's menu, Enter to search, the
// notice of a refused search, the link opener and the search job. None of
// them includes this header. The search itself, from start to end, is the
// search session's (SearchSession.h).

#include <windows.h>

#include <string>
#include <string_view>

#include "ui/core/FrameFlags.h"

class Element;

// The window's caption, the line under the list and the prompts.
inline constexpr std::string_view kProductTitle = "Qavlux 网盘搜索";
inline constexpr std::string_view kPromotionalLine = "只搜索公开分享的文件，双击结果在浏览器中打开";
inline constexpr std::string_view kEmptyKeywordPrompt = "请先输入欲查询资料的名称！";
inline constexpr std::string_view kEmptyDomainPrompt = "请输入欲查询网盘的域名，如 pan.xunlei.com、cloud.189.cn 等等！";

// Where the start-up window stands, and its size.
inline constexpr int kMainWindowX = 50;
inline constexpr int kMainWindowY = 50;
inline constexpr int kMainWindowWidth = 438;
inline constexpr int kMainWindowHeight = 328;
// Frame flags of the main host: the standard frame (icon, title, close)
// with the minimise, menu and settings buttons.
inline constexpr int kMainWindowFrameFlags = FrameStandard | SysButtonMinimize | SysButtonMenu | SysButtonSettings;
static_assert(kMainWindowFrameFlags == 1328, "the main window's frame: standard, minimise, menu and settings");
inline constexpr int kFadeInMilliseconds = 400;

// The start-up window's creation handler: the main host adopts `window`
// with the background picture, then every control is created and shows the
// run's settings (drive choice, domain, count, place), the handlers
// are bound and the window's AppControls is made (Globals().appControls).
void OnMainWindowCreate(HWND window);

// The start-up window's first activation: the window fades in.
void OnMainWindowFirstActivate();

// The start-up window's close, after the host's closing animation: the
// window's choices and place are written to the settings file
// (ProgramSettings.h), the search session is closed and running search jobs are shut out of the controls
// (AppControls::ShutToJobs) before the window and its elements are destroyed.
void OnMainWindowClose();

// The search button's click: while a search runs, stops it; otherwise as
// OnSearchRequest.
void OnSearchClick();

// Enter in the keyword or wanted-count box, or the search button when no
// search runs: checks the input (an empty keyword, or the custom choice with
// an empty domain, only prompts), sets the drive domain and hit pattern, and
// starts a search (SearchSession::Start), which ends a running one first.
void OnSearchRequest();

// The result list's double click: the focused row's link (kLinkColumn) goes
// to the shell when it is a web address; otherwise nothing happens.
void OnResultDoubleClick();

// The host's element-click callback: the menu title-bar button opens the
// title menu, the settings button the settings window (TitleMenu.h);
// anything else does nothing.
void OnTitleButtonClick(HWND window, Element* element);
