#include "ui/core/PremultipliedCopy.h"

#include "ui/core/Canvas.h"
#include "ui/core/HostWindowPaintSupport.h"

namespace {

constexpr int kFullOpacity = 255;

}  // namespace

HDC PremultipliedCopy::Get(GpBitmap* surface, int width, int height, int opacity) {
  if (!surface || width <= 0 || height <= 0) return nullptr;
  const bool sameSize = m_copy && m_copy.Width() == width && m_copy.Height() == height;
  if (m_current && sameSize && m_opacity == opacity) return m_copy.Dc();
  m_current = false;
  if (!sameSize && !m_copy.Create(width, height)) {
    Release();
    return nullptr;
  }
  m_current = Make(surface, opacity);
  m_opacity = opacity;
  return m_current ? m_copy.Dc() : nullptr;
}

void PremultipliedCopy::Release() {
  m_copy.Release();
  m_current = false;
  m_opacity = 0;
}

bool PremultipliedCopy::Make(GpBitmap* surface, int opacity) {
  // GDI may still be reading the copy for an earlier blend.
  GdiFlush();
  return opacity == kFullOpacity ? ConvertAtFullOpacity(surface) : DrawAtOpacity(surface, opacity);
}

// At full opacity GDI+ draws the surface by converting it to premultiplied
// ARGB and blending that; reading the surface locked as premultiplied ARGB
// runs the same conversion, straight into the copy's DIB (bottom-up, hence
// the negative stride from its last row).
bool PremultipliedCopy::ConvertAtFullOpacity(GpBitmap* surface) {
  const int width = m_copy.Width();
  const int height = m_copy.Height();
  const int stride = width * 4;
  Gdiplus::BitmapData data{};
  data.Width = static_cast<UINT>(width);
  data.Height = static_cast<UINT>(height);
  data.Stride = -stride;
  data.PixelFormat = PixelFormat32bppPARGB;
  data.Scan0 = static_cast<BYTE*>(m_copy.Bits()) + static_cast<std::ptrdiff_t>(height - 1) * stride;
  Gdiplus::Rect area(0, 0, width, height);
  if (gdip::GdipBitmapLockBits(surface, &area, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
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
