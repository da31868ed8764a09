#pragma once
// A premultiplied copy of an element's surface at one opacity, in a DIB
// section of its own, so that composition can blend it into the back buffer
// with one GdiAlphaBlend instead of asking GDI+ to draw the surface.
//
// GDI+ draws a 32-bit ARGB bitmap onto a DC by converting every pixel to
// premultiplied ARGB (scaling alpha first when an opacity is given) and
// alpha-blending the result; it does that conversion again at every draw.
// This copy holds the converted pixels, made by GDI+ itself, so blending it
// (AC_SRC_OVER, AC_SRC_ALPHA, constant alpha 255) gives the pixels GDI+
// would, and the conversion is paid once per change of the surface instead
// of once per composition.
//
// The copy does not see the surface change: its owner calls Invalidate
// whenever the surface may have been drawn on, with the area drawn on when it
// knows it; at full opacity only that area is converted again.

#include <windows.h>

#include <optional>

#include "ui/core/GdiPlus.h"
#include "ui/core/Surface.h"

class PremultipliedCopy {
 public:
  PremultipliedCopy() = default;
  PremultipliedCopy(const PremultipliedCopy&) = delete;
  PremultipliedCopy& operator=(const PremultipliedCopy&) = delete;

  // A memory DC holding the copy of `surface` (width x height pixels) at
  // `opacity` (1..255), made again when the surface changed since, or when
  // another opacity is asked for. Null when it cannot be made; the caller
  // then draws the surface with GDI+.
  HDC Get(GpBitmap* surface, int width, int height, int opacity);

  // The surface may have changed: the next Get makes the copy again.
  void Invalidate() { m_current = false; }
  // Only `area` of the surface (surface coordinates) may have changed: the
  // next Get at the same size and full opacity converts that area again
  // (with every other area invalidated since).
  void Invalidate(const RectF& area);
  void Release();

 private:
  bool Make(GpBitmap* surface, int opacity);
  // Converts `area` of the surface (whole pixels inside the copy).
  bool ConvertAtFullOpacity(GpBitmap* surface, const Gdiplus::Rect& area);
  bool DrawAtOpacity(GpBitmap* surface, int opacity);

  Surface m_copy;
  int m_opacity = 0;
  bool m_current = false;
  // While m_current holds: the part of the copy that is stale (empty: none).
  std::optional<Gdiplus::Rect> m_stale;
};
