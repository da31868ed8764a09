/*
 * Reads where a search engine's redirecting result link leads, from an answer fetched without
 * following redirects. ResultLinkTarget tries a redirect status with a Location first, then, for a
 * 200 page, a window.location.replace call, then a meta refresh tag. It stops at the first target
 * found, returns nothing when that target is empty, and otherwise hands the target and the link to
 * RedirectTarget.
 */
#include "linkcheck/ResultLink.h"

#include "web/Url.h"

namespace {

// ASCII letters lowered byte by byte: the page is UTF-8, whose bytes past
// ASCII are never letters, and positions stay those of the page.
std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool IsRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Drops a backslash only when a slash follows, so the script text \/url?q=1 becomes /url?q=1; any
// other backslash is kept.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '/') continue;
    out.push_back(text[i]);
  }
  return out;
}

// The text of a string literal that starts at `open` (a quote character).
std::optional<std::string_view> QuotedAt(std::string_view page, std::size_t open) {
  if (open >= page.size() || (page[open] != '"' && page[open] != '\'')) return std::nullopt;
  const std::size_t close = page.find(page[open], open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return page.substr(open + 1, close - open - 1);
}

std::optional<std::string> ScriptTarget(std::string_view page) {
  constexpr std::string_view kCall = "window.location.replace(";
  const std::size_t call = page.find(kCall);
  if (call == std::string_view::npos) return std::nullopt;
  const std::optional<std::string_view> quoted = QuotedAt(page, call + kCall.size());
  if (!quoted) return std::nullopt;
  return Unescape(*quoted);
}

// content="0;URL='target'" (the quotes around the target are optional).
std::optional<std::string> MetaRefreshTarget(std::string_view page) {
  const std::string lower = AsciiLower(page);
  const std::size_t refresh = lower.find("http-equiv=\"refresh\"");
  if (refresh == std::string::npos) return std::nullopt;
  const std::size_t tagEnd = lower.find('>', refresh);
  const std::size_t url = lower.find("url=", refresh);
  // A url= past the end of the refresh tag belongs to other markup and is not taken.
  if (url == std::string::npos || url > tagEnd) return std::nullopt;
  std::size_t start = url + 4;
  // For content="0;URL='x'" the quote is skipped and the end is the closing '; for
  // content="0;URL=x" the end is the " that closes the attribute.
  if (start < page.size() && page[start] == '\'') ++start;
  const std::size_t end = page.find_first_of("'\"", start);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(page.substr(start, end - start));
}

}  // namespace

std::optional<std::string> ResultLinkTarget(std::string_view link, const CheckAnswer& answer) {
  if (!answer.received) return std::nullopt;
  std::optional<std::string> target;
  // A redirect status without a Location gives no target and, not being 200, gets no page fallback
  // either.
  if (IsRedirectStatus(answer.status) && !answer.location.empty()) target = answer.location;
  else if (answer.status == 200) target = ScriptTarget(answer.body);
  if (!target && answer.status == 200) target = MetaRefreshTarget(answer.body);
  if (!target || target->empty()) return std::nullopt;
  return RedirectTarget(link, *target);
}
