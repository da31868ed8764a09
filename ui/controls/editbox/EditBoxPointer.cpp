// EditBox: the pointer. A press places the caret, a drag extends the
// selection from it, a double press selects a word and a third press soon
// after it the line; the wheel scrolls a multi-line box. Pointer messages
// come in host client coordinates.
#include <windowsx.h>

#include <algorithm>

#include "ui/controls/editbox/EditBox.h"

namespace {

constexpr int kWheelLines = 3;
// A single-line drag follows the pointer sideways only: it is read this far
// below the text rectangle's top, inside the one line.
constexpr int kSingleLineDragDepth = 2;

}  // namespace

void EditBox::OnLeftDown(WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  m_pressPoint = POINT{x, y};
  const RectF e = Bounds();
  const bool inText = PointInRect(m_textRect, static_cast<float>(x) - e.X, static_cast<float>(y) - e.Y);
  // A password selects no word and no line: every press just places the caret.
  EditChange change;
  if (wParam == DOUBLE_CLICK_MARK && !IsPassword()) {
    m_doubleClickArmed = true;
    m_doubleClickTime = GetTickCount();
    if (inText) {
      int line = 1, hit = 0;
      PointToCaret(x, y, line, &hit);
      change = m_model.SelectWordAt(line, hit);
    }
  } else if (m_doubleClickArmed && GetTickCount() - m_doubleClickTime <= kTripleClickWindow && !IsPassword()) {
    m_doubleClickArmed = false;
    change = m_model.SelectLine(Caret().line);
  } else {
    m_doubleClickArmed = false;
    if (inText) {
      int line = 1;
      const int column = PointToCaret(x, y, line);
      change = m_model.PlaceCaret(Place{line, column}, Extend::No);
    }
  }
  // The press focused the box before it arrived here, so the caret shows at
  // once, also where it already stood.
  ApplyChange(change, RefreshWhen::Always);
}

void EditBox::OnPointerMove(WPARAM wParam, LPARAM lParam) {
  // Only a drag that started on this box (the host's capture names it).
  if (wParam != reinterpret_cast<WPARAM>(this) || IsPassword()) return;
  const RectF e = Bounds();
  const int x = GET_X_LPARAM(lParam);
  // A pointer still where it was pressed keeps a word or line selection.
  if (x == m_pressPoint.x && GET_Y_LPARAM(lParam) == m_pressPoint.y) return;
  const int y = MultiLine() ? GET_Y_LPARAM(lParam) : static_cast<int>(e.Y + m_textRect.Y + kSingleLineDragDepth);
  // Dragged out to the left: the text slides back right.
  if (x < e.X && m_horizontalOffset < 0) {
    m_horizontalOffset = std::min(0, m_horizontalOffset + static_cast<int>(e.X) - x);
  }
  int line = Caret().line;
  const int column = PointToCaret(x, y, line);
  ApplyChange(m_model.PlaceCaret(Place{line, column}, Extend::Yes));
}

void EditBox::OnLeftUp() {
  if (HasFocus()) CaretBlink(CaretBlinkStep::Restart);
}

void EditBox::OnWheel(WPARAM wParam) {
  if (!MultiLine() || !m_verticalBar || m_verticalBar->Maximum() < 1) return;
  const int step = kWheelLines * Buffer().LineHeight();
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  m_verticalOffset += delta > 0 ? step : -step;
  ClampOffsets();
  FollowScroll();
  if (HasFocus()) CaretBlink(CaretBlinkStep::Restart);
}
