#pragma once
// Canvas: the toolkit's stateless drawing routines, shared by the elements and
// the host window.
//
// Every routine draws with the graphics it is given and keeps that graphics'
// settings (smoothing, pixel offset, compositing, interpolation); element
// surfaces and the host's back buffer use SmoothingModeAntiAlias with the
// default pixel offset, where pixel centres lie on whole coordinates, so a
// one-pixel line at a whole coordinate covers exactly one row or column.
// Brushes, pens, paths and image attributes are created and deleted inside
// each call; nothing is cached. GDI+ failures are silent unless a routine says
// otherwise: a failed creation simply draws nothing.
//
// Colours: toolkit colours are Win32 RGB values (0x00BBGGRR) with a separate
// alpha; GDI+ takes ARGB values (0xAARRGGBB), made by ArgbFromColor.
// Rectangles are GDI+ RectF (left, top, width, height); routines that produce
// rectangles truncate each coordinate toward zero.
//
// Sections: colours, shapes and frames, text, images, clipping and regions.

#include "ui/core/GdiPlus.h"

#include <cstdint>
#include <optional>

// winuser.h maps DrawText to DrawTextA or DrawTextW. This project names Win32
// entry points explicitly, so the name is released for Canvas::DrawText.
#undef DrawText

using Gdiplus::ARGB;

namespace Canvas {

// ---- Colours ---------------------------------------------------------------

struct ArgbParts {
  BYTE alpha;
  BYTE red;
  BYTE green;
  BYTE blue;
};

// RGB plus alpha to ARGB. An omitted alpha and an alpha of 255 both give 254:
// a toolkit colour is never fully opaque. Alpha is clamped to 0..255.
ARGB ArgbFromColor(COLORREF rgb, std::optional<int> alpha = std::nullopt);
ArgbParts SplitArgb(ARGB argb);
// Luminance 0.299 R + 0.587 G + 0.114 B below 192; alpha is not looked at.
// A luminance of exactly 192 counts as light.
bool IsDarkColor(ARGB argb);

// Whether text drawn over `rect` (host client coordinates) sits on a dark
// background. With a background image: nine samples of the image at 20, 50 and
// 80 per cent of the rectangle's width and height, dark when more than four
// are dark; a sample that falls outside the image (or an image that is no
// bitmap) takes the background colour instead. Without an image: the
// background colour itself.
// A control passes its host's HostWindow::BackgroundImage() and
// BackgroundColor(); without a host it treats its background as light.
bool BackgroundIsDark(GpImage* backgroundImage, COLORREF backgroundColour, const RectF& rect);

// The pixel at (x, y); 0 when the bitmap has no such pixel.
ARGB PixelAt(GpBitmap* bitmap, int x, int y);

// Adds the values to left, top, width and height.
void AdjustRect(RectF& rect, Gdiplus::REAL dx = 0, Gdiplus::REAL dy = 0, Gdiplus::REAL dw = 0,
                Gdiplus::REAL dh = 0);

GdipSolidFillPtr MakeSolidBrush(ARGB argb);
GdipPenPtr MakePen(ARGB argb, Gdiplus::REAL width = 1.0f, Gdiplus::Unit unit = Gdiplus::UnitWorld);

// ---- Shapes and frames -----------------------------------------------------

// A rectangle with corners rounded by quarter arcs of the given diameter. Like
// the frames below it spans left..left + width - 1 and top..top + height - 1;
// a diameter of 0 or less gives square corners.
GdipPathPtr RoundRectPath(const RectF& rect, Gdiplus::REAL diameter, Gdiplus::FillMode fillMode);
// Fills RoundRectPath with the diameter truncated to whole pixels.
void FillRoundRect(GpGraphics* graphics, const RectF& rect, Gdiplus::REAL diameter, ARGB argb);
void DrawRoundRect(GpGraphics* graphics, const RectF& rect, Gdiplus::REAL diameter, ARGB argb,
                   Gdiplus::DashStyle dashStyle, Gdiplus::REAL width = 1.0f);

// Fills (left, top, width - 1, height - 1) with a linear gradient from `from`
// to `to` laid over the whole rectangle.
void FillGradientRect(GpGraphics* graphics, const RectF& rect, ARGB from, ARGB to,
                      Gdiplus::LinearGradientMode mode = Gdiplus::LinearGradientModeVertical);

// Frame styles. Any other style value is the ARGB colour of a solid frame.
inline constexpr std::uint32_t kFrameNone = 0;
inline constexpr std::uint32_t kFrameSunken = 1;  // dark top and left, light bottom and right
inline constexpr std::uint32_t kFrameRaised = 2;  // light top and left, dark bottom and right
inline constexpr std::uint32_t kFrameFlat = 3;    // grey, or `colour`
inline constexpr std::uint32_t kFrameDashed = 4;  // dashed black at alpha 120, or `colour`

// A frame on the outermost pixels of `rect`: lines at X, Y, X + W - 1 and
// Y + H - 1. `colour` is used by the flat and dashed styles only.
void DrawFrame(GpGraphics* graphics, const RectF& rect, std::uint32_t style,
               std::optional<ARGB> colour = std::nullopt, Gdiplus::REAL width = 1.0f);

void DrawLine(GpGraphics* graphics, ARGB argb, Gdiplus::REAL x1, Gdiplus::REAL y1, Gdiplus::REAL x2,
              Gdiplus::REAL y2, Gdiplus::REAL width = 1.0f);

// A soft white spot 36 pixels across centred on `centre`.
void DrawGlowSpot(GpGraphics* graphics, const PointF& centre);

// ---- Text ------------------------------------------------------------------

inline constexpr int kTextPlain = 0;
inline constexpr int kTextGlow = 3;     // a soft halo behind the letters
inline constexpr int kTextOutline = 4;  // a crisp one-pixel halo

// Draws zero-terminated UTF-16 text. `layout` is truncated to whole pixels in
// place first. Effects kTextGlow and kTextOutline draw a halo behind the text
// in `halo`, or, when it is omitted or 0, in white at alpha 85 behind dark
// text and black at alpha 75 behind light text; other effects draw none.
// Returns Ok, or the first GDI+ failure (no font, for example).
GpStatus DrawText(GpGraphics* graphics, RectF& layout, const wchar_t* text, GpFont* font, ARGB colour,
                  GpStringFormat* format, int effect, std::optional<ARGB> halo = std::nullopt);

// The halo alone: the text drawn five times, one pixel apart around its place,
// into a bitmap 7 pixels larger than `layout`, shrunk by `scale` and stretched
// back onto the graphics. A scale above 1 blurs the halo; 1 keeps it sharp.
// Returns Ok, or the first GDI+ failure.
GpStatus DrawTextHalo(GpGraphics* graphics, const RectF& layout, const wchar_t* text, GpFont* font,
                      GpStringFormat* format, ARGB halo, Gdiplus::REAL scale = 3.0f);

// Measures the characters first .. first + length - 1 (0-based UTF-16 units)
// of the text laid out in `layout`. Sets that range as the format's one
// measurable range (it stays set). On success `bounds` gets the range's bounds
// and, when `keptRegion` is given, it receives the range's region; on failure
// `bounds` is empty and false is returned.
bool MeasureTextRange(GpGraphics* graphics, const wchar_t* text, GpFont* font, GpStringFormat* format,
                      int first, int length, const RectF& layout, RectF& bounds,
                      GdipRegionPtr* keptRegion = nullptr);

// Image and text arrangements of LayoutImageAndText.
inline constexpr int kImageLeftOfText = 0;      // both centred as a group
inline constexpr int kTextLeftOfImage = 1;      // both centred as a group
inline constexpr int kImageAboveText = 2;       // both centred as a group
inline constexpr int kImageOverText = 3;        // each centred on the rectangle
inline constexpr int kImageAtLeftEdge = 4;      // text fills the rest
inline constexpr int kImageAtRightEdge = 5;     // text from the left edge, image after it
inline constexpr int kImageAtTop = 6;           // text centred below it

// Places an image (its pixel size; a null image counts as 0 x 0) and a text of
// `textSize` in `rect`, moved by the offsets and separated by `gap`. Text
// rectangles are two pixels larger than the text (five wider for
// kImageAtTop). Every coordinate is truncated. Any other arrangement leaves
// both rectangles unchanged.
void LayoutImageAndText(GpImage* image, int arrangement, const RectF& rect, const Gdiplus::SizeF& textSize,
                        Gdiplus::REAL offsetX, Gdiplus::REAL offsetY, Gdiplus::REAL gap, RectF& textRect,
                        RectF& imageRect);

// ---- Images ----------------------------------------------------------------

// The whole image scaled into rect.
void DrawImage(GpGraphics* graphics, GpImage* image, const RectF& rect);
// The whole image scaled into rect with its alpha multiplied by
// opacity / 255 (clamped to 0..255); 255 draws it as DrawImage does.
void DrawImageWithOpacity(GpGraphics* graphics, GpImage* image, const RectF& rect, int opacity);

enum class Centred { No, Yes };
// The image at its own pixel size: centred on `rect` (the top-left corner
// rounded to the nearest pixel, halves away from zero), or at rect's
// truncated top-left corner.
void DrawImageCentered(GpGraphics* graphics, GpImage* image, const RectF& rect, Centred centred);

// Stretches the image over `dest` keeping its margins: `centre` is the
// stretchable middle in image pixels (left margin, top margin, width,
// height). Corners are drawn at their own size, edges stretched along one
// axis, the middle along both. With an opacity every part is drawn as
// DrawImageWithOpacity does.
void DrawImageNineGrid(GpGraphics* graphics, GpImage* image, const RectF& dest, const RectF& centre,
                       std::optional<int> opacity = std::nullopt);

// A copy of the (truncated) area of the image, in the image's pixel format;
// null when the area is not inside the image.
GdipBitmapPtr CloneImageArea(GpImage* image, const RectF& rect);

// ---- Clipping and regions --------------------------------------------------

void SetClipRect(GpGraphics* graphics, const RectF& rect, Gdiplus::CombineMode mode);
void SetClipPath(GpGraphics* graphics, GpPath* path, Gdiplus::CombineMode mode);
void SetClipRegion(GpGraphics* graphics, GpRegion* region, Gdiplus::CombineMode mode);
void ResetClip(GpGraphics* graphics);
// The bounds of the visible clip; empty on failure.
RectF VisibleClipBounds(GpGraphics* graphics);

// A GDI+ copy of the region; the HRGN stays the caller's.
GdipRegionPtr RegionFromHrgn(HRGN region);
GdipPathPtr CreatePath(Gdiplus::FillMode fillMode = Gdiplus::FillModeAlternate);
void AddEllipse(GpPath* path, const RectF& rect);
void DeletePath(GdipPathPtr& path);
void DeleteRegion(GdipRegionPtr& region);

}  // namespace Canvas
