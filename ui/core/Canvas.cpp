// Canvas: colours, shapes and frames, clipping and regions. Text routines are
// in CanvasText.cpp, image routines in CanvasImage.cpp.
#include "ui/core/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Canvas {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

// ---- Colours ---------------------------------------------------------------

ARGB ArgbFromColor(COLORREF rgb, std::optional<int> alpha) {
  // Any requested alpha is clamped to 0..255, and 255 then becomes 254, so no colour built here is
  // fully opaque. For example, RGB(10, 20, 30) with no alpha gives 0xFE0A141E.
  int a = std::clamp(alpha.value_or(255), 0, 255);
  if (a == 255) a = 254;
  return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(GetRValue(rgb)) << 16) |
         (static_cast<ARGB>(GetGValue(rgb)) << 8) | static_cast<ARGB>(GetBValue(rgb));
}

// Splits the value into its four bytes, from the highest byte to the lowest.
ArgbParts SplitArgb(ARGB argb) {
  return {static_cast<BYTE>(argb >> 24), static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8),
          static_cast<BYTE>(argb)};
}

// Alpha is ignored and only the weighted brightness counts. Mid grey 0x80 gives 128, which is
// dark; pure red gives 76.2, also dark; a grey of 192 or more is light.
bool IsDarkColor(ARGB argb) {
  const ArgbParts parts = SplitArgb(argb);
  const double luminance = 0.299 * parts.red + 0.587 * parts.green + 0.114 * parts.blue;
  // The weights are not exact in binary, so a grey of 192 may come out a hair
  // below 192; such a colour is light.
  return luminance < 192.0 - 1e-7;
}

bool BackgroundIsDark(GpImage* backgroundImage, COLORREF backgroundColour, const RectF& rect) {
  const bool colourIsDark = IsDarkColor(ArgbFromColor(backgroundColour));
  if (!backgroundImage) return colourIsDark;
  // The image is sampled at a 3×3 grid of points at 20%, 50% and 80% of the rectangle. For the
  // rectangle (0, 0, 100, 40) the columns are x 20, 50, 80 and the rows are y 8, 20, 32.
  static constexpr double kFractions[] = {0.2, 0.5, 0.8};
  auto* bitmap = static_cast<GpBitmap*>(backgroundImage);
  int dark = 0;
  for (double fy : kFractions) {
    for (double fx : kFractions) {
      const int x = static_cast<int>(rect.X + fx * rect.Width);
      const int y = static_cast<int>(rect.Y + fy * rect.Height);
      ARGB pixel = 0;
      // Where the image has no pixel, what shows there is the background
      // colour; reading it as black would call a light window dark.
      if (gdip::GdipBitmapGetPixel(bitmap, x, y, &pixel) == Gdiplus::Ok) {
        dark += IsDarkColor(pixel) ? 1 : 0;
      } else {
        dark += colourIsDark ? 1 : 0;
      }
    }
  }
  // The background is dark when at least five of the nine samples are dark, so a tie cannot
  // happen.
  return dark > 4;
}

ARGB PixelAt(GpBitmap* bitmap, int x, int y) {
  ARGB pixel = 0;
  // A failed read gives 0, which cannot be told apart from a transparent black pixel.
  if (gdip::GdipBitmapGetPixel(bitmap, x, y, &pixel) != Gdiplus::Ok) return 0;
  return pixel;
}

// Grows the rectangle by the deltas. For example, (-1, -1, 2, 2) widens it by one pixel on every
// side.
void AdjustRect(RectF& rect, Gdiplus::REAL dx, Gdiplus::REAL dy, Gdiplus::REAL dw, Gdiplus::REAL dh) {
  rect.X += dx;
  rect.Y += dy;
  rect.Width += dw;
  rect.Height += dh;
}

GdipSolidFillPtr MakeSolidBrush(ARGB argb) {
  GdipSolidFillPtr brush;
  gdip::GdipCreateSolidFill(argb, Out(brush));
  return brush;
}

GdipPenPtr MakePen(ARGB argb, Gdiplus::REAL width, Gdiplus::Unit unit) {
  GdipPenPtr pen;
  gdip::GdipCreatePen1(argb, width, unit, Out(pen));
  return pen;
}

// ---- Shapes and frames -----------------------------------------------------

GdipPathPtr RoundRectPath(const RectF& rect, Gdiplus::REAL diameter, Gdiplus::FillMode fillMode) {
  GdipPathPtr path;
  gdip::GdipCreatePath(fillMode, Out(path));
  if (!path) return path;
  const Gdiplus::REAL d = diameter;
  // With a diameter of zero or less, the path is a plain rectangle that stops one pixel short,
  // like the arcs below.
  if (d <= 0) {
    // An arc in an empty box is no arc at all; square corners are what a
    // diameter of nothing means.
    gdip::GdipAddPathRectangle(path.get(), rect.X, rect.Y, rect.Width - 1, rect.Height - 1);
    return path;
  }
  // The arcs' outer edges end at left + width - 1 and top + height - 1, the
  // last pixel centres of the rectangle.
  const Gdiplus::REAL right = rect.X + rect.Width - d - 1;
  // For the rectangle (0, 0, 100, 30) with d 10, right is 89 and bottom is 19, so the right arcs
  // span x 89..99 and the bottom arcs span y 19..29.
  const Gdiplus::REAL bottom = rect.Y + rect.Height - d - 1;
  // The arcs go clockwise from the top-left corner. GDI+ joins each arc to the next with a
  // straight edge, and closing the figure adds the left edge.
  gdip::GdipAddPathArc(path.get(), rect.X, rect.Y, d, d, 180, 90);
  gdip::GdipAddPathArc(path.get(), right, rect.Y, d, d, 270, 90);
  gdip::GdipAddPathArc(path.get(), right, bottom, d, d, 0, 90);
  gdip::GdipAddPathArc(path.get(), rect.X, bottom, d, d, 90, 90);
  gdip::GdipClosePathFigure(path.get());
  return path;
}

void FillRoundRect(GpGraphics* graphics, const RectF& rect, Gdiplus::REAL diameter, ARGB argb) {
  // The diameter is truncated here but not in DrawRoundRect. A fill with diameter 0.5 is therefore
  // square, while its outline gets tiny arcs.
  const GdipPathPtr path = RoundRectPath(rect, std::trunc(diameter), Gdiplus::FillModeAlternate);
  const GdipSolidFillPtr brush = MakeSolidBrush(argb);
  gdip::GdipFillPath(graphics, brush.get(), path.get());
}

void DrawRoundRect(GpGraphics* graphics, const RectF& rect, Gdiplus::REAL diameter, ARGB argb,
                   Gdiplus::DashStyle dashStyle, Gdiplus::REAL width) {
  const GdipPathPtr path = RoundRectPath(rect, diameter, Gdiplus::FillModeAlternate);
  const GdipPenPtr pen = MakePen(argb, width);
  gdip::GdipSetPenDashStyle(pen.get(), dashStyle);
  gdip::GdipDrawPath(graphics, pen.get(), path.get());
}

void FillGradientRect(GpGraphics* graphics, const RectF& rect, ARGB from, ARGB to,
                      Gdiplus::LinearGradientMode mode) {
  // The gradient is laid over the whole rectangle; the fill stops one pixel
  // short so that, with pixel centres on whole coordinates, it covers the
  // rectangle's pixels and not the row and column after them.
  GdipLineGradientPtr brush;
  // WrapModeTileFlipXY mirrors the gradient at its ends instead of restarting it. For a width of
  // 100 the fill covers X through X + 99.
  gdip::GdipCreateLineBrushFromRect(&rect, from, to, mode, Gdiplus::WrapModeTileFlipXY, Out(brush));
  gdip::GdipFillRectangle(graphics, brush.get(), rect.X, rect.Y, rect.Width - 1, rect.Height - 1);
}

void DrawFrame(GpGraphics* graphics, const RectF& rect, std::uint32_t style, std::optional<ARGB> colour,
               Gdiplus::REAL width) {
  const Gdiplus::REAL x = rect.X;
  const Gdiplus::REAL y = rect.Y;
  // right and bottom are the last pixel column and row. For the rectangle (10, 10, 20, 5) they are
  // 29 and 14.
  const Gdiplus::REAL right = rect.X + rect.Width - 1;
  const Gdiplus::REAL bottom = rect.Y + rect.Height - 1;
  switch (style) {
    case kFrameNone:
      return;
    case kFrameSunken: {
      // In the sunken frame the dark top and left edges use the full pen width at alpha 160. The
      // light bottom and right edges use half the width at alpha 245.
      const GdipPenPtr shadow = MakePen(ArgbFromColor(kBlack, 160), width);
      gdip::GdipDrawLine(graphics, shadow.get(), x, y, right, y);
      gdip::GdipDrawLine(graphics, shadow.get(), x, y, x, bottom);
      const GdipPenPtr light = MakePen(ArgbFromColor(kWhite, 245), width / 2);
      gdip::GdipDrawLine(graphics, light.get(), x, bottom, right, bottom);
      gdip::GdipDrawLine(graphics, light.get(), right, y, right, bottom);
      return;
    }
    case kFrameRaised: {
      // The light lines stop short of the dark right column and bottom row.
      const GdipPenPtr light = MakePen(ArgbFromColor(kWhite, 245), width / 2);
      gdip::GdipDrawLine(graphics, light.get(), x, y, right - 1, y);
      gdip::GdipDrawLine(graphics, light.get(), x, y, x, bottom - 1);
      // The raised frame's shadow uses alpha 168, slightly darker than the sunken frame's 160.
      const GdipPenPtr shadow = MakePen(ArgbFromColor(kBlack, 168), width);
      gdip::GdipDrawLine(graphics, shadow.get(), x, bottom, right, bottom);
      gdip::GdipDrawLine(graphics, shadow.get(), right, y, right, bottom - 1);
      return;
    }
    default:
      break;
  }
  // A style that is none of the named frames is used directly as the pen's ARGB colour, and
  // `colour` is then ignored. Only the flat and dashed frames read `colour`.
  ARGB penColour = style;
  // With no `colour`, a flat frame is grey 100 at alpha 254 and a dashed one is black at alpha
  // 120.
  if (style == kFrameFlat) penColour = colour.value_or(ArgbFromColor(RGB(100, 100, 100)));
  if (style == kFrameDashed) penColour = colour.value_or(ArgbFromColor(kBlack, 120));
  const GdipPenPtr pen = MakePen(penColour, width);
  if (style == kFrameDashed) gdip::GdipSetPenDashStyle(pen.get(), Gdiplus::DashStyleDash);
  gdip::GdipDrawRectangle(graphics, pen.get(), x, y, rect.Width - 1, rect.Height - 1);
}

void DrawLine(GpGraphics* graphics, ARGB argb, Gdiplus::REAL x1, Gdiplus::REAL y1, Gdiplus::REAL x2,
              Gdiplus::REAL y2, Gdiplus::REAL width) {
  const GdipPenPtr pen = MakePen(argb, width);
  gdip::GdipDrawLine(graphics, pen.get(), x1, y1, x2, y2);
}

void DrawGlowSpot(GpGraphics* graphics, const PointF& centre) {
  // The spot is a 36-pixel circle centred on `centre`. Its colour runs from white at alpha 254 in
  // the middle to white at alpha 50 at the rim.
  constexpr Gdiplus::REAL kRadius = 18;
  const RectF box(centre.X - kRadius, centre.Y - kRadius, 2 * kRadius, 2 * kRadius);
  GdipPathPtr path;
  gdip::GdipCreatePath(Gdiplus::FillModeAlternate, Out(path));
  gdip::GdipAddPathEllipse(path.get(), box.X, box.Y, box.Width, box.Height);
  GdipPathGradientPtr brush;
  gdip::GdipCreatePathGradientFromPath(path.get(), Out(brush));
  gdip::GdipSetPathGradientCenterColor(brush.get(), ArgbFromColor(kWhite));
  const ARGB surround = ArgbFromColor(kWhite, 50);
  // One surround colour is given, so every boundary point of the ellipse shares it.
  INT count = 1;
  gdip::GdipSetPathGradientSurroundColorsWithCount(brush.get(), &surround, &count);
  gdip::GdipFillRectangle(graphics, brush.get(), box.X, box.Y, box.Width, box.Height);
}

// ---- Clipping and regions --------------------------------------------------

void SetClipRect(GpGraphics* graphics, const RectF& rect, Gdiplus::CombineMode mode) {
  gdip::GdipSetClipRect(graphics, rect.X, rect.Y, rect.Width, rect.Height, mode);
}

void SetClipPath(GpGraphics* graphics, GpPath* path, Gdiplus::CombineMode mode) {
  gdip::GdipSetClipPath(graphics, path, mode);
}

void SetClipRegion(GpGraphics* graphics, GpRegion* region, Gdiplus::CombineMode mode) {
  gdip::GdipSetClipRegion(graphics, region, mode);
}

void ResetClip(GpGraphics* graphics) { gdip::GdipResetClip(graphics); }

RectF VisibleClipBounds(GpGraphics* graphics) {
  RectF bounds;
  // A failed query gives an empty rectangle at the origin, the same as a fully clipped graphics.
  if (gdip::GdipGetVisibleClipBounds(graphics, &bounds) != Gdiplus::Ok) return RectF();
  return bounds;
}

GdipRegionPtr RegionFromHrgn(HRGN region) {
  GdipRegionPtr result;
  gdip::GdipCreateRegionHrgn(region, Out(result));
  return result;
}

GdipPathPtr CreatePath(Gdiplus::FillMode fillMode) {
  GdipPathPtr path;
  gdip::GdipCreatePath(fillMode, Out(path));
  return path;
}

void AddEllipse(GpPath* path, const RectF& rect) {
  gdip::GdipAddPathEllipse(path, rect.X, rect.Y, rect.Width, rect.Height);
}

// Resetting releases the path and leaves the caller's pointer null, so a second call does nothing.
void DeletePath(GdipPathPtr& path) { path.reset(); }

// Releases the region the same way and leaves the pointer null.
void DeleteRegion(GdipRegionPtr& region) { region.reset(); }

}  // namespace Canvas
