// The host window's skin and the background cross-fade.
//
//   skin           SetBackground with the average colour, faded picture
//                  edges, frame, drop shadow, window region and blur behind;
//                  BackgroundImage / BackgroundColor
//   cross-fade     FadeTimerProc

#include "ui/core/HostWindow.h"

#include <dwmapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/core/Canvas.h"
#include "ui/core/HostWindowPaintSupport.h"
#include "ui/core/ImageResources.h"
#include "ui/core/Toolkit.h"

using namespace host_paint;

namespace {

// kBlack is the fallback average colour and the shadow colour used when m_shadowColor is -1.
// kWhite is used for the inner, lighter line of the frame.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The values are bit flags, so sets can be combined with |. The own-size layout passes
// Bottom|Right (4|8 = 12), and All (15) has every bit set; Has tests a single bit.
enum class Edges { Top = 1, Left = 2, Bottom = 4, Right = 8, All = 15 };
bool Has(Edges set, Edges edge) { return (static_cast<int>(set) & static_cast<int>(edge)) != 0; }

// ---- skin ----------------------------------------------------------------------

// A region with rounded corners of diameter `corner`, square when it is 0.
HRGN RoundedRegion(int left, int top, int right, int bottom, int corner) {
  // The same diameter is given for the corner ellipse's width and height, so the corners are
  // circular.
  if (corner == 0) return CreateRectRgn(left, top, right, bottom);
  return CreateRoundRectRgn(left, top, right, bottom, corner, corner);
}

// The rounded rectangle (inset, inset) .. (width - inset, height - inset)
// inclusive, as a GDI+ region.
GdipRegionPtr InsetRegion(int width, int height, int inset, int corner) {
  // GDI region right and bottom edges are exclusive, hence the +1. For width 200 and inset 6,
  // right is 195, so the last column included is 194 = width - inset. RegionPtr frees the HRGN
  // once it has been converted; if the region cannot be made, an empty pointer is returned.
  RegionPtr region(RoundedRegion(inset, inset, width - inset + 1, height - inset + 1, corner));
  return region ? Canvas::RegionFromHrgn(region.get()) : GdipRegionPtr();
}

// The mean red, green and blue of every pixel, each truncated; black when
// the pixels cannot be read.
COLORREF AverageColour(GpImage* image) {
  const int width = ImageWidth(image);
  const int height = ImageHeight(image);
  // Returning here for an empty image also keeps the pixel count used as the divisor below from
  // being zero.
  if (width <= 0 || height <= 0) return kBlack;
  HBITMAP raw = nullptr;
  gdip::GdipCreateHBITMAPFromBitmap(static_cast<GpBitmap*>(image), &raw, 0);
  // BitmapPtr owns the HBITMAP from here, so it is freed on every return path, including the
  // failed GetDIBits.
  const BitmapPtr bitmap(raw);
  if (!bitmap) return kBlack;
  BITMAPINFO info = Surface::DibInfo(width, height);
  // The buffer holds four bytes per pixel; the loop reads them as blue, green, red and skips the
  // fourth.
  std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 4);
  const WindowDc screen(nullptr);
  if (!GetDIBits(screen.Get(), bitmap.get(), 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS))
    return kBlack;
  // The 64-bit sums hold at most 255 times the pixel count per channel, so they do not overflow
  // for any image size GDI can give.
  unsigned long long blue = 0, green = 0, red = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    blue += pixels[i];
    green += pixels[i + 1];
    red += pixels[i + 2];
  }
  const unsigned long long count = static_cast<unsigned long long>(width) * height;
  // Integer division truncates. For example, two pixels with red 255 and 0 give a red of 127.
  return RGB(red / count, green / count, blue / count);
}

// Fades the requested edges of the picture rectangle `rect` into `colour`:
// bands of 100 pixels (half the picture when it is not larger), from nearly
// opaque at the edge to transparent inside. The rectangle's left and top are
// moved in by `inset` first.
void FadeEdges(GpGraphics* graphics, COLORREF colour, RectF rect, Edges edges, float inset = 6,
               float band = 100) {
  // Only the corner moves; width and height stay. The top and left bands subtract inset again and
  // start at the original corner, while the bottom and right bands are placed from the moved
  // corner.
  rect.X += inset;
  rect.Y += inset;
  // For example, a 300-pixel-wide picture gets 100-pixel bands, and an 80-pixel-wide one gets
  // 40-pixel bands.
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
    // The bottom and right bands are one pixel longer across the fade and run from clear to
    // opaque, so the opaque end lands on the outer edge.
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
  // The three tables are indexed by step. Diameters widen as the outlines grow, and alpha falls
  // from 45 to 5 so the outer rings are faintest.
  static constexpr float kRoundDiameters[] = {10, 12, 15, 18};
  static constexpr float kSquareDiameters[] = {1, 4, 7, 11};
  static constexpr int kAlphas[] = {45, 25, 10, 5};
  RectF outline = content;
  for (int i = 0; i < 4; ++i) {
    const float diameter = frameStyle == kFrameStyleSquare ? kSquareDiameters[i] : kRoundDiameters[i];
    Canvas::DrawRoundRect(graphics, outline, diameter, Canvas::ArgbFromColor(colour, kAlphas[i]),
                          Gdiplus::DashStyleSolid);
    Canvas::AdjustRect(outline, -1, -1, 2, 2);
  }
}

}  // namespace

// ---- skin --------------------------------------------------------------------------

HostWindow* HostWindow::SkinLender() const {
  // A window that names itself as its skin source, or names a window that does not resolve to
  // another host, uses its own skin.
  if (!m_skinSource) return nullptr;
  HostWindow* lender = FromWindow(m_skinSource);
  return lender == this ? nullptr : lender;
}

GpImage* HostWindow::BackgroundImage() const {
  // A lender's image and colour take precedence, so borrowers draw the lender's skin without
  // holding a copy.
  if (const HostWindow* lender = SkinLender()) return lender->m_backgroundImage.get();
  return m_backgroundImage.get();
}

COLORREF HostWindow::BackgroundColor() const {
  if (const HostWindow* lender = SkinLender()) return lender->m_backgroundColor;
  return m_backgroundColor;
}

void HostWindow::ShapeWindow() {
  // Picture-only skins keep their window shape. Otherwise the region matches the frame: inset 5
  // when maximized and 6 otherwise, corner 0 for square and 5 for rounded, with right and bottom
  // +1 because they are exclusive.
  if (m_frameStyle == kFrameStylePictureOnly) return;
  const int inset = IsZoomed(m_window) ? 5 : 6;
  RegionPtr region(RoundedRegion(inset, inset, m_width - inset + 1, m_height - inset + 1, m_frameStyle == kFrameStyleSquare ? 0 : 5));
  // The system owns the region once SetWindowRgn accepts it.
  if (region && SetWindowRgn(m_window, region.get(), TRUE)) region.release();
}

void HostWindow::ApplyBlurBehind(const RECT& area) {
  // Blur is applied only on OS major version 6, for framed, layered windows with DWM composition
  // on. In any other case, or when DwmIsCompositionEnabled fails, nothing is changed.
  const bool layered = (GetWindowLongW(m_window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
  if (OsMajorVersion() != 6 || m_frameStyle == kFrameStylePictureOnly || !layered) return;
  BOOL composition = FALSE;
  if (FAILED(DwmIsCompositionEnabled(&composition)) || !composition) return;
  const RegionPtr region(CreateRoundRectRgn(area.left, area.top, area.right, area.bottom, 6, 6));
  DWM_BLURBEHIND blur{};
  blur.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
  blur.fEnable = TRUE;
  blur.hRgnBlur = region.get();
  DwmEnableBlurBehindWindow(m_window, &blur);
}

int HostWindow::SetBackground(std::span<const unsigned char> picture, std::optional<int> colour,
                              BackgroundTransition transition, KeepSurfaces keepSurfaces) {
  const int width = m_width;
  const int height = m_height;
  // The content rectangle is the window inset by 5 on every side. For example, 400x300 gives (5,
  // 5, 390, 290).
  const RectF content(5, 5, static_cast<float>(width - 10), static_cast<float>(height - 10));
  GpGraphics* graphics = m_backBuffer.GraphicsContext();
  // A cross-fade still running from an earlier rebuild ends here; this one
  // starts from the picture as it is now.
  if (m_window) KillTimer(m_window, reinterpret_cast<UINT_PTR>(this));
  // The timer id is this host's address, the same id SetTimer uses below and FadeTimerProc
  // decodes.
  m_fade.Release();

  // Painting stays suspended for the whole rebuild. It is cleared after composition and set again
  // if a cross-fade starts.
  m_paintingSuspended = true;
  if (HostWindow* lender = SkinLender()) {
    m_backgroundColor = lender->m_backgroundColor;  // the image stays the lender's
  } else {
    // An empty picture keeps the current image and colour. A new picture sets the colour to its
    // average first, so an explicit colour other than -1 still overrides it.
    if (!picture.empty()) {
      m_backgroundImage.reset(ImageFromBytes(picture));
      m_backgroundColor = AverageColour(m_backgroundImage.get());
    }
    if (colour && *colour != -1) m_backgroundColor = static_cast<COLORREF>(*colour);
  }
  GpImage* image = BackgroundImage();

  // The old back buffer is copied before it is cleared, and only for layered windows. A
  // non-layered fade blends straight onto the window DC instead.
  if (transition == BackgroundTransition::CrossFade && IsLayered()) {
    m_fade.Create(width, height, Surface::Graphics::No, m_windowDc.Get());
    BitBlt(m_fade.Dc(), 0, 0, width, height, m_backBuffer.Dc(), 0, 0, SRCCOPY);
  }
  gdip::GdipGraphicsClear(graphics, 0);

  if (m_frameStyle == kFrameStylePictureOnly) {
    // The picture is the whole skin.
    if (image) {
      // With an empty nine-grid centre, the image fills the window uncentred. Otherwise
      // right/bottom become width/height; for example, {10,10,30,30} becomes (10, 10, 20, 20).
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
    // The background is clipped to the frame: inset 6, with corner diameter 4 for rounded frames
    // or 0 for square ones.
    GdipRegionPtr frameClip = InsetRegion(width, height, 6, m_frameStyle == kFrameStyleSquare ? 0 : 4);
    Canvas::SetClipRegion(graphics, frameClip.get(), Gdiplus::CombineModeReplace);
    if (image) {
      // The average colour is filled first, so any part the image leaves uncovered shows it.
      gdip::GdipGraphicsClear(graphics, Canvas::ArgbFromColor(m_backgroundColor));
      const int imageWidth = ImageWidth(image);
      const int imageHeight = ImageHeight(image);
      switch (m_imageLayout) {
        case kImageStretched:
          Canvas::DrawImage(graphics, image, content);
          break;
        case kImageCentred: {
          // Integer halves centre the image. A 500-wide image in a 400-wide window starts at -50,
          // so it is cropped on both sides.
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
        case kImageOwnSize:
          Canvas::DrawImageCentered(graphics, image,
                                    RectF(5, 5, static_cast<float>(imageWidth), static_cast<float>(imageHeight)),
                                    Canvas::Centred::No);
          if (m_fadeImageEdges) {
            // The image sits at the top-left, so only its bottom and right edges are faded.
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
        // The flush above makes GDI+ output reach the bitmap before it is copied. If the copy
        // fails, the back buffer is left cleared and no background is drawn.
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
      // Without an image, the colour alone is the background, with the layered alpha applied for
      // layered windows.
      gdip::GdipGraphicsClear(graphics,
                              Canvas::ArgbFromColor(m_backgroundColor, IsLayered() ? m_layeredAlpha : 255));
    }
  }

  // The callback draws after the background but before the frame lines, still under the frame clip
  // for framed skins.
  if (m_onPaintBackground) m_onPaintBackground(m_window, graphics, width, height);

  if (m_frameStyle != kFrameStylePictureOnly) {
    RectF outline = content;
    // The dark line is drawn one pixel inside the content, the light line two pixels inside. For
    // 400x300 these are (6, 6, 388, 288) and (7, 7, 386, 286).
    Canvas::AdjustRect(outline, 1, 1, -2, -2);
    const ARGB dark = Canvas::ArgbFromColor(RGB(96, 96, 96), 204);
    const ARGB light = Canvas::ArgbFromColor(kWhite, 102);
    if (m_frameStyle != kFrameStyleSquare) {
      Canvas::DrawRoundRect(graphics, outline, 7, dark, Gdiplus::DashStyleSolid);
      Canvas::AdjustRect(outline, 1, 1, -2, -2);
      Canvas::DrawRoundRect(graphics, outline, 6, light, Gdiplus::DashStyleSolid);
    } else {
      Canvas::DrawFrame(graphics, outline, dark);
      Canvas::AdjustRect(outline, 1, 1, -2, -2);
      Canvas::DrawFrame(graphics, outline, light);
    }
    // The clip is reset so the shadow, which lies outside the content, can be drawn. Non-layered
    // windows get their shape from a window region instead of a shadow.
    Canvas::ResetClip(graphics);
    if (!IsLayered()) {
      ShapeWindow();
    } else if (m_frameFlags & FrameShadow) {
      DrawShadow(graphics, content, m_shadowColor == -1 ? kBlack : static_cast<COLORREF>(m_shadowColor),
                 m_frameStyle);
    }
  }
  FlushGraphics(graphics);
  // m_background receives the finished skin before any element is composed onto the back buffer.
  BitBlt(m_background.Dc(), 0, 0, width, height, m_backBuffer.Dc(), 0, 0, SRCCOPY);

  if (m_frameStyle != kFrameStylePictureOnly) {
    // The element clip sits one pixel inside the frame clip (inset 7, corner 3). A GDI form is
    // kept alongside it for GDI blending; picture-only skins have neither.
    m_elementClipRegion = InsetRegion(width, height, 7, m_frameStyle == kFrameStyleSquare ? 0 : 3);
    m_elementClipGdi.reset(m_elementClipRegion ? BlendClip::FromGdiPlus(m_elementClipRegion.get()) : nullptr);
    Canvas::SetClipRegion(graphics, m_elementClipRegion.get(), Gdiplus::CombineModeReplace);
  } else {
    m_elementClipRegion.reset();
    m_elementClipGdi.reset();
  }

  // The queue reads the back buffer's graphics at each composition, so one
  // set of routines serves every rebuilt back buffer. They are not replaced
  // while a flush is running them.
  if (m_updateQueue.IsIdle()) {
    m_updateQueue.Init(
        [this](const QueueRect& r, bool present) { ComposeRect(RectF(r.x, r.y, r.width, r.height), present); },
        [this] { Present(); }, [this] { return IsLayered(); });
  }
  // Children are laid out, then composed under the element clip, which is removed again
  // afterwards.
  LayoutFrame();
  ComposeAll(m_firstChild, graphics, keepSurfaces);
  if (m_frameStyle != kFrameStylePictureOnly) Canvas::ResetClip(graphics);
  FlushGraphics(graphics);

  m_paintingSuspended = false;
  // The blur area, 6 .. width-5 with right and bottom exclusive, covers the same pixels as the
  // frame region.
  if (m_blurBehind && IsLayered()) ApplyBlurBehind(RECT{6, 6, width - 5, height - 5});
  // Present shows the result at once. CrossFade re-suspends painting and starts a 50 ms timer from
  // alpha 0. Any other transition leaves presentation to later calls.
  if (transition == BackgroundTransition::Present) {
    Present();
  } else if (transition == BackgroundTransition::CrossFade) {
    m_paintingSuspended = true;
    m_fadeAlpha = 0;
    SetTimer(m_window, reinterpret_cast<UINT_PTR>(this), 50, &HostWindow::FadeTimerProc);
  }
  // The result is always 1.
  return 1;
}

// ---- cross-fade ----------------------------------------------------------------------

void CALLBACK HostWindow::FadeTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  auto* host = reinterpret_cast<HostWindow*>(id);
  // The id is compared only as a value before any member is touched. A window that no longer maps
  // to this host stops its own timer.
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
  // In steps of 51, alpha runs 51, 102, 153, 204, 255, so the fade ends after five ticks, about
  // 250 ms.
  host->m_fadeAlpha = std::min(host->m_fadeAlpha + 51, 255);
  // AlphaFormat is 0, so only the constant alpha applies and the back buffer's per-pixel alpha is
  // ignored. Each step blends the new picture over the accumulated result.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(host->m_fadeAlpha), 0};
  GdiAlphaBlend(destination, 0, 0, width, height, host->m_backBuffer.Dc(), 0, 0, width, height, blend);
  // Only non-layered windows report each step here; layered ones are shown through PresentLayered.
  if (!host->IsLayered()) host->ReportPresentation(RECT{0, 0, width, height}, host->m_fadeAlpha);
  if (host->m_fadeAlpha < 255) return;
  // At full alpha the timer stops, the snapshot is freed, a layered window is shown fully opaque,
  // and painting resumes.
  KillTimer(window, id);
  host->m_fade.Release();
  if (host->IsLayered()) host->PresentLayered(host->m_backBuffer.Dc(), width, height, 255);
  host->m_paintingSuspended = false;
}
