#include "web/Cookies.h"

#include <algorithm>
#include <unordered_set>

namespace {
constexpr std::string_view kDeletedSuffix = "=deleted";
constexpr std::string_view kJoiner = "; ";

// Cookie texts are bytes, not code-page-936 text: a value may end in any
// byte, so the separators are searched byte by byte here rather than with
// the double-byte aware helpers of web/Text, which would read a byte >= 0x81
// and the ';' after it as one character.

bool IsDeletion(std::string_view pair) {
  return pair.size() >= kDeletedSuffix.size() &&
         pair.substr(pair.size() - kDeletedSuffix.size()) == kDeletedSuffix;
}

std::string WithoutSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

std::string_view TrimmedSpaces(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// The pieces between the ';' of the text; an empty text gives none and an
// empty piece after the last ';' is dropped, as SplitText does.
std::vector<std::string> SplitPairs(std::string_view text) {
  std::vector<std::string> pairs;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find(';', from);
    if (end == std::string_view::npos) end = text.size();
    pairs.emplace_back(text.substr(from, end - from));
    from = end + 1;
  }
  return pairs;
}
}  // namespace

std::string CookieName(std::string_view pair) {
  return std::string(TrimmedSpaces(pair.substr(0, pair.find('='))));
}

bool HasCookieName(const std::vector<std::string>& pairs, std::string_view name) {
  for (const auto& pair : pairs) {
    if (CookieName(pair) == name) return true;
  }
  return false;
}

std::string MergeCookies(std::string& older, std::string& newer) {
  older = WithoutSpaces(older);
  newer = WithoutSpaces(newer);
  // The names of the pairs merged so far (a pair joins only when none of
  // them has its name), kept in a set so that texts of many pairs merge in
  // linear time. A response that sets one cookie twice means its later
  // value, so the newer pairs are taken from the last one back.
  std::unordered_set<std::string> names;
  std::vector<std::string> merged;
  std::vector<std::string> newerPairs = SplitPairs(newer);
  for (auto pair = newerPairs.rbegin(); pair != newerPairs.rend(); ++pair) {
    if (names.insert(CookieName(*pair)).second) merged.push_back(std::move(*pair));
  }
  std::reverse(merged.begin(), merged.end());
  for (auto& pair : SplitPairs(older)) {
    if (names.insert(CookieName(pair)).second) merged.push_back(std::move(pair));
  }
  std::string result;
  for (const auto& pair : merged) {
    if (IsDeletion(pair)) continue;
    if (!result.empty()) result += kJoiner;
    result += pair;
  }
  older = std::move(result);
  return older;
}
