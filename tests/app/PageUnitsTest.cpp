// PageUnits against the two conversions it stands for: PageText, then
// GbkToUtf16 as RegexMatcher::Create makes it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/PageText.h"
#include "text/Encoding.h"

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Pages made of fragments that each stress a piece cut: ASCII, whole and cut
// UTF-8 sequences, bytes UTF-8 never has, NUL, characters outside the BMP or
// outside code page 936, and a combining mark.
std::string GeneratedPage(std::mt19937& random) {
  static const std::vector<std::string> fragments{
      "a", "<a href=\"x\">", "\n", "\r\n", std::string(1, '\0'), U8(u8"中文"), "\xE4\xB8", "\xE4", "\xFF",
      "\x80", "\xC0\x80", "\xED\xA0\x80", U8(u8"😀"), U8(u8"\u00E9"), U8(u8"\u00C0"), U8(u8"e\u0301"), U8(u8"，"),
  };
  std::string page;
  const int count = std::uniform_int_distribution<int>(0, 40)(random);
  for (int i = 0; i < count; ++i)
    page += fragments[std::uniform_int_distribution<std::size_t>(0, fragments.size() - 1)(random)];
  return page;
}

TEST(PageTextTest, UnitsAreTheMatchersConversionOfTheText) {
  std::mt19937 random(20261213);
  for (int p = 0; p < 300; ++p) {
    const std::string page = p == 0 ? std::string() : GeneratedPage(random);
    for (std::size_t piece : {1u, 2u, 3u, 5u, 64u, 1u << 20}) {
      ASSERT_TRUE(PageUnits(page, piece) == GbkToUtf16(PageText(page, piece)))
          << "page " << p << " of " << page.size() << " bytes, piece " << piece;
    }
  }
}

}  // namespace
