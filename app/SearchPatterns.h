#pragma once
// What the search engine's pages are read with. The hit patterns are matched
// line by line ("." never crosses a line end) and case-insensitively.

#include <string_view>

// The engine's own estimate of the matching results; group 1 is the number
// as the engine wrote it.
inline constexpr std::string_view kEstimatePattern = "百度为您找到相关结果约(.*)个<";

// Hits of the Baidu net disk, whose result lines carry the file's name and
// size: 1 link, 2..4 heading around the highlighted part, 5 file name, 6 size.
inline constexpr std::string_view kDetailedHitPattern =
    R"pattern(href\s*=\s*"(.*)"\s*target="_blank"\s*>(.*)<em>(.*)</em>(.*)>文件名:(.*)\s*文件大小:(.*)\s*分享者)pattern";

// Hits of every other drive: 1 link, 2..4 heading around the highlighted part.
inline constexpr std::string_view kPlainHitPattern =
    R"pattern(href\s*=\s*"(.*)"\s*target="_blank"\s*>(.*)<em>(.*)</em>(.*)</a></h3>)pattern";

// What the estimate label shows before the engine's estimate.
inline constexpr std::string_view kEstimateLabelPrefix = "资源数:";
inline constexpr std::string_view kUnknownSize = "未知";
inline constexpr std::string_view kOpenHint = "双击打开";
