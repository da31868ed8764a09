#include "ui/controls/picture/ImageFrames.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "ui/core/GdiHandles.h"

namespace {

// FrameDimensionTime, {6AEDBD6D-3FB5-418A-83A6-7F45229DC872}.
const GUID& FrameDimensionTime() {
  static const GUID dimension = [] {
    GUID guid{};
    CLSIDFromString(L"{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}", &guid);
    return guid;
  }();
  return dimension;
}

}  // namespace

int ImageFrameCount(GpImage* image) {
  if (!image) return 0;
  UINT count = 0;
  if (gdip::GdipImageGetFrameCount(image, &FrameDimensionTime(), &count) != Gdiplus::Ok) return 0;
  return static_cast<int>(count);
}

bool SelectImageFrame(GpImage* image, int index) {
  return image && index >= 0 &&
         gdip::GdipImageSelectActiveFrame(image, &FrameDimensionTime(), static_cast<UINT>(index)) == Gdiplus::Ok;
}

bool ImageFrameDelays(GpImage* image, std::vector<std::uint32_t>& delays) {
  delays.clear();
  if (!image) return false;
  UINT size = 0;
  if (gdip::GdipGetPropertyItemSize(image, PropertyTagFrameDelay, &size) != Gdiplus::Ok || size == 0) return false;
  std::vector<unsigned char> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (gdip::GdipGetPropertyItem(image, PropertyTagFrameDelay, size, item) != Gdiplus::Ok) return false;
  const bool longs = (item->length > 0 && item->value && item->type == PropertyTagTypeLong) ||
                     item->type == PropertyTagTypeSLONG;
  if (!longs || !item->value) return false;
  delays.resize(item->length / 4);
  std::memcpy(delays.data(), item->value, delays.size() * 4);
  return true;
}

HBITMAP BitmapToDib(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || GetObjectW(bitmap, sizeof info, &info) == 0) return nullptr;
  if (info.bmBits) return bitmap;
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = info.bmWidth;
  header.bmiHeader.biHeight = -info.bmHeight;  // rows top-down
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = static_cast<WORD>(info.bmBitsPixel < 24 ? 24 : info.bmBitsPixel);
  header.bmiHeader.biCompression = BI_RGB;
  const WindowDc screen(nullptr);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen.Get(), &header, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib) GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(info.bmHeight), bits, &header, DIB_RGB_COLORS);
  return dib;
}

bool HasAlphaChannel(HBITMAP dib) {
  DIBSECTION section{};
  if (!dib || GetObjectW(dib, sizeof section, &section) != sizeof section) return false;
  if (section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits) return false;
  const auto* pixels = static_cast<const unsigned char*>(section.dsBm.bmBits);
  const long count = static_cast<long>(section.dsBm.bmWidth) * std::abs(section.dsBm.bmHeight);
  for (long i = 0; i < count; ++i) {
    if (pixels[i * 4 + 3] != 0) return true;  // BGRA: the fourth byte is alpha
  }
  return false;
}

GdipBitmapPtr IconToBitmap(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return nullptr;
  // GetIconInfo hands us copies of the icon's bitmaps.
  const BitmapPtr colour(info.hbmColor);
  const BitmapPtr mask(info.hbmMask);
  HBITMAP dib = BitmapToDib(colour.get());
  // A copy made by BitmapToDib is ours too; the colour bitmap itself is
  // already owned above.
  const BitmapPtr dibCopy(dib != colour.get() ? dib : nullptr);
  DIBSECTION section{};
  if (!dib || GetObjectW(dib, sizeof section, &section) != sizeof section) return nullptr;
  const int width = section.dsBm.bmWidth;
  const int height = std::abs(section.dsBm.bmHeight);

  GdipBitmapPtr temporary;
  if (HasAlphaChannel(dib)) {
    // Straight from the pixels, so that soft edges keep their alpha;
    // GdipCreateBitmapFromHICON would take the transparency from the mask.
    // A bottom-up section keeps its top row last: start there and step back.
    auto* firstRow = static_cast<BYTE*>(section.dsBm.bmBits);
    INT stride = section.dsBm.bmWidthBytes;
    if (section.dsBmih.biHeight > 0) {
      firstRow += static_cast<std::ptrdiff_t>(height - 1) * stride;
      stride = -stride;
    }
    gdip::GdipCreateBitmapFromScan0(width, height, stride, PixelFormat32bppARGB, firstRow, Out(temporary));
  } else {
    gdip::GdipCreateBitmapFromHICON(icon, Out(temporary));
  }
  if (!temporary) return nullptr;

  GdipBitmapPtr result;
  gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, Out(result));
  if (!result) return nullptr;
  GdipGraphicsPtr graphics;
  gdip::GdipGetImageGraphicsContext(result.get(), Out(graphics));
  if (!graphics) return nullptr;
  gdip::GdipSetInterpolationMode(graphics.get(), Gdiplus::InterpolationModeHighQualityBilinear);
  gdip::GdipDrawImageRectI(graphics.get(), temporary.get(), 0, 0, width, height);
  // Graphics and temporary go before the bitmaps whose pixels they read.
  graphics.reset();
  temporary.reset();
  return result;
}
