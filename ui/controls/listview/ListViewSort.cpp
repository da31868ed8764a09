// ListView: the order the rows show in (sort keys, header clicks and the
// header's sort mark) and the operations that read rows in that order.
#include <windows.h>

#include "ui/controls/listview/ListView.h"
#include "ui/controls/listview/ListViewMessages.h"
#include "ui/core/Canvas.h"
#include "ui/core/GdiPlus.h"

namespace {

// The mark: a triangle this wide and high, this far from the cell's right
// edge; the cell's text keeps clear of it by the gap on its left too.
constexpr float kMarkWidth = 7;
constexpr float kMarkHeight = 4;
constexpr float kMarkGap = 3;

}  // namespace

// Replaces one column's sort key; the shown rows are repainted, header included, only when the
// list is currently sorted by that column.
void ListView::SetColumnSortKey(int index, SortKey key) {
  bool sortedByIt = false;
  {
    std::lock_guard lock(m_lock);
    // Read before the key changes, under the same lock.
    sortedByIt = m_rows.Order().column == index;
    if (!m_rows.SetSortKey(index, std::move(key))) return;
  }
  // Sent after the lock is released.
  if (sortedByIt && IsCreated()) SendElementMessage(kListShownRowsChanged, 0, 1);
}

// Sorts by a column; on success a created list repaints its header (for the mark) and rows.
bool ListView::SortByColumn(int index, SortDirection direction) {
  {
    std::lock_guard lock(m_lock);
    if (!m_rows.SortBy(index, direction)) return false;
  }
  if (IsCreated()) SendElementMessage(kListShownRowsChanged, 0, 1);
  return true;
}

SortOrder ListView::Order() {
  std::lock_guard lock(m_lock);
  return m_rows.Order();
}

int ListView::ShownPosition(int row) {
  std::lock_guard lock(m_lock);
  return m_rows.PositionOf(row);
}

std::vector<int> ListView::RowsInShownOrder() {
  std::lock_guard lock(m_lock);
  return m_rows.RowsInShownOrder();
}

std::vector<int> ListView::SelectedRowsInShownOrder() {
  std::lock_guard lock(m_lock);
  return m_rows.SelectedRowsInShownOrder();
}

// Refused in single-selection mode. Otherwise selects every row and repaints the rows without the
// header.
bool ListView::SelectAllRows() {
  {
    std::lock_guard lock(m_lock);
    if (m_singleSelection) return false;
    m_rows.SelectAll();
  }
  if (IsCreated()) SendElementMessage(kListShownRowsChanged, 0, 0);
  return true;
}

// Returns the header column under a host point, or 0 when the header is hidden, the point misses
// it, or it falls on no column.
int ListView::HeaderColumnAt(int x, int y) {
  std::lock_guard lock(m_lock);
  if (m_headerHidden) return 0;
  const auto px = static_cast<float>(x - Left());
  const auto py = static_cast<float>(y - Top());
  if (!PointInRect(m_headerRect, px, py)) return 0;
  // The header picture moves with the rows when they scroll sideways.
  const float cx = px - m_headerRect.X - static_cast<float>(m_horizontalOffset);
  float start = 0;
  for (int j = 1; j <= m_rows.ColumnCount(); ++j) {
    const auto w = static_cast<float>(m_rows.Column(j)->width);
    // Half-open intervals skip zero-width columns, so each pixel belongs to one column.
    if (w > 0 && start <= cx && cx < start + w) return j;
    start += w;
  }
  return 0;
}

// A click on the column already sorted ascending turns it descending; any other click, including
// on a descending column, sorts ascending.
void ListView::OnHeaderClick(int column) {
  // Order takes and releases the lock before SortByColumn takes it again.
  const SortOrder order = Order();
  const bool again = order.column == column && order.direction == SortDirection::Ascending;
  SortByColumn(column, again ? SortDirection::Descending : SortDirection::Ascending);
}

// Repaints the header when asked (the sort mark may have moved), then paints the rows into the
// existing picture and composes.
void ListView::OnShownRowsChanged(Header header) {
  if (header == Header::Repaint) PaintHeader(Recreate::No);
  PaintRows(Recreate::No, Draw::Yes);
  Compose();
}

void ListView::PaintNumberedRow(int row, Present present) {
  std::lock_guard lock(m_lock);
  // Converts a row number to its shown position, which PaintRow expects.
  PaintRow(m_rows.PositionOf(row), present);
}

// Draws a triangle at the cell's right, pointing up for ascending and down for descending, and
// returns the width it took: 13, or 0 when the cell is narrower than 13 and nothing is drawn.
float ListView::PaintSortMark(GpGraphics* graphics, const RectF& cell, SortDirection direction, ARGB colour) {
  const float room = kMarkGap + kMarkWidth + kMarkGap;
  if (cell.Width < room) return 0;
  // Example: cell X 0, width 100, height 20: left 90, top 8, bottom 12.
  const float left = cell.X + cell.Width - kMarkGap - kMarkWidth;
  const float top = cell.Y + (cell.Height - kMarkHeight) / 2;
  const float bottom = top + kMarkHeight;
  const float middle = left + kMarkWidth / 2;
  const bool up = direction == SortDirection::Ascending;
  const Gdiplus::PointF points[] = {
      {left, up ? bottom : top},
      {left + kMarkWidth, up ? bottom : top},
      {middle, up ? top : bottom},
  };
  const GdipSolidFillPtr brush = Canvas::MakeSolidBrush(colour);
  gdip::GdipFillPolygon(graphics, brush.get(), points, 3, Gdiplus::FillModeAlternate);
  return room;
}
