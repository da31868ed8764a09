/*
 * Implements a thin, input-less progress element. Create stores the colours, resets the counters
 * and creates the element. Progress clamps and stores done/total under m_lock, then redraws only
 * when the resulting fill width differs from m_drawnWidth. Paint recomputes that width, records it
 * as m_drawnWidth and draws the track and the fill. The mutex guards the three counters so the
 * getters can read them from any thread while the UI thread writes them.
 */
#include "ui/controls/progressbar/ProgressBar.h"

#include <algorithm>

#include "ui/core/Canvas.h"

ProgressBar::~ProgressBar() {
  // Destroy here, while the bar's own handler can still receive WM_DESTROY.
  Destroy();
}

ProgressBar* ProgressBar::Create(HWND hostWindow, const RectF& rect, const ProgressBarOptions& options) {
  return CreateWith(hostWindow, nullptr, rect, options);
}

ProgressBar* ProgressBar::Create(Element* parent, const RectF& rect, const ProgressBarOptions& options) {
  return CreateWith(nullptr, parent, rect, options);
}

ProgressBar* ProgressBar::CreateWith(HWND hostWindow, Element* parent, const RectF& rect,
                                     const ProgressBarOptions& options) {
  // Calling Create again on a created bar returns this and ignores the new rect and options.
  if (IsCreated()) return this;
  m_trackColor = options.trackColor;
  m_fillColor = options.fillColor;
  {
    std::lock_guard lock(m_lock);
    m_done = m_total = m_drawnWidth = 0;
  }
  ElementOptions base;
  base.visible = options.visible;
  base.focusable = false;
  Element* created = parent ? Element::Create(parent, rect, kKindProgressBar, base)
                            : Element::Create(hostWindow, rect, kKindProgressBar, base);
  return created ? this : nullptr;
}

int ProgressBar::WidthFor(int done, int total) const {
  if (total <= 0) return 0;
  // Example: 3 of 7 on a 100-pixel bar gives 300 / 7, rounded down to 42 pixels.
  const long long clamped = std::clamp(done, 0, total);
  // Whole pixels, rounded down: the fill reaches the right edge only when
  // everything is done.
  return static_cast<int>(clamped * Width() / total);
}

void ProgressBar::Progress(int done, int total) {
  auto change = [&] {
    int width = 0;
    {
      std::lock_guard lock(m_lock);
      m_total = std::max(total, 0);
      m_done = std::clamp(done, 0, m_total);
      width = WidthFor(m_done, m_total);
      // m_drawnWidth changes only in Paint, so reports that map to the width already on screen
      // skip the redraw entirely.
      if (width == m_drawnWidth) return;
    }
    if (IsCreated()) Redraw();
  };
  // Before creation the values are stored on the caller's thread and nothing is redrawn.
  if (!IsCreated()) {
    change();
    return;
  }
  OnHostThread(change);
}

int ProgressBar::Done() const {
  std::lock_guard lock(m_lock);
  return m_done;
}

int ProgressBar::Total() const {
  std::lock_guard lock(m_lock);
  return m_total;
}

int ProgressBar::FillWidth() const {
  std::lock_guard lock(m_lock);
  return m_drawnWidth;
}

void ProgressBar::Paint() {
  ElementPaint paint;
  // EndPaint runs even when painting cannot start, keeping every BeginPaint paired.
  if (!BeginPaint(this, paint) || !paint.graphics) {
    EndPaint(this, paint);
    return;
  }
  int width = 0;
  {
    std::lock_guard lock(m_lock);
    // Recording the painted width here is what Progress and FillWidth compare against.
    width = m_drawnWidth = WidthFor(m_done, m_total);
  }
  // Rectangles on whole pixels, drawn without the surface's anti-aliasing so
  // that a fill of N pixels covers exactly columns 0..N-1 with no blended
  // column at its end.
  const RectF area = paint.rect;
  // The surface's own smoothing mode is read first and restored after drawing.
  Gdiplus::SmoothingMode smoothing = Gdiplus::SmoothingModeAntiAlias;
  gdip::GdipGetSmoothingMode(paint.graphics, &smoothing);
  gdip::GdipSetSmoothingMode(paint.graphics, Gdiplus::SmoothingModeNone);
  GdipSolidFillPtr track = Canvas::MakeSolidBrush(m_trackColor);
  gdip::GdipFillRectangle(paint.graphics, track.get(), area.X, area.Y, area.Width, area.Height);
  if (width > 0) {
    GdipSolidFillPtr fill = Canvas::MakeSolidBrush(m_fillColor);
    gdip::GdipFillRectangle(paint.graphics, fill.get(), area.X, area.Y, static_cast<Gdiplus::REAL>(width),
                            area.Height);
  }
  gdip::GdipSetSmoothingMode(paint.graphics, smoothing);
  EndPaint(this, paint);
}

int ProgressBar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam, (void)lParam;
  switch (message) {
    case WM_PAINT:
      Paint();
      break;
    default:
      break;
  }
  return kNotHandled;
}
