#pragma once
// Saving a GDI+ image as a PNG file, for the tools that write pictures
// (image-viewer, showcase). GDI+ must be running.

#include <windows.h>

#include <string>
#include <vector>

#include "ui/core/GdiPlus.h"

// The class id of GDI+'s PNG encoder; false when GDI+ offers none.
inline bool PngEncoder(CLSID& clsid) {
  UINT count = 0, size = 0;
  if (gdip::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  std::vector<unsigned char> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (gdip::GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring(codecs[i].MimeType) == L"image/png") {
      clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

// Writes `image` to `path` as PNG; false for a null image or any failure.
inline bool SavePng(GpImage* image, const std::wstring& path) {
  CLSID png{};
  return image && PngEncoder(png) && gdip::GdipSaveImageToFile(image, path.c_str(), &png, nullptr) == Gdiplus::Ok;
}
