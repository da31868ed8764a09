/*
 * Implements the in-memory controls, each guarding its state with its own mutex so several threads
 * can share them. The list view numbers rows and columns from 1, and row 0 means no row: the focus
 * after creation or DeleteAllRows.
 */
#include "app/MemoryControls.h"

std::string MemoryEditBox::Text() {
  std::lock_guard lock(m_mutex);
  return m_text;
}

void MemoryEditBox::SetText(std::string text) {
  std::lock_guard lock(m_mutex);
  m_text = std::move(text);
}

void MemoryLabel::Text(std::string_view text) {
  std::lock_guard lock(m_mutex);
  // Writing the same text again does not count, so Changes tells real updates apart from repeats.
  if (m_text == text) return;
  m_text = text;
  ++m_changes;
}

std::string MemoryLabel::Text() {
  std::lock_guard lock(m_mutex);
  return m_text;
}

int MemoryLabel::Changes() {
  std::lock_guard lock(m_mutex);
  return m_changes;
}

void MemoryListView::DeleteAllRows() {
  std::lock_guard lock(m_mutex);
  m_rows.clear();
  m_focusedRow = 0;
}

int MemoryListView::RowCount() {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_rows.size());
}

int MemoryListView::InsertRow(std::string_view text) {
  std::lock_guard lock(m_mutex);
  // A list without columns takes no row and answers 0.
  if (m_columns < 1) return 0;
  std::vector<std::string> row(static_cast<std::size_t>(m_columns));
  row[0] = text;
  m_rows.push_back(std::move(row));
  // The new row's number is its 1-based position, so the first insert gives 1.
  return static_cast<int>(m_rows.size());
}

void MemoryListView::SetCellText(int row, int column, std::string_view text) {
  std::lock_guard lock(m_mutex);
  if (row < 1 || row > static_cast<int>(m_rows.size()) || column < 1 || column > m_columns) return;
  m_rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = text;
}

std::string MemoryListView::CellText(int row, int column) {
  std::lock_guard lock(m_mutex);
  // Out-of-range cells read as empty text, so FocusedRow's 0 with nothing focused gives the empty
  // string.
  if (row < 1 || row > static_cast<int>(m_rows.size()) || column < 1 || column > m_columns) return {};
  return m_rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

int MemoryListView::FocusedRow() {
  std::lock_guard lock(m_mutex);
  return m_focusedRow;
}

void MemoryListView::PressRow(int row) {
  std::lock_guard lock(m_mutex);
  // A press outside the rows leaves the focus where it was.
  if (row >= 1 && row <= static_cast<int>(m_rows.size())) m_focusedRow = row;
}

std::vector<std::vector<std::string>> MemoryListView::Rows() {
  std::lock_guard lock(m_mutex);
  return m_rows;
}

void MemorySearchNotices::Progressed(unsigned generation, const SearchProgress& progress) {
  std::lock_guard lock(m_mutex);
  m_reports.push_back({generation, progress});
}

std::vector<MemorySearchNotices::Report> MemorySearchNotices::Reports() {
  std::lock_guard lock(m_mutex);
  return m_reports;
}
