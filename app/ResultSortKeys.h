#pragma once
// The sort keys of the result list's columns (SortKey, ListRows.h): each
// turns a cell's text into bytes whose byte order is the order the column
// sorts in, or into no key for a cell without a value, which goes last in
// both directions. No Windows dependency.

#include <optional>
#include <string>
#include <string_view>

// "序号": the row's rank as a number ("7" before "10"); anything but ASCII
// digits has no key.
std::optional<std::string> NumberSortKey(std::string_view cell);

// "文件标题": code-page-936 order with ASCII letters compared without case.
// GBK places the common characters (GB 2312 level 1) in pinyin order, so
// this is pinyin order for them; Wine's CompareStringA for locale 0x0804 is
// not (it puts 长 after 额), so the bytes decide. Every title has a key.
std::optional<std::string> TitleSortKey(std::string_view cell);

// "文件大小": the size in bytes. A number (decimals allowed) and a unit B,
// K/KB, M/MB, G/GB or T/TB in any case (powers of 1024), spaces allowed
// around them; a bare number is bytes. Anything else ("未知", "") has no key.
std::optional<std::string> SizeSortKey(std::string_view cell);
