// The list view's row model alone: indices, out-of-range rules, selection
// order, the selection rules of presses and what pointer moves change. Runs natively (sanitizers) and
// under Wine.

#include "ui/controls/listview/ListRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::string>;

// Builds an empty model with the given number of columns, named "c1", "c2" and so on, each passed
// with alignment 1 and width 50. InsertColumn at index 0 appends, so the names end up in number
// order. Per the alignment test below, the first column still reads alignment 0.
ListRows WithColumns(int columns) {
  ListRows rows;
  for (int i = 0; i < columns; ++i) rows.InsertColumn(0, ListColumn{"c" + std::to_string(i + 1), 1, 50, -1});
  return rows;
}

// Adds count rows after WithColumns, with first cells "r1".."rN". Because index 0 appends, row i
// holds "ri" and every other cell starts empty.
ListRows WithRows(int columns, int count) {
  ListRows rows = WithColumns(columns);
  for (int i = 1; i <= count; ++i) rows.InsertRow(0, "r" + std::to_string(i), {});
  return rows;
}

// Reads one row's texts across columns 1..ColumnCount(), since the model numbers both rows and
// columns from 1.
Cells RowCells(const ListRows& rows, int row) {
  Cells cells;
  for (int c = 1; c <= rows.ColumnCount(); ++c) cells.emplace_back(rows.CellText(row, c));
  return cells;
}

std::vector<int> Selected(const ListRows& rows) { return rows.SelectedRows(); }

// Collects, in row-number order, the rows whose RowState equals state exactly, not those that
// merely include it.
std::vector<int> RowsInState(const ListRows& rows, int state) {
  std::vector<int> found;
  for (int r = 1; r <= rows.RowCount(); ++r)
    if (rows.RowState(r) == state) found.push_back(r);
  return found;
}

// CellTexts is indexed from 0, unlike ListRows. Set past the last index is dropped, and Get past
// it reads empty.
TEST(CellTextsTest, CellsKeepTheirBytesThroughEveryChange) {
  CellTexts cells(3);
  EXPECT_EQ(cells.Count(), 3u);
  cells.Set(1, "中文标题");
  // The explicit length keeps the embedded NUL, so the stored cell must hold all three bytes
  // rather than stop at the zero.
  cells.Set(2, std::string_view("a\0b", 3));
  cells.Set(3, "past the end");  // ignored
  EXPECT_EQ(cells.Get(0), "");
  EXPECT_EQ(cells.Get(1), "中文标题");
  EXPECT_EQ(cells.Get(2), std::string_view("a\0b", 3));
  EXPECT_EQ(cells.Get(3), "");
  // Opens an empty slot at index 1, giving ["", "", 中文标题, a\0b] with a count of 4.
  cells.Insert(1);
  EXPECT_EQ(cells.Count(), 4u);
  EXPECT_EQ(cells.Get(1), "");
  EXPECT_EQ(cells.Get(2), "中文标题");
  // Removing index 0 leaves ["", 中文标题, a\0b], so the title is back at index 1. Erase(9) is out of
  // range, so the count stays 3.
  cells.Erase(0);
  cells.Erase(9);  // ignored
  EXPECT_EQ(cells.Count(), 3u);
  EXPECT_EQ(cells.Get(1), "中文标题");
  // The source view points into the storage being written. Set must therefore still produce the
  // right bytes when it reads and writes the same block.
  cells.Set(1, cells.Get(2));  // a view into the block itself
  EXPECT_EQ(cells.Get(1), std::string_view("a\0b", 3));
  cells.Insert(3);  // at the end
  EXPECT_EQ(cells.Count(), 4u);
  EXPECT_EQ(cells.Get(3), "");
}

// With no columns a row has no cells, so both appending (index 0) and inserting at 1 return 0 and
// add nothing.
TEST(ListRowsTest, InsertWithoutColumnsAddsNothing) {
  ListRows rows;
  EXPECT_EQ(rows.InsertRow(0, "x", {}), 0);
  EXPECT_EQ(rows.InsertRow(1, "x", {}), 0);
  EXPECT_EQ(rows.RowCount(), 0);
}

// Index 0 appends; 1..count+1 inserts there and shifts later rows down. The return value is the
// new row's number. After three appends, InsertRow(2) gives one, new, two, three. With 4 rows,
// index 5 is count+1 and appends.
TEST(ListRowsTest, AppendAndInsertInTheMiddleShiftRows) {
  ListRows rows = WithColumns(5);
  EXPECT_EQ(rows.InsertRow(0, "one", {}), 1);
  EXPECT_EQ(rows.InsertRow(0, "two", {}), 2);
  EXPECT_EQ(rows.InsertRow(0, "three", {}), 3);
  EXPECT_EQ(rows.InsertRow(2, "new", {}), 2);
  EXPECT_EQ(rows.RowCount(), 4);
  EXPECT_EQ(rows.CellText(2, 1), "new");
  EXPECT_EQ(rows.CellText(3, 1), "two");
  EXPECT_EQ(RowCells(rows, 2), (Cells{"new", "", "", "", ""}));
  EXPECT_EQ(rows.InsertRow(5, "last", {}), 5);  // one past the end appends
  EXPECT_EQ(rows.CellText(5, 1), "last");
}

// With 3 rows the valid indices are 0..4. -1, 5 and 100 all return 0 and leave the count at 3.
TEST(ListRowsTest, InsertAtAnIndexThatDoesNotExistInsertsNothing) {
  for (int index : {-1, 5, 100}) {
    ListRows rows = WithRows(2, 3);
    EXPECT_EQ(rows.InsertRow(index, "x", {}), 0) << index;
    EXPECT_EQ(rows.RowCount(), 3) << index;
  }
}

TEST(ListRowsTest, CellsOutsideTheListReadEmptyAndIgnoreWrites) {
  struct Case {
    int row, column;
  };
  // Each pair misses by one or more: row 0, column 0, column 6 of 5, row 4 of 3, and negative
  // values.
  const Case outside[] = {{0, 1}, {1, 0}, {1, 6}, {4, 1}, {-1, 2}, {2, -1}};
  ListRows rows = WithRows(5, 3);
  for (const auto& c : outside) {
    EXPECT_FALSE(rows.SetCellText(c.row, c.column, "x")) << c.row << "," << c.column;
    EXPECT_EQ(rows.CellText(c.row, c.column), "") << c.row << "," << c.column;
    EXPECT_FALSE(rows.SetCellImage(c.row, c.column, 3));
    EXPECT_EQ(rows.CellImage(c.row, c.column), -1);
  }
  // The failed writes left every real cell as WithRows made it.
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(RowCells(rows, r), (Cells{"r" + std::to_string(r), "", "", "", ""}));
  EXPECT_EQ(rows.RowState(0), 0);
  EXPECT_FALSE(rows.SetRowState(4, kRowSelected));
  // Row 3, column 5 is the last cell, so both upper bounds are inclusive.
  EXPECT_TRUE(rows.SetCellText(3, 5, "corner"));
  EXPECT_EQ(rows.CellText(3, 5), "corner");
}

// Clear drops rows together with focus, hot row and selection, but the two columns remain.
TEST(ListRowsTest, ClearEmptiesRowsSelectionFocusAndHotRow) {
  ListRows rows = WithRows(2, 5);
  std::vector<int> repaint;
  rows.FocusRow(3, repaint);
  rows.SetHotRow(2);
  rows.Clear();
  EXPECT_EQ(rows.RowCount(), 0);
  EXPECT_EQ(rows.FocusedRow(), 0);
  EXPECT_EQ(rows.HotRow(), 0);
  EXPECT_TRUE(Selected(rows).empty());
  EXPECT_EQ(rows.ColumnCount(), 2);
}

TEST(ListRowsTest, FocusOnAMissingRowClearsTheSelection) {
  ListRows rows = WithRows(2, 5);
  bool changed = false;
  rows.SelectRow(2, changed);
  rows.SelectRow(4, changed);
  std::vector<int> repaint;
  // Row 3 becomes focused, and only row 3 is listed for repainting.
  EXPECT_EQ(rows.FocusRow(3, repaint), 3);
  EXPECT_EQ(repaint, (std::vector<int>{3}));
  repaint.clear();
  // Row 9 does not exist among 5 rows, so the result is 0. The old focus row 3 is reported for
  // repainting, and the selection of rows 2 and 4 is also gone.
  EXPECT_EQ(rows.FocusRow(9, repaint), 0);
  EXPECT_EQ(repaint, (std::vector<int>{3}));  // the old focused row loses its look
  EXPECT_EQ(rows.FocusedRow(), 0);
  EXPECT_TRUE(Selected(rows).empty());
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(rows.RowState(r), kRowNormal) << r;
}

// SelectRow keeps rows in the order they were chosen. Choosing 5 again still returns true but sets
// changed to false. Row 7 does not exist and returns false.
TEST(ListRowsTest, SelectionKeepsItsOrderAndFollowsDeletes) {
  ListRows rows = WithRows(2, 6);
  bool changed = false;
  EXPECT_TRUE(rows.SelectRow(5, changed));
  EXPECT_TRUE(rows.SelectRow(2, changed));
  EXPECT_TRUE(rows.SelectRow(5, changed));
  EXPECT_FALSE(changed);
  EXPECT_FALSE(rows.SelectRow(7, changed));
  EXPECT_EQ(Selected(rows), (std::vector<int>{5, 2}));
  // Deleting row 3 renumbers 5 to 4 and leaves 2 untouched, keeping the order {4, 2}.
  EXPECT_TRUE(rows.DeleteRow(3));
  EXPECT_EQ(Selected(rows), (std::vector<int>{4, 2}));
  EXPECT_EQ(rows.RowState(4), kRowSelected);
  EXPECT_TRUE(rows.DeleteRow(4));  // a selected row leaves the selection
  EXPECT_EQ(Selected(rows), (std::vector<int>{2}));
  EXPECT_FALSE(rows.DeleteRow(0));
  // Only 4 rows remain at this point, so row 5 is out of range.
  EXPECT_FALSE(rows.DeleteRow(5));
  // SelectionPosition is 1-based within the selection order and 0 for an unselected row.
  EXPECT_EQ(rows.SelectionPosition(2), 1);
  EXPECT_EQ(rows.SelectionPosition(1), 0);
}

// Row 5 moves up to 4 when row 3 goes; row 2 is before the delete and stays.
TEST(ListRowsTest, SelectTwoAndFiveThenDeleteThreeLeavesTwoAndFour) {
  ListRows rows = WithRows(5, 6);
  bool changed = false;
  rows.SelectRow(2, changed);
  rows.SelectRow(5, changed);
  rows.DeleteRow(3);
  EXPECT_EQ(Selected(rows), (std::vector<int>{2, 4}));
}

TEST(ListRowsTest, InsertShiftsSelectionFocusAndHotRow) {
  ListRows rows = WithRows(2, 5);
  std::vector<int> repaint;
  rows.FocusRow(4, repaint);
  rows.SetHotRow(3);
  bool changed = false;
  rows.SelectRow(2, changed);  // joins the focused row 4
  // Inserting at 3 pushes every row numbered 3 or more down by one: focus 4→5, hot 3→4, selection
  // {4,2}→{5,2}. Row 2 is above the insert and keeps its number.
  rows.InsertRow(3, "in", {});
  EXPECT_EQ(rows.FocusedRow(), 5);
  EXPECT_EQ(rows.HotRow(), 4);
  EXPECT_EQ(Selected(rows), (std::vector<int>{5, 2}));
  EXPECT_EQ(rows.CellText(5, 1), "r4");
  rows.DeleteRow(5);  // the focused row itself
  EXPECT_EQ(rows.FocusedRow(), 0);
  // Deleting row 1 moves the hot row from 4 up to 3.
  rows.DeleteRow(1);
  EXPECT_EQ(rows.HotRow(), 3);
}

TEST(ListRowsTest, ColumnsInsertedLaterGiveRowsAnEmptyCellWithImageZero) {
  ListRows rows = WithRows(2, 2);
  rows.SetCellText(1, 2, "b");
  // Existing rows get an empty cell with image 0 in the new column, while their old cells keep -1.
  // A row added afterwards gets -1 everywhere, as checked just below.
  EXPECT_EQ(rows.InsertColumn(2, ListColumn{"mid", 2, 30, -1}), 2);
  EXPECT_EQ(RowCells(rows, 1), (Cells{"r1", "", "b"}));
  EXPECT_EQ(rows.CellImage(1, 1), -1);
  EXPECT_EQ(rows.CellImage(1, 2), 0);
  EXPECT_EQ(rows.CellImage(1, 3), -1);
  rows.InsertRow(0, "later", {});
  EXPECT_EQ(rows.CellImage(3, 2), -1);
  // Index 0 appends, making this column 4. Index 6 is past count+1 (5), so that insert returns 0
  // and the count stays 4.
  EXPECT_EQ(rows.InsertColumn(0, ListColumn{"end", 0, 10, -1}), 4);
  EXPECT_EQ(rows.InsertColumn(6, ListColumn{"gap", 0, 10, -1}), 0);
  EXPECT_EQ(rows.ColumnCount(), 4);
  EXPECT_TRUE(rows.DeleteColumn(2));
  EXPECT_EQ(RowCells(rows, 1), (Cells{"r1", "b", ""}));
  EXPECT_FALSE(rows.DeleteColumn(4));
  // Remaining widths are 50 + 50 + 10. The deleted middle column of width 30 no longer counts,
  // giving 110.
  EXPECT_EQ(rows.ColumnWidthSum(), 110);
}

// Both columns are passed alignment 1, yet column 1 reads 0 while column 2 keeps 1. Column numbers
// 0 and 3 have no column and give null.
TEST(ListRowsTest, FirstColumnOfAnEmptyListIsNearAligned) {
  ListRows rows;
  rows.InsertColumn(0, ListColumn{"a", 1, 50, -1});
  rows.InsertColumn(0, ListColumn{"b", 1, 50, -1});
  EXPECT_EQ(rows.Column(1)->alignment, 0);
  EXPECT_EQ(rows.Column(2)->alignment, 1);
  EXPECT_EQ(rows.Column(0), nullptr);
  EXPECT_EQ(rows.Column(3), nullptr);
}

// Row 2, column 2 contains 资料 inside a longer title. Row 4, column 2 is exactly 资料, and so is row
// 3, column 3. FindText returns the first matching row at or after start, or 0 when none matches.
// It does not wrap to earlier rows.
TEST(ListRowsTest, FindText) {
  ListRows rows = WithRows(3, 4);
  rows.SetCellText(2, 2, "网盘资料合集");
  rows.SetCellText(4, 2, "资料");
  rows.SetCellText(3, 3, "资料");
  struct Case {
    const char* text;
    int start;
    TextMatch match;
    int column;
    int expected;
  };
  constexpr TextMatch kExact = TextMatch::Exact;
  constexpr TextMatch kContains = TextMatch::Contains;
  const Case cases[] = {
      {"资料", 1, kExact, 2, 4},             // exact skips the longer title
      {"资料", 1, kContains, 2, 2},          // contained anywhere
      {"资料", 3, kContains, 2, 4},          // from the start row on
      {"资料", 1, kExact, kAllColumns, 3},   // every cell of a row
      {"r1", 2, kExact, 1, 0},               // before the start row
      {"资料", 1, kExact, 0, 0},             // column 0
      {"资料", 1, kExact, 4, 0},             // past the columns
      {"r2", -5, kExact, 1, 2},              // a start below 1 starts at 1
      {"", 1, kContains, 1, 1},              // the empty text is in every cell
  };
  for (const auto& c : cases)
    EXPECT_EQ(rows.FindText(c.text, c.start, c.match, c.column), c.expected) << c.text << " " << c.start;
  // Row(3) exposes the row itself, so its data can be set directly. Searching from row 4 misses it
  // because searches never look back.
  rows.Row(3)->data = 42;
  EXPECT_EQ(rows.FindRowData(42, 1), 3);
  EXPECT_EQ(rows.FindRowData(42, 4), 0);
}

// ---- presses ----------------------------------------------------------------

struct PressCase {
  // One row of the press table. It holds the selection and focus set up beforehand, the press
  // itself, whether the pressed row is hot, and the expected selection order, focus and
  // drawn-selected rows.
  const char* name;
  bool single;
  std::vector<int> selectedBefore;  // SelectRow in this order
  int focusedBefore;
  int row;
  PressButton button;
  PressModifier modifier;
  bool hot;
  std::vector<int> selectedAfter;
  int focusedAfter;
  std::vector<int> selectedStates;  // rows with the selected state afterwards
};

// In single mode the table expects SelectedRows() to stay empty while the row states carry the
// selected look. A shift press selects from the focused row to the pressed one in walking order,
// keeps focus on the starting row, and drops rows outside the range such as 7.
TEST(ListRowsTest, PressesFollowTheSelectionRules) {
  const PressCase cases[] = {
      {"single: hot row selected, old one cleared", true, {}, 2, 4, PressButton::Left, PressModifier::None, true,
       {}, 4, {4}},
      {"single: row not hot is focused only", true, {}, 2, 4, PressButton::Left, PressModifier::None, false,
       {}, 4, {2}},
      {"multi: left press on one of several keeps it alone", false, {2, 4, 6}, 6, 4, PressButton::Left,
       PressModifier::None, true, {4}, 4, {4}},
      {"multi: right press on a selected row keeps all", false, {2, 4, 6}, 6, 4, PressButton::Right,
       PressModifier::None, true, {2, 4, 6}, 4, {2, 4, 6}},
      {"multi: right press elsewhere selects that row alone", false, {2, 4}, 4, 5, PressButton::Right,
       PressModifier::None, true, {5}, 5, {5}},
      {"multi: ctrl adds", false, {2}, 2, 5, PressButton::Left, PressModifier::Control, true, {2, 5}, 5, {2, 5}},
      {"multi: ctrl removes", false, {2, 5}, 5, 2, PressButton::Left, PressModifier::Control, true, {5}, 2, {5}},
      {"multi: shift ranges down from the focused row", false, {7}, 3, 6, PressButton::Left,
       PressModifier::Shift, true, {3, 4, 5, 6}, 3, {3, 4, 5, 6}},
      {"multi: shift ranges up, in that order", false, {}, 6, 3, PressButton::Left, PressModifier::Shift, true,
       {6, 5, 4, 3}, 6, {3, 4, 5, 6}},
      {"multi: shift without a focused row takes the pressed row", false, {}, 0, 3, PressButton::Left,
       PressModifier::Shift, true, {3}, 0, {3}},
  };
  for (const auto& c : cases) {
    ListRows rows = WithRows(2, 8);
    bool changed = false;
    for (int r : c.selectedBefore) rows.SelectRow(r, changed);
    // In single mode the focused row is given the selected state by hand. That is how the "not
    // hot" case can show row 2 keeping its look.
    if (c.single && c.focusedBefore) rows.SetRowState(c.focusedBefore, kRowSelected);
    rows.SetFocusedRowOnly(c.focusedBefore);
    // Only the pressed row can be hot, and only when the case asks for it. Otherwise no row is
    // hot.
    rows.SetHotRow(c.hot ? c.row : 0);
    rows.Press(c.row, c.button, c.modifier, c.single ? SelectionMode::Single : SelectionMode::Multiple);
    EXPECT_EQ(Selected(rows), c.selectedAfter) << c.name;
    EXPECT_EQ(rows.FocusedRow(), c.focusedAfter) << c.name;
    std::vector<int> states;
    for (int r = 1; r <= rows.RowCount(); ++r)
      if (rows.RowState(r) == kRowSelected) states.push_back(r);
    EXPECT_EQ(states, c.selectedStates) << c.name;
  }
}

// Row 0 is off the rows, so nothing needs repainting and focus stays on row 2.
TEST(ListRowsTest, APressOffTheRowsChangesNothing) {
  ListRows rows = WithRows(2, 3);
  rows.SetFocusedRowOnly(2);
  rows.SetHotRow(1);
  const PressOutcome outcome = rows.Press(0, PressButton::Left, PressModifier::None, SelectionMode::Single);
  EXPECT_TRUE(outcome.repaint.empty());
  EXPECT_EQ(rows.FocusedRow(), 2);
}

// ---- selection through sequences of operations ----------------------------------

// One step of a sequence: a press (in either selection mode, on a row that is
// hot when pressed) or the program's FocusRow.
struct Step {
  enum Kind { SinglePress, MultiPress, CtrlPress, ShiftPress, RightPress, Focus } kind;
  int row;
};

// Each step first makes its row hot, so every single-selection press goes down the hot-row path
// and selects the row.
void Apply(ListRows& rows, const Step& step) {
  rows.SetHotRow(step.row);
  switch (step.kind) {
    case Step::SinglePress:
      rows.Press(step.row, PressButton::Left, PressModifier::None, SelectionMode::Single);
      break;
    case Step::MultiPress:
      rows.Press(step.row, PressButton::Left, PressModifier::None, SelectionMode::Multiple);
      break;
    case Step::CtrlPress:
      rows.Press(step.row, PressButton::Left, PressModifier::Control, SelectionMode::Multiple);
      break;
    case Step::ShiftPress:
      rows.Press(step.row, PressButton::Left, PressModifier::Shift, SelectionMode::Multiple);
      break;
    case Step::RightPress:
      rows.Press(step.row, PressButton::Right, PressModifier::None, SelectionMode::Multiple);
      break;
    case Step::Focus: {
      std::vector<int> repaint;
      rows.FocusRow(step.row, repaint);
      break;
    }
  }
}

TEST(ListRowsTest, SelectedRowsListEachRowOnceAndOnlyRowsDrawnSelected) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> selectedAfter;  // SelectedRows(), in order
  };
  // In the first case, the single-mode press on 4 moves the selected look away from 2. The ctrl
  // press then lists 2 alone, and row 4 is not part of SelectedRows().
  const Case cases[] = {
      {"ctrl press on a row a single-selection press took the look from",
       {{Step::MultiPress, 2}, {Step::SinglePress, 4}, {Step::CtrlPress, 2}},
       {2}},
      {"ctrl press twice on that row takes it out again",
       {{Step::MultiPress, 2}, {Step::SinglePress, 4}, {Step::CtrlPress, 2}, {Step::CtrlPress, 2}},
       {}},
      {"the program's focused row is the selection", {{Step::Focus, 3}}, {3}},
      {"a ctrl press adds to the program's focused row", {{Step::Focus, 3}, {Step::CtrlPress, 5}}, {3, 5}},
      {"a ctrl press takes the program's focused row out", {{Step::Focus, 3}, {Step::CtrlPress, 3}}, {}},
      {"a right press keeps the program's focused row", {{Step::Focus, 3}, {Step::RightPress, 3}}, {3}},
      {"focus moved by the program replaces a pressed selection",
       {{Step::MultiPress, 2}, {Step::CtrlPress, 6}, {Step::Focus, 4}},
       {4}},
      {"shift ranges from the program's focused row", {{Step::Focus, 2}, {Step::ShiftPress, 4}}, {2, 3, 4}},
  };
  for (const auto& c : cases) {
    ListRows rows = WithRows(2, 8);
    for (const Step& step : c.steps) Apply(rows, step);
    EXPECT_EQ(Selected(rows), c.selectedAfter) << c.name;
    // This checks one direction only: every listed row must be drawn selected.
    for (int r : Selected(rows)) EXPECT_EQ(rows.RowState(r), kRowSelected) << c.name << ": row " << r;
  }
}

// ---- the pointer ---------------------------------------------------------------------

TEST(ListRowsTest, PointerMovesFollowTheHoverTable) {
  struct Move {
    int row, column;
    HoverMode mode;
  };
  // tooltip is nullopt when the move leaves the tooltip as it was. An empty string is expected
  // whenever the pointer goes off the rows.
  struct Case {
    const char* name;
    int selected;              // a row selected before the moves (0: none)
    int focused;               // the focused row before the moves
    std::vector<Move> before;  // moves made first
    Move move;                 // the move checked
    bool movesFocus;           // HoverMovesFocus before the move
    std::vector<int> repaint;
    std::optional<std::string> tooltip;
    int hotAfter, focusedAfter;
    std::vector<int> hotStates;  // rows with the hot state afterwards
  };
  constexpr HoverMode kLight = HoverMode::Highlight;
  constexpr HoverMode kSelect = HoverMode::Select;
  // Moves in Highlight mode make the row under the pointer hot and offer its cell text as the
  // tooltip. A selected row never takes the hot look, and stays the hot row after the pointer
  // leaves it. In Select mode, moving onto another row moves the focus there, repaints the old and
  // new focused rows, and leaves no hot row.
  const Case cases[] = {
      {"onto a row", 0, 0, {}, {3, 2, kLight}, false, {3}, "c3-2", 3, 0, {3}},
      {"within the hot row's cell", 0, 0, {{3, 2, kLight}}, {3, 2, kLight}, false, {}, std::nullopt, 3, 0, {3}},
      {"into another cell of the hot row", 0, 0, {{3, 2, kLight}}, {3, 1, kLight}, false, {}, "r3", 3, 0, {3}},
      {"onto the next row", 0, 0, {{3, 2, kLight}}, {4, 2, kLight}, false, {3, 4}, "c4-2", 4, 0, {4}},
      {"off the rows", 0, 0, {{3, 2, kLight}}, {0, 1, kLight}, false, {3}, "", 0, 0, {}},
      {"onto a selected row: no hot look", 5, 0, {{3, 2, kLight}}, {5, 2, kLight}, false, {3}, "c5-2", 5, 0, {}},
      {"off a selected hot row: it stays the hot row", 5, 0, {{5, 2, kLight}}, {0, 1, kLight}, false, {}, "", 5, 0,
       {}},
      {"tracking onto a row", 0, 2, {}, {4, 2, kSelect}, true, {2, 4}, std::nullopt, 0, 4, {}},
      {"tracking on the focused row", 0, 4, {}, {4, 2, kSelect}, false, {}, std::nullopt, 0, 4, {}},
      {"tracking off the rows highlights as usual", 0, 0, {{3, 2, kLight}}, {0, 1, kSelect}, false, {3}, "", 0, 0,
       {}},
  };
  for (const auto& c : cases) {
    ListRows rows = WithRows(2, 8);
    // Column 2 gets texts like "c3-2", so a tooltip shows which cell it came from. Column 1 still
    // holds "r3".
    for (int r = 1; r <= 8; ++r) rows.SetCellText(r, 2, "c" + std::to_string(r) + "-2");
    bool changed = false;
    if (c.selected) rows.SelectRow(c.selected, changed);
    if (c.focused) {
      // The focused row is drawn selected before focus is set on it, matching a list whose focus
      // carries the selection.
      rows.SetRowState(c.focused, kRowSelected);
      rows.SetFocusedRowOnly(c.focused);
    }
    for (const Move& m : c.before) rows.Hover(m.row, m.column, m.mode);
    // HoverMovesFocus is asked before Hover, because the move itself changes the focus the answer
    // depends on.
    EXPECT_EQ(rows.HoverMovesFocus(c.move.row, c.move.mode), c.movesFocus) << c.name;
    const HoverOutcome outcome = rows.Hover(c.move.row, c.move.column, c.move.mode);
    EXPECT_EQ(outcome.repaint, c.repaint) << c.name;
    EXPECT_EQ(outcome.tooltip, c.tooltip) << c.name;
    EXPECT_EQ(rows.HotRow(), c.hotAfter) << c.name;
    EXPECT_EQ(rows.FocusedRow(), c.focusedAfter) << c.name;
    EXPECT_EQ(RowsInState(rows, kRowHot), c.hotStates) << c.name;
  }
}

// Leaving repaints and clears a plain hot row. A hot row that is selected keeps its hot-row number
// and its selected state, and nothing is repainted.
TEST(ListRowsTest, LeavingCoolsTheHotRowUnlessItIsSelected) {
  ListRows rows = WithRows(2, 5);
  rows.Hover(2, 1, HoverMode::Highlight);
  HoverOutcome outcome = rows.Leave();
  EXPECT_EQ(outcome.repaint, (std::vector<int>{2}));
  EXPECT_FALSE(outcome.tooltip);
  EXPECT_EQ(rows.HotRow(), 0);
  EXPECT_EQ(rows.RowState(2), kRowNormal);

  bool changed = false;
  rows.SelectRow(4, changed);
  rows.Hover(4, 1, HoverMode::Highlight);
  outcome = rows.Leave();
  EXPECT_TRUE(outcome.repaint.empty());
  EXPECT_EQ(rows.HotRow(), 4);
  EXPECT_EQ(rows.RowState(4), kRowSelected);
}

}  // namespace
