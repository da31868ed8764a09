#pragma once
// The list view's rows and columns without any Windows dependency, so that
// the rules of the model (1-based indices, out-of-range reads and writes,
// selection order, indices shifted by inserts and deletes, what presses and
// pointer moves do to focus, selection and the hot row) are tested natively
// under the sanitizers too. The model holds no geometry: the view hit-tests
// and tells it which row and column the pointer is on.
//
// Not thread-safe by itself: ListView guards it with its own lock.
//
// Indices are 1-based, 0 means none. A read of a row or column that does not
// exist gives 0, -1 for an image, or the empty text; a write to one does
// nothing and reports false.
//
// Row numbers and positions: a row keeps its number whatever order the rows
// show in (numbers shift only when a row is inserted or deleted before it).
// Without a sort order the rows show in number order; with one, a row's
// position (1-based, from the top) comes from the sort column's key. Every
// operation takes and gives row numbers except RowAt and PositionOf, and the
// selection, focus and hot row are row numbers, so sorting never moves them
// to another row.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The texts of one row, kept in one block so that a row costs one allocation
// for all its texts: [count][end of each cell][the cells' bytes back to back],
// the numbers as 32-bit values. Cells may hold any bytes, NUL included.
class CellTexts {
 public:
  CellTexts() = default;
  explicit CellTexts(std::size_t count);

  std::size_t Count() const;
  // The cell's bytes; empty for an index past the end. 0-based.
  std::string_view Get(std::size_t index) const;
  void Set(std::size_t index, std::string_view text);
  // Inserts an empty cell before `index` (at the end when index == Count()).
  void Insert(std::size_t index);
  void Erase(std::size_t index);
  // Bytes held, for memory accounting.
  std::size_t Capacity() const { return m_block.capacity(); }

 private:
  std::vector<std::string_view> Views() const;
  void Rebuild(const std::vector<std::string_view>& cells);

  std::string m_block;  // empty: no cells
};

// A column's sort key, which the application chooses: the cell's text as
// bytes whose plain byte order (a shorter start first) is the order the rows
// sort in. No key: the cell has no value, and its row goes after every row
// with one in both directions. Called under the list's lock, on whichever
// thread changes a cell of the sort column: it must not call the list.
using SortKey = std::function<std::optional<std::string>(std::string_view cell)>;

struct ListColumn {
  std::string title;
  int alignment = 0;  // StringAlignment: 0 near, 1 centre, 2 far
  int width = 50;     // pixels
  int image = -1;     // index into the header image list, -1 none
  SortKey sortKey = {};  // empty: the column does not sort
};

enum class SortDirection { Ascending, Descending };

struct SortOrder {
  int column = 0;  // 0: the rows show in number order
  SortDirection direction = SortDirection::Ascending;
};

// Row states, as RowState reports them and painting reads them.
inline constexpr int kRowNormal = 0;
inline constexpr int kRowHot = 1;       // under the pointer
inline constexpr int kRowSelected = 4;  // selected, or focused in single selection

struct ListRow {
  CellTexts texts;
  std::vector<int> images;  // empty: every cell -1
  std::uint32_t textColor = 0;
  int state = kRowNormal;
  int data = 0;
  int indent = 0;
  int checkState = 0;
};

struct NewRowValues {
  int image = -1;
  int data = 0;
  int indent = 0;
  std::uint32_t textColor = 0;
};

enum class TextMatch { Exact, Contains };
inline constexpr int kAllColumns = -1;  // FindText: every cell of a row

enum class SelectionMode { Single, Multiple };
enum class PressButton { Left, Right };
enum class PressModifier { None, Control, Shift };

// What a press changed: rows to repaint one by one, or the whole view.
struct PressOutcome {
  std::vector<int> repaint;
  bool repaintAll = false;
};

// What the pointer does over the rows.
enum class HoverMode {
  Highlight,  // the row under the pointer gets the hot look and shows its cell's text as a tooltip
  Select,     // hot tracking: the row under the pointer becomes the focused, selected row
};

// What a move of the pointer changed.
struct HoverOutcome {
  std::vector<int> repaint;            // rows whose look changed, in the order to paint them
  std::optional<std::string> tooltip;  // the tooltip to show, "" to hide it; none: leave it
};

class ListRows {
 public:
  // ---- columns ---------------------------------------------------------------
  int ColumnCount() const { return static_cast<int>(m_columns.size()); }
  // index 0 appends and returns the new count; 1 <= index <= count + 1
  // inserts before that column and returns index; any other index inserts
  // nothing and returns 0. Every row gets an empty cell with image index 0.
  // The first column of an empty list is always near-aligned.
  int InsertColumn(int index, ListColumn column);
  bool DeleteColumn(int index);
  const ListColumn* Column(int index) const;
  ListColumn* Column(int index);
  int ColumnWidthSum() const;

  // ---- rows ------------------------------------------------------------------
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  // index 0 appends and returns the new count; 1 <= index <= count + 1
  // inserts and returns index; any other index, or a list without columns,
  // inserts nothing and returns 0. Selected, focused and hot row numbers at
  // or after the new row move down by one.
  int InsertRow(int index, std::string_view text, const NewRowValues& values);
  // Removes the row; it leaves the selection, and the selection, focused and
  // hot row numbers after it move up by one (a deleted focused or hot row
  // becomes none).
  bool DeleteRow(int row);
  void Clear();
  bool IsRow(int row) const { return row >= 1 && row <= RowCount(); }
  bool IsCell(int row, int column) const { return IsRow(row) && column >= 1 && column <= ColumnCount(); }
  const ListRow* Row(int row) const;
  ListRow* Row(int row);

  bool SetCellText(int row, int column, std::string_view text);
  std::string_view CellText(int row, int column) const;
  bool SetCellImage(int row, int column, int image);
  int CellImage(int row, int column) const;
  int RowState(int row) const;
  bool SetRowState(int row, int state);

  // Rows from `startRow` (below 1: from 1) to the last; the first whose cell
  // in `column` (kAllColumns: any cell) equals or contains `text`. 0 when none.
  int FindText(std::string_view text, int startRow, TextMatch match, int column) const;
  int FindRowData(int data, int startRow) const;

  // ---- focus, hot row and selection ---------------------------------------------
  int FocusedRow() const { return m_focusedRow; }
  void SetFocusedRowOnly(int row) { m_focusedRow = row; }
  // Clears the selection (states to normal, not repainted), moves the focus
  // to `row` (0 when it does not exist) and makes it the one selected row.
  // `repaint` receives the old focused row and the new one.
  int FocusRow(int row, std::vector<int>& repaint);
  // The row under the pointer since the last move (0: none) and the column
  // its tooltip shows.
  int HotRow() const { return m_hotRow; }
  int HotColumn() const { return m_hotColumn; }
  void SetHotRow(int row) { m_hotRow = row; }
  const std::vector<int>& SelectedRows() const { return m_selected; }
  // Appends the row to the selection with the selected state; false for a
  // missing row; true without change for a row already selected.
  bool SelectRow(int row, bool& changed);
  // Removes the row from the selection with the normal state; false for a
  // missing row.
  bool DeselectRow(int row, bool& changed);
  // 1-based position of the row in the selection, 0 when it is not there.
  int SelectionPosition(int row) const;
  // Every selected row back to normal; the selection is emptied. Returns the
  // rows that were selected.
  std::vector<int> ClearSelection();

  // What a mouse press on row `row` does to focus and selection. In single
  // selection only the hot row (under the pointer since its last move) is
  // selected; a row that scrolled under a resting pointer is focused only.
  PressOutcome Press(int row, PressButton button, PressModifier modifier, SelectionMode mode);

  // The pointer moved onto `row`, `column` (row 0: off the rows).
  //
  //   mode       pointer on                   does
  //   Highlight  the hot row, same column     nothing
  //   Highlight  the hot row, another column  the tooltip shows that cell
  //   Highlight  another row                  the old hot row back to normal, the new one hot
  //                                           (a selected row keeps its look), tooltip of the cell
  //   Highlight  no row                       the hot row back to normal unless selected (then it
  //                                           stays the hot row), the tooltip hides
  //   Select     the focused row              nothing
  //   Select     another row                  the old focused row back to normal (and out of the
  //                                           selection), the row focused and selected; the hot
  //                                           row and tooltip stay
  //   Select     no row                       as Highlight
  HoverOutcome Hover(int row, int column, HoverMode mode);
  // The pointer left the list: the hot row back to normal unless it is
  // selected. The tooltip is left alone.
  HoverOutcome Leave();
  // Whether a move onto `row` in `mode` moves the focus there (the view fires
  // its press event first).
  bool HoverMovesFocus(int row, HoverMode mode) const;

  // ---- the order rows show in -------------------------------------------------------
  const SortOrder& Order() const { return m_order; }
  // Shows the rows by the keys of `column`'s cells in `direction`; rows with
  // equal keys (or none) show in number order. False, changing nothing, for a
  // column without a key. While the order stands, an inserted row and a row
  // whose sort cell changes go to their sorted place; clearing the rows keeps
  // the order, deleting its column ends it.
  bool SortBy(int column, SortDirection direction);
  // Back to number order.
  void Unsort();
  // Sets the column's key; a list sorted by the column is sorted again (an
  // empty key: back to number order).
  bool SetSortKey(int column, SortKey key);
  // The row shown at `position`; 0 for a position outside 1..RowCount().
  int RowAt(int position) const;
  // Where `row` shows; 0 for a missing row.
  int PositionOf(int row) const;
  // Every row number, top to bottom.
  std::vector<int> RowsInShownOrder() const;
  // The selected rows, top to bottom.
  std::vector<int> SelectedRowsInShownOrder() const;
  // Selects every row (the selection lists them top to bottom); focus and
  // hot row stay.
  void SelectAll();

  // Bytes the rows hold (row records and texts), for the memory benchmark.
  std::size_t ApproximateBytes() const;

 private:
  // Takes the focus and the selected look off the focused row unless it is
  // `keep`; the row leaves the selection too.
  void UnfocusOtherThan(int keep, std::vector<int>& repaint);
  // The hot row back to normal unless it is selected.
  void CoolHotRow(std::vector<int>& repaint);
  bool Sorted() const { return m_order.column != 0; }
  std::optional<std::string> KeyOf(int row) const;
  // Whether a row with key `a` shows above one with key `b`.
  bool ShowsAbove(const std::optional<std::string>& a, int rowA, const std::optional<std::string>& b,
                  int rowB) const;
  // Moves `row` (already in the shown order or not) to its sorted place.
  void Place(int row);
  // Renumbers the positions of the rows shown at `from` .. `to`.
  void NotePositions(int from, int to);

  std::vector<ListColumn> m_columns;
  std::vector<ListRow> m_rows;
  std::vector<int> m_selected;
  int m_focusedRow = 0;
  int m_hotRow = 0;
  int m_hotColumn = 0;
  // Sorted only: the row at each position and the position of each row
  // (both 0-based vectors of 1-based numbers). Empty while unsorted.
  SortOrder m_order;
  std::vector<int> m_shown;
  std::vector<int> m_positions;
};
