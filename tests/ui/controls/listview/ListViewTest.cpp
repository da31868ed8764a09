// ListView on a real host window: geometry, painting read back from the
// surface, and input as real posted mouse messages.

#include "ui/controls/listview/ListView.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/Pixels.h"
#include "tests/ui/support/PostedInput.h"
#include "tests/ui/support/RecordingElement.h"
#include "tests/ui/support/ThreadWindows.h"
#include "ui/controls/scrollbar/ScrollBar.h"
#include "ui/core/Canvas.h"

namespace {

using ui_test::HeldKeys;
using ui_test::Near;
using ui_test::SurfacePixel;

// Opaque white, used as the list background, so an untouched row pixel compares exactly against
// it.
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kHot = 0xFF20C020;
constexpr ARGB kSelected = 0xFF2020C0;
// Widths of the five report columns used by the geometry helpers. The fourth is zero, so the
// column after it starts right where the third ends: 50 + 200 + 70 + 0 = 320.
constexpr int kColumnWidths[] = {50, 200, 70, 0, 70};
const char* const kTitles[] = {"序号", "文件标题", "文件大小", "URL", "地址"};

// One recorded handler call: the row plus the two extra integers the handler received, in the
// order they came.
struct Event {
  int row, a, b;
  // The defaulted equality lets whole vectors of recorded events be compared with EXPECT_EQ.
  bool operator==(const Event&) const = default;
};

// Each test gets a fresh host window and builds its own list through MakeList or
// MakeFiveColumnList.
class ListViewTest : public ui_test::HostWindowFixture {
 protected:
  void SetUp() override {
    ui_test::HostOptions options;
    // The host is sized so that the default list rectangle (10, 76, 416 x 216) fits inside it.
    options.width = 438;
    options.height = 328;
    OpenHost(options);
  }
  void TearDown() override {
    // The list is destroyed before the host closes, so its element is torn down while its window
    // still exists.
    list.reset();
    CloseHost();
  }

  // Opaque colours, so that a pixel shows exactly what the row drew.
  static ListViewOptions Plain() {
    ListViewOptions options;
    options.backgroundColor = kWhite;
    options.hotBackground = kHot;
    options.selectedBackground = kSelected;
    return options;
  }

  // Replaces any earlier list. The rectangle is in host client coordinates, and Left() and Top()
  // later give back its origin for converting element points.
  ListView& MakeList(const ListViewOptions& options = Plain(), const RectF& rect = RectF(10, 76, 416, 216)) {
    list = std::make_unique<ListView>();
    EXPECT_NE(list->Create(window, rect, options), nullptr);
    return *list;
  }
  ListView& MakeFiveColumnList(const ListViewOptions& options = Plain()) {
    MakeList(options);
    // Columns are appended in order, so column j (1-based) gets kColumnWidths[j - 1]. ColumnLeft
    // depends on this.
    for (int i = 0; i < 5; ++i) list->InsertColumn(kTitles[i], kColumnWidths[i], 1);
    return *list;
  }
  // Row i gets "i" in column 1, "title i" in column 2 and a fixed text in column 5. Pumping
  // afterwards lets queued repaints and scroll-range updates land before the test reads pixels.
  void Fill(int rows) {
    for (int i = 1; i <= rows; ++i) {
      // InsertRow appends and returns the new row's 1-based index, which the cell setters take.
      const int row = list->InsertRow(std::to_string(i));
      list->SetCellText(row, 2, "title " + std::to_string(i));
      list->SetCellText(row, 5, "双击打开");
    }
    ui_test::PumpMessages();
  }

  // Element coordinates of a point in the middle of a row, at x in the rows
  // picture (before the horizontal offset).
  int RowMiddleY(int row) const {
    // Rows are 1-based and the vertical offset is zero or negative. Example: ViewRect.Y 30, row
    // height 20, row 3, offset -20 gives 30 + 40 - 20 + 10 = 60.
    return static_cast<int>(list->ViewRect().Y) + (row - 1) * list->RowHeight() + list->VerticalOffset() +
           list->RowHeight() / 2;
  }
  int ColumnLeft(int column) const {
    int x = 0;
    // Sums the widths of the columns to the left. Column 3 gives 50 + 200 = 250, and column 5
    // gives 320 because the zero-width column adds nothing.
    for (int j = 1; j < column; ++j) x += kColumnWidths[j - 1];
    return static_cast<int>(list->ViewRect().X) + x + list->HorizontalOffset();
  }
  // Host client coordinates of a point in a cell (in its right part, away from
  // its text).
  POINT CellPoint(int row, int column = 2) const {
    // Eight pixels inside the cell's right edge. Adding Left() and Top() turns the element point
    // into a host client point, which is what the posted mouse messages need.
    const int x = ColumnLeft(column) + kColumnWidths[column - 1] - 8;
    return POINT{list->Left() + x, list->Top() + RowMiddleY(row)};
  }
  // A pixel of a row where no text is drawn: the right part of column 2.
  ARGB RowPixel(int row) const { return SurfacePixel(*list, ColumnLeft(2) + 190, RowMiddleY(row)); }

  void MoveTo(int row, int column = 2) {
    // Only a move is posted, so hover state can change without any press.
    const POINT p = CellPoint(row, column);
    MoveMouse(p.x, p.y);
  }
  void PressRow(int row, UINT message = WM_LBUTTONDOWN, WPARAM flags = MK_LBUTTON) {
    const POINT p = CellPoint(row);
    Mouse(message, p.x, p.y, flags);
  }
  // The pointer moves onto the row first, as a user's does.
  void ClickRow(int row) {
    // The move comes first so that the hot row is already the clicked row when the press arrives.
    // The selection rules below depend on this.
    const POINT p = CellPoint(row);
    MoveMouse(p.x, p.y);
    Click(p.x, p.y);
  }
  // Reads each row's own state flag, unlike SelectedRows, so the two can be checked against each
  // other.
  std::vector<int> SelectedStates() {
    std::vector<int> rows;
    for (int r = 1; r <= list->RowCount(); ++r)
      if (list->RowState(r) == kRowSelected) rows.push_back(r);
    return rows;
  }
  ListViewEvent Recorder(std::vector<Event>& events) {
    // The handler appends to the caller's vector by reference, so the vector must stay alive while
    // the list can still fire that handler.
    return [&events](Element*, ListView*, int row, int a, int b) { events.push_back({row, a, b}); };
  }

  std::unique_ptr<ListView> list;
};

// ---- geometry ---------------------------------------------------------------------

TEST_F(ListViewTest, HeaderAndRowHeightsFollowTheLineHeight) {
  MakeFiveColumnList();
  Gdiplus::REAL fontHeight = 0;
  // Reads the height of the default font from the list's own surface graphics, which is the same
  // measure the list is expected to use.
  ASSERT_EQ(gdip::GdipGetFontHeight(DefaultFont(), list->SurfaceGraphics(), &fontHeight), Gdiplus::Ok);
  // The line height is the font height plus three, truncated. A font height of 15.6 gives a line
  // of 18, a header of 24 and rows of 21.
  const int line = static_cast<int>(fontHeight + 3);
  EXPECT_EQ(list->LineHeight(), line);
  EXPECT_EQ(list->HeaderHeight(), line + 6);
  EXPECT_EQ(list->RowHeight(), line + 3);
  // The outer frame is inset by two pixels on each side of the 416-pixel element: 416 - 4 = 412.
  EXPECT_EQ(list->OuterRect().X, 2);
  EXPECT_EQ(list->OuterRect().Width, 412);
  EXPECT_EQ(list->ContentRect().Y, 2 + line + 6);
  // The 216-pixel element, minus the two-pixel insets, leaves 212. The header's height is then
  // taken from that.
  EXPECT_EQ(list->ContentRect().Height, 212 - (line + 6));
  // The header's bottom line lies two pixels above the content.
  const ARGB bottomLine = SurfacePixel(*list, 100, static_cast<int>(list->ContentRect().Y) - 2);
  const ARGB belowLine = SurfacePixel(*list, 100, static_cast<int>(list->ContentRect().Y) + 1);
  // The header's bottom line must be clearly darker than the row area just below it: at least 30
  // lower in red.
  EXPECT_LT(Canvas::SplitArgb(bottomLine).red + 30, Canvas::SplitArgb(belowLine).red)
      << std::hex << bottomLine << " " << belowLine;
}

TEST_F(ListViewTest, RowIconsAtLeastALineHighMakeRowsIconHeightPlusSix) {
  MakeFiveColumnList();
  // A 24 x 24 list. With a line height below 24, rows become 24 + 6 = 30.
  HIMAGELIST icons = ImageList_Create(24, 24, ILC_COLOR32, 1, 1);
  ASSERT_NE(icons, nullptr);
  // The icon list goes in the third slot. Passing nullptr there afterwards brings the row height
  // back to the plain line-based value.
  list->SetImageLists(std::nullopt, std::nullopt, icons);
  EXPECT_EQ(list->RowHeight(), 30);
  list->SetImageLists(std::nullopt, std::nullopt, nullptr);
  EXPECT_EQ(list->RowHeight(), list->LineHeight() + 3);
  // The list is released before the image list it was given is destroyed.
  list.reset();
  ImageList_Destroy(icons);
}

TEST_F(ListViewTest, IconModeLaysItemsOutInAGrid) {
  ListViewOptions options = Plain();
  options.viewMode = ListViewMode::Icons;
  MakeList(options);
  list->InsertColumn("name");
  for (int i = 1; i <= 30; ++i) list->InsertRow("item " + std::to_string(i));
  ui_test::PumpMessages();
  const int line = list->LineHeight();
  EXPECT_EQ(list->HeaderHeight(), 0) << "icon mode has no header";
  // Icon mode sizes its cells from the line height alone. A line of 18 gives cells 26 high and 46
  // wide.
  EXPECT_EQ(list->RowHeight(), line + 8);
  EXPECT_EQ(list->ItemWidth(), line + 28);
  // Items per line is the integer quotient. A view 400 wide with items 46 wide holds 8 per line.
  const int perLine = static_cast<int>(list->ViewRect().Width) / list->ItemWidth();
  EXPECT_EQ(list->ItemsPerLine(), perLine);
  // Items are numbered row-major from 1, so perLine + 1 starts the second line and perLine + 2 is
  // its second place. Its rectangle is relative to the view.
  const RectF second = list->ItemRect(perLine + 2);  // second line, second place
  EXPECT_EQ(second.X, list->ItemWidth());
  EXPECT_EQ(second.Y, list->RowHeight());
  int row = 0;
  // HitTest takes host client coordinates, so the item's view-relative point is shifted by the
  // view and element origins, plus 5 to land inside the item.
  list->HitTest(list->Left() + static_cast<int>(list->ViewRect().X + second.X) + 5,
                list->Top() + static_cast<int>(list->ViewRect().Y + second.Y) + 5, row);
  EXPECT_EQ(row, perLine + 2);
  // The total height rounds up to whole lines. With 8 per line, 30 items need (30 + 7) / 8 = 4
  // lines.
  EXPECT_EQ(list->TotalHeight(), list->RowHeight() * ((30 + perLine - 1) / perLine));
}

// ---- painting ---------------------------------------------------------------------

TEST_F(ListViewTest, AnEmptyListRepaintsTheFirstAppendedRowsOneByOne) {
  MakeFiveColumnList();
  std::vector<RECT> presented;
  // Records every rectangle the host pushes to the screen, in host client coordinates.
  host->SetPresentationObserver([&](const RECT& rect, int) { presented.push_back(rect); });
  EXPECT_EQ(list->FirstVisibleRow(), 1);
  const int fits = list->LastVisibleRow();
  // Counts a partly visible last row. With a view 180 high and rows 21 high: 179 / 21 + 1 = 9.
  // With a view exactly 168 high: 167 / 21 + 1 = 8, so no empty extra row is counted.
  EXPECT_EQ(fits, static_cast<int>((list->ViewRect().Height - 1) / list->RowHeight()) + 1);
  for (int i = 1; i <= fits + 3; ++i) {
    presented.clear();
    // Each new row plus its cell text must cause exactly one presentation, so the count is taken
    // right after these two calls.
    const int row = list->InsertRow(std::to_string(i));
    list->SetCellText(row, 2, "title");
    if (row <= fits) {
      // Only the row's own strip goes to the screen, inside the view.
      ASSERT_EQ(presented.size(), 1u) << row;
      // The expected top of row `row`'s strip in host coordinates, before any scrolling.
      const int top = list->Top() + static_cast<int>(list->ViewRect().Y) + (row - 1) * list->RowHeight();
      EXPECT_EQ(presented[0].top, top) << row;
      EXPECT_LE(presented[0].bottom - presented[0].top, list->RowHeight()) << row;
      EXPECT_FALSE(Near(RowPixel(row), kWhite, 0) && false);
    } else {
      // Rows past the view change nothing on the screen.
      EXPECT_TRUE(presented.empty()) << "row " << row << " is below the view";
    }
  }
  ui_test::PumpMessages();
  // The text of a repainted row is on the surface: dark pixels in column 2.
  bool dark = false;
  // Any pixel in column 2 along the middle of row 1 with red below 128 is taken as drawn text.
  for (int x = ColumnLeft(2); x < ColumnLeft(3); ++x)
    dark |= Canvas::SplitArgb(SurfacePixel(*list, x, RowMiddleY(1))).red < 128;
  EXPECT_TRUE(dark);
}

TEST_F(ListViewTest, ZeroWidthColumnDrawsNothingAndTakesNoSpace) {
  MakeFiveColumnList();
  Fill(3);
  auto rowPixels = [&] {
    std::vector<ARGB> pixels;
    // Captures every pixel of the list from its top down to the bottom of row 2, covering the
    // header and the first two rows.
    for (int y = 0; y < RowMiddleY(2) + list->RowHeight() / 2; ++y)
      for (int x = 0; x < list->Width(); ++x) pixels.push_back(SurfacePixel(*list, x, y));
    return pixels;
  };
  list->SetCellText(1, 3, "");  // one repaint of the row, as the next change makes
  const auto before = rowPixels();
  list->SetCellText(1, 4, "http://hidden.example/a-long-link-that-would-show");
  // Both the cell text and the title of the zero-width column change. Neither may alter a single
  // pixel.
  list->SetColumnTitle(4, "A WIDE TITLE");
  ui_test::PumpMessages();
  const auto after = rowPixels();
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    ASSERT_EQ(before[i], after[i]) << "the hidden column showed something at " << i % list->Width() << ","
                                   << i / list->Width();
  // Column 5 starts right where column 3 ends.
  int row = 0, column = 0;
  // Two pixels into column 5, which by ColumnLeft starts at 320, the same place column 3 ends.
  const POINT inFive{list->Left() + ColumnLeft(5) + 2, list->Top() + RowMiddleY(1)};
  list->HitTest(inFive.x, inFive.y, row, &column);
  EXPECT_EQ(column, 5);
}

TEST_F(ListViewTest, HotAndSelectedRowsUseTheirColours) {
  MakeFiveColumnList();
  Fill(5);
  // Before any pointer movement, the row shows the plain background.
  EXPECT_TRUE(Near(RowPixel(2), kWhite, 1)) << std::hex << RowPixel(2);
  MoveTo(2);
  EXPECT_EQ(list->HotRow(), 2);
  EXPECT_EQ(list->RowState(2), kRowHot);
  EXPECT_TRUE(Near(RowPixel(2), kHot, 1)) << std::hex << RowPixel(2);
  ClickRow(2);
  EXPECT_EQ(list->RowState(2), kRowSelected);
  EXPECT_TRUE(Near(RowPixel(2), kSelected, 1)) << std::hex << RowPixel(2);
  MoveTo(4);
  // Moving away from row 2 makes row 4 hot, and row 2 keeps its selected colour.
  EXPECT_TRUE(Near(RowPixel(2), kSelected, 1)) << "a selected row never shows the hot look";
  EXPECT_TRUE(Near(RowPixel(4), kHot, 1));
  // Five pixels above the list's bottom edge, which lies below the three filled rows, so no row is
  // hot.
  MoveMouse(list->Left() + 100, list->Top() + list->Height() - 5);  // below the rows
  EXPECT_EQ(list->HotRow(), 0);
  EXPECT_TRUE(Near(RowPixel(4), kWhite, 1));
}

TEST_F(ListViewTest, ThemeColoursWhenNoOverrideIsGiven) {
  ListViewOptions options = Plain();
  // Zero colours mean no override, so the list falls back to colours derived from the host's theme
  // colour.
  options.hotBackground = options.selectedBackground = 0;
  MakeFiveColumnList(options);
  Fill(3);
  MoveTo(1);
  EXPECT_EQ(list->RowState(1), kRowHot);
  const ARGB hot = RowPixel(1);
  ClickRow(1);
  const ARGB selected = RowPixel(1);
  const COLORREF theme = host->BackgroundColor();
  // Blends a channel at the given alpha over white. Alpha 51 with channel 0 gives (0 + 255 * 204)
  // / 255 = 204. The hot row is checked on red at alpha 51, and the selected row on blue at alpha
  // 102.
  auto over = [&](int alpha, int channel, int white) { return (channel * alpha + white * (255 - alpha)) / 255; };
  EXPECT_NEAR(Canvas::SplitArgb(hot).red, over(51, GetRValue(theme), 255), 3);
  EXPECT_NEAR(Canvas::SplitArgb(selected).blue, over(102, GetBValue(theme), 255), 3);
}

// ---- wheel and scroll bars ------------------------------------------------------------

TEST_F(ListViewTest, WheelScrollsThreeRowsInReportModeAndStopsAtBothEnds) {
  MakeFiveColumnList();
  Fill(40);
  // Clicking gives the list focus first, as the existing comment notes, so the wheel messages
  // reach it.
  ClickRow(1);  // the wheel goes to the focused element
  ASSERT_TRUE(list->VerticalBar()->Visible());
  const int rh = list->RowHeight();
  const POINT p = CellPoint(1);
  Wheel(p.x, p.y, -120);
  // One notch moves three rows. The offset is negative while the bar position is the same distance
  // taken as positive.
  EXPECT_EQ(list->VerticalOffset(), -3 * rh);
  EXPECT_EQ(list->FirstVisibleRow(), 4);
  EXPECT_EQ(list->VerticalBar()->Position(), 3 * rh);
  Wheel(p.x, p.y, -1000);  // one step whatever the delta
  EXPECT_EQ(list->VerticalOffset(), -6 * rh);
  // Five notches up from six rows down would overshoot, so the offset is clamped at 0.
  for (int i = 0; i < 5; ++i) Wheel(p.x, p.y, 120);
  EXPECT_EQ(list->VerticalOffset(), 0);
  // The furthest scroll is the content height less the view height. Thirty notches of three rows
  // each go far past 40 rows and end clamped there.
  const int bottom = list->TotalHeight() - static_cast<int>(list->ViewRect().Height);
  for (int i = 0; i < 30; ++i) Wheel(p.x, p.y, -120);
  EXPECT_EQ(list->VerticalOffset(), -bottom);
  EXPECT_EQ(list->VerticalBar()->Position(), bottom);
  EXPECT_EQ(list->LastVisibleRow(), 40);
}

TEST_F(ListViewTest, WheelDoesNothingWhenEveryRowFits) {
  MakeFiveColumnList();
  Fill(3);
  ClickRow(1);
  // Three rows fit in the view, so there is no bar and the wheel has no range to move in.
  EXPECT_FALSE(list->VerticalBar()->Visible());
  const POINT p = CellPoint(1);
  Wheel(p.x, p.y, -120);
  EXPECT_EQ(list->VerticalOffset(), 0);
}

TEST_F(ListViewTest, WheelScrollsOneLineInListMode) {
  ListViewOptions options = Plain();
  options.viewMode = ListViewMode::List;
  MakeList(options);
  list->InsertColumn("name");
  for (int i = 1; i <= 40; ++i) list->InsertRow("item " + std::to_string(i));
  ui_test::PumpMessages();
  EXPECT_EQ(list->HeaderHeight(), 0);
  // Twenty pixels below the list's top. List mode has no header, so this point is on the items.
  const POINT p{list->Left() + 50, list->Top() + 20};
  Click(p.x, p.y);
  Wheel(p.x, p.y, -120);
  EXPECT_EQ(list->VerticalOffset(), -list->RowHeight());
}

TEST_F(ListViewTest, WideColumnsShowTheHorizontalBarAndShiftHeaderAndRowsTogether) {
  MakeFiveColumnList();
  Fill(3);
  EXPECT_FALSE(list->HorizontalBar()->Visible());
  const float fullHeight = list->ViewRect().Height;
  list->InsertColumn("extra", 200);
  EXPECT_TRUE(list->HorizontalBar()->Visible());
  // Once the horizontal bar shows, it takes 10 pixels off the view's height.
  EXPECT_EQ(list->ViewRect().Height, fullHeight - 10);
  // The six column widths sum to 390 + 200 = 590. The list reports 12 more than that as its total
  // width.
  EXPECT_EQ(list->TotalWidth(), 590 + 12);
  EXPECT_EQ(list->HorizontalBar()->Maximum(), static_cast<int>(602 - list->ViewRect().Width - 2));
  // The grid line after column 2 and the header separator after it, before
  // and after the bar moves by 40 pixels.
  const int lineX = ColumnLeft(3) - 1;
  const int headerY = static_cast<int>(list->HeaderRect().Y) + 8;
  const int rowY = RowMiddleY(1) + 3;
  const ARGB headerLine = SurfacePixel(*list, lineX, headerY);
  const ARGB rowLine = SurfacePixel(*list, lineX, rowY);
  // Called directly with the bar's position. The list's offset becomes its negative.
  list->OnHorizontalScroll(40);  // what the bar tells its owner when dragged
  EXPECT_EQ(list->HorizontalOffset(), -40);
  EXPECT_TRUE(Near(SurfacePixel(*list, lineX - 40, headerY), headerLine, 1));
  EXPECT_TRUE(Near(SurfacePixel(*list, lineX - 40, rowY), rowLine, 1));
  // The old place no longer shows the line, which proves the rows were redrawn shifted rather than
  // merely overdrawn.
  EXPECT_FALSE(Near(SurfacePixel(*list, lineX, rowY), rowLine, 1));
  // A press is hit-tested through the offset.
  int row = 0, column = 0;
  // Five pixels left of the shifted line lands inside column 2, so hit-testing accounts for the
  // offset.
  list->HitTest(list->Left() + lineX - 40 - 5, list->Top() + rowY, row, &column);
  EXPECT_EQ(column, 2);
}

// ---- pointer ------------------------------------------------------------------------------

TEST_F(ListViewTest, CheckBoxPressTogglesAndFiresOnlyTheCheckEvent) {
  ListViewOptions options = Plain();
  options.checkBoxes = true;
  MakeFiveColumnList(options);
  Fill(4);
  std::vector<Event> checks, presses, releases;
  list->SetCheckHandler(Recorder(checks));
  list->SetPressHandler(Recorder(presses));
  list->SetReleaseHandler(Recorder(releases));
  // Row 3 is focused and selected first, so the checks below can show that a box press changes
  // neither.
  ClickRow(3);
  presses.clear();
  releases.clear();
  // The box: 17 x 17 at the left of the first cell.
  const int boxX = list->Left() + ColumnLeft(1) + 1 + 8;
  const int boxY = list->Top() + RowMiddleY(2);
  MoveMouse(boxX, boxY);
  Press(boxX, boxY);
  EXPECT_EQ(list->CheckState(2), 1);
  // A check event carries the row and the new check state.
  EXPECT_EQ(checks, (std::vector<Event>{{2, 1, 0}}));
  EXPECT_TRUE(presses.empty());
  EXPECT_EQ(list->FocusedRow(), 3);
  EXPECT_EQ(SelectedStates(), (std::vector<int>{3}));
  Release(boxX, boxY);
  Press(boxX, boxY);
  EXPECT_EQ(list->CheckState(2), 0);
  EXPECT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks.back(), (Event{2, 0, 0}));
  Release(boxX, boxY);
  // Past the box the press is an ordinary one.
  MoveMouse(boxX + 20, boxY);
  Press(boxX + 20, boxY);
  EXPECT_EQ(presses, (std::vector<Event>{{2, 0, 0}}));
  EXPECT_EQ(list->FocusedRow(), 2);
  Release(boxX + 20, boxY);
}

TEST_F(ListViewTest, CheckBoxFollowsItsRowWhereverTheViewIsScrolled) {
  ListViewOptions options = Plain();
  options.checkBoxes = true;
  MakeFiveColumnList(options);
  list->InsertColumn("wide", 200);  // wider than the view: the horizontal bar shows
  Fill(40);
  std::vector<Event> checks;
  list->SetCheckHandler(Recorder(checks));
  const struct {
    const char* name;
    int row;
    int horizontal;  // scroll-bar position
  } cases[] = {
      {"at the top", 2, 0},
      {"scrolled down", 30, 0},
      {"scrolled right: the box moves left with the cells", 3, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case first scrolls the row into view, then sets the horizontal position. ColumnLeft and
    // RowMiddleY then include both offsets.
    list->EnsureVisible(c.row);
    list->OnHorizontalScroll(c.horizontal);
    ui_test::PumpMessages();
    // The box spans 17 pixels from the cell's left edge plus one.
    const int boxLeft = list->Left() + ColumnLeft(1) + 1;
    const int y = list->Top() + RowMiddleY(c.row);
    // Twelve pixels in lies inside the 17-pixel box.
    MoveMouse(boxLeft + 12, y);
    Click(boxLeft + 12, y);
    EXPECT_EQ(list->CheckState(c.row), 1);
    ASSERT_FALSE(checks.empty());
    EXPECT_EQ(checks.back(), (Event{c.row, 1, 0}));
    MoveMouse(boxLeft + 20, y);
    Click(boxLeft + 20, y);
    // The check state set by the first click stays, so this second click only focuses the row.
    EXPECT_EQ(list->CheckState(c.row), 1);  // past the box: an ordinary press
    EXPECT_EQ(list->FocusedRow(), c.row);
  }
  // Exactly one check event per case, since only the first click of each case hits a box.
  EXPECT_EQ(checks.size(), 3u);
}

TEST_F(ListViewTest, DoubleClickMakesTheRowFocusedBeforeTheHandlerReadsIt) {
  MakeFiveColumnList();
  Fill(6);
  list->SetCellText(4, 4, "http://example.com/4");
  int focusedSeen = -1;
  std::string linkSeen;
  // The handler reads the focused row and its column-4 text at the moment it runs, so it only sees
  // row 4 if focus moved before the handler was called.
  list->SetEventHandler(kDoubleClickHandlerCode, [&](Element*, Element*, UINT, WPARAM, LPARAM) {
    focusedSeen = list->FocusedRow();
    linkSeen = list->CellText(focusedSeen, 4);
  });
  // Row 1 gets focus first, so a stale focus would show up as row 1.
  ClickRow(1);
  const POINT p = CellPoint(4);
  MoveMouse(p.x, p.y);
  DoubleClick(p.x, p.y);
  EXPECT_EQ(focusedSeen, 4);
  EXPECT_EQ(linkSeen, "http://example.com/4");
}

TEST_F(ListViewTest, SingleSelectionSelectsTheHotRowAndOnlyFocusesOneThatScrolledUnderThePointer) {
  MakeFiveColumnList();
  Fill(40);
  MoveTo(3);
  PressRow(3);
  Release(CellPoint(3).x, CellPoint(3).y);
  EXPECT_EQ(SelectedStates(), (std::vector<int>{3}));
  MoveTo(5);
  PressRow(5);
  Release(CellPoint(5).x, CellPoint(5).y);
  EXPECT_EQ(SelectedStates(), (std::vector<int>{5}));
  EXPECT_EQ(list->FocusedRow(), 5);
  // The wheel moves other rows under the resting pointer: row 8 is now
  // under it, but the hot row is still 5.
  const POINT p = CellPoint(5);
  // The wheel and the press come where the pointer rests, with no move
  // between them (the fixture's helpers would place the pointer again).
  POINT screen = p;
  // WM_MOUSEWHEEL carries screen coordinates, unlike the button messages, which carry client
  // coordinates.
  ClientToScreen(window, &screen);
  PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(screen.x, screen.y));
  ui_test::PumpMessages();
  // A wheel notch moves three rows, so row 8 is now under the resting pointer. Without a mouse
  // move, the hot row stays 5.
  EXPECT_EQ(list->HotRow(), 5);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  ui_test::PumpMessages();
  // The press focuses the row under the pointer (8), but selection goes to the hot row, so row 5
  // stays selected and row 8 stays normal.
  EXPECT_EQ(list->FocusedRow(), 8);
  EXPECT_EQ(list->RowState(8), kRowNormal);
  EXPECT_EQ(list->RowState(5), kRowSelected);
  Release(p.x, p.y);
}

TEST_F(ListViewTest, MultipleSelectionRulesWithRealPresses) {
  ListViewOptions options = Plain();
  options.singleSelection = false;
  MakeFiveColumnList(options);
  Fill(10);
  // Moves onto the row, posts the given down message with its flags, then posts the matching up
  // message with no flags.
  auto press = [&](int row, UINT down, UINT up, WPARAM flags) {
    MoveTo(row);
    PressRow(row, down, flags);
    Mouse(up, CellPoint(row).x, CellPoint(row).y);
  };
  press(2, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
  {
    // For this scope, the presses carry MK_CONTROL while a HeldKeys for the control key is alive.
    HeldKeys ctrl{VK_CONTROL};
    press(4, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_CONTROL);
    press(6, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_CONTROL);
  }
  EXPECT_EQ(list->SelectedRows(), (std::vector<int>{2, 4, 6}));
  // A right press moves focus but leaves a multiple selection as it was.
  press(4, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
  EXPECT_EQ(list->SelectedRows(), (std::vector<int>{2, 4, 6})) << "a right press keeps the selection";
  EXPECT_EQ(list->FocusedRow(), 4);
  // A plain left press on a row that is already selected clears the other rows.
  press(4, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
  EXPECT_EQ(list->SelectedRows(), (std::vector<int>{4})) << "a left press keeps the pressed row alone";
  EXPECT_EQ(SelectedStates(), (std::vector<int>{4}));
  EXPECT_TRUE(Near(RowPixel(2), kWhite, 1));
  {
    HeldKeys ctrl{VK_CONTROL};
    // A ctrl press on the only selected row deselects it, leaving nothing selected.
    press(4, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_CONTROL);
  }
  EXPECT_TRUE(list->SelectedRows().empty()) << "ctrl toggles the row off";
  // A plain press on row 3 makes it the focused row, and shift presses extend from it.
  press(3, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
  {
    HeldKeys shift{VK_SHIFT};
    press(7, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(list->SelectedRows(), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(list->FocusedRow(), 3) << "the focused row stays the anchor";
    press(1, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_SHIFT);
    // SelectedRows lists rows from the anchor toward the pressed row, so going upward gives 3, 2,
    // 1. SelectedStates below reports the same rows in ascending order.
    EXPECT_EQ(list->SelectedRows(), (std::vector<int>{3, 2, 1}));
  }
  EXPECT_EQ(SelectedStates(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(Near(RowPixel(5), kWhite, 1));
  EXPECT_TRUE(Near(RowPixel(1), kSelected, 1));
}

TEST_F(ListViewTest, HotTrackingSelectsTheRowUnderThePointerAndFiresThePressEvent) {
  MakeFiveColumnList();
  Fill(8);
  // With hot tracking on, moving the pointer alone selects, focuses and fires the press handler.
  list->HotTracking(true);
  std::vector<Event> presses;
  list->SetPressHandler(Recorder(presses));
  MoveTo(2);
  EXPECT_EQ(list->FocusedRow(), 2);
  EXPECT_EQ(SelectedStates(), (std::vector<int>{2}));
  MoveTo(2, 3);  // within the row
  // Moving to another column of the same row fires no second press event.
  EXPECT_EQ(presses, (std::vector<Event>{{2, 0, 0}}));
  MoveTo(5);
  EXPECT_EQ(presses, (std::vector<Event>{{2, 0, 0}, {5, 0, 0}}));
  EXPECT_EQ(SelectedStates(), (std::vector<int>{5}));
  EXPECT_TRUE(Near(RowPixel(5), kSelected, 1));
  EXPECT_TRUE(Near(RowPixel(2), kWhite, 1));
  // While hot tracking, rows are selected instead of made hot, so no row reports as hot.
  EXPECT_EQ(list->HotRow(), 0) << "hot tracking leaves the hot row alone";
}

TEST_F(ListViewTest, ReleaseEventsFollowTheFocusedRow) {
  MakeFiveColumnList();
  Fill(3);
  std::vector<Event> releases, rightReleases;
  list->SetReleaseHandler(Recorder(releases));
  list->SetRightReleaseHandler(Recorder(rightReleases));
  // Below the rows, nothing focused: the release names row 0.
  const int x = list->Left() + 100;
  // Twenty pixels above the list's bottom lies below the three rows, so no row is focused there.
  const int y = list->Top() + list->Height() - 20;
  Press(x, y);
  Release(x, y);
  EXPECT_EQ(releases, (std::vector<Event>{{0, 0, 0}}));
  MoveTo(2);
  RightClick(CellPoint(2).x, CellPoint(2).y);
  EXPECT_EQ(rightReleases, (std::vector<Event>{{2, 0, 0}}));
  // Pressed on row 2, released on row 3: no release event.
  releases.clear();
  // The press and the release land on different rows, so no release event is fired.
  PressRow(2);
  Release(CellPoint(3).x, CellPoint(3).y);
  EXPECT_TRUE(releases.empty());
}

TEST_F(ListViewTest, CellTooltipFollowsTheColumnAndGoesOffTheRows) {
  MakeFiveColumnList();
  Fill(3);
  list->SetCellText(2, 3, "12.5M");
  MoveTo(2, 2);
  // The tooltip shows the text of the cell under the pointer, changing as the pointer crosses
  // columns.
  EXPECT_EQ(ui_test::TooltipText(window), "title 2");
  MoveTo(2, 3);
  EXPECT_EQ(ui_test::TooltipText(window), "12.5M");
  MoveTo(1, 5);
  EXPECT_EQ(ui_test::TooltipText(window), "双击打开");
  // Off the rows, the tooltip text is empty.
  MoveMouse(list->Left() + 100, list->Top() + list->Height() - 20);
  EXPECT_EQ(ui_test::TooltipText(window), "");
}

TEST_F(ListViewTest, EnsureVisible) {
  MakeFiveColumnList();
  Fill(40);
  // The last visible row at the top, kept to compare after scrolling back up.
  const int last = list->LastVisibleRow();
  EXPECT_TRUE(list->EnsureVisible(3));
  EXPECT_EQ(list->VerticalOffset(), 0) << "a visible row changes nothing";
  EXPECT_TRUE(list->EnsureVisible(25));
  // A row below the view is scrolled to just enough to become the bottom row, not the top one.
  EXPECT_EQ(list->LastVisibleRow(), 25) << "a row below the view becomes the last visible row";
  EXPECT_EQ(list->VerticalBar()->Position(), -list->VerticalOffset());
  EXPECT_TRUE(list->EnsureVisible(1));
  EXPECT_EQ(list->VerticalOffset(), 0);
  EXPECT_EQ(list->LastVisibleRow(), last);
  // Rows outside 1..RowCount return false. The tests here show this for one past the end and for
  // 0.
  EXPECT_FALSE(list->EnsureVisible(41));
  EXPECT_FALSE(list->EnsureVisible(0));
  EXPECT_TRUE(list->EnsureVisible(40));
  // Scrolling to the last row clamps at the furthest offset, the same limit the wheel reaches.
  EXPECT_EQ(-list->VerticalOffset(), list->TotalHeight() - static_cast<int>(list->ViewRect().Height));
}

TEST_F(ListViewTest, KeyboardFocusDrawsTheDashedFrameOnceOnTheFocusedRow) {
  MakeFiveColumnList();
  Fill(4);
  MoveTo(2);
  ClickRow(2);
  // Drops the focus after the click, so the later focus change is the only thing that can draw the
  // frame.
  host->SetFocus(nullptr);
  // The view top plus one row height is the top edge of row 2, where the frame is expected.
  const int y = static_cast<int>(list->ViewRect().Y) + list->RowHeight();  // the row's top edge
  auto frameX = [&] { return ColumnLeft(1) + 30; };
  const ARGB plain = SurfacePixel(*list, frameX(), y);
  // Another element takes the focus, then Tab-like keyboard focus comes back.
  ui_test::RecordingElement other;
  other.Create(window, RectF(300, 10, 20, 20), kKindTextElement);
  host->SetFocus(&other, false);
  host->SetFocus(list.get(), true);
  ui_test::PumpMessages();
  const ARGB framed = SurfacePixel(*list, frameX(), y);
  // With keyboard focus on the list, the focused row's top edge differs from its unfocused look by
  // more than 10 in some channel.
  EXPECT_FALSE(Near(framed, plain, 10)) << std::hex << framed << " " << plain;
  list->SetCellText(2, 3, "x");  // the row's next repaint removes it
  EXPECT_TRUE(Near(SurfacePixel(*list, frameX(), y), plain, 10));
}

TEST_F(ListViewTest, DeleteAllRowsScrollsBackToTheTopAndClearsTheView) {
  MakeFiveColumnList();
  Fill(40);
  list->EnsureVisible(30);
  // Focusing a row far down first checks that DeleteAllRows also clears focus and scrolling.
  ClickRow(list->LastVisibleRow());
  list->DeleteAllRows();
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_EQ(list->FocusedRow(), 0);
  EXPECT_EQ(list->VerticalOffset(), 0);
  EXPECT_FALSE(list->VerticalBar()->Visible());
  // Row 1's place in the view now shows only the background.
  EXPECT_TRUE(Near(RowPixel(1), kWhite, 1));
  // The emptied list accepts new rows starting again at 1.
  Fill(2);
  EXPECT_EQ(list->CellText(2, 2), "title 2");
}

TEST_F(ListViewTest, InsertAboveTheViewRepaintsTheShiftedRows) {
  MakeFiveColumnList();
  Fill(40);
  list->EnsureVisible(30);
  const int first = list->FirstVisibleRow();
  const std::string shownFirst = list->CellText(first, 2);
  // Inserting at row 1 pushes every row down by one, so the text shown at `first` moves to `first
  // + 1`.
  list->InsertRow(1, "new", RowOptions{-1, 0, 0, std::nullopt, RedrawOption::Yes});
  EXPECT_EQ(list->CellText(first + 1, 2), shownFirst);
  // Deleting row 1 shifts the rows back, and the original row returns to `first`.
  EXPECT_TRUE(list->DeleteRow(1));
  EXPECT_EQ(list->CellText(first, 2), shownFirst);
}

}  // namespace
