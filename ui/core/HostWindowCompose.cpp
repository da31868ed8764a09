// How a host window gets its picture on the screen: composition and
// presentation.
//
//   surfaces       CreateSurfaces and the process-wide scratch surface
//   composition    Repaint, ComposeRect, ComposeTree, ComposeAll, element and
//                  transition-frame drawing, RecomposeElement
//   presentation   PresentRect, Present, OnPaint, layered presentation
//
// The skin (HostWindowSkin.cpp) is rendered once per size or background
// change into the background surface; composing a rectangle copies it back
// from there and blends the retained surfaces of the elements over it, so no
// element is ever asked to repaint for composition.
//
// An element's surface is blended with one GdiAlphaBlend of its
// premultiplied copy (Element::PremultipliedSurface), clipped by the back
// buffer's GDI+ clip selected into the DC as a GDI region (BlendClip): the
// pixels GDI+ gives when it draws the surface, without GDI+ converting every
// pixel again at every composition. GDI+ still draws what the copy cannot
// stand for: rectangles off whole pixels and transition frames. The show and close
// animations are in HostWindowAnimation.cpp.

#include "ui/core/HostWindow.h"

#include <dwmapi.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ui/core/Canvas.h"
#include "ui/core/HostWindowPaintSupport.h"
#include "ui/core/ImageResources.h"
#include "ui/core/Toolkit.h"

using namespace host_paint;

namespace {

constexpr float kTolerance = 1e-7f;

// Positive-area overlap; an element that only touches the dirty rectangle's
// edge is left alone.
bool Overlaps(const RectF& element, const RectF& dirty) {
  return dirty.X + dirty.Width - element.X > kTolerance && element.X + element.Width - dirty.X > kTolerance &&
         dirty.Y + dirty.Height - element.Y > kTolerance && element.Y + element.Height - dirty.Y > kTolerance;
}

}  // namespace

// ---- surfaces ------------------------------------------------------------------

bool HostWindow::CreateSurfaces() {
  const bool back = m_backBuffer.Create(m_width, m_height, Surface::Graphics::Yes);
  const bool background = m_background.Create(m_width, m_height, Surface::Graphics::No, m_windowDc.Get());
  GrowScratchSurface(m_width, m_height);
  return back && background;
}

// ---- composition -----------------------------------------------------------------

void HostWindow::Repaint(const RectF& rect, int mode) {
  m_updateQueue.Add(QueueRect{rect.X, rect.Y, rect.Width, rect.Height}, static_cast<QueueMode>(mode));
}

void HostWindow::ComposeRect(const RectF& rect, bool present) {
  if (m_paintingSuspended) return;
  GpGraphics* graphics = m_backBuffer.GraphicsContext();
  HDC dc = m_backBuffer.Dc();
  if (m_elementClipRegion) {
    Canvas::SetClipRegion(graphics, m_elementClipRegion.get(), Gdiplus::CombineModeReplace);
    FollowElementClip();
  }
  Canvas::SetClipRect(graphics, rect, Gdiplus::CombineModeIntersect);
  m_blendClip.Intersect(dc, rect);
  const PixelRect area = Truncated(rect);
  BitBlt(dc, area.x, area.y, area.width, area.height, m_background.Dc(), area.x, area.y, SRCCOPY);
  ComposeTree(m_firstChild, rect, graphics);
  Canvas::ResetClip(graphics);
  FlushGraphics(graphics);
  if (present) PresentRect(rect);
}

void HostWindow::FollowElementClip() {
  if (m_elementClipRegion && m_elementClipGdi)
    m_blendClip.Replace(m_backBuffer.Dc(), m_elementClipGdi.get());
  else
    m_blendClip.Forget(m_backBuffer.Dc());  // GDI+ is asked at the first blend
}

void HostWindow::ComposeTree(Element* first, const RectF& dirty, GpGraphics* graphics) {
  for (Element* element = first; element; element = element->NextSibling()) {
    if (!element->Visible() || !Overlaps(element->Bounds(), dirty)) continue;
    DrawElement(element, graphics, TransitionFrames::Draw);
    if (element->FirstChild())
      ComposeChildren(element, graphics, [&] { ComposeTree(element->FirstChild(), dirty, graphics); });
  }
  m_blendClip.Forget(m_backBuffer.Dc());  // nothing else draws through it
}

void HostWindow::ComposeAll(Element* first, GpGraphics* graphics, KeepSurfaces keepSurfaces) {
  for (Element* element = first; element; element = element->NextSibling()) {
    if (!element->Visible()) continue;
    if (keepSurfaces == KeepSurfaces::No) Element::Dispatch(element, ELM_REFRESH, 0, 0);
    DrawElement(element, graphics, TransitionFrames::Skip);
    if (element->FirstChild())
      ComposeChildren(element, graphics, [&] { ComposeAll(element->FirstChild(), graphics, keepSurfaces); });
  }
  m_blendClip.Forget(m_backBuffer.Dc());
}

void HostWindow::ComposeChildren(Element* element, GpGraphics* graphics, const std::function<void()>& compose) {
  HDC dc = m_backBuffer.Dc();
  const SavedClip saved(graphics);
  BlendClip::Saved savedBlendClip = m_blendClip.Save();
  Canvas::SetClipRect(graphics, element->Bounds(), Gdiplus::CombineModeIntersect);
  m_blendClip.Intersect(dc, element->Bounds());
  compose();
  m_blendClip.Restore(dc, std::move(savedBlendClip));
}

void HostWindow::DrawElement(Element* element, GpGraphics* graphics, TransitionFrames transitions) {
  GpBitmap* surface = element->m_surface.get();
  if (!surface) return;  // an element of no width or height has no picture
  int opacity = element->Opacity();
  if (element->Disabled()) {
    // A control that draws its own disabled look says so; the others fade.
    const bool ownLook = Element::Dispatch(element, ELM_QUERYDISABLEDLOOK, 0, 1) != kNotHandled;
    if (!ownLook) opacity = static_cast<int>(opacity * 0.5);
  } else if (transitions == TransitionFrames::Draw && element->InTransition()) {
    LeaveDcToGdiPlus();
    DrawTransitionFrame(element, graphics, Canvas::VisibleClipBounds(graphics));
    return;
  }
  if (BlendElement(element, graphics, opacity)) return;
  LeaveDcToGdiPlus();
  Canvas::DrawImageWithOpacity(graphics, surface, element->Bounds(), opacity);
  FlushGraphics(graphics);  // before the next blend reads or writes the same pixels
}

void HostWindow::LeaveDcToGdiPlus() {
  m_blendClip.Deselect(m_backBuffer.Dc());
  GdiFlush();  // the blends are in the DIB before GDI+ touches its pixels
}

bool HostWindow::BlendElement(Element* element, GpGraphics* graphics, int opacity) {
  // GDI+ places a surface on whole pixels without resampling only when its
  // rectangle lies on them; elsewhere it is left to GDI+.
  const RectF bounds = element->Bounds();
  auto whole = [](float value) { return std::trunc(value) == value; };
  if (!whole(bounds.X) || !whole(bounds.Y) || !whole(bounds.Width) || !whole(bounds.Height)) return false;
  opacity = std::clamp(opacity, 0, 255);
  if (opacity == 0) return true;  // a fully transparent picture leaves every pixel as it is
  const PixelRect area = Truncated(bounds);
  HDC copy = element->PremultipliedSurface(area.width, area.height, opacity);
  if (!copy) return false;
  HDC dc = m_backBuffer.Dc();
  m_blendClip.Select(graphics, dc);
  Blend(dc, area, copy, PixelRect{0, 0, area.width, area.height}, 255);
  return true;
}

void HostWindow::DrawTransitionFrame(Element* element, GpGraphics* graphics, const RectF& clip) {
  Surface& scratch = ScratchSurface();
  CompositionRecord record;
  record.backBufferDc = m_backBuffer.Dc();
  record.backBufferGraphics = graphics;
  record.scratchDc = scratch.Dc();
  record.scratchGraphics = scratch.GraphicsContext();
  record.surface = element->SurfaceBitmap();
  record.snapshot = element->TransitionSnapshot();
  record.elementRect = element->Bounds();
  record.clipRect = clip;
  record.position = element->TransitionPosition();
  record.frames = element->TransitionFrames();
  CompositionRecord copy = record;
  if (Element::Dispatch(element, ELM_DRAWTRANSITION, 0, reinterpret_cast<LPARAM>(&copy)) >= 1) return;

  const RectF bounds = record.elementRect;
  const int frames = record.frames;
  const int position = record.position;
  // A slide: both pictures at their own size, centred on an element-sized
  // rectangle at the given places, clipped by the area being recomposed.
  auto slide = [&](float snapshotX, float snapshotY, float surfaceX, float surfaceY) {
    if (record.snapshot) {
      Canvas::DrawImageCentered(graphics, record.snapshot, RectF(snapshotX, snapshotY, bounds.Width, bounds.Height),
                                Canvas::Centred::Yes);
    }
    Canvas::DrawImageCentered(graphics, record.surface, RectF(surfaceX, surfaceY, bounds.Width, bounds.Height),
                              Canvas::Centred::Yes);
  };
  switch (element->TransitionEffect()) {
    case kTransitionCrossFade: {
      // The new picture is composed on a copy of the area in the scratch
      // surface and blended over the old one at position / frames.
      const PixelRect area = Truncated(clip);
      FlushGraphics(graphics);
      BitBlt(scratch.Dc(), area.x, area.y, area.width, area.height, record.backBufferDc, area.x, area.y, SRCCOPY);
      if (record.snapshot)
        Canvas::DrawImageWithOpacity(graphics, record.snapshot, bounds, element->Opacity());
      GpGraphics* scratchGraphics = scratch.GraphicsContext();
      // The scratch graphics takes the back buffer's clip, so that the new
      // picture stays inside the frame's rounded corners as the old one does.
      GdipRegionPtr currentClip;
      gdip::GdipCreateRegion(Out(currentClip));
      if (currentClip && gdip::GdipGetClip(graphics, currentClip.get()) == Gdiplus::Ok)
        Canvas::SetClipRegion(scratchGraphics, currentClip.get(), Gdiplus::CombineModeReplace);
      Canvas::DrawImageWithOpacity(scratchGraphics, record.surface, bounds, element->Opacity());
      Canvas::ResetClip(scratchGraphics);
      FlushGraphics(graphics);
      FlushGraphics(scratchGraphics);
      const int alpha = static_cast<int>(static_cast<double>(element->Opacity()) * position / frames);
      const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(alpha, 0, 255)), 0};
      if (area.width > 0 && area.height > 0) {
        GdiAlphaBlend(record.backBufferDc, area.x, area.y, area.width, area.height, scratch.Dc(), area.x, area.y,
                      area.width, area.height, blend);
      }
      break;
    }
    case kTransitionSlideDown: {
      const int step = static_cast<int>(bounds.Height / frames);
      const float y = bounds.Y + static_cast<float>(position * step);
      slide(bounds.X, y, bounds.X, y - bounds.Height);
      break;
    }
    case kTransitionSlideUp: {
      const int step = static_cast<int>(bounds.Height / frames);
      const float y = bounds.Y - static_cast<float>(position * step);
      slide(bounds.X, y, bounds.X, y + bounds.Height);
      break;
    }
    case kTransitionSlideRight: {
      const int step = static_cast<int>(bounds.Width / frames);
      const float x = bounds.X + static_cast<float>(position * step);
      slide(x, bounds.Y, x - bounds.Width, bounds.Y);
      break;
    }
    case kTransitionSlideLeft: {
      const int step = static_cast<int>(bounds.Width / frames);
      const float x = bounds.X - static_cast<float>(position * step);
      slide(x, bounds.Y, x + bounds.Width, bounds.Y);
      break;
    }
    default:
      break;  // an unknown effect shows nothing while it runs
  }
}

void HostWindow::RecomposeElement(Element* element) {
  if (element) ComposeRect(element->Bounds(), true);
}

// ---- presentation ------------------------------------------------------------------

void HostWindow::ReportPresentation(const RECT& rect, int alpha) {
  if (m_presentationObserver) m_presentationObserver(rect, alpha);
}

void HostWindow::PresentLayered(HDC source, int width, int height, int alpha) {
  UpdateLayered(m_window, source, width, height);
  ReportPresentation(RECT{0, 0, width, height}, alpha);
}

void HostWindow::PresentRect(const RectF& rect) {
  if (m_paintingSuspended) return;
  if (IsLayered()) {
    // A layered window is always shown whole, whatever changed.
    PresentLayered(m_backBuffer.Dc(), m_width, m_height, 255);
    return;
  }
  const PixelRect area = Truncated(rect);
  BitBlt(m_windowDc.Get(), area.x, area.y, area.width, area.height, m_backBuffer.Dc(), area.x, area.y, SRCCOPY);
  ReportPresentation(ToRect(area), 255);
}

void HostWindow::Present(std::optional<RectF> rect) {
  PresentRect(rect.value_or(RectF(0, 0, static_cast<float>(m_width), static_cast<float>(m_height))));
}

void HostWindow::OnPaint() {
  PAINTSTRUCT paint{};
  ::BeginPaint(m_window, &paint);
  const RECT& area = paint.rcPaint;
  BitBlt(m_windowDc.Get(), area.left, area.top, area.right - area.left, area.bottom - area.top, m_backBuffer.Dc(),
         area.left, area.top, SRCCOPY);
  ::EndPaint(m_window, &paint);
  if (!IsRectEmpty(&area)) ReportPresentation(area, 255);
}

