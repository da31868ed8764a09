/*
 * Holds the data behind a list view: columns, rows with their packed cell texts, per-cell images
 * and row states, plus the focused, hot and selected rows and an optional display order. Rows and
 * columns are numbered from 1, and 0 means none. When the rows are sorted, m_shown maps each
 * display position to a row number and m_positions maps each row back to its position. Inserts,
 * deletes and edits to the sort column keep both maps in step through Place and NotePositions.
 * Press and Hover turn pointer events into state changes and report the rows to repaint.
 */
#include "ui/controls/listview/ListRows.h"

#include <algorithm>
#include <cstring>
#include <numeric>

// ---- cell texts ------------------------------------------------------------------

namespace {

// Offsets and the count are stored as 32-bit words, copied byte-wise so the reads need no
// alignment.
constexpr std::size_t kWord = sizeof(std::uint32_t);

std::uint32_t ReadWord(const std::string& block, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, block.data() + at, kWord);
  return value;
}

void AppendWord(std::string& block, std::uint32_t value) {
  char bytes[kWord];
  std::memcpy(bytes, &value, kWord);
  block.append(bytes, kWord);
}

}  // namespace

// Builds `count` empty cells, which is a block holding only the count and `count` zero end
// offsets; a count of 0 leaves the block empty.
CellTexts::CellTexts(std::size_t count) { Rebuild(std::vector<std::string_view>(count)); }

// An empty block stands for zero cells, so no count word is read from it.
std::size_t CellTexts::Count() const { return m_block.empty() ? 0 : ReadWord(m_block, 0); }

// Block layout: word 0 is the count, word i (1..count) is the end offset of cell i-1 within the
// text area, and the texts follow back to back. Example with "ab", "", "xyz": words 3,2,2,5 then
// "abxyz"; Get(2) reads begin from word 2 (2) and end from word 3 (5), giving "xyz" at textStart
// 16 + 2.
std::string_view CellTexts::Get(std::size_t index) const {
  const std::size_t count = Count();
  if (index >= count) return {};
  const std::size_t textStart = kWord * (count + 1);
  const std::size_t begin = index == 0 ? 0 : ReadWord(m_block, kWord * index);
  const std::size_t end = ReadWord(m_block, kWord * (index + 1));
  return std::string_view(m_block).substr(textStart + begin, end - begin);
}

// The views point into m_block and stay valid only until the next Rebuild.
std::vector<std::string_view> CellTexts::Views() const {
  std::vector<std::string_view> views(Count());
  for (std::size_t i = 0; i < views.size(); ++i) views[i] = Get(i);
  return views;
}

// No cells releases the whole block, matching Count's empty-block case.
void CellTexts::Rebuild(const std::vector<std::string_view>& cells) {
  if (cells.empty()) {
    std::string().swap(m_block);
    return;
  }
  std::size_t textBytes = 0;
  for (const auto cell : cells) textBytes += cell.size();
  std::string block;
  // Reserves the exact final size: one word per cell plus the count word, then all text bytes.
  block.reserve(kWord * (cells.size() + 1) + textBytes);
  AppendWord(block, static_cast<std::uint32_t>(cells.size()));
  std::uint32_t end = 0;
  for (const auto cell : cells) {
    end += static_cast<std::uint32_t>(cell.size());
    AppendWord(block, end);
  }
  for (const auto cell : cells) block.append(cell);
  m_block.swap(block);  // the views may point into the old block: it goes last
}

void CellTexts::Set(std::size_t index, std::string_view text) {
  // Each edit copies views of all cells and rebuilds the whole block, so its cost grows with the
  // row's total text.
  auto cells = Views();
  // An index past the last cell is ignored without error.
  if (index >= cells.size()) return;
  cells[index] = text;
  Rebuild(cells);
}

void CellTexts::Insert(std::size_t index) {
  auto cells = Views();
  // Unlike Set and Erase, index equal to the count is accepted and appends an empty cell.
  if (index > cells.size()) return;
  cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(index), std::string_view());
  Rebuild(cells);
}

void CellTexts::Erase(std::size_t index) {
  auto cells = Views();
  if (index >= cells.size()) return;
  cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(index));
  Rebuild(cells);
}

// ---- columns -------------------------------------------------------------------------

int ListRows::InsertColumn(int index, ListColumn column) {
  // Index 0 or count+1 appends; the result is the new column's number, or 0 when refused.
  const int count = ColumnCount();
  if (index < 0 || index > count + 1) return 0;
  const int position = index == 0 ? count + 1 : index;
  // The first column ever inserted has its alignment forced to 0.
  if (count == 0) column.alignment = 0;
  const auto at = static_cast<std::size_t>(position - 1);
  m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(at), std::move(column));
  // A column inserted at or before the sort column pushes the sort column one place right.
  if (Sorted() && position <= m_order.column) ++m_order.column;
  for (auto& row : m_rows) {
    row.texts.Insert(at);
    // Rows that had no image of their own get one entry per column now.
    if (row.images.empty()) row.images.assign(static_cast<std::size_t>(count), -1);
    row.images.insert(row.images.begin() + static_cast<std::ptrdiff_t>(at), 0);
  }
  return index == 0 ? ColumnCount() : index;
}

bool ListRows::DeleteColumn(int index) {
  if (index < 1 || index > ColumnCount()) return false;
  const auto at = static_cast<std::size_t>(index - 1);
  // Deleting the sort column drops the display order before the sort column's number is adjusted
  // below.
  if (index == m_order.column) Unsort();
  if (index < m_order.column) --m_order.column;
  m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(at));
  for (auto& row : m_rows) {
    row.texts.Erase(at);
    if (!row.images.empty()) row.images.erase(row.images.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return true;
}

const ListColumn* ListRows::Column(int index) const {
  // Column numbers outside 1..ColumnCount() give null.
  if (index < 1 || index > ColumnCount()) return nullptr;
  return &m_columns[static_cast<std::size_t>(index - 1)];
}

ListColumn* ListRows::Column(int index) {
  if (index < 1 || index > ColumnCount()) return nullptr;
  return &m_columns[static_cast<std::size_t>(index - 1)];
}

int ListRows::ColumnWidthSum() const {
  int sum = 0;
  for (const auto& column : m_columns) sum += column.width;
  return sum;
}

// ---- rows ---------------------------------------------------------------------------

namespace {

// Row numbers at or after `from` move by `delta`.
void ShiftFrom(int& row, int from, int delta) {
  if (row >= from) row += delta;
}

}  // namespace

int ListRows::InsertRow(int index, std::string_view text, const NewRowValues& values) {
  const int count = RowCount();
  // A row needs at least one column for its cell block; index 0 or count+1 appends, and the result
  // is the new row number or 0.
  if (ColumnCount() == 0 || index < 0 || index > count + 1) return 0;
  const int position = index == 0 ? count + 1 : index;
  ListRow row;
  row.texts = CellTexts(static_cast<std::size_t>(ColumnCount()));
  // Only the first cell gets the text; the rest start empty.
  row.texts.Set(0, text);
  // Rows get an image list only when an image is given, every other column -1.
  if (values.image != -1) {
    row.images.assign(static_cast<std::size_t>(ColumnCount()), -1);
    row.images[0] = values.image;
  }
  row.textColor = values.textColor;
  row.data = values.data;
  row.indent = values.indent;
  m_rows.insert(m_rows.begin() + (position - 1), std::move(row));
  for (int& selected : m_selected) ShiftFrom(selected, position, 1);
  // An appended row is after every existing row number, so focus and hot row cannot move.
  if (position < count + 1) {
    ShiftFrom(m_focusedRow, position, 1);
    ShiftFrom(m_hotRow, position, 1);
  }
  // Row numbers in m_shown at or after the new one move up; the new row's position slot starts at
  // 0, which Place reads as not shown yet. Example: rows 1..3 sorted, insert at 2: old rows 2 and
  // 3 become 3 and 4 in m_shown, then Place(2) finds the new row's spot.
  if (Sorted()) {
    for (int& shown : m_shown) ShiftFrom(shown, position, 1);
    m_positions.insert(m_positions.begin() + (position - 1), 0);
    Place(position);
  }
  return position;
}

bool ListRows::DeleteRow(int row) {
  if (!IsRow(row)) return false;
  // Removes the row from the selection, then renumbers the rows after it; a deleted focused or hot
  // row leaves none.
  std::erase(m_selected, row);
  for (int& selected : m_selected) ShiftFrom(selected, row + 1, -1);
  if (m_focusedRow == row) m_focusedRow = 0;
  if (m_hotRow == row) m_hotRow = 0;
  ShiftFrom(m_focusedRow, row + 1, -1);
  ShiftFrom(m_hotRow, row + 1, -1);
  m_rows.erase(m_rows.begin() + (row - 1));
  if (Sorted()) {
    // The display position is read before its slot is erased; every position after it moves up by
    // one, so NotePositions rewrites from there to the end.
    const int position = m_positions[static_cast<std::size_t>(row - 1)];
    m_shown.erase(m_shown.begin() + (position - 1));
    m_positions.erase(m_positions.begin() + (row - 1));
    for (int& shown : m_shown) ShiftFrom(shown, row + 1, -1);
    NotePositions(position, RowCount());
  }
  return true;
}

void ListRows::Clear() {
  // Swapping with empty vectors releases their memory; columns and the sort order stay as they
  // are.
  std::vector<ListRow>().swap(m_rows);
  m_selected.clear();
  m_focusedRow = 0;
  m_hotRow = 0;
  m_hotColumn = 0;
  std::vector<int>().swap(m_shown);
  std::vector<int>().swap(m_positions);
}

const ListRow* ListRows::Row(int row) const { return IsRow(row) ? &m_rows[static_cast<std::size_t>(row - 1)] : nullptr; }
ListRow* ListRows::Row(int row) { return IsRow(row) ? &m_rows[static_cast<std::size_t>(row - 1)] : nullptr; }

bool ListRows::SetCellText(int row, int column, std::string_view text) {
  if (!IsCell(row, column)) return false;
  Row(row)->texts.Set(static_cast<std::size_t>(column - 1), text);
  // Changing the sort column's text moves the row to its new display position.
  if (column == m_order.column) Place(row);
  return true;
}

std::string_view ListRows::CellText(int row, int column) const {
  if (!IsCell(row, column)) return {};
  return Row(row)->texts.Get(static_cast<std::size_t>(column - 1));
}

bool ListRows::SetCellImage(int row, int column, int image) {
  if (!IsCell(row, column)) return false;
  auto& images = Row(row)->images;
  // The image list is created only when a real image is set; setting -1 on a row without one
  // changes nothing.
  if (images.empty()) {
    if (image == -1) return true;
    images.assign(static_cast<std::size_t>(ColumnCount()), -1);
  }
  images[static_cast<std::size_t>(column - 1)] = image;
  return true;
}

int ListRows::CellImage(int row, int column) const {
  if (!IsCell(row, column)) return -1;
  const auto& images = Row(row)->images;
  return images.empty() ? -1 : images[static_cast<std::size_t>(column - 1)];
}

int ListRows::RowState(int row) const {
  const ListRow* record = Row(row);
  return record ? record->state : 0;
}

bool ListRows::SetRowState(int row, int state) {
  ListRow* record = Row(row);
  if (!record) return false;
  record->state = state;
  return true;
}

// Searches in row-number order, not display order, from startRow (clamped to 1). Contains looks
// for a substring, otherwise the cell must equal the text; kAllColumns tries every column. Returns
// the first matching row or 0.
int ListRows::FindText(std::string_view text, int startRow, TextMatch match, int column) const {
  auto matches = [&](std::string_view cell) {
    return match == TextMatch::Contains ? cell.find(text) != std::string_view::npos : cell == text;
  };
  for (int row = std::max(startRow, 1); row <= RowCount(); ++row) {
    if (column == kAllColumns) {
      for (int c = 1; c <= ColumnCount(); ++c) {
        if (matches(CellText(row, c))) return row;
      }
    } else if (IsCell(row, column) && matches(CellText(row, column))) {
      return row;
    }
  }
  return 0;
}

// Returns the first row at or after startRow whose data equals `data`, or 0.
int ListRows::FindRowData(int data, int startRow) const {
  for (int row = std::max(startRow, 1); row <= RowCount(); ++row) {
    if (Row(row)->data == data) return row;
  }
  return 0;
}

// ---- focus and selection ----------------------------------------------------------------

int ListRows::FocusRow(int row, std::vector<int>& repaint) {
  ClearSelection();
  if (ListRow* old = Row(m_focusedRow)) {
    old->state = kRowNormal;
    repaint.push_back(m_focusedRow);
  }
  m_focusedRow = IsRow(row) ? row : 0;
  if (ListRow* focused = Row(m_focusedRow)) {
    focused->state = kRowSelected;
    m_selected.push_back(m_focusedRow);
    repaint.push_back(m_focusedRow);
  }
  return m_focusedRow;
}

// Returns false only for a non-row; `changed` tells whether the row was not already selected.
bool ListRows::SelectRow(int row, bool& changed) {
  changed = false;
  if (!IsRow(row)) return false;
  if (SelectionPosition(row) != 0) return true;
  m_selected.push_back(row);
  Row(row)->state = kRowSelected;
  changed = true;
  return true;
}

bool ListRows::DeselectRow(int row, bool& changed) {
  changed = false;
  if (!IsRow(row)) return false;
  if (SelectionPosition(row) == 0) return true;
  std::erase(m_selected, row);
  Row(row)->state = kRowNormal;
  changed = true;
  return true;
}

// The row's 1-based place in m_selected, or 0 when it is not selected; a linear search.
int ListRows::SelectionPosition(int row) const {
  const auto found = std::find(m_selected.begin(), m_selected.end(), row);
  return found == m_selected.end() ? 0 : static_cast<int>(found - m_selected.begin()) + 1;
}

// Returns the rows that were selected so the caller can repaint them.
std::vector<int> ListRows::ClearSelection() {
  std::vector<int> cleared;
  cleared.swap(m_selected);
  for (int row : cleared) SetRowState(row, kRowNormal);
  return cleared;
}

void ListRows::UnfocusOtherThan(int keep, std::vector<int>& repaint) {
  if (m_focusedRow == 0 || m_focusedRow == keep) return;
  SetRowState(m_focusedRow, kRowNormal);
  // Drawn normal, it is no longer selected either; left in the selection it
  // would be added a second time by the next Ctrl press.
  std::erase(m_selected, m_focusedRow);
  repaint.push_back(m_focusedRow);
  m_focusedRow = 0;
}

// Applies a press by selection mode and modifier. Except for Shift, the pressed row becomes the
// focused row at the end.
PressOutcome ListRows::Press(int row, PressButton button, PressModifier modifier, SelectionMode mode) {
  PressOutcome outcome;
  if (!IsRow(row)) return outcome;
  // In single mode only the hot row is selected; any other row just becomes focused.
  if (mode == SelectionMode::Single) {
    // A row that scrolled under a resting pointer is focused, not selected.
    if (row == m_hotRow) {
      UnfocusOtherThan(row, outcome.repaint);
      SetRowState(row, kRowSelected);
      outcome.repaint.push_back(row);
    }
  } else if (modifier == PressModifier::Control) {
    // The toggle follows what the row shows; a row is listed once however
    // its state was set.
    if (RowState(row) == kRowSelected) {
      SetRowState(row, kRowNormal);
      std::erase(m_selected, row);
    } else {
      SetRowState(row, kRowSelected);
      if (SelectionPosition(row) == 0) m_selected.push_back(row);
    }
    outcome.repaint.push_back(row);
  } else if (modifier == PressModifier::Shift) {
    // Selects the display positions from the anchor to the pressed row, inclusive, in that order.
    // Example: focused row 5 shown at position 2 and row 1 pressed at position 4 selects the rows
    // at positions 2, 3 and 4.
    ClearSelection();
    // Without a focused row the range starts at the pressed row itself. The
    // range is the rows shown between the two.
    const int anchor = PositionOf(IsRow(m_focusedRow) ? m_focusedRow : row);
    const int end = PositionOf(row);
    const int step = end >= anchor ? 1 : -1;
    for (int position = anchor;; position += step) {
      SetRowState(RowAt(position), kRowSelected);
      m_selected.push_back(RowAt(position));
      if (position == end) break;
    }
    outcome.repaintAll = true;
    return outcome;  // the focused row stays the anchor of the next Shift press
  } else {
    // A left press, or any press on an unselected row, leaves the pressed row as the only
    // selection; a non-left press on a selected row keeps the whole selection.
    const bool found = SelectionPosition(row) != 0;
    if (button == PressButton::Left || !found) {
      for (int selected : m_selected) {
        if (selected == row) continue;
        SetRowState(selected, kRowNormal);
        outcome.repaint.push_back(selected);
      }
      m_selected.clear();
      UnfocusOtherThan(row, outcome.repaint);
      m_selected.push_back(row);
      if (!found) {
        SetRowState(row, kRowSelected);
        outcome.repaint.push_back(row);
      }
    }
  }
  m_focusedRow = row;
  return outcome;
}

// ---- the pointer over the rows -------------------------------------------------------------

void ListRows::CoolHotRow(std::vector<int>& repaint) {
  // A selected hot row keeps both its look and its place as m_hotRow.
  if (m_hotRow == 0 || RowState(m_hotRow) == kRowSelected) return;
  SetRowState(m_hotRow, kRowNormal);
  repaint.push_back(m_hotRow);
  m_hotRow = 0;
}

// True when hovering in Select mode would move the focus to a different row.
bool ListRows::HoverMovesFocus(int row, HoverMode mode) const {
  return mode == HoverMode::Select && IsRow(row) && row != m_focusedRow;
}

HoverOutcome ListRows::Hover(int row, int column, HoverMode mode) {
  HoverOutcome outcome;
  // In Select mode hovering focuses and draws the row selected without adding it to m_selected.
  if (mode == HoverMode::Select && IsRow(row)) {
    if (row == m_focusedRow) return outcome;
    UnfocusOtherThan(row, outcome.repaint);
    SetRowState(row, kRowSelected);
    outcome.repaint.push_back(row);
    m_focusedRow = row;
    return outcome;
  }
  if (!IsRow(row)) {
    // Off the rows the tooltip is reset to an empty value and the hot row cools.
    outcome.tooltip.emplace();
    CoolHotRow(outcome.repaint);
    return outcome;
  }
  // On the same row a tooltip is given only when the column changes; an unset tooltip leaves the
  // current one.
  if (row == m_hotRow) {
    if (column != m_hotColumn) {
      m_hotColumn = column;
      outcome.tooltip.emplace(CellText(row, column));
    }
    return outcome;
  }
  // A selected hot row keeps its look, and a selected row does not turn hot.
  if (IsRow(m_hotRow) && RowState(m_hotRow) != kRowSelected) {
    SetRowState(m_hotRow, kRowNormal);
    outcome.repaint.push_back(m_hotRow);
  }
  if (RowState(row) != kRowSelected) {
    SetRowState(row, kRowHot);
    outcome.repaint.push_back(row);
  }
  m_hotRow = row;
  m_hotColumn = column;
  outcome.tooltip.emplace(CellText(row, column));
  return outcome;
}

HoverOutcome ListRows::Leave() {
  HoverOutcome outcome;
  CoolHotRow(outcome.repaint);
  return outcome;
}

// ---- the order rows show in ----------------------------------------------------------------

std::optional<std::string> ListRows::KeyOf(int row) const {
  // Requires a valid sort column with a sort key; a null key puts the row last.
  return m_columns[static_cast<std::size_t>(m_order.column - 1)].sortKey(CellText(row, m_order.column));
}

// A strict total order. Example, ascending keys "b", "a" and none for rows 1, 2, 3 show as 2, 1,
// 3; descending gives 1, 2, 3, since rows without a key and equal keys keep row-number order
// either way.
bool ListRows::ShowsAbove(const std::optional<std::string>& a, int rowA, const std::optional<std::string>& b,
                          int rowB) const {
  if (a.has_value() != b.has_value()) return a.has_value();  // no value: last in both directions
  if (a && *a != *b) return m_order.direction == SortDirection::Ascending ? *a < *b : *b < *a;
  return rowA < rowB;
}

void ListRows::NotePositions(int from, int to) {
  // Rewrites the row-to-position map for display positions from..to inclusive.
  for (int position = from; position <= to; ++position)
    m_positions[static_cast<std::size_t>(m_shown[static_cast<std::size_t>(position - 1)] - 1)] = position;
}

void ListRows::Place(int row) {
  // m_shown must hold every other row in order; the binary search below depends on it.
  int& position = m_positions[static_cast<std::size_t>(row - 1)];
  // A row not shown yet changes the positions from its place to the end.
  int changedFrom = RowCount();
  if (position != 0) {
    changedFrom = position;
    m_shown.erase(m_shown.begin() + (position - 1));
  }
  // Ties go by row number, so the order is total and a placed row lands
  // exactly where sorting every row would put it.
  const std::optional<std::string> key = KeyOf(row);
  // Finds the first shown row that does not show above this one; each probe makes that row's key
  // again.
  const auto place = std::partition_point(m_shown.begin(), m_shown.end(),
                                          [&](int other) { return ShowsAbove(KeyOf(other), other, key, row); });
  const int placed = static_cast<int>(place - m_shown.begin()) + 1;
  m_shown.insert(place, row);
  // Only positions between the old and new place change. Example: a row moving from 5 to 2
  // rewrites positions 2..5; a new row rewrites from its place to the end.
  NotePositions(std::min(changedFrom, placed), std::max(changedFrom, placed));
}

bool ListRows::SortBy(int column, SortDirection direction) {
  const ListColumn* sorting = Column(column);
  // A column without a sort key is refused and the current order stays.
  if (!sorting || !sorting->sortKey) return false;
  m_order = {column, direction};
  // Each key is made once: a comparison would otherwise make two.
  std::vector<std::optional<std::string>> keys;
  keys.reserve(m_rows.size());
  for (int row = 1; row <= RowCount(); ++row) keys.push_back(KeyOf(row));
  m_shown.resize(m_rows.size());
  // Starts from rows 1..n in number order, then sorts by key.
  std::iota(m_shown.begin(), m_shown.end(), 1);
  std::sort(m_shown.begin(), m_shown.end(), [&](int a, int b) {
    return ShowsAbove(keys[static_cast<std::size_t>(a - 1)], a, keys[static_cast<std::size_t>(b - 1)], b);
  });
  m_positions.assign(m_rows.size(), 0);
  NotePositions(1, RowCount());
  return true;
}

void ListRows::Unsort() {
  m_order = SortOrder();
  std::vector<int>().swap(m_shown);
  std::vector<int>().swap(m_positions);
}

// Replacing the sort column's key re-sorts in the same direction; clearing it drops the order.
bool ListRows::SetSortKey(int column, SortKey key) {
  ListColumn* changed = Column(column);
  if (!changed) return false;
  changed->sortKey = std::move(key);
  if (column != m_order.column) return true;
  if (changed->sortKey) {
    SortBy(column, m_order.direction);
  } else {
    Unsort();
  }
  return true;
}

int ListRows::RowAt(int position) const {
  // Positions share the range 1..RowCount() with row numbers, so IsRow checks them too; unsorted,
  // position and row are the same.
  if (!IsRow(position)) return 0;
  return Sorted() ? m_shown[static_cast<std::size_t>(position - 1)] : position;
}

int ListRows::PositionOf(int row) const {
  if (!IsRow(row)) return 0;
  return Sorted() ? m_positions[static_cast<std::size_t>(row - 1)] : row;
}

std::vector<int> ListRows::RowsInShownOrder() const {
  if (Sorted()) return m_shown;
  std::vector<int> rows(m_rows.size());
  std::iota(rows.begin(), rows.end(), 1);
  return rows;
}

std::vector<int> ListRows::SelectedRowsInShownOrder() const {
  std::vector<int> rows = m_selected;
  // m_selected keeps insertion order; this copy is ordered by display position.
  std::sort(rows.begin(), rows.end(), [&](int a, int b) { return PositionOf(a) < PositionOf(b); });
  return rows;
}

void ListRows::SelectAll() {
  // Also marks every row selected, though m_selected lists them in display order.
  m_selected = RowsInShownOrder();
  for (auto& row : m_rows) row.state = kRowSelected;
}

std::size_t ListRows::ApproximateBytes() const {
  // Counts reserved capacity rather than used size, so the figure can exceed what the rows hold.
  std::size_t bytes = m_rows.capacity() * sizeof(ListRow) + (m_shown.capacity() + m_positions.capacity()) * sizeof(int);
  for (const auto& row : m_rows) bytes += row.texts.Capacity() + row.images.capacity() * sizeof(int);
  return bytes;
}
