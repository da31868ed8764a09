/*
 * Wraps the GDI+ flat calls that read an animated image's frames in the time dimension: the frame
 * count, the selection of the active frame, and the frame-delay property list.
 */
#include "ui/controls/picture/ImageFrames.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "ui/core/GdiHandles.h"

namespace {

// FrameDimensionTime, {6AEDBD6D-3FB5-418A-83A6-7F45229DC872}.
const GUID& FrameDimensionTime() {
  // Parsed once, on first use, and shared by every later call.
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
  // Any GDI+ error gives 0, which is also what a still image reports.
  if (gdip::GdipImageGetFrameCount(image, &FrameDimensionTime(), &count) != Gdiplus::Ok) return 0;
  return static_cast<int>(count);
}

bool SelectImageFrame(GpImage* image, int index) {
  // A negative index is rejected before the cast to UINT, where it would wrap around.
  return image && index >= 0 &&
         gdip::GdipImageSelectActiveFrame(image, &FrameDimensionTime(), static_cast<UINT>(index)) == Gdiplus::Ok;
}

bool ImageFrameDelays(GpImage* image, std::vector<std::uint32_t>& delays) {
  delays.clear();
  if (!image) return false;
  UINT size = 0;
  if (gdip::GdipGetPropertyItemSize(image, PropertyTagFrameDelay, &size) != Gdiplus::Ok || size == 0) return false;
  // The buffer holds the item header together with the value data that item->value points into.
  std::vector<unsigned char> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (gdip::GdipGetPropertyItem(image, PropertyTagFrameDelay, size, item) != Gdiplus::Ok) return false;
  const bool longs = (item->length > 0 && item->value && item->type == PropertyTagTypeLong) ||
                     item->type == PropertyTagTypeSLONG;
  if (!longs || !item->value) return false;
  // length is in bytes at 4 per 32-bit delay, e.g. a length of 12 gives 3 delays.
  delays.resize(item->length / 4);
  std::memcpy(delays.data(), item->value, delays.size() * 4);
  return true;
}
