// ScrollBar: creation, geometry, the position, painting and the pointer.
#include "ui/controls/scrollbar/ScrollBar.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ui/core/Canvas.h"

namespace {

constexpr double kTolerance = 1e-7;

// Arrow boxes and the track, in the bar's own coordinates.
constexpr float kArrowLength = 9;   // along the bar
constexpr float kTrackInset = 10;   // track starts this far in from each end
constexpr float kTrackThickness = 8;

// Alphas of the black shapes.
constexpr int kHotArrowBoxAlpha = 160;
constexpr int kHotArrowFillAlpha = 160;
constexpr int kHotArrowOutlineAlpha = 140;
constexpr int kArrowFillAlpha = 100;
constexpr int kArrowOutlineAlpha = 60;
constexpr int kTrackFillAlpha = 40;
constexpr int kTrackOutlineAlpha = 30;
constexpr int kThumbFillAlpha = 110;
constexpr int kThumbOutlineAlpha = 80;
constexpr int kFaintThumbFillAlpha = 40;
constexpr int kFaintThumbOutlineAlpha = 30;
constexpr float kArrowBoxDiameter = 4;
constexpr float kTrackDiameter = 6;
constexpr int kEnterFadeFrames = 5;

ARGB Black(int alpha) { return Canvas::ArgbFromColor(RGB(0, 0, 0), alpha); }

// Thumb length for a track of `length` pixels and content `maximum` pixels
// longer than the view: the view's share of the track, at least 30 pixels.
int ProportionalThumb(int length, int maximum) {
  const double total = static_cast<double>(length) + maximum;
  if (total <= 0) return ScrollBar::kMinimumThumb;
  const double share = std::trunc(length * (length / total));
  return share < ScrollBar::kMinimumThumb ? ScrollBar::kMinimumThumb : static_cast<int>(share);
}

POINT CursorInClient(HWND window) {
  POINT point{};
  GetCursorPos(&point);
  ScreenToClient(window, &point);
  return point;
}

}  // namespace

ScrollBar::~ScrollBar() { Destroy(); }

ScrollBar* ScrollBar::Create(Element* owner, const RectF& rect, const ScrollBarOptions& options) {
  if (IsCreated()) return this;
  return Element::Create(owner, rect, kKindScrollBar, Prepare(rect, options)) ? this : nullptr;
}

ScrollBar* ScrollBar::Create(HWND hostWindow, const RectF& rect, const ScrollBarOptions& options) {
  if (IsCreated()) return this;
  return Element::Create(hostWindow, rect, kKindScrollBar, Prepare(rect, options)) ? this : nullptr;
}

ElementOptions ScrollBar::Prepare(const RectF& rect, const ScrollBarOptions& options) {
  m_minimum = options.minimum;
  m_maximum = options.maximum;
  m_largeStep = options.largeStep;
  m_step = options.step;
  m_liveTracking = options.liveTracking;
  m_orientation = options.orientation;
  m_autoHide = options.autoHide;
  m_position = m_minimum;
  m_pressedPart = m_lastHotPart = ScrollPart::None;
  Layout(static_cast<int>(rect.Width), static_cast<int>(rect.Height));
  ElementOptions element;
  element.visible = options.visible;
  element.focusable = true;  // a press gives the bar the host's keyboard focus
  element.transitionInterval = kTransitionInterval;
  return element;
}

// ---- geometry -------------------------------------------------------------------

void ScrollBar::Layout(int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  if (IsHorizontal()) {
    m_firstArrowRect = RectF(0, 0, kArrowLength, kThickness);
    m_secondArrowRect = RectF(w - kArrowLength, 0, kArrowLength, kThickness);
    m_trackRect = RectF(kTrackInset, 1, w - 2 * kTrackInset, kTrackThickness);
  } else {
    m_firstArrowRect = RectF(0, 0, kThickness, kArrowLength);
    m_secondArrowRect = RectF(0, h - kArrowLength, kThickness, kArrowLength);
    m_trackRect = RectF(1, kTrackInset, kTrackThickness, h - 2 * kTrackInset);
  }
  // Unlike RecalcThumb, a new size gives the thumb its minimum length even
  // without a range: the owner sets the range right after resizing.
  m_thumbLength = ProportionalThumb(TrackLength(), m_maximum);
}

int ScrollBar::RecalcThumb() {
  m_thumbLength = m_maximum <= 0 ? 0 : ProportionalThumb(TrackLength(), m_maximum);
  return m_thumbLength;
}

int ScrollBar::TrackStart() const { return static_cast<int>(IsHorizontal() ? m_trackRect.X : m_trackRect.Y); }
int ScrollBar::TrackLength() const {
  return static_cast<int>(IsHorizontal() ? m_trackRect.Width : m_trackRect.Height);
}

int ScrollBar::ThumbPixel() const {
  const int start = TrackStart();
  // Position 0 (and an empty range) needs no division.
  if (m_position == 0 || m_maximum <= m_minimum) return start;
  const double travel = TrackLength() - m_thumbLength;
  return static_cast<int>(start + (static_cast<double>(m_position) - m_minimum) * travel / (m_maximum - m_minimum));
}

int ScrollBar::PositionFromPixel(int coordinate) const {
  const int start = TrackStart();
  const int length = TrackLength();
  if (coordinate <= start) return m_minimum;
  if (coordinate - (static_cast<double>(start) + length - m_thumbLength) >= -kTolerance) return m_maximum;
  if (m_maximum <= m_minimum) return m_minimum;
  const double pixelsPerUnit = static_cast<double>(length - m_thumbLength) / (m_maximum - m_minimum);
  return static_cast<int>((coordinate - start) / pixelsPerUnit + m_minimum);
}

RectF ScrollBar::ThumbRect() const {
  RectF thumb = m_trackRect;
  if (IsHorizontal()) {
    thumb.X = static_cast<float>(ThumbPixel());
    thumb.Width = static_cast<float>(m_thumbLength);
  } else {
    thumb.Y = static_cast<float>(ThumbPixel());
    thumb.Height = static_cast<float>(m_thumbLength);
  }
  return thumb;
}

ScrollPart ScrollBar::HitTest(float x, float y, const RectF& thumbRect) const {
  if (PointInRect(m_firstArrowRect, x, y)) return ScrollPart::FirstArrow;
  if (PointInRect(m_secondArrowRect, x, y)) return ScrollPart::SecondArrow;
  if (PointInRect(thumbRect, x, y)) return ScrollPart::Thumb;
  if (PointInRect(m_trackRect, x, y)) return ScrollPart::Track;
  return ScrollPart::None;
}

// ---- position -------------------------------------------------------------------

void ScrollBar::SetPosition(int value, ScrollNotify notify) {
  // The minimum wins over the maximum when the range is empty or inverted.
  const int clamped = std::max(std::min(value, m_maximum), m_minimum);
  if (clamped == m_position) return;
  m_position = clamped;
  if (notify == ScrollNotify::Yes) NotifyOwner();
}

void ScrollBar::Position(int value) {
  OnHostThread([&] {
    const int before = m_position;
    SetPosition(value, ScrollNotify::No);
    if (m_position != before) Redraw();
  });
}

void ScrollBar::Minimum(int value) {
  OnHostThread([&] {
    if (value == m_minimum) return;
    m_minimum = value;
    if (m_position < m_minimum) m_position = m_minimum;
    Redraw();
  });
}

void ScrollBar::Maximum(int value) {
  OnHostThread([&] {
    // Setting the same maximum again still recomputes the thumb: owners set
    // the range after a resize, whose layout gave the thumb a length.
    const int before[] = {m_maximum, m_position, m_thumbLength};
    m_maximum = value;
    m_position = std::max(std::min(m_position, m_maximum), m_minimum);
    RecalcThumb();
    const int after[] = {m_maximum, m_position, m_thumbLength};
    if (!std::equal(std::begin(before), std::end(before), std::begin(after))) Redraw();
  });
}

void ScrollBar::NotifyOwner() {
  // A bar without a thumb has nothing the user could have moved.
  if (m_thumbLength == 0 || !m_notifyHandler) return;
  m_notifyHandler(Parent(), m_position);
}

// ---- painting and the pointer ------------------------------------------------------

void ScrollBar::DrawArrow(GpGraphics* graphics, ScrollPart arrow, ScrollPart hotPart) const {
  const bool first = arrow == ScrollPart::FirstArrow;
  const RectF& box = first ? m_firstArrowRect : m_secondArrowRect;
  // An arrow lights up under the pointer only while the bar can scroll.
  const bool hot = hotPart == arrow && m_thumbLength > 0;
  // Triangle corners relative to the box's top-left corner.
  PointF points[3];
  const float tip = first ? 2.0f : 6.0f, base = first ? 5.0f : 3.0f;
  if (IsHorizontal()) {
    points[0] = PointF(tip, 4.5f);
    points[1] = PointF(base, 1);
    points[2] = PointF(base, 8);
  } else {
    points[0] = PointF(4.5f, tip);
    points[1] = PointF(1, base);
    points[2] = PointF(8, base);
  }
  for (PointF& point : points) {
    point.X += box.X;
    point.Y += box.Y;
  }
  if (hot) Canvas::DrawRoundRect(graphics, box, kArrowBoxDiameter, Black(kHotArrowBoxAlpha), Gdiplus::DashStyleSolid);
  GdipSolidFillPtr brush = Canvas::MakeSolidBrush(Black(hot ? kHotArrowFillAlpha : kArrowFillAlpha));
  GdipPenPtr pen = Canvas::MakePen(Black(hot ? kHotArrowOutlineAlpha : kArrowOutlineAlpha));
  if (brush) gdip::GdipFillPolygon(graphics, brush.get(), points, 3, Gdiplus::FillModeAlternate);
  if (pen) gdip::GdipDrawPolygon(graphics, pen.get(), points, 3);
}

void ScrollBar::Render(RenderReason reason, WPARAM wParam, POINT pointerInHost) {
  const RectF bounds = Bounds();
  const float x = pointerInHost.x - bounds.X;
  const float y = pointerInHost.y - bounds.Y;

  // A captured move over a pressed thumb drags it.
  if (reason == RenderReason::PointerMoved && wParam == reinterpret_cast<WPARAM>(this) &&
      m_pressedPart == ScrollPart::Thumb) {
    const int along = static_cast<int>(IsHorizontal() ? x : y);
    // Pixels map to positions lossily: the pointer back where it was pressed
    // gives back the position the drag started from, not a neighbour of it.
    const int position = along == m_dragStartPixel ? m_dragStartPosition : PositionFromPixel(along - m_dragOffset);
    if (position == m_position) return;
    SetPosition(position, m_liveTracking ? ScrollNotify::Yes : ScrollNotify::No);
  }

  const RectF thumb = ThumbRect();
  const bool faint = reason == RenderReason::Paint && m_autoHide;
  ScrollPart hot = ScrollPart::None;
  if (!faint) {
    const bool held = m_pressedPart != ScrollPart::None;
    hot = held ? m_pressedPart : HitTest(x, y, thumb);
    if (reason == RenderReason::Pressed) {
      m_pressedPart = hot;
      if (hot == ScrollPart::Thumb) {
        m_dragOffset = static_cast<int>((IsHorizontal() ? x - thumb.X : y - thumb.Y));
        m_dragStartPixel = static_cast<int>(IsHorizontal() ? x : y);
        m_dragStartPosition = m_position;
      }
    }
    // Hovering within the same part draws nothing.
    if (!held && reason != RenderReason::Pressed && hot == m_lastHotPart && hot != ScrollPart::None) return;
  }

  ElementPaint paint;
  if (BeginPaint(this, paint) && paint.graphics) {
    if (!faint) {
      DrawArrow(paint.graphics, ScrollPart::FirstArrow, hot);
      DrawArrow(paint.graphics, ScrollPart::SecondArrow, hot);
      Canvas::FillRoundRect(paint.graphics, m_trackRect, kTrackDiameter, Black(kTrackFillAlpha));
      Canvas::DrawRoundRect(paint.graphics, m_trackRect, kTrackDiameter, Black(kTrackOutlineAlpha),
                            Gdiplus::DashStyleSolid);
    }
    if (m_thumbLength > 0) {
      Canvas::FillRoundRect(paint.graphics, thumb, kTrackDiameter, Black(faint ? kFaintThumbFillAlpha : kThumbFillAlpha));
      Canvas::DrawRoundRect(paint.graphics, thumb, kTrackDiameter,
                            Black(faint ? kFaintThumbOutlineAlpha : kThumbOutlineAlpha), Gdiplus::DashStyleSolid);
    }
  }
  if (m_thumbLength < 1) hot = ScrollPart::None;
  m_lastHotPart = hot;
  // Every press arms the repeat timer; its first tick stops it unless an
  // arrow is still held.
  if (reason == RenderReason::Pressed) SetTimer(HostWindow(), RepeatTimerId(), kRepeatInterval, nullptr);
  EndPaint(this, paint);
}

void ScrollBar::OnRepeatTick() {
  switch (m_pressedPart) {
    case ScrollPart::FirstArrow:
      if (m_position - m_step <= m_minimum) {
        KillTimer(HostWindow(), RepeatTimerId());
        m_position = m_minimum;
      } else {
        m_position -= m_step;
      }
      break;
    case ScrollPart::SecondArrow:
      if (m_position + m_step >= m_maximum) {
        KillTimer(HostWindow(), RepeatTimerId());
        m_position = m_maximum;
      } else {
        m_position += m_step;
      }
      break;
    default:
      KillTimer(HostWindow(), RepeatTimerId());
      return;
  }
  Render(RenderReason::PointerMoved, 0, POINT{0, 0});
  // The tick is the user's move: told even when it only reached the bound.
  NotifyOwner();
}

void ScrollBar::OnPointerCrossing(int transitionFrames, RenderReason reason) {
  if (TransitionInterval() != 0) TransitionFrames(transitionFrames);
  // ELM_MOUSEENTER and ELM_MOUSELEAVE carry elements, not the pointer: read
  // where it is now.
  Render(reason, 0, CursorInClient(HostWindow()));
}

int ScrollBar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Render(RenderReason::Paint, 0, POINT{0, 0});
      break;
    case WM_MOUSEMOVE:
      // A held arrow keeps its look; its timer does the work.
      if (m_pressedPart != ScrollPart::FirstArrow && m_pressedPart != ScrollPart::SecondArrow)
        Render(RenderReason::PointerMoved, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case WM_LBUTTONDOWN:
      Render(RenderReason::Pressed, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case WM_LBUTTONUP:
      if (m_pressedPart == ScrollPart::Thumb && !m_liveTracking) NotifyOwner();
      m_pressedPart = ScrollPart::None;
      break;
    case WM_TIMER:
      OnRepeatTick();
      break;
    case WM_DESTROY:
      KillTimer(HostWindow(), RepeatTimerId());
      m_position = m_thumbLength = m_maximum = m_minimum = 0;
      m_notifyHandler = nullptr;
      m_pressedPart = m_lastHotPart = ScrollPart::None;
      break;
    case ELM_MOUSEENTER:
      OnPointerCrossing(kEnterFadeFrames, RenderReason::PointerMoved);
      break;
    case ELM_MOUSELEAVE:
      OnPointerCrossing(kEnterFadeFrames, RenderReason::Paint);
      break;
    case ELM_SIZE:
      Layout(static_cast<int>(wParam), static_cast<int>(lParam));
      break;
    case ELM_QUERYPRESS:
      // Every press is the bar's: the host captures the pointer for the drag.
      return 1;
    case ELM_TRANSITIONEND:
      TransitionFrames(0);
      break;
    default:
      break;
  }
  return kNotHandled;
}
