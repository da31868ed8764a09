/*
 * Each call takes a ControlGate pass, tests it and holds it until it returns, so the gate's Close
 * cannot finish while a toolkit call is under way. A refused pass makes the call do nothing, and a
 * read then returns "", 0 or false.
 */
#include "app/ControlAdapters.h"

#include "ui/controls/editbox/EditBox.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/listview/ListView.h"
#include "ui/controls/radiobutton/RadioButton.h"

std::string EditBoxAdapter::Text() {
  ControlGate::Pass pass(m_gate);
  return pass ? m_box.Text() : std::string();
}

void LabelAdapter::Text(std::string_view text) {
  ControlGate::Pass pass(m_gate);
  if (pass) m_label.Text(text);
}

std::string LabelAdapter::Text() {
  ControlGate::Pass pass(m_gate);
  return pass ? m_label.Text() : std::string();
}

bool RadioButtonAdapter::Checked() {
  ControlGate::Pass pass(m_gate);
  return pass && m_button.Checked();
}

void ListViewAdapter::DeleteAllRows() {
  ControlGate::Pass pass(m_gate);
  if (pass) m_list.DeleteAllRows();
}

int ListViewAdapter::RowCount() {
  ControlGate::Pass pass(m_gate);
  return pass ? m_list.RowCount() : 0;
}

int ListViewAdapter::InsertRow(std::string_view text) {
  ControlGate::Pass pass(m_gate);
  return pass ? m_list.InsertRow(text) : 0;
}

void ListViewAdapter::SetCellText(int row, int column, std::string_view text) {
  ControlGate::Pass pass(m_gate);
  if (pass) m_list.SetCellText(row, column, text);
}

// The one pass covers the whole row. The cells go to the list directly, not through this adapter's
// own methods, so no nested pass is taken and a closing gate waits for the complete row.
int ListViewAdapter::AppendRow(std::span<const std::string_view> cells) {
  ControlGate::Pass pass(m_gate);
  if (!pass) return 0;
  const int row = m_list.InsertRow(cells.empty() ? std::string_view() : cells.front());
  if (row == 0) return 0;
  for (std::size_t cell = 1; cell < cells.size(); ++cell) {
    // Only the last cell redraws. For {"a","b","c"}, "a" is the first cell of the inserted row,
    // "b" goes to column 2 without a redraw, and "c" goes to column 3 with one.
    const RedrawOption redraw = cell + 1 == cells.size() ? RedrawOption::Yes : RedrawOption::No;
    m_list.SetCellText(row, static_cast<int>(cell) + 1, cells[cell], redraw);
  }
  return row;
}

std::string ListViewAdapter::CellText(int row, int column) {
  ControlGate::Pass pass(m_gate);
  return pass ? m_list.CellText(row, column) : std::string();
}

int ListViewAdapter::FocusedRow() {
  ControlGate::Pass pass(m_gate);
  return pass ? m_list.FocusedRow() : 0;
}
