// The Windows-free request helpers on arbitrary bytes: code-page-936 text
// search and cutting (web/Text), addresses and redirects (web/Url), cookie
// merging (web/Cookies) and the header rules (web/WebRequestRules). Besides
// running clean under the sanitizers, each answer must keep the promise of
// its header: positions that point at what was searched, cuts that join back
// into the text, redirect targets that are http(s) without a fragment, merges
// without deletions that a second merge leaves alone.
//
// Input: four length-prefixed texts, two numbers and a flag byte; the texts
// serve as text, needle, address, reference, cookies or headers in turn.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "web/Cookies.h"
#include "web/Text.h"
#include "web/Url.h"
#include "web/WebRequestRules.h"

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// Limits the newer-cookie check in CheckCookies to texts whose bytes are all below 0x80.
bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Puts the separator only between items, so {"a","b"} with "," gives "a,b" and an empty list gives
// an empty text; CheckCutting uses it to undo SplitText.
std::string Join(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

// Positions are 1-based, so a found position p means index p - 1. For text "abcabc", needle "bc"
// and start 3, FindText must give 5, where index 4 holds "bc". A start below 1 is checked as if it
// were 1.
void CheckSearches(const std::string& text, const std::string& what, int start) {
  const int found = FindText(text, what, start);
  if (found != kNotFound) {
    FuzzCheck(found >= std::max(start, 1) && static_cast<std::size_t>(found - 1) + what.size() <= text.size(),
              "FindText finds at or after the start, inside the text");
    FuzzCheck(text.compare(static_cast<std::size_t>(found - 1), what.size(), what) == 0,
              "FindText's position holds the text it looked for");
    // A case-insensitive search also accepts the exact occurrence at `found`, so it must succeed
    // there or at an earlier position.
    const int folded = FindText(text, what, start, CaseSense::Insensitive);
    FuzzCheck(folded != kNotFound && folded <= found, "ignoring case finds the exact text too, or earlier");
  }
  const int last = FindTextReverse(text, what, start);
  if (last != kNotFound) {
    FuzzCheck(text.compare(static_cast<std::size_t>(last - 1), what.size(), what) == 0,
              "FindTextReverse's position holds the text it looked for");
    // Here `start` acts as a limit: the occurrence must end before position `start`. The one
    // exception is `start` equal to kNotFound, which the check treats as no limit.
    FuzzCheck(start == kNotFound || last - 1 + static_cast<int>(what.size()) <= start - 1,
              "FindTextReverse finds only what lies wholly before `before`");
  }
  // The count is the needle's length minus one, which gives -1 for an empty needle; that case is
  // exempt from the length bound below.
  const std::string middle = Mid(text, start, static_cast<int>(what.size()) - 1);
  FuzzCheck(middle.size() <= std::max<std::size_t>(what.size(), 1) - 1 || what.empty(), "Mid takes at most `count` bytes");
  if (start >= 1 && static_cast<std::size_t>(start) <= text.size())
    FuzzCheck(middle == text.substr(static_cast<std::size_t>(start - 1), middle.size()), "Mid cuts from its start");
  const std::string lower = LowerText(text);
  FuzzCheck(lower.size() == text.size() && LowerText(lower) == lower, "LowerText keeps the length and is stable");
}

void CheckCutting(const std::string& text, const std::string& separator) {
  FuzzCheck(ReplaceAll(text, separator, separator) == text, "replacing a text by itself changes nothing");
  // SplitText may drop an empty last item, so "a,b," split on "," may join back as "a,b", which
  // the second alternative accepts.
  if (!separator.empty() && !text.empty()) {
    const std::string joined = Join(SplitText(text, separator), separator);
    FuzzCheck(joined == text || joined + separator == text, "SplitText's items join back into the text");
  }
  const std::string trimmed = TrimSpaces(text);
  FuzzCheck(Contains(text, trimmed) && TrimSpaces(trimmed) == trimmed, "TrimSpaces cuts a part that stays trimmed");
  const std::string unique = JoinUnique(text, separator);
  FuzzCheck(JoinUnique(unique, separator) == unique, "JoinUnique leaves its own result alone");
  // An empty result passes these substring checks, since any text contains the empty text.
  FuzzCheck(Contains(text, HeaderValue(text)), "a header value comes from its line");
  FuzzCheck(Contains(text, TextBetween(text, separator, separator.substr(0, 1))),
            "the text between two markers comes from the text");
}

// The UrlHost calls and the first ResolveReference discard their results and run only so the
// sanitizers see them. The last UrlHost argument is bits 2 to 4 of the flag byte, a value from 0
// to 7.
void CheckAddresses(const std::string& address, const std::string& reference, int flags) {
  const int port = UrlPort(address);
  FuzzCheck(port >= 0 && port <= 65535, "a port is 0 (refused) or a real port");
  FuzzCheck(StartsWith(UrlPath(address), "/"), "a path begins with \"/\"");
  UrlHost(address, flags & 1, flags & 2);
  UrlHost(address, flags & 1, flags & 2, flags >> 2 & 7);
  ResolveReference(address, reference);
  const std::optional<std::string> target = RedirectTarget(address, reference);
  if (target) {
    FuzzCheck(reference.size() <= kMaxRedirectLocation, "an overlong location is not followed");
    const std::string scheme = LowerText(target->substr(0, 8));
    FuzzCheck(StartsWith(scheme, "http://") || StartsWith(scheme, "https://"), "a redirect leads to http or https");
    FuzzCheck(!Contains(*target, "#"), "a redirect target carries no fragment");
    const std::string resolved = ResolveReference(address, reference);
    // The target must equal the resolved reference cut at its first "#"; with no "#", find gives
    // npos and substr keeps the whole text.
    FuzzCheck(*target == resolved.substr(0, resolved.find('#')), "a redirect target is the resolved reference");
  }
}

// MergeCookies both returns the merge and writes it into its first argument. Merged pairs are
// split on "; ", and a pair ending in "=deleted" counts as a deletion.
void CheckCookies(const std::string& olderText, const std::string& newerText) {
  std::string older = olderText, newer = newerText;
  const std::string merged = MergeCookies(older, newer);
  FuzzCheck(older == merged, "the merged text is stored into `older`");
  const std::vector<std::string> pairs = SplitText(merged, "; ");
  for (const auto& pair : pairs) {
    FuzzCheck(pair.size() < 8 || pair.substr(pair.size() - 8) != "=deleted", "deletions are not kept");
    CookieName(pair);
  }
  std::string again = merged, nothing;
  FuzzCheck(MergeCookies(again, nothing) == merged, "merging nothing into a merge changes nothing");
  // Only for all-ASCII inputs: each non-empty pair of the newer text that is not a deletion must
  // leave its name among the merged pairs.
  if (IsAscii(olderText) && IsAscii(newerText)) {
    for (const auto& pair : SplitText(newer, ";")) {
      const bool deletion = pair.size() >= 8 && pair.substr(pair.size() - 8) == "=deleted";
      if (!deletion && !pair.empty()) FuzzCheck(HasCookieName(pairs, CookieName(pair)), "a newer cookie survives the merge");
    }
  }
}

void CheckHeaderRules(const std::string& url, const std::string& headers, const std::string& cookies) {
  const std::uint32_t flags = RequestFlags(url, CookieHandling::Caller, Redirects::DoNotFollow);
  // All four flags must be set whatever the URL. Exactly one of kFlagSecure and
  // kFlagIgnoreRedirectToHttps must be set, checked as an inequality of the two bools.
  FuzzCheck((flags & (kFlagReload | kFlagNeedFile | kFlagNoCookies | kFlagNoAutoRedirect)) ==
                (kFlagReload | kFlagNeedFile | kFlagNoCookies | kFlagNoAutoRedirect),
            "every request reloads, keeps a file and obeys the caller's choices");
  FuzzCheck(((flags & kFlagSecure) != 0) != ((flags & kFlagIgnoreRedirectToHttps) != 0),
            "a request is either secure or ignores redirects to https");
  // The User-Agent search ignores case and starts at position 1. When such a line exists,
  // RequestAgent only runs, with no check on its answer.
  if (FindText(headers, "User-Agent:", 1, CaseSense::Insensitive) == kNotFound)
    FuzzCheck(RequestAgent(headers) == kDefaultUserAgent, "without a User-Agent line the default agent is used");
  else
    RequestAgent(headers);
  std::string all = headers;
  AppendDefaultHeaders(all, url, cookies);
  FuzzCheck(StartsWith(all, headers), "default headers are appended after the caller's");
  if (!cookies.empty()) FuzzCheck(all.size() >= cookies.size() && all.substr(all.size() - cookies.size()) == cookies,
                                  "the cookie line comes last");
  const ResponseHeaderFacts facts = ReadResponseHeaders(headers);
  if (facts.redirectTarget) FuzzCheck(Contains(headers, *facts.redirectTarget), "a redirect target comes from the headers");
}

}  // namespace

// Texts capped at 255, 64 and 255 bytes come first, then a start number, a flag byte and the rest.
// Each text serves in several roles, and most checks run twice on different pairs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::string first = input.TakeText(255), second = input.TakeText(64), third = input.TakeText(255);
  const int start = input.TakeInt(-2, 300);
  const int flags = input.TakeByte();
  const std::string fourth = input.TakeRest();

  CheckSearches(first, second, start);
  CheckSearches(fourth, second, start);
  CheckCutting(first, second);
  CheckCutting(fourth, second);
  CheckAddresses(first, third, flags);
  CheckAddresses(third, fourth, flags);
  CheckCookies(first, third);
  CheckCookies(fourth, second);
  CheckHeaderRules(first, fourth, second);
  return 0;
}
