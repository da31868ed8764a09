// ListView: creation, the model operations and the requests they send to the
// UI thread. Layout and painting are in ListViewPaint.cpp, messages and input
// in ListViewInput.cpp.
#include "ui/controls/listview/ListView.h"

#include <algorithm>

#include "ui/controls/listview/ListViewMessages.h"
#include "ui/controls/listview/ListViewPictures.h"
#include "ui/controls/scrollbar/ScrollBar.h"
#include "ui/controls/stringformat/StringFormatSpec.h"

namespace {

// The item records BlankItemBuffer stands in for: one per row, with a part
// per column after the first.
constexpr std::size_t kItemRecordBytes = 36;
// Each row's record takes 36 bytes plus 8 for every column after the first. For example, 3 columns
// give (3 - 1) * 8 + 36 = 52 bytes a row.
constexpr std::size_t kExtraColumnBytes = 8;

}  // namespace

// The picture set is made with the list itself, so ReleaseModel can call Reset on it without
// checking for null.
ListView::ListView() : m_pictures(std::make_unique<Pictures>()) {}

ListView::~ListView() {
  // Destroy here, while the list's own handler can still receive WM_DESTROY.
  Destroy();
}

// Hosts the list directly in a window. The Element overload below puts it inside another element
// instead; both go through CreateWith.
ListView* ListView::Create(HWND hostWindow, const RectF& rect, const ListViewOptions& options) {
  return CreateWith(hostWindow, nullptr, rect, options);
}

ListView* ListView::Create(Element* parent, const RectF& rect, const ListViewOptions& options) {
  return CreateWith(nullptr, parent, rect, options);
}

// A second call on a created list returns this and applies none of the new options. The font and
// string format are built before the element exists, and every view mode except Report hides the
// header and turns off check boxes. Returns nullptr only when Element::Create fails.
ListView* ListView::CreateWith(HWND hostWindow, Element* parent, const RectF& rect, const ListViewOptions& options) {
  if (IsCreated()) return this;
  m_font.CreateFrom(options.fontFace, options.fontSize, options.fontStyle);
  StringFormatSpec format;
  format.Create(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
  format.Alignment(Gdiplus::StringAlignmentNear);
  format.Trimming(Gdiplus::StringTrimmingEllipsisCharacter);
  format.HotkeyPrefix(Gdiplus::HotkeyPrefixNone);
  m_format = format.Take();

  const bool report = options.viewMode == ListViewMode::Report;
  m_viewMode = options.viewMode;
  m_headerHidden = options.headerHidden || !report;
  // An explicit gridLines value wins in any mode. Without one, Report gets horizontal and vertical
  // lines and the other modes get none.
  m_gridLines = options.gridLines.value_or(report ? kGridHorizontal | kGridVertical : 0);
  m_checkBoxes = options.checkBoxes && report;
  m_textColor = options.textColor;
  m_hotTextColor = options.hotTextColor;
  m_selectedTextColor = options.selectedTextColor;
  m_hotBackground = options.hotBackground;
  m_selectedBackground = options.selectedBackground;
  m_backgroundColor = options.backgroundColor;
  m_headerTextColor = options.headerTextColor;
  m_borderStyle = options.borderStyle;
  {
    // m_singleSelection is read under m_lock by SelectRow and SingleSelection, so it is written
    // under the same lock.
    std::lock_guard lock(m_lock);
    m_singleSelection = options.singleSelection;
  }

  ElementOptions element;
  element.visible = options.visible;
  element.focusable = true;
  // A non-null parent wins; the host window is used only when no parent is given.
  Element* created = parent ? Element::Create(parent, rect, kKindListView, element)
                            : Element::Create(hostWindow, rect, kKindListView, element);
  return created ? this : nullptr;
}

// Swapping in a fresh ListRows drops the columns, rows, selection, focus, hot row and sort order
// together. Drawing resources, layout rectangles, scroll offsets and the visible range are then
// reset under the same lock.
void ListView::ReleaseModel() {
  std::lock_guard lock(m_lock);
  m_rows = ListRows();
  m_rowsGraphics.reset();
  m_pictures->Reset();
  m_linePen.reset();
  ReleaseFont();
  m_format.reset();
  m_outerRect = m_contentRect = m_viewRect = m_headerRect = RectF();
  m_horizontalOffset = m_verticalOffset = 0;
  m_firstVisibleRow = m_lastVisibleRow = 0;
}

void ListView::ReleaseFont() { m_font.Reset(); }

GpFont* ListView::Font() const { return m_font.Get(); }

// ---- requests to the UI thread ---------------------------------------------------------

int ListView::VisiblePosition(int row) const {
  std::lock_guard lock(m_lock);
  const int position = m_rows.PositionOf(row);
  // Returns the row's shown position only while it lies between the first and last visible
  // positions, else 0. The >= 1 test rejects a missing row (position 0) when the visible range
  // starts at 0. With positions 5..12 visible, a row at position 8 gives 8 and one at 13 gives 0.
  return position >= m_firstVisibleRow && position <= m_lastVisibleRow && position >= 1 ? position : 0;
}

void ListView::SendRowRepaint(WPARAM kind, int position) {
  // The message carries a shown position, not a row number, so callers translate first.
  if (IsCreated()) SendElementMessage(kListRowRepaint, kind, position);
}

void ListView::RepaintIfVisible(int row) {
  // Rows off screen send nothing, because VisiblePosition gives 0 for them.
  if (const int position = VisiblePosition(row)) SendRowRepaint(kRowChanged, position);
}

// `from` is a shown position. The last visible position is read under the lock, and the message is
// sent after the lock is released.
void ListView::RepaintShiftedFrom(int from) {
  bool belowView = false;
  {
    std::lock_guard lock(m_lock);
    belowView = from > m_lastVisibleRow;
  }
  // The inserted kind repaints from the position down, or the whole view
  // when the change starts above it.
  if (!belowView) SendRowRepaint(kRowInserted, from);
}

void ListView::PostScrollRange() {
  if (!IsCreated()) return;
  // One update waiting is enough: it reads the row count when it runs.
  if (m_scrollRangePending.exchange(true)) return;
  if (PostElementMessage(kListScrollRange, 0, 0)) {
    ++m_scrollRangePosts;
  } else {
    m_scrollRangePending = false;
  }
}

// ---- columns ----------------------------------------------------------------------------

int ListView::InsertColumn(std::string_view title, int width, std::optional<int> alignment, int image) {
  return InsertColumn(0, title, width, alignment, image);
}

int ListView::InsertColumn(int index, std::string_view title, int width, std::optional<int> alignment, int image) {
  int result = 0;
  {
    std::lock_guard lock(m_lock);
    // alignment defaults to 0 (near), and the sort key stays empty, so a new column does not sort
    // until SetSortKey gives it a key.
    result = m_rows.InsertColumn(index, ListColumn{std::string(title), alignment.value_or(0), width, image});
  }
  // The last argument is 1 where the column set or a width changes, and 0 for title and alignment
  // changes.
  if (result != 0 && IsCreated()) SendElementMessage(kListColumnsChanged, 0, 1);
  return result;
}

bool ListView::DeleteColumn(int index) {
  bool deleted = false;
  {
    std::lock_guard lock(m_lock);
    deleted = m_rows.DeleteColumn(index);
  }
  if (deleted && IsCreated()) SendElementMessage(kListColumnsChanged, 0, 1);
  return deleted;
}

std::string ListView::ColumnTitle(int index) {
  std::lock_guard lock(m_lock);
  const ListColumn* column = m_rows.Column(index);
  return column ? column->title : std::string();
}

void ListView::SetColumnTitle(int index, std::string_view title) {
  {
    std::lock_guard lock(m_lock);
    ListColumn* column = m_rows.Column(index);
    if (!column) return;
    column->title = title;
  }
  if (IsCreated()) SendElementMessage(kListColumnsChanged, 0, 0);
}

int ListView::ColumnWidth(int index) {
  std::lock_guard lock(m_lock);
  const ListColumn* column = m_rows.Column(index);
  return column ? column->width : 0;
}

void ListView::SetColumnWidth(int index, int width) {
  {
    std::lock_guard lock(m_lock);
    ListColumn* column = m_rows.Column(index);
    if (!column) return;
    column->width = width;
  }
  // Posted rather than sent, so the call returns without waiting for the UI thread.
  if (IsCreated()) PostElementMessage(kListColumnsChanged, 0, 1);
}

int ListView::ColumnAlignment(int index) {
  std::lock_guard lock(m_lock);
  const ListColumn* column = m_rows.Column(index);
  return column ? column->alignment : 0;
}

void ListView::SetColumnAlignment(int index, int alignment) {
  {
    std::lock_guard lock(m_lock);
    ListColumn* column = m_rows.Column(index);
    if (!column) return;
    column->alignment = alignment;
  }
  if (IsCreated()) SendElementMessage(kListColumnsChanged, 0, 0);
}

int ListView::ColumnCount() {
  std::lock_guard lock(m_lock);
  return m_rows.ColumnCount();
}

// ---- rows -------------------------------------------------------------------------------

int ListView::RowCount() {
  std::lock_guard lock(m_lock);
  return m_rows.RowCount();
}

int ListView::InsertRow(std::string_view text, const RowOptions& options) { return InsertRow(0, text, options); }

int ListView::InsertRow(int index, std::string_view text, const RowOptions& options) {
  int row = 0;
  int position = 0;
  bool shiftsOthers = false;
  {
    std::lock_guard lock(m_lock);
    // The text colour falls back to the list's default when the row gives none.
    row = m_rows.InsertRow(index, text,
                           NewRowValues{options.image, options.data, options.indent,
                                        options.textColor.value_or(m_textColor)});
    // The position is read under the same lock as the insert, so no other change can move the row
    // in between. For a failed insert (row 0) it is 0.
    position = m_rows.PositionOf(row);
    // True only when sorted and the new row is not at the bottom. For example, with 10 rows after
    // the insert, a new row at position 4 moves positions 4..10 down, so they repaint even with
    // RedrawOption::No.
    shiftsOthers = m_rows.Order().column != 0 && position < m_rows.RowCount();
  }
  if (row == 0) return 0;
  PostScrollRange();
  // A row the sort order puts above others moves them down, which shows
  // whatever the caller asked.
  if (shiftsOthers) {
    RepaintShiftedFrom(position);
  } else if (options.redraw == RedrawOption::Yes && VisiblePosition(row) != 0) {
    SendRowRepaint(kRowInserted, position);
  }
  return row;
}

bool ListView::DeleteRow(int row) {
  bool deleted = false;
  int position = 0;
  {
    std::lock_guard lock(m_lock);
    // The position must be read before the delete, because afterwards the number names the next
    // row or none.
    position = m_rows.PositionOf(row);
    deleted = m_rows.DeleteRow(row);
  }
  if (!deleted || !IsCreated()) return deleted;
  // The scroll range is sent synchronously here, unlike the coalesced post InsertRow uses.
  SendElementMessage(kListScrollRange, 0, 0);
  // A row below the view changes nothing on the screen.
  bool below = false;
  {
    std::lock_guard lock(m_lock);
    below = position > m_lastVisibleRow;
  }
  if (!below) SendRowRepaint(kRowDeleted, position);
  return true;
}

void ListView::DeleteAllRows() {
  {
    std::lock_guard lock(m_lock);
    m_rows.Clear();
    // A list that is not created gets no message, so its offsets and visible range are reset here.
    // A created list leaves that to the kListCleared message.
    if (!IsCreated()) {
      m_verticalOffset = m_horizontalOffset = 0;
      m_firstVisibleRow = m_lastVisibleRow = 0;
    }
  }
  if (IsCreated()) SendElementMessage(kListCleared, 0, 0);
}

void ListView::SetCellText(int row, int column, std::string_view text, RedrawOption redraw) {
  bool stored = false;
  int before = 0, after = 0;
  {
    std::lock_guard lock(m_lock);
    // Positions before and after the store are read under one lock. They differ only when the
    // sorted column's text moved the row.
    before = m_rows.PositionOf(row);
    stored = m_rows.SetCellText(row, column, text);
    after = m_rows.PositionOf(row);
  }
  if (!stored) return;
  // A new text in the sort column may move the row, and the rows between
  // its old and new place with it.
  if (before != after) {
    // Everything from the higher of the two positions down shifts. For example, a row moving from
    // 7 to 3 repaints from 3, covering 3..7, whatever the redraw option.
    RepaintShiftedFrom(std::min(before, after));
  } else if (redraw == RedrawOption::Yes) {
    RepaintIfVisible(row);
  }
}

std::string ListView::CellText(int row, int column) {
  std::lock_guard lock(m_lock);
  // The text is copied before the lock is released, because the view points into the row's text
  // block, which another thread may change.
  return std::string(m_rows.CellText(row, column));
}

std::vector<std::string> ListView::RowTexts(int row) {
  std::lock_guard lock(m_lock);
  std::vector<std::string> texts;
  if (!m_rows.IsRow(row)) return texts;
  // The result has one string for each column, copied under the lock. A missing row gives an empty
  // vector.
  for (int column = 1; column <= m_rows.ColumnCount(); ++column) texts.emplace_back(m_rows.CellText(row, column));
  return texts;
}

bool ListView::SetRowData(int row, int value) {
  std::lock_guard lock(m_lock);
  ListRow* record = m_rows.Row(row);
  if (!record) return false;
  record->data = value;
  return true;
}

int ListView::RowData(int row) {
  std::lock_guard lock(m_lock);
  const ListRow* record = m_rows.Row(row);
  return record ? record->data : 0;
}

void ListView::SetRowTextColor(int row, ARGB argb, RedrawOption redraw) {
  {
    std::lock_guard lock(m_lock);
    ListRow* record = m_rows.Row(row);
    if (!record) return;
    record->textColor = argb;
  }
  if (redraw == RedrawOption::Yes) RepaintIfVisible(row);
}

bool ListView::SetCellImage(int row, int column, int image, RedrawOption redraw) {
  bool stored = false;
  {
    std::lock_guard lock(m_lock);
    stored = m_rows.SetCellImage(row, column, image);
  }
  if (stored && redraw == RedrawOption::Yes) RepaintIfVisible(row);
  return stored;
}

int ListView::CellImage(int row, int column) {
  std::lock_guard lock(m_lock);
  return m_rows.CellImage(row, column);
}

int ListView::RowState(int row) {
  std::lock_guard lock(m_lock);
  return m_rows.RowState(row);
}

int ListView::RowState(int row, int state) {
  std::lock_guard lock(m_lock);
  m_rows.SetRowState(row, state);
  // Returns the state read back, which is 0 for a missing row, where the write did nothing.
  return m_rows.RowState(row);
}

int ListView::CheckState(int row) {
  std::lock_guard lock(m_lock);
  const ListRow* record = m_rows.Row(row);
  return record ? record->checkState : 0;
}

int ListView::SetCheckState(int row, int state) {
  {
    std::lock_guard lock(m_lock);
    ListRow* record = m_rows.Row(row);
    // A missing row gives 0. An unchanged state returns at once without a repaint.
    if (!record) return 0;
    if (record->checkState == state) return state;
    record->checkState = state;
  }
  RepaintIfVisible(row);
  return state;
}

bool ListView::IsValidCell(std::optional<int> row, std::optional<int> column) {
  std::lock_guard lock(m_lock);
  // An absent row or column skips its check, so passing neither gives true. The column is checked
  // against the column count even when no row is given.
  if (row && !m_rows.IsRow(*row)) return false;
  if (column && (*column < 1 || *column > m_rows.ColumnCount())) return false;
  return true;
}

// ---- search -----------------------------------------------------------------------------

int ListView::FindText(std::string_view text, int startRow, TextMatch match, int column) {
  std::lock_guard lock(m_lock);
  // Outside Report mode, a search of every column is narrowed to the first column.
  if (column == kAllColumns && m_viewMode != ListViewMode::Report) column = 1;
  return m_rows.FindText(text, startRow, match, column);
}

int ListView::FindRowData(int data, int startRow) {
  std::lock_guard lock(m_lock);
  return m_rows.FindRowData(data, startRow);
}

// ---- focus and selection -------------------------------------------------------------------

int ListView::FocusedRow() {
  std::lock_guard lock(m_lock);
  return m_rows.FocusedRow();
}

int ListView::FocusedRow(int row) {
  std::vector<int> repaint;
  int focused = 0;
  {
    std::lock_guard lock(m_lock);
    focused = m_rows.FocusRow(row, repaint);
  }
  // The model fills in the old and new focused rows. They repaint after the lock is released, and
  // each RepaintIfVisible takes the lock again.
  for (int changed : repaint) RepaintIfVisible(changed);
  return focused;
}

bool ListView::SingleSelection() {
  std::lock_guard lock(m_lock);
  return m_singleSelection;
}

void ListView::SingleSelection(bool single) {
  std::lock_guard lock(m_lock);
  m_singleSelection = single;
}

bool ListView::SelectRow(int row) {
  bool changed = false;
  {
    std::lock_guard lock(m_lock);
    // Single selection refuses SelectRow even for an existing row. Selection there comes from
    // Press and FocusRow.
    if (m_singleSelection || !m_rows.SelectRow(row, changed)) return false;
  }
  // No repaint when the row was already selected.
  if (changed) RepaintIfVisible(row);
  return true;
}

bool ListView::DeselectRow(int row) {
  bool changed = false;
  {
    std::lock_guard lock(m_lock);
    if (!m_rows.DeselectRow(row, changed)) return false;
  }
  if (changed) RepaintIfVisible(row);
  return true;
}

std::vector<int> ListView::SelectedRows() {
  std::lock_guard lock(m_lock);
  return m_rows.SelectedRows();
}

int ListView::SelectedCount() {
  std::lock_guard lock(m_lock);
  return static_cast<int>(m_rows.SelectedRows().size());
}

bool ListView::IsRowSelected(int row) {
  std::lock_guard lock(m_lock);
  // Only the exact kRowSelected state counts. In single selection the focused row carries that
  // state too, so it reports as selected.
  return m_rows.RowState(row) == kRowSelected;
}

bool ListView::SelectionIndexOf(int row, int& position) {
  std::lock_guard lock(m_lock);
  // The position is 1-based; 0 and false mean the row is not in the selection.
  position = m_rows.SelectionPosition(row);
  return position != 0;
}

bool ListView::HotTracking() {
  std::lock_guard lock(m_lock);
  return m_hotTracking;
}

void ListView::HotTracking(bool on) {
  std::lock_guard lock(m_lock);
  m_hotTracking = on;
}

POINT ListView::ViewScreenOrigin() {
  // The list's position plus the view rectangle's offset, turned from host client coordinates into
  // screen coordinates.
  POINT point{static_cast<LONG>(Left() + m_viewRect.X), static_cast<LONG>(Top() + m_viewRect.Y)};
  ClientToScreen(HostWindow(), &point);
  return point;
}

std::optional<POINT> ListView::ShowRowBottomOnScreen(int row) {
  // EnsureVisible may scroll first. The point is then the left edge of the view at the bottom of
  // the row's item, in screen coordinates.
  if (!EnsureVisible(row)) return std::nullopt;
  const RectF item = ItemRect(ShownPosition(row));
  POINT point{static_cast<LONG>(Left() + m_viewRect.X),
              static_cast<LONG>(Top() + m_viewRect.Y + item.Y + item.Height)};
  ClientToScreen(HostWindow(), &point);
  return point;
}

bool ListView::EnsureVisible(int row) {
  int target = 0;
  {
    std::lock_guard lock(m_lock);
    if (!m_rows.IsRow(row)) return false;
    const int position = m_rows.PositionOf(row);
    // A row already in the visible position range returns true with no scroll.
    if (position >= m_firstVisibleRow && position <= m_lastVisibleRow) return true;
    const int viewHeight = static_cast<int>(m_viewRect.Height);
    const int lineBottom = m_viewMode == ListViewMode::Icons
                               ? ((position - 1) / std::max(m_itemsPerLine, 1) + 1) * m_rowHeight
                               : position * m_rowHeight;
    const int maximum = std::max(TotalHeightLocked() - viewHeight, 0);
    target = std::clamp(lineBottom - viewHeight, 0, maximum);
  }
  // A list that is not created gets no scroll message but still returns true.
  if (IsCreated()) SendElementMessage(kListScrollTo, 0, target);
  return true;
}

// ---- events, image lists, buffers --------------------------------------------------------------

void ListView::SetReleaseHandler(ListViewEvent handler) {
  // Each handler is stored through OnHostThread.
  OnHostThread([&] { m_releaseHandler = std::move(handler); });
}
void ListView::SetRightReleaseHandler(ListViewEvent handler) {
  OnHostThread([&] { m_rightReleaseHandler = std::move(handler); });
}
void ListView::SetPressHandler(ListViewEvent handler) {
  OnHostThread([&] { m_pressHandler = std::move(handler); });
}
void ListView::SetCheckHandler(ListViewEvent handler) {
  OnHostThread([&] { m_checkHandler = std::move(handler); });
}

void ListView::FireEvent(const ListViewEvent& routine, int row, int a, int b) {
  if (!routine) return;
  const ListViewEvent call = routine;  // the routine may replace itself
  // The first argument is the parent element, or the list itself when it has none.
  call(Parent() ? Parent() : this, this, row, a, b);
}

// An absent list leaves the current one in place. After the lists are stored, a created list runs
// Layout and LayoutScrollBars outside the lock.
void ListView::SetImageLists(std::optional<HIMAGELIST> spare, std::optional<HIMAGELIST> headerImages,
                             std::optional<HIMAGELIST> rowImages) {
  OnHostThread([&] {
    {
      std::lock_guard lock(m_lock);
      if (spare) m_spareImages = *spare;
      if (headerImages) m_headerImages = *headerImages;
      if (rowImages) m_rowImages = *rowImages;
    }
    if (!IsCreated()) return;
    Layout();
    LayoutScrollBars();
  });
}

std::vector<unsigned char> ListView::BlankItemBuffer() {
  std::lock_guard lock(m_lock);
  // Empty outside Report mode or without columns.
  if (m_viewMode != ListViewMode::Report || m_rows.ColumnCount() < 1) return {};
  const std::size_t perRow =
      static_cast<std::size_t>(m_rows.ColumnCount() - 1) * kExtraColumnBytes + kItemRecordBytes;
  // Zero-filled, one record per row. For example, 3 columns and 10 rows give 52 * 10 = 520 bytes.
  return std::vector<unsigned char>(perRow * static_cast<std::size_t>(m_rows.RowCount()), 0);
}

// ---- sizes of the content ------------------------------------------------------------------------

int ListView::TotalWidthLocked() const {
  // Outside Report mode the content is as wide as the view.
  if (m_viewMode != ListViewMode::Report) return static_cast<int>(m_viewRect.Width);
  const int sum = m_rows.ColumnWidthSum();
  const int content = static_cast<int>(m_contentRect.Width);
  // Columns wider than the content area add kOverhang; otherwise the content area's width is used.
  // For example, a 600 sum with 500 content gives 600 + kOverhang, and a 400 sum gives 500.
  return sum > content ? sum + kOverhang : content;
}

int ListView::TotalHeightLocked() const {
  const int rows = m_rows.RowCount();
  if (m_viewMode != ListViewMode::Icons) return rows * m_rowHeight;
  // In Icons mode the items per line are the outer width divided by the item width, at least 1,
  // and the line count rounds up. For example, a 500-pixel width with 120-pixel items gives 4 a
  // line, so 10 rows need 3 lines.
  const int perLine = m_itemWidth > 0 ? std::max(static_cast<int>(m_outerRect.Width) / m_itemWidth, 1) : 1;
  return m_rowHeight * ((rows + perLine - 1) / perLine);
}

// The Locked variants expect m_lock to be held; these public wrappers take it.
int ListView::TotalWidth() {
  std::lock_guard lock(m_lock);
  return TotalWidthLocked();
}

int ListView::TotalHeight() {
  std::lock_guard lock(m_lock);
  return TotalHeightLocked();
}

int ListView::FirstVisibleRow() {
  std::lock_guard lock(m_lock);
  // First and last visible are shown positions, not row numbers, as VisiblePosition compares them
  // with PositionOf.
  return m_firstVisibleRow;
}

int ListView::HotRow() {
  // A row number, not a position; 0 means none.
  std::lock_guard lock(m_lock);
  return m_rows.HotRow();
}

int ListView::HotColumn() {
  std::lock_guard lock(m_lock);
  return m_rows.HotColumn();
}

int ListView::LastVisibleRow() {
  std::lock_guard lock(m_lock);
  return m_lastVisibleRow;
}
