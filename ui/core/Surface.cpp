/*
 * Surface holds a memory DC with its own 32-bit bottom-up DIB section selected into it, and
 * optionally a GDI+ graphics drawing on that DC. Create always releases first, so a failed call
 * leaves an empty surface; Release undoes the steps in reverse order.
 */
#include "ui/core/Surface.h"

BITMAPINFO Surface::DibInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Positive height makes the DIB bottom-up; 10 x 3 pixels gives 120 bytes.
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  return info;
}

bool Surface::Create(int width, int height, Graphics graphics, HDC compatibleWith) {
  Release();
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO info = DibInfo(width, height);
  m_dc.reset(CreateCompatibleDC(compatibleWith));
  if (!m_dc) return false;
  m_bitmap.reset(CreateDIBSection(m_dc.get(), &info, DIB_RGB_COLORS, &m_bits, nullptr, 0));
  if (!m_bitmap) {
    Release();
    return false;
  }
  // The DC's previous bitmap is kept so Release can select it back before the DIB is deleted.
  m_oldBitmap = SelectObject(m_dc.get(), m_bitmap.get());
  m_width = width;
  m_height = height;
  if (graphics == Graphics::Yes) {
    gdip::GdipCreateFromHDC(m_dc.get(), Out(m_graphics));
    if (m_graphics) {
      gdip::GdipSetSmoothingMode(m_graphics.get(), Gdiplus::SmoothingModeAntiAlias);
      gdip::GdipSetTextRenderingHint(m_graphics.get(), Gdiplus::TextRenderingHintAntiAliasGridFit);
    }
  }
  return true;
}

void Surface::Release() {
  m_graphics.reset();
  if (m_dc && m_oldBitmap) SelectObject(m_dc.get(), m_oldBitmap);
  m_oldBitmap = nullptr;
  m_bitmap.reset();
  m_dc.reset();
  m_bits = nullptr;
  m_width = m_height = 0;
}

DWORD Surface::PixelAt(int x, int y) const {
  if (!m_bits || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  GdiFlush();  // GDI may still be drawing into the DIB
  // Rows are stored bottom-up: with height 4, y = 0 reads DIB row 3.
  const auto* row = static_cast<const DWORD*>(m_bits) + static_cast<std::size_t>(m_height - 1 - y) * m_width;
  return row[x];
}
