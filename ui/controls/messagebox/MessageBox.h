#pragma once
// ShowMessageBox: the toolkit's modal message box. A small skinned window of
// its own with an optional icon, a wrapped text, a row of buttons chosen by
// the kind, and the toolkit's frame (title and close button). It runs a modal
// loop over the thread until a button is pressed or the box is closed: the
// caller's windows keep painting and running timers, their keyboard and
// mouse input is dropped.
//
// Layout (pixels): 320 x 150; text area (85, 43, 200, 50) with an icon,
// (30, 43, 260, 50) without; a wider or taller text grows the window by the
// text size plus the margins (120 or 60 across, 100 down). Buttons stand
// right to left at x = width - 75 * i - 8, y = height - 35 (i = 1, 2, ...),
// 70 x 24 (Button) or 70 x 26 (SkinnedButton).
//
// UI thread only.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/HostWindow.h"

// Button sets; captions right to left (caption = result).
enum MessageBoxKind : int {
  kMessageBoxOk = 0,                // "确认" = 0
  kMessageBoxOkCancel = 1,          // "取消" = 1, "确认" = 0
  kMessageBoxAbortRetryIgnore = 2,  // "忽略" = 4, "重试" = 3, "放弃" = 2
  kMessageBoxYesNoCancel = 3,       // "取消" = 1, "否(&N)" = 6, "是(&Y)" = 5
  kMessageBoxYesNo = 4,             // "否(&N)" = 6, "是(&Y)" = 5
  kMessageBoxRetryCancel = 5,       // "取消" = 1, "重试" = 3
};

// Result codes. A box closed any other way (Escape, the close button,
// closing the window, a failed creation) returns kResultCancel.
enum MessageBoxResult : int {
  kResultOk = 0,
  kResultCancel = 1,
  kResultAbort = 2,
  kResultRetry = 3,
  kResultIgnore = 4,
  kResultYes = 5,
  kResultNo = 6,
};

// Icon values (those of the MB_ICON flags); any other nonzero value shows the
// error picture.
enum MessageBoxIcon : int {
  kIconNone = 0,
  kIconError = 16,
  kIconQuestion = 32,
  kIconWarning = 48,
  kIconInformation = 64,
  kIconSuccess = 128,
};

enum class MessageBoxButtons { Plain, Skinned };  // Button or SkinnedButton

// Called as (box window, width, height) after the buttons and the text exist
// and before the box is shown.
using MessageBoxCreatedCallback = std::function<void(HWND box, int width, int height)>;

struct MessageBoxOptions {
  int kind = kMessageBoxOk;
  std::string title = "提示：";
  int icon = kIconNone;
  MessageBoxCreatedCallback onCreated;
  bool beep = true;            // MessageBeep(icon) when an icon is shown
  bool centreOnOwner = false;  // else centred on the work area
  int frameFlags = FrameTitle | SysButtonClose;
  // Right to left, replacing the kind's captions; used only when it has as
  // many entries as the kind has buttons.
  std::vector<std::string> captions;
  int defaultButton = 1;  // 1-based from the right; outside the buttons: 1
  // When set, the host is created with these options (frameFlags above and
  // resizable false win); otherwise the box borrows the owner host's look, or
  // is blue (RGB 0, 136, 255) at layered alpha 210 without an owner host.
  std::optional<HostWindowOptions> appearance;
  int showAnimation = 0;
  std::optional<int> closeAnimation;
  MessageBoxButtons buttons = MessageBoxButtons::Plain;
};

// The kind's captions, right to left (kind 0 for a kind outside 0..5).
std::vector<std::string> MessageBoxCaptions(int kind);

// The look of a popup window owned by `owner`, for the box and for dialog
// windows built like it: the owner host's (transparency, picture layout,
// frame style, nine-grid, skin) when `owner` has a host, else blue (RGB 0,
// 136, 255) at layered alpha 210. Frame flags and resizing are the caller's.
HostWindowOptions PopupHostLook(HWND owner);

// The box's background painter (HostWindow::SetOnPaintBackground): the
// backdrop strip over the window, and the icon on a message box.
void PaintMessageBoxBackground(HWND box, GpGraphics* graphics, int width, int height);

// Shows the box owned by `owner` (may be null) with `text` (local code page)
// and returns the result code of the button pressed. A kind outside 0..5 is
// shown as kind 0.
int ShowMessageBox(HWND owner, std::string_view text, const MessageBoxOptions& options = {});
