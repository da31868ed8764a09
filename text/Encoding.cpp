#include "text/Encoding.h"

#include <windows.h>

#include <climits>

namespace {

int ClampLength(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

// Converts `length` units (or up to and including the NUL when length is -1).
std::string WideToMultiByte(const wchar_t* units, int length, unsigned codePage, DWORD flags) {
  int bytes = WideCharToMultiByte(codePage, flags, units, length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<std::size_t>(bytes), '\0');
  bytes = WideCharToMultiByte(codePage, flags, units, length, out.data(), bytes, nullptr, nullptr);
  if (bytes <= 0) return {};
  out.resize(static_cast<std::size_t>(bytes));
  return out;
}

// Ranges of units that are neither combining marks nor characters a
// combining mark could join with in a way that changes the conversion: ASCII
// and Latin up to the spacing modifiers, Greek and Cyrillic letters,
// punctuation, symbols, CJK, Hangul syllables and full-width forms.
struct UnitRange {
  wchar_t first, last;
};
constexpr UnitRange kNeverComposing[] = {
    {0x0000, 0x02FF}, {0x0370, 0x0482}, {0x2000, 0x20CF}, {0x2100, 0x27BF}, {0x3000, 0x3029},
    {0x3030, 0x3098}, {0x309B, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF}, {0xFE30, 0xFE6F}, {0xFEFF, 0xFEFF}, {0xFF00, 0xFF9D}, {0xFFE0, 0xFFEE},
    {0xFFFD, 0xFFFD},
};

bool NeverComposes(wchar_t unit) {
  if (unit < 0x0300) return true;  // the common case first: ASCII and Latin
  for (const auto& range : kNeverComposing)
    if (unit >= range.first && unit <= range.last) return true;
  return false;
}

// WC_COMPOSITECHECK joins a base character and the combining marks after it
// into one precomposed character before the conversion, and costs about
// twenty times the conversion itself. Text without combining marks (nearly
// every web page) converts to the same bytes without it.
DWORD CompositeCheckFlag(std::wstring_view units) {
  for (wchar_t unit : units)
    if (!NeverComposes(unit)) return WC_COMPOSITECHECK;
  return 0;
}

std::string CutAtNul(std::string text) {
  auto nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

}  // namespace

std::wstring TextToUtf16(const std::string& text, unsigned codePage) {
  // Source length -1: the count includes the terminator, which is kept.
  int units = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
  if (units <= 0) return {};
  std::wstring out(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(codePage, 0, text.c_str(), -1, out.data(), units);
  return out;
}

std::wstring TextToWide(std::string_view text) {
  std::wstring wide = TextToUtf16(std::string(text), kCodePageAnsi);
  if (!wide.empty() && wide.back() == L'\0') wide.pop_back();
  return wide;
}

std::wstring GbkToUtf16(std::string_view text, Terminator terminator) {
  if (text.empty()) return {};
  // Up to the first NUL, as a terminated conversion of the same bytes would
  // go; the terminator is then added by hand.
  const std::size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  std::wstring out;
  if (!text.empty()) {
    const int length = ClampLength(text.size());
    const int units = MultiByteToWideChar(kCodePageGbk, 0, text.data(), length, nullptr, 0);
    if (units <= 0) return {};
    out.reserve(static_cast<std::size_t>(units) + 1);  // room for the terminator: no regrowth
    out.resize(static_cast<std::size_t>(units));
    MultiByteToWideChar(kCodePageGbk, 0, text.data(), length, out.data(), units);
  }
  if (terminator == Terminator::Keep) out.push_back(L'\0');
  return out;
}

std::wstring Utf8ToUtf16(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int length = ClampLength(bytes.size());
  int units = MultiByteToWideChar(kCodePageUtf8, 0, bytes.data(), length, nullptr, 0);
  if (units <= 0) return {};
  std::wstring out(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(kCodePageUtf8, 0, bytes.data(), length, out.data(), units);
  return out;
}

std::string Utf16ToGbk(std::wstring_view units) {
  if (units.empty()) return {};
  return CutAtNul(WideToMultiByte(units.data(), ClampLength(units.size()), kCodePageGbk,
                                  CompositeCheckFlag(units)));
}

std::string CharacterToGbkExact(char32_t character) {
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return {};
  wchar_t units[2];
  int length = 1;
  if (character < 0x10000) {
    units[0] = static_cast<wchar_t>(character);
  } else {
    const char32_t offset = character - 0x10000;
    units[0] = static_cast<wchar_t>(0xD800 + (offset >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
    length = 2;
  }
  // Code page 936 needs at most two bytes for a character it holds; what it
  // cannot hold comes out as default characters and is reported as such.
  char bytes[4];
  BOOL usedDefault = FALSE;
  const int written = WideCharToMultiByte(kCodePageGbk, WC_NO_BEST_FIT_CHARS, units, length, bytes,
                                          static_cast<int>(sizeof bytes), nullptr, &usedDefault);
  if (written <= 0 || usedDefault) return {};
  return std::string(bytes, static_cast<std::size_t>(written));
}

std::string Utf8ToGbk(std::string_view bytes) { return Utf16ToGbk(Utf8ToUtf16(bytes)); }

std::string GbkToUtf8(std::string_view text) {
  return Utf16ToText(GbkToUtf16(text, Terminator::Drop), kCodePageUtf8);
}

std::string Utf16ToText(std::wstring_view units, unsigned codePage) {
  // Only the part before the first NUL unit counts, as for a C string.
  const std::wstring text(units.substr(0, units.find(L'\0')));
  return CutAtNul(WideToMultiByte(text.c_str(), -1, codePage, 0));
}

int Utf16Length(const std::string& text) {
  return static_cast<int>(TextToUtf16(text, kCodePageAnsi).size()) - 1;
}

std::wstring Utf16StringBytes(const wchar_t* address) {
  if (!address) return {};
  std::wstring units(address);
  units.push_back(L'\0');
  return units;
}
