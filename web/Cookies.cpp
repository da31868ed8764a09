#include "web/Cookies.h"

#include <unordered_set>

#include "web/Text.h"

namespace {
constexpr std::string_view kDeletedSuffix = "=deleted";

bool IsDeletion(std::string_view pair) {
  return pair.size() >= kDeletedSuffix.size() &&
         pair.substr(pair.size() - kDeletedSuffix.size()) == kDeletedSuffix;
}
}  // namespace

std::string CookieName(std::string_view pair) {
  int equals = FindText(pair, "=");
  if (equals == kNotFound) return TrimSpaces(pair);
  return TrimSpaces(pair.substr(0, static_cast<std::size_t>(equals - 1)));
}

bool HasCookieName(const std::vector<std::string>& pairs, std::string_view name) {
  for (const auto& pair : pairs) {
    if (CookieName(pair) == name) return true;
  }
  return false;
}

std::string MergeCookies(std::string& older, std::string& newer) {
  older = RemoveSpaces(older);
  newer = RemoveSpaces(newer);
  std::vector<std::string> merged = SplitText(newer, ";");
  // The names of the pairs merged so far (an old pair joins only when none
  // of them has its name), kept in a set so that texts of many pairs merge
  // in linear time.
  std::unordered_set<std::string> names;
  for (const auto& pair : merged) names.insert(CookieName(pair));
  for (auto& pair : SplitText(older, ";")) {
    if (names.insert(CookieName(pair)).second) merged.push_back(std::move(pair));
  }
  std::string result;
  for (const auto& pair : merged) {
    if (IsDeletion(pair)) continue;
    result += pair;
    result += "; ";
  }
  if (result.size() >= 2) result.resize(result.size() - 2);
  older = JoinUnique(result, "; ");
  return older;
}
