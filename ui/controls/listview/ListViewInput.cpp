// ListView: the message switch and the input: pointer, wheel, keys, the
// scroll bars and the private messages the model operations send. UI thread
// only.
//
// Sections: messages - scrolling and the private messages - the pointer.
#include <windows.h>

#include <utility>

#include "ui/controls/listview/ListView.h"
#include "ui/controls/listview/ListViewMessages.h"
#include "ui/controls/scrollbar/ScrollBar.h"
#include "ui/core/GdiPlus.h"
#include "ui/core/HostWindow.h"

namespace {

// One wheel notch scrolls three row heights in report mode and one row height in the icon and list
// modes; only the sign of the wheel delta counts, not its size.
constexpr int kWheelRowsInReport = 3;

// The word is read as a signed short, so a pointer left of or above the client area gives a
// negative coordinate (0xFFFB gives -5, not 65531).
int PointerX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int PointerY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

}  // namespace

// ---- messages ----------------------------------------------------------------------------

int ListView::MessageHook(UINT, WPARAM, LPARAM) { return kNotHandled; }

// The hook answers first. Any message it leaves gets kNotHandled back, whatever the switch did
// with it.
int ListView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int hooked = MessageHook(message, wParam, lParam);
  if (hooked != kNotHandled) return hooked;
  switch (message) {
    case WM_CREATE:
      OnCreate();
      break;
    case WM_DESTROY:
      ReleaseModel();
      break;
    case WM_PAINT:
      OnPaint();
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(lParam);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      OnButtonDown(message, lParam);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      OnButtonUp(message, lParam);
      break;
    case WM_MOUSEWHEEL:
      OnMouseWheel(wParam);
      break;
    case ELM_MOUSELEAVE:
      OnMouseLeave();
      break;
    case WM_KEYDOWN:
      HandleKey(wParam, lParam);
      break;
    case ELM_SETFOCUS:
      // The focused row gets the dashed frame only when the host reports this list as its keyboard
      // focus; any other focus gain clears the frame.
      OnFocusChanged(Host() && Host()->KeyboardFocus() == this ? FocusFrame::Armed : FocusFrame::Off);
      break;
    case ELM_KILLFOCUS:
      OnFocusChanged(FocusFrame::Off);
      break;
    case ELM_SIZE:
      OnSize();
      break;
    case ELM_OPACITY:
      OnOpacity(static_cast<int>(lParam));
      break;
    case ELM_REFRESH:
      OnRefresh();
      break;
    case kListRowRepaint:
      OnRowRepaint(static_cast<int>(wParam), static_cast<int>(lParam));
      break;
    case kListScrollRange:
      OnScrollRange();
      break;
    case kListCleared:
      OnCleared();
      break;
    case kListScrollTo:
      OnScrollTo(static_cast<int>(lParam));
      break;
    case kListColumnsChanged:
      // lParam 1 asks for a new rows picture as well as the header; any other value keeps the rows
      // picture.
      OnColumnsChanged(lParam == 1 ? Recreate::Yes : Recreate::No);
      break;
    case kListShownRowsChanged:
      OnShownRowsChanged(lParam == 1 ? Header::Repaint : Header::Keep);
      break;
    default:
      break;
  }
  return kNotHandled;
}

// Layout must come first, because every paint below works from the rectangles it computes; the
// scroll bars exist before the rows are painted and are laid out last.
void ListView::OnCreate() {
  Layout();
  CreateScrollBars();
  PaintBackground();
  PaintHeader(Recreate::No);
  PaintRows(Recreate::Yes, Draw::Yes);
  LayoutScrollBars();
}

// Unlike creation, a resize makes the header picture anew at the new size, then lets OnScrollRange
// show or hide the vertical bar for the new view height.
void ListView::OnSize() {
  Layout();
  PaintBackground();
  PaintHeader(Recreate::Yes);
  PaintRows(Recreate::Yes, Draw::Yes);
  LayoutScrollBars();
  OnScrollRange();
}

void ListView::OnPaint() {
  PaintRows(Recreate::No, Draw::Yes);
  Compose();
}

// The frame state is stored before the repaint, because painting reads it to draw or remove the
// dashed frame on the focused row.
void ListView::OnFocusChanged(FocusFrame frame) {
  m_focusFrame = frame;
  PaintNumberedRow(FocusedRow(), Present::Yes);
}

void ListView::OnOpacity(int opacity) {
  if (m_horizontalBar) m_horizontalBar->Opacity(opacity);
  if (m_verticalBar) m_verticalBar->Opacity(opacity);
}

// With single selection only the focused row can need a change, so one row is repainted; with
// multiple selection every visible row is.
void ListView::OnRefresh() {
  if (SingleSelection()) {
    PaintNumberedRow(FocusedRow(), Present::Yes);
    return;
  }
  PaintRows(Recreate::No, Draw::Yes);
  Compose();
}

// GetKeyState is negative while Ctrl is down. With Ctrl held only Ctrl+A acts; without it the
// arrow keys (VK_LEFT to VK_DOWN) give 1 and other keys 0.
int ListView::HandleKey(WPARAM key, LPARAM) {
  if (GetKeyState(VK_CONTROL) < 0) {
    if (key == 'A') SelectAllRows();
    return kNotHandled;
  }
  return key >= VK_LEFT && key <= VK_DOWN ? 1 : 0;
}

// ---- scrolling and the private messages ----------------------------------------------------

void ListView::OnHorizontalScroll(int position) {
  // The offset is the negated bar position: position 40 gives -40, which shifts the rows picture
  // 40 pixels left. The visible rows stay the same, so composing again is enough.
  m_horizontalOffset = -position;
  Compose();
}

void ListView::OnVerticalScroll(int position) {
  {
    // The offset is written under the lock because model operations on other threads read it to
    // decide which rows are visible.
    std::lock_guard lock(m_lock);
    m_verticalOffset = -position;
  }
  PaintRows(Recreate::No, Draw::Yes);
  Compose();
}

// A scroll request from a model operation also moves the bar's thumb; a scroll coming from the bar
// itself does not need that.
void ListView::OnScrollTo(int position) {
  OnVerticalScroll(position);
  if (m_verticalBar) m_verticalBar->Position(position);
}

void ListView::OnMouseWheel(WPARAM wParam) {
  if (!m_verticalBar || !m_verticalBar->Visible()) return;
  {
    std::lock_guard lock(m_lock);
    // The offset stays in [-bottom, 0]. For example, with step 60, total 500 and view 300, bottom
    // is 200, and an offset of -180 moved down to -240 is clamped to -200. The bar is only visible
    // when the rows are taller than the view, so bottom is positive here.
    const int step = m_viewMode == ListViewMode::Report ? kWheelRowsInReport * m_rowHeight : m_rowHeight;
    const auto delta = static_cast<short>(HIWORD(wParam));
    m_verticalOffset += delta > 0 ? step : -step;
    const int bottom = TotalHeightLocked() - static_cast<int>(m_viewRect.Height);
    if (m_verticalOffset > 0) m_verticalOffset = 0;
    if (-m_verticalOffset > bottom) m_verticalOffset = -bottom;
  }
  m_verticalBar->Position(-m_verticalOffset);
  PaintRows(Recreate::No, Draw::Yes);
  Compose();
}

void ListView::OnScrollRange() {
  // Cleared first: an append after this point posts a new update.
  m_scrollRangePending = false;
  // Before CreateScrollBars there are no bars to set; the flag is still cleared.
  if (!m_verticalBar || !m_horizontalBar) return;
  std::lock_guard lock(m_lock);
  const int totalHeight = TotalHeightLocked();
  // With a total height of 500 and a view height of 300, the bar's maximum is 200. The view then
  // loses the bar's width, and Compose runs only when that width actually changed.
  const bool needed = static_cast<float>(totalHeight) > m_viewRect.Height;
  m_verticalBar->Visible(needed);
  if (needed) {
    m_verticalBar->Maximum(totalHeight - static_cast<int>(m_viewRect.Height));
    m_horizontalBar->Width(m_viewRect.Width - 2);
    if (m_viewRect.Width != m_contentRect.Width - kBarThickness) {
      m_viewRect.Width = m_contentRect.Width - kBarThickness;
      Compose();
    }
    return;
  }
  // Without the bar the rows must start at the top. Draw::No only works out the visible range
  // again for the reset offset.
  if (m_verticalOffset != 0) {
    m_verticalOffset = 0;
    PaintRows(Recreate::No, Draw::No);
    m_verticalBar->Position(0);
  }
  m_viewRect.Width = m_contentRect.Width;
  m_horizontalBar->Width(m_contentRect.Width - 2);
}

// The offsets are zeroed under the lock and the thumbs reset first, so OnScrollRange and the
// repaint see the list at the top.
void ListView::OnCleared() {
  {
    std::lock_guard lock(m_lock);
    m_verticalOffset = m_horizontalOffset = 0;
  }
  if (m_horizontalBar) m_horizontalBar->Position(0);
  if (m_verticalBar) m_verticalBar->Position(0);
  OnScrollRange();
  PaintRows(Recreate::No, Draw::Yes);
  Compose();
}

// The header is always repainted here; the rows picture is made anew only when the request asks
// for it.
void ListView::OnColumnsChanged(Recreate rowsPicture) {
  PaintHeader(Recreate::No);
  if (rowsPicture == Recreate::Yes) PaintRows(Recreate::Yes, Draw::Yes);
  Compose();
}

// A changed row repaints only itself. Any other kind repaints from its position down; when
// RepaintFrom returns false, only a change above the first visible position with the bar shown
// goes on, since it moves every row in view.
void ListView::OnRowRepaint(int kind, int row) {
  if (static_cast<WPARAM>(kind) == kRowChanged) {
    RepaintRow(row);
    return;
  }
  if (RepaintFrom(row)) return;
  std::unique_lock lock(m_lock);
  if (row >= m_firstVisibleRow || !m_verticalBar || !m_verticalBar->Visible()) return;
  // After a deletion the total shrinks. For example, with total 500, view 300 and an offset of
  // -220, the offset becomes -200 so the view does not run past the last row.
  if (static_cast<WPARAM>(kind) == kRowDeleted) {
    const int bottom = TotalHeightLocked() - static_cast<int>(m_viewRect.Height);
    if (-m_verticalOffset > bottom) m_verticalOffset = -bottom;
  }
  lock.unlock();
  PaintRows(Recreate::No, Draw::Yes);
  Compose();
}


// ---- the pointer -----------------------------------------------------------------------------------------

void ListView::OnMouseMove(LPARAM lParam) {
  // With hot tracking on, hovering selects (it can move the focus); otherwise it only highlights.
  // HitTest takes the recursive lock again, which is allowed while it is held.
  std::unique_lock lock(m_lock);
  const HoverMode mode = m_hotTracking ? HoverMode::Select : HoverMode::Highlight;
  int row = 0, column = 1;
  HitTest(PointerX(lParam), PointerY(lParam), row, &column);
  if (m_rows.HoverMovesFocus(row, mode)) {
    // The press event comes first, as for a real press; the handler may call
    // back into the list, so the lock is not held while it runs.
    lock.unlock();
    FireEvent(m_pressHandler, row, 0, 0);
    lock.lock();
  }
  // Hover runs after the lock is taken again, so it works from the rows as they stand after the
  // press handler.
  const HoverOutcome outcome = m_rows.Hover(row, column, mode);
  for (int changed : outcome.repaint) PaintNumberedRow(changed, Present::Yes);
  lock.unlock();
  if (outcome.tooltip) ShowTooltip(*outcome.tooltip);
}

void ListView::OnMouseLeave() {
  std::lock_guard lock(m_lock);
  for (int changed : m_rows.Leave().repaint) PaintNumberedRow(changed, Present::Yes);
}

// Any nonzero check state becomes 0, and 0 becomes 1. The row is repainted under the lock, and the
// handler gets the new state as `a` after the lock is released.
void ListView::PressCheckBox(int row) {
  int state = 0;
  {
    std::lock_guard lock(m_lock);
    ListRow* record = m_rows.Row(row);
    if (!record) return;
    record->checkState = record->checkState == 0 ? 1 : 0;
    state = record->checkState;
    PaintNumberedRow(row, Present::Yes);
  }
  FireEvent(m_checkHandler, row, state, 0);
}

// The caller holds the lock. For example, with x 150, Left 100, a view X of 2 and a horizontal
// offset of -30, px is 78.
bool ListView::IsOnCheckBox(int row, int x, int y) const {
  const ListRow* record = m_rows.Row(row);
  const ListColumn* first = m_rows.Column(1);
  if (!m_checkBoxes || !record || !first || first->width <= 0) return false;
  const RectF item = ItemRect(m_rows.PositionOf(row));
  const RectF box = PlaceFirstCell(*record, CellRect(0, static_cast<float>(first->width), item)).checkBox;
  // The rows picture moves with the horizontal offset; the check box with it.
  const float px = static_cast<float>(x - Left()) - m_viewRect.X - static_cast<float>(m_horizontalOffset);
  const float py = static_cast<float>(y - Top()) - m_viewRect.Y;
  return PointInRect(box, px, py);
}

// A left press on a header only records the column, with no selection change. A right press on a
// header goes on to the row hit test.
void ListView::OnButtonDown(UINT message, LPARAM lParam) {
  const int x = PointerX(lParam);
  const int y = PointerY(lParam);
  // A header press sorts at its release over the same column.
  if (message == WM_LBUTTONDOWN) {
    m_pressedHeaderColumn = HeaderColumnAt(x, y);
    if (m_pressedHeaderColumn != 0) return;
  }
  int row = 0;
  if (!HitTest(x, y, row)) return;
  bool onCheckBox = false;
  {
    std::lock_guard lock(m_lock);
    onCheckBox = IsOnCheckBox(row, x, y);
  }
  // A press on a check box toggles it and skips both the press event and the selection change.
  if (onCheckBox) {
    PressCheckBox(row);
    return;
  }
  FireEvent(m_pressHandler, row, 0, 0);
  const PressButton button = message == WM_RBUTTONDOWN ? PressButton::Right : PressButton::Left;
  PressModifier modifier = PressModifier::None;
  // When Ctrl and Shift are both held, Ctrl wins.
  if (GetKeyState(VK_CONTROL) < 0) {
    modifier = PressModifier::Control;
  } else if (GetKeyState(VK_SHIFT) < 0) {
    modifier = PressModifier::Shift;
  }
  std::lock_guard lock(m_lock);
  const PressOutcome outcome =
      m_rows.Press(row, button, modifier, m_singleSelection ? SelectionMode::Single : SelectionMode::Multiple);
  if (outcome.repaintAll) {
    PaintRows(Recreate::No, Draw::Yes);
    Compose();
    return;
  }
  for (int changed : outcome.repaint) PaintNumberedRow(changed, Present::Yes);
}

// The recorded header column is always reset here; the click sorts only when the release is over
// the same column that was pressed.
void ListView::OnButtonUp(UINT message, LPARAM lParam) {
  if (message == WM_LBUTTONUP && m_pressedHeaderColumn != 0) {
    const int pressed = std::exchange(m_pressedHeaderColumn, 0);
    if (HeaderColumnAt(PointerX(lParam), PointerY(lParam)) == pressed) OnHeaderClick(pressed);
    return;
  }
  int row = 0;
  HitTest(PointerX(lParam), PointerY(lParam), row);
  const int focused = FocusedRow();
  // The press made its row the focused one, so a release over any other row fires nothing.
  if (row != focused) return;
  FireEvent(message == WM_LBUTTONUP ? m_releaseHandler : m_rightReleaseHandler, focused, 0, 0);
}
