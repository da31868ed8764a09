#pragma once
// ListView: the toolkit's table element. A header of columns over rows of
// cells, in report (rows and columns), icon (a grid of items) or list (one
// item per line) mode, with single or multiple selection, check boxes,
// per-row colours and data, image lists for icons, hot tracking, cell
// tooltips and two drawn scroll bars.
//
// Indices: rows, columns and cells are 1-based; 0 means none. Reads of a row
// or column that does not exist give 0 or the empty text; writes to one do
// nothing. Texts are code-page-936 byte strings, copied in and copied out.
//
// Sorting: a click on the header of a column that has a sort key (chosen by
// the application, SetColumnSortKey) shows the rows in that column's order,
// a second click in the reverse order; the header marks the column with a
// small triangle (up: ascending). A row keeps its number and its cells
// whatever order it shows in: every operation takes and gives row numbers
// (ListRows.h), and only the geometry (ItemRect, FirstVisibleRow,
// LastVisibleRow, PaintRow, RowAtOffset) speaks of positions, 1-based from
// the top. Without a sort the two are the same.
//
// Events the application binds:
//   double click   SetEventHandler(kDoubleClickHandlerCode, ...) (515): the
//                  pressed row is already the focused row when it runs, so
//                  the handler reads FocusedRow() and CellText(row, column).
//   right click    SetRightReleaseHandler: the right button was released
//                  over the focused row (the right press made it focused).
//   press, release SetPressHandler, SetReleaseHandler.
//   check box      SetCheckHandler: a = the row's new check state.
// Keys: Ctrl+A selects every row (multiple selection only).
// An event routine gets (receiver, list, row, a, b), the receiver being the
// list's parent element when it has one, else the list itself. Routines run
// on the UI thread.
//
// Threads: every model operation may be called from any thread (the search
// job fills the list from its worker). The rows and columns are guarded by
// the list's own lock, which painting and hit testing on the UI thread take
// too; the lock is never held while a message goes to the UI thread, so a
// worker never waits for the UI thread while holding it. Repaints reach the
// UI thread as element messages: row repaints, clearing, scrolling to a row
// and column changes are sent (the caller waits until the rows are on the
// screen); the scroll-range update after InsertRow and the column change
// after SetColumnWidth are posted (the caller goes on). Only a row in the
// visible range is repainted, and a burst of appends leaves at most one
// scroll-range update waiting. Painting and pointer handling run on the UI
// thread only.
//
// Files: ListView.cpp (creation, the model operations and the requests they
// send to the UI thread), ListViewPaint.cpp (layout, the cached pictures,
// rows and header), ListViewInput.cpp (the message switch, pointer, wheel,
// keys and scroll bars), ListViewSort.cpp (sort keys, header clicks, the sort
// mark, reading rows in the order shown). The rows, selection, hover and
// order rules are the Windows-free model ListRows.

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/common/OwnedFont.h"
#include "ui/controls/listview/ListRows.h"
#include "ui/core/Element.h"
#include "ui/core/GdiPlus.h"

class ListView;
class ScrollBar;

// An application routine: (receiver, list, row, a, b). The receiver is the
// list's parent element, or the list when it has none.
using ListViewEvent = std::function<void(Element* receiver, ListView* list, int row, int a, int b)>;

enum class ListViewMode : int {
  Report = 0,  // rows and columns under a header
  Icons = 1,   // a grid of items, image above text
  List = 2,    // one item per line, image left of text, first column only
};

// gridLines bits.
inline constexpr int kGridHorizontal = 1;  // a line under every row (report and list modes)
inline constexpr int kGridVertical = 2;    // lines between columns (report mode)

struct ListViewOptions {
  ListViewMode viewMode = ListViewMode::Report;
  bool headerHidden = false;          // always hidden in icon and list modes
  std::optional<int> gridLines;       // default: both in report mode, none otherwise
  bool singleSelection = true;
  bool checkBoxes = false;            // report mode only
  ARGB textColor = 0xD2000000;        // black at alpha 210
  ARGB hotTextColor = 0;              // 0: the row's text colour
  ARGB selectedTextColor = 0;         // 0: the row's text colour
  ARGB hotBackground = 0;             // 0: the host's theme colour at alpha 51
  ARGB selectedBackground = 0;        // 0: the host's theme colour at alpha 102
  ARGB backgroundColor = 0xD2FFFFFF;  // white at alpha 210; 0 transparent
  ARGB headerTextColor = 0;           // 0: black at alpha 210
  // Any of the three given: the list makes its own font (missing family:
  // DefaultFont's; size 12 pixels; style regular). None: DefaultFont().
  std::optional<std::string> fontFace;
  std::optional<int> fontSize;
  std::optional<int> fontStyle;
  std::uint32_t borderStyle = 0x50000000;  // a Canvas::DrawFrame style or ARGB; 0 none
  bool visible = true;
};

// Optional arguments of InsertRow.
struct RowOptions {
  int image = -1;                            // first cell's index into the row image list
  int data = 0;                              // an integer for the application
  int indent = 0;                            // first cell's indent, in row icon widths
  std::optional<ARGB> textColor;             // default: the list's text colour
  RedrawOption redraw = RedrawOption::No;    // Yes: repaint the rows from the new one when visible
};

class ListView : public Element {
 public:
  static constexpr int kDefaultColumnWidth = 50;

  ListView();
  ~ListView() override;

  using Element::Create;
  // Creates the list as a top-level element of the host of `hostWindow`, or
  // as a child of `parent`; `rect` in host client coordinates. Returns this,
  // or null when the element base refuses. UI thread or any thread.
  ListView* Create(HWND hostWindow, const RectF& rect, const ListViewOptions& options = {});
  ListView* Create(Element* parent, const RectF& rect, const ListViewOptions& options = {});

  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // ---- columns -------------------------------------------------------------
  // Appends a column; returns the new column count. The first column of an
  // empty list is always near-aligned. Existing rows get an empty cell with
  // image index 0.
  int InsertColumn(std::string_view title, int width = kDefaultColumnWidth, std::optional<int> alignment = {},
                   int image = -1);
  // Inserts before column `index` when index - 1 <= ColumnCount() (0 appends);
  // returns `index` (the new count when appending).
  int InsertColumn(int index, std::string_view title, int width = kDefaultColumnWidth,
                   std::optional<int> alignment = {}, int image = -1);
  bool DeleteColumn(int index);
  std::string ColumnTitle(int index);
  void SetColumnTitle(int index, std::string_view title);
  int ColumnWidth(int index);
  void SetColumnWidth(int index, int width);  // posts the repaint
  int ColumnAlignment(int index);             // a StringAlignment value
  void SetColumnAlignment(int index, int alignment);
  int ColumnCount();

  // ---- rows ----------------------------------------------------------------
  int RowCount();
  // Appends a row whose first cell is `text` (the others empty); returns its
  // number, the new row count; 0 on a list without columns.
  int InsertRow(std::string_view text, const RowOptions& options = {});
  // Inserts before row `index` when 1 <= index <= RowCount() + 1 and returns
  // `index`; another index inserts nothing and returns 0.
  int InsertRow(int index, std::string_view text, const RowOptions& options = {});
  bool DeleteRow(int row);
  // Removes every row; selection, focus, hot row and scroll offsets go back
  // to none and the list scrolls to the top.
  void DeleteAllRows();
  void SetCellText(int row, int column, std::string_view text, RedrawOption redraw = RedrawOption::Yes);
  void SetCellText(int row, std::string_view text) { SetCellText(row, 1, text); }
  std::string CellText(int row, int column = 1);
  // A consistent copy of every cell of one row (empty for a missing row).
  std::vector<std::string> RowTexts(int row);
  bool SetRowData(int row, int value);
  int RowData(int row);
  void SetRowTextColor(int row, ARGB argb, RedrawOption redraw = RedrawOption::Yes);
  bool SetCellImage(int row, int column, int image, RedrawOption redraw = RedrawOption::No);
  int CellImage(int row, int column);  // -1 for a missing cell
  // Reads or writes a row's state (kRowNormal, kRowHot, kRowSelected, from
  // ListRows.h) without repainting; 0 for a missing row.
  int RowState(int row);
  int RowState(int row, int state);
  int CheckState(int row);
  // A different state is stored and the row repainted; returns the state.
  int SetCheckState(int row, int state);
  // Each given index lies in 1..count (and the count is not 0).
  bool IsValidCell(std::optional<int> row = std::nullopt, std::optional<int> column = std::nullopt);

  // ---- search ----------------------------------------------------------------
  // The first row from `startRow` whose cell in `column` equals the text (or
  // contains it); kAllColumns tries every cell in report mode, the first
  // cell in the other modes. 0 when none.
  int FindText(std::string_view text, int startRow = 1, TextMatch match = TextMatch::Exact, int column = 1);
  // The first row from `startRow` whose data equals `data`; 0 when none.
  int FindRowData(int data, int startRow = 1);

  // ---- focus and selection -----------------------------------------------------
  int FocusedRow();
  // Clears the selection, makes `row` the focused, selected row (0 when it
  // does not exist) and returns it.
  int FocusedRow(int row);
  bool SingleSelection();
  void SingleSelection(bool single);
  // Multiple-selection mode only: appends the row to the selection.
  bool SelectRow(int row);
  bool DeselectRow(int row);
  std::vector<int> SelectedRows();  // in the order of selection
  int SelectedCount();
  bool IsRowSelected(int row);
  // Whether the row is selected, and its 1-based position in SelectedRows().
  bool SelectionIndexOf(int row, int& position);
  bool HotTracking();
  void HotTracking(bool on);
  // Scrolls so that the row is in view (a row outside the view comes to its
  // bottom edge); false for a missing row.
  bool EnsureVisible(int row);
  // The view's top-left corner in screen coordinates. UI thread.
  POINT ViewScreenOrigin();
  // Brings the row into view and gives, in screen coordinates, the point on
  // the view's left edge level with the row's bottom edge: where something
  // shown for the row (a menu) opens. Nothing for a missing row. UI thread.
  std::optional<POINT> ShowRowBottomOnScreen(int row);

  // ---- sorting -------------------------------------------------------------------
  // Gives the column its sort key (ListRows.h); an empty key takes the column
  // out of sorting, and a list sorted by it goes back to number order.
  void SetColumnSortKey(int index, SortKey key);
  // Shows the rows by the column's key; false, changing nothing, for a column
  // without one. Repaints the rows and the header. Any thread.
  bool SortByColumn(int index, SortDirection direction);
  SortOrder Order();
  // Where the row shows, 1-based from the top; 0 for a missing row.
  int ShownPosition(int row);
  // Every row number, top to bottom.
  std::vector<int> RowsInShownOrder();
  // The selected rows, top to bottom.
  std::vector<int> SelectedRowsInShownOrder();
  // Multiple selection only (false otherwise): selects every row and
  // repaints them.
  bool SelectAllRows();
  // The column whose header is at (x, y) in host client coordinates; 0 when
  // none (a hidden header, a column of width 0, off the header). UI thread.
  int HeaderColumnAt(int x, int y);

  // ---- events ------------------------------------------------------------------
  void SetReleaseHandler(ListViewEvent handler);
  void SetRightReleaseHandler(ListViewEvent handler);
  void SetPressHandler(ListViewEvent handler);
  void SetCheckHandler(ListViewEvent handler);

  // ---- image lists and font ------------------------------------------------------
  // Stores the given lists (the spare one is kept and never drawn; the list
  // does not take ownership), then lays out again. UI thread or any thread.
  void SetImageLists(std::optional<HIMAGELIST> spare, std::optional<HIMAGELIST> headerImages,
                     std::optional<HIMAGELIST> rowImages);
  void ReleaseFont();
  // ((columns - 1) * 8 + 36) * rows zero bytes in report mode with columns;
  // otherwise none.
  std::vector<unsigned char> BlankItemBuffer();

  // ---- geometry (element coordinates) ------------------------------------------------
  ListViewMode ViewMode() const { return m_viewMode; }
  RectF OuterRect() const { return m_outerRect; }
  RectF HeaderRect() const { return m_headerRect; }
  RectF ContentRect() const { return m_contentRect; }
  RectF ViewRect() const { return m_viewRect; }
  int LineHeight() const { return m_lineHeight; }
  int HeaderHeight() const { return static_cast<int>(m_headerRect.Height); }
  int RowHeight() const { return m_rowHeight; }
  int ItemWidth() const { return m_itemWidth; }
  int ItemsPerLine() const { return m_itemsPerLine; }
  int TotalWidth();
  int TotalHeight();
  int HorizontalOffset() const { return m_horizontalOffset; }
  int VerticalOffset() const { return m_verticalOffset; }
  // Positions of the first and last row in view.
  int FirstVisibleRow();
  int LastVisibleRow();
  int HotRow();
  int HotColumn();
  ScrollBar* HorizontalBar() const { return m_horizontalBar.get(); }
  ScrollBar* VerticalBar() const { return m_verticalBar.get(); }
  // How many scroll-range updates were posted so far (they are coalesced).
  int ScrollRangePosts() const { return m_scrollRangePosts.load(); }

  // ---- layout, painting and hit testing (UI thread) ---------------------------------
  // Whether a picture is made anew (at the current size) before painting.
  enum class Recreate { No, Yes };
  // Whether PaintRows paints the visible rows or only works out which they are.
  enum class Draw { No, Yes };
  // Whether a painted row goes on to the surface and the screen.
  enum class Present { No, Yes };

  // What the scroll bars tell the list (position in pixels from the start).
  void OnHorizontalScroll(int position);
  void OnVerticalScroll(int position);
  void Layout();
  void LayoutScrollBars();
  void CreateScrollBars();
  void PaintBackground();
  // Paints the header picture, into a new one with Recreate::Yes or when the
  // content width changed.
  void PaintHeader(Recreate recreate);
  void PaintRows(Recreate recreate, Draw draw);
  void Compose();
  // Paints one row position into the rows picture; with Present::Yes also
  // onto the surface and the screen (only that row's rectangle).
  void PaintRow(int row, Present present);
  // As PaintRow, for the row numbered `row` wherever it shows.
  void PaintNumberedRow(int row, Present present);
  int RowAtOffset(int x, int y) const;
  RectF ItemRect(int row) const;  // a position's rectangle in the rows picture
  // (x, y) in host client coordinates; gives the row's number. Row 0 and
  // column 1 when nothing is hit. Takes the lock; UI thread.
  bool HitTest(int x, int y, int& row, int* column = nullptr);
  int HandleKey(WPARAM key, LPARAM lParam);
  // From a position to the last in view, or one position.
  bool RepaintFrom(int row);
  bool RepaintRow(int row);

 protected:
  // Sees every message first; anything but kNotHandled is the answer.
  virtual int MessageHook(UINT message, WPARAM wParam, LPARAM lParam);
  // Called at the end of every layout.
  virtual int LayoutHook(const RectF& outer, const RectF& header, const RectF& content);

 private:
  struct Pictures;
  // Whether the focused row gets the dashed frame at its next repaint.
  enum class FocusFrame { Off, Armed };

  ListView* CreateWith(HWND hostWindow, Element* parent, const RectF& rect, const ListViewOptions& options);
  void FireEvent(const ListViewEvent& routine, int row, int a, int b);
  void ReleaseModel();

  // Message handling (ListViewInput.cpp).
  void OnCreate();
  void OnSize();
  void OnPaint();
  void OnMouseMove(LPARAM lParam);
  void OnMouseLeave();
  void OnButtonDown(UINT message, LPARAM lParam);
  void OnButtonUp(UINT message, LPARAM lParam);
  void OnMouseWheel(WPARAM wParam);
  void OnFocusChanged(FocusFrame frame);
  void OnOpacity(int opacity);
  void OnRowRepaint(int kind, int row);
  void OnScrollRange();
  void OnCleared();
  void OnScrollTo(int position);
  void OnColumnsChanged(Recreate rowsPicture);
  // Whether a repaint of every visible row paints the header too.
  enum class Header { Keep, Repaint };
  void OnShownRowsChanged(Header header);
  void OnHeaderClick(int column);
  void OnRefresh();
  void PressCheckBox(int row);
  // Whether (x, y) in host client coordinates is on the check box of `row`
  // (a visible row). Under the lock.
  bool IsOnCheckBox(int row, int x, int y) const;
  void PresentArea(const RectF& elementRect);

  // Thread-crossing requests and sizes (ListView.cpp).
  // The row's position when it is in view, else 0.
  int VisiblePosition(int row) const;
  // kind: a ListViewMessages.h kind; position: where the change starts.
  void SendRowRepaint(WPARAM kind, int position);
  void RepaintIfVisible(int row);
  // A row moved in the order, or came in among others: every position from
  // `from` down changed.
  void RepaintShiftedFrom(int from);
  void PostScrollRange();
  int TotalWidthLocked() const;
  int TotalHeightLocked() const;
  GpFont* Font() const;

  // Painting helpers (ListViewPaint.cpp).
  struct RowColours {
    ARGB background;
    ARGB text;
  };
  RowColours ColoursFor(const ListRow& row) const;
  // Where a row's first cell puts its content and its check box, in the rows
  // picture, given the cell's rectangle; checkBox is empty without check boxes.
  struct FirstCellPlaces {
    RectF content;
    RectF checkBox;
  };
  FirstCellPlaces PlaceFirstCell(const ListRow& record, RectF cell) const;
  // A cell's rectangle inside its row at `item` for a column starting at x.
  static RectF CellRect(float x, float width, const RectF& item);
  void PaintReportCells(GpGraphics* graphics, const ListRow& record, const RectF& item, RectF& frame);
  void PaintItem(GpGraphics* graphics, const ListRow& record, const RectF& item, ARGB textColour, ARGB background);
  void PaintGridLines(GpGraphics* graphics, const RectF& item);
  // Draws the sort column's mark at the right of its header cell `cell`;
  // returns the width it takes from the cell (ListViewSort.cpp).
  float PaintSortMark(GpGraphics* graphics, const RectF& cell, SortDirection direction, ARGB colour);
  int TextLineHeight();
  GdipGraphicsPtr RowsGraphics();

  static constexpr int kOverhang = 12;      // spare pixels right of columns wider than the view
  static constexpr int kBarThickness = 10;  // both scroll bars

  // The rows and columns and everything painting reads from them. Guarded by
  // m_lock (recursive: painting code calls the readers); the geometry below is
  // written on the UI thread under the lock and read by model operations.
  mutable std::recursive_mutex m_lock;
  ListRows m_rows;
  int m_firstVisibleRow = 0;
  int m_lastVisibleRow = 0;
  bool m_singleSelection = true;

  ListViewMode m_viewMode = ListViewMode::Report;
  bool m_headerHidden = false;
  int m_gridLines = kGridHorizontal | kGridVertical;
  bool m_checkBoxes = false;
  ARGB m_textColor = 0xD2000000;
  ARGB m_hotTextColor = 0;
  ARGB m_selectedTextColor = 0;
  ARGB m_hotBackground = 0;
  ARGB m_selectedBackground = 0;
  ARGB m_backgroundColor = 0xD2FFFFFF;
  ARGB m_headerTextColor = 0;
  std::uint32_t m_borderStyle = 0x50000000;

  OwnedFont m_font;
  GdipStringFormatPtr m_format;
  std::unique_ptr<Pictures> m_pictures;
  GdipGraphicsPtr m_rowsGraphics;  // on the rows picture while PaintRows runs
  GdipPenPtr m_linePen;            // grid lines
  HIMAGELIST m_spareImages = nullptr;
  HIMAGELIST m_headerImages = nullptr;
  HIMAGELIST m_rowImages = nullptr;

  std::unique_ptr<ScrollBar> m_horizontalBar;
  std::unique_ptr<ScrollBar> m_verticalBar;

  RectF m_outerRect;
  RectF m_contentRect;
  RectF m_viewRect;
  RectF m_headerRect;
  int m_lineHeight = 0;
  int m_horizontalOffset = 0;
  int m_verticalOffset = 0;
  int m_itemWidth = 0;
  int m_rowHeight = 0;
  int m_itemsPerLine = 1;
  bool m_hotTracking = false;
  FocusFrame m_focusFrame = FocusFrame::Off;  // Armed: the list got the focus from the keyboard
  int m_pressedHeaderColumn = 0;  // the header column under the last left press; 0 none
  int m_textLineHeight = 0;        // measured height of one line of cell text

  ListViewEvent m_releaseHandler;
  ListViewEvent m_rightReleaseHandler;
  ListViewEvent m_pressHandler;
  ListViewEvent m_checkHandler;

  std::atomic<bool> m_scrollRangePending{false};
  std::atomic<int> m_scrollRangePosts{0};
};
