// A Windows-free stand-in for text/Encoding's Utf8ToGbk, for the page-text
// harness in the native builds, where MultiByteToWideChar does not exist.
// It decodes UTF-8 as Windows does in the one respect PageText relies on:
// a broken sequence becomes one U+FFFD per maximal ill-formed part (Unicode
// 15, section 3.9, "U+FFFD Substitution of Maximal Subparts") and never
// swallows the ASCII byte after it. Each character then becomes bytes of the
// same shape as code page 936 gives: ASCII as itself, "?" for U+FFFD and for
// what lies beyond the Basic Multilingual Plane, two bytes for the rest
// (not the real GBK bytes: the harness checks how the page is cut, not the
// table). So a piece cut in the middle of a sequence gives different bytes
// than the whole page, as with the real conversion.
#include <cstdint>
#include <string>
#include <string_view>

#include "text/Encoding.h"

namespace {

// Decodes one character at `i`; advances `i` past the bytes it takes.
char32_t DecodeOne(std::string_view bytes, std::size_t& i) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto lead = static_cast<unsigned char>(bytes[i++]);
  if (lead < 0x80) return lead;
  int trailing = 0;
  char32_t value = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the first trail byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    trailing = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trailing = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trailing = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < trailing; ++k) {
    if (i >= bytes.size()) return kReplacement;
    const auto trail = static_cast<unsigned char>(bytes[i]);
    if (trail < low || trail > high) return kReplacement;  // the trail byte starts the next character
    value = value << 6 | (trail & 0x3F);
    ++i;
    low = 0x80;
    high = 0xBF;
  }
  return value;
}

}  // namespace

std::string Utf8ToGbk(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const char32_t character = DecodeOne(bytes, i);
    if (character < 0x80) {
      out.push_back(static_cast<char>(character));
    } else if (character == 0xFFFD || character > 0xFFFF) {
      out.push_back('?');
    } else {
      out.push_back(static_cast<char>(0x81 + (character >> 8) % 0x7E));
      out.push_back(static_cast<char>(0x40 + (character & 0xFF) % 0xBF));
    }
  }
  return out;
}

// The units of the same shape as the real conversion gives: one for each
// ASCII byte and one for each two-byte character (not the real table), up to
// the first NUL. PageUnits needs it to link; the harness checks PageText.
std::wstring GbkToUtf16(std::string_view text, Terminator terminator) {
  std::wstring units;
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0x81 && i + 1 < text.size() && text[i + 1] != '\0') {
      units.push_back(static_cast<wchar_t>(lead << 8 | static_cast<unsigned char>(text[++i])));
    } else {
      units.push_back(static_cast<wchar_t>(lead));
    }
  }
  if (!units.empty() && terminator == Terminator::Keep) units.push_back(L'\0');
  return units;
}
