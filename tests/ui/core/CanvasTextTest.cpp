// Canvas text drawing and measuring with the toolkit's default font, 12-pixel
// 宋体, on real GDI+ bitmaps. Every test checks that GDI+ found the font and
// drew: where it has no font it draws nothing and says so, and these tests
// must then fail rather than pass on an empty bitmap.
#include "ui/core/Canvas.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/ui/core/CanvasTestSurface.h"
#include "text/Encoding.h"

namespace {

using canvas_test::BoxWhere;
using canvas_test::PixelBox;
using canvas_test::Setup;
using canvas_test::TestSurface;

class CanvasTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(gdip::GdipCreateFontFamilyFromName(L"宋体", nullptr, Out(m_family)), Gdiplus::Ok)
        << "no font family 宋体";
    ASSERT_EQ(gdip::GdipCreateFont(m_family.get(), 12, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel, Out(m_font)),
              Gdiplus::Ok);
    ASSERT_EQ(gdip::GdipCreateStringFormat(Gdiplus::StringFormatFlagsNoWrap, 0, Out(m_format)), Gdiplus::Ok);
  }

  // Texts are code-page-936 bytes in the program; the elements convert them
  // like this before drawing.
  static std::wstring Wide(const char* text) { return TextToUtf16(text, kCodePageAnsi); }

  GdipFontFamilyPtr m_family;
  GdipFontPtr m_font;
  GdipStringFormatPtr m_format;
};

// ---- MeasureTextRange --------------------------------------------------------

struct MeasureCase {
  const char* text;
  int first;
  int length;
  float minWidth;  // a 12-pixel CJK character is about 12 pixels wide
  float maxWidth;
};

TEST_F(CanvasTextTest, MeasureTextRangeOfChineseCaptions) {
  const MeasureCase cases[] = {
      {"确认", 0, 2, 20, 28},
      {"确认", 1, 1, 10, 14},
      {"资源数", 0, 3, 30, 42},
      {"资源数", 1, 2, 20, 28},
  };
  TestSurface surface(100, 30);
  ASSERT_TRUE(surface.Ok());
  for (const MeasureCase& c : cases) {
    const std::wstring text = Wide(c.text);
    RectF bounds;
    GdipRegionPtr region;
    ASSERT_TRUE(Canvas::MeasureTextRange(surface.Graphics(), text.c_str(), m_font.get(), m_format.get(), c.first,
                                         c.length, RectF(0, 0, 100, 30), bounds, &region))
        << c.text;
    EXPECT_GE(bounds.Width, c.minWidth) << c.text << " from " << c.first;
    EXPECT_LE(bounds.Width, c.maxWidth) << c.text << " from " << c.first;
    EXPECT_GE(bounds.Height, 10) << c.text;
    EXPECT_LE(bounds.Height, 20) << c.text;
    // The range starts after `first` characters of about 12 pixels.
    EXPECT_NEAR(bounds.X, 12.0 * c.first, 6) << c.text << " from " << c.first;
    ASSERT_TRUE(region) << "the region was asked for";
    RectF regionBounds;
    ASSERT_EQ(gdip::GdipGetRegionBounds(region.get(), surface.Graphics(), &regionBounds), Gdiplus::Ok);
    EXPECT_TRUE(regionBounds.Equals(bounds)) << c.text;
  }
}

TEST_F(CanvasTextTest, MeasureTextRangeFollowsTheLayoutRect) {
  TestSurface surface(100, 30);
  ASSERT_TRUE(surface.Ok());
  const std::wstring text = Wide("确认");
  RectF atOrigin;
  RectF moved;
  ASSERT_TRUE(Canvas::MeasureTextRange(surface.Graphics(), text.c_str(), m_font.get(), m_format.get(), 0, 2,
                                       RectF(0, 0, 100, 30), atOrigin));
  ASSERT_TRUE(Canvas::MeasureTextRange(surface.Graphics(), text.c_str(), m_font.get(), m_format.get(), 0, 2,
                                       RectF(30, 7, 60, 20), moved));
  EXPECT_NEAR(moved.X - atOrigin.X, 30, 0.5);
  EXPECT_NEAR(moved.Y - atOrigin.Y, 7, 0.5);
  EXPECT_NEAR(moved.Width, atOrigin.Width, 0.5);
}

TEST_F(CanvasTextTest, MeasureTextRangeFailureGivesEmptyBounds) {
  TestSurface surface(100, 30);
  ASSERT_TRUE(surface.Ok());
  const std::wstring text = Wide("确认");
  RectF bounds(1, 2, 3, 4);
  GdipRegionPtr region;
  EXPECT_FALSE(Canvas::MeasureTextRange(surface.Graphics(), text.c_str(), nullptr, m_format.get(), 0, 2,
                                        RectF(0, 0, 100, 30), bounds, &region));
  EXPECT_TRUE(bounds.Equals(RectF())) << bounds.X << "," << bounds.Y << " " << bounds.Width << "x" << bounds.Height;
  EXPECT_FALSE(region);
}

// ---- DrawText ----------------------------------------------------------------

// Red text over a green halo on a transparent bitmap: a pixel with green in it
// belongs to the halo, one with red and no green to the letters.
constexpr ARGB kRedText = 0xFFFF0000;
constexpr ARGB kGreenHalo = 0xFF00FF00;

bool HasHalo(ARGB p) {
  const Canvas::ArgbParts c = Canvas::SplitArgb(p);
  return c.alpha > 0 && c.green >= 128;
}
bool IsLetter(ARGB p) {
  const Canvas::ArgbParts c = Canvas::SplitArgb(p);
  return c.alpha >= 128 && c.red >= 128 && c.green < 64;
}
bool IsPainted(ARGB p) { return Canvas::SplitArgb(p).alpha > 0; }

struct EffectCase {
  int effect;
  bool halo;
};

TEST_F(CanvasTextTest, DrawTextHaloOnlyForEffects3And4) {
  const EffectCase cases[] = {
      {Canvas::kTextPlain, false}, {1, false}, {2, false}, {Canvas::kTextGlow, true}, {Canvas::kTextOutline, true},
      {5, false},
  };
  const std::wstring text = Wide("确认");
  for (const EffectCase& c : cases) {
    TestSurface surface(48, 30, 0, Setup::Element);
    ASSERT_TRUE(surface.Ok());
    RectF layout(8, 7, 34, 16);
    ASSERT_EQ(Canvas::DrawText(surface.Graphics(), layout, text.c_str(), m_font.get(), kRedText, m_format.get(),
                               c.effect, kGreenHalo),
              Gdiplus::Ok)
        << "effect " << c.effect;
    const PixelBox letters = BoxWhere(surface, IsLetter);
    const PixelBox halo = BoxWhere(surface, HasHalo);
    EXPECT_GT(letters.count, 20) << "effect " << c.effect << ": the letters were not drawn";
    if (c.halo) {
      EXPECT_GT(halo.count, 20) << "effect " << c.effect;
      // The halo surrounds the letters.
      EXPECT_LT(halo.left, letters.left) << "effect " << c.effect;
      EXPECT_GT(halo.right, letters.right) << "effect " << c.effect;
      EXPECT_LT(halo.top, letters.top) << "effect " << c.effect;
      EXPECT_GT(halo.bottom, letters.bottom) << "effect " << c.effect;
    } else {
      EXPECT_EQ(halo.count, 0) << "effect " << c.effect;
    }
  }
}

TEST_F(CanvasTextTest, OutlineHaloIsOnePixelAroundTheLetters) {
  // The outline is the text moved one pixel each way, so its extent is the
  // letters' extent grown by exactly one pixel on every side.
  const std::wstring text = Wide("确认");
  TestSurface plain(48, 30, 0, Setup::Element);
  TestSurface outlined(48, 30, 0, Setup::Element);
  ASSERT_TRUE(plain.Ok());
  ASSERT_TRUE(outlined.Ok());
  RectF layout(8, 7, 34, 16);
  ASSERT_EQ(Canvas::DrawText(plain.Graphics(), layout, text.c_str(), m_font.get(), kRedText, m_format.get(),
                             Canvas::kTextPlain, kGreenHalo),
            Gdiplus::Ok);
  ASSERT_EQ(Canvas::DrawText(outlined.Graphics(), layout, text.c_str(), m_font.get(), kRedText, m_format.get(),
                             Canvas::kTextOutline, kGreenHalo),
            Gdiplus::Ok);
  const PixelBox letters = BoxWhere(plain, IsPainted);
  const PixelBox all = BoxWhere(outlined, IsPainted);
  ASSERT_GT(letters.count, 20);
  EXPECT_EQ(all.left, letters.left - 1);
  EXPECT_EQ(all.top, letters.top - 1);
  EXPECT_EQ(all.right, letters.right + 1);
  EXPECT_EQ(all.bottom, letters.bottom + 1);
}

TEST_F(CanvasTextTest, DrawTextTruncatesTheLayoutRectInPlace) {
  const std::wstring text = Wide("确认");
  TestSurface surface(60, 40);
  ASSERT_TRUE(surface.Ok());
  RectF layout(10.7f, 5.9f, 40.6f, 20.99f);
  ASSERT_EQ(Canvas::DrawText(surface.Graphics(), layout, text.c_str(), m_font.get(), kRedText, m_format.get(),
                             Canvas::kTextPlain),
            Gdiplus::Ok);
  EXPECT_TRUE(layout.Equals(RectF(10, 5, 40, 20))) << layout.X << "," << layout.Y << " " << layout.Width << "x"
                                                   << layout.Height;
  // And the text went where the truncated rectangle says: GDI+ starts a line
  // a sixth of an em in, so the letters begin within a few pixels of x 10.
  const PixelBox letters = BoxWhere(surface, IsLetter);
  ASSERT_GT(letters.count, 20);
  EXPECT_GE(letters.left, 10);
  EXPECT_LE(letters.left, 15);
  EXPECT_GE(letters.top, 5);
}

struct DefaultHaloCase {
  ARGB text;
  std::optional<ARGB> halo;  // omitted or 0: the default
  bool lightHalo;
  const char* why;
};

TEST_F(CanvasTextTest, DefaultHaloContrastsWithTheTextColour) {
  const DefaultHaloCase cases[] = {
      {Canvas::ArgbFromColor(RGB(0, 0, 0), 210), std::nullopt, true, "black text: white halo"},
      {Canvas::ArgbFromColor(RGB(0, 0, 0), 210), 0u, true, "a halo of 0 is the default"},
      {Canvas::ArgbFromColor(RGB(255, 255, 255)), std::nullopt, false, "white text: black halo"},
      {Canvas::ArgbFromColor(RGB(255, 255, 255)), 0u, false, "white text, halo 0"},
  };
  const std::wstring text = Wide("确认");
  for (const DefaultHaloCase& c : cases) {
    TestSurface surface(48, 30, 0, Setup::Element);
    ASSERT_TRUE(surface.Ok());
    RectF layout(8, 7, 34, 16);
    ASSERT_EQ(Canvas::DrawText(surface.Graphics(), layout, text.c_str(), m_font.get(), c.text, m_format.get(),
                               Canvas::kTextOutline, c.halo),
              Gdiplus::Ok)
        << c.why;
    // Pixels of the other brightness than the text can only be halo.
    const PixelBox light = BoxWhere(surface, [](ARGB p) {
      const Canvas::ArgbParts q = Canvas::SplitArgb(p);
      return q.alpha > 0 && q.red >= 200 && q.green >= 200 && q.blue >= 200;
    });
    const PixelBox dark = BoxWhere(surface, [](ARGB p) {
      const Canvas::ArgbParts q = Canvas::SplitArgb(p);
      return q.alpha > 0 && q.red <= 50 && q.green <= 50 && q.blue <= 50;
    });
    EXPECT_GT(light.count, 20) << c.why;
    EXPECT_GT(dark.count, 20) << c.why;
    // The halo pixels reach one pixel further than the letters on each side.
    const PixelBox& letters = c.lightHalo ? dark : light;
    const PixelBox& halo = c.lightHalo ? light : dark;
    EXPECT_LT(halo.left, letters.left) << c.why;
    EXPECT_GT(halo.right, letters.right) << c.why;
  }
}

TEST_F(CanvasTextTest, DrawTextWithoutAFontReportsTheFailure) {
  const std::wstring text = Wide("确认");
  TestSurface surface(48, 30);
  ASSERT_TRUE(surface.Ok());
  RectF layout(8, 7, 34, 16);
  EXPECT_NE(Canvas::DrawText(surface.Graphics(), layout, text.c_str(), nullptr, kRedText, m_format.get(),
                             Canvas::kTextPlain),
            Gdiplus::Ok);
  EXPECT_EQ(BoxWhere(surface, IsPainted).count, 0);
}

}  // namespace
