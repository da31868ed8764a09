#pragma once
// Cookie texts: pairs name=value separated by ";" (and a space in texts built
// here). A pair ending in "=deleted" deletes the cookie. Cookie texts are
// bytes, not code-page-936 text: ';', '=' and the ASCII space are found byte
// by byte, whatever byte comes before them. No Windows dependency.

#include <string>
#include <string_view>
#include <vector>

// Merges the cookies a response set (`newer`) into those the caller holds
// (`older`): newer pairs first, one per name (of a name set twice, the later
// pair), then older pairs the newer text does not name, deletions dropped. Both variables lose their spaces; the
// merged text is stored into `older` and returned.
std::string MergeCookies(std::string& older, std::string& newer);

// The text before the first "=", trimmed of ASCII spaces (the whole pair when it has none).
std::string CookieName(std::string_view pair);

// True when some pair of the list has exactly this name.
bool HasCookieName(const std::vector<std::string>& pairs, std::string_view name);
