#pragma once
// The columns of the result list, as the search job fills them, the list's
// menu reads them and the main window lays them out. Column numbers are
// 1-based, as the list's operations take them. No Windows dependency.

// The row's number, counted from 1 in the order the rows were added; the
// first cell of a row, written when the row is inserted.
inline constexpr int kNumberColumn = 1;
// The hit's title, without the engine's highlight tags.
inline constexpr int kTitleColumn = 2;
// The file's size as the engine wrote it, or "未知" for drives whose hits
// carry none.
inline constexpr int kSizeColumn = 3;
// The hit's link; hidden (width 0), opened by a double click and by the menu.
inline constexpr int kLinkColumn = 4;
// The hint "双击打开".
inline constexpr int kOpenHintColumn = 5;

inline constexpr int kResultColumnCount = 5;
