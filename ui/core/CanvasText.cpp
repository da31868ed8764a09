// Canvas: text drawing, text halos and measuring.
#include "ui/core/Canvas.h"

#include <cmath>

namespace Canvas {

namespace {

// Keeps the first failure of a sequence of GDI+ calls.
class FirstFailure {
 public:
  void Note(GpStatus status) {
    if (m_status == Gdiplus::Ok) m_status = status;
  }
  GpStatus Status() const { return m_status; }

 private:
  GpStatus m_status = Gdiplus::Ok;
};

struct Surface {
  GdipBitmapPtr bitmap;
  GdipGraphicsPtr graphics;
};

// A transparent 32-bit ARGB bitmap with a graphics on it.
Surface MakeSurface(int width, int height, FirstFailure& failure) {
  Surface surface;
  failure.Note(gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr,
                                               Out(surface.bitmap)));
  if (!surface.bitmap) return surface;
  failure.Note(gdip::GdipGetImageGraphicsContext(surface.bitmap.get(), Out(surface.graphics)));
  gdip::GdipGraphicsClear(surface.graphics.get(), 0);
  return surface;
}

}  // namespace

GpStatus DrawText(GpGraphics* graphics, RectF& layout, const wchar_t* text, GpFont* font, ARGB colour,
                  GpStringFormat* format, int effect, std::optional<ARGB> halo) {
  ARGB haloColour = halo.value_or(0);
  if (haloColour == 0) {
    haloColour = IsDarkColor(colour) ? ArgbFromColor(RGB(255, 255, 255), 85) : ArgbFromColor(RGB(0, 0, 0), 75);
  }
  layout = RectF(std::trunc(layout.X), std::trunc(layout.Y), std::trunc(layout.Width), std::trunc(layout.Height));
  FirstFailure failure;
  if (effect == kTextGlow) failure.Note(DrawTextHalo(graphics, layout, text, font, format, haloColour, 3.0f));
  if (effect == kTextOutline) failure.Note(DrawTextHalo(graphics, layout, text, font, format, haloColour, 1.0f));
  const GdipSolidFillPtr brush = MakeSolidBrush(colour);
  failure.Note(gdip::GdipDrawString(graphics, text, -1, font, &layout, format, brush.get()));
  return failure.Status();
}

GpStatus DrawTextHalo(GpGraphics* graphics, const RectF& layout, const wchar_t* text, GpFont* font,
                      GpStringFormat* format, ARGB halo, Gdiplus::REAL scale) {
  if (!(scale > 0)) return Gdiplus::InvalidParameter;
  FirstFailure failure;
  // The halo bitmap has a 4-pixel border on the top and left and 3 on the
  // bottom and right, enough for the text moved one pixel each way.
  const int haloWidth = static_cast<int>(layout.Width + 7);
  const int haloHeight = static_cast<int>(layout.Height + 7);
  Surface sharp = MakeSurface(haloWidth, haloHeight, failure);
  if (!sharp.graphics) return failure.Status();
  gdip::GdipSetSmoothingMode(sharp.graphics.get(), Gdiplus::SmoothingModeAntiAlias);
  gdip::GdipSetTextRenderingHint(sharp.graphics.get(), Gdiplus::TextRenderingHintAntiAliasGridFit);
  {
    const GdipSolidFillPtr brush = MakeSolidBrush(halo);
    // Right, left, up, down, then in place: (4, 4) is where the layout's
    // top-left corner lands when the bitmap goes back at (left - 4, top - 4).
    static constexpr Gdiplus::REAL kOrigins[][2] = {{5, 4}, {3, 4}, {4, 3}, {4, 5}, {4, 4}};
    for (const auto& origin : kOrigins) {
      const RectF place(origin[0], origin[1], layout.Width, layout.Height);
      failure.Note(gdip::GdipDrawString(sharp.graphics.get(), text, -1, font, &place, format, brush.get()));
    }
  }
  // Done drawing on it before it becomes a source.
  sharp.graphics.reset();

  // Shrinking by `scale` and stretching back blurs the halo over `scale`
  // pixels; at scale 1 both copies are pixel for pixel.
  const int smallWidth = static_cast<int>(haloWidth / scale);
  const int smallHeight = static_cast<int>(haloHeight / scale);
  Surface shrunk = MakeSurface(smallWidth, smallHeight, failure);
  if (!shrunk.graphics) return failure.Status();
  gdip::GdipSetSmoothingMode(shrunk.graphics.get(), Gdiplus::SmoothingModeAntiAlias);
  gdip::GdipSetCompositingQuality(shrunk.graphics.get(), Gdiplus::CompositingQualityGammaCorrected);
  gdip::GdipSetInterpolationMode(shrunk.graphics.get(), Gdiplus::InterpolationModeHighQualityBilinear);
  failure.Note(gdip::GdipDrawImageRectRect(shrunk.graphics.get(), sharp.bitmap.get(), 0, 0, smallWidth,
                                           smallHeight, 0, 0, haloWidth, haloHeight, Gdiplus::UnitPixel,
                                           nullptr, nullptr, nullptr));
  shrunk.graphics.reset();

  failure.Note(gdip::GdipDrawImageRectRect(graphics, shrunk.bitmap.get(), layout.X - 4, layout.Y - 4,
                                           layout.Width + 7, layout.Height + 7, 0, 0, smallWidth, smallHeight,
                                           Gdiplus::UnitPixel, nullptr, nullptr, nullptr));
  return failure.Status();
}

bool MeasureTextRange(GpGraphics* graphics, const wchar_t* text, GpFont* font, GpStringFormat* format,
                      int first, int length, const RectF& layout, RectF& bounds, GdipRegionPtr* keptRegion) {
  bounds = RectF();
  const Gdiplus::CharacterRange range(first, length);
  gdip::GdipSetStringFormatMeasurableCharacterRanges(format, 1, &range);
  GdipRegionPtr region;
  gdip::GdipCreateRegion(Out(region));
  if (!region) return false;
  GpRegion* regions[] = {region.get()};
  // A failed measurement leaves the region infinite; its bounds would be
  // millions of pixels wide, so they are not handed out.
  if (gdip::GdipMeasureCharacterRanges(graphics, text, -1, font, layout, format, 1, regions) != Gdiplus::Ok) {
    return false;
  }
  gdip::GdipGetRegionBounds(region.get(), graphics, &bounds);
  if (keptRegion) *keptRegion = std::move(region);
  return true;
}

}  // namespace Canvas
