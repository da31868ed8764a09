// How a host window gets its picture on the screen.
//
//   surfaces       CreateSurfaces and the process-wide scratch surface
//   composition    Repaint, ComposeRect, ComposeTree, ComposeAll, element and
//                  transition-frame drawing, RecomposeElement
//   presentation   PresentRect, Present, OnPaint, layered presentation
//   skin           SetBackground with the average colour, faded picture
//                  edges, frame, drop shadow, window region and blur behind;
//                  BackgroundImage / BackgroundColor
//   cross-fade     FadeTimerProc
//   animations     Show (fade, zoom, wipe in), RunCloseAnimation (fade,
//                  swell and shrink, shrink to the centre, wipe out)
//
// The skin is rendered once per size or background change into the
// background surface; composing a rectangle copies it back from there and
// blends the retained surfaces of the elements over it, so no element is ever
// asked to repaint for composition.

#include "ui/core/HostWindow.h"

#include <dwmapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/core/Canvas.h"
#include "ui/core/ImageResources.h"
#include "ui/core/Toolkit.h"

namespace {

constexpr float kTolerance = 1e-7f;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Window animations: frames of the show animation, and of the close animations.
constexpr int kShowFrames = 10;
constexpr int kCloseFrames = 15;
constexpr int kSwellFrames = 20;
// Width in pixel lines of the soft edge of a wipe.
constexpr int kWipeSoftLines = 100;

enum class Edges { Top = 1, Left = 2, Bottom = 4, Right = 8, All = 15 };
bool Has(Edges set, Edges edge) { return (static_cast<int>(set) & static_cast<int>(edge)) != 0; }

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

PixelRect Truncated(const RectF& rect) {
  return {static_cast<int>(rect.X), static_cast<int>(rect.Y), static_cast<int>(rect.Width),
          static_cast<int>(rect.Height)};
}

RECT ToRect(const PixelRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

// Positive-area overlap; an element that only touches the dirty rectangle's
// edge is left alone.
bool Overlaps(const RectF& element, const RectF& dirty) {
  return dirty.X + dirty.Width - element.X > kTolerance && element.X + element.Width - dirty.X > kTolerance &&
         dirty.Y + dirty.Height - element.Y > kTolerance && element.Y + element.Height - dirty.Y > kTolerance;
}

// ---- surfaces ------------------------------------------------------------------

// The working area of cross-fade transitions, shared by every host of the
// process. It grows to the largest width and the largest height any host has
// had, each kept on its own, and never shrinks.
Surface& ScratchSurface() {
  static Surface scratch;
  return scratch;
}

void GrowScratchSurface(int width, int height) {
  Surface& scratch = ScratchSurface();
  const int wantedWidth = std::max(scratch.Width(), width);
  const int wantedHeight = std::max(scratch.Height(), height);
  if (scratch && wantedWidth == scratch.Width() && wantedHeight == scratch.Height()) return;
  scratch.Create(wantedWidth, wantedHeight, Surface::Graphics::Yes);
}

// Transparent black everywhere. GDI may still be writing into the DIB, so it
// is flushed first.
void ClearSurface(const Surface& surface) {
  if (!surface.Bits()) return;
  GdiFlush();
  std::memset(surface.Bits(), 0, static_cast<std::size_t>(surface.Width()) * surface.Height() * 4);
}

// GDI+ draws into the back buffer's DC through its own buffers; GDI reads or
// writes the same pixels only after this.
void FlushGraphics(GpGraphics* graphics) {
  if (graphics) gdip::GdipFlush(graphics, Gdiplus::FlushIntentionSync);
}

// Per-pixel-alpha blend of a (premultiplied) source area at a constant alpha.
void Blend(HDC destination, const PixelRect& to, HDC source, const PixelRect& from, int alpha) {
  if (to.width <= 0 || to.height <= 0 || from.width <= 0 || from.height <= 0) return;
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(alpha, 0, 255)), AC_SRC_ALPHA};
  GdiAlphaBlend(destination, to.x, to.y, to.width, to.height, source, from.x, from.y, from.width, from.height,
                blend);
}

// The same area of both surfaces.
void BlendSame(HDC destination, HDC source, const PixelRect& area, int alpha) {
  Blend(destination, area, source, area, alpha);
}

// The whole surface as the layered window's picture, with its per-pixel alpha.
void UpdateLayered(HWND window, HDC source, int width, int height) {
  POINT origin{0, 0};
  SIZE size{width, height};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(window, nullptr, nullptr, &size, source, &origin, 0, &blend, ULW_ALPHA);
}

// ---- skin ----------------------------------------------------------------------

// A region with rounded corners of diameter `corner`, square when it is 0.
HRGN RoundedRegion(int left, int top, int right, int bottom, int corner) {
  if (corner == 0) return CreateRectRgn(left, top, right, bottom);
  return CreateRoundRectRgn(left, top, right, bottom, corner, corner);
}

// The rounded rectangle (inset, inset) .. (width - inset, height - inset)
// inclusive, as a GDI+ region.
GdipRegionPtr InsetRegion(int width, int height, int inset, int corner) {
  RegionPtr region(RoundedRegion(inset, inset, width - inset + 1, height - inset + 1, corner));
  return region ? Canvas::RegionFromHrgn(region.get()) : GdipRegionPtr();
}

// The mean red, green and blue of every pixel, each truncated; black when
// the pixels cannot be read.
COLORREF AverageColour(GpImage* image) {
  const int width = ImageWidth(image);
  const int height = ImageHeight(image);
  if (width <= 0 || height <= 0) return kBlack;
  HBITMAP raw = nullptr;
  gdip::GdipCreateHBITMAPFromBitmap(static_cast<GpBitmap*>(image), &raw, 0);
  const BitmapPtr bitmap(raw);
  if (!bitmap) return kBlack;
  BITMAPINFO info = Surface::DibInfo(width, height);
  std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 4);
  const WindowDc screen(nullptr);
  if (!GetDIBits(screen.Get(), bitmap.get(), 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS))
    return kBlack;
  unsigned long long blue = 0, green = 0, red = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    blue += pixels[i];
    green += pixels[i + 1];
    red += pixels[i + 2];
  }
  const unsigned long long count = static_cast<unsigned long long>(width) * height;
  return RGB(red / count, green / count, blue / count);
}

// Fades the requested edges of the picture rectangle `rect` into `colour`:
// bands of 100 pixels (half the picture when it is not larger), from nearly
// opaque at the edge to transparent inside. The rectangle's left and top are
// moved in by `inset` first.
void FadeEdges(GpGraphics* graphics, COLORREF colour, RectF rect, Edges edges, float inset = 6,
               float band = 100) {
  rect.X += inset;
  rect.Y += inset;
  const float bandWidth = rect.Width > band ? band : rect.Width / 2;
  const float bandHeight = rect.Height > band ? band : rect.Height / 2;
  const ARGB opaque = Canvas::ArgbFromColor(colour, 254);
  const ARGB clear = Canvas::ArgbFromColor(colour, 0);
  using Gdiplus::LinearGradientModeHorizontal;
  using Gdiplus::LinearGradientModeVertical;
  if (Has(edges, Edges::Top)) {
    Canvas::FillGradientRect(graphics, RectF(rect.X - inset, rect.Y - inset, rect.Width, bandHeight), opaque, clear,
                             LinearGradientModeVertical);
  }
  if (Has(edges, Edges::Left)) {
    Canvas::FillGradientRect(graphics, RectF(rect.X - inset, rect.Y - inset, bandWidth, rect.Height), opaque, clear,
                             LinearGradientModeHorizontal);
  }
  if (Has(edges, Edges::Bottom)) {
    Canvas::FillGradientRect(graphics,
                             RectF(rect.X, rect.Y + rect.Height - bandHeight, rect.Width, bandHeight + 1), clear,
                             opaque, LinearGradientModeVertical);
  }
  if (Has(edges, Edges::Right)) {
    Canvas::FillGradientRect(graphics, RectF(rect.X + rect.Width - bandWidth, rect.Y, bandWidth + 1, rect.Height),
                             clear, opaque, LinearGradientModeHorizontal);
  }
}

// Four ever fainter rounded outlines, the first on `content` and each next
// one a pixel larger on every side.
void DrawShadow(GpGraphics* graphics, const RectF& content, COLORREF colour, int frameStyle) {
  static constexpr float kRoundDiameters[] = {10, 12, 15, 18};
  static constexpr float kSquareDiameters[] = {1, 4, 7, 11};
  static constexpr int kAlphas[] = {45, 25, 10, 5};
  RectF outline = content;
  for (int i = 0; i < 4; ++i) {
    const float diameter = frameStyle == 0 ? kSquareDiameters[i] : kRoundDiameters[i];
    Canvas::DrawRoundRect(graphics, outline, diameter, Canvas::ArgbFromColor(colour, kAlphas[i]),
                          Gdiplus::DashStyleSolid);
    Canvas::AdjustRect(outline, -1, -1, 2, 2);
  }
}

// ---- animations ------------------------------------------------------------------

// Lets input, timers and element messages through between animation frames.
// A WM_QUIT is put back for the loop that owns it.
void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

int SoftAlpha(int alpha, int steps) { return static_cast<int>(alpha / 100.0 * steps); }

// One frame of a wipe-in: the revealed band of the back buffer at `alpha`,
// its inner edge softened over the next 100 lines, line j (1..100) at
// alpha / 100 * (101 - j). Type 3 grows from the left edge, 4 from the
// right, 5 from the top, any other from the bottom.
void DrawWipeIn(HDC frame, HDC back, int width, int height, int alpha, int offset, int type) {
  switch (type) {
    case 3:
      BlendSame(frame, back, {0, 0, offset, height}, alpha);
      break;
    case 4:
      BlendSame(frame, back, {width - offset, 0, offset, height}, alpha);
      break;
    case 5:
      BlendSame(frame, back, {0, 0, width, offset}, alpha);
      break;
    default:
      BlendSame(frame, back, {0, height - offset, width, offset}, alpha);
      break;
  }
  for (int j = 1; j <= kWipeSoftLines; ++j) {
    const int soft = SoftAlpha(alpha, kWipeSoftLines + 1 - j);
    // The soft line next to the revealed band on its inner side.
    switch (type) {
      case 3:
        if (offset + j - 1 < width) BlendSame(frame, back, {offset + j - 1, 0, 1, height}, soft);
        break;
      case 4:
        if (width - offset - j >= 0) BlendSame(frame, back, {width - offset - j, 0, 1, height}, soft);
        break;
      case 5:
        if (offset + j - 1 < height) BlendSame(frame, back, {0, offset + j - 1, width, 1}, soft);
        break;
      default:
        if (height - offset - j >= 0) BlendSame(frame, back, {0, height - offset - j, width, 1}, soft);
        break;
    }
  }
}

// One frame of a wipe-out: what is left of the picture (n lines, n = the
// width or height less `offset`) at `alpha`, its vanishing edge softened over
// its last 100 lines, line j at alpha / 100 * (n - j). Type 3 vanishes from
// the left edge, 4 from the right, 5 from the top, any other from the bottom.
void DrawWipeOut(HDC frame, HDC back, int width, int height, int alpha, int offset, int type) {
  const bool horizontal = type == 3 || type == 4;
  const int lines = (horizontal ? width : height) - offset;
  // Line j of the picture, counted from the edge that stays.
  auto area = [&](int first, int count) -> PixelRect {
    switch (type) {
      case 3:
        return {width - (first + count - 1), 0, count, height};
      case 4:
        return {first - 1, 0, count, height};
      case 5:
        return {0, height - (first + count - 1), width, count};
      default:
        return {0, first - 1, width, count};
    }
  };
  // Lines 1 .. n - 100 all have the same alpha: one blend does them.
  const int solid = lines - kWipeSoftLines;
  if (solid > 0) BlendSame(frame, back, area(1, solid), alpha);
  for (int j = std::max(1, solid + 1); j <= lines; ++j)
    BlendSame(frame, back, area(j, 1), SoftAlpha(alpha, lines - j));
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
  if (m_elementClipRegion) Canvas::SetClipRegion(graphics, m_elementClipRegion.get(), Gdiplus::CombineModeReplace);
  Canvas::SetClipRect(graphics, rect, Gdiplus::CombineModeIntersect);
  const PixelRect area = Truncated(rect);
  BitBlt(m_backBuffer.Dc(), area.x, area.y, area.width, area.height, m_background.Dc(), area.x, area.y, SRCCOPY);
  ComposeTree(m_firstChild, rect, graphics);
  Canvas::ResetClip(graphics);
  FlushGraphics(graphics);
  if (present) PresentRect(rect);
}

void HostWindow::ComposeTree(Element* first, const RectF& dirty, GpGraphics* graphics) {
  for (Element* element = first; element; element = element->NextSibling()) {
    if (!element->Visible() || !Overlaps(element->Bounds(), dirty)) continue;
    const RectF clip = Canvas::VisibleClipBounds(graphics);
    DrawElement(element, graphics, clip, true);
    if (!element->FirstChild()) continue;
    // The clip is kept as a region, not as its bounds: under the frame's
    // rounded element clip, the bounds would let later siblings draw into
    // the window's corners.
    GdipRegionPtr saved;
    gdip::GdipCreateRegion(Out(saved));
    if (saved) gdip::GdipGetClip(graphics, saved.get());
    Canvas::SetClipRect(graphics, element->Bounds(), Gdiplus::CombineModeIntersect);
    ComposeTree(element->FirstChild(), dirty, graphics);
    if (saved)
      Canvas::SetClipRegion(graphics, saved.get(), Gdiplus::CombineModeReplace);
    else
      Canvas::SetClipRect(graphics, clip, Gdiplus::CombineModeReplace);
  }
}

void HostWindow::ComposeAll(Element* first, GpGraphics* graphics, bool refresh) {
  for (Element* element = first; element; element = element->NextSibling()) {
    if (!element->Visible()) continue;
    if (refresh) Element::Dispatch(element, ELM_REFRESH, 0, 0);
    const RectF clip = Canvas::VisibleClipBounds(graphics);
    DrawElement(element, graphics, clip, false);
    if (!element->FirstChild()) continue;
    GdipRegionPtr saved;
    gdip::GdipCreateRegion(Out(saved));
    if (saved) gdip::GdipGetClip(graphics, saved.get());
    Canvas::SetClipRect(graphics, element->Bounds(), Gdiplus::CombineModeIntersect);
    ComposeAll(element->FirstChild(), graphics, refresh);
    if (saved)
      Canvas::SetClipRegion(graphics, saved.get(), Gdiplus::CombineModeReplace);
    else
      Canvas::SetClipRect(graphics, clip, Gdiplus::CombineModeReplace);
  }
}

void HostWindow::DrawElement(Element* element, GpGraphics* graphics, const RectF& clip, bool transitions) {
  GpBitmap* surface = element->SurfaceBitmap();
  if (!surface) return;  // an element of no width or height has no picture
  if (element->Disabled()) {
    // A control that draws its own disabled look says so; the others fade.
    const bool ownLook = Element::Dispatch(element, ELM_QUERYDISABLEDLOOK, 0, 1) != kNotHandled;
    const int opacity = ownLook ? element->Opacity() : static_cast<int>(element->Opacity() * 0.5);
    Canvas::DrawImageWithOpacity(graphics, surface, element->Bounds(), opacity);
    return;
  }
  if (transitions && element->InTransition()) {
    DrawTransitionFrame(element, graphics, clip);
    return;
  }
  Canvas::DrawImageWithOpacity(graphics, surface, element->Bounds(), element->Opacity());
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

// ---- skin --------------------------------------------------------------------------

HostWindow* HostWindow::SkinLender() const {
  if (!m_skinSource) return nullptr;
  HostWindow* lender = FromWindow(m_skinSource);
  return lender == this ? nullptr : lender;
}

GpImage* HostWindow::BackgroundImage() const {
  if (const HostWindow* lender = SkinLender()) return lender->m_backgroundImage.get();
  return m_backgroundImage.get();
}

COLORREF HostWindow::BackgroundColor() const {
  if (const HostWindow* lender = SkinLender()) return lender->m_backgroundColor;
  return m_backgroundColor;
}

void HostWindow::ShapeWindow() {
  if (m_frameStyle == 1) return;
  const int inset = IsZoomed(m_window) ? 5 : 6;
  RegionPtr region(RoundedRegion(inset, inset, m_width - inset + 1, m_height - inset + 1, m_frameStyle == 0 ? 0 : 5));
  // The system owns the region once SetWindowRgn accepts it.
  if (region && SetWindowRgn(m_window, region.get(), TRUE)) region.release();
}

void HostWindow::ApplyBlurBehind(const RECT& area) {
  const bool layered = (GetWindowLongW(m_window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
  if (OsMajorVersion() != 6 || m_frameStyle == 1 || !layered) return;
  BOOL composition = FALSE;
  if (FAILED(DwmIsCompositionEnabled(&composition)) || !composition) return;
  const RegionPtr region(CreateRoundRectRgn(area.left, area.top, area.right, area.bottom, 6, 6));
  DWM_BLURBEHIND blur{};
  blur.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
  blur.fEnable = TRUE;
  blur.hRgnBlur = region.get();
  DwmEnableBlurBehindWindow(m_window, &blur);
}

int HostWindow::SetBackground(std::span<const unsigned char> picture, std::optional<int> colour, int transition,
                              bool keepSurfaces) {
  const int width = m_width;
  const int height = m_height;
  const RectF content(5, 5, static_cast<float>(width - 10), static_cast<float>(height - 10));
  GpGraphics* graphics = m_backBuffer.GraphicsContext();
  // A cross-fade still running from an earlier rebuild ends here; this one
  // starts from the picture as it is now.
  if (m_window) KillTimer(m_window, reinterpret_cast<UINT_PTR>(this));
  m_fade.Release();

  m_paintingSuspended = true;
  if (HostWindow* lender = SkinLender()) {
    m_backgroundColor = lender->m_backgroundColor;  // the image stays the lender's
  } else {
    if (!picture.empty()) {
      m_backgroundImage.reset(ImageFromBytes(picture));
      m_backgroundColor = AverageColour(m_backgroundImage.get());
    }
    if (colour && *colour != -1) m_backgroundColor = static_cast<COLORREF>(*colour);
  }
  GpImage* image = BackgroundImage();

  if (transition == 1 && IsLayered()) {
    m_fade.Create(width, height, Surface::Graphics::No, m_windowDc.Get());
    BitBlt(m_fade.Dc(), 0, 0, width, height, m_backBuffer.Dc(), 0, 0, SRCCOPY);
  }
  gdip::GdipGraphicsClear(graphics, 0);

  if (m_frameStyle == 1) {
    // The picture is the whole skin.
    if (image) {
      if (IsRectEmpty(&m_nineGridCenter)) {
        Canvas::DrawImageCentered(graphics, image, RectF(0, 0, static_cast<float>(width), static_cast<float>(height)),
                                  Canvas::Centred::No);
      } else {
        const RECT& c = m_nineGridCenter;
        Canvas::DrawImageNineGrid(
            graphics, image, RectF(0, 0, static_cast<float>(width), static_cast<float>(height)),
            RectF(static_cast<float>(c.left), static_cast<float>(c.top), static_cast<float>(c.right - c.left),
                  static_cast<float>(c.bottom - c.top)));
      }
    }
  } else {
    GdipRegionPtr frameClip = InsetRegion(width, height, 6, m_frameStyle == 0 ? 0 : 4);
    Canvas::SetClipRegion(graphics, frameClip.get(), Gdiplus::CombineModeReplace);
    if (image) {
      gdip::GdipGraphicsClear(graphics, Canvas::ArgbFromColor(m_backgroundColor));
      const int imageWidth = ImageWidth(image);
      const int imageHeight = ImageHeight(image);
      switch (m_imageLayout) {
        case 1:
          Canvas::DrawImage(graphics, image, content);
          break;
        case 2: {
          const RectF placed(static_cast<float>((width - imageWidth) / 2),
                             static_cast<float>((height - imageHeight) / 2), static_cast<float>(imageWidth),
                             static_cast<float>(imageHeight));
          Canvas::DrawImageCentered(graphics, image, placed, Canvas::Centred::Yes);
          if (m_fadeImageEdges) {
            FadeEdges(graphics, m_backgroundColor,
                      RectF(placed.X - 1, placed.Y - 1, placed.Width + 1, placed.Height + 1), Edges::All);
          }
          break;
        }
        case 0:
          Canvas::DrawImageCentered(graphics, image,
                                    RectF(5, 5, static_cast<float>(imageWidth), static_cast<float>(imageHeight)),
                                    Canvas::Centred::No);
          if (m_fadeImageEdges) {
            FadeEdges(graphics, m_backgroundColor,
                      RectF(0, 0, static_cast<float>(imageWidth), static_cast<float>(imageHeight)),
                      static_cast<Edges>(static_cast<int>(Edges::Bottom) | static_cast<int>(Edges::Right)));
          }
          break;
        default:
          break;  // no picture for an unknown layout
      }
      if (IsLayered()) {
        // The whole background takes the window's opacity: drawn once more
        // from a copy, at layeredAlpha, over a cleared back buffer.
        FlushGraphics(graphics);
        GdipBitmapPtr copy;
        gdip::GdipCreateBitmapFromHBITMAP(m_backBuffer.Bitmap(), nullptr, Out(copy));
        gdip::GdipGraphicsClear(graphics, 0);
        if (copy) {
          Canvas::DrawImageWithOpacity(graphics, copy.get(),
                                       RectF(0, 0, static_cast<float>(width), static_cast<float>(height)),
                                       m_layeredAlpha);
        }
      }
    } else {
      gdip::GdipGraphicsClear(graphics,
                              Canvas::ArgbFromColor(m_backgroundColor, IsLayered() ? m_layeredAlpha : 255));
    }
  }

  if (m_onPaintBackground) m_onPaintBackground(m_window, graphics, width, height);

  if (m_frameStyle != 1) {
    RectF outline = content;
    Canvas::AdjustRect(outline, 1, 1, -2, -2);
    const ARGB dark = Canvas::ArgbFromColor(RGB(96, 96, 96), 204);
    const ARGB light = Canvas::ArgbFromColor(kWhite, 102);
    if (m_frameStyle != 0) {
      Canvas::DrawRoundRect(graphics, outline, 7, dark, Gdiplus::DashStyleSolid);
      Canvas::AdjustRect(outline, 1, 1, -2, -2);
      Canvas::DrawRoundRect(graphics, outline, 6, light, Gdiplus::DashStyleSolid);
    } else {
      Canvas::DrawFrame(graphics, outline, dark);
      Canvas::AdjustRect(outline, 1, 1, -2, -2);
      Canvas::DrawFrame(graphics, outline, light);
    }
    Canvas::ResetClip(graphics);
    if (!IsLayered()) {
      ShapeWindow();
    } else if (m_frameFlags & FrameShadow) {
      DrawShadow(graphics, content, m_shadowColor == -1 ? kBlack : static_cast<COLORREF>(m_shadowColor),
                 m_frameStyle);
    }
  }
  FlushGraphics(graphics);
  BitBlt(m_background.Dc(), 0, 0, width, height, m_backBuffer.Dc(), 0, 0, SRCCOPY);

  if (m_frameStyle != 1) {
    m_elementClipRegion = InsetRegion(width, height, 7, m_frameStyle == 0 ? 0 : 3);
    Canvas::SetClipRegion(graphics, m_elementClipRegion.get(), Gdiplus::CombineModeReplace);
  } else {
    m_elementClipRegion.reset();
  }

  // The queue reads the back buffer's graphics at each composition, so one
  // set of routines serves every rebuilt back buffer. They are not replaced
  // while a flush is running them.
  if (m_updateQueue.IsIdle()) {
    m_updateQueue.Init(
        [this](const QueueRect& r, bool present) { ComposeRect(RectF(r.x, r.y, r.width, r.height), present); },
        [this] { Present(); }, [this] { return IsLayered(); });
  }
  LayoutFrame();
  ComposeAll(m_firstChild, graphics, !keepSurfaces);
  if (m_frameStyle != 1) Canvas::ResetClip(graphics);
  FlushGraphics(graphics);

  m_paintingSuspended = false;
  if (m_blurBehind && IsLayered()) ApplyBlurBehind(RECT{6, 6, width - 5, height - 5});
  if (transition == 0) {
    Present();
  } else if (transition == 1) {
    m_paintingSuspended = true;
    m_fadeAlpha = 0;
    SetTimer(m_window, reinterpret_cast<UINT_PTR>(this), 50, &HostWindow::FadeTimerProc);
  }
  return 1;
}

// ---- cross-fade ----------------------------------------------------------------------

void CALLBACK HostWindow::FadeTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  auto* host = reinterpret_cast<HostWindow*>(id);
  if (FromWindow(window) != host) {
    KillTimer(window, id);  // the host has gone
    return;
  }
  const int width = host->m_width;
  const int height = host->m_height;
  HDC destination = host->m_windowDc.Get();
  if (host->IsLayered()) {
    // The fade surface holds the previous step: show it, then blend the next
    // step into it.
    host->PresentLayered(host->m_fade.Dc(), width, height, host->m_fadeAlpha);
    destination = host->m_fade.Dc();
  }
  host->m_fadeAlpha = std::min(host->m_fadeAlpha + 51, 255);
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(host->m_fadeAlpha), 0};
  GdiAlphaBlend(destination, 0, 0, width, height, host->m_backBuffer.Dc(), 0, 0, width, height, blend);
  if (!host->IsLayered()) host->ReportPresentation(RECT{0, 0, width, height}, host->m_fadeAlpha);
  if (host->m_fadeAlpha < 255) return;
  KillTimer(window, id);
  host->m_fade.Release();
  if (host->IsLayered()) host->PresentLayered(host->m_backBuffer.Dc(), width, height, 255);
  host->m_paintingSuspended = false;
}

// ---- animations ----------------------------------------------------------------------
//
// Animation frames are drawn into a temporary surface of the window's size,
// cleared before each frame, and presented with UpdateLayeredWindow; an
// ordinary window is layered for the time of the animation. A cleared,
// fully transparent surface shows nothing of the window, so the observer is
// not told of its presentation.

int HostWindow::Show(int animation, int duration) {
  PumpMessages();
  if (!IsWindow(m_window)) return 0;
  const RECT whole{6, 6, m_width - 5, m_height - 5};
  if (animation == 0) {
    if (m_blurBehind) ApplyBlurBehind(whole);
    return ShowWindow(m_window, SW_SHOWNORMAL);
  }

  RECT windowRect{};
  GetWindowRect(m_window, &windowRect);
  const int width = windowRect.right - windowRect.left;
  const int height = windowRect.bottom - windowRect.top;
  const bool ordinary = !IsLayered();
  if (ordinary) {
    SetWindowLongW(m_window, GWL_EXSTYLE, GetWindowLongW(m_window, GWL_EXSTYLE) | WS_EX_LAYERED);
    ShapeWindow();
  }
  m_paintingSuspended = true;
  Surface frame;
  frame.Create(width, height);
  UpdateLayered(m_window, frame.Dc(), width, height);
  ShowWindow(m_window, SW_SHOWNORMAL);
  if (m_blurBehind) ApplyBlurBehind(RECT{});

  HDC back = m_backBuffer.Dc();
  const PixelRect all{0, 0, width, height};
  const PixelRect source{0, 0, m_backBuffer.Width(), m_backBuffer.Height()};
  for (int i = 1; i <= kShowFrames; ++i) {
    ClearSurface(frame);
    const int alpha = 25 * (i - 1);
    int pause = duration / kShowFrames;
    if (animation == 1) {
      Blend(frame.Dc(), all, back, source, alpha);
    } else if (animation == 7) {
      const int dx = static_cast<int>(width * 0.1 / kShowFrames);
      const int dy = static_cast<int>(height * 0.1 / kShowFrames);
      const int k = kShowFrames - i;
      Blend(frame.Dc(), {dx * k, dy * k, width - 2 * dx * k, height - 2 * dy * k}, back, source, alpha);
      pause = 11 - i;
    } else {
      const bool horizontal = animation == 3 || animation == 4;
      const int step = (horizontal ? width : height) / kShowFrames;
      DrawWipeIn(frame.Dc(), back, width, height, alpha, step * (i - 1), animation);
    }
    PresentLayered(frame.Dc(), width, height, alpha);
    Sleep(static_cast<DWORD>(std::max(pause, 0)));
    PumpMessages();
    if (!IsWindow(m_window)) return 0;
  }
  ClearSurface(frame);
  Blend(frame.Dc(), all, back, source, 255);
  PresentLayered(frame.Dc(), width, height, 255);

  if (m_blurBehind) ApplyBlurBehind(whole);
  frame.Release();
  if (ordinary) SetWindowLongW(m_window, GWL_EXSTYLE, GetWindowLongW(m_window, GWL_EXSTYLE) & ~WS_EX_LAYERED);
  m_paintingSuspended = false;
  Present();
  return RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void HostWindow::RunCloseAnimation() {
  const int type = m_closeAnimation;
  // A WM_CLOSE that arrives while the frames pump messages finds the
  // animation already running.
  if (type == 0 || m_closeAnimationRunning || !m_backBuffer) return;
  m_closeAnimationRunning = true;

  RECT windowRect{};
  GetWindowRect(m_window, &windowRect);
  const int width = windowRect.right - windowRect.left;
  const int height = windowRect.bottom - windowRect.top;
  Surface frame;
  frame.Create(width, height);
  HDC back = m_backBuffer.Dc();
  const PixelRect all{0, 0, width, height};
  const PixelRect source{0, 0, m_backBuffer.Width(), m_backBuffer.Height()};
  Blend(frame.Dc(), all, back, source, 255);
  if (!IsLayered()) SetWindowLongW(m_window, GWL_EXSTYLE, GetWindowLongW(m_window, GWL_EXSTYLE) | WS_EX_LAYERED);
  PresentLayered(frame.Dc(), width, height, 255);
  m_paintingSuspended = true;

  // Draws one frame with `draw`, shows it at `alpha` and waits; false once
  // the window is gone (destroyed by a message handled meanwhile).
  auto showFrame = [&](int alpha, int pause, auto&& draw) {
    ClearSurface(frame);
    draw();
    PresentLayered(frame.Dc(), width, height, alpha);
    Sleep(static_cast<DWORD>(pause));
    PumpMessages();
    return IsWindow(m_window) != FALSE;
  };

  if (type == 1 || type == 2 || type == 7) {
    if (m_blurBehind) ApplyBlurBehind(RECT{});
  }
  if (type == 1) {
    for (int i = 1; i <= kCloseFrames; ++i) {
      const int alpha = 255 - 17 * i;
      if (!showFrame(alpha, 10, [&] { Blend(frame.Dc(), all, back, source, alpha); })) break;
    }
  } else if (type == 2) {
    // Swells for three frames, then shrinks while it fades.
    int shrink = 0;
    for (int i = 1; i <= kSwellFrames; ++i) {
      const int alpha = 255 - 12 * i;
      PixelRect place;
      if (i <= 3) {
        const int offset = -static_cast<int>(1.5 * i / 2);
        const int grow = static_cast<int>(1.5 * i);
        place = {offset, offset, width + grow, height + grow};
      } else {
        shrink += 2;
        place = {shrink / 2 - 5, shrink / 2 - 5, width + 10 - shrink, height + 10 - shrink};
      }
      if (!showFrame(alpha, std::max(16 - i, 10), [&] { Blend(frame.Dc(), place, back, source, alpha); })) break;
    }
  } else if (type == 7) {
    const int dx = static_cast<int>(width * 0.1 / kCloseFrames);
    const int dy = static_cast<int>(height * 0.1 / kCloseFrames);
    for (int i = 1; i <= kCloseFrames; ++i) {
      const int alpha = 255 - 17 * i;
      const int k = i - 1;
      const PixelRect place{dx * k, dy * k, width - 2 * dx * k, height - 2 * dy * k};
      if (!showFrame(alpha, std::max(13 - i, 1), [&] { Blend(frame.Dc(), place, back, source, alpha); })) break;
    }
  } else {
    const bool horizontal = type == 3 || type == 4;
    const int step = (horizontal ? width : height) / kCloseFrames;
    for (int i = 1; i <= kCloseFrames; ++i) {
      const int offset = i * step;
      const int alpha = 255 - 17 * i;
      if (m_blurBehind) {
        // The blur follows the part still visible.
        RECT visible{6, 6, width - 5, height - 5};
        if (type == 3) visible.left = std::min(width - 5, offset + kWipeSoftLines);
        else if (type == 4) visible.right = std::max(width - offset - kWipeSoftLines, 6);
        else if (type == 5) visible.top = offset + kWipeSoftLines;
        else visible.bottom = std::max(height - offset - kWipeSoftLines, 6);
        ApplyBlurBehind(visible);
      }
      if (!showFrame(alpha, 8, [&] { DrawWipeOut(frame.Dc(), back, width, height, alpha, offset, type); })) break;
    }
  }

  ClearSurface(frame);
  UpdateLayered(m_window, frame.Dc(), width, height);
  frame.Release();
  m_paintingSuspended = false;
  m_closeAnimationRunning = false;
}
