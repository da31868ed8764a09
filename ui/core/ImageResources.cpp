#include "ui/core/GdiHandles.h"
#include "ui/core/ImageResources.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// The owner of the stream on the global memory block (GlobalMemoryPtr owns
// the block), so that every early return of ImageFromBytes releases what was
// made so far.
struct ComReleaser {
  void operator()(IUnknown* object) const noexcept { object->Release(); }
};
using StreamPtr = std::unique_ptr<IStream, ComReleaser>;

// Fills a moveable block with the optional signature and the bytes.
bool WriteBlock(HGLOBAL memory, std::span<const unsigned char> bytes, bool addPngSignature) {
  auto* address = static_cast<unsigned char*>(GlobalLock(memory));
  if (!address) return false;
  if (addPngSignature) {
    std::memcpy(address, kPngSignature, sizeof kPngSignature);
    address += sizeof kPngSignature;
  }
  std::memcpy(address, bytes.data(), bytes.size());
  GlobalUnlock(memory);
  return true;
}

// A PixelFormat32bppARGB bitmap with the same pixels as the image.
//
// The copy draws the image at its own size. With its default settings GDI+
// may still resample it (bilinear filtering that mixes in pixels from beyond
// the edges, pixel centres half a pixel off), and blending onto the new,
// transparent bitmap can round the colours of translucent pixels.
// Nearest-neighbour sampling with half-pixel offsets and source-copy
// compositing make it a plain copy.
GpImage* CopyToArgbBitmap(GpImage* image) {
  UINT width = 0, height = 0;
  if (gdip::GdipGetImageWidth(image, &width) != Gdiplus::Ok ||
      gdip::GdipGetImageHeight(image, &height) != Gdiplus::Ok || width == 0 || height == 0) {
    return nullptr;
  }
  GdipBitmapPtr bitmap;
  if (gdip::GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0,
                                      PixelFormat32bppARGB, nullptr, Out(bitmap)) != Gdiplus::Ok) {
    return nullptr;
  }
  GdipGraphicsPtr graphics;
  if (gdip::GdipGetImageGraphicsContext(bitmap.get(), Out(graphics)) != Gdiplus::Ok) return nullptr;
  gdip::GdipSetCompositingMode(graphics.get(), Gdiplus::CompositingModeSourceCopy);
  gdip::GdipSetInterpolationMode(graphics.get(), Gdiplus::InterpolationModeNearestNeighbor);
  gdip::GdipSetPixelOffsetMode(graphics.get(), Gdiplus::PixelOffsetModeHalf);
  if (gdip::GdipDrawImageRect(graphics.get(), image, 0, 0, static_cast<Gdiplus::REAL>(width),
                              static_cast<Gdiplus::REAL>(height)) != Gdiplus::Ok) {
    return nullptr;
  }
  graphics.reset();
  return bitmap.release();
}

GdipBitmapPtr NewArgbBitmap(int width, int height) {
  GdipBitmapPtr bitmap;
  if (width > 0 && height > 0)
    gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, Out(bitmap));
  return bitmap;
}

// The icon's 32-bit colour pixels, top row first; empty when the colour
// bitmap is not 32-bit or cannot be read.
std::vector<ARGB> IconPixels(HBITMAP colour, int& width, int& height) {
  BITMAP bitmap{};
  if (!colour || !GetObjectW(colour, sizeof bitmap, &bitmap) || bitmap.bmBitsPixel != 32) return {};
  width = bitmap.bmWidth;
  height = bitmap.bmHeight;
  std::vector<ARGB> pixels(static_cast<std::size_t>(width) * height);
  BITMAPINFO header{};
  header.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const WindowDc screen(nullptr);
  if (GetDIBits(screen.Get(), colour, 0, height, pixels.data(), &header, DIB_RGB_COLORS) != height) return {};
  return pixels;
}

}  // namespace

GpImage* ImageFromBytes(std::span<const unsigned char> bytes, bool addPngSignature, HGLOBAL* memory,
                        IStream** stream) {
  if (memory) *memory = nullptr;
  if (stream) *stream = nullptr;
  if (bytes.empty()) return nullptr;

  const SIZE_T size = bytes.size() + (addPngSignature ? sizeof kPngSignature : 0);
  GlobalMemoryPtr block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
  if (!block || !WriteBlock(block.get(), bytes, addPngSignature)) return nullptr;

  // The stream must not free the block on its last Release: the block has its
  // own owner here, and a caller that takes both frees them separately.
  StreamPtr source;
  {
    IStream* raw = nullptr;
    if (FAILED(CreateStreamOnHGlobal(block.get(), FALSE, &raw))) return nullptr;
    source.reset(raw);
  }

  GdipImagePtr decoded;
  if (gdip::GdipLoadImageFromStream(source.get(), Out(decoded)) != Gdiplus::Ok) return nullptr;
  if (!decoded) return nullptr;  // tested apart: Out() fills the owner at the end of the statement

  if (memory && stream) {
    // GDI+ reads frames and pixels from the stream lazily, so the caller takes
    // the stream and the memory along with the image.
    *memory = block.release();
    *stream = source.release();
    return decoded.release();
  }
  // The copy owns its pixels; the decoded image, the stream and the memory go
  // here, in that order, as the owners leave scope.
  return CopyToArgbBitmap(decoded.get());
}

void ImageFree(GpImage*& image, HGLOBAL& memory, IStream*& stream) {
  if (image) gdip::GdipDisposeImage(image);
  if (stream) stream->Release();
  if (memory) GlobalFree(memory);
  image = nullptr;
  stream = nullptr;
  memory = nullptr;
}

int ImageWidth(GpImage* image) {
  UINT width = 0;
  if (!image || gdip::GdipGetImageWidth(image, &width) != Gdiplus::Ok) return 0;
  return static_cast<int>(width);
}

int ImageHeight(GpImage* image) {
  UINT height = 0;
  if (!image || gdip::GdipGetImageHeight(image, &height) != Gdiplus::Ok) return 0;
  return static_cast<int>(height);
}

void DrawImagePart(GpGraphics* graphics, GpImage* image, const RectF& dest, RectF source, bool sourceSizeGiven,
                   GpImageAttributes* attributes) {
  if (!graphics || !image) return;
  if (!sourceSizeGiven) {
    source.Width = static_cast<Gdiplus::REAL>(ImageWidth(image));
    source.Height = static_cast<Gdiplus::REAL>(ImageHeight(image));
  }
  gdip::GdipDrawImageRectRect(graphics, image, dest.X, dest.Y, dest.Width, dest.Height, source.X, source.Y,
                              source.Width, source.Height, Gdiplus::UnitPixel, attributes, nullptr, nullptr);
}

void CopyBytesTo(void* address, std::span<const unsigned char> bytes, int count) {
  if (!address || bytes.empty()) return;
  std::size_t length = bytes.size();
  if (count > 0 && static_cast<std::size_t>(count) < length) length = static_cast<std::size_t>(count);
  std::memcpy(address, bytes.data(), length);
}

GdipBitmapPtr BitmapFromIcon(HICON icon) {
  GdipBitmapPtr result;
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return result;
  const BitmapPtr colour(info.hbmColor);
  const BitmapPtr mask(info.hbmMask);
  int width = 0, height = 0;
  const std::vector<ARGB> pixels = IconPixels(colour.get(), width, height);
  if (std::any_of(pixels.begin(), pixels.end(), [](ARGB p) { return p >> 24; })) {
    result = NewArgbBitmap(width, height);
    Gdiplus::BitmapData data{};
    Gdiplus::GpRect area(0, 0, width, height);
    if (result && gdip::GdipBitmapLockBits(result.get(), &area, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB,
                                           &data) == Gdiplus::Ok) {
      for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + static_cast<std::size_t>(y) * width, width,
                    reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride));
      gdip::GdipBitmapUnlockBits(result.get(), &data);
    }
    return result;
  }
  // Drawn onto a new picture, so that every icon comes back in the same
  // pixel format whatever GDI+ made of it.
  GdipBitmapPtr converted;
  gdip::GdipCreateBitmapFromHICON(icon, Out(converted));
  if (!converted) return result;
  const int convertedWidth = ImageWidth(converted.get());
  const int convertedHeight = ImageHeight(converted.get());
  result = NewArgbBitmap(convertedWidth, convertedHeight);
  GdipGraphicsPtr graphics;
  if (result) gdip::GdipGetImageGraphicsContext(result.get(), Out(graphics));
  if (graphics) gdip::GdipDrawImageRectI(graphics.get(), converted.get(), 0, 0, convertedWidth, convertedHeight);
  return result;
}

GdipBitmapPtr ImageListIcon(HIMAGELIST list, int index) {
  if (!list || index < 0) return {};
  const IconPtr icon(ImageList_GetIcon(list, index, ILD_NORMAL));
  if (!icon) return {};
  return BitmapFromIcon(icon.get());
}
