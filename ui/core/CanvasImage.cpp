// Canvas: images, nine-grid stretching and image-and-text layout.
#include "ui/core/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Canvas {

namespace {

struct PixelSize {
  int width = 0;
  int height = 0;
};

// 0 x 0 for a null image or one GDI+ cannot measure.
PixelSize ImagePixelSize(GpImage* image) {
  UINT width = 0;
  UINT height = 0;
  if (gdip::GdipGetImageWidth(image, &width) != Gdiplus::Ok) width = 0;
  if (gdip::GdipGetImageHeight(image, &height) != Gdiplus::Ok) height = 0;
  return {static_cast<int>(width), static_cast<int>(height)};
}

// Image attributes that multiply every pixel's alpha by opacity / 255.
GdipImageAttributesPtr OpacityAttributes(int opacity) {
  GdipImageAttributesPtr attributes;
  gdip::GdipCreateImageAttributes(Out(attributes));
  Gdiplus::ColorMatrix matrix = {};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  matrix.m[3][3] = static_cast<Gdiplus::REAL>(opacity) / 255.0f;
  gdip::GdipSetImageAttributesColorMatrix(attributes.get(), Gdiplus::ColorAdjustTypeBitmap, TRUE, &matrix,
                                          nullptr, Gdiplus::ColorMatrixFlagsDefault);
  return attributes;
}

double Trunc(double value) { return std::trunc(value); }

}  // namespace

void LayoutImageAndText(GpImage* image, int arrangement, const RectF& rect, const Gdiplus::SizeF& textSize,
                        Gdiplus::REAL offsetX, Gdiplus::REAL offsetY, Gdiplus::REAL gap, RectF& textRect,
                        RectF& imageRect) {
  const PixelSize size = ImagePixelSize(image);
  const double iw = size.width;
  const double ih = size.height;
  const double tw = textSize.Width;
  const double th = textSize.Height;
  const double ox = offsetX;
  const double oy = offsetY;
  const double g = gap;
  const double x = rect.X;
  const double y = rect.Y;
  const double w = rect.Width;
  const double h = rect.Height;
  // Each rectangle is finished (truncated) before the other is placed
  // against it.
  double ix = 0, iy = 0, tx = 0, ty = 0, textW = 0, textH = 0;
  switch (arrangement) {
    case kImageLeftOfText:
      ix = Trunc(ox + x + (w - (iw + g + tw)) / 2);
      iy = Trunc(oy + y + (h - ih) / 2);
      tx = Trunc(g + ix + iw);
      ty = Trunc(oy + y + (h - th) / 2);
      textW = Trunc(tw + 2);
      textH = Trunc(th + 2);
      break;
    case kTextLeftOfImage:
      tx = Trunc(ox + x + (w - (iw + g + tw)) / 2);
      ty = Trunc(oy + y + (h - th) / 2);
      textW = Trunc(tw + 2);
      textH = Trunc(th + 2);
      ix = Trunc(g + tx + tw);
      iy = Trunc(oy + y + (h - ih) / 2);
      break;
    case kImageAboveText:
      ix = Trunc(ox + x + (w - iw) / 2);
      iy = Trunc(oy + y + (h - ih - g - th) / 2);
      tx = Trunc(ox + x + (w - tw) / 2);
      ty = Trunc(g + iy + ih);
      textW = Trunc(tw + 2);
      textH = Trunc(th + 2);
      break;
    case kImageOverText:
      ix = Trunc(ox + x + (w - iw) / 2);
      iy = Trunc(oy + y + (h - ih) / 2);
      tx = Trunc(ox + x + (w - tw) / 2);
      ty = Trunc(oy + y + (h - th) / 2);
      textW = Trunc(tw + 2);
      textH = Trunc(th + 2);
      break;
    case kImageAtLeftEdge:
      ix = Trunc(ox + x);
      iy = Trunc(oy + y + (h - ih) / 2);
      tx = Trunc(g + ix + iw);
      ty = Trunc(oy + y + (h - th) / 2);
      textW = Trunc(w - iw - g - ox);
      textH = Trunc(th + 2);
      break;
    case kImageAtRightEdge:
      tx = Trunc(ox + x);
      ty = Trunc(oy + y + (h - th) / 2);
      textW = Trunc(w - iw - g - ox);
      textH = Trunc(th + 2);
      ix = Trunc(g + tx + textW);
      iy = Trunc(oy + y + (h - ih) / 2);
      break;
    case kImageAtTop:
      ix = Trunc(ox + x + (w - iw) / 2);
      iy = Trunc(oy + y);
      tx = Trunc(ox + x + (w - tw) / 2);
      ty = Trunc(g + iy + ih);
      // Five spare pixels so a centred caption under an icon is not trimmed.
      textW = Trunc(tw + 5);
      textH = Trunc(th + 2);
      break;
    default:
      return;
  }
  imageRect = RectF(static_cast<Gdiplus::REAL>(ix), static_cast<Gdiplus::REAL>(iy),
                    static_cast<Gdiplus::REAL>(iw), static_cast<Gdiplus::REAL>(ih));
  textRect = RectF(static_cast<Gdiplus::REAL>(tx), static_cast<Gdiplus::REAL>(ty),
                   static_cast<Gdiplus::REAL>(textW), static_cast<Gdiplus::REAL>(textH));
}

void DrawImage(GpGraphics* graphics, GpImage* image, const RectF& rect) {
  gdip::GdipDrawImageRect(graphics, image, rect.X, rect.Y, rect.Width, rect.Height);
}

void DrawImageWithOpacity(GpGraphics* graphics, GpImage* image, const RectF& rect, int opacity) {
  opacity = std::clamp(opacity, 0, 255);
  if (opacity == 255) {
    DrawImage(graphics, image, rect);
    return;
  }
  // The whole image goes into rect, as at full opacity, so that fading an
  // image never changes its size or position.
  const PixelSize size = ImagePixelSize(image);
  const GdipImageAttributesPtr attributes = OpacityAttributes(opacity);
  gdip::GdipDrawImageRectRect(graphics, image, rect.X, rect.Y, rect.Width, rect.Height, 0, 0,
                              static_cast<Gdiplus::REAL>(size.width), static_cast<Gdiplus::REAL>(size.height),
                              Gdiplus::UnitPixel, attributes.get(), nullptr, nullptr);
}

void DrawImageCentered(GpGraphics* graphics, GpImage* image, const RectF& rect, Centred centred) {
  const PixelSize size = ImagePixelSize(image);
  long x = 0;
  long y = 0;
  if (centred == Centred::Yes) {
    x = std::lround(rect.X - (size.width - static_cast<double>(rect.Width)) / 2);
    y = std::lround(rect.Y - (size.height - static_cast<double>(rect.Height)) / 2);
  } else {
    x = static_cast<long>(rect.X);
    y = static_cast<long>(rect.Y);
  }
  // At its pixel size, whatever resolution the image file states.
  gdip::GdipDrawImageRectI(graphics, image, x, y, size.width, size.height);
}

// How far a scaled nine-grid part is moved towards the origin (see below).
constexpr Gdiplus::REAL kScaledPartNudge = 0.001f;

void DrawImageNineGrid(GpGraphics* graphics, GpImage* image, const RectF& dest, const RectF& centre,
                       std::optional<int> opacity) {
  const PixelSize size = ImagePixelSize(image);
  const int left = static_cast<int>(centre.X);
  const int top = static_cast<int>(centre.Y);
  const int middleWidth = static_cast<int>(centre.Width);
  const int middleHeight = static_cast<int>(centre.Height);
  const int right = size.width - left - middleWidth;
  const int bottom = size.height - top - middleHeight;

  // Source columns and rows: margin, middle, margin.
  const int sourceX[3] = {0, left, size.width - right};
  const int sourceW[3] = {left, middleWidth, right};
  const int sourceY[3] = {0, top, size.height - bottom};
  const int sourceH[3] = {top, middleHeight, bottom};
  // Destination: the margins keep their size at the truncated edges of dest,
  // and the middle takes exactly what lies between them, so a destination at
  // a fractional position gets no seam and no overlap between the parts.
  const int destLeft = static_cast<int>(dest.X);
  const int destRight = static_cast<int>(dest.X + dest.Width - right);
  const int destTop = static_cast<int>(dest.Y);
  const int destBottom = static_cast<int>(dest.Y + dest.Height - bottom);
  const int destX[3] = {destLeft, destLeft + left, destRight};
  const int destW[3] = {left, destRight - destLeft - left, right};
  const int destY[3] = {destTop, destTop + top, destBottom};
  const int destH[3] = {top, destBottom - destTop - top, bottom};

  GdipImageAttributesPtr attributes;
  if (opacity) attributes = OpacityAttributes(std::clamp(*opacity, 0, 255));
  // Row by row, left to right: top left, top, top right, left, middle, ...
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      // A part with nothing in it is skipped; a negative size would draw the
      // part mirrored when the destination is smaller than the margins.
      if (sourceW[column] <= 0 || sourceH[row] <= 0 || destW[column] <= 0 || destH[row] <= 0) continue;
      // Wine's GDI+ maps each destination pixel of a scaled part back into
      // the source and leaves it transparent when float error puts it just
      // outside: a shrunk part lost its first row, a transparent seam. A
      // thousandth of a pixel towards the origin keeps every sample inside
      // and moves nothing visibly.
      const bool scaled = destW[column] != sourceW[column] || destH[row] != sourceH[row];
      const Gdiplus::REAL nudge = scaled ? kScaledPartNudge : 0;
      gdip::GdipDrawImageRectRect(graphics, image, static_cast<Gdiplus::REAL>(destX[column]) - nudge,
                                  static_cast<Gdiplus::REAL>(destY[row]) - nudge,
                                  static_cast<Gdiplus::REAL>(destW[column]), static_cast<Gdiplus::REAL>(destH[row]),
                                  static_cast<Gdiplus::REAL>(sourceX[column]),
                                  static_cast<Gdiplus::REAL>(sourceY[row]),
                                  static_cast<Gdiplus::REAL>(sourceW[column]),
                                  static_cast<Gdiplus::REAL>(sourceH[row]), Gdiplus::UnitPixel, attributes.get(),
                                  nullptr, nullptr);
    }
  }
}

GdipBitmapPtr CloneImageArea(GpImage* image, const RectF& rect) {
  Gdiplus::PixelFormat format = PixelFormat32bppARGB;
  gdip::GdipGetImagePixelFormat(image, &format);
  GdipBitmapPtr area;
  gdip::GdipCloneBitmapAreaI(static_cast<INT>(rect.X), static_cast<INT>(rect.Y), static_cast<INT>(rect.Width),
                             static_cast<INT>(rect.Height), format, static_cast<GpBitmap*>(image), Out(area));
  return area;
}

}  // namespace Canvas
