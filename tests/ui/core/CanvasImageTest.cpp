// Canvas image routines and image-and-text layout, drawn on real GDI+ bitmaps.
// Image tests use the pixel-grid setup (nearest-neighbour sampling, pixel
// (i, j) covering (i, j)..(i + 1, j + 1)), so that every pixel of a drawn
// image can be compared exactly.
#include "ui/core/Canvas.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/core/CanvasTestSurface.h"

namespace {

using canvas_test::BoxWhere;
using ui_test::Near;
using canvas_test::PixelBox;
using canvas_test::Setup;
using canvas_test::TestSurface;

// A 9 x 9 picture whose every pixel says where it comes from: red is 24 x,
// green 24 y, blue 28 times the number of its nine-grid region. The regions
// are columns 0..1, 2..5, 6..8 and rows 0..2, 3..5, 6..8, so as a nine-grid
// its centre rectangle is (2, 3, 4, 3): margins 2 left, 3 right, 3 top and 3
// bottom.
constexpr int kGridSize = 9;
const RectF kGridCentre(2, 3, 4, 3);

int RegionColumn(int x) { return x < 2 ? 0 : x < 6 ? 1 : 2; }
int RegionRow(int y) { return y < 3 ? 0 : y < 6 ? 1 : 2; }

ARGB GridPixel(int x, int y) {
  const int region = RegionColumn(x) + 3 * RegionRow(y);
  return 0xFF000000u | static_cast<ARGB>(24 * x) << 16 | static_cast<ARGB>(24 * y) << 8 |
         static_cast<ARGB>(28 * region);
}

// The source pixel a drawn grid pixel came from.
int SourceX(ARGB pixel) { return static_cast<int>((pixel >> 16) & 0xFF) / 24; }
int SourceY(ARGB pixel) { return static_cast<int>((pixel >> 8) & 0xFF) / 24; }

GdipBitmapPtr MakeGridImage(Gdiplus::PixelFormat format = PixelFormat32bppARGB) {
  GdipBitmapPtr image;
  EXPECT_EQ(gdip::GdipCreateBitmapFromScan0(kGridSize, kGridSize, 0, format, nullptr, Out(image)), Gdiplus::Ok);
  for (int y = 0; y < kGridSize && image; ++y) {
    for (int x = 0; x < kGridSize; ++x) gdip::GdipBitmapSetPixel(image.get(), x, y, GridPixel(x, y));
  }
  return image;
}

GdipBitmapPtr MakeSolidImage(int width, int height, ARGB colour) {
  GdipBitmapPtr image;
  EXPECT_EQ(gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, Out(image)),
            Gdiplus::Ok);
  for (int y = 0; y < height && image; ++y) {
    for (int x = 0; x < width; ++x) gdip::GdipBitmapSetPixel(image.get(), x, y, colour);
  }
  return image;
}

// ---- DrawImage and DrawImageWithOpacity --------------------------------------

TEST(CanvasImageTest, DrawImageScalesTheWholeImageIntoTheRect) {
  GdipBitmapPtr image = MakeGridImage();
  ASSERT_TRUE(image);
  TestSurface surface(20, 20, 0, Setup::PixelGrid);
  ASSERT_TRUE(surface.Ok());
  Canvas::DrawImage(surface.Graphics(), image.get(), RectF(1, 1, 18, 18));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 1 && x <= 18 && y >= 1 && y <= 18;
      const ARGB expected = inside ? GridPixel((x - 1) / 2, (y - 1) / 2) : 0;
      EXPECT_EQ(surface.At(x, y), expected) << x << "," << y;
    }
  }
}

TEST(CanvasImageTest, DrawImageWithOpacity255CopiesThePixels) {
  GdipBitmapPtr image = MakeGridImage();
  ASSERT_TRUE(image);
  TestSurface surface(12, 12, 0, Setup::PixelGrid);
  ASSERT_TRUE(surface.Ok());
  Canvas::DrawImageWithOpacity(surface.Graphics(), image.get(), RectF(1, 2, 9, 9), 255);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 1 && x <= 9 && y >= 2 && y <= 10;
      EXPECT_EQ(surface.At(x, y), inside ? GridPixel(x - 1, y - 2) : 0u) << x << "," << y;
    }
  }
}

TEST(CanvasImageTest, DrawImageWithOpacity0ChangesNothing) {
  GdipBitmapPtr image = MakeGridImage();
  ASSERT_TRUE(image);
  TestSurface surface(12, 12, 0xFF808080, Setup::PixelGrid);
  ASSERT_TRUE(surface.Ok());
  const std::vector<ARGB> before = surface.Pixels();
  Canvas::DrawImageWithOpacity(surface.Graphics(), image.get(), RectF(1, 2, 9, 9), 0);
  EXPECT_EQ(surface.Pixels(), before);
}

TEST(CanvasImageTest, DrawImageWithOpacityScalesAlpha) {
  GdipBitmapPtr image = MakeGridImage();
  ASSERT_TRUE(image);
  TestSurface surface(12, 12, 0, Setup::PixelGrid);
  ASSERT_TRUE(surface.Ok());
  Canvas::DrawImageWithOpacity(surface.Graphics(), image.get(), RectF(1, 2, 9, 9), 128);
  for (int y = 2; y <= 10; ++y) {
    for (int x = 1; x <= 9; ++x) {
      const ARGB expected = (GridPixel(x - 1, y - 2) & 0x00FFFFFF) | 0x80000000;
      EXPECT_TRUE(Near(surface.At(x, y), expected, 2)) << x << "," << y << std::hex << " 0x" << surface.At(x, y);
    }
  }
  EXPECT_EQ(surface.At(10, 5), 0u);
  EXPECT_EQ(surface.At(5, 11), 0u);
}

TEST(CanvasImageTest, DrawImageWithOpacityCoversTheSameRectAsFullOpacity) {
  // Fading must not change where an image goes: a 9 x 9 image in an 18 x 18
  // rectangle is stretched over all of it at any opacity.
  GdipBitmapPtr image = MakeGridImage();
  ASSERT_TRUE(image);
  for (int opacity : {255, 128, 40}) {
    TestSurface surface(20, 20, 0, Setup::PixelGrid);
    ASSERT_TRUE(surface.Ok());
    Canvas::DrawImageWithOpacity(surface.Graphics(), image.get(), RectF(1, 1, 18, 18), opacity);
    const PixelBox drawn = BoxWhere(surface, [](ARGB p) { return p != 0; });
    EXPECT_EQ(drawn.count, 18 * 18) << opacity;
    EXPECT_EQ(drawn.left, 1) << opacity;
    EXPECT_EQ(drawn.top, 1) << opacity;
    EXPECT_EQ(drawn.right, 18) << opacity;
    EXPECT_EQ(drawn.bottom, 18) << opacity;
    // The bottom-right source pixel ends up in the bottom-right corner.
    EXPECT_EQ(surface.At(18, 18) & 0x00FFFFFF, GridPixel(8, 8) & 0x00FFFFFF) << opacity;
  }
}

// ---- DrawImageCentered -------------------------------------------------------

struct CenteredCase {
  RectF rect;
  Canvas::Centred centred;
  int x;  // expected top-left corner of the 5 x 5 image
  int y;
  const char* why;
};

TEST(CanvasImageTest, DrawImageCenteredRoundsHalvesAwayFromZero) {
  constexpr ARGB kColour = 0xFF336699;
  GdipBitmapPtr image = MakeSolidImage(5, 5, kColour);
  ASSERT_TRUE(image);
  const CenteredCase cases[] = {
      {RectF(10, 10, 8, 8), Canvas::Centred::Yes, 12, 12, "10 + 1.5 = 11.5 -> 12"},
      {RectF(10, 20, 8, 6), Canvas::Centred::Yes, 12, 21, "y: 20 + 0.5 = 20.5 -> 21"},
      {RectF(10, 10, 6, 6), Canvas::Centred::Yes, 11, 11, "10.5 -> 11, not to the even 10"},
      {RectF(10, 10, 2, 2), Canvas::Centred::Yes, 9, 9, "image larger: 10 - 1.5 = 8.5 -> 9"},
      {RectF(-10, -10, 4, 4), Canvas::Centred::Yes, -11, -11, "-10.5 -> -11"},
      {RectF(10, 10, 5, 5), Canvas::Centred::Yes, 10, 10, "same size"},
      {RectF(10.2f, 10, 7, 5), Canvas::Centred::Yes, 11, 10, "11.2 -> 11"},
      {RectF(10.7f, 10.9f, 3, 3), Canvas::Centred::No, 10, 10, "not centred: truncated corner"},
      {RectF(-3.7f, -3.2f, 3, 3), Canvas::Centred::No, -3, -3, "truncated toward zero"},
  };
  for (const CenteredCase& c : cases) {
    TestSurface surface(60, 60, 0, Setup::PixelGrid);
    ASSERT_TRUE(surface.Ok());
    // Moved by (20, 20) so that negative corners stay on the bitmap.
    gdip::GdipTranslateWorldTransform(surface.Graphics(), 20, 20, Gdiplus::MatrixOrderPrepend);
    Canvas::DrawImageCentered(surface.Graphics(), image.get(), c.rect, c.centred);
    const PixelBox box = BoxWhere(surface, [](ARGB p) { return p == kColour; });
    EXPECT_EQ(box.count, 25) << c.why;
    EXPECT_EQ(box.left, c.x + 20) << c.why;
    EXPECT_EQ(box.top, c.y + 20) << c.why;
    EXPECT_EQ(box.right, c.x + 24) << c.why;
    EXPECT_EQ(box.bottom, c.y + 24) << c.why;
  }
}

// ---- DrawImageNineGrid -------------------------------------------------------

TEST(CanvasImageTest, NineGridIntoTheImagesOwnSizeReproducesIt) {
  GdipBitmapPtr image = MakeGridImage();
  ASSERT_TRUE(image);
  TestSurface surface(kGridSize, kGridSize, 0, Setup::PixelGrid);
  ASSERT_TRUE(surface.Ok());
  Canvas::DrawImageNineGrid(surface.Graphics(), image.get(), RectF(0, 0, kGridSize, kGridSize), kGridCentre);
  for (int y = 0; y < kGridSize; ++y) {
    for (int x = 0; x < kGridSize; ++x) EXPECT_EQ(surface.At(x, y), GridPixel(x, y)) << x << "," << y;
  }
}

// Where a destination pixel of a stretched nine-grid may come from along one
// axis: `edges` are the destination's edges (start, middle start, far margin
// start, end), `source` the image's (0, middle start, far margin start, size).
// A margin maps pixel for pixel; the middle may show any middle pixel.
struct AxisExpectation {
  bool inside;
  int exact;  // -1 in the middle
  int middleFirst;
  int middleLast;
};

AxisExpectation Expect(int at, const int edges[4], const int source[4]) {
  if (at < edges[0] || at >= edges[3]) return {false, -1, 0, 0};
  if (at < edges[1]) return {true, source[0] + at - edges[0], 0, 0};
  if (at >= edges[2]) return {true, source[2] + at - edges[2], 0, 0};
  return {true, -1, source[1], source[2] - 1};
}

bool Matches(int sourceAt, const AxisExpectation& e) {
  return e.exact >= 0 ? sourceAt == e.exact : sourceAt >= e.middleFirst && sourceAt <= e.middleLast;
}

struct NineGridCase {
  RectF dest;
  int columns[4];
  int rows[4];
  const char* why;
};

TEST(CanvasImageTest, NineGridStretchedKeepsTheMargins) {
  const int sourceColumns[4] = {0, 2, 6, 9};
  const int sourceRows[4] = {0, 3, 6, 9};
  const NineGridCase cases[] = {
      // Margins 2 | 3 columns and 3 | 3 rows at their own size; the middle
      // takes the rest: columns 3..17, rows 4..10.
      {RectF(1, 1, 20, 13), {1, 3, 18, 21}, {1, 4, 11, 14}, "whole pixels"},
      // Edges at trunc(1.5) = 1 and trunc(1.5 + 20.5 - 3) = 19, trunc(1.5 +
      // 13.5 - 3) = 12: the middle fills up to the right and bottom margins
      // with no empty column or row between them.
      {RectF(1.5f, 1.5f, 20.5f, 13.5f), {1, 3, 19, 22}, {1, 4, 12, 15}, "fractional position and size"},
  };
  GdipBitmapPtr image = MakeGridImage();
  ASSERT_TRUE(image);
  for (const NineGridCase& c : cases) {
    TestSurface surface(24, 17, 0, Setup::PixelGrid);
    ASSERT_TRUE(surface.Ok());
    Canvas::DrawImageNineGrid(surface.Graphics(), image.get(), c.dest, kGridCentre);
    for (int y = 0; y < surface.Height(); ++y) {
      for (int x = 0; x < surface.Width(); ++x) {
        const ARGB pixel = surface.At(x, y);
        const AxisExpectation ex = Expect(x, c.columns, sourceColumns);
        const AxisExpectation ey = Expect(y, c.rows, sourceRows);
        if (!ex.inside || !ey.inside) {
          EXPECT_EQ(pixel, 0u) << c.why << ": outside at " << x << "," << y;
          continue;
        }
        const int sx = SourceX(pixel);
        const int sy = SourceY(pixel);
        EXPECT_TRUE(pixel == GridPixel(sx, sy) && Matches(sx, ex) && Matches(sy, ey))
            << c.why << " at " << x << "," << y << std::hex << ": 0x" << pixel << std::dec << " from " << sx << ","
            << sy;
      }
    }
  }
}

TEST(CanvasImageTest, NineGridWithOpacityScalesEveryPart) {
  GdipBitmapPtr image = MakeGridImage();
  ASSERT_TRUE(image);
  TestSurface surface(kGridSize, kGridSize, 0, Setup::PixelGrid);
  ASSERT_TRUE(surface.Ok());
  Canvas::DrawImageNineGrid(surface.Graphics(), image.get(), RectF(0, 0, kGridSize, kGridSize), kGridCentre, 64);
  for (int y = 0; y < kGridSize; ++y) {
    for (int x = 0; x < kGridSize; ++x) {
      const ARGB expected = (GridPixel(x, y) & 0x00FFFFFF) | 0x40000000;
      EXPECT_TRUE(Near(surface.At(x, y), expected, 2)) << x << "," << y << std::hex << " 0x" << surface.At(x, y);
    }
  }
}

// ---- CloneImageArea ----------------------------------------------------------

TEST(CanvasImageTest, CloneImageAreaCopiesTheTruncatedAreaInTheImagesFormat) {
  GdipBitmapPtr image = MakeGridImage(PixelFormat24bppRGB);
  ASSERT_TRUE(image);
  // (1.9, 2.9, 3.9, 2.9) is the area (1, 2, 3, 2).
  GdipBitmapPtr area = Canvas::CloneImageArea(image.get(), RectF(1.9f, 2.9f, 3.9f, 2.9f));
  ASSERT_TRUE(area);
  UINT width = 0;
  UINT height = 0;
  gdip::GdipGetImageWidth(area.get(), &width);
  gdip::GdipGetImageHeight(area.get(), &height);
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(height, 2u);
  Gdiplus::PixelFormat format = 0;
  gdip::GdipGetImagePixelFormat(area.get(), &format);
  EXPECT_EQ(format, PixelFormat24bppRGB);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Canvas::PixelAt(area.get(), x, y), GridPixel(x + 1, y + 2)) << x << "," << y;
  }
  EXPECT_FALSE(Canvas::CloneImageArea(image.get(), RectF(7, 7, 4, 4))) << "reaches beyond the image";
}

// ---- LayoutImageAndText ------------------------------------------------------

struct LayoutCase {
  int arrangement;
  bool withImage;
  RectF rect;
  Gdiplus::SizeF text;
  float offsetX, offsetY, gap;
  RectF textRect;
  RectF imageRect;
  const char* why;
};

TEST(CanvasImageTest, LayoutImageAndTextPlacesBothRectangles) {
  // A 16 x 12 image; text 50.6 x 14.3; offsets (3, 2); gap 4; rectangle
  // (100, 20, 200, 40). Worked by hand, every coordinate truncated:
  //   group left   = 3 + 100 + (200 - (16 + 4 + 50.6)) / 2 = 167.7 -> 167
  //   image top    = 2 + 20 + (40 - 12) / 2                = 36
  //   text top     = 2 + 20 + (40 - 14.3) / 2              = 34.85 -> 34
  //   image centre = 3 + 100 + (200 - 16) / 2              = 195
  //   text centre  = 3 + 100 + (200 - 50.6) / 2            = 177.7 -> 177
  //   text size    = (52.6, 16.3) -> (52, 16)
  const RectF r(100, 20, 200, 40);
  const Gdiplus::SizeF t(50.6f, 14.3f);
  const LayoutCase cases[] = {
      {0, true, r, t, 3, 2, 4, RectF(187, 34, 52, 16), RectF(167, 36, 16, 12), "image left: text at 4 + 167 + 16"},
      {1, true, r, t, 3, 2, 4, RectF(167, 34, 52, 16), RectF(221, 36, 16, 12), "text left: image at 4 + 167 + 50.6"},
      // Arrangement 2 in a rectangle whose left edge is 100: the text is
      // centred in it, 3 + 100 + (200 - 50.6) / 2 = 177.7. Image top
      // 2 + 20 + (40 - 12 - 4 - 14.3) / 2 = 26.85 -> 26; text top 4 + 26 + 12.
      {2, true, r, t, 3, 2, 4, RectF(177, 42, 52, 16), RectF(195, 26, 16, 12), "image above text"},
      {3, true, r, t, 3, 2, 4, RectF(177, 34, 52, 16), RectF(195, 36, 16, 12), "centred on each other"},
      // Image at 3 + 100; text from 4 + 103 + 16, width 200 - 16 - 4 - 3.
      {4, true, r, t, 3, 2, 4, RectF(123, 34, 177, 16), RectF(103, 36, 16, 12), "image at the left edge"},
      // Text from 103, width 177; image after it at 4 + 103 + 177, flush right.
      {5, true, r, t, 3, 2, 4, RectF(103, 34, 177, 16), RectF(284, 36, 16, 12), "image at the right edge"},
      // Image at the top, 2 + 20; text below at 4 + 22 + 12, width 50.6 + 5.
      {6, true, r, t, 3, 2, 4, RectF(177, 38, 55, 16), RectF(195, 22, 16, 12), "image at the top"},
      // No image: 0 x 0. Image at 103, top 2 + 20 + 20 = 42; text from
      // 4 + 103 + 0, width 200 - 0 - 4 - 3.
      {4, false, r, t, 3, 2, 4, RectF(107, 34, 193, 16), RectF(103, 42, 0, 0), "no image"},
      // Negative coordinates truncate toward zero: -50.5 + 2 = -48.5 -> -48,
      // -50.5 - 5 = -55.5 -> -55, -10 - 1 = -11, -10 + 1 = -9.
      {3, true, RectF(-50.5f, -10, 20, 10), Gdiplus::SizeF(30, 8), 0, 0, 0, RectF(-55, -9, 32, 10),
       RectF(-48, -11, 16, 12), "negative coordinates"},
  };
  GdipBitmapPtr image = MakeSolidImage(16, 12, 0xFF000000);
  ASSERT_TRUE(image);
  for (const LayoutCase& c : cases) {
    RectF textRect(-1, -1, -1, -1);
    RectF imageRect(-1, -1, -1, -1);
    Canvas::LayoutImageAndText(c.withImage ? image.get() : nullptr, c.arrangement, c.rect, c.text, c.offsetX,
                               c.offsetY, c.gap, textRect, imageRect);
    EXPECT_TRUE(textRect.Equals(c.textRect))
        << c.why << ": text " << textRect.X << "," << textRect.Y << " " << textRect.Width << "x" << textRect.Height;
    EXPECT_TRUE(imageRect.Equals(c.imageRect)) << c.why << ": image " << imageRect.X << "," << imageRect.Y << " "
                                               << imageRect.Width << "x" << imageRect.Height;
  }
}

TEST(CanvasImageTest, LayoutImageAndTextLeavesRectanglesForOtherArrangements) {
  GdipBitmapPtr image = MakeSolidImage(16, 12, 0xFF000000);
  ASSERT_TRUE(image);
  for (int arrangement : {-1, 7, 100}) {
    RectF textRect(1.5f, 2, 3, 4);
    RectF imageRect(5, 6.5f, 7, 8);
    Canvas::LayoutImageAndText(image.get(), arrangement, RectF(100, 20, 200, 40), Gdiplus::SizeF(50, 14), 3, 2, 4,
                               textRect, imageRect);
    EXPECT_TRUE(textRect.Equals(RectF(1.5f, 2, 3, 4))) << arrangement;
    EXPECT_TRUE(imageRect.Equals(RectF(5, 6.5f, 7, 8))) << arrangement;
  }
}

}  // namespace
