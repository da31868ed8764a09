// TEMPORARY: a minimal ScrollBar until the real one lands from the edit-box
// branch (delete this file at that merge). Keeps the position and range and
// draws a thumb; no arrows, no dragging.
#include "ui/controls/scrollbar/ScrollBar.h"

#include <algorithm>

#include "ui/core/Canvas.h"

ScrollBar::~ScrollBar() { Destroy(); }

// Starts at the minimum, with the owner element as parent.
ScrollBar* ScrollBar::Create(Element* owner, const RectF& rect, const ScrollBarOptions& options) {
  m_minimum = options.minimum;
  m_maximum = options.maximum;
  m_step = options.step;
  m_orientation = options.orientation;
  m_position = m_minimum;
  ElementOptions element;
  element.visible = options.visible;
  return Element::Create(owner, rect, kKindScrollBar, element) ? this : nullptr;
}

ScrollBar* ScrollBar::Create(HWND hostWindow, const RectF& rect, const ScrollBarOptions& options) {
  m_minimum = options.minimum;
  m_maximum = options.maximum;
  m_orientation = options.orientation;
  m_position = m_minimum;
  ElementOptions element;
  element.visible = options.visible;
  return Element::Create(hostWindow, rect, kKindScrollBar, element) ? this : nullptr;
}

// Paints only the thumb, and nothing at all while the maximum is 0 or less.
int ScrollBar::HandleMessage(UINT message, WPARAM, LPARAM) {
  if (message == WM_PAINT) {
    ElementPaint paint;
    if (BeginPaint(this, paint) && paint.graphics && m_maximum > 0) {
      const float length = static_cast<float>(IsHorizontal() ? Width() : Height());
      // Example: length 200, maximum 100: thumb 200 × 200 / 300 ≈ 133; never shorter than 30.
      const float thumb = std::max(30.0f, length * length / (length + static_cast<float>(m_maximum)));
      // At position 50 of 100: (200 - 133) × 50 / 100 ≈ 33.
      const float at = (length - thumb) * static_cast<float>(m_position) / static_cast<float>(m_maximum);
      const RectF rect = IsHorizontal() ? RectF(at, 1, thumb, 8) : RectF(1, at, 8, thumb);
      Canvas::FillRoundRect(paint.graphics, rect, 6, 0x6E000000);
    }
    EndPaint(this, paint);
  }
  // Answers 1 to ELM_QUERYPRESS.
  if (message == ELM_QUERYPRESS) return 1;
  return kNotHandled;
}

// Runs on the host thread; the value is clamped to 0..maximum, and the bar redraws only when the
// clamped value changes.
void ScrollBar::Position(int value) {
  OnHostThread([&] {
    const int clamped = std::clamp(value, 0, std::max(m_maximum, 0));
    if (clamped == m_position) return;
    m_position = clamped;
    Redraw();
  });
}

// Neither clamps nor redraws.
void ScrollBar::Minimum(int value) { m_minimum = value; }

void ScrollBar::Maximum(int value) {
  OnHostThread([&] {
    m_maximum = value;
    // Keeps the position within the new range.
    m_position = std::clamp(m_position, m_minimum, std::max(m_maximum, m_minimum));
    Redraw();
  });
}
