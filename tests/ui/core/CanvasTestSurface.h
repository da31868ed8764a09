#pragma once
// A 32-bit ARGB bitmap with a graphics on it, for the Canvas tests: they draw
// on it and read its pixels back.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/ui/support/Pixels.h"
#include "ui/core/Canvas.h"

namespace canvas_test {

// How a test sets up the graphics, so that its pixel expectations do not
// depend on anti-aliasing or on where GDI+ puts pixel centres.
enum class Setup {
  // As element surfaces are: anti-aliased shapes and text, pixel centres on
  // whole coordinates.
  Element,
  // Aliased lines: a one-pixel line at a whole coordinate fills that row or
  // column exactly.
  AliasedLines,
  // Aliased fills and nearest-neighbour images with pixel (i, j) covering the
  // square from (i, j) to (i + 1, j + 1): a fill of (x, y, w, h) covers
  // exactly columns x..x + w - 1 and rows y..y + h - 1.
  PixelGrid,
};

class TestSurface {
 public:
  TestSurface(int width, int height, ARGB fill = 0, Setup setup = Setup::Element)
      : m_width(width), m_height(height) {
    EXPECT_EQ(gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, Out(m_bitmap)),
              Gdiplus::Ok);
    if (!m_bitmap) return;
    EXPECT_EQ(gdip::GdipGetImageGraphicsContext(m_bitmap.get(), Out(m_graphics)), Gdiplus::Ok);
    if (!m_graphics) return;
    gdip::GdipGraphicsClear(m_graphics.get(), fill);
    switch (setup) {
      case Setup::Element:
        gdip::GdipSetSmoothingMode(m_graphics.get(), Gdiplus::SmoothingModeAntiAlias);
        gdip::GdipSetTextRenderingHint(m_graphics.get(), Gdiplus::TextRenderingHintAntiAliasGridFit);
        break;
      case Setup::AliasedLines:
        gdip::GdipSetSmoothingMode(m_graphics.get(), Gdiplus::SmoothingModeNone);
        gdip::GdipSetPixelOffsetMode(m_graphics.get(), Gdiplus::PixelOffsetModeNone);
        break;
      case Setup::PixelGrid:
        gdip::GdipSetSmoothingMode(m_graphics.get(), Gdiplus::SmoothingModeNone);
        gdip::GdipSetPixelOffsetMode(m_graphics.get(), Gdiplus::PixelOffsetModeHalf);
        gdip::GdipSetInterpolationMode(m_graphics.get(), Gdiplus::InterpolationModeNearestNeighbor);
        break;
    }
  }

  bool Ok() const { return m_graphics != nullptr; }
  GpGraphics* Graphics() const { return m_graphics.get(); }
  GpBitmap* Bitmap() const { return m_bitmap.get(); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  ARGB At(int x, int y) const { return ui_test::BitmapPixel(m_bitmap.get(), x, y); }

  std::vector<ARGB> Pixels() const {
    std::vector<ARGB> pixels;
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) pixels.push_back(At(x, y));
    }
    return pixels;
  }

 private:
  int m_width;
  int m_height;
  GdipBitmapPtr m_bitmap;
  GdipGraphicsPtr m_graphics;
};

// The smallest box around the pixels that match; count 0 when none does.
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = -1;  // inclusive
  int bottom = -1;
  int count = 0;
};

inline PixelBox BoxWhere(const TestSurface& surface, const std::function<bool(ARGB)>& match) {
  PixelBox box;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      if (!match(surface.At(x, y))) continue;
      if (box.count == 0) {
        box = {x, y, x, y, 0};
      } else {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
      ++box.count;
    }
  }
  return box;
}

}  // namespace canvas_test
