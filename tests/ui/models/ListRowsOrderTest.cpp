// The order rows show in: sorting by a column's key, rows placed while a
// sort stands, and the row numbers, selection and focus that never move to
// another row. Runs natively (sanitizers) and under Wine.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ui/controls/listview/ListRows.h"

namespace {

// Column 1 sorts by its text as bytes; "-" has no key. Column 2 has no key.
std::optional<std::string> TextKey(std::string_view cell) {
  if (cell == "-") return std::nullopt;
  return std::string(cell);
}

ListRows WithCells(const std::vector<std::string>& firstCells) {
  ListRows rows;
  ListColumn sorted{"sorted", 0, 50, -1, TextKey};
  rows.InsertColumn(0, sorted);
  rows.InsertColumn(0, ListColumn{"plain", 0, 50, -1});
  for (std::size_t i = 0; i < firstCells.size(); ++i) {
    const int row = rows.InsertRow(0, firstCells[i], {});
    rows.SetCellText(row, 2, "r" + std::to_string(row));
  }
  return rows;
}

std::vector<std::string> ShownFirstCells(const ListRows& rows) {
  std::vector<std::string> cells;
  for (int row : rows.RowsInShownOrder()) cells.emplace_back(rows.CellText(row, 1));
  return cells;
}

// What the positions say, read the other way: RowAt and PositionOf agree.
void ExpectPositionsAgree(const ListRows& rows) {
  const std::vector<int> shown = rows.RowsInShownOrder();
  ASSERT_EQ(static_cast<int>(shown.size()), rows.RowCount());
  for (int position = 1; position <= rows.RowCount(); ++position) {
    EXPECT_EQ(rows.RowAt(position), shown[static_cast<std::size_t>(position - 1)]) << position;
    EXPECT_EQ(rows.PositionOf(rows.RowAt(position)), position) << position;
  }
}

TEST(ListRowsOrderTest, SortingOrdersByKeyWithNoKeyLastAndTiesInNumberOrder) {
  struct Case {
    SortDirection direction;
    std::vector<std::string> shown;  // first cells, top to bottom
  };
  // Rows 1..6: "b", "-", "a", "c", "a", "-". Equal keys ("a") and rows
  // without one keep number order in both directions.
  const Case cases[] = {
      {SortDirection::Ascending, {"a", "a", "b", "c", "-", "-"}},
      {SortDirection::Descending, {"c", "b", "a", "a", "-", "-"}},
  };
  for (const Case& c : cases) {
    ListRows rows = WithCells({"b", "-", "a", "c", "a", "-"});
    ASSERT_TRUE(rows.SortBy(1, c.direction));
    EXPECT_EQ(ShownFirstCells(rows), c.shown);
    ExpectPositionsAgree(rows);
    const std::vector<int> ties = {rows.RowAt(c.direction == SortDirection::Ascending ? 1 : 3),
                                   rows.RowAt(c.direction == SortDirection::Ascending ? 2 : 4)};
    EXPECT_EQ(ties, (std::vector<int>{3, 5}));
    EXPECT_EQ(rows.RowAt(5), 2);
    EXPECT_EQ(rows.RowAt(6), 6);
  }
}

TEST(ListRowsOrderTest, RowsKeepTheirNumbersCellsSelectionAndFocus) {
  ListRows rows = WithCells({"c", "a", "b"});
  std::vector<int> repaint;
  rows.FocusRow(1, repaint);
  bool changed = false;
  rows.SelectRow(3, changed);
  ASSERT_TRUE(rows.SortBy(1, SortDirection::Ascending));
  EXPECT_EQ(rows.CellText(1, 1), "c");
  EXPECT_EQ(rows.CellText(1, 2), "r1");
  EXPECT_EQ(rows.FocusedRow(), 1);
  EXPECT_EQ(rows.SelectedRows(), (std::vector<int>{1, 3}));
  EXPECT_EQ(rows.SelectedRowsInShownOrder(), (std::vector<int>{3, 1}));
  EXPECT_EQ(rows.RowState(1), kRowSelected);
  EXPECT_EQ(rows.RowState(2), kRowNormal);
  EXPECT_EQ(rows.PositionOf(1), 3);
  EXPECT_EQ(rows.RowAt(1), 2);
}

TEST(ListRowsOrderTest, AColumnWithoutAKeyDoesNotSort) {
  ListRows rows = WithCells({"c", "a"});
  EXPECT_FALSE(rows.SortBy(2, SortDirection::Ascending));
  EXPECT_FALSE(rows.SortBy(3, SortDirection::Ascending));
  EXPECT_EQ(rows.Order().column, 0);
  EXPECT_EQ(rows.RowsInShownOrder(), (std::vector<int>{1, 2}));
}

TEST(ListRowsOrderTest, PositionsOutsideTheListAreZero) {
  for (bool sorted : {false, true}) {
    ListRows rows = WithCells({"b", "a"});
    if (sorted) rows.SortBy(1, SortDirection::Ascending);
    EXPECT_EQ(rows.RowAt(0), 0) << sorted;
    EXPECT_EQ(rows.RowAt(3), 0) << sorted;
    EXPECT_EQ(rows.PositionOf(0), 0) << sorted;
    EXPECT_EQ(rows.PositionOf(3), 0) << sorted;
  }
}

// Every change made while sorted leaves the rows where sorting them all
// again would put them: appends filled cell by cell (as the search job
// writes), inserts in the middle, new texts in the sort column and deletes.
TEST(ListRowsOrderTest, ChangesWhileSortedLandWhereAFullSortPutsThem) {
  for (SortDirection direction : {SortDirection::Ascending, SortDirection::Descending}) {
    std::mt19937 random(direction == SortDirection::Ascending ? 7u : 11u);
    auto text = [&] {
      const int pick = static_cast<int>(random() % 6);
      return pick == 0 ? std::string("-") : std::string(1, static_cast<char>('a' + pick));
    };
    ListRows rows = WithCells({"d", "b", "-", "f"});
    ASSERT_TRUE(rows.SortBy(1, direction));
    for (int step = 0; step < 300; ++step) {
      switch (random() % 4) {
        case 0: {  // an append whose sort cell comes after the insertion
          const int row = rows.InsertRow(0, "", {});
          rows.SetCellText(row, 1, text());
          break;
        }
        case 1:
          rows.InsertRow(static_cast<int>(random() % static_cast<unsigned>(rows.RowCount() + 1)) + 1, text(), {});
          break;
        case 2:
          rows.SetCellText(static_cast<int>(random() % static_cast<unsigned>(rows.RowCount())) + 1, 1, text());
          break;
        default:
          if (rows.RowCount() > 2)
            rows.DeleteRow(static_cast<int>(random() % static_cast<unsigned>(rows.RowCount())) + 1);
          break;
      }
      const std::vector<int> placed = rows.RowsInShownOrder();
      ListRows resorted = rows;
      resorted.SortBy(1, direction);
      ASSERT_EQ(placed, resorted.RowsInShownOrder()) << "step " << step;
      ExpectPositionsAgree(rows);
    }
  }
}

TEST(ListRowsOrderTest, ClearingKeepsTheOrderForTheNextRows) {
  ListRows rows = WithCells({"b", "a"});
  rows.SortBy(1, SortDirection::Descending);
  rows.Clear();
  for (const char* cell : {"a", "c", "b"}) rows.InsertRow(0, cell, {});
  EXPECT_EQ(ShownFirstCells(rows), (std::vector<std::string>{"c", "b", "a"}));
}

TEST(ListRowsOrderTest, ColumnChangesFollowTheSortColumnOrEndTheSort) {
  ListRows rows = WithCells({"b", "a"});
  rows.SortBy(1, SortDirection::Ascending);
  rows.InsertColumn(1, ListColumn{"new first", 0, 50, -1});
  EXPECT_EQ(rows.Order().column, 2);
  rows.SetCellText(1, 2, "z");  // the sort column now
  EXPECT_EQ(ShownFirstCells(rows), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(rows.RowsInShownOrder(), (std::vector<int>{2, 1}));
  rows.DeleteColumn(1);
  EXPECT_EQ(rows.Order().column, 1);
  rows.DeleteColumn(1);
  EXPECT_EQ(rows.Order().column, 0);
  EXPECT_EQ(rows.RowsInShownOrder(), (std::vector<int>{1, 2}));
}

TEST(ListRowsOrderTest, ANewKeySortsAgainAndAnEmptyKeyEndsTheSort) {
  ListRows rows = WithCells({"b", "a", "c"});
  rows.SortBy(1, SortDirection::Ascending);
  // Reversed bytes: "c" first.
  rows.SetSortKey(1, [](std::string_view cell) {
    return std::optional<std::string>(std::string(1, static_cast<char>('z' - cell[0])));
  });
  EXPECT_EQ(ShownFirstCells(rows), (std::vector<std::string>{"c", "b", "a"}));
  rows.SetSortKey(1, {});
  EXPECT_EQ(rows.Order().column, 0);
  EXPECT_EQ(ShownFirstCells(rows), (std::vector<std::string>{"b", "a", "c"}));
}

TEST(ListRowsOrderTest, AShiftPressSelectsTheRowsShownBetween) {
  // Shown: a(2) b(4) c(1) d(3).
  ListRows rows = WithCells({"c", "a", "d", "b"});
  rows.SortBy(1, SortDirection::Ascending);
  rows.Press(4, PressButton::Left, PressModifier::None, SelectionMode::Multiple);
  rows.Press(3, PressButton::Left, PressModifier::Shift, SelectionMode::Multiple);
  EXPECT_EQ(rows.SelectedRows(), (std::vector<int>{4, 1, 3}));
  EXPECT_EQ(rows.RowState(2), kRowNormal);
}

TEST(ListRowsOrderTest, SelectAllListsEveryRowTopToBottom) {
  ListRows rows = WithCells({"c", "a", "b"});
  rows.SortBy(1, SortDirection::Ascending);
  rows.SelectAll();
  EXPECT_EQ(rows.SelectedRows(), (std::vector<int>{2, 3, 1}));
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(rows.RowState(row), kRowSelected) << row;
}

}  // namespace
