#pragma once
// Small drawing helpers shared by the host window's painting files
// (HostWindowCompose.cpp, HostWindowSkin.cpp, HostWindowAnimation.cpp):
// whole-pixel rectangles, the process-wide scratch surface, clearing,
// flushing and blending of surfaces, layered presentation, and the owner of a
// saved clip. Internal to ui/core.

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "ui/core/Canvas.h"
#include "ui/core/GdiPlus.h"
#include "ui/core/Surface.h"

namespace host_paint {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

inline PixelRect Truncated(const RectF& rect) {
  return {static_cast<int>(rect.X), static_cast<int>(rect.Y), static_cast<int>(rect.Width),
          static_cast<int>(rect.Height)};
}

inline RECT ToRect(const PixelRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }


// The working area of cross-fade transitions, shared by every host of the
// process. It grows to the largest width and the largest height any host has
// had, each kept on its own, and never shrinks.
inline Surface& ScratchSurface() {
  static Surface scratch;
  return scratch;
}

inline void GrowScratchSurface(int width, int height) {
  Surface& scratch = ScratchSurface();
  const int wantedWidth = std::max(scratch.Width(), width);
  const int wantedHeight = std::max(scratch.Height(), height);
  if (scratch && wantedWidth == scratch.Width() && wantedHeight == scratch.Height()) return;
  scratch.Create(wantedWidth, wantedHeight, Surface::Graphics::Yes);
}

// Transparent black everywhere. GDI may still be writing into the DIB, so it
// is flushed first.
inline void ClearSurface(const Surface& surface) {
  if (!surface.Bits()) return;
  GdiFlush();
  std::memset(surface.Bits(), 0, static_cast<std::size_t>(surface.Width()) * surface.Height() * 4);
}

// GDI+ draws into the back buffer's DC through its own buffers; GDI reads or
// writes the same pixels only after this.
inline void FlushGraphics(GpGraphics* graphics) {
  if (graphics) gdip::GdipFlush(graphics, Gdiplus::FlushIntentionSync);
}

// Per-pixel-alpha blend of a (premultiplied) source area at a constant alpha.
inline void Blend(HDC destination, const PixelRect& to, HDC source, const PixelRect& from, int alpha) {
  if (to.width <= 0 || to.height <= 0 || from.width <= 0 || from.height <= 0) return;
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(alpha, 0, 255)), AC_SRC_ALPHA};
  GdiAlphaBlend(destination, to.x, to.y, to.width, to.height, source, from.x, from.y, from.width, from.height,
                blend);
}

// The same area of both surfaces.
inline void BlendSame(HDC destination, HDC source, const PixelRect& area, int alpha) {
  Blend(destination, area, source, area, alpha);
}

// The whole surface as the layered window's picture, with its per-pixel alpha.
inline void UpdateLayered(HWND window, HDC source, int width, int height) {
  POINT origin{0, 0};
  SIZE size{width, height};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(window, nullptr, nullptr, &size, source, &origin, 0, &blend, ULW_ALPHA);
}

// Saves a graphics' clip as a region and puts it back when it goes out of
// scope. The region, not its bounds, is kept: under the frame's rounded
// element clip, the bounds would let later drawing into the window's
// corners. When no region can be made, `bounds` (the clip's bounds at the
// time) is put back instead.
class SavedClip {
 public:
  SavedClip(GpGraphics* graphics, const RectF& bounds) : m_graphics(graphics), m_bounds(bounds) {
    gdip::GdipCreateRegion(Out(m_region));
    if (m_region) gdip::GdipGetClip(graphics, m_region.get());
  }
  SavedClip(const SavedClip&) = delete;
  SavedClip& operator=(const SavedClip&) = delete;
  ~SavedClip() {
    if (m_region)
      Canvas::SetClipRegion(m_graphics, m_region.get(), Gdiplus::CombineModeReplace);
    else
      Canvas::SetClipRect(m_graphics, m_bounds, Gdiplus::CombineModeReplace);
  }

 private:
  GpGraphics* m_graphics;
  RectF m_bounds;
  GdipRegionPtr m_region;
};

}  // namespace host_paint
