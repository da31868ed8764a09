#include "text/Encoding.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <random>

namespace {

// UTF-16 units as their little-endian bytes, for comparing with byte tables.
std::string Bytes(const std::wstring& units) {
  std::string out;
  for (wchar_t unit : units) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
  }
  return out;
}

std::string U8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

TEST(EncodingTest, TheAnsiCodePageIs936) {
  // Everything below assumes the prefix runs with LC_ALL=zh_CN.UTF-8.
  EXPECT_EQ(GetACP(), 936u);
}

TEST(EncodingTest, TextToUtf16IsTerminated) {
  EXPECT_EQ(Bytes(TextToUtf16("", kCodePageGbk)), std::string("\0\0", 2));
  EXPECT_EQ(Bytes(TextToUtf16("A", kCodePageGbk)), std::string("A\0\0\0", 4));
  EXPECT_EQ(TextToUtf16("中文", kCodePageGbk), std::wstring(L"\u4E2D\u6587", 3));
  // Local text ends at its first NUL.
  EXPECT_EQ(TextToUtf16(std::string("a\0b", 3), kCodePageGbk), std::wstring(L"a", 2));
  // A code page the system does not know gives empty output.
  EXPECT_EQ(TextToUtf16("A", 12345), L"");
}

TEST(EncodingTest, GbkToUtf16KeepsOrDropsTheTerminator) {
  EXPECT_EQ(GbkToUtf16("", Terminator::Keep), L"");
  EXPECT_EQ(GbkToUtf16("", Terminator::Drop), L"");
  EXPECT_EQ(Bytes(GbkToUtf16("A", Terminator::Drop)), std::string("A\0", 2));
  EXPECT_EQ(Bytes(GbkToUtf16("A")), std::string("A\0\0\0", 4));
  EXPECT_EQ(GbkToUtf16("中", Terminator::Drop), L"\u4E2D");
}

struct Utf8Case {
  std::string utf8;
  std::wstring utf16;
  std::string gbk;
};

TEST(EncodingTest, Utf8ToUtf16AndToGbk) {
  const Utf8Case cases[] = {
      {U8(u8"中文"), L"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
      {"", L"", ""},
      {"abc", L"abc", "abc"},
      // Malformed UTF-8 becomes U+FFFD, which GBK cannot hold: its default "?".
      {"a\xFF" "b", L"a\uFFFDb", "a?b"},
      // A character outside GBK (an emoji) also becomes the default character.
      {U8(u8"x\U0001F600"), L"x\xD83D\xDE00", "x??"},
      // NUL bytes in UTF-8 are data; the GBK text ends before the first one.
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3), "a"},
      {U8(u8"资源数:"), L"\u8D44\u6E90\u6570:", "资源数:"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
  }
}

TEST(EncodingTest, GbkToUtf8) {
  const struct {
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {"", ""},
      {"movie", "movie"},
      {"\xB5\xE7\xD3\xB0", "\xE7\x94\xB5\xE5\xBD\xB1"},  // 电影
      {"a&b #1 中文", U8(u8"a&b #1 中文")},
      {"\xA3\xB1\xA3\xB0", "\xEF\xBC\x91\xEF\xBC\x90"},  // full-width １０
      // Code page 936's own single byte: 0x80 is the euro sign.
      {"\x80", "\xE2\x82\xAC"},
      // Text ends at the first NUL.
      {std::string("ab\0cd", 5), "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << testing::PrintToString(c.gbk);
}

TEST(EncodingTest, Utf16ToGbkStopsAtTheFirstNulUnit) {
  EXPECT_EQ(Utf16ToGbk(std::wstring(L"\u4E2D\0\u6587", 3)), "中");
  EXPECT_EQ(Utf16ToGbk(L""), "");
  EXPECT_EQ(Utf16ToGbk(std::wstring(L"\0x", 2)), "");
}

TEST(EncodingTest, CharacterToGbkExactRefusesStandInsAndCharactersBeyondTheCodePage) {
  const struct {
    char32_t character;
    std::string gbk;  // "": refused
  } cases[] = {
      {U'a', "a"},
      {U'?', "?"},                 // a real question mark is not a default character
      {0x7535, "\xB5\xE7"},        // 电
      {0x5F71, "\xD3\xB0"},        // 影
      {0x00E9, "\xA8\xA6"},        // é, one of the pinyin letters
      {0x00B7, "\xA1\xA4"},        // middle dot
      {0x3000, "\xA1\xA1"},        // ideographic space
      {0xFF01, "\xA3\xA1"},        // full-width exclamation mark
      {0x20AC, "\x80"},            // the euro sign, code page 936's one single byte above ASCII
      {0xE000, "\xAA\xA1"},        // the first user-defined GBK character
      {0x00C0, ""},                // À: best fit would give à
      {0x00F1, ""},                // ñ
      {0x00A0, ""},                // no-break space
      {0x3400, ""},                // CJK extension A: four bytes in GB 18030 only
      {0x20000, ""},               // beyond the BMP: four bytes in GB 18030 only
      {0x1F600, ""},               // an emoji
      {0xD840, ""},                // a lone high surrogate
      {0xDC00, ""},                // a lone low surrogate
      {0x110000, ""},              // past Unicode
  };
  for (const auto& c : cases)
    EXPECT_EQ(CharacterToGbkExact(c.character), c.gbk) << std::hex << static_cast<unsigned>(c.character);
}

TEST(EncodingTest, Utf16ToTextAndLength) {
  EXPECT_EQ(Utf16ToText(std::wstring(L"\u4E2D\u6587", 3), kCodePageAnsi), "中文");
  EXPECT_EQ(Utf16ToText(L"abc", kCodePageUtf8), "abc");
  EXPECT_EQ(Utf16ToText(L"\u4E2D", kCodePageUtf8), U8(u8"中"));
  EXPECT_EQ(Utf16ToText(L"", kCodePageAnsi), "");
  EXPECT_EQ(Utf16Length("中文A"), 3);
  EXPECT_EQ(Utf16Length(""), 0);
}

TEST(EncodingTest, Utf16StringBytesIncludesTheTerminator) {
  const wchar_t text[] = L"ab";
  EXPECT_EQ(Bytes(Utf16StringBytes(text)), std::string("a\0b\0\0\0", 6));
  EXPECT_EQ(Utf16StringBytes(L"").size(), 1u);
}

// The view form must convert exactly as the terminated conversion of the
// same bytes: up to the first NUL, broken double-byte sequences alike, and
// never past the end of a view into a larger buffer.
TEST(EncodingTest, GbkToUtf16OfAViewMatchesTheTerminatedConversion) {
  const std::string cases[] = {
      "a",
      "中文",
      std::string("ab\0cd", 5),   // stops at the NUL
      std::string("\0x", 2),      // nothing before the NUL
      "a\xD6",                    // a lead byte at the end
      "\xD0a",                    // a lone trail-range byte first
      "\x80\xFF\xD6\xD0",      // bytes that are no character, then 中
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(GbkToUtf16(text), TextToUtf16(text, 936)) << testing::PrintToString(text);
    std::wstring dropped = TextToUtf16(text, 936);
    dropped.pop_back();
    EXPECT_EQ(GbkToUtf16(text, Terminator::Drop), text.front() == '\0' ? std::wstring() : dropped)
        << testing::PrintToString(text);
  }
  const std::string buffer = "xy中文tail";
  EXPECT_EQ(GbkToUtf16(std::string_view(buffer).substr(2, 4), Terminator::Drop), L"\u4E2D\u6587");
  EXPECT_EQ(GbkToUtf16(std::string_view(buffer).substr(2, 3), Terminator::Drop).substr(0, 1), L"\u4E2D")
      << "a view that ends inside a character is not read past its end";
}

TEST(EncodingTest, LargeTextsRoundTrip) {
  std::string gbk;
  for (int i = 0; i < 200000; ++i) gbk += (i % 3) ? "中" : "a";
  std::wstring units = GbkToUtf16(gbk, Terminator::Drop);
  ASSERT_EQ(units.size(), 200000u);
  EXPECT_EQ(Utf16ToGbk(units), gbk);
}

// What Utf16ToGbk must give: the conversion with the composite check, up to
// the first NUL unit.
std::string WithCompositeCheck(const std::wstring& units) {
  if (units.empty()) return {};
  const int length = static_cast<int>(units.size());
  int bytes = WideCharToMultiByte(936, WC_COMPOSITECHECK, units.data(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(936, WC_COMPOSITECHECK, units.data(), length, out.data(), bytes, nullptr, nullptr);
  return out.substr(0, out.find('\0'));
}

// Every unit on its own between two letters: each one that the fast path
// takes gives the bytes of the conversion with the composite check.
TEST(EncodingTest, EveryUnitConvertsAsWithTheCompositeCheck) {
  int differences = 0;
  for (int unit = 1; unit <= 0xFFFF; ++unit) {
    const std::wstring text{L'a', static_cast<wchar_t>(unit), L'b'};
    if (Utf16ToGbk(text) != WithCompositeCheck(text) && ++differences <= 10) ADD_FAILURE() << "unit " << unit;
  }
  EXPECT_EQ(differences, 0);
}

// Random texts of the kinds a page holds, with combining marks, pinyin with
// tones (precomposed and with combining tone marks) and characters code page
// 936 cannot hold, in every order.
TEST(EncodingTest, RandomTextsConvertAsWithTheCompositeCheck) {
  const std::vector<std::wstring> pieces{
      L"a", L"Z", L" ", L"<em>", L"\r\n", L"\u4E2D\u6587", L"\u6587\u4EF6\u540D:", L"\uFF21\uFF42\uFF11", L"\u3000",
      L"\u3001\u3002", L"\u0101\u00E1\u01CE\u00E0", L"\u01D6\u01D8\u01DA\u01DC\u00FC",  // pinyin, precomposed
      L"a\u0304", L"e\u0301", L"u\u0308\u030C", L"o\u0300",                             // pinyin, combining
      L"\u0301", L"\u0308", L"\u20D7", L"\u3099", L"\u309A", L"\u304B\u3099", L"\uFF76\uFF9E",  // lone and kana marks
      L"\xD83D\xDE00", L"\xD83D", L"\xDE00", L"\u0627\u064E", L"\u0E01\u0E31", L"\u0915\u093F",  // unmappable
      L"\u1100\u1161\u11A8", L"\uAC00\u11A8", L"\uFFFD", L"\uFEFF", L"\u00E9", L"\u03B1\u0391", L"\u0416",
      L"\u00A0", L"\u2028", L"\u20AC", L"\u2460", L"\uE000", L"\u0000",
  };
  std::mt19937 random(936);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 60);
  int differences = 0;
  for (int i = 0; i < 3000; ++i) {
    std::wstring text;
    const int count = length(random);
    for (int p = 0; p < count; ++p) text += pieces[pick(random)];
    if (Utf16ToGbk(text) != WithCompositeCheck(text) && ++differences <= 10) ADD_FAILURE() << "text " << i;
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
