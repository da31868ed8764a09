// SkinnedButton: the shared skin, the skinned face, the content nudge, the
// travelling light and its timer, and the message pre-filter.
#include "ui/controls/button/SkinnedButton.h"

#include <atomic>

#include "ui/core/EmbeddedImages.h"
#include "ui/core/GdiHandles.h"
#include "ui/core/ImageResources.h"

namespace {

// The skin holds one 13 x 28 cell per state with a one-pixel gap after each.
constexpr Gdiplus::REAL kCellWidth = 13;
constexpr Gdiplus::REAL kCellHeight = 28;
constexpr Gdiplus::REAL kNormalCellX = 0;
constexpr Gdiplus::REAL kHoverCellX = 14;  // also the focused face
constexpr Gdiplus::REAL kPressedCellX = 28;
// The stretchable middle of a cell: margins left 5, top 5, right 5, bottom 8.
const RectF kCellCentre(5, 5, 3, 15);

// The light runs on a one-pixel ring just inside the face's outline.
constexpr int kRingCorner = 5;
// Where the light starts when the focus arrives; the first step shows it 6
// pixels further on.
const PointF kLightStart(6, 0);
// The light turns at these distances from the right and bottom edges.
constexpr Gdiplus::REAL kLightRightInset = 2;
constexpr Gdiplus::REAL kLightBottomInset = 4;
constexpr Gdiplus::REAL kTolerance = 1e-7f;

std::atomic<int> g_skinDecodes{0};

Gdiplus::REAL CellX(int state) {
  switch (state) {
    case kTextStateHover:
    case kTextStateFocused: return kHoverCellX;
    case kTextStatePressed: return kPressedCellX;
    default: return kNormalCellX;  // normal and faint
  }
}

}  // namespace

SkinnedButton::~SkinnedButton() {
  // Destroy here, while this class still sees WM_DESTROY and stops its timer.
  Destroy();
}

GpImage* SkinnedButton::Skin() {
  // Decoded once, on first use, and kept for the life of the process, as the
  // toolkit's other shared pictures are: deliberately never disposed.
  static GpImage* const skin = [] {
    ++g_skinDecodes;
    return ImageFromBytes(SkinnedButtonSkinPng());
  }();
  return skin;
}

int SkinnedButton::SkinDecodeCount() { return g_skinDecodes.load(); }

// ---- painting ----------------------------------------------------------------

bool SkinnedButton::DrawBackground(ElementPaint& paint, int state) {
  const RectF whole(0, 0, Bounds().Width, Bounds().Height);
  const GdipBitmapPtr cell = Canvas::CloneImageArea(Skin(), RectF(CellX(state), 0, kCellWidth, kCellHeight));
  if (cell) Canvas::DrawImageNineGrid(paint.graphics, cell.get(), whole, kCellCentre);
  if (m_focused) DrawLight(paint.graphics);
  return true;
}

void SkinnedButton::DrawLight(GpGraphics* graphics) {
  const int width = Width();
  const int height = Height();
  const RegionPtr outer(CreateRoundRectRgn(1, 0, width, height - 3, kRingCorner, kRingCorner));
  const RegionPtr inner(CreateRoundRectRgn(2, 1, width - 1, height - 4, kRingCorner, kRingCorner));
  GdipRegionPtr outerClip = Canvas::RegionFromHrgn(outer.get());
  GdipRegionPtr innerClip = Canvas::RegionFromHrgn(inner.get());
  if (!outerClip || !innerClip) return;
  Canvas::SetClipRegion(graphics, outerClip.get(), Gdiplus::CombineModeReplace);
  Canvas::SetClipRegion(graphics, innerClip.get(), Gdiplus::CombineModeExclude);
  Canvas::DrawGlowSpot(graphics, m_lightPosition);
  Canvas::ResetClip(graphics);
}

// The skin's faces are drawn a little higher than their middle; the content
// follows them.
bool SkinnedButton::DrawContent(ElementPaint&, int, RectF& textRect, RectF& imageRect) {
  switch (ImageLayout()) {
    case Canvas::kImageLeftOfText:
      textRect.Offset(-2, -2);
      imageRect.Offset(-2, -2);
      break;
    case Canvas::kImageAtLeftEdge:
      textRect.Offset(4, -2);
      imageRect.Offset(4, -2);
      break;
    case Canvas::kImageAboveText:
      imageRect.Offset(0, -4);
      textRect.Offset(-1, -2);
      break;
    case Canvas::kImageAtTop:
      imageRect.Offset(0, 2);
      textRect.Offset(-1, 4);
      break;
    default:
      break;
  }
  return true;  // the light shows the focus; no dashed frame
}

// ---- the light -----------------------------------------------------------------

void SkinnedButton::AdvanceLight() {
  const Gdiplus::REAL right = Bounds().Width - kLightRightInset;
  const Gdiplus::REAL bottom = Bounds().Height - kLightBottomInset;
  PointF& at = m_lightPosition;
  switch (m_lightDirection) {
    case kLightAlongTop:
      at.X += kLightStep;
      if (at.X > right - kTolerance) at.X = right, m_lightDirection = kLightDownRight;
      break;
    case kLightDownRight:
      at.Y += kLightStep;
      if (at.Y > bottom - kTolerance) at.Y = bottom, m_lightDirection = kLightAlongBottom;
      break;
    case kLightAlongBottom:
      at.X -= kLightStep;
      if (at.X < kTolerance) at.X = 0, m_lightDirection = kLightUpLeft;
      break;
    case kLightUpLeft:
      at.Y -= kLightStep;
      if (at.Y < kTolerance) at.Y = 0, m_lightDirection = kLightAlongTop;
      break;
    default:
      m_lightDirection = kLightAlongTop;
      break;
  }
  if (m_lightObserver) m_lightObserver(m_lightPosition);
}

void SkinnedButton::StartLightTimer() {
  // A host-window timer whose id is this element: the host hands its
  // WM_TIMER to us.
  if (HostWindow()) SetTimer(HostWindow(), LightTimerId(), kLightInterval, nullptr);
}

void SkinnedButton::StopLightTimer() {
  if (HostWindow()) KillTimer(HostWindow(), LightTimerId());
}

// ---- messages --------------------------------------------------------------------

int SkinnedButton::PreHandleMessage(UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_CREATE:
      Skin();
      Kind(kKindDialogButton);
      m_lightDirection = kLightAlongTop;
      return kNotHandled;  // the base registers the access key
    case WM_DESTROY:
      StopLightTimer();
      m_focused = false;
      return kNotHandled;
    case ELM_SETFOCUS:
      // The light shows the focus: no focused face, and nothing is drawn
      // until the first step.
      m_focused = true;
      StartLightTimer();
      m_lightDirection = kLightAlongTop;
      m_lightPosition = kLightStart;
      return 0;
    case WM_TIMER:
      if (!m_focused) {
        StopLightTimer();
        return kNotHandled;
      }
      AdvanceLight();
      Redraw();
      return kNotHandled;
    case ELM_KILLFOCUS:
      // At once, without the base's fade, so the light stops where it is.
      m_focused = false;
      StopLightTimer();
      Redraw();
      return 0;
    case ELM_DRAWTRANSITION:
      // Every frame of a fade redraws the surface with the light one step on,
      // so the light keeps moving while the timer is paused; the base then
      // blends the frame as usual.
      if (m_focused && SurfaceGraphics()) {
        gdip::GdipGraphicsClear(SurfaceGraphics(), 0);
        AdvanceLight();
        Paint(std::nullopt, Commit::No);
      }
      return kNotHandled;
    case ELM_TRANSITIONSTART:
      if (m_focused) StopLightTimer();
      return kNotHandled;
    case ELM_TRANSITIONEND:
      if (m_focused) StartLightTimer();
      return kNotHandled;  // the base clears the transition frames
    default:
      return kNotHandled;
  }
}
