/*
 * Turns a wanted-count box's text into a count and then into result pages, and builds the engine's
 * query addresses and cell texts, using only strings and numbers. ParseCount reads ASCII and
 * full-width digits through DigitAt. SearchAddress percent-encodes the domain and keyword with
 * PercentEncode and writes the page offset with FormatNumber.
 */
#include "app/SearchQuery.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "web/Text.h"

namespace {

// The digit's value for an ASCII or full-width digit at `at`, with its length
// in bytes; length 0 when there is no digit there.
struct Digit {
  int value = 0;
  std::size_t length = 0;
};

// The caller keeps `at` below the text's size; only the second byte of a full-width digit is
// bounds-checked here.
Digit DigitAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(at) >= '0' && byte(at) <= '9') return {byte(at) - '0', 1};
  if (byte(at) == 0xA3 && at + 1 < text.size() && byte(at + 1) >= 0xB0 && byte(at + 1) <= 0xB9)
    return {byte(at + 1) - 0xB0, 2};
  return {};
}

}  // namespace

int ParseCount(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  long long value = 0;
  // Reading stops at the first non-digit, so "12abc" gives 12. Clamping after each digit keeps the
  // long long from overflowing, so a long negative run gives -INT_MAX.
  for (Digit digit; at < text.size() && (digit = DigitAt(text, at)).length; at += digit.length) {
    value = value * 10 + digit.value;
    if (value > INT_MAX) value = INT_MAX;
  }
  return static_cast<int>(negative ? -value : value);
}

int PageCount(int firstCount, int secondCount) {
  // Rounds up by comparing the floored first count with the second count's exact tenth. For
  // example, 25 and 25 give 2 against 2.5, so 3 pages, while 20 and 20 give 2.
  int pages = static_cast<int>(std::floor(firstCount / 10.0));
  if (std::fabs(pages - secondCount / 10.0) > 1e-7) ++pages;
  return pages;
}

std::string FormatNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.13g", value);
  return text;
}

std::string PercentEncode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}

std::string SearchAddress(std::string_view engineRoot, std::string_view domain, std::string_view keyword,
                          std::optional<int> pageOffset) {
  std::string address(engineRoot);
  address += "/s?ie=utf-8&wd=site%3A%28";
  address += PercentEncode(domain);
  address += "%29%20";
  address += PercentEncode(keyword);
  if (pageOffset) {
    address += "&pn=";
    // An offset of 0 is written as "0", so page 1's address is the count address plus "&pn=0", the
    // form SearchJob compares against.
    address += FormatNumber(*pageOffset);
  }
  return address;
}

std::string RemoveHighlight(std::string_view title) { return ReplaceAll(ReplaceAll(title, "<em>", ""), "</em>", ""); }
