#pragma once
// The clip of a host's element blends: the back buffer graphics' clip as a
// GDI region in the back buffer's DC. Internal to ui/core.

#include <windows.h>

#include <cmath>
#include <utility>

#include "ui/core/GdiHandles.h"
#include "ui/core/GdiPlus.h"

// The back buffer graphics' clip as a GDI region selected into the back
// buffer's DC, for the element blends that bypass GDI+. Only those blends
// run with it selected: GDI+ drawing and the transitions' own GDI calls run
// on the DC without it, as they always have.
//
// GDI must clip exactly the pixels GDI+ would. GDI+ turns its clip into a GDI
// region (GdipGetRegionHRgn) before it blends into a DC, intersecting the
// regions of the clip's parts; so the region here is either GDI+'s own
// conversion of the graphics' clip, or, where composition follows how the
// clip was made (the frame's element clip, converted once by GDI+, then
// intersected with whole-pixel rectangles), the same intersection done by
// GDI. Anything it cannot follow (a rectangle off whole pixels, a clip set
// by someone else) makes it ask GDI+ again.
class BlendClip {
 public:
  BlendClip() = default;
  BlendClip(const BlendClip&) = delete;
  BlendClip& operator=(const BlendClip&) = delete;

  // The graphics' clip is now `region` (copied; null: no clip at all).
  void Replace(HDC dc, HRGN region) {
    Deselect(dc);
    m_region.reset(region ? Copy(region) : nullptr);
    m_known = !region || m_region;
  }
  // The graphics' clip was intersected with `rect`.
  void Intersect(HDC dc, const RectF& rect) {
    Deselect(dc);
    if (!m_known || !OnWholePixels(rect)) {
      Forget(dc);
      return;
    }
    const RegionPtr area(CreateRectRgn(static_cast<int>(rect.X), static_cast<int>(rect.Y),
                                       static_cast<int>(rect.X + rect.Width), static_cast<int>(rect.Y + rect.Height)));
    if (!area) {
      Forget(dc);
      return;
    }
    if (m_region)
      CombineRgn(m_region.get(), m_region.get(), area.get(), RGN_AND);
    else
      m_region.reset(Copy(area.get()));
    m_known = m_region != nullptr;
  }
  // The graphics' clip changed in a way not followed here, or composition
  // is over.
  void Forget(HDC dc) {
    Deselect(dc);
    m_region.reset();
    m_known = false;
  }

  // The clip as it is, to be put back with Restore.
  struct Saved {
    bool known = false;
    RegionPtr region;
  };
  Saved Save() const { return Saved{m_known, RegionPtr(m_region ? Copy(m_region.get()) : nullptr)}; }
  void Restore(HDC dc, Saved saved) {
    Deselect(dc);
    m_region = std::move(saved.region);
    m_known = saved.known;
  }

  // Before a blend: the current clip of `graphics` selected into `dc`.
  void Select(GpGraphics* graphics, HDC dc) {
    if (m_selected) return;
    if (!m_known) {
      m_region.reset(FromGdiPlus(graphics));
      m_known = true;
    }
    SelectClipRgn(dc, m_region.get());
    m_selected = true;
  }
  // Before anything else draws on the DC.
  void Deselect(HDC dc) {
    if (!m_selected) return;
    SelectClipRgn(dc, nullptr);
    m_selected = false;
  }

  // GDI+'s own GDI region of a graphics' clip; null for an infinite clip.
  static HRGN FromGdiPlus(GpGraphics* graphics) {
    GdipRegionPtr clip;
    gdip::GdipCreateRegion(Out(clip));
    if (!clip || gdip::GdipGetClip(graphics, clip.get()) != Gdiplus::Ok) return nullptr;
    return FromGdiPlus(clip.get());
  }
  static HRGN FromGdiPlus(GpRegion* region) {
    HRGN converted = nullptr;
    if (gdip::GdipGetRegionHRgn(region, nullptr, &converted) != Gdiplus::Ok) return nullptr;
    return converted;
  }

 private:
  static bool OnWholePixels(const RectF& rect) {
    auto whole = [](float value) { return std::trunc(value) == value; };
    return whole(rect.X) && whole(rect.Y) && whole(rect.Width) && whole(rect.Height) && rect.Width >= 0 &&
           rect.Height >= 0;
  }
  static HRGN Copy(HRGN region) {
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    if (copy && CombineRgn(copy, region, nullptr, RGN_COPY) == ERROR) {
      DeleteObject(copy);
      return nullptr;
    }
    return copy;
  }

  RegionPtr m_region;     // null: no clip (when known)
  bool m_known = false;   // m_region is the graphics' clip
  bool m_selected = false;
};
