#pragma once
// The list view's private messages to itself, below the element codes. The
// model operations send or post them so that painting runs on the UI thread.

#include <windows.h>

inline constexpr UINT kListRowRepaint = 0x1006;      // wParam: kind; lParam: row
inline constexpr UINT kListCleared = 0x1009;
inline constexpr UINT kListScrollTo = 0x1013;        // lParam: vertical position
inline constexpr UINT kListScrollRange = 0x1014;
inline constexpr UINT kListColumnsChanged = 0x101A;  // lParam 1: the rows too
inline constexpr UINT kListShownRowsChanged = 0x101B;  // every visible row; lParam 1: the header too

// Kinds of a row repaint.
inline constexpr WPARAM kRowChanged = 0;
inline constexpr WPARAM kRowInserted = 1;
inline constexpr WPARAM kRowDeleted = 2;
