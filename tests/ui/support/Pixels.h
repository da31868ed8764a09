#pragma once
// Reading pixels for the toolkit tests: one pixel of a GDI+ bitmap, an
// element's surface or a host's back buffer, tolerant colour comparison, and
// the bounding box of dark "ink" such as text.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ui/core/Element.h"
#include "ui/core/GdiPlus.h"
#include "ui/core/HostWindow.h"

namespace ui_test {

// Every channel (alpha included) within `tolerance`.
inline bool Near(ARGB a, ARGB b, int tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  }
  return true;
}

// Red, green and blue within `tolerance`; alpha ignored.
inline bool NearRgb(DWORD a, DWORD b, int tolerance = 2) { return Near(a | 0xFF000000, b | 0xFF000000, tolerance); }

// One pixel of a GDI+ bitmap (an element's surface, a sprite); 0xDEADBEEF and
// a test failure when it cannot be read.
inline ARGB BitmapPixel(GpBitmap* bitmap, int x, int y) {
  ARGB pixel = 0xDEADBEEF;
  EXPECT_EQ(gdip::GdipBitmapGetPixel(bitmap, x, y, &pixel), Gdiplus::Ok) << "pixel " << x << "," << y;
  return pixel;
}
inline ARGB SurfacePixel(const Element& element, int x, int y) { return BitmapPixel(element.SurfaceBitmap(), x, y); }
// One pixel of a host's back buffer (0x00RRGGBB for an ordinary window,
// premultiplied ARGB for a layered one).
inline DWORD BackBufferPixel(const HostWindow& host, int x, int y) { return host.BackBuffer().PixelAt(x, y); }

// Perceived brightness 0..255 of a pixel's colour (alpha ignored).
inline int Luminance(ARGB pixel) {
  return (299 * static_cast<int>((pixel >> 16) & 0xFF) + 587 * static_cast<int>((pixel >> 8) & 0xFF) +
          114 * static_cast<int>(pixel & 0xFF)) / 1000;
}

// The bounding box (inclusive) of the "ink" in an area of a bitmap: pixels at
// least `minAlpha` opaque and at most `maxLuminance` bright, such as dark text
// on a light face. Empty (left > right) when there is none.
struct InkBox {
  int left = 1, top = 1, right = 0, bottom = 0;
  bool Empty() const { return left > right; }
};
inline InkBox DarkInk(GpBitmap* bitmap, const RECT& area, int maxLuminance = 90, int minAlpha = 120) {
  InkBox box{area.right, area.bottom, area.left - 1, area.top - 1};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const ARGB pixel = BitmapPixel(bitmap, x, y);
      if (static_cast<int>(pixel >> 24) < minAlpha || Luminance(pixel) > maxLuminance) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  if (box.right < box.left) box = InkBox{};
  return box;
}

// Saves a GDI+ bitmap as a PNG file (to look at a surface while writing a
// test); false on failure.
inline bool SaveBitmapPng(GpBitmap* bitmap, const std::wstring& path) {
  static const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
  return bitmap && gdip::GdipSaveImageToFile(bitmap, path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
}

}  // namespace ui_test
