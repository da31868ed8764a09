// image-viewer: draws every embedded picture twice as large, pixel for pixel,
// on one sheet and saves the sheet as a PNG file, for looking at the artwork
// and checking it against the cell layouts its users cut it by.
//
//   image-viewer [output.png]      (default: embedded-pictures.png)
//
// Transparent pictures lie on a checkerboard; the system-button sprite is
// shown a second time over the sky with a ruler of its cells; a mock message
// box puts the panel strip, an icon and the button skin together as the
// message box paints them.

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/PngWriter.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/GdiPlus.h"
#include "ui/core/ImageResources.h"

namespace {

constexpr int kSheetWidth = 1580;
constexpr int kSheetHeight = 1040;
constexpr float kScale = 2;

using Gdiplus::ARGB;
using Gdiplus::REAL;

struct Sheet {
  GpGraphics* graphics;
  GpFont* font;
};

void FillRect(GpGraphics* graphics, ARGB color, REAL x, REAL y, REAL width, REAL height) {
  GdipSolidFillPtr brush;
  gdip::GdipCreateSolidFill(color, Out(brush));
  gdip::GdipFillRectangle(graphics, brush.get(), x, y, width, height);
}

void Checkerboard(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height) {
  constexpr REAL kSquare = 8;
  FillRect(graphics, 0xFFFFFFFF, x, y, width, height);
  for (REAL row = 0; row < height; row += kSquare) {
    for (REAL column = 0; column < width; column += kSquare) {
      if (static_cast<int>((row + column) / kSquare) % 2 == 0) continue;
      FillRect(graphics, 0xFFD4D4D4, x + column, y + row, std::min(kSquare, width - column),
               std::min(kSquare, height - row));
    }
  }
}

void Label(const Sheet& sheet, const std::wstring& text, REAL x, REAL y, ARGB color = 0xFF202020) {
  GdipSolidFillPtr brush;
  gdip::GdipCreateSolidFill(color, Out(brush));
  const RectF layout(x, y, 900, 20);
  gdip::GdipDrawString(sheet.graphics, text.c_str(), -1, sheet.font, &layout, nullptr, brush.get());
}

// The picture at twice its size, nearest neighbour, its top-left at (x, y).
void DrawDoubled(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
  DrawImagePart(graphics, image, RectF(x, y, ImageWidth(image) * kScale, ImageHeight(image) * kScale),
                RectF(0, 0, 0, 0));
}

// One picture on a checkerboard with its caption above it.
void ShowPicture(const Sheet& sheet, GpImage* image, const std::wstring& caption, REAL x, REAL y) {
  Label(sheet, caption, x, y);
  const REAL width = ImageWidth(image) * kScale, height = ImageHeight(image) * kScale;
  Checkerboard(sheet.graphics, x, y + 20, width, height);
  DrawDoubled(sheet.graphics, image, x, y + 20);
}

std::wstring SizeText(GpImage* image) {
  return std::to_wstring(ImageWidth(image)) + L" x " + std::to_wstring(ImageHeight(image));
}

// The sprite twice: on the checkerboard, then over the sky, with a ruler
// below naming each cell as the system buttons cut the sprite.
void ShowSysButtons(const Sheet& sheet, GpImage* sprite, GpImage* sky, REAL x, REAL y) {
  ShowPicture(sheet, sprite, L"SysButtonSpritePng  " + SizeText(sprite) + L"  (stored without signature)", x, y);
  const REAL skyTop = y + 20 + 20 * kScale + 6;
  DrawImagePart(sheet.graphics, sky, RectF(x, skyTop, 729 * kScale, 20 * kScale), RectF(0, 20, 438, 16), true);
  DrawDoubled(sheet.graphics, sprite, x, skyTop);

  const wchar_t* names[] = {L"close", L"maximise", L"restore", L"minimise",
                            L"menu", L"shirt", L"bubble", L"settings"};
  const REAL rulerTop = skyTop + 20 * kScale + 4;
  int cell = 0;
  for (int type = 0; type < 8; ++type) {
    const int width = type == 0 ? 39 : 28;
    for (int state = 0; state < 3; ++state, ++cell) {
      const int left = type == 0 ? state * 40 : 120 + (cell - 3) * 29;
      const ARGB colors[] = {0xFF808890, 0xFF4EA6EA, 0xFF2065AD};
      FillRect(sheet.graphics, colors[state], x + left * kScale, rulerTop, width * kScale, 5);
    }
    const int normalLeft = type == 0 ? 0 : 120 + (type - 1) * 87;
    Label(sheet, names[type], x + normalLeft * kScale, rulerTop + 7);
  }
  Label(sheet, L"ruler: the normal, hover and pressed cells at the x positions the buttons cut", x, rulerTop + 24,
        0xFF606060);
}

// A 320 x 150 message box as its painter draws it, at twice the size: the
// sky, the panel strip in three bands, an icon cell, the close button and an
// OK button stretched from the skin as a nine-grid.
void ShowMessageBoxMock(const Sheet& sheet, GpImage* sky, GpImage* strip, GpImage* icons, GpImage* skin,
                        GpImage* sprite, REAL x, REAL y) {
  Label(sheet, L"mock message box 320 x 150 (panel strip, information icon, close button, skinned button)", x, y);
  GpGraphics* g = sheet.graphics;
  gdip::GdipTranslateWorldTransform(g, x, y + 20, Gdiplus::MatrixOrderAppend);
  gdip::GdipScaleWorldTransform(g, kScale, kScale, Gdiplus::MatrixOrderPrepend);
  const REAL w = 320, h = 150;
  DrawImagePart(g, sky, RectF(0, 0, w, h), RectF(40, 60, w, h), true);
  DrawImagePart(g, strip, RectF(7, 7, w - 14, 96), RectF(0, 0, 1, 96), true);
  DrawImagePart(g, strip, RectF(7, 103, w - 14, h - 145), RectF(0, 97, 1, -21), true);
  DrawImagePart(g, strip, RectF(7, h - 42, w - 14, 35), RectF(0, 129, 1, 31), true);
  DrawImagePart(g, icons, RectF(30, 40, 40, 40), RectF(120, 0, 40, 40), true);
  DrawImagePart(g, sprite, RectF(w - 45, 7, 39, 19), RectF(0, 2, 39, 19), true);
  // Nine-grid of the normal skin cell: margins 5, 5, 5, 8 around a 3 x 15 centre.
  const REAL bx = 237, by = 115, bw = 70, bh = 26;
  const REAL srcX[] = {0, 5, 8}, srcW[] = {5, 3, 5}, srcY[] = {0, 5, 20}, srcH[] = {5, 15, 8};
  const REAL dstX[] = {bx, bx + 5, bx + bw - 5}, dstW[] = {5, bw - 10, 5};
  const REAL dstY[] = {by, by + 5, by + bh - 8}, dstH[] = {5, bh - 13, 8};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      DrawImagePart(g, skin, RectF(dstX[column], dstY[row], dstW[column], dstH[row]),
                    RectF(srcX[column], srcY[row], srcW[column], srcH[row]), true);
    }
  }
  gdip::GdipResetWorldTransform(g);
  Label(sheet, L"Nothing to search for: type a keyword first.", x + 85 * kScale, y + 20 + 50 * kScale);
  Label(sheet, L"OK", x + 264 * kScale, y + 20 + 120 * kScale);
  Label(sheet, L"Notice", x + 12 * kScale, y + 20 + 9 * kScale);
}

GdipImagePtr Decode(std::span<const unsigned char> bytes, bool addPngSignature) {
  return GdipImagePtr(ImageFromBytes(bytes, addPngSignature));
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const std::wstring output = argv && argc > 1 ? argv[1] : L"embedded-pictures.png";
  if (argv) LocalFree(argv);
  if (!StartGdiplus()) {
    std::fputs("GDI+ did not start\n", stderr);
    return 1;
  }

  GdipImagePtr background = Decode(MainBackgroundJpeg(), false);
  GdipImagePtr strip = Decode(MessageBoxBackdropPng(), false);
  GdipImagePtr icons = Decode(MessageBoxIconsPng(), false);
  GdipImagePtr sprite = Decode(SysButtonSpritePng(), true);
  GdipImagePtr skin = Decode(SkinnedButtonSkinPng(), false);
  GdipImagePtr checkBoxes = Decode(ListCheckBoxGlyphsPng(), true);
  GdipImagePtr radios = Decode(RadioGlyphSpritePng(), true);
  GdipImagePtr checkMark = Decode(MenuCheckMarkPng(), false);
  if (!background || !strip || !icons || !sprite || !skin || !checkBoxes || !radios || !checkMark) {
    std::fputs("an embedded picture did not decode\n", stderr);
    return 1;
  }

  GdipBitmapPtr bitmap;
  GdipGraphicsPtr graphics;
  GdipFontFamilyPtr family;
  GdipFontPtr font;
  gdip::GdipCreateBitmapFromScan0(kSheetWidth, kSheetHeight, 0, PixelFormat32bppARGB, nullptr, Out(bitmap));
  gdip::GdipGetImageGraphicsContext(bitmap.get(), Out(graphics));
  // The first family this machine has; Wine prefixes often lack Tahoma.
  for (const wchar_t* name : {L"Tahoma", L"DejaVu Sans", L"WenQuanYi Micro Hei", L"Arial"}) {
    if (gdip::GdipCreateFontFamilyFromName(name, nullptr, Out(family)) == Gdiplus::Ok) break;
  }
  if (family) gdip::GdipCreateFont(family.get(), 12, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel, Out(font));
  if (!graphics || !font) {
    std::fputs("could not set up the sheet\n", stderr);
    return 1;
  }
  GpGraphics* g = graphics.get();
  gdip::GdipSetInterpolationMode(g, Gdiplus::InterpolationModeNearestNeighbor);
  gdip::GdipSetPixelOffsetMode(g, Gdiplus::PixelOffsetModeHalf);
  gdip::GdipSetTextRenderingHint(g, Gdiplus::TextRenderingHintAntiAliasGridFit);
  gdip::GdipGraphicsClear(g, 0xFFF4F5F7);
  const Sheet sheet{g, font.get()};

  ShowSysButtons(sheet, sprite.get(), background.get(), 20, 10);
  ShowPicture(sheet, radios.get(), L"RadioGlyphSpritePng " + SizeText(radios.get()), 20, 200);
  Label(sheet, L"unchecked / hover / checked / hover", 20, 258, 0xFF606060);
  ShowPicture(sheet, checkBoxes.get(), L"ListCheckBoxGlyphsPng " + SizeText(checkBoxes.get()), 250, 200);
  Label(sheet, L"unmarked / hover / marked / hover", 250, 258, 0xFF606060);
  ShowPicture(sheet, skin.get(), L"SkinnedButtonSkinPng " + SizeText(skin.get()), 480, 200);
  Label(sheet, L"normal / hover / pressed / unused", 480, 280, 0xFF606060);
  ShowPicture(sheet, checkMark.get(), L"MenuCheckMarkPng " + SizeText(checkMark.get()), 700, 200);
  ShowPicture(sheet, icons.get(), L"MessageBoxIconsPng " + SizeText(icons.get()), 880, 200);
  Label(sheet, L"16 error / 48 exclamation / 32 question / 64 information / 128 success", 880, 302, 0xFF606060);
  // The strip is 2 pixels wide; shown doubled and also stretched sideways
  // over a dark square so that its alpha profile can be seen.
  ShowPicture(sheet, strip.get(), L"MessageBoxBackdropPng " + SizeText(strip.get()), 916, 680);
  FillRect(g, 0xFF30343A, 940, 700, 60, 320);
  DrawImagePart(g, strip.get(), RectF(940, 700, 60, 320), RectF(0, 0, 2, 160), true);
  Checkerboard(g, 1010, 700, 60, 320);
  DrawImagePart(g, strip.get(), RectF(1010, 700, 60, 320), RectF(0, 0, 2, 160), true);
  Label(sheet, L"rows 0-96 rise from alpha 58 to 234,", 1080, 700, 0xFF606060);
  Label(sheet, L"97-128 stay at 235-240, 129-159 are 204", 1080, 718, 0xFF606060);

  ShowPicture(sheet, background.get(), L"MainBackgroundJpeg " + SizeText(background.get()), 20, 340);
  ShowMessageBoxMock(sheet, background.get(), strip.get(), icons.get(), skin.get(), sprite.get(), 916, 340);

  graphics.reset();
  if (!SavePng(bitmap.get(), output)) {
    std::fputs("could not save the sheet\n", stderr);
    return 1;
  }
  return 0;
}
