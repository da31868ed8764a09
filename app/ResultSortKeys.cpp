#include "app/ResultSortKeys.h"

#include <cmath>
#include <cstdint>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Eight bytes, most significant first: byte order is numeric order.
std::string BigEndian(std::uint64_t value) {
  std::string bytes(8, '\0');
  for (int i = 7; i >= 0; --i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
  return bytes;
}

// The power of 1024 a size unit stands for; none for an unknown unit.
std::optional<int> UnitPower(std::string_view unit) {
  std::string lower;
  for (char c : unit) lower += Lower(c);
  if (lower.empty() || lower == "b") return 0;
  constexpr std::string_view kPrefixes = "kmgt";
  if (lower.size() > 2 || (lower.size() == 2 && lower[1] != 'b')) return std::nullopt;
  const std::size_t found = kPrefixes.find(lower[0]);
  if (found == std::string_view::npos) return std::nullopt;
  return static_cast<int>(found) + 1;
}

}  // namespace

std::optional<std::string> NumberSortKey(std::string_view cell) {
  std::string_view digits = Trimmed(cell);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (!IsDigit(c)) return std::nullopt;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  // More digits is a larger number; among as many, the digits decide.
  if (digits.size() > 0xFF) return std::nullopt;
  std::string key(1, static_cast<char>(digits.size()));
  key += digits;
  return key;
}

std::optional<std::string> TitleSortKey(std::string_view cell) {
  std::string key;
  key.reserve(cell.size());
  for (std::size_t i = 0; i < cell.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cell[i]);
    // A lead byte takes its trail byte along unchanged: trail bytes run from
    // 0x40, and a trail 'A' is no letter.
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < cell.size()) {
      key += cell[i];
      key += cell[++i];
      continue;
    }
    key += Lower(cell[i]);
  }
  return key;
}

std::optional<std::string> SizeSortKey(std::string_view cell) {
  const std::string_view text = Trimmed(cell);
  std::size_t end = 0;
  bool digits = false, point = false;
  for (; end < text.size(); ++end) {
    if (IsDigit(text[end])) {
      digits = true;
    } else if (text[end] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  const std::optional<int> power = UnitPower(Trimmed(text.substr(end)));
  if (!power) return std::nullopt;
  double value = 0, scale = 1;
  bool fraction = false;
  for (char c : text.substr(0, end)) {
    if (c == '.') {
      fraction = true;
    } else if (fraction) {
      scale /= 10;
      value += (c - '0') * scale;
    } else {
      value = value * 10 + (c - '0');
    }
  }
  const double bytes = std::round(std::ldexp(value, 10 * *power));
  // Past 2^64 bytes (16 EB) every size sorts as the largest.
  const std::uint64_t whole = bytes >= 18446744073709551615.0 ? UINT64_MAX : static_cast<std::uint64_t>(bytes);
  return BigEndian(whole);
}
