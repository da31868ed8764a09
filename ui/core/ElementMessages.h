#pragma once
// Message codes, element kinds and fixed values of the toolkit.
//
// Elements receive Win32 messages with their usual numbers plus the ELM_
// codes below; host windows receive the HWM_ codes (same numeric range, sent
// to the host HWND, never to elements). Handlers answer kNotHandled to leave
// a message to the default handling.

#include <windows.h>

inline constexpr int kNotHandled = -1;

// To elements.
inline constexpr UINT ELM_SETFOCUS = 0x2800;
inline constexpr UINT ELM_KILLFOCUS = 0x2801;
inline constexpr UINT ELM_MOUSEENTER = 0x2802;
inline constexpr UINT ELM_MOUSELEAVE = 0x2803;
inline constexpr UINT ELM_CLICK = 0x2804;
inline constexpr UINT ELM_SIZE = 0x2805;
inline constexpr UINT ELM_HIDE = 0x2806;
inline constexpr UINT ELM_SHOW = 0x2807;
inline constexpr UINT ELM_DRAWTRANSITION = 0x2808;
inline constexpr UINT ELM_RADIOGROUP = 0x2809;
inline constexpr UINT ELM_QUERYPRESS = 0x280A;
inline constexpr UINT ELM_QUERYDISABLEDLOOK = 0x280E;
inline constexpr UINT ELM_MOVED = 0x2811;
inline constexpr UINT ELM_QUERYFOCUS = 0x2814;
inline constexpr UINT ELM_OPACITY = 0x2815;
inline constexpr UINT ELM_REFRESH = 0x2816;
inline constexpr UINT ELM_TRANSITIONSTART = 0x2817;
inline constexpr UINT ELM_TRANSITIONEND = 0x2818;

// To host windows.
inline constexpr UINT HWM_SETFOCUS = 0x2800;   // lParam: element to focus
inline constexpr UINT HWM_SETHOTKEY = 0x280B;  // wParam: element, lParam: access key (0 removes)
inline constexpr UINT HWM_PRESENT = 0x280D;    // show the back buffer (layered windows)
// wParam 1: posted, compose now; lParam is a new RectF the host deletes.
// wParam 0: sent, queue; lParam is the sender's RectF.
inline constexpr UINT HWM_REPAINT = 0x2810;
inline constexpr UINT HWM_MOVED = 0x2811;      // wParam: element, lParam 1: repaint old and new rectangle
inline constexpr UINT HWM_DISPATCH = 0x2812;   // wParam: element, lParam: PackedMessage*
// Runs a closure on the host window's thread (wParam 0: sent, the caller owns
// the closure; wParam 1: posted, the host deletes it). Our own addition: every
// change to element state is made on the UI thread this way.
inline constexpr UINT HWM_INVOKE = WM_APP + 0x2812;

// wParam of a WM_LBUTTONDOWN that the host made from a double click.
inline constexpr WPARAM DOUBLE_CLICK_MARK = 10086;
// Handler code that fires on DOUBLE_CLICK_MARK presses (WM_LBUTTONDBLCLK).
inline constexpr UINT kDoubleClickHandlerCode = 515;

// One message carried through HWM_DISPATCH. A posted one lives on the heap
// and the host deletes it after delivery; a sent one is the sender's.
struct PackedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool posted = false;
};

enum ElementKind : int {
  kKindSysButton = 1,  // skipped by Tab, never focused
  kKindTextElement = 2,
  kKindLabel = 3,
  kKindPicture = 4,
  kKindListView = 8,
  kKindEditBox = 9,
  kKindRadioButton = 11,
  kKindScrollBar = 19,
  kKindMenuPanel = 20,
  kKindDialogButton = 23,
  kKindProgressBar = 24,
};

// Repaint transition effects.
enum TransitionEffect : int {
  kTransitionCrossFade = 0,
  kTransitionSlideDown = 1,
  kTransitionSlideUp = 2,
  kTransitionSlideRight = 3,
  kTransitionSlideLeft = 4,
};
