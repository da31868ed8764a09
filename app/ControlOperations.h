#pragma once
// The operations through which the application reads and writes the main
// window's controls. The application implements them twice: over the
// toolkit's real controls (ControlAdapters.h, which the toolkit itself never
// sees) and as the in-memory stand-ins of MemoryControls.h, which tests and
// console tools use.
//
// Texts are code-page-936 byte strings. Row and column numbers are 1-based;
// 0 means none. Unless noted, an operation may be called from any thread:
// each implementation keeps its own data consistent.

#include <span>
#include <string>
#include <string_view>

#include "app/SearchStatus.h"

class EditBoxOperations {
 public:
  virtual ~EditBoxOperations() = default;
  // A copy of the whole text (lines joined by CR LF); "" for an empty box.
  virtual std::string Text() = 0;
};

class LabelOperations {
 public:
  virtual ~LabelOperations() = default;
  // Shows `text` from the next repaint on; an equal text changes nothing.
  virtual void Text(std::string_view text) = 0;
  virtual std::string Text() = 0;
};

class RadioButtonOperations {
 public:
  virtual ~RadioButtonOperations() = default;
  // Whether this button is the checked one of its group. UI thread.
  virtual bool Checked() = 0;
};

class ListViewOperations {
 public:
  virtual ~ListViewOperations() = default;
  // Removes every row; the list scrolls back to the top.
  virtual void DeleteAllRows() = 0;
  virtual int RowCount() = 0;
  // Appends a row whose first cell is `text` and the others empty; returns
  // its number (the new row count), or 0 for a list without columns.
  virtual int InsertRow(std::string_view text) = 0;
  // Stores a copy of `text`; a row or column that does not exist is ignored.
  virtual void SetCellText(int row, int column, std::string_view text) = 0;
  // Appends a row with `cells` in columns 1, 2, ... (columns beyond them
  // empty, cells beyond the columns ignored); returns its number, or 0 for a
  // list without columns. By default InsertRow and SetCellText one cell
  // after another; a list on the screen draws the row once, complete.
  virtual int AppendRow(std::span<const std::string_view> cells);
  // A copy of the cell's text; "" for a cell that does not exist.
  virtual std::string CellText(int row, int column) = 0;
  // The row last pressed with the mouse; 0 when none. UI thread.
  virtual int FocusedRow() = 0;
};

inline int ListViewOperations::AppendRow(std::span<const std::string_view> cells) {
  const int row = InsertRow(cells.empty() ? std::string_view() : cells.front());
  if (row == 0) return 0;
  for (std::size_t cell = 1; cell < cells.size(); ++cell) SetCellText(row, static_cast<int>(cell) + 1, cells[cell]);
  return row;
}

class SearchNoticeOperations {
 public:
  virtual ~SearchNoticeOperations() = default;
  // The search engine answered with its verification page instead of
  // results. Tells the user on the UI thread, never on the caller's; returns
  // at once. Any thread.
  virtual void EngineRefused() = 0;
  // The search of `generation` (SearchTicket) has come this far: once when
  // it starts, after each result page and once when it ends (progress.end
  // is no longer Running). Tells the UI thread, never waits for it; a later
  // report may stand in for an earlier one that was not told yet, so each
  // report is the whole record. Any thread.
  virtual void Progressed(unsigned generation, const SearchProgress& progress) = 0;
};
