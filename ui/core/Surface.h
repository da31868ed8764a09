#pragma once
// A memory DC holding a 32-bit bottom-up (positive height) DIB section of a given size, optionally with a GDI+ graphics on the DC.
// Used for a host's back buffer, background, fade surface and the shared
// scratch surface. Released in reverse order of acquisition: graphics, then
// the DIB is selected out and deleted, then the DC.

#include <windows.h>

#include "ui/core/GdiHandles.h"
#include "ui/core/GdiPlus.h"

class Surface {
 public:
  enum class Graphics { No, Yes };

  Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface() { Release(); }

  // (Re)makes the surface: width x height, pixels zeroed (transparent black).
  // The graphics, when asked for, has SmoothingModeAntiAlias and
  // TextRenderingHintAntiAliasGridFit. False when GDI refuses.
  bool Create(int width, int height, Graphics graphics = Graphics::No, HDC compatibleWith = nullptr);
  void Release();

  HDC Dc() const { return m_dc.get(); }
  HBITMAP Bitmap() const { return m_bitmap.get(); }
  GpGraphics* GraphicsContext() const { return m_graphics.get(); }
  void* Bits() const { return m_bits; }  // BGRA, bottom-up rows
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  explicit operator bool() const { return m_dc != nullptr; }

  // The header of a 32-bit bottom-up BI_RGB DIB of that size, as surfaces
  // are made and as GetDIBits reads them back.
  static BITMAPINFO DibInfo(int width, int height);

  // The pixel at (x, y) as 0xAARRGGBB; 0 outside.
  DWORD PixelAt(int x, int y) const;

 private:
  MemoryDcPtr m_dc;
  BitmapPtr m_bitmap;
  HGDIOBJ m_oldBitmap = nullptr;
  GdipGraphicsPtr m_graphics;
  void* m_bits = nullptr;
  int m_width = 0;
  int m_height = 0;
};
