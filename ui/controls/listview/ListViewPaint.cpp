// ListView: layout, the cached pictures (background, header, rows) and their
// composition, single-row repaints and the geometry of rows. UI thread only.
//
// Sections: layout - the cached pictures - one row - geometry of rows.
#include <algorithm>
#include <cmath>

#include "ui/controls/listview/ListView.h"
#include "ui/controls/listview/ListViewPictures.h"
#include "ui/controls/scrollbar/ScrollBar.h"
#include "ui/core/Canvas.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/HostWindow.h"
#include "ui/core/ImageResources.h"
#include "text/Encoding.h"

namespace {

// Inset in pixels of the outer rectangle from each edge of the element; Layout derives the header
// and content rectangles from it.
constexpr int kMargin = 2;          // inside the element
constexpr int kCheckBoxSize = 17;
// Width the check box takes from the first cell: the 17-pixel box and one pixel before the text.
constexpr int kCheckBoxAdvance = 18;  // the box and a one-pixel gap
// X of the marked glyph in the shared glyph strip; the unmarked glyph is cut from x 0, both 17
// pixels square.
constexpr int kMarkedGlyphX = 34;
// Pixels the horizontal bar moves per step.
constexpr int kHorizontalBarStep = 5;
// Heights around a line of text, in pixels.
constexpr int kLineSpacing = 3;       // a line: the font's height and this
constexpr int kHeaderPadding = 6;     // the header: a line or its icons, and this
constexpr int kRowPadding = 3;        // a row of text: a line and this
constexpr int kIconRowPadding = 6;    // a row whose icons are at least a line high: the icons and this
constexpr int kIconItemPadding = 8;   // an item in icon mode: a line, the icon and this
// For example, an item 59 high is 79 wide.
constexpr int kIconItemSideRoom = 20; // an item in icon mode is this much wider than high
constexpr ARGB kLineColour = 0x33000000;      // black at alpha 51
constexpr ARGB kHeaderTop = 0xCCFFFFFF;       // white at alpha 204
constexpr ARGB kHeaderBottom = 0x99FFFFFF;    // white at alpha 153
constexpr ARGB kDefaultHeaderText = 0xD2000000;
constexpr ARGB kInnerFrame = 0x33FFFFFF;      // white at alpha 51
constexpr int kHotAlpha = 51;
constexpr int kSelectedAlpha = 102;
// Text effect code passed to Canvas::DrawText for every cell, title and item.
constexpr int kPlainText = 1;  // Canvas::DrawText effect without a halo

// Returns the overlap of a and b; PaintRow uses it to present only the part of a row inside the
// view.
RectF Intersection(const RectF& a, const RectF& b) {
  RectF result;
  RectF::Intersect(result, a, b);
  return result;
}

// Returns an empty pointer for a zero or negative size, so a collapsed element gets no picture and
// later painting skips it.
GdipBitmapPtr NewPicture(int width, int height) {
  GdipBitmapPtr bitmap;
  if (width > 0 && height > 0)
    gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, Out(bitmap));
  return bitmap;
}

// An empty pointer when there is no bitmap; callers return early on it.
GdipGraphicsPtr GraphicsOn(GpBitmap* bitmap) {
  GdipGraphicsPtr graphics;
  if (bitmap) gdip::GdipGetImageGraphicsContext(bitmap, Out(graphics));
  return graphics;
}

// The check-box glyphs, decoded once for the process and shared by every
// list; a failed decoding is tried again at the next box.
GpImage* CheckBoxGlyphs() {
  // Function-local static, so the decoded strip outlives every list and is freed only at process
  // exit.
  static GdipImagePtr glyphs;
  if (!glyphs) glyphs.reset(ImageFromBytes(ListCheckBoxGlyphsPng(), true));
  return glyphs.get();
}

// Zero when there is no image list or its size can't be read; Layout treats zero as "no icons".
int IconHeight(HIMAGELIST list) {
  int width = 0, height = 0;
  if (!list || !ImageList_GetIconSize(list, &width, &height)) return 0;
  return height;
}

int IconWidth(HIMAGELIST list) {
  int width = 0, height = 0;
  if (!list || !ImageList_GetIconSize(list, &width, &height)) return 0;
  return width;
}

// Zero size for empty text, so callers can lay out an icon alone without measuring.
Gdiplus::SizeF MeasuredSize(GpGraphics* graphics, const std::wstring& text, GpFont* font, GpStringFormat* format,
                            const RectF& layout) {
  RectF bounds;
  if (text.empty() ||
      !Canvas::MeasureTextRange(graphics, text.c_str(), font, format, 0, static_cast<int>(text.size()), layout, bounds))
    return Gdiplus::SizeF(0, 0);
  return Gdiplus::SizeF(bounds.Width, bounds.Height);
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------------

int ListView::LayoutHook(const RectF&, const RectF&, const RectF&) { return 0; }

// Derives every rectangle and height used by painting and hit-testing from the element size, the
// font and the image lists; the picture methods and ItemRect read these results.
void ListView::Layout() {
  // The rectangles are read under the same lock by painting and hit-testing.
  std::lock_guard lock(m_lock);
  const auto width = static_cast<float>(Width());
  const auto height = static_cast<float>(Height());
  m_outerRect = RectF(kMargin, kMargin, width - 2 * kMargin, height - 2 * kMargin);
  m_headerRect = m_contentRect = m_outerRect;
  // Stays 0 with no font or surface, giving a line height of just the spacing.
  Gdiplus::REAL fontHeight = 0;
  if (Font() && SurfaceGraphics()) gdip::GdipGetFontHeight(Font(), SurfaceGraphics(), &fontHeight);
  // Font height 16 gives a line of 19 pixels.
  m_lineHeight = static_cast<int>(fontHeight + kLineSpacing);
  // Forces TextLineHeight to measure again in the possibly new font.
  m_textLineHeight = 0;
  int headerHeight = 0;
  if (!m_headerHidden) {
    const int iconHeight = IconHeight(m_headerImages);
    // The header grows to fit its icons only when they are at least a line high.
    headerHeight = (iconHeight == 0 || iconHeight < m_lineHeight) ? m_lineHeight + kHeaderPadding
                                                                  : iconHeight + kHeaderPadding;
  }
  m_headerRect.Height = static_cast<float>(headerHeight);
  m_contentRect.Y += static_cast<float>(headerHeight);
  m_contentRect.Height -= static_cast<float>(headerHeight);
  m_viewRect = m_contentRect;
  const int rowIconHeight = IconHeight(m_rowImages);
  if (m_viewMode == ListViewMode::Icons) {
    m_rowHeight = m_lineHeight + rowIconHeight + kIconItemPadding;
    m_itemWidth = m_rowHeight + kIconItemSideRoom;
    // At least one item per line, so the division in ItemRect and PaintRows never sees zero.
    m_itemsPerLine = std::max(static_cast<int>(m_viewRect.Width) / m_itemWidth, 1);
  } else {
    m_rowHeight = (rowIconHeight != 0 && rowIconHeight >= m_lineHeight) ? rowIconHeight + kIconRowPadding
                                                                         : m_lineHeight + kRowPadding;
  }
  LayoutHook(m_outerRect, m_headerRect, m_contentRect);
}

void ListView::CreateScrollBars() {
  // A placeholder place; LayoutScrollBars moves both bars once the content rectangle is known.
  const RectF place(static_cast<float>(Left()), static_cast<float>(Top()), kBarThickness, kBarThickness);
  ScrollBarOptions horizontal;
  horizontal.orientation = ScrollOrientation::Horizontal;
  horizontal.visible = false;
  m_horizontalBar = std::make_unique<ScrollBar>();
  m_horizontalBar->Create(this, place, horizontal);
  // Each bar reports its new position to the list through these handlers.
  m_horizontalBar->SetNotifyHandler([this](Element*, int position) { OnHorizontalScroll(position); });
  m_horizontalBar->Step(kHorizontalBarStep);
  ScrollBarOptions vertical;
  vertical.orientation = ScrollOrientation::Vertical;
  vertical.visible = false;
  m_verticalBar = std::make_unique<ScrollBar>();
  m_verticalBar->Create(this, place, vertical);
  m_verticalBar->SetNotifyHandler([this](Element*, int position) { OnVerticalScroll(position); });
  // Only the visible-row range is shared state here; the bars are created outside the lock.
  std::lock_guard lock(m_lock);
  m_firstVisibleRow = m_lastVisibleRow = 1;
}

// Places the bars inside the content rectangle in host coordinates, without redrawing them.
void ListView::LayoutScrollBars() {
  if (!m_horizontalBar || !m_verticalBar) return;
  const auto x = static_cast<float>(Left());
  const auto y = static_cast<float>(Top());
  const RectF content = m_contentRect;
  // Leaves the corner to the vertical bar when the rows are taller than the content area.
  const float besideVertical = TotalHeight() > content.Height ? kBarThickness : 0;
  m_horizontalBar->Move(x + content.X + 1, y + content.Y + content.Height - kBarThickness,
                        content.Width - besideVertical - 2, kBarThickness, RedrawOption::No);
  m_verticalBar->Move(x + content.X + content.Width - kBarThickness, y + content.Y + 1, kBarThickness,
                      content.Height - 2, RedrawOption::No);
}

// ---- the cached pictures ------------------------------------------------------------------------

void ListView::PaintBackground() {
  // Rebuilt at the element's full size on every call; a zero-sized element gets no picture.
  m_pictures->background = NewPicture(Width(), Height());
  GdipGraphicsPtr graphics = GraphicsOn(m_pictures->background.get());
  if (!graphics) return;
  gdip::GdipSetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeAntiAlias);
  // Zero leaves the picture transparent.
  if (m_backgroundColor) gdip::GdipGraphicsClear(graphics.get(), m_backgroundColor);
  if (m_borderStyle == Canvas::kFrameNone) return;
  const auto width = static_cast<float>(Width());
  const auto height = static_cast<float>(Height());
  Canvas::DrawFrame(graphics.get(), RectF(0, 0, width, height), m_borderStyle);
  // Styles after the dashed one get a faint white second frame one pixel inside.
  if (m_borderStyle > Canvas::kFrameDashed)
    Canvas::DrawFrame(graphics.get(), RectF(1, 1, width - 2, height - 2), kInnerFrame);
}

// Draws the header picture at the full width of all columns, so Compose can slide it with the
// rows.
void ListView::PaintHeader(Recreate recreate) {
  std::lock_guard lock(m_lock);
  RectF area(0, 0, m_headerRect.Width, m_headerRect.Height);
  const int totalWidth = TotalWidthLocked();
  // The picture is never narrower than the header, even with few or narrow columns.
  if (static_cast<float>(totalWidth) > area.Width) area.Width = static_cast<float>(totalWidth);
  UINT currentWidth = 0;
  if (m_pictures->header) gdip::GdipGetImageWidth(m_pictures->header.get(), &currentWidth);
  // The picture is rebuilt only when the column total changes or a rebuild is forced; the
  // horizontal bar is recomputed only then.
  if (!m_pictures->header || static_cast<int>(currentWidth) != static_cast<int>(area.Width) ||
      recreate == Recreate::Yes) {
    m_pictures->header = NewPicture(static_cast<int>(area.Width), static_cast<int>(area.Height));
    if (m_viewMode == ListViewMode::Report && m_horizontalBar) {
      const bool wider = area.Width > m_contentRect.Width;
      m_horizontalBar->Visible(wider);
      if (wider) {
        m_viewRect.Height = m_contentRect.Height - kBarThickness;
        // Example: columns totalling 500 in a 300-wide view give a maximum of 198.
        m_horizontalBar->Maximum(static_cast<int>(area.Width - m_viewRect.Width - 2));
      } else {
        m_viewRect.Height = m_contentRect.Height;
      }
    }
  }
  GdipGraphicsPtr graphics = GraphicsOn(m_pictures->header.get());
  if (!graphics) return;
  gdip::GdipSetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeAntiAlias);
  gdip::GdipGraphicsClear(graphics.get(), 0);
  Canvas::FillGradientRect(graphics.get(), area, kHeaderTop, kHeaderBottom, Gdiplus::LinearGradientModeVertical);
  if (m_rows.ColumnCount() == 0) return;
  gdip::GdipSetTextRenderingHint(graphics.get(), Gdiplus::TextRenderingHintAntiAliasGridFit);
  const ARGB textColour = m_headerTextColor ? m_headerTextColor : kDefaultHeaderText;
  float x = 0;
  // Columns are numbered from 1. x advances past every column, including those of zero width,
  // which draw nothing.
  for (int j = 1; j <= m_rows.ColumnCount(); ++j) {
    const ListColumn& column = *m_rows.Column(j);
    const auto w = static_cast<float>(column.width);
    if (w > 0) {
      RectF inner(x + 1, 1, w - 1, area.Height - 3);
      const SortOrder& order = m_rows.Order();
      // The sort mark takes its room from the right of the cell before the title is laid out, so
      // the text keeps clear of it.
      if (j == order.column) inner.Width -= PaintSortMark(graphics.get(), inner, order.direction, textColour);
      const GdipBitmapPtr image = ImageListIcon(m_headerImages, column.image);
      const std::wstring title = TextToWide(column.title);
      const Gdiplus::SizeF size = MeasuredSize(graphics.get(), title, Font(), m_format.get(), inner);
      RectF textRect, imageRect;
      Canvas::LayoutImageAndText(image.get(), Canvas::kImageAtLeftEdge, inner, size, 1, 0, 0, textRect, imageRect);
      if (image) Canvas::DrawImageCentered(graphics.get(), image.get(), imageRect, Canvas::Centred::Yes);
      if (!title.empty()) {
        // m_format is shared by all columns and rows, so the alignment is set again before every
        // draw.
        gdip::GdipSetStringFormatAlign(m_format.get(), static_cast<Gdiplus::StringAlignment>(column.alignment));
        Canvas::DrawText(graphics.get(), textRect, title.c_str(), Font(), textColour, m_format.get(), kPlainText);
      }
      Canvas::DrawLine(graphics.get(), kLineColour, x + w - 1, 3, x + w - 1, area.Height - 5);
    }
    x += w;
  }
  Canvas::DrawLine(graphics.get(), kLineColour, 0, area.Height - 2, area.Width, area.Height - 2);
}

// Rebuilds (when asked) the rows picture, recomputes the visible range from the scroll offsets,
// and paints each visible row into it without presenting.
void ListView::PaintRows(Recreate recreate, Draw draw) {
  std::lock_guard lock(m_lock);
  if (recreate == Recreate::Yes) {
    const bool icons = m_viewMode == ListViewMode::Icons;
    // Icon mode wraps to the content width; report and list modes span the column total so the
    // picture can slide sideways.
    const int width = icons ? static_cast<int>(m_contentRect.Width) : TotalWidthLocked();
    m_pictures->rows = NewPicture(width, static_cast<int>(m_contentRect.Height));
  }
  // The offsets are zero or negative when scrolled; for example a vertical offset of -30 with rows
  // 20 high gives first row 2.
  m_firstVisibleRow = RowAtOffset(-m_horizontalOffset, -m_verticalOffset);
  m_lastVisibleRow = m_firstVisibleRow;
  if (m_rowHeight <= 0) return;  // no font: nothing fits
  const bool paint = draw == Draw::Yes;
  // One graphics is shared with every PaintRow below and released at the end.
  if (paint) m_rowsGraphics = RowsGraphics();
  if (paint) PaintRow(m_lastVisibleRow, Present::No);
  const float viewHeight = m_viewRect.Height;
  if (m_viewMode == ListViewMode::Icons) {
    // Each pass paints a full line of items while that line's top is inside the view. Lines of 3,
    // rows 50 high, view 120: rows 1 to 9 are painted and the range ends at 9.
    while (static_cast<float>((m_lastVisibleRow - 1) / m_itemsPerLine * m_rowHeight + m_verticalOffset) < viewHeight) {
      for (int k = 0; k < m_itemsPerLine; ++k) {
        if (paint) PaintRow(m_lastVisibleRow, Present::No);
        m_lastVisibleRow += 1;
      }
    }
  } else {
    // Increments before painting, so PaintRow's range check admits the new row. Offset -30, rows
    // 20, view 100: the loop stops at row 8, whose top at 110 is below the view.
    while (static_cast<float>((m_lastVisibleRow - 1) * m_rowHeight + m_verticalOffset) < viewHeight) {
      m_lastVisibleRow += 1;
      if (paint) PaintRow(m_lastVisibleRow, Present::No);
    }
  }
  // Undoes the step past the last row that starts inside the view.
  m_lastVisibleRow -= 1;
  m_rowsGraphics.reset();
}

GdipGraphicsPtr ListView::RowsGraphics() {
  GdipGraphicsPtr graphics = GraphicsOn(m_pictures->rows.get());
  if (!graphics) return graphics;
  gdip::GdipSetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeAntiAlias);
  gdip::GdipSetTextRenderingHint(graphics.get(), Gdiplus::TextRenderingHintAntiAliasGridFit);
  return graphics;
}

// Composes the cached pictures onto the element's surface: header at its scrolled x, background,
// then rows clipped to the view.
void ListView::Compose() {
  ElementPaint paint;
  if (!BeginPaint(this, paint, std::nullopt, true) || !paint.graphics) {
    // EndPaint runs even when BeginPaint fails.
    EndPaint(this, paint);
    return;
  }
  std::lock_guard lock(m_lock);
  GpGraphics* graphics = paint.graphics;
  if (!m_headerHidden) {
    Canvas::SetClipRect(graphics,
                        RectF(m_headerRect.X, m_headerRect.Y, m_headerRect.Width - 1, m_headerRect.Height - 1),
                        Gdiplus::CombineModeReplace);
    if (m_pictures->header)
      Canvas::DrawImageCentered(graphics, m_pictures->header.get(),
                                RectF(m_headerRect.X + static_cast<float>(m_horizontalOffset), m_headerRect.Y,
                                      m_headerRect.Width, m_headerRect.Height),
                                Canvas::Centred::No);
    // XOR with the painted rectangle excludes the header from the clip, so the background cannot
    // paint over it.
    Canvas::SetClipRect(graphics, paint.rect, Gdiplus::CombineModeXor);
  }
  if (m_pictures->background)
    Canvas::DrawImageCentered(graphics, m_pictures->background.get(), paint.rect, Canvas::Centred::Yes);
  Canvas::SetClipRect(graphics, m_viewRect, Gdiplus::CombineModeReplace);
  // Only the horizontal offset is applied here; ItemRect already places rows at their vertical
  // offset inside the picture.
  if (m_pictures->rows)
    Canvas::DrawImageCentered(graphics, m_pictures->rows.get(),
                              RectF(m_contentRect.X + static_cast<float>(m_horizontalOffset), m_contentRect.Y, 1, 1),
                              Canvas::Centred::No);
  Canvas::ResetClip(graphics);
  EndPaint(this, paint);
}

// ---- one row --------------------------------------------------------------------------------------

ListView::RowColours ListView::ColoursFor(const ListRow& row) const {
  // Without a host the theme colour is 0.
  const COLORREF theme = Host() ? Host()->BackgroundColor() : 0;
  switch (row.state) {
    case kRowHot:
      // A zero list colour means unset: the background falls back to the theme colour at alpha 51
      // (hot) or 102 (selected), the text to the row's own colour.
      return {m_hotBackground ? m_hotBackground : Canvas::ArgbFromColor(theme, kHotAlpha),
              m_hotTextColor ? m_hotTextColor : row.textColor};
    case kRowSelected:
      return {m_selectedBackground ? m_selectedBackground : Canvas::ArgbFromColor(theme, kSelectedAlpha),
              m_selectedTextColor ? m_selectedTextColor : row.textColor};
    default:
      // Other states draw on a transparent background.
      return {0, row.textColor};
  }
}

int ListView::TextLineHeight() {
  // Arrangement 4 places a cell's text by its height alone, which is the
  // same for every one-line text in the list's font: measured once, not per
  // cell (measuring costs as much as drawing).
  if (m_textLineHeight == 0 && SurfaceGraphics()) {
    // Measured in a generous 1000 by 100 layout so wrapping cannot change the height.
    const std::wstring sample = L"Ag\x4E2D";
    m_textLineHeight = static_cast<int>(
        MeasuredSize(SurfaceGraphics(), sample, Font(), m_format.get(), RectF(0, 0, 1000, 100)).Height);
  }
  // Stays 0, and is measured again on the next call, while there is no surface graphics.
  return m_textLineHeight;
}

RectF ListView::CellRect(float x, float width, const RectF& item) {
  // Example: x 100, width 80, item at Y 40 and 22 high give (101, 41, 77, 20).
  return RectF(x + 1, item.Y + 1, width - 3, item.Height - 2);
}

// Returns the first cell's text area and, with check boxes, the box rectangle; the box is empty
// without them.
ListView::FirstCellPlaces ListView::PlaceFirstCell(const ListRow& record, RectF cell) const {
  // The indent is counted in row-icon widths; with no row images it is zero.
  const auto indent = static_cast<float>(record.indent * IconWidth(m_rowImages));
  cell.X += indent;
  cell.Width -= indent;
  if (!m_checkBoxes) return {cell, RectF()};
  cell.X += kCheckBoxAdvance;
  cell.Width -= kCheckBoxAdvance;
  // The box sits in the 18 pixels taken from the left, centred vertically and truncated to whole
  // pixels.
  const RectF box(std::trunc(cell.X - kCheckBoxAdvance), std::trunc(cell.Y + (cell.Height - kCheckBoxSize) / 2),
                  kCheckBoxSize, kCheckBoxSize);
  return {cell, box};
}

// Paints each column's cell of a report row and sets frame's width to the columns' total, which
// bounds the focus frame.
void ListView::PaintReportCells(GpGraphics* graphics, const ListRow& record, const RectF& item, RectF& frame) {
  const RowColours colours = ColoursFor(record);
  // Only the height is given, so every cell's text is placed by one measured line height rather
  // than by measuring each text.
  const Gdiplus::SizeF lineSize(0, static_cast<float>(TextLineHeight()));
  float x = 0;
  for (int j = 1; j <= m_rows.ColumnCount(); ++j) {
    const ListColumn& column = *m_rows.Column(j);
    const auto w = static_cast<float>(column.width);
    if (w <= 0) continue;
    RectF cell = CellRect(x, w, item);
    if (j == 1) {
      const FirstCellPlaces places = PlaceFirstCell(record, cell);
      cell = places.content;
      GpImage* glyphs = m_checkBoxes ? CheckBoxGlyphs() : nullptr;
      if (glyphs) {
        const float glyphX = record.checkState ? kMarkedGlyphX : 0;
        const GdipBitmapPtr glyph = Canvas::CloneImageArea(glyphs, RectF(glyphX, 0, kCheckBoxSize, kCheckBoxSize));
        if (glyph) Canvas::DrawImageCentered(graphics, glyph.get(), places.checkBox, Canvas::Centred::Yes);
      }
    }
    const std::string_view text = record.texts.Get(static_cast<std::size_t>(j - 1));
    // When a row has images, the vector is indexed by column, so it needs an entry for each
    // column; -1 means no image.
    const int imageIndex = record.images.empty() ? -1 : record.images[static_cast<std::size_t>(j - 1)];
    const GdipBitmapPtr image = ImageListIcon(m_rowImages, imageIndex);
    RectF textRect, imageRect;
    Canvas::LayoutImageAndText(image.get(), Canvas::kImageAtLeftEdge, cell, lineSize, 1, 0, 0, textRect, imageRect);
    if (image) Canvas::DrawImageCentered(graphics, image.get(), imageRect, Canvas::Centred::Yes);
    if (!text.empty()) {
      const std::wstring wide = TextToWide(text);
      gdip::GdipSetStringFormatAlign(m_format.get(), static_cast<Gdiplus::StringAlignment>(column.alignment));
      Canvas::DrawText(graphics, textRect, wide.c_str(), Font(), colours.text, m_format.get(), kPlainText);
    }
    x += w;
  }
  frame.Width = x;
}

// Paints one item in list or icon mode: the first text and image only, in the first column's
// alignment.
void ListView::PaintItem(GpGraphics* graphics, const ListRow& record, const RectF& item, ARGB textColour,
                         ARGB background) {
  const bool icons = m_viewMode == ListViewMode::Icons;
  RectF inner = item;
  // Icon items keep a one-pixel gap on each side from their neighbours.
  if (icons) inner = RectF(item.X + 1, item.Y + 1, item.Width - 2, item.Height - 2);
  Canvas::SetClipRect(graphics, inner, Gdiplus::CombineModeReplace);
  // List and icon modes clear to the state's background here; report mode does it in PaintRow.
  gdip::GdipGraphicsClear(graphics, background);
  const int imageIndex = record.images.empty() ? -1 : record.images[0];
  const GdipBitmapPtr image = ImageListIcon(m_rowImages, imageIndex);
  const std::wstring text = TextToWide(record.texts.Get(0));
  const Gdiplus::SizeF size = MeasuredSize(graphics, text, Font(), m_format.get(), inner);
  RectF textRect, imageRect;
  // Icon mode puts the image above the text; list mode puts it at the left.
  const int arrangement = icons ? Canvas::kImageAtTop : Canvas::kImageAtLeftEdge;
  Canvas::LayoutImageAndText(image.get(), arrangement, inner, size, icons ? 0.0f : 2.0f, icons ? 3.0f : 0.0f,
                             2, textRect, imageRect);
  if (image) Canvas::DrawImageCentered(graphics, image.get(), imageRect, Canvas::Centred::Yes);
  if (text.empty()) return;
  const ListColumn* first = m_rows.Column(1);
  gdip::GdipSetStringFormatAlign(m_format.get(),
                                 static_cast<Gdiplus::StringAlignment>(first ? first->alignment : 0));
  textRect.X -= 2;
  // The text may use the whole item width.
  textRect.Width = inner.Width;
  Canvas::DrawText(graphics, textRect, text.c_str(), Font(), textColour, m_format.get(), kPlainText);
}

// Draws grid lines after the row's clip is reset, so they may fall on the row's edges.
void ListView::PaintGridLines(GpGraphics* graphics, const RectF& item) {
  // The pen is made on first use and kept for later rows.
  if (!m_linePen) m_linePen = Canvas::MakePen(kLineColour);
  if (m_viewMode == ListViewMode::Report && (m_gridLines & kGridVertical)) {
    float x = 0;
    for (int j = 1; j <= m_rows.ColumnCount(); ++j) {
      const int w = m_rows.Column(j)->width;
      x += static_cast<float>(w);
      // Ends on the row's last pixel: a line into the next row would darken
      // that row's first pixel at every repaint of this one.
      if (w >= 1) gdip::GdipDrawLine(graphics, m_linePen.get(), x - 1, item.Y, x - 1, item.Y + item.Height - 1);
    }
  }
  // Icon mode never gets horizontal lines.
  if (m_viewMode != ListViewMode::Icons && (m_gridLines & kGridHorizontal))
    gdip::GdipDrawLine(graphics, m_linePen.get(), item.X, item.Y + item.Height - 1, item.X + item.Width,
                       item.Y + item.Height - 1);
}

// Repaints one row, given by its shown position, into the rows picture; with Present::Yes it also
// copies that row alone to the surface and the screen.
void ListView::PaintRow(int row, Present present) {
  std::lock_guard lock(m_lock);
  // Rows outside the visible range or before 1 are skipped, which also keeps PaintRows' final
  // extra row consistent.
  if (row < m_firstVisibleRow || row > m_lastVisibleRow || row < 1 || !m_pictures->rows) return;
  // PaintRows lends one graphics for all its rows; a single row makes its own.
  GdipGraphicsPtr own;
  GpGraphics* g = m_rowsGraphics.get();
  if (!g) {
    own = RowsGraphics();
    g = own.get();
  }
  if (!g) return;
  const RectF item = ItemRect(row);

  Canvas::SetClipRect(g, item, Gdiplus::CombineModeReplace);
  // The row's area is cleared to transparent first, so a position with no record is left empty.
  gdip::GdipGraphicsClear(g, 0);
  bool drawFrame = false;
  // Converts the shown position into the row number that holds the record.
  const int numbered = m_rows.RowAt(row);
  if (const ListRow* record = m_rows.Row(numbered)) {
    const RowColours colours = ColoursFor(*record);
    RectF frame = item;
    if (m_viewMode == ListViewMode::Report) {
      gdip::GdipGraphicsClear(g, colours.background);
      PaintReportCells(g, *record, item, frame);
    } else {
      PaintItem(g, *record, item, colours.text, colours.background);
    }
    Canvas::ResetClip(g);
    PaintGridLines(g, item);
    // The dashed focus frame is drawn only when presenting, armed, and on the focused row while it
    // is selected.
    if (present == Present::Yes && m_focusFrame == FocusFrame::Armed && numbered == m_rows.FocusedRow() &&
        record->state == kRowSelected) {
      Canvas::DrawFrame(g, frame, Canvas::kFrameDashed);
      drawFrame = true;
    }
  }
  // The graphics is released before presenting, so the rows picture is complete when drawn onto
  // the surface.
  own.reset();
  if (drawFrame) m_focusFrame = FocusFrame::Off;  // drawn once; the row's next repaint removes it
  if (present == Present::No) return;

  // Only this row goes onto the surface and the screen.
  const RectF onSurface(item.X + m_contentRect.X, item.Y + m_contentRect.Y, item.Width, item.Height);
  // Element coordinates clipped to the view; a row scrolled out of view gives an empty area and
  // nothing is presented.
  const RectF area = Intersection(m_viewRect, onSurface);
  ElementPaint paint;
  if (area.Width <= 0 || area.Height <= 0 || !BeginPaint(this, paint, area, false) || !paint.graphics) return;
  GpGraphics* surface = paint.graphics;
  Canvas::SetClipRect(surface, area, Gdiplus::CombineModeReplace);
  gdip::GdipGraphicsClear(surface, 0);
  // The background at the element's origin, where Compose puts it too, so a
  // repainted row looks exactly like the composed one.
  if (m_pictures->background)
    Canvas::DrawImageCentered(surface, m_pictures->background.get(), RectF(0, 0, 1, 1), Canvas::Centred::No);
  Canvas::DrawImageCentered(surface, m_pictures->rows.get(),
                            RectF(std::trunc(m_contentRect.X + static_cast<float>(m_horizontalOffset)),
                                  std::trunc(m_contentRect.Y), 1, 1),
                            Canvas::Centred::No);
  Canvas::ResetClip(surface);
  EndPaint(this, paint);
  PresentArea(area);
}

// Converts an element rectangle to host coordinates and asks the host window to repaint it.
void ListView::PresentArea(const RectF& elementRect) {
  if (!Visible() || !HostWindow()) return;
  RectF onHost(elementRect.X + static_cast<float>(Left()), elementRect.Y + static_cast<float>(Top()),
               elementRect.Width, elementRect.Height);
  // SendMessageW returns only after the message is handled, so the address of the local rectangle
  // stays valid throughout.
  SendMessageW(HostWindow(), HWM_REPAINT, 0, reinterpret_cast<LPARAM>(&onHost));
}

// Repaints and presents, one at a time, every visible row from row down to the last; returns
// false, painting nothing, if row is not visible.
bool ListView::RepaintFrom(int row) {
  std::lock_guard lock(m_lock);
  if (row < m_firstVisibleRow || row > m_lastVisibleRow) return false;
  for (int r = row; r <= m_lastVisibleRow; ++r) PaintRow(r, Present::Yes);
  return true;
}

bool ListView::RepaintRow(int row) {
  std::lock_guard lock(m_lock);
  if (row < m_firstVisibleRow || row > m_lastVisibleRow) return false;
  PaintRow(row, Present::Yes);
  return true;
}

// ---- geometry of rows -------------------------------------------------------------------------------

int ListView::RowAtOffset(int, int y) const {
  if (y <= 0 || m_rowHeight <= 0) return 1;
  if (m_viewMode == ListViewMode::Icons) return y / m_rowHeight * m_itemsPerLine + 1;
  return y / m_rowHeight + 1;
}

// The row's rectangle in the rows picture: it includes the vertical offset but not the horizontal
// one, which Compose and PaintRow apply.
RectF ListView::ItemRect(int row) const {
  const auto rowHeight = static_cast<float>(m_rowHeight);
  if (m_viewMode == ListViewMode::Icons) {
    const int q = row - 1;
    const int perLine = std::max(m_itemsPerLine, 1);
    return RectF(static_cast<float>(q % perLine * m_itemWidth),
                 static_cast<float>(q / perLine * m_rowHeight + m_verticalOffset), static_cast<float>(m_itemWidth),
                 rowHeight);
  }
  // Report rows span all columns; list rows span the view.
  const float width = m_viewMode == ListViewMode::Report ? static_cast<float>(TotalWidthLocked()) : m_viewRect.Width;
  return RectF(0, static_cast<float>((row - 1) * m_rowHeight + m_verticalOffset), width, rowHeight);
}

// Converts a host point to element and view coordinates, then finds the visible row under it and,
// in report mode, its column. The row returned is a row number, not a shown position, and 0 means
// none.
bool ListView::HitTest(int x, int y, int& row, int* column) {
  std::lock_guard lock(m_lock);
  row = 0;
  // Column 1 unless a report column is found.
  if (column) *column = 1;
  float px = static_cast<float>(x - Left());
  float py = static_cast<float>(y - Top());
  if (!PointInRect(m_viewRect, px, py)) return false;
  px -= m_viewRect.X;
  py -= m_viewRect.Y;
  // Stops at the first position with no row, so points below the last row hit nothing.
  for (int r = m_firstVisibleRow; r <= m_lastVisibleRow && m_rows.IsRow(r); ++r) {
    if (PointInRect(ItemRect(r), px, py)) {
      row = m_rows.RowAt(r);
      break;
    }
  }
  if (column && m_viewMode == ListViewMode::Report) {
    const float cx = px - static_cast<float>(m_horizontalOffset);
    float start = 0;
    for (int j = 1; j <= m_rows.ColumnCount(); ++j) {
      const auto w = static_cast<float>(m_rows.Column(j)->width);
      // Both edges are inclusive, so a point on a shared edge goes to the left column.
      if (start <= cx && cx <= start + w) {
        *column = j;
        break;
      }
      start += w;
    }
  }
  return row != 0;
}
