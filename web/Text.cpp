#include "web/Text.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

namespace {

// The marker that callers write in place of a double quote.
constexpr std::string_view kQuoteMarker = "#引号";

// Bytes taken by the character that starts at `index`: 2 for a lead byte that
// has a byte after it, else 1. A lone lead byte at the end counts as one.
std::size_t CharLength(std::string_view text, std::size_t index) {
  return IsLeadByte(static_cast<unsigned char>(text[index])) && index + 1 < text.size() ? 2 : 1;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares `what` with the text at `index`, character by character, so that
// only single-byte characters are case-folded.
bool MatchesAt(std::string_view text, std::size_t index, std::string_view what, CaseSense sense) {
  if (text.size() - index < what.size()) return false;
  std::size_t k = 0;
  while (k < what.size()) {
    std::size_t len = CharLength(text, index + k);
    if (len == 2 || sense == CaseSense::Sensitive) {
      for (std::size_t j = 0; j < len && k < what.size(); ++j, ++k) {
        if (text[index + k] != what[k]) return false;
      }
    } else {
      if (FoldAscii(text[index + k]) != FoldAscii(what[k])) return false;
      ++k;
    }
  }
  return true;
}

std::string_view TrimmedView(std::string_view text) {
  auto spaceAt = [&](std::size_t i) -> std::size_t {  // length of a space at i, or 0
    if (text[i] == ' ') return 1;
    if (i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xA1 &&
        static_cast<unsigned char>(text[i + 1]) == 0xA1)
      return 2;
    return 0;
  };
  // Leading spaces: walk forward by characters.
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t n = spaceAt(begin);
    if (n == 0) break;
    begin += n;
  }
  // Trailing spaces: walk the rest by characters and remember where the last
  // non-space character ended, so a trail byte A1 is never taken for half a space.
  std::size_t end = begin;
  for (std::size_t i = begin; i < text.size();) {
    std::size_t n = spaceAt(i);
    std::size_t len = n ? n : CharLength(text, i);
    if (!n) end = i + len;
    i += len;
  }
  return text.substr(begin, end - begin);
}

// Calls `found(index)` with the 0-based index of every occurrence of `what`
// (not empty) that starts on a character boundary, left to right, where each
// occurrence begins at or after the end of the previous one: the same places
// as repeated FindText calls from just past each hit, but in one walk over
// the text, so that splitting a long text at many separators stays linear.
template <typename Found>
void ForEachOccurrence(std::string_view text, std::string_view what, Found found) {
  std::size_t from = 0;  // no occurrence may start before this index
  for (std::size_t i = 0; i < text.size();) {
    if (i >= from && MatchesAt(text, i, what, CaseSense::Sensitive)) {
      found(i);
      from = i + what.size();
    }
    i += CharLength(text, i);
  }
}

}  // namespace

int FindText(std::string_view text, std::string_view what, int start, CaseSense sense) {
  if (start < 1) start = 1;
  const auto from = static_cast<std::size_t>(start - 1);
  if (from > text.size()) return kNotFound;
  for (std::size_t i = 0; i <= text.size();) {
    if (i >= from && MatchesAt(text, i, what, sense)) return static_cast<int>(i) + 1;
    if (i == text.size()) break;
    i += CharLength(text, i);
  }
  return kNotFound;
}

int FindTextReverse(std::string_view text, std::string_view what, int before) {
  std::size_t limit = text.size();
  if (before != kNotFound) {
    if (before <= 1) return kNotFound;
    limit = std::min(text.size(), static_cast<std::size_t>(before - 1));
  }
  int found = kNotFound;
  for (std::size_t i = 0; i + what.size() <= limit;) {
    if (MatchesAt(text, i, what, CaseSense::Sensitive)) found = static_cast<int>(i) + 1;
    if (i == text.size()) break;
    i += CharLength(text, i);
  }
  return found;
}

std::string Mid(std::string_view text, int start, int count) {
  if (start < 1 || static_cast<std::size_t>(start) > text.size()) return {};
  auto sub = text.substr(static_cast<std::size_t>(start - 1));
  if (count >= 0 && static_cast<std::size_t>(count) < sub.size()) sub = sub.substr(0, count);
  return std::string(sub);
}

std::string LowerText(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    std::size_t len = CharLength(text, i);
    if (len == 1) out[i] = FoldAscii(out[i]);
    i += len;
  }
  return out;
}

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
  if (what.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  ForEachOccurrence(text, what, [&](std::size_t at) {
    out.append(text.substr(copied, at - copied));
    out.append(with);
    copied = at + what.size();
  });
  out.append(text.substr(copied));
  return out;
}

std::string TrimSpaces(std::string_view text) { return std::string(TrimmedView(text)); }

std::string RemoveSpaces(std::string_view text) {
  return ReplaceAll(ReplaceAll(text, " ", ""), "\xA1\xA1", "");
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  if (separator.empty()) {
    items.emplace_back(text);
    return items;
  }
  std::size_t from = 0;
  ForEachOccurrence(text, separator, [&](std::size_t at) {
    items.emplace_back(text.substr(from, at - from));
    from = at + separator.size();
  });
  if (from < text.size()) items.emplace_back(text.substr(from));
  return items;
}

std::string TextBetween(std::string_view text, std::string_view left, std::string_view right,
                        int start, CaseSense sense) {
  const std::string leftMarker = ReplaceAll(left, kQuoteMarker, "\"");
  const std::string rightMarker = ReplaceAll(right, kQuoteMarker, "\"");
  int p = FindText(text, leftMarker, start, sense);
  if (p == kNotFound) return {};
  p += static_cast<int>(leftMarker.size());
  int q = FindText(text, rightMarker, p, sense);
  if (q == kNotFound) return {};
  return std::string(text.substr(p - 1, q - p));
}

std::string HeaderValue(std::string_view line) {
  int colon = FindText(line, ":");
  if (colon == kNotFound) return {};
  return TrimSpaces(line.substr(colon));
}

int FindInList(const std::vector<std::string>& list, std::string_view text) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == text) return static_cast<int>(i) + 1;
  }
  return kNotFound;
}

std::string JoinUnique(std::string_view text, std::string_view separator) {
  // A set of the items kept so far keeps this linear for texts of many items
  // (a response may set thousands of cookies).
  std::unordered_set<std::string_view> seen;
  std::string out;
  out.reserve(text.size());
  const std::vector<std::string> items = SplitText(text, separator);
  for (const auto& item : items) {
    if (!seen.insert(item).second) continue;
    out += item;
    out += separator;
  }
  out.resize(out.size() >= separator.size() ? out.size() - separator.size() : 0);
  return out;
}
