// The list view's rows model under random sequences of column and row
// edits, cell writes, presses, pointer moves and searches, checked after
// every step against a plain reference (a table of cell texts and row data).
// Besides the texts, the model must keep its row numbers sound through
// inserts and deletes: the selection lists existing rows once each, the
// focused and hot rows exist or are 0, and every row it asks to repaint
// exists.
//
// Input: operations of an opcode byte and operands.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "ui/controls/listview/ListRows.h"

namespace {

// One row of the reference: `cells[c - 1]` holds column c's text, and every row has exactly
// `columns` cells, because column inserts and deletes edit every row and new rows are built with
// that many cells.
struct ReferenceRow {
  std::vector<std::string> cells;
  int data = 0;
};

// Rows are 1-based as in the model, so row r is `rows[r - 1]`; `columns` is kept apart so a table
// without rows still knows its column count.
struct Reference {
  int columns = 0;
  std::vector<ReferenceRow> rows;
  int RowCount() const { return static_cast<int>(rows.size()); }
};

// Texts with NULs, double-byte characters and repeats, so searches find
// several rows.
std::string TakeCellText(FuzzInput& input) {
  static const std::string kTexts[] = {"", "a", "ab", "b", std::string("a\0b", 3), "\xD6\xD0", "\xD6\xD0\xCE\xC4", "abc"};
  // One draw in eight reads a free text of up to 24 bytes from the input; the others pick a fixed
  // text, so equal cells are common.
  if (input.TakeInt(0, 7) == 0) return input.TakeText(24);
  return kTexts[input.TakeByte() % std::size(kTexts)];
}

// Scans row by row from `startRow`, where any start below 1 means row 1, and returns the first row
// with a matching cell, or 0. With Contains, an empty text matches the first row scanned, since
// `find("")` gives 0. A column other than kAllColumns and outside the cells matches nothing.
int ReferenceFind(const Reference& reference, std::string_view text, int startRow, TextMatch match, int column) {
  for (int row = std::max(startRow, 1); row <= reference.RowCount(); ++row) {
    const auto& cells = reference.rows[static_cast<std::size_t>(row - 1)].cells;
    for (int c = 1; c <= static_cast<int>(cells.size()); ++c) {
      if (column != kAllColumns && c != column) continue;
      const std::string& cell = cells[static_cast<std::size_t>(c - 1)];
      if (match == TextMatch::Exact ? cell == text : cell.find(text) != std::string::npos) return row;
    }
  }
  return 0;
}

// Each row is checked against the model as it is after the call, so a repaint list naming a row
// that the call itself removed fails.
void CheckRows(const std::vector<int>& rows, const ListRows& model, const char* property) {
  for (int row : rows) FuzzCheck(model.IsRow(row), property);
}

// Runs after every step; the count check comes first, so a mismatch aborts the run before the
// loops below index rows or columns the model lacks.
void CheckAgainst(const ListRows& model, const Reference& reference) {
  FuzzCheck(model.ColumnCount() == reference.columns && model.RowCount() == reference.RowCount(),
            "the model has the reference's columns and rows");
  for (int row = 1; row <= reference.RowCount(); ++row) {
    const ReferenceRow& expected = reference.rows[static_cast<std::size_t>(row - 1)];
    FuzzCheck(model.Row(row)->data == expected.data, "every row keeps its data");
    for (int column = 1; column <= reference.columns; ++column)
      FuzzCheck(model.CellText(row, column) == expected.cells[static_cast<std::size_t>(column - 1)],
                "every cell holds the reference's text");
    // Columns 0 and `columns + 1` probe both edges just outside the table.
    FuzzCheck(model.CellText(row, 0).empty() && model.CellText(row, reference.columns + 1).empty(),
              "cells outside the columns read as empty");
  }
  const std::vector<int>& selected = model.SelectedRows();
  CheckRows(selected, model, "the selection lists existing rows");
  // A sorted copy puts equal rows side by side: {3, 1, 3} becomes {1, 3, 3}, where adjacent_find
  // sees the repeat.
  std::vector<int> sorted = selected;
  std::sort(sorted.begin(), sorted.end());
  FuzzCheck(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(), "the selection lists a row once");
  FuzzCheck(model.FocusedRow() == 0 || model.IsRow(model.FocusedRow()), "the focused row exists or is none");
  FuzzCheck(model.HotRow() == 0 || model.IsRow(model.HotRow()), "the hot row exists or is none");
}

}  // namespace

// Each run starts from an empty model and reference and takes at most 300 steps, so a long input
// cannot make a run unbounded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  ListRows model;
  Reference reference;
  for (int step = 0; step < 300 && !input.Empty(); ++step) {
    // Row ranges are taken before the step and reach past both ends, so -1, 0 and rows + 1 test
    // refusals beside the rows 1..rows.
    const int rows = reference.RowCount();
    // Sixteen opcodes; 15 falls to the search case. Three give row inserts against one delete, so
    // tables tend to grow.
    switch (input.TakeInt(0, 15)) {
      case 0: {
        // Index 0 appends; -1 and columns + 2 are refused. With 2 columns, 0 and 3 both give
        // column 3, and 4 gives 0.
        const int index = input.TakeInt(-1, reference.columns + 2);
        const int result = model.InsertColumn(index, ListColumn{});
        const bool valid = index >= 0 && index <= reference.columns + 1;
        FuzzCheck(result == (valid ? (index == 0 ? reference.columns + 1 : index) : 0), "InsertColumn answers as promised");
        if (!valid) break;
        const int position = index == 0 ? reference.columns + 1 : index;
        // The new column starts empty in every existing row.
        for (auto& row : reference.rows) row.cells.insert(row.cells.begin() + (position - 1), std::string());
        ++reference.columns;
        break;
      }
      case 1: {
        const int index = input.TakeInt(-1, reference.columns + 1);
        const bool valid = index >= 1 && index <= reference.columns;
        FuzzCheck(model.DeleteColumn(index) == valid, "DeleteColumn refuses a missing column only");
        if (!valid) break;
        for (auto& row : reference.rows) row.cells.erase(row.cells.begin() + (index - 1));
        --reference.columns;
        break;
      }
      case 2: case 3: case 4: {
        const int index = input.TakeInt(-1, rows + 2);
        const std::string text = TakeCellText(input);
        NewRowValues values;
        values.data = input.TakeInt(0, 9);
        values.image = input.TakeInt(-1, 3);
        const int result = model.InsertRow(index, text, values);
        // A row is refused while there are no columns, whatever the index.
        const bool valid = reference.columns > 0 && index >= 0 && index <= rows + 1;
        FuzzCheck(result == (valid ? (index == 0 ? rows + 1 : index) : 0), "InsertRow answers as promised");
        if (!valid) break;
        // The new row gets one cell per column; only the first holds the text, the others stay
        // empty.
        ReferenceRow row{std::vector<std::string>(static_cast<std::size_t>(reference.columns)), values.data};
        row.cells[0] = text;
        reference.rows.insert(reference.rows.begin() + (result - 1), row);
        break;
      }
      case 5: {
        const int row = input.TakeInt(-1, rows + 1);
        const bool valid = row >= 1 && row <= rows;
        FuzzCheck(model.DeleteRow(row) == valid, "DeleteRow refuses a missing row only");
        if (valid) reference.rows.erase(reference.rows.begin() + (row - 1));
        break;
      }
      case 6:
        // Clears only one time in four. The reference keeps its columns, so the model must keep
        // its columns through Clear as well.
        if (input.TakeInt(0, 3) == 0) {
          model.Clear();
          reference.rows.clear();
        }
        break;
      case 7: {
        const int row = input.TakeInt(-1, rows + 1), column = input.TakeInt(-1, reference.columns + 1);
        const std::string text = TakeCellText(input);
        const bool valid = row >= 1 && row <= rows && column >= 1 && column <= reference.columns;
        FuzzCheck(model.SetCellText(row, column, text) == valid, "SetCellText refuses a missing cell only");
        if (valid) reference.rows[static_cast<std::size_t>(row - 1)].cells[static_cast<std::size_t>(column - 1)] = text;
        break;
      }
      case 8: {
        const int row = input.TakeInt(-1, rows + 1), column = input.TakeInt(-1, reference.columns + 1);
        // The reference holds no images, so the image is checked only here, right after the write
        // and only for an existing cell.
        const int image = input.TakeInt(-2, 5);
        model.SetCellImage(row, column, image);
        if (model.IsCell(row, column)) FuzzCheck(model.CellImage(row, column) == image, "a cell shows the image set");
        break;
      }
      case 9: case 10: {
        const int row = input.TakeInt(-1, rows + 1);
        const auto button = input.TakeBool() ? PressButton::Right : PressButton::Left;
        // The three values 0 to 2 are cast to the modifier.
        const auto modifier = static_cast<PressModifier>(input.TakeInt(0, 2));
        const auto mode = input.TakeBool() ? SelectionMode::Multiple : SelectionMode::Single;
        const PressOutcome outcome = model.Press(row, button, modifier, mode);
        CheckRows(outcome.repaint, model, "a press repaints existing rows");
        break;
      }
      case 11: {
        // Hover ranges start at 0, not -1.
        const int row = input.TakeInt(0, rows + 1), column = input.TakeInt(0, reference.columns + 1);
        // The mode byte is read only when Hover is chosen, so the two branches use up different
        // amounts of input.
        const HoverOutcome outcome = input.TakeBool() ? model.Leave()
                                                      : model.Hover(row, column, input.TakeBool() ? HoverMode::Select
                                                                                                  : HoverMode::Highlight);
        CheckRows(outcome.repaint, model, "a pointer move repaints existing rows");
        break;
      }
      case 12: {
        const int row = input.TakeInt(-1, rows + 1);
        bool changed = false;
        if (input.TakeBool()) {
          // The expected answer comes from the model's own IsRow; CheckAgainst already holds its
          // row count equal to the reference's.
          FuzzCheck(model.SelectRow(row, changed) == model.IsRow(row), "SelectRow refuses a missing row only");
        } else {
          FuzzCheck(model.DeselectRow(row, changed) == model.IsRow(row), "DeselectRow refuses a missing row only");
        }
        break;
      }
      case 13: {
        std::vector<int> repaint;
        const int row = input.TakeInt(-1, rows + 1);
        model.FocusRow(row, repaint);
        // A missing row leaves focus at 0; an existing one becomes both focused and the only
        // selected row.
        FuzzCheck(model.FocusedRow() == (model.IsRow(row) ? row : 0), "FocusRow focuses an existing row or none");
        if (model.IsRow(row)) FuzzCheck(model.SelectedRows() == std::vector<int>{row}, "the focused row is the one selected");
        break;
      }
      case 14: {
        const auto cleared = model.ClearSelection();
        CheckRows(cleared, model, "the cleared selection lists existing rows");
        FuzzCheck(model.SelectedRows().empty(), "the selection is empty after clearing it");
        break;
      }
      default: {
        const std::string text = TakeCellText(input);
        const int start = input.TakeInt(-1, rows + 1);
        const auto match = input.TakeBool() ? TextMatch::Contains : TextMatch::Exact;
        // The column range includes kAllColumns and one past the last column, so a search over a
        // missing column is tried as well.
        const int column = input.TakeInt(kAllColumns, reference.columns + 1);
        FuzzCheck(model.FindText(text, start, match, column) == ReferenceFind(reference, text, start, match, column),
                  "FindText finds the reference's row");
        // Drawn from 0 to 9, the same range as row data, so searches often hit.
        const int wanted = input.TakeInt(0, 9);
        int expected = 0;
        // The expected row is the first one from max(start, 1) whose data equals `wanted`; the
        // loop stops at that hit, and 0 means none.
        for (int row = std::max(start, 1); row <= rows && expected == 0; ++row)
          if (reference.rows[static_cast<std::size_t>(row - 1)].data == wanted) expected = row;
        FuzzCheck(model.FindRowData(wanted, start) == expected, "FindRowData finds the reference's row");
        break;
      }
    }
    // Runs even after a refused operation, so a refusal that still changed the model is caught.
    CheckAgainst(model, reference);
  }
  return 0;
}
