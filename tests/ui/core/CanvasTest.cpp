// Canvas colours, shapes, frames, lines and clipping, drawn on real GDI+
// bitmaps and read back pixel by pixel. Pixel expectations stay away from
// anti-aliased edges: each test sets its graphics up (TestSurface's Setup) so
// that the pixels it checks are covered fully or not at all.
#include "ui/core/Canvas.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/ui/core/CanvasTestSurface.h"

namespace {

using canvas_test::BoxWhere;
using ui_test::Near;
using canvas_test::Setup;
using canvas_test::TestSurface;

// ---- Colours ---------------------------------------------------------------

struct ArgbCase {
  // The input colour; a COLORREF keeps red in its low byte, so RGB(0x12, 0x34, 0x56) must come out
  // as red 0x12, green 0x34, blue 0x56 in the ARGB's upper-to-lower bytes, the reverse of its raw
  // byte order.
  COLORREF rgb;
  // Passed through as the optional alpha argument; nullopt stands for leaving it out, which the
  // cases expect to give 254.
  std::optional<int> alpha;
  ARGB expected;
};

// Each case checks the order the conversion keeps: clamp alpha to 0..255 first, then turn 255 into
// 254; so 300 ends as 0xFE and -5 as 0x00.
TEST(CanvasTest, ArgbFromColorSwapsRedAndBlueAndNeverGivesFullOpacity) {
  const ArgbCase cases[] = {
      {RGB(100, 100, 100), std::nullopt, 0xFE646464},  // omitted alpha: 254
      {RGB(255, 255, 255), 50, 0x32FFFFFF},
      {RGB(255, 0, 0), 255, 0xFEFF0000},  // 255 also becomes 254
      {RGB(255, 0, 0), 254, 0xFEFF0000},
      {RGB(0, 0, 0), 0, 0x00000000},  // fully transparent stays so
      {RGB(0x12, 0x34, 0x56), 128, 0x80123456},
      {RGB(0, 0, 255), std::nullopt, 0xFE0000FF},
      // Whatever the fourth byte of the COLORREF holds, alpha replaces it.
      {0xAB102030, 7, 0x07302010},
      // Out-of-range alphas are clamped before the 255 rule applies.
      {RGB(1, 2, 3), 300, 0xFE010203},
      {RGB(1, 2, 3), -5, 0x00010203},
  };
  for (const ArgbCase& c : cases) {
    // value_or(-999) only marks an omitted alpha in the failure message.
    EXPECT_EQ(Canvas::ArgbFromColor(c.rgb, c.alpha), c.expected)
        << std::hex << "rgb 0x" << c.rgb << " alpha " << std::dec << c.alpha.value_or(-999);
  }
}

TEST(CanvasTest, SplitArgbTakesEachByte) {
  // The top byte is alpha, then red, green and blue, the same order ArgbFromColor builds.
  const Canvas::ArgbParts parts = Canvas::SplitArgb(0x80123456);
  EXPECT_EQ(parts.alpha, 0x80);
  EXPECT_EQ(parts.red, 0x12);
  EXPECT_EQ(parts.green, 0x34);
  EXPECT_EQ(parts.blue, 0x56);
}

struct DarkCase {
  ARGB argb;
  bool dark;
  const char* why;
};

// With weights 0.299, 0.587 and 0.114, RGB(191, 192, 192) gives 57.109 + 112.704 + 21.888 =
// 191.701, just under the 192 split, so it counts as dark.
TEST(CanvasTest, IsDarkColorSplitsAtLuminance192) {
  const DarkCase cases[] = {
      {0xFFFFFFFF, false, "white"},
      {0xFF000000, true, "black"},
      {0xFF808080, true, "mid grey, luminance 128"},
      {0xFFC0C0C0, false, "grey 192, luminance exactly 192"},
      // 0.299*76 + 0.587*254 + 0.114*177 is 192 but comes out as
      // 191.99999999999997 in doubles: the tolerance makes it light.
      {0xFF4CFEB1, false, "RGB(76, 254, 177), luminance 192 after rounding error"},
      {0xFFBFC0C0, true, "red one below 192: luminance 191.70"},
      {0xFFC0C0BF, true, "blue one below 192: luminance 191.89"},
      {0xFF00FF00, true, "pure green, luminance 149.7"},
      {0xFFFFFF00, false, "yellow, luminance 225.9"},
      {0x00FFFFFF, false, "transparent white: alpha is not looked at"},
      {Canvas::ArgbFromColor(RGB(192, 192, 192)), false, "RGB(192, 192, 192) through ArgbFromColor"},
  };
  for (const DarkCase& c : cases) EXPECT_EQ(Canvas::IsDarkColor(c.argb), c.dark) << c.why;
}

// ---- BackgroundIsDark --------------------------------------------------------

// For the rectangle (10.5, 20.5, 51, 31) the nine sample points are
// x = trunc(10.5 + {10.2, 25.5, 40.8}) = {20, 36, 51} and
// y = trunc(20.5 + {6.2, 15.5, 24.8}) = {26, 36, 45}.
const RectF kSampleRect(10.5f, 20.5f, 51, 31);
const int kSampleX[] = {20, 36, 51};
const int kSampleY[] = {26, 36, 45};
// Both pixels lie well away from the 192 split, at luminance 224 and 32, so no sample is near the
// threshold.
constexpr ARGB kLightPixel = 0xFFE0E0E0;
constexpr ARGB kDarkPixel = 0xFF202020;

struct Point {
  int x;
  int y;
};

// Gives sample points in row order, top row left to right first; a count of 0 gives none and any
// count of 9 or more gives all nine.
std::vector<Point> FirstSamples(int count) {
  std::vector<Point> points;
  for (int y : kSampleY) {
    for (int x : kSampleX) {
      if (static_cast<int>(points.size()) < count) points.push_back({x, y});
    }
  }
  return points;
}

struct BackgroundCase {
  const char* name;
  std::vector<Point> darkPixels;
  bool dark;
};

// Five of nine is the smallest majority, so four dark samples must still read light and five must
// read dark.
TEST(CanvasTest, BackgroundIsDarkWhenMoreThanFourOfNineSamplesAreDark) {
  const BackgroundCase cases[] = {
      {"no dark sample", {}, false},
      {"four dark samples", FirstSamples(4), false},
      {"five dark samples", FirstSamples(5), true},
      {"all nine dark", FirstSamples(9), true},
      // Dark pixels where rounding instead of truncating would sample
      // (x 20.7 -> 21, y 26.7 -> 27): five of them, none of them sampled.
      {"dark only next to the samples", {{21, 27}, {21, 36}, {21, 45}, {36, 27}, {51, 27}}, false},
  };
  for (const BackgroundCase& c : cases) {
    // A fresh light 80 x 80 image for each case, so dark pixels set by one case never leak into
    // the next; every sample point lies within it.
    TestSurface image(80, 80, kLightPixel);
    ASSERT_TRUE(image.Ok());
    for (const Point& p : c.darkPixels) {
      ASSERT_EQ(gdip::GdipBitmapSetPixel(image.Bitmap(), p.x, p.y, kDarkPixel), Gdiplus::Ok);
    }
    // A light background colour: only the image decides.
    EXPECT_EQ(Canvas::BackgroundIsDark(image.Bitmap(), RGB(255, 255, 255), kSampleRect), c.dark) << c.name;
  }
}

TEST(CanvasTest, BackgroundIsDarkWithoutImageUsesTheColour) {
  // With no image only the colour decides, by the same luminance split: RGB(191, 191, 191) is just
  // under 192, and navy RGB(0, 0, 128) is only about 14.6.
  EXPECT_TRUE(Canvas::BackgroundIsDark(nullptr, RGB(191, 191, 191), kSampleRect));
  EXPECT_FALSE(Canvas::BackgroundIsDark(nullptr, RGB(192, 192, 192), kSampleRect));
  EXPECT_TRUE(Canvas::BackgroundIsDark(nullptr, RGB(0, 0, 128), kSampleRect));
}

TEST(CanvasTest, BackgroundIsDarkSamplesOutsideTheImageTakeTheColour) {
  // A light 10 x 10 picture and a rectangle beyond it: what shows there is
  // the background colour, not black.
  TestSurface image(10, 10, kLightPixel);
  ASSERT_TRUE(image.Ok());
  // All nine samples of this rectangle fall beyond the 10 x 10 image, so the colour decides every
  // one of them.
  const RectF beyond(100, 100, 50, 50);
  EXPECT_FALSE(Canvas::BackgroundIsDark(image.Bitmap(), RGB(240, 240, 240), beyond));
  EXPECT_TRUE(Canvas::BackgroundIsDark(image.Bitmap(), RGB(20, 20, 20), beyond));
  // Partly beyond: for (0, 0, 14, 10) the samples are x 2, 7, 11 and y 2, 5,
  // 8, so the three at x 11 fall outside; for (0, 0, 14, 14) the five at x 11
  // or y 11 do. With a dark colour those count as dark.
  EXPECT_FALSE(Canvas::BackgroundIsDark(image.Bitmap(), RGB(20, 20, 20), RectF(0, 0, 14, 10)));
  EXPECT_TRUE(Canvas::BackgroundIsDark(image.Bitmap(), RGB(20, 20, 20), RectF(0, 0, 14, 14)));
  // With a light colour the five outside samples count as light, and the image is light too, so
  // none of the nine is dark.
  EXPECT_FALSE(Canvas::BackgroundIsDark(image.Bitmap(), RGB(240, 240, 240), RectF(0, 0, 14, 14)));
}

TEST(CanvasTest, PixelAtReadsThePixelAndAnswersZeroOutside) {
  TestSurface surface(4, 4, 0xFF102030);
  ASSERT_TRUE(surface.Ok());
  // A half-transparent pixel shows that PixelAt returns the alpha byte along with the colour.
  ASSERT_EQ(gdip::GdipBitmapSetPixel(surface.Bitmap(), 2, 1, 0x80FF0000), Gdiplus::Ok);
  EXPECT_EQ(Canvas::PixelAt(surface.Bitmap(), 2, 1), 0x80FF0000u);
  EXPECT_EQ(Canvas::PixelAt(surface.Bitmap(), 1, 2), 0xFF102030u);
  // Column 4 is one past the last column of the 4 x 4 bitmap; both it and column -1 read as 0.
  EXPECT_EQ(Canvas::PixelAt(surface.Bitmap(), 4, 0), 0u);
  EXPECT_EQ(Canvas::PixelAt(surface.Bitmap(), -1, 0), 0u);
}

TEST(CanvasTest, AdjustRectAddsToEachField) {
  RectF rect(10.5f, 20, 30, 40);
  // Each argument adds to X, Y, Width and Height in that order: 10.5 - 1 = 9.5, 20 + 2.25 = 22.25,
  // 30 + 3 = 33 and 40 - 4 = 36.
  Canvas::AdjustRect(rect, -1, 2.25f, 3, -4);
  EXPECT_FLOAT_EQ(rect.X, 9.5f);
  EXPECT_FLOAT_EQ(rect.Y, 22.25f);
  EXPECT_FLOAT_EQ(rect.Width, 33);
  EXPECT_FLOAT_EQ(rect.Height, 36);
  Canvas::AdjustRect(rect, 1);  // the rest default to 0
  EXPECT_FLOAT_EQ(rect.X, 10.5f);
  EXPECT_FLOAT_EQ(rect.Y, 22.25f);
  EXPECT_FLOAT_EQ(rect.Width, 33);
  EXPECT_FLOAT_EQ(rect.Height, 36);
}

// ---- Shapes ----------------------------------------------------------------

struct RoundRectCase {
  RectF rect;
  float diameter;
  // The expected bounds are the rectangle with width and height each one less; the diameter never
  // changes them, down to 0 for square corners.
  RectF bounds;
};

TEST(CanvasTest, RoundRectPathSpansTheRectangleLessOnePixel) {
  const RoundRectCase cases[] = {
      {RectF(0, 0, 20, 10), 6, RectF(0, 0, 19, 9)},
      {RectF(5.5f, 3, 31, 17), 7, RectF(5.5f, 3, 30, 16)},
      {RectF(10, 10, 8, 8), 1, RectF(10, 10, 7, 7)},
      {RectF(-4, 2, 40, 30), 18, RectF(-4, 2, 39, 29)},
      {RectF(1, 1, 12, 6), 0, RectF(1, 1, 11, 5)},  // square corners
  };
  for (const RoundRectCase& c : cases) {
    const GdipPathPtr path = Canvas::RoundRectPath(c.rect, c.diameter, Gdiplus::FillModeAlternate);
    ASSERT_TRUE(path);
    RectF bounds;
    // A null matrix and pen ask GDI+ for the geometric bounds of the path, with no line width
    // added.
    ASSERT_EQ(gdip::GdipGetPathWorldBounds(path.get(), &bounds, nullptr, nullptr), Gdiplus::Ok);
    const char* where = "round rect bounds";
    // The 1e-3 tolerance allows for the float arithmetic of the arcs and lines that make up the
    // path.
    EXPECT_NEAR(bounds.X, c.bounds.X, 1e-3) << where << " d=" << c.diameter;
    EXPECT_NEAR(bounds.Y, c.bounds.Y, 1e-3) << where << " d=" << c.diameter;
    EXPECT_NEAR(bounds.Width, c.bounds.Width, 1e-3) << where << " d=" << c.diameter;
    EXPECT_NEAR(bounds.Height, c.bounds.Height, 1e-3) << where << " d=" << c.diameter;
  }
}

TEST(CanvasTest, FillRoundRectCutsTheCornersOnly) {
  TestSurface surface(26, 20, 0, Setup::PixelGrid);
  ASSERT_TRUE(surface.Ok());
  constexpr ARGB kFill = 0xFF3366CC;
  // Spans x 2..21 and y 2..15 in coordinates: on this pixel grid the pixels
  // 2..20 and 2..14, like the other one-pixel-smaller shapes.
  Canvas::FillRoundRect(surface.Graphics(), RectF(2, 2, 20, 14), 8, kFill);
  // With a diameter of 8 each corner arc has radius 4, which leaves the outermost corner pixel
  // uncovered.
  for (Point corner : {Point{2, 2}, Point{20, 2}, Point{2, 14}, Point{20, 14}}) {
    EXPECT_EQ(surface.At(corner.x, corner.y), 0u) << "corner " << corner.x << "," << corner.y;
  }
  for (Point side : {Point{11, 2}, Point{2, 8}, Point{20, 8}, Point{11, 14}, Point{11, 8}}) {
    EXPECT_EQ(surface.At(side.x, side.y), kFill) << "inside " << side.x << "," << side.y;
  }
  // Column 21 and row 15 lie inside the 20 x 14 rectangle's coordinates yet stay empty, because
  // the filled shape is one pixel smaller.
  for (Point outside : {Point{1, 8}, Point{21, 8}, Point{11, 1}, Point{11, 15}}) {
    EXPECT_EQ(surface.At(outside.x, outside.y), 0u) << "outside " << outside.x << "," << outside.y;
  }
}

TEST(CanvasTest, DrawRoundRectOutlinesTheOuterPixels) {
  TestSurface surface(26, 20, 0, Setup::AliasedLines);
  ASSERT_TRUE(surface.Ok());
  constexpr ARGB kLine = 0xFF00AA00;
  Canvas::DrawRoundRect(surface.Graphics(), RectF(2, 2, 20, 14), 6, kLine, Gdiplus::DashStyleSolid);
  // The outline runs through the rectangle's outermost pixels: 2 and 21, 2 and 15.
  for (Point side : {Point{11, 2}, Point{2, 8}, Point{21, 8}, Point{11, 15}}) {
    // A tolerance of 1 per channel allows small rounding in the drawn line colour.
    EXPECT_TRUE(Near(surface.At(side.x, side.y), kLine, 1)) << "side " << side.x << "," << side.y;
  }
  EXPECT_EQ(surface.At(11, 8), 0u) << "an outline, not a fill";
  EXPECT_EQ(surface.At(22, 8), 0u);
  EXPECT_EQ(surface.At(11, 16), 0u);
}

TEST(CanvasTest, FillGradientRectLeavesTheLastColumnAndRow) {
  constexpr ARGB kRed = 0xFFFF0000;
  constexpr ARGB kBlue = 0xFF0000FF;
  // Ten columns wide from 2, but the last column 11 and the last row 10 are left unfilled, like
  // the other shapes that come out one pixel smaller.
  const RectF rect(2, 3, 10, 8);  // filled: columns 2..10, rows 3..9
  for (auto mode : {Gdiplus::LinearGradientModeVertical, Gdiplus::LinearGradientModeHorizontal}) {
    const bool vertical = mode == Gdiplus::LinearGradientModeVertical;
    TestSurface surface(16, 14, 0, Setup::PixelGrid);
    ASSERT_TRUE(surface.Ok());
    Canvas::FillGradientRect(surface.Graphics(), rect, kRed, kBlue, mode);
    for (int y = 0; y < surface.Height(); ++y) {
      for (int x = 0; x < surface.Width(); ++x) {
        const bool inside = x >= 2 && x <= 10 && y >= 3 && y <= 9;
        const Canvas::ArgbParts p = Canvas::SplitArgb(surface.At(x, y));
        if (!inside) {
          EXPECT_EQ(p.alpha, 0) << "outside " << x << "," << y << " vertical " << vertical;
          continue;
        }
        // Both end colours are opaque, so every filled pixel must be fully opaque whatever mix it
        // holds.
        EXPECT_EQ(p.alpha, 255) << x << "," << y;
        // Along the gradient the first line is mostly `from`, the last
        // mostly `to`; across it nothing changes.
        const int along = vertical ? y : x;
        const int first = vertical ? 3 : 2;
        const int last = vertical ? 9 : 10;
        if (along == first) {
          EXPECT_GT(p.red, p.blue) << x << "," << y;
        }
        if (along == last) {
          EXPECT_GT(p.blue, p.red) << x << "," << y;
        }
        // Each pixel is compared with the first pixel of its own line across the gradient, so any
        // change across the direction of the gradient fails.
        const ARGB lineStart = vertical ? surface.At(2, y) : surface.At(x, 3);
        EXPECT_TRUE(Near(surface.At(x, y), lineStart, 1)) << "not uniform across at " << x << "," << y;
      }
    }
  }
}

TEST(CanvasTest, FillGradientRectDefaultsToTopToBottom) {
  TestSurface surface(16, 14, 0, Setup::PixelGrid);
  ASSERT_TRUE(surface.Ok());
  // Without a mode argument the fill must act as vertical: red above and blue below, the same on
  // the left and right columns.
  Canvas::FillGradientRect(surface.Graphics(), RectF(2, 3, 10, 8), 0xFFFF0000, 0xFF0000FF);
  const Canvas::ArgbParts topLeft = Canvas::SplitArgb(surface.At(2, 3));
  const Canvas::ArgbParts topRight = Canvas::SplitArgb(surface.At(10, 3));
  const Canvas::ArgbParts bottomLeft = Canvas::SplitArgb(surface.At(2, 9));
  EXPECT_GT(topRight.red, topRight.blue);
  EXPECT_GT(topLeft.red, topLeft.blue);
  EXPECT_GT(bottomLeft.blue, bottomLeft.red);
}

// ---- Frames ----------------------------------------------------------------

// The frame's rectangle: X 3, Y 2, W 12, H 9, so its lines are at x 3 and
// 14 and at y 2 and 10.
const RectF kFrameRect(3, 2, 12, 9);
constexpr int kLeft = 3;
constexpr int kTop = 2;
// The far edges are the last covered pixels: 3 + 12 - 1 = 14 and 2 + 9 - 1 = 10.
constexpr int kRight = 14;
constexpr int kBottom = 10;

struct FrameCase {
  const char* name;
  std::uint32_t style;
  // The colour argument, left out when nullopt; the four fields after it are the expected colours
  // of the top, left, bottom and right lines.
  std::optional<ARGB> colour;
  ARGB top, left, bottom, right;
};

// True for the one-pixel border of the frame box, 2 * (12 + 9) - 4 = 38 pixels in all.
bool OnRing(int x, int y) {
  const bool inBox = x >= kLeft && x <= kRight && y >= kTop && y <= kBottom;
  return inBox && (x == kLeft || x == kRight || y == kTop || y == kBottom);
}

bool IsCorner(int x, int y) { return (x == kLeft || x == kRight) && (y == kTop || y == kBottom); }

// The style is either one of the named frame constants or an ARGB colour used directly, in which
// case the colour argument is ignored.
TEST(CanvasTest, DrawFrameStylesColourTheOuterPixels) {
  constexpr ARGB kBlue = 0xFF0000FF;
  constexpr ARGB kGreen = 0xFF00FF00;
  const FrameCase cases[] = {
      {"sunken", Canvas::kFrameSunken, std::nullopt, 0xA0000000, 0xA0000000, 0xF5FFFFFF, 0xF5FFFFFF},
      {"raised", Canvas::kFrameRaised, std::nullopt, 0xF5FFFFFF, 0xF5FFFFFF, 0xA8000000, 0xA8000000},
      {"flat, default grey", Canvas::kFrameFlat, std::nullopt, 0xFE646464, 0xFE646464, 0xFE646464, 0xFE646464},
      {"flat, given colour", Canvas::kFrameFlat, kGreen, kGreen, kGreen, kGreen, kGreen},
      {"an ARGB colour as the style", kBlue, std::nullopt, kBlue, kBlue, kBlue, kBlue},
      {"an ARGB style ignores the colour", kBlue, kGreen, kBlue, kBlue, kBlue, kBlue},
  };
  for (const FrameCase& c : cases) {
    TestSurface surface(20, 14, 0, Setup::AliasedLines);
    ASSERT_TRUE(surface.Ok());
    Canvas::DrawFrame(surface.Graphics(), kFrameRect, c.style, c.colour);
    for (int y = 0; y < surface.Height(); ++y) {
      for (int x = 0; x < surface.Width(); ++x) {
        const ARGB pixel = surface.At(x, y);
        if (!OnRing(x, y)) {
          EXPECT_EQ(pixel, 0u) << c.name << ": off the frame at " << x << "," << y;
          continue;
        }
        if (IsCorner(x, y)) continue;  // two lines meet there
        // Top and bottom are checked before left and right; since corners were skipped above, each
        // remaining ring pixel belongs to exactly one side.
        const ARGB expected = y == kTop ? c.top : y == kBottom ? c.bottom : x == kLeft ? c.left : c.right;
        EXPECT_TRUE(Near(pixel, expected, 1))
            << c.name << " at " << x << "," << y << std::hex << ": 0x" << pixel << " expected 0x" << expected;
      }
    }
  }
}

TEST(CanvasTest, DrawFrameStyleZeroDrawsNothing) {
  TestSurface surface(20, 14, 0xFF808080, Setup::AliasedLines);
  ASSERT_TRUE(surface.Ok());
  const std::vector<ARGB> before = surface.Pixels();
  // Even with a colour and a further argument given, kFrameNone must leave every pixel as it was.
  Canvas::DrawFrame(surface.Graphics(), kFrameRect, Canvas::kFrameNone, 0xFFFF0000u, 3);
  EXPECT_EQ(surface.Pixels(), before);
}

TEST(CanvasTest, DrawFrameDashedLeavesGapsOnTheRing) {
  struct DashCase {
    std::optional<ARGB> colour;
    ARGB expected;
  };
  // Without a colour the dashes come out as translucent black 0x78000000; a given colour is used
  // as it is.
  const DashCase cases[] = {{std::nullopt, 0x78000000}, {0xFFFF0000, 0xFFFF0000}};
  for (const DashCase& c : cases) {
    TestSurface surface(20, 14, 0, Setup::AliasedLines);
    ASSERT_TRUE(surface.Ok());
    Canvas::DrawFrame(surface.Graphics(), kFrameRect, Canvas::kFrameDashed, c.colour);
    int drawn = 0;
    int gaps = 0;
    for (int y = 0; y < surface.Height(); ++y) {
      for (int x = 0; x < surface.Width(); ++x) {
        const ARGB pixel = surface.At(x, y);
        if (!OnRing(x, y)) {
          EXPECT_EQ(pixel, 0u) << "off the frame at " << x << "," << y;
        } else if (pixel == 0) {
          ++gaps;
        } else {
          ++drawn;
          EXPECT_TRUE(Near(pixel, c.expected, 1)) << x << "," << y << std::hex << " 0x" << pixel;
        }
      }
    }
    // The ring has 38 pixels; dashes of three with gaps of one.
    EXPECT_GT(drawn, 20);
    EXPECT_GT(gaps, 4);
  }
}

TEST(CanvasTest, DrawLineIsOnePixelWide) {
  TestSurface surface(16, 10, 0, Setup::AliasedLines);
  ASSERT_TRUE(surface.Ok());
  constexpr ARGB kLine = 0xFF112233;
  Canvas::DrawLine(surface.Graphics(), kLine, 2, 5, 12, 5);
  // Only columns 3..11 are checked, away from the two ends of the line at 2 and 12, where
  // end-point handling could differ.
  for (int x = 3; x <= 11; ++x) {
    EXPECT_EQ(surface.At(x, 5), kLine) << x;
    EXPECT_EQ(surface.At(x, 4), 0u) << x;
    EXPECT_EQ(surface.At(x, 6), 0u) << x;
  }
  // Column 14 lies two pixels past the line's end at 12, so nothing may have been drawn there.
  EXPECT_EQ(surface.At(14, 5), 0u);
}

TEST(CanvasTest, DrawGlowSpotFadesOutwardWithinItsCircle) {
  TestSurface surface(40, 40);
  ASSERT_TRUE(surface.Ok());
  Canvas::DrawGlowSpot(surface.Graphics(), PointF(20, 20));
  auto alpha = [&](int x, int y) { return Canvas::SplitArgb(surface.At(x, y)).alpha; };
  const Canvas::ArgbParts centre = Canvas::SplitArgb(surface.At(20, 20));
  EXPECT_GE(centre.alpha, 200);
  EXPECT_GE(centre.red, 250);
  EXPECT_GE(centre.green, 250);
  EXPECT_GE(centre.blue, 250);
  for (int sign : {-1, 1}) {
    // Along both horizontal directions the alpha must fall steadily with distance from the centre:
    // 2, 9 and then 16 pixels out.
    EXPECT_GT(alpha(20 + 2 * sign, 20), alpha(20 + 9 * sign, 20)) << sign;
    EXPECT_GT(alpha(20 + 9 * sign, 20), alpha(20 + 16 * sign, 20)) << sign;
    EXPECT_GT(alpha(20 + 16 * sign, 20), 0) << sign;
    EXPECT_LT(alpha(20 + 16 * sign, 20), 128) << sign;
    EXPECT_GT(alpha(20, 20 + 16 * sign), 0) << sign;
  }
  // The square's corners lie outside the circle; beyond the square nothing.
  for (Point p : {Point{3, 3}, Point{36, 3}, Point{3, 36}, Point{36, 36}, Point{0, 20}, Point{39, 20}, Point{20, 0}}) {
    EXPECT_EQ(surface.At(p.x, p.y), 0u) << p.x << "," << p.y;
  }
}

// ---- Clipping --------------------------------------------------------------

void ExpectRect(const RectF& actual, const RectF& expected, const char* what) {
  // A tolerance of 1e-3 accepts float rounding in the bounds GDI+ reports.
  EXPECT_NEAR(actual.X, expected.X, 1e-3) << what;
  EXPECT_NEAR(actual.Y, expected.Y, 1e-3) << what;
  EXPECT_NEAR(actual.Width, expected.Width, 1e-3) << what;
  EXPECT_NEAR(actual.Height, expected.Height, 1e-3) << what;
}

TEST(CanvasTest, ClipRectsReplaceOrIntersect) {
  TestSurface surface(30, 20, 0, Setup::PixelGrid);
  ASSERT_TRUE(surface.Ok());
  GpGraphics* g = surface.Graphics();
  Canvas::SetClipRect(g, RectF(2, 3, 10, 10), Gdiplus::CombineModeReplace);
  ExpectRect(Canvas::VisibleClipBounds(g), RectF(2, 3, 10, 10), "replace");
  Canvas::SetClipRect(g, RectF(5, 0, 20, 8), Gdiplus::CombineModeIntersect);
  // The clip (2, 3)..(12, 13) intersected with (5, 0)..(25, 8) is (5, 3)..(12, 8), that is (5, 3,
  // 7, 5).
  ExpectRect(Canvas::VisibleClipBounds(g), RectF(5, 3, 7, 5), "intersect");

  // Drawing stays inside the clip.
  Canvas::FillGradientRect(g, RectF(0, 0, 31, 21), 0xFF00FF00, 0xFF00FF00);
  const canvas_test::PixelBox painted = BoxWhere(surface, [](ARGB p) { return p != 0; });
  EXPECT_EQ(painted.left, 5);
  EXPECT_EQ(painted.top, 3);
  // The clip ends at x 12 and y 8, so the last painted pixels are column 11 and row 7.
  EXPECT_EQ(painted.right, 11);
  EXPECT_EQ(painted.bottom, 7);

  Canvas::ResetClip(g);
  // After the reset the visible bounds are the whole 30 x 20 surface again.
  ExpectRect(Canvas::VisibleClipBounds(g), RectF(0, 0, 30, 20), "reset");
}

TEST(CanvasTest, ClipToRegionFromHrgnAndToPath) {
  TestSurface surface(30, 20);
  ASSERT_TRUE(surface.Ok());
  GpGraphics* g = surface.Graphics();
  // CreateRectRgn takes exclusive right and bottom edges, so this region is 4 wide and 5 high, as
  // checked below.
  HRGN hrgn = CreateRectRgn(1, 2, 5, 7);
  ASSERT_NE(hrgn, nullptr);
  GdipRegionPtr region = Canvas::RegionFromHrgn(hrgn);
  DeleteObject(hrgn);  // the GDI+ region is a copy
  ASSERT_TRUE(region);
  Canvas::SetClipRegion(g, region.get(), Gdiplus::CombineModeReplace);
  ExpectRect(Canvas::VisibleClipBounds(g), RectF(1, 2, 4, 5), "region");
  // DeleteRegion frees the region and also empties the pointer, which the next line checks.
  Canvas::DeleteRegion(region);
  EXPECT_FALSE(region);

  GdipPathPtr path = Canvas::CreatePath();
  ASSERT_TRUE(path);
  Canvas::AddEllipse(path.get(), RectF(4, 4, 10, 6));
  Canvas::SetClipPath(g, path.get(), Gdiplus::CombineModeReplace);
  const RectF bounds = Canvas::VisibleClipBounds(g);
  // The ellipse clip is checked to within a pixel, since its bounds come from the curve's pixel
  // coverage rather than exact coordinates.
  EXPECT_NEAR(bounds.X, 4, 1);
  EXPECT_NEAR(bounds.Y, 4, 1);
  EXPECT_NEAR(bounds.Width, 10, 1);
  EXPECT_NEAR(bounds.Height, 6, 1);
  // DeletePath also empties the pointer, as the next line checks.
  Canvas::DeletePath(path);
  EXPECT_FALSE(path);
}

}  // namespace
