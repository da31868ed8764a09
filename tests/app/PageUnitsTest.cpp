// PageUnits against the two conversions it stands for: PageText, then
// GbkToUtf16 as RegexMatcher::Create makes it.
#include <gtest/gtest.h>

#include <string>

#include "app/PageText.h"
#include "text/Encoding.h"

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(PageTextTest, UnitsAreTheMatchersConversionOfTheText) {
  const std::string pages[] = {
      U8(u8"纯中文没有任何ASCII字节的一段文字，然后<a>标签</a>\n"),
      "\xFF\xFE\xC3(ab\x80\x80\xE4\xB8" "c\xF0\x9F" "d\xE4\xB8\xAD\xE6\x96\x87" "e\xC0\x80" "f\xED\xA0\x80g",
      "\xE4\xB8",  // cut sequence at the very end
      "abc\xE4",   // and after ASCII
      U8(u8"e\u0301 composed, \u00E9 precomposed, \u00C0 not in code page 936, 😀 outside the BMP"),
      std::string("a\0b\0\0c", 6),  // NUL bytes become spaces, not the end of the text
      "",
  };
  for (const auto& page : pages) {
    const std::wstring expected = GbkToUtf16(PageText(page));
    for (std::size_t piece : {1u, 2u, 3u, 5u, 64u, 1u << 20}) {
      EXPECT_TRUE(PageUnits(page, piece) == expected) << "piece " << piece << " of a page of " << page.size() << " bytes";
    }
  }
}

}  // namespace
