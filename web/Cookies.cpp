#include "web/Cookies.h"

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
  for (auto& pair : SplitText(older, ";")) {
    if (!HasCookieName(merged, CookieName(pair))) merged.push_back(std::move(pair));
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
