#pragma once
// GDI+ for the toolkit: the flat API and one owner per kind of GDI+ object.
//
// Every GDI+ object the toolkit creates is held by one of these owners and
// deleted in one place. An owner's Get() lends the object; release() hands it
// over to whoever takes ownership (say so at that place).

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

namespace gdip = Gdiplus::DllExports;
using Gdiplus::ARGB;
using Gdiplus::GpStatus;
using Gdiplus::GpImage;
using Gdiplus::GpBitmap;
using Gdiplus::GpGraphics;
using Gdiplus::GpBrush;
using Gdiplus::GpSolidFill;
using Gdiplus::GpLineGradient;
using Gdiplus::GpPathGradient;
using Gdiplus::GpPen;
using Gdiplus::GpPath;
using Gdiplus::GpRegion;
using Gdiplus::GpImageAttributes;
using Gdiplus::GpFont;
using Gdiplus::GpFontFamily;
using Gdiplus::GpStringFormat;
using Gdiplus::RectF;
using Gdiplus::PointF;

// Whether (x, y) lies in `rect`. The left and top edges belong to the
// rectangle and the right and bottom edges to its neighbours, so a point on
// an edge shared by two adjacent rectangles is in exactly one of them. Edges
// are compared with the toolkit's float tolerance of 1e-7.
inline bool PointInRect(const RectF& rect, double x, double y) {
  constexpr double kEdgeTolerance = 1e-7;
  const double right = static_cast<double>(rect.X) + rect.Width;
  const double bottom = static_cast<double>(rect.Y) + rect.Height;
  return x - rect.X >= -kEdgeTolerance && y - rect.Y >= -kEdgeTolerance && x - right < -kEdgeTolerance &&
         y - bottom < -kEdgeTolerance;
}

template <auto Delete>
struct GdipDeleter {
  template <typename T>
  void operator()(T* object) const noexcept {
    if (object) Delete(object);
  }
};

using GdipImagePtr = std::unique_ptr<GpImage, GdipDeleter<&gdip::GdipDisposeImage>>;
using GdipBitmapPtr = std::unique_ptr<GpBitmap, GdipDeleter<&gdip::GdipDisposeImage>>;
using GdipGraphicsPtr = std::unique_ptr<GpGraphics, GdipDeleter<&gdip::GdipDeleteGraphics>>;
using GdipBrushPtr = std::unique_ptr<GpBrush, GdipDeleter<&gdip::GdipDeleteBrush>>;
using GdipMatrixPtr = std::unique_ptr<Gdiplus::GpMatrix, GdipDeleter<&gdip::GdipDeleteMatrix>>;
using GdipSolidFillPtr = std::unique_ptr<GpSolidFill, GdipDeleter<&gdip::GdipDeleteBrush>>;
using GdipLineGradientPtr = std::unique_ptr<GpLineGradient, GdipDeleter<&gdip::GdipDeleteBrush>>;
using GdipPathGradientPtr = std::unique_ptr<GpPathGradient, GdipDeleter<&gdip::GdipDeleteBrush>>;
using GdipPenPtr = std::unique_ptr<GpPen, GdipDeleter<&gdip::GdipDeletePen>>;
using GdipPathPtr = std::unique_ptr<GpPath, GdipDeleter<&gdip::GdipDeletePath>>;
using GdipRegionPtr = std::unique_ptr<GpRegion, GdipDeleter<&gdip::GdipDeleteRegion>>;
using GdipImageAttributesPtr = std::unique_ptr<GpImageAttributes, GdipDeleter<&gdip::GdipDisposeImageAttributes>>;
using GdipFontPtr = std::unique_ptr<GpFont, GdipDeleter<&gdip::GdipDeleteFont>>;
using GdipFontFamilyPtr = std::unique_ptr<GpFontFamily, GdipDeleter<&gdip::GdipDeleteFontFamily>>;
using GdipStringFormatPtr = std::unique_ptr<GpStringFormat, GdipDeleter<&gdip::GdipDeleteStringFormat>>;

// Fills an owner through a GDI+ out-parameter: gdip::GdipCreatePath(mode, Out(path)).
template <typename Owner>
class OutPtr {
 public:
  explicit OutPtr(Owner& owner) : m_owner(owner) {}
  OutPtr(const OutPtr&) = delete;
  ~OutPtr() { m_owner.reset(m_raw); }
  operator typename Owner::pointer*() { return &m_raw; }

 private:
  Owner& m_owner;
  typename Owner::pointer m_raw = nullptr;
};

template <typename Owner>
OutPtr<Owner> Out(Owner& owner) {
  return OutPtr<Owner>(owner);
}

// Starts GDI+ for the process once; it is never shut down, since global
// controls may still hold GDI+ objects while the process exits. Safe to call
// more than once. True when GDI+ is running.
bool StartGdiplus();
