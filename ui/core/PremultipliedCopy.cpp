#include "ui/core/PremultipliedCopy.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/core/Canvas.h"
#include "ui/core/HostWindowPaintSupport.h"

namespace {

constexpr int kFullOpacity = 255;

}  // namespace

HDC PremultipliedCopy::Get(GpBitmap* surface, int width, int height, int opacity) {
  if (!surface || width <= 0 || height <= 0) return nullptr;
  const bool sameSize = m_copy && m_copy.Width() == width && m_copy.Height() == height;
  if (m_current && sameSize && m_opacity == opacity) {
    if (!m_stale) return m_copy.Dc();
    const Gdiplus::Rect stale = *std::exchange(m_stale, std::nullopt);
    if (opacity == kFullOpacity) {
      GdiFlush();  // GDI may still be reading the copy for an earlier blend
      if (ConvertAtFullOpacity(surface, stale)) return m_copy.Dc();
    }
  }
  m_current = false;
  m_stale.reset();
  if (!sameSize && !m_copy.Create(width, height)) {
    Release();
    return nullptr;
  }
  m_current = Make(surface, opacity);
  m_opacity = opacity;
  return m_current ? m_copy.Dc() : nullptr;
}

void PremultipliedCopy::Invalidate(const RectF& area) {
  if (!m_current || !m_copy) return;
  // Whole pixels around the area, inside the copy.
  const int left = std::max(0, static_cast<int>(std::floor(area.X)));
  const int top = std::max(0, static_cast<int>(std::floor(area.Y)));
  const int right = std::min(m_copy.Width(), static_cast<int>(std::ceil(area.X + area.Width)));
  const int bottom = std::min(m_copy.Height(), static_cast<int>(std::ceil(area.Y + area.Height)));
  if (left >= right || top >= bottom) return;
  Gdiplus::Rect stale(left, top, right - left, bottom - top);
  if (m_stale) Gdiplus::Rect::Union(stale, stale, *m_stale);
  m_stale = stale;
}

void PremultipliedCopy::Release() {
  m_copy.Release();
  m_current = false;
  m_stale.reset();
  m_opacity = 0;
}

bool PremultipliedCopy::Make(GpBitmap* surface, int opacity) {
  // GDI may still be reading the copy for an earlier blend.
  GdiFlush();
  if (opacity != kFullOpacity) return DrawAtOpacity(surface, opacity);
  return ConvertAtFullOpacity(surface, Gdiplus::Rect(0, 0, m_copy.Width(), m_copy.Height()));
}

// At full opacity GDI+ draws the surface by converting it to premultiplied
// ARGB and blending that; reading the surface locked as premultiplied ARGB
// runs the same conversion, straight into the copy's DIB (bottom-up, hence
// the negative stride from the area's last row). Each pixel converts on its
// own, so converting only the area that changed gives the same copy.
bool PremultipliedCopy::ConvertAtFullOpacity(GpBitmap* surface, const Gdiplus::Rect& area) {
  const int stride = m_copy.Width() * 4;
  const int firstRow = m_copy.Height() - 1 - area.Y;  // the area's top row, counted in the DIB from its bottom
  Gdiplus::BitmapData data{};
  data.Width = static_cast<UINT>(area.Width);
  data.Height = static_cast<UINT>(area.Height);
  data.Stride = -stride;
  data.PixelFormat = PixelFormat32bppPARGB;
  data.Scan0 = static_cast<BYTE*>(m_copy.Bits()) + static_cast<std::ptrdiff_t>(firstRow) * stride +
               static_cast<std::ptrdiff_t>(area.X) * 4;
  Gdiplus::Rect locked = area;
  if (gdip::GdipBitmapLockBits(surface, &locked, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                               PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
    return false;
  return gdip::GdipBitmapUnlockBits(surface, &data) == Gdiplus::Ok;
}

// Below full opacity GDI+ scales alpha through a colour matrix before the
// conversion; the copy is what GDI+ itself draws onto transparent black,
// which a blend leaves exactly as it comes.
bool PremultipliedCopy::DrawAtOpacity(GpBitmap* surface, int opacity) {
  host_paint::ClearSurface(m_copy);
  GdipGraphicsPtr graphics;
  if (gdip::GdipCreateFromHDC(m_copy.Dc(), Out(graphics)) != Gdiplus::Ok || !graphics) return false;
  const RectF whole(0, 0, static_cast<float>(m_copy.Width()), static_cast<float>(m_copy.Height()));
  Canvas::DrawImageWithOpacity(graphics.get(), surface, whole, opacity);
  host_paint::FlushGraphics(graphics.get());
  return true;
}
