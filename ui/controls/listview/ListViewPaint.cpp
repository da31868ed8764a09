// ListView: layout, the cached pictures and their composition, single-row
// repaints, the pointer and wheel, and the private messages. UI thread only.
#include <algorithm>
#include <cmath>

#include "ui/controls/listview/ListView.h"
#include "ui/controls/listview/ListViewMessages.h"
#include "ui/controls/listview/ListViewPictures.h"
#include "ui/controls/scrollbar/ScrollBar.h"
#include "ui/core/Canvas.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/GdiHandles.h"
#include "ui/core/HostWindow.h"
#include "ui/core/ImageResources.h"
#include "text/Encoding.h"

namespace {

constexpr int kMargin = 2;          // inside the element
constexpr int kBarThickness = 10;   // both scroll bars
constexpr int kCheckBoxSize = 17;
constexpr int kCheckBoxAdvance = 18;  // the box and a one-pixel gap
constexpr int kMarkedGlyphX = 34;
constexpr int kHorizontalBarStep = 5;
constexpr int kWheelRowsInReport = 3;
constexpr ARGB kLineColour = 0x33000000;      // black at alpha 51
constexpr ARGB kHeaderTop = 0xCCFFFFFF;       // white at alpha 204
constexpr ARGB kHeaderBottom = 0x99FFFFFF;    // white at alpha 153
constexpr ARGB kDefaultHeaderText = 0xD2000000;
constexpr ARGB kInnerFrame = 0x33FFFFFF;      // white at alpha 51
constexpr int kHotAlpha = 51;
constexpr int kSelectedAlpha = 102;
constexpr int kPlainText = 1;  // Canvas::DrawText effect without a halo

RectF Intersection(const RectF& a, const RectF& b) {
  RectF result;
  RectF::Intersect(result, a, b);
  return result;
}

GdipBitmapPtr NewPicture(int width, int height) {
  GdipBitmapPtr bitmap;
  if (width > 0 && height > 0)
    gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, Out(bitmap));
  return bitmap;
}

GdipGraphicsPtr GraphicsOn(GpBitmap* bitmap) {
  GdipGraphicsPtr graphics;
  if (bitmap) gdip::GdipGetImageGraphicsContext(bitmap, Out(graphics));
  return graphics;
}

// The check-box glyphs, decoded once for the process and shared by every
// list; a failed decoding is tried again at the next box.
GpImage* CheckBoxGlyphs() {
  static GdipImagePtr glyphs;
  if (!glyphs) glyphs.reset(ImageFromBytes(ListCheckBoxGlyphsPng(), true));
  return glyphs.get();
}

// A 32-bit colour bitmap in which some pixel has alpha keeps its pixels;
// any other icon goes through GDI+'s own conversion.
GdipBitmapPtr BitmapFromIcon(HICON icon) {
  GdipBitmapPtr result;
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return result;
  BitmapPtr colour(info.hbmColor);
  BitmapPtr mask(info.hbmMask);
  BITMAP bitmap{};
  if (colour && GetObjectW(colour.get(), sizeof bitmap, &bitmap) && bitmap.bmBitsPixel == 32) {
    const int width = bitmap.bmWidth;
    const int height = bitmap.bmHeight;
    std::vector<ARGB> pixels(static_cast<std::size_t>(width) * height);
    BITMAPINFO header{};
    header.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const WindowDc screen(nullptr);
    const int lines = GetDIBits(screen.Get(), colour.get(), 0, height, pixels.data(), &header, DIB_RGB_COLORS);
    const bool hasAlpha = lines == height && std::any_of(pixels.begin(), pixels.end(), [](ARGB p) { return p >> 24; });
    if (hasAlpha) {
      result = NewPicture(width, height);
      Gdiplus::BitmapData data{};
      Gdiplus::GpRect area(0, 0, width, height);
      if (result && gdip::GdipBitmapLockBits(result.get(), &area, Gdiplus::ImageLockModeWrite,
                                             PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
        for (int y = 0; y < height; ++y)
          std::copy_n(pixels.data() + static_cast<std::size_t>(y) * width, width,
                      reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride));
        gdip::GdipBitmapUnlockBits(result.get(), &data);
      }
      return result;
    }
  }
  GdipBitmapPtr converted;
  gdip::GdipCreateBitmapFromHICON(icon, Out(converted));
  if (!converted) return result;
  UINT width = 0, height = 0;
  gdip::GdipGetImageWidth(converted.get(), &width);
  gdip::GdipGetImageHeight(converted.get(), &height);
  result = NewPicture(static_cast<int>(width), static_cast<int>(height));
  if (GdipGraphicsPtr graphics = GraphicsOn(result.get()))
    gdip::GdipDrawImageRectI(graphics.get(), converted.get(), 0, 0, static_cast<INT>(width), static_cast<INT>(height));
  return result;
}

// The icon `index` of an image list as a picture; none for a missing list or
// index -1.
GdipBitmapPtr ListIcon(HIMAGELIST list, int index) {
  if (!list || index < 0) return {};
  const IconPtr icon(ImageList_GetIcon(list, index, ILD_NORMAL));
  if (!icon) return {};
  return BitmapFromIcon(icon.get());
}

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

Gdiplus::SizeF MeasuredSize(GpGraphics* graphics, const std::wstring& text, GpFont* font, GpStringFormat* format,
                            const RectF& layout) {
  RectF bounds;
  if (text.empty() ||
      !Canvas::MeasureTextRange(graphics, text.c_str(), font, format, 0, static_cast<int>(text.size()), layout, bounds))
    return Gdiplus::SizeF(0, 0);
  return Gdiplus::SizeF(bounds.Width, bounds.Height);
}

}  // namespace

// ---- messages ----------------------------------------------------------------------------

int ListView::MessageHook(UINT, WPARAM, LPARAM) { return kNotHandled; }

int ListView::LayoutHook(const RectF&, const RectF&, const RectF&) { return 0; }

int ListView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int hooked = MessageHook(message, wParam, lParam);
  if (hooked != kNotHandled) return hooked;
  switch (message) {
    case WM_CREATE:
      OnCreate();
      break;
    case WM_DESTROY:
      ReleaseModel();
      break;
    case WM_PAINT:
      PaintRows(false, true);
      Compose();
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(lParam);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      OnButtonDown(message, wParam, lParam);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      OnButtonUp(message, lParam);
      break;
    case WM_MOUSEWHEEL:
      OnMouseWheel(wParam);
      break;
    case ELM_MOUSELEAVE:
      OnMouseLeave();
      break;
    case WM_KEYDOWN:
      HandleKey(wParam, lParam);
      break;
    case ELM_SETFOCUS:
      SetFocusFrame(Host() && Host()->KeyboardFocus() == this);
      PaintRow(FocusedRow(), true);
      break;
    case ELM_KILLFOCUS:
      SetFocusFrame(false);
      PaintRow(FocusedRow(), true);
      break;
    case ELM_SIZE:
      OnSize();
      break;
    case ELM_OPACITY:
      if (m_horizontalBar) m_horizontalBar->Opacity(static_cast<int>(lParam));
      if (m_verticalBar) m_verticalBar->Opacity(static_cast<int>(lParam));
      break;
    case ELM_REFRESH:
      OnRefresh();
      break;
    case kListRowRepaint:
      OnRowRepaint(static_cast<int>(wParam), static_cast<int>(lParam));
      break;
    case kListScrollRange:
      OnScrollRange();
      break;
    case kListCleared:
      OnCleared();
      break;
    case kListScrollTo:
      OnScrollTo(static_cast<int>(lParam));
      break;
    case kListColumnsChanged:
      OnColumnsChanged(lParam == 1);
      break;
    default:
      break;
  }
  return kNotHandled;
}

void ListView::OnCreate() {
  Layout();
  CreateScrollBars();
  PaintBackground();
  PaintHeader(false);
  PaintRows(true, true);
  LayoutScrollBars();
}

void ListView::OnSize() {
  Layout();
  PaintBackground();
  PaintHeader(true);
  PaintRows(true, true);
  LayoutScrollBars();
  OnScrollRange();
}

void ListView::OnRefresh() {
  if (SingleSelection()) {
    PaintRow(FocusedRow(), true);
    return;
  }
  PaintRows(false, true);
  Compose();
}

int ListView::HandleKey(WPARAM key, LPARAM) {
  if (GetKeyState(VK_CONTROL) < 0) return -1;
  return key >= VK_LEFT && key <= VK_DOWN ? 1 : 0;
}

// ---- layout ---------------------------------------------------------------------------------

void ListView::Layout() {
  std::lock_guard lock(m_lock);
  const auto width = static_cast<float>(Width());
  const auto height = static_cast<float>(Height());
  m_outerRect = RectF(kMargin, kMargin, width - 2 * kMargin, height - 2 * kMargin);
  m_headerRect = m_contentRect = m_outerRect;
  Gdiplus::REAL fontHeight = 0;
  if (Font() && SurfaceGraphics()) gdip::GdipGetFontHeight(Font(), SurfaceGraphics(), &fontHeight);
  m_lineHeight = static_cast<int>(fontHeight + 3);
  m_textLineHeight = 0;
  int headerHeight = 0;
  if (!m_headerHidden) {
    const int iconHeight = IconHeight(m_headerImages);
    headerHeight = (iconHeight == 0 || iconHeight < m_lineHeight) ? m_lineHeight + 6 : iconHeight + 6;
  }
  m_headerRect.Height = static_cast<float>(headerHeight);
  m_contentRect.Y += static_cast<float>(headerHeight);
  m_contentRect.Height -= static_cast<float>(headerHeight);
  m_viewRect = m_contentRect;
  const int rowIconHeight = IconHeight(m_rowImages);
  if (m_viewMode == ListViewMode::Icons) {
    m_rowHeight = m_lineHeight + rowIconHeight + 8;
    m_itemWidth = m_rowHeight + 20;
    m_itemsPerLine = std::max(static_cast<int>(m_viewRect.Width) / m_itemWidth, 1);
  } else {
    m_rowHeight = (rowIconHeight != 0 && rowIconHeight >= m_lineHeight) ? rowIconHeight + 6 : m_lineHeight + 3;
  }
  LayoutHook(m_outerRect, m_headerRect, m_contentRect);
}

void ListView::CreateScrollBars() {
  const RectF place(static_cast<float>(Left()), static_cast<float>(Top()), kBarThickness, kBarThickness);
  ScrollBarOptions horizontal;
  horizontal.orientation = ScrollOrientation::Horizontal;
  horizontal.visible = false;
  m_horizontalBar = std::make_unique<ScrollBar>();
  m_horizontalBar->Create(this, place, horizontal);
  m_horizontalBar->SetNotifyHandler([this](Element*, int position) { OnHorizontalScroll(position); });
  m_horizontalBar->Step(kHorizontalBarStep);
  ScrollBarOptions vertical;
  vertical.orientation = ScrollOrientation::Vertical;
  vertical.visible = false;
  m_verticalBar = std::make_unique<ScrollBar>();
  m_verticalBar->Create(this, place, vertical);
  m_verticalBar->SetNotifyHandler([this](Element*, int position) { OnVerticalScroll(position); });
  std::lock_guard lock(m_lock);
  m_firstVisibleRow = m_lastVisibleRow = 1;
}

void ListView::LayoutScrollBars() {
  if (!m_horizontalBar || !m_verticalBar) return;
  const auto x = static_cast<float>(Left());
  const auto y = static_cast<float>(Top());
  const RectF content = m_contentRect;
  const float besideVertical = TotalHeight() > content.Height ? kBarThickness : 0;
  m_horizontalBar->Move(x + content.X + 1, y + content.Y + content.Height - kBarThickness,
                        content.Width - besideVertical - 2, kBarThickness, RedrawOption::No);
  m_verticalBar->Move(x + content.X + content.Width - kBarThickness, y + content.Y + 1, kBarThickness,
                      content.Height - 2, RedrawOption::No);
}

// ---- the cached pictures ------------------------------------------------------------------------

void ListView::PaintBackground() {
  m_pictures->background = NewPicture(Width(), Height());
  GdipGraphicsPtr graphics = GraphicsOn(m_pictures->background.get());
  if (!graphics) return;
  gdip::GdipSetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeAntiAlias);
  if (m_backgroundColor) gdip::GdipGraphicsClear(graphics.get(), m_backgroundColor);
  if (m_borderStyle == Canvas::kFrameNone) return;
  const auto width = static_cast<float>(Width());
  const auto height = static_cast<float>(Height());
  Canvas::DrawFrame(graphics.get(), RectF(0, 0, width, height), m_borderStyle);
  if (m_borderStyle > Canvas::kFrameDashed)
    Canvas::DrawFrame(graphics.get(), RectF(1, 1, width - 2, height - 2), kInnerFrame);
}

void ListView::PaintHeader(bool rebuild) {
  std::lock_guard lock(m_lock);
  RectF area(0, 0, m_headerRect.Width, m_headerRect.Height);
  const int totalWidth = TotalWidthLocked();
  if (static_cast<float>(totalWidth) > area.Width) area.Width = static_cast<float>(totalWidth);
  UINT currentWidth = 0;
  if (m_pictures->header) gdip::GdipGetImageWidth(m_pictures->header.get(), &currentWidth);
  if (!m_pictures->header || static_cast<int>(currentWidth) != static_cast<int>(area.Width) || rebuild) {
    m_pictures->header = NewPicture(static_cast<int>(area.Width), static_cast<int>(area.Height));
    if (m_viewMode == ListViewMode::Report && m_horizontalBar) {
      const bool wider = area.Width > m_contentRect.Width;
      m_horizontalBar->Visible(wider);
      if (wider) {
        m_viewRect.Height = m_contentRect.Height - kBarThickness;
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
  for (int j = 1; j <= m_rows.ColumnCount(); ++j) {
    const ListColumn& column = *m_rows.Column(j);
    const auto w = static_cast<float>(column.width);
    if (w > 0) {
      const RectF inner(x + 1, 1, w - 1, area.Height - 3);
      const GdipBitmapPtr image = ListIcon(m_headerImages, column.image);
      const std::wstring title = TextToWide(column.title);
      const Gdiplus::SizeF size = MeasuredSize(graphics.get(), title, Font(), m_format.get(), inner);
      RectF textRect, imageRect;
      Canvas::LayoutImageAndText(image.get(), Canvas::kImageAtLeftEdge, inner, size, 1, 0, 0, textRect, imageRect);
      if (image) Canvas::DrawImageCentered(graphics.get(), image.get(), imageRect, Canvas::Centred::Yes);
      if (!title.empty()) {
        gdip::GdipSetStringFormatAlign(m_format.get(), static_cast<Gdiplus::StringAlignment>(column.alignment));
        Canvas::DrawText(graphics.get(), textRect, title.c_str(), Font(), textColour, m_format.get(), kPlainText);
      }
      Canvas::DrawLine(graphics.get(), kLineColour, x + w - 1, 3, x + w - 1, area.Height - 5);
    }
    x += w;
  }
  Canvas::DrawLine(graphics.get(), kLineColour, 0, area.Height - 2, area.Width, area.Height - 2);
}

void ListView::PaintRows(bool recreate, bool paint) {
  std::lock_guard lock(m_lock);
  if (recreate) {
    const bool icons = m_viewMode == ListViewMode::Icons;
    const int width = icons ? static_cast<int>(m_contentRect.Width) : TotalWidthLocked();
    m_pictures->rows = NewPicture(width, static_cast<int>(m_contentRect.Height));
  }
  m_firstVisibleRow = RowAtOffset(-m_horizontalOffset, -m_verticalOffset);
  m_lastVisibleRow = m_firstVisibleRow;
  if (m_rowHeight <= 0) return;  // no font: nothing fits
  if (paint) m_rowsGraphics = RowsGraphics();
  if (paint) PaintRow(m_lastVisibleRow, false);
  const float viewHeight = m_viewRect.Height;
  if (m_viewMode == ListViewMode::Icons) {
    while (static_cast<float>((m_lastVisibleRow - 1) / m_itemsPerLine * m_rowHeight + m_verticalOffset) < viewHeight) {
      for (int k = 0; k < m_itemsPerLine; ++k) {
        if (paint) PaintRow(m_lastVisibleRow, false);
        m_lastVisibleRow += 1;
      }
    }
  } else {
    while (static_cast<float>((m_lastVisibleRow - 1) * m_rowHeight + m_verticalOffset) < viewHeight) {
      m_lastVisibleRow += 1;
      if (paint) PaintRow(m_lastVisibleRow, false);
    }
  }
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

void ListView::Compose() {
  ElementPaint paint;
  if (!BeginPaint(this, paint, std::nullopt, true) || !paint.graphics) {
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
    Canvas::SetClipRect(graphics, paint.rect, Gdiplus::CombineModeXor);
  }
  if (m_pictures->background)
    Canvas::DrawImageCentered(graphics, m_pictures->background.get(), paint.rect, Canvas::Centred::Yes);
  Canvas::SetClipRect(graphics, m_viewRect, Gdiplus::CombineModeReplace);
  if (m_pictures->rows)
    Canvas::DrawImageCentered(graphics, m_pictures->rows.get(),
                              RectF(m_contentRect.X + static_cast<float>(m_horizontalOffset), m_contentRect.Y, 1, 1),
                              Canvas::Centred::No);
  Canvas::ResetClip(graphics);
  EndPaint(this, paint);
}

// ---- one row --------------------------------------------------------------------------------------

ListView::RowColours ListView::ColoursFor(const ListRow& row) const {
  const COLORREF theme = Host() ? Host()->BackgroundColor() : 0;
  switch (row.state) {
    case kRowHot:
      return {m_hotBackground ? m_hotBackground : Canvas::ArgbFromColor(theme, kHotAlpha),
              m_hotTextColor ? m_hotTextColor : row.textColor};
    case kRowSelected:
      return {m_selectedBackground ? m_selectedBackground : Canvas::ArgbFromColor(theme, kSelectedAlpha),
              m_selectedTextColor ? m_selectedTextColor : row.textColor};
    default:
      return {0, row.textColor};
  }
}

int ListView::TextLineHeight() {
  // Arrangement 4 places a cell's text by its height alone, which is the
  // same for every one-line text in the list's font: measured once, not per
  // cell (measuring costs as much as drawing).
  if (m_textLineHeight == 0 && SurfaceGraphics()) {
    const std::wstring sample = L"Ag\x4E2D";
    m_textLineHeight = static_cast<int>(
        MeasuredSize(SurfaceGraphics(), sample, Font(), m_format.get(), RectF(0, 0, 1000, 100)).Height);
  }
  return m_textLineHeight;
}

void ListView::PaintReportCells(GpGraphics* graphics, int row, const ListRow& record, const RectF& item,
                                RectF& frame) {
  const RowColours colours = ColoursFor(record);
  const Gdiplus::SizeF lineSize(0, static_cast<float>(TextLineHeight()));
  float x = 0;
  for (int j = 1; j <= m_rows.ColumnCount(); ++j) {
    const ListColumn& column = *m_rows.Column(j);
    const auto w = static_cast<float>(column.width);
    if (w <= 0) continue;
    RectF cell(x + 1, item.Y + 1, w - 3, item.Height - 2);
    if (j == 1) {
      const auto indent = static_cast<float>(record.indent * IconWidth(m_rowImages));
      cell.X += indent;
      cell.Width -= indent;
      if (m_checkBoxes) {
        cell.X += kCheckBoxAdvance;
        cell.Width -= kCheckBoxAdvance;
        const RectF box(std::trunc(cell.X - kCheckBoxAdvance), std::trunc(cell.Y + (cell.Height - kCheckBoxSize) / 2),
                        kCheckBoxSize, kCheckBoxSize);
        if (GpImage* glyphs = CheckBoxGlyphs()) {
          const float glyphX = record.checkState ? kMarkedGlyphX : 0;
          const GdipBitmapPtr glyph = Canvas::CloneImageArea(glyphs, RectF(glyphX, 0, kCheckBoxSize, kCheckBoxSize));
          if (glyph) Canvas::DrawImageCentered(graphics, glyph.get(), box, Canvas::Centred::Yes);
        }
        ListRow* stored = m_rows.Row(row);
        stored->checkBoxX = static_cast<int>(box.X + static_cast<float>(Left()) + m_viewRect.X);
        stored->checkBoxY = static_cast<int>(box.Y + static_cast<float>(Top()) + m_viewRect.Y);
      }
    }
    const std::string_view text = record.texts.Get(static_cast<std::size_t>(j - 1));
    const int imageIndex = record.images.empty() ? -1 : record.images[static_cast<std::size_t>(j - 1)];
    const GdipBitmapPtr image = ListIcon(m_rowImages, imageIndex);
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

void ListView::PaintItem(GpGraphics* graphics, const ListRow& record, const RectF& item, ARGB textColour,
                         ARGB background) {
  const bool icons = m_viewMode == ListViewMode::Icons;
  RectF inner = item;
  if (icons) inner = RectF(item.X + 1, item.Y + 1, item.Width - 2, item.Height - 2);
  Canvas::SetClipRect(graphics, inner, Gdiplus::CombineModeReplace);
  gdip::GdipGraphicsClear(graphics, background);
  const int imageIndex = record.images.empty() ? -1 : record.images[0];
  const GdipBitmapPtr image = ListIcon(m_rowImages, imageIndex);
  const std::wstring text = TextToWide(record.texts.Get(0));
  const Gdiplus::SizeF size = MeasuredSize(graphics, text, Font(), m_format.get(), inner);
  RectF textRect, imageRect;
  Canvas::LayoutImageAndText(image.get(), m_itemArrangement, inner, size, icons ? 0.0f : 2.0f, icons ? 3.0f : 0.0f,
                             2, textRect, imageRect);
  if (image) Canvas::DrawImageCentered(graphics, image.get(), imageRect, Canvas::Centred::Yes);
  if (text.empty()) return;
  const ListColumn* first = m_rows.Column(1);
  gdip::GdipSetStringFormatAlign(m_format.get(),
                                 static_cast<Gdiplus::StringAlignment>(first ? first->alignment : 0));
  textRect.X -= 2;
  textRect.Width = inner.Width;
  Canvas::DrawText(graphics, textRect, text.c_str(), Font(), textColour, m_format.get(), kPlainText);
}

void ListView::PaintGridLines(GpGraphics* graphics, const RectF& item) {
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
  if (m_viewMode != ListViewMode::Icons && (m_gridLines & kGridHorizontal))
    gdip::GdipDrawLine(graphics, m_linePen.get(), item.X, item.Y + item.Height - 1, item.X + item.Width,
                       item.Y + item.Height - 1);
}

void ListView::PaintRow(int row, bool present) {
  std::lock_guard lock(m_lock);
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
  gdip::GdipGraphicsClear(g, 0);
  bool drawFrame = false;
  if (const ListRow* record = m_rows.Row(row)) {
    const RowColours colours = ColoursFor(*record);
    RectF frame = item;
    if (m_viewMode == ListViewMode::Report) {
      gdip::GdipGraphicsClear(g, colours.background);
      PaintReportCells(g, row, *m_rows.Row(row), item, frame);
    } else {
      PaintItem(g, *record, item, colours.text, colours.background);
    }
    Canvas::ResetClip(g);
    PaintGridLines(g, item);
    if (present && m_focusFrameArmed && row == m_rows.FocusedRow() && record->state == kRowSelected) {
      Canvas::DrawFrame(g, frame, Canvas::kFrameDashed);
      drawFrame = true;
    }
  }
  own.reset();
  if (drawFrame) m_focusFrameArmed = false;  // drawn once; the row's next repaint removes it
  if (!present) return;

  // Only this row goes onto the surface and the screen.
  const RectF onSurface(item.X + m_contentRect.X, item.Y + m_contentRect.Y, item.Width, item.Height);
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

void ListView::PresentArea(const RectF& elementRect) {
  if (!Visible() || !HostWindow()) return;
  RectF onHost(elementRect.X + static_cast<float>(Left()), elementRect.Y + static_cast<float>(Top()),
               elementRect.Width, elementRect.Height);
  SendMessageW(HostWindow(), HWM_REPAINT, 0, reinterpret_cast<LPARAM>(&onHost));
}

bool ListView::RepaintFrom(int row) {
  std::lock_guard lock(m_lock);
  if (row < m_firstVisibleRow || row > m_lastVisibleRow) return false;
  for (int r = row; r <= m_lastVisibleRow; ++r) PaintRow(r, true);
  return true;
}

bool ListView::RepaintRow(int row) {
  std::lock_guard lock(m_lock);
  if (row < m_firstVisibleRow || row > m_lastVisibleRow) return false;
  PaintRow(row, true);
  return true;
}

// ---- geometry of rows -------------------------------------------------------------------------------

int ListView::RowAtOffset(int, int y) const {
  if (y <= 0 || m_rowHeight <= 0) return 1;
  if (m_viewMode == ListViewMode::Icons) return y / m_rowHeight * m_itemsPerLine + 1;
  return y / m_rowHeight + 1;
}

RectF ListView::ItemRect(int row) const {
  const auto rowHeight = static_cast<float>(m_rowHeight);
  if (m_viewMode == ListViewMode::Icons) {
    const int q = row - 1;
    const int perLine = std::max(m_itemsPerLine, 1);
    return RectF(static_cast<float>(q % perLine * m_itemWidth),
                 static_cast<float>(q / perLine * m_rowHeight + m_verticalOffset), static_cast<float>(m_itemWidth),
                 rowHeight);
  }
  const float width = m_viewMode == ListViewMode::Report ? static_cast<float>(TotalWidthLocked()) : m_viewRect.Width;
  return RectF(0, static_cast<float>((row - 1) * m_rowHeight + m_verticalOffset), width, rowHeight);
}

bool ListView::HitTest(int x, int y, int& row, int* column) {
  std::lock_guard lock(m_lock);
  row = 0;
  if (column) *column = 1;
  float px = static_cast<float>(x - Left());
  float py = static_cast<float>(y - Top());
  if (!PointInRect(m_viewRect, px, py)) return false;
  px -= m_viewRect.X;
  py -= m_viewRect.Y;
  for (int r = m_firstVisibleRow; r <= m_lastVisibleRow && m_rows.IsRow(r); ++r) {
    if (PointInRect(ItemRect(r), px, py)) {
      row = r;
      break;
    }
  }
  if (column && m_viewMode == ListViewMode::Report) {
    const float cx = px - static_cast<float>(m_horizontalOffset);
    float start = 0;
    for (int j = 1; j <= m_rows.ColumnCount(); ++j) {
      const auto w = static_cast<float>(m_rows.Column(j)->width);
      if (start <= cx && cx <= start + w) {
        *column = j;
        break;
      }
      start += w;
    }
  }
  return row != 0;
}

// ---- scrolling ---------------------------------------------------------------------------------------

void ListView::OnHorizontalScroll(int position) {
  m_horizontalOffset = -position;
  Compose();
}

void ListView::OnVerticalScroll(int position) {
  {
    std::lock_guard lock(m_lock);
    m_verticalOffset = -position;
  }
  PaintRows(false, true);
  Compose();
}

void ListView::OnScrollTo(int position) {
  OnVerticalScroll(position);
  if (m_verticalBar) m_verticalBar->Position(position);
}

void ListView::OnMouseWheel(WPARAM wParam) {
  if (!m_verticalBar || !m_verticalBar->Visible()) return;
  {
    std::lock_guard lock(m_lock);
    const int step = m_viewMode == ListViewMode::Report ? kWheelRowsInReport * m_rowHeight : m_rowHeight;
    const auto delta = static_cast<short>(HIWORD(wParam));
    m_verticalOffset += delta > 0 ? step : -step;
    const int bottom = TotalHeightLocked() - static_cast<int>(m_viewRect.Height);
    if (m_verticalOffset > 0) m_verticalOffset = 0;
    if (-m_verticalOffset > bottom) m_verticalOffset = -bottom;
  }
  m_verticalBar->Position(-m_verticalOffset);
  PaintRows(false, true);
  Compose();
}

void ListView::OnScrollRange() {
  // Cleared first: an append after this point posts a new update.
  m_scrollRangePending = false;
  if (!m_verticalBar || !m_horizontalBar) return;
  std::lock_guard lock(m_lock);
  const int totalHeight = TotalHeightLocked();
  const bool needed = static_cast<float>(totalHeight) > m_viewRect.Height;
  m_verticalBar->Visible(needed);
  if (needed) {
    m_verticalBar->Maximum(totalHeight - static_cast<int>(m_viewRect.Height));
    m_horizontalBar->Width(m_viewRect.Width - 2);
    if (m_viewRect.Width != m_contentRect.Width - kBarThickness) {
      m_viewRect.Width = m_contentRect.Width - kBarThickness;
      Compose();
    }
    return;
  }
  if (m_verticalOffset != 0) {
    m_verticalOffset = 0;
    PaintRows(false, false);
    m_verticalBar->Position(0);
  }
  m_viewRect.Width = m_contentRect.Width;
  m_horizontalBar->Width(m_contentRect.Width - 2);
}

void ListView::OnCleared() {
  {
    std::lock_guard lock(m_lock);
    m_verticalOffset = m_horizontalOffset = 0;
    m_hotColumn = 0;
  }
  if (m_horizontalBar) m_horizontalBar->Position(0);
  if (m_verticalBar) m_verticalBar->Position(0);
  OnScrollRange();
  PaintRows(false, true);
  Compose();
}

void ListView::OnColumnsChanged(bool rows) {
  PaintHeader(false);
  if (rows) PaintRows(true, true);
  Compose();
}

void ListView::OnRowRepaint(int kind, int row) {
  if (static_cast<WPARAM>(kind) == kRowChanged) {
    RepaintRow(row);
    return;
  }
  if (RepaintFrom(row)) return;
  std::unique_lock lock(m_lock);
  if (row >= m_firstVisibleRow || !m_verticalBar || !m_verticalBar->Visible()) return;
  if (static_cast<WPARAM>(kind) == kRowDeleted) {
    const int bottom = TotalHeightLocked() - static_cast<int>(m_viewRect.Height);
    if (-m_verticalOffset > bottom) m_verticalOffset = -bottom;
  }
  lock.unlock();
  PaintRows(false, true);
  Compose();
}

// ---- the pointer -----------------------------------------------------------------------------------------

void ListView::OnMouseMove(LPARAM lParam) {
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  int row = 0, column = 1;
  HitTest(x, y, row, &column);
  std::unique_lock lock(m_lock);
  if (row != 0 && m_hotTracking) {
    if (row == m_rows.FocusedRow()) return;
    lock.unlock();
    FireEvent(m_pressHandler, row, 0, 0);
    lock.lock();
    const int old = m_rows.FocusedRow();
    if (old != 0) {
      m_rows.SetRowState(old, kRowNormal);
      PaintRow(old, true);
      m_rows.SetFocusedRowOnly(0);
    }
    m_rows.SetRowState(row, kRowSelected);
    PaintRow(row, true);
    m_rows.SetFocusedRowOnly(row);
    return;
  }
  const int hot = m_rows.HotRow();
  if (row == 0) {
    lock.unlock();
    ShowTooltip(std::string());
    lock.lock();
    if (hot != 0 && m_rows.RowState(hot) != kRowSelected) {
      m_rows.SetRowState(hot, kRowNormal);
      PaintRow(hot, true);
      m_rows.SetHotRow(0);
    }
    return;
  }
  const std::string tip(m_rows.CellText(row, column));
  if (row == hot) {
    if (column != m_hotColumn) {
      m_hotColumn = column;
      lock.unlock();
      ShowTooltip(tip);
    }
    return;
  }
  if (m_rows.IsRow(hot) && m_rows.RowState(hot) != kRowSelected) {
    m_rows.SetRowState(hot, kRowNormal);
    PaintRow(hot, true);
  }
  if (m_rows.RowState(row) != kRowSelected) {
    m_rows.SetRowState(row, kRowHot);
    PaintRow(row, true);
  }
  m_rows.SetHotRow(row);
  m_hotColumn = column;
  lock.unlock();
  ShowTooltip(tip);
}

void ListView::OnMouseLeave() {
  std::lock_guard lock(m_lock);
  const int hot = m_rows.HotRow();
  if (hot == 0 || m_rows.RowState(hot) == kRowSelected) return;
  m_rows.SetRowState(hot, kRowNormal);
  PaintRow(hot, true);
  m_rows.SetHotRow(0);
}

void ListView::PressCheckBox(int row) {
  int state = 0;
  {
    std::lock_guard lock(m_lock);
    ListRow* record = m_rows.Row(row);
    if (!record) return;
    record->checkState = record->checkState == 0 ? 1 : 0;
    state = record->checkState;
    PaintRow(row, true);
  }
  FireEvent(m_checkHandler, row, state, 0);
}

void ListView::OnButtonDown(UINT message, WPARAM, LPARAM lParam) {
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  int row = 0;
  if (!HitTest(x, y, row)) return;
  bool onCheckBox = false;
  {
    std::lock_guard lock(m_lock);
    if (m_checkBoxes) {
      const ListRow* record = m_rows.Row(row);
      const RectF box(static_cast<float>(record->checkBoxX + m_horizontalOffset),
                      static_cast<float>(record->checkBoxY), kCheckBoxSize, kCheckBoxSize);
      onCheckBox = PointInRect(box, static_cast<float>(x), static_cast<float>(y));
    }
  }
  if (onCheckBox) {
    PressCheckBox(row);
    return;
  }
  FireEvent(m_pressHandler, row, 0, 0);
  const PressButton button = message == WM_RBUTTONDOWN ? PressButton::Right : PressButton::Left;
  PressModifier modifier = PressModifier::None;
  if (GetKeyState(VK_CONTROL) < 0) {
    modifier = PressModifier::Control;
  } else if (GetKeyState(VK_SHIFT) < 0) {
    modifier = PressModifier::Shift;
  }
  std::lock_guard lock(m_lock);
  const PressOutcome outcome = m_rows.Press(row, button, modifier, m_singleSelection, row == m_rows.HotRow());
  if (outcome.repaintAll) {
    PaintRows(false, true);
    Compose();
    return;
  }
  for (int changed : outcome.repaint) PaintRow(changed, true);
}

void ListView::OnButtonUp(UINT message, LPARAM lParam) {
  int row = 0;
  HitTest(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), row);
  const int focused = FocusedRow();
  if (row != focused) return;
  FireEvent(message == WM_LBUTTONUP ? m_releaseHandler : m_rightReleaseHandler, focused, 0, 0);
}
