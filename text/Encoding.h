#pragma once
// Conversions between code-page-936 text (std::string of bytes), UTF-8 bytes
// (std::string) and UTF-16 (std::wstring of 16-bit units; wchar_t is 16 bits
// on Windows). A "terminated" UTF-16 result carries its NUL unit as its last
// element, so its size counts the terminator and c_str() can be handed to a
// wide Windows function as it is.
//
// Built on MultiByteToWideChar / WideCharToMultiByte. Failures are silent:
// a refused conversion gives empty output, characters the target code page
// cannot hold become its default character and malformed UTF-8 becomes U+FFFD.

#include <string>
#include <string_view>

inline constexpr unsigned kCodePageAnsi = 0;  // the system's ANSI code page (CP_ACP)
inline constexpr unsigned kCodePageGbk = 936;
inline constexpr unsigned kCodePageUtf8 = 65001;

// Local text (up to its first NUL) to terminated UTF-16. "" gives one NUL unit.
std::wstring TextToUtf16(const std::string& text, unsigned codePage);

// Local text in the system's ANSI code page (up to its first NUL) to UTF-16
// without the terminator: the form GDI+ and the length-taking wide functions
// want. "" gives "".
std::wstring TextToWide(std::string_view text);

enum class Terminator { Keep, Drop };
// Code page 936 text (up to its first NUL) to UTF-16, terminated unless told
// to drop it; "" gives "". Takes a view so that a large page is not copied
// only to be converted.
std::wstring GbkToUtf16(std::string_view text, Terminator terminator = Terminator::Keep);

// UTF-8 bytes (exactly these bytes, NULs included) to UTF-16, no terminator.
std::wstring Utf8ToUtf16(std::string_view bytes);

// All units of the data to code page 936; the result ends before the first
// NUL unit, if any.
std::string Utf16ToGbk(std::wstring_view units);

// One Unicode character (a code point) as code page 936 holds it exactly: its
// one or two bytes, or "" when code page 936 has no place of its own for it.
// Nothing stands in for a missing character: no default character ("?") and
// no best fit (Windows would otherwise give "à" for "À"; WC_NO_BEST_FIT_CHARS,
// WideCharToMultiByte). Code page 936 is Windows' GBK: ASCII, 0x80 for the
// euro sign and the two-byte GBK characters of the Basic Multilingual Plane
// (the user-defined GBK areas as private-use characters). It holds nothing
// from U+10000 up (GB 18030's four-byte forms belong to code page 54936), no
// lone surrogate, no code past U+10FFFF, and some BMP characters such as
// U+00C0 "À", U+00F1 "ñ" or CJK extension A not at all; U+00E9 "é" it holds
// (0xA8 0xA6, with the pinyin letters).
std::string CharacterToGbkExact(char32_t character);

// A fetched web page (UTF-8) as code-page-936 text.
std::string Utf8ToGbk(std::string_view bytes);

// Code page 936 text up to its first NUL as UTF-8, for addresses and
// requests that declare UTF-8.
std::string GbkToUtf8(std::string_view text);

// UTF-16 up to its first NUL unit to local text in the given code page.
std::string Utf16ToText(std::wstring_view units, unsigned codePage);

// Number of UTF-16 units of the text in the system's ANSI code page, without
// the terminator. Caret and selection positions are counted in these units.
int Utf16Length(const std::string& text);

// The units of the NUL-terminated string at `address`, terminator included.
std::wstring Utf16StringBytes(const wchar_t* address);
