#include "ui/controls/listview/ListRows.h"

#include <algorithm>
#include <cstring>

// ---- cell texts ------------------------------------------------------------------

namespace {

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

CellTexts::CellTexts(std::size_t count) { Rebuild(std::vector<std::string_view>(count)); }

std::size_t CellTexts::Count() const { return m_block.empty() ? 0 : ReadWord(m_block, 0); }

std::string_view CellTexts::Get(std::size_t index) const {
  const std::size_t count = Count();
  if (index >= count) return {};
  const std::size_t textStart = kWord * (count + 1);
  const std::size_t begin = index == 0 ? 0 : ReadWord(m_block, kWord * index);
  const std::size_t end = ReadWord(m_block, kWord * (index + 1));
  return std::string_view(m_block).substr(textStart + begin, end - begin);
}

std::vector<std::string_view> CellTexts::Views() const {
  std::vector<std::string_view> views(Count());
  for (std::size_t i = 0; i < views.size(); ++i) views[i] = Get(i);
  return views;
}

void CellTexts::Rebuild(const std::vector<std::string_view>& cells) {
  if (cells.empty()) {
    std::string().swap(m_block);
    return;
  }
  std::size_t textBytes = 0;
  for (const auto cell : cells) textBytes += cell.size();
  std::string block;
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
  auto cells = Views();
  if (index >= cells.size()) return;
  cells[index] = text;
  Rebuild(cells);
}

void CellTexts::Insert(std::size_t index) {
  auto cells = Views();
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
  const int count = ColumnCount();
  if (index < 0 || index > count + 1) return 0;
  const int position = index == 0 ? count + 1 : index;
  if (count == 0) column.alignment = 0;
  const auto at = static_cast<std::size_t>(position - 1);
  m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(at), std::move(column));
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
  m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(at));
  for (auto& row : m_rows) {
    row.texts.Erase(at);
    if (!row.images.empty()) row.images.erase(row.images.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return true;
}

const ListColumn* ListRows::Column(int index) const {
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
  if (ColumnCount() == 0 || index < 0 || index > count + 1) return 0;
  const int position = index == 0 ? count + 1 : index;
  ListRow row;
  row.texts = CellTexts(static_cast<std::size_t>(ColumnCount()));
  row.texts.Set(0, text);
  if (values.image != -1) {
    row.images.assign(static_cast<std::size_t>(ColumnCount()), -1);
    row.images[0] = values.image;
  }
  row.textColor = values.textColor;
  row.data = values.data;
  row.indent = values.indent;
  m_rows.insert(m_rows.begin() + (position - 1), std::move(row));
  for (int& selected : m_selected) ShiftFrom(selected, position, 1);
  if (position < count + 1) {
    ShiftFrom(m_focusedRow, position, 1);
    ShiftFrom(m_hotRow, position, 1);
  }
  return position;
}

bool ListRows::DeleteRow(int row) {
  if (!IsRow(row)) return false;
  std::erase(m_selected, row);
  for (int& selected : m_selected) ShiftFrom(selected, row + 1, -1);
  if (m_focusedRow == row) m_focusedRow = 0;
  if (m_hotRow == row) m_hotRow = 0;
  ShiftFrom(m_focusedRow, row + 1, -1);
  ShiftFrom(m_hotRow, row + 1, -1);
  m_rows.erase(m_rows.begin() + (row - 1));
  return true;
}

void ListRows::Clear() {
  std::vector<ListRow>().swap(m_rows);
  m_selected.clear();
  m_focusedRow = 0;
  m_hotRow = 0;
  m_hotColumn = 0;
}

const ListRow* ListRows::Row(int row) const { return IsRow(row) ? &m_rows[static_cast<std::size_t>(row - 1)] : nullptr; }
ListRow* ListRows::Row(int row) { return IsRow(row) ? &m_rows[static_cast<std::size_t>(row - 1)] : nullptr; }

bool ListRows::SetCellText(int row, int column, std::string_view text) {
  if (!IsCell(row, column)) return false;
  Row(row)->texts.Set(static_cast<std::size_t>(column - 1), text);
  return true;
}

std::string_view ListRows::CellText(int row, int column) const {
  if (!IsCell(row, column)) return {};
  return Row(row)->texts.Get(static_cast<std::size_t>(column - 1));
}

bool ListRows::SetCellImage(int row, int column, int image) {
  if (!IsCell(row, column)) return false;
  auto& images = Row(row)->images;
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

int ListRows::SelectionPosition(int row) const {
  const auto found = std::find(m_selected.begin(), m_selected.end(), row);
  return found == m_selected.end() ? 0 : static_cast<int>(found - m_selected.begin()) + 1;
}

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

PressOutcome ListRows::Press(int row, PressButton button, PressModifier modifier, SelectionMode mode) {
  PressOutcome outcome;
  if (!IsRow(row)) return outcome;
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
    ClearSelection();
    // Without a focused row the range starts at the pressed row itself.
    const int anchor = IsRow(m_focusedRow) ? m_focusedRow : row;
    const int step = row >= anchor ? 1 : -1;
    for (int r = anchor;; r += step) {
      SetRowState(r, kRowSelected);
      m_selected.push_back(r);
      if (r == row) break;
    }
    outcome.repaintAll = true;
    return outcome;  // the focused row stays the anchor of the next Shift press
  } else {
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
  if (m_hotRow == 0 || RowState(m_hotRow) == kRowSelected) return;
  SetRowState(m_hotRow, kRowNormal);
  repaint.push_back(m_hotRow);
  m_hotRow = 0;
}

bool ListRows::HoverMovesFocus(int row, HoverMode mode) const {
  return mode == HoverMode::Select && IsRow(row) && row != m_focusedRow;
}

HoverOutcome ListRows::Hover(int row, int column, HoverMode mode) {
  HoverOutcome outcome;
  if (mode == HoverMode::Select && IsRow(row)) {
    if (row == m_focusedRow) return outcome;
    UnfocusOtherThan(row, outcome.repaint);
    SetRowState(row, kRowSelected);
    outcome.repaint.push_back(row);
    m_focusedRow = row;
    return outcome;
  }
  if (!IsRow(row)) {
    outcome.tooltip.emplace();
    CoolHotRow(outcome.repaint);
    return outcome;
  }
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

std::size_t ListRows::ApproximateBytes() const {
  std::size_t bytes = m_rows.capacity() * sizeof(ListRow);
  for (const auto& row : m_rows) bytes += row.texts.Capacity() + row.images.capacity() * sizeof(int);
  return bytes;
}
