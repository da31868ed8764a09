// ListView's sorting and select-all on a real host window: header clicks as
// posted mouse messages, the sort mark read back from the surface, rows hit
// where they show, Ctrl+A as a posted key with Ctrl held.

#include <optional>
#include <string>
#include <vector>

#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/Pixels.h"
#include "tests/ui/support/PostedInput.h"
#include "ui/controls/listview/ListView.h"

namespace {

using ui_test::HeldKeys;

constexpr int kWidths[] = {50, 200, 70};
constexpr int kNumber = 1, kTitle = 2, kSize = 3;

// Sorts by the cell's number of bytes, then its bytes; "?" has no key.
std::optional<std::string> LengthKey(std::string_view cell) {
  if (cell == "?") return std::nullopt;
  return std::string(1, static_cast<char>(cell.size())) + std::string(cell);
}

class ListViewSortTest : public ui_test::HostWindowFixture {
 protected:
  // The main window's size.
  ui_test::HostOptions InitialHost() const override {
    ui_test::HostOptions options;
    options.width = 438;
    options.height = 328;
    return options;
  }
  void TearDown() override {
    list.reset();
    CloseHost();
  }

  // Three columns, "大小" sorting by LengthKey and "序号" by its text; rows
  // numbered 1.. with the given sizes.
  ListView& MakeList(const std::vector<std::string>& sizes, bool single = true) {
    ListViewOptions options;
    options.backgroundColor = 0xFFFFFFFF;
    options.singleSelection = single;
    list = std::make_unique<ListView>();
    EXPECT_NE(list->Create(window, RectF(10, 76, 416, 216), options), nullptr);
    const char* titles[] = {"序号", "标题", "大小"};
    for (int j = 0; j < 3; ++j) list->InsertColumn(titles[j], kWidths[j], 1);
    list->SetColumnSortKey(kNumber, LengthKey);
    list->SetColumnSortKey(kSize, LengthKey);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const int row = list->InsertRow(std::to_string(i + 1));
      list->SetCellText(row, kTitle, "title " + std::to_string(row));
      list->SetCellText(row, kSize, sizes[i]);
    }
    ui_test::PumpMessages();
    return *list;
  }

  // Host client coordinates of the middle of a column's header.
  POINT HeaderPoint(int column) const {
    int x = 0;
    for (int j = 1; j < column; ++j) x += kWidths[j - 1];
    const RectF header = list->HeaderRect();
    return {list->Left() + static_cast<int>(header.X) + x + kWidths[column - 1] / 2,
            list->Top() + static_cast<int>(header.Y + header.Height / 2)};
  }
  void ClickHeader(int column) {
    const POINT p = HeaderPoint(column);
    MoveMouse(p.x, p.y);
    Click(p.x, p.y);
  }
  // Host client coordinates of the middle of the row shown at `position`.
  POINT PositionPoint(int position) const {
    const int y = static_cast<int>(list->ViewRect().Y) + (position - 1) * list->RowHeight() + list->RowHeight() / 2;
    return {list->Left() + 120, list->Top() + y};
  }
  std::vector<std::string> ShownSizes() {
    std::vector<std::string> sizes;
    for (int row : list->RowsInShownOrder()) sizes.push_back(list->CellText(row, kSize));
    return sizes;
  }
  // Dark pixels in each line of the right end of a column's header cell,
  // where the mark stands; lines without any left out.
  std::vector<int> MarkInkWidths(int column) const {
    int right = 0;
    for (int j = 1; j <= column; ++j) right += kWidths[j - 1];
    const RectF header = list->HeaderRect();
    std::vector<int> widths;
    for (int y = static_cast<int>(header.Y); y < static_cast<int>(header.Y + header.Height); ++y) {
      int dark = 0;
      for (int x = static_cast<int>(header.X) + right - 14; x < static_cast<int>(header.X) + right - 1; ++x)
        dark += ui_test::Luminance(ui_test::SurfacePixel(*list, x, y)) < 120 ? 1 : 0;
      if (dark > 0) widths.push_back(dark);
    }
    return widths;
  }

  std::unique_ptr<ListView> list;
};

TEST_F(ListViewSortTest, HeaderClicksSortAscendingThenDescendingAndTheMarkShowsWhich) {
  MakeList({"ccc", "a", "?", "bb"});
  EXPECT_TRUE(MarkInkWidths(kSize).empty()) << "no mark before sorting";

  ClickHeader(kSize);
  EXPECT_EQ(list->Order().column, kSize);
  EXPECT_EQ(ShownSizes(), (std::vector<std::string>{"a", "bb", "ccc", "?"}));
  const std::vector<int> up = MarkInkWidths(kSize);
  ASSERT_GE(up.size(), 2u);
  EXPECT_LT(up.front(), up.back()) << "ascending: the point at the top";
  EXPECT_TRUE(MarkInkWidths(kNumber).empty());

  ClickHeader(kSize);
  EXPECT_EQ(list->Order().direction, SortDirection::Descending);
  EXPECT_EQ(ShownSizes(), (std::vector<std::string>{"ccc", "bb", "a", "?"})) << "no value stays last";
  const std::vector<int> down = MarkInkWidths(kSize);
  ASSERT_GE(down.size(), 2u);
  EXPECT_GT(down.front(), down.back()) << "descending: the point at the bottom";

  ClickHeader(kNumber);
  EXPECT_EQ(list->Order().column, kNumber);
  EXPECT_EQ(list->Order().direction, SortDirection::Ascending) << "another column starts ascending";
  EXPECT_TRUE(MarkInkWidths(kSize).empty()) << "the mark moved away";
  EXPECT_FALSE(MarkInkWidths(kNumber).empty());
}

TEST_F(ListViewSortTest, OnlyAWholeClickOnAColumnWithAKeySorts) {
  MakeList({"bb", "a"});
  ClickHeader(kTitle);  // no key
  EXPECT_EQ(list->Order().column, 0);
  const POINT size = HeaderPoint(kSize), number = HeaderPoint(kNumber);
  Press(size.x, size.y);
  MoveMouse(number.x, number.y);
  Release(number.x, number.y);
  EXPECT_EQ(list->Order().column, 0) << "pressed on one header, released on another";
  EXPECT_EQ(ShownSizes(), (std::vector<std::string>{"bb", "a"}));
}

TEST_F(ListViewSortTest, RowsAreHitAndPaintedWhereTheyShow) {
  MakeList({"ccc", "a", "bb"});
  ClickHeader(kSize);
  std::vector<int> hits;
  for (int position = 1; position <= 3; ++position) {
    const POINT p = PositionPoint(position);
    int row = 0;
    list->HitTest(p.x, p.y, row);
    hits.push_back(row);
  }
  EXPECT_EQ(hits, (std::vector<int>{2, 3, 1}));

  std::vector<int> doubleClicked;
  list->SetEventHandler(kDoubleClickHandlerCode, [&](Element*, Element*, UINT, WPARAM, LPARAM) {
    doubleClicked.push_back(list->FocusedRow());
  });
  const POINT top = PositionPoint(1);
  MoveMouse(top.x, top.y);
  DoubleClick(top.x, top.y);
  EXPECT_EQ(doubleClicked, (std::vector<int>{2}));
  // The focused row is painted selected at the top, not at its number's place.
  const int x = top.x - list->Left();
  const ARGB focused = ui_test::SurfacePixel(*list, x, top.y - list->Top());
  const ARGB unfocused = ui_test::SurfacePixel(*list, x, PositionPoint(2).y - list->Top());
  EXPECT_FALSE(ui_test::Near(focused, unfocused, 4)) << std::hex << focused << " " << unfocused;

  // A row whose size arrives after its insertion moves to its place, and
  // the rows it passes are painted anew.
  const int added = list->InsertRow("4");
  list->SetCellText(added, kSize, "dd");
  list->SetCellText(added, kTitle, "title 4");
  ui_test::PumpMessages();
  EXPECT_EQ(ShownSizes(), (std::vector<std::string>{"a", "bb", "dd", "ccc"}));
  int hit = 0;
  list->HitTest(PositionPoint(3).x, PositionPoint(3).y, hit);
  EXPECT_EQ(hit, added);
}

TEST_F(ListViewSortTest, CtrlASelectsEveryRowOnlyWithMultipleSelection) {
  for (bool single : {true, false}) {
    MakeList({"a", "bb", "ccc"}, single);
    ClickHeader(kSize);
    ClickHeader(kSize);  // descending: rows 3, 2, 1
    host->SetFocus(list.get(), true);
    {
      HeldKeys ctrl{VK_CONTROL};
      Key(WM_KEYDOWN, 'A');
    }
    if (single) {
      EXPECT_EQ(list->SelectedCount(), 0);
      continue;
    }
    EXPECT_EQ(list->SelectedRowsInShownOrder(), (std::vector<int>{3, 2, 1}));
    for (int row = 1; row <= 3; ++row) EXPECT_TRUE(list->IsRowSelected(row)) << row;
    // Painted selected: the last row shown looks like the first.
    const int x = PositionPoint(1).x - list->Left();
    EXPECT_TRUE(ui_test::Near(ui_test::SurfacePixel(*list, x, PositionPoint(1).y - list->Top()),
                              ui_test::SurfacePixel(*list, x, PositionPoint(3).y - list->Top()), 2));
    const ARGB below = ui_test::SurfacePixel(*list, x, PositionPoint(5).y - list->Top());
    EXPECT_FALSE(ui_test::Near(ui_test::SurfacePixel(*list, x, PositionPoint(1).y - list->Top()), below, 4));
  }
}

}  // namespace
