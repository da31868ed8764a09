#pragma once
// The parts of a search that need no network or window: reading the wanted
// count, the number of result pages, the query addresses and the cell texts.
// No Windows dependency.

#include <optional>
#include <string>
#include <string_view>

// The leading decimal number of a wanted-count box's text: optional spaces, an
// optional sign, then ASCII or full-width digits (A3 B0 .. A3 B9). 0 when the
// text does not begin with a number; clamped to the int range.
int ParseCount(std::string_view text);

// Result pages for a count read twice (the box may change in between): ten
// hits a page, rounded up for a positive count; none for zero or less.
int PageCount(int firstCount, int secondCount);

// A number as "%.13g" writes it: 0, 10, 1230.
std::string FormatNumber(double value);

// Every byte that is not an unreserved URL character (A-Z a-z 0-9 - . _ ~)
// as %XX, so the engine receives exactly the bytes given: a "&" or "#" in a
// keyword cannot cut the query, and 中 in UTF-8 (E4 B8 AD) becomes %E4%B8%AD.
std::string PercentEncode(std::string_view bytes);

// The query address for a keyword on a net-disk domain: engineRoot
// ("http://host[:port]") + "/s?ie=utf-8&wd=site%3A%28" + domain + "%29%20" +
// keyword, with "&pn=" + offset for a result page. `domain` and `keyword`
// are UTF-8 text (not the code-page-936 text of the boxes: convert it with
// GbkToUtf8 first), sent percent-encoded; "ie=utf-8" tells the engine so.
std::string SearchAddress(std::string_view engineRoot, std::string_view domain, std::string_view keyword,
                          std::optional<int> pageOffset = std::nullopt);

// The title without the engine's highlight tags: every "<em>" removed, then
// every "</em>".
std::string RemoveHighlight(std::string_view title);
