// EditBox: layout, painting, caret geometry and blinking, the scroll bars,
// the pointer and the wheel.
//
// Coordinates: the buffer's line boxes are in text coordinates (y from the
// first line's top); the box's rectangles (innerRect, textRect, caretRect) in
// its surface's coordinates; pointer messages and the caret drawn on the
// host's back buffer in host client coordinates. The scroll offsets (always
// 0 or negative) move text coordinates into the text rectangle.
#include <windowsx.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "ui/controls/editbox/DbcsText.h"
#include "ui/controls/editbox/EditBox.h"
#include "ui/core/Canvas.h"
#include "ui/core/HostWindow.h"

namespace {

constexpr double kTolerance = 1e-7;
constexpr float kBorderPadding = 2;
constexpr float kNoWrapExtent = 1e6f;  // a layout box that never wraps or cuts a line
constexpr ARGB kSelectionColor = 0xFE3399FF;
constexpr ARGB kSelectedTextColor = 0xFEFFFFFF;
constexpr int kCaretAlpha = 230;
constexpr int kWheelLines = 3;
constexpr int kFocusFrameStyle = static_cast<int>(Canvas::kFrameDashed);
// The caret stands this far above its character's box and is as high as a
// line (+1 in a multi-line box).
constexpr float kCaretRise = 2;
// Room after the widest line, so that the caret at its end stays visible.
constexpr int kCaretRoom = 2;

// The rectangles a region is made of (its scans), in its own coordinates.
std::vector<RectF> RegionScans(GpRegion* region) {
  GdipMatrixPtr identity;
  gdip::GdipCreateMatrix(Out(identity));
  UINT count = 0;
  if (!identity || gdip::GdipGetRegionScansCount(region, &count, identity.get()) != Gdiplus::Ok || count == 0)
    return {};
  std::vector<RectF> scans(count);
  INT filled = 0;
  gdip::GdipGetRegionScans(region, scans.data(), &filled, identity.get());
  scans.resize(static_cast<std::size_t>(std::max(filled, 0)));
  return scans;
}

// Code-page text to UTF-16 with exactly one unit per character of the
// double-byte walk (DbcsText.h), so that a column is a UTF-16 index also in
// broken text. Valid text converts in one call.
std::wstring ColumnsToWide(std::string_view text) {
  if (text.empty()) return {};
  const int characters = dbcs::CharacterCount(text);
  std::wstring wide(text.size(), L'\0');
  const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                        static_cast<int>(wide.size()));
  if (units == characters) {
    wide.resize(static_cast<std::size_t>(units));
    return wide;
  }
  wide.clear();
  for (std::size_t offset = 0; offset < text.size();) {
    const int bytes = dbcs::CharacterBytes(text, offset);
    wchar_t unit[2] = {};
    const int made = MultiByteToWideChar(CP_ACP, 0, text.data() + offset, bytes, unit, 2);
    wide.push_back(made == 1 ? unit[0] : L'\xFFFD');
    offset += static_cast<std::size_t>(bytes);
  }
  return wide;
}

// The layout box of a line in surface coordinates, scrolled: wrapped lines
// keep the text's width, others never wrap.
RectF LineLayout(const LineBox& box, const RectF& textRect, int horizontalOffset, int verticalOffset,
                        bool wraps) {
  return RectF(box.x + horizontalOffset + textRect.X, box.y + verticalOffset + textRect.Y,
               wraps ? textRect.Width : kNoWrapExtent, wraps ? box.height + 1 : kNoWrapExtent);
}

}  // namespace

// ---- layout and measuring --------------------------------------------------------------

std::wstring EditBox::ShownLine(int line) const {
  return ColumnsToWide(m_buffer.LineText(line, std::nullopt, LineDisplay::Shown));
}

void EditBox::Layout(GpGraphics* graphics) {
  const float width = static_cast<float>(Width()), height = static_cast<float>(Height());
  RectF inner(kBorderPadding, kBorderPadding, width - 2 * kBorderPadding, height - 2 * kBorderPadding);
  if (!m_multiLine) {
    // One line, centred vertically.
    float fontHeight = 0;
    gdip::GdipGetFontHeight(m_font, graphics, &fontHeight);
    const float lineHeight = std::trunc(fontHeight + 3);
    inner.Y += std::trunc((inner.Height - lineHeight) / 2);
    inner.Height = lineHeight;
  }
  m_innerRect = inner;
  m_innerRect.Y += 1;
  if (m_multiLine) m_innerRect.Height -= 1;
  m_textRect = m_innerRect;
}

void EditBox::MeasureBuffer() {
  GpGraphics* graphics = SurfaceGraphics();
  const bool wraps = m_scrollBars == kEditVerticalBar;
  m_buffer.Measure(
      [&](std::string_view text, std::optional<float> wrapWidth) -> std::optional<TextExtent> {
        if (!graphics || !m_font) return std::nullopt;
        const std::wstring wide = ColumnsToWide(text);
        const RectF layout(0, 0, wrapWidth.value_or(0), 0);
        RectF bounds;
        if (gdip::GdipMeasureString(graphics, wide.c_str(), static_cast<INT>(wide.size()), m_font, &layout,
                                    m_stringFormat.get(), &bounds, nullptr, nullptr) != Gdiplus::Ok)
          return std::nullopt;
        return TextExtent{bounds.Width, bounds.Height};
      },
      m_scrollBars, wraps ? m_textRect.Width : 0);
}

bool EditBox::MeasureRange(const std::wstring& text, int first, int length, const RectF& layout, RectF& bounds,
                           GdipRegionPtr* region) const {
  return Canvas::MeasureTextRange(SurfaceGraphics(), text.c_str(), m_font, m_stringFormat.get(), first, length,
                                  layout, bounds, region);
}

bool EditBox::MeasureCharacter(const std::wstring& text, int index, const RectF& layout, RectF& bounds) const {
  // Without wrapping nothing after a character moves it, and GDI+ lays out
  // the whole string it is given: a prefix keeps long lines quick.
  if (m_scrollBars != kEditVerticalBar && index + 1 < static_cast<int>(text.size()))
    return MeasureRange(text.substr(0, static_cast<std::size_t>(index) + 1), index, 1, layout, bounds);
  return MeasureRange(text, index, 1, layout, bounds);
}

// ---- scroll bars ---------------------------------------------------------------------

void EditBox::UpdateScrollBars(bool relayout, bool ranges) {
  const bool vertical = m_verticalBar && (m_scrollBars & kEditVerticalBar);
  const bool horizontal = m_horizontalBar && (m_scrollBars & kEditHorizontalBar);
  const RectF e = Bounds();
  if (relayout) {
    if (vertical) m_textRect.Width -= kBarThickness;
    if (horizontal) m_textRect.Height -= kBarThickness;
    if (vertical)
      m_verticalBar->Move(e.X + m_textRect.X + m_textRect.Width, e.Y + m_textRect.Y, static_cast<float>(kBarThickness),
                          m_textRect.Height);
    if (horizontal)
      m_horizontalBar->Move(e.X + m_textRect.X, e.Y + m_textRect.Y + m_textRect.Height, m_textRect.Width,
                            static_cast<float>(kBarThickness));
  }
  if (ranges) {
    if (vertical) {
      m_verticalBar->Maximum(m_buffer.TotalHeight() - static_cast<int>(m_textRect.Height));
      m_verticalBar->Step(std::max(1, m_buffer.LineHeight()));
      m_verticalBar->Position(-m_verticalOffset);
    }
    if (horizontal) {
      m_horizontalBar->Maximum(m_buffer.MaxLineWidth() + kCaretRoom - static_cast<int>(m_textRect.Width));
      m_horizontalBar->Position(-m_horizontalOffset);
    }
  }
}

void EditBox::ClampOffsets() {
  const int lowestVertical = std::min(0, static_cast<int>(m_textRect.Height) - m_buffer.TotalHeight());
  const int lowestHorizontal = std::min(0, static_cast<int>(m_textRect.Width) - m_buffer.MaxLineWidth() - kCaretRoom);
  m_verticalOffset = std::clamp(m_verticalOffset, lowestVertical, 0);
  m_horizontalOffset = std::clamp(m_horizontalOffset, lowestHorizontal, 0);
  if (m_verticalBar) m_verticalBar->Position(-m_verticalOffset);
  if (m_horizontalBar) m_horizontalBar->Position(-m_horizontalOffset);
}

void EditBox::OnVerticalScroll(int position) {
  m_verticalOffset = -position;
  m_caretRect = ComputeCaretRect(m_caret.line, m_caret.column, false, 0);
  Paint(false);
}

void EditBox::OnHorizontalScroll(int position) {
  m_horizontalOffset = -position;
  m_caretRect = ComputeCaretRect(m_caret.line, m_caret.column, false, 0);
  Paint(false);
}

// ---- painting --------------------------------------------------------------------------

void EditBox::Paint(bool relayout) {
  ElementPaint paint;
  if (!BeginPaint(this, paint) || !paint.graphics) {
    EndPaint(this, paint);
    return;
  }
  const float width = static_cast<float>(Width()), height = static_cast<float>(Height());
  GdipSolidFillPtr background = Canvas::MakeSolidBrush(m_backgroundColor);
  if (background) gdip::GdipFillRectangle(paint.graphics, background.get(), 0, 0, width - 1, height - 1);
  Canvas::DrawFrame(paint.graphics, RectF(0, 0, width, height), m_borderColor);
  Layout(paint.graphics);
  UpdateScrollBars(true, false);
  if (relayout) {
    MeasureBuffer();
    UpdateScrollBars(false, true);
    ClampOffsets();
  }
  DrawLines(paint);
  if (Host() && Host()->KeyboardFocus() == this) Canvas::DrawFrame(paint.graphics, m_innerRect, kFocusFrameStyle);
  EndPaint(this, paint);
}

void EditBox::DrawLines(const ElementPaint& paint) {
  m_firstVisibleLine = std::max(1, LineAtY(static_cast<float>(-m_verticalOffset), m_firstVisibleLine));
  for (int line = m_firstVisibleLine; line <= m_buffer.LineCount(); ++line) {
    const LineBox box = m_buffer.LineRect(line);
    DrawLine(line, box, paint);
    m_lastVisibleLine = line;
    if (box.y + box.height - (m_textRect.Height - m_verticalOffset) > kTolerance) break;
  }
}

void EditBox::DrawLine(int line, const LineBox& box, const ElementPaint& paint) {
  GpGraphics* graphics = paint.graphics;
  const bool wraps = m_scrollBars == kEditVerticalBar;
  const RectF layout = LineLayout(box, m_textRect, m_horizontalOffset, m_verticalOffset, wraps);
  std::wstring text = ShownLine(line);
  if (text.empty()) text = L" ";
  Canvas::SetClipRect(graphics, m_textRect, Gdiplus::CombineModeReplace);
  gdip::GdipDrawString(graphics, text.c_str(), static_cast<INT>(text.size()), m_font, &layout, m_stringFormat.get(),
                       m_textBrush.get());

  // The selected columns of this line, if any.
  const Place& first = (m_anchor.line < m_caret.line || (m_anchor.line == m_caret.line && m_anchor.column <= m_caret.column)) ? m_anchor : m_caret;
  const Place& last = &first == &m_anchor ? m_caret : m_anchor;
  int from = 0, length = 0;
  const int lineLength = LineLength(line);
  if (HasSelection() && line >= first.line && line <= last.line) {
    from = line == first.line ? first.column : 0;
    const int to = line == last.line ? last.column : lineLength;
    length = to - from;
  }
  if (length > 0) {
    RectF bounds;
    GdipRegionPtr range;
    if (MeasureRange(text, from, length, layout, bounds, &range) && range) {
      const std::vector<RectF> scans = RegionScans(range.get());
      const bool wrapped = box.height > static_cast<float>(m_buffer.LineHeight() + 3);
      GdipRegionPtr highlighted;
      gdip::GdipCreateRegion(Out(highlighted));
      if (highlighted) gdip::GdipSetEmpty(highlighted.get());
      GdipSolidFillPtr fill = Canvas::MakeSolidBrush(kSelectionColor);
      for (RectF scan : scans) {
        scan.Y -= m_multiLine ? 2.0f : 3.0f;
        scan.Height += wrapped ? 3.0f : 4.0f;
        if (fill) gdip::GdipFillRectangle(graphics, fill.get(), scan.X, scan.Y, scan.Width, scan.Height);
        if (highlighted) gdip::GdipCombineRegionRect(highlighted.get(), &scan, Gdiplus::CombineModeUnion);
      }
      if (highlighted) {
        Canvas::SetClipRegion(graphics, highlighted.get(), Gdiplus::CombineModeIntersect);
        GdipSolidFillPtr white = Canvas::MakeSolidBrush(kSelectedTextColor);
        if (white)
          gdip::GdipDrawString(graphics, text.c_str(), static_cast<INT>(text.size()), m_font, &layout,
                               m_stringFormat.get(), white.get());
      }
    }
  }
  Canvas::ResetClip(graphics);
}

// ---- lines and points --------------------------------------------------------------------

int EditBox::LineAtY(float y, int hint) const {
  const int count = m_buffer.LineCount();
  if (!m_buffer.IsValidLine(hint)) hint = 1;
  const auto contains = [&](int line) {
    const LineBox box = m_buffer.LineRect(line);
    return y - box.y >= -kTolerance && y - (box.y + box.height) <= kTolerance;
  };
  if (contains(hint)) return hint;
  if (y > m_buffer.LineRect(hint).y) {
    for (int line = hint + 1; line <= count; ++line)
      if (contains(line)) return line;
  } else {
    for (int line = hint - 1; line >= 1; --line)
      if (contains(line)) return line;
  }
  return y < 1 ? 0 : count;
}

int EditBox::PointToCaret(int x, int y, int& line, int* hit) {
  const RectF e = Bounds();
  float px = static_cast<float>(x) - e.X - m_textRect.X;
  float py = static_cast<float>(y) - e.Y - m_textRect.Y;
  line = std::max(1, LineAtY(py - static_cast<float>(m_verticalOffset), m_firstVisibleLine));
  px = std::max(px, 0.0f);
  if (py - m_verticalOffset <= kTolerance) py = static_cast<float>(m_verticalOffset);
  if (py - m_verticalOffset > m_buffer.TotalHeight()) py = static_cast<float>(m_buffer.TotalHeight() + m_verticalOffset);

  const bool wraps = m_scrollBars == kEditVerticalBar;
  const LineBox box = m_buffer.LineRect(line);
  // The layout in text-rectangle coordinates (the pointer's, above).
  RectF layout = LineLayout(box, m_textRect, m_horizontalOffset, m_verticalOffset, wraps);
  layout.X -= m_textRect.X;
  layout.Y -= m_textRect.Y;
  std::wstring text = ShownLine(line);
  const int length = static_cast<int>(text.size());
  if (hit) *hit = 0;
  if (length == 0) return 0;

  // A wrapped line: keep the pointer within the row it is on.
  RectF whole;
  GdipRegionPtr rows;
  if (wraps && MeasureRange(text, 0, length, layout, whole, &rows) && rows) {
    for (RectF scan : RegionScans(rows.get())) {
      scan.Y -= 2;
      scan.Height += 4;
      if (py >= scan.Y && py <= scan.Y + scan.Height) {
        px = std::clamp(px, scan.X, scan.X + scan.Width);
        break;
      }
    }
  }

  // Bisection over the characters: each probe measures one character, its
  // box made taller so that the pointer's row always meets it.
  int low = 0, high = length - 1, mid = 0;
  bool found = false;
  RectF cellFound;
  while (low <= high) {
    mid = (low + high) / 2;
    RectF cell;
    if (!MeasureCharacter(text, mid, layout, cell)) break;
    cell.Y -= 6;
    cell.Height += 11;
    if (px >= cell.X && px <= cell.X + cell.Width && py >= cell.Y && py <= cell.Y + cell.Height) {
      found = true;
      cellFound = cell;
      break;
    }
    if (cell.Y > py) high = mid - 1;
    else if (cell.Y + cell.Height < py) low = mid + 1;
    else if (cell.X > px) high = mid - 1;
    else low = mid + 1;
  }
  if (!found) {
    // Past the last character probed: before or after it.
    if (hit) *hit = std::clamp(low, 0, length - 1);
    return std::clamp(low, 0, length);
  }
  if (hit) *hit = mid;
  return px > cellFound.X + cellFound.Width / 2 ? mid + 1 : mid;
}

// ---- the caret -------------------------------------------------------------------------------

RectF EditBox::ComputeCaretRect(int line, int column, bool scroll, float extra) {
  const bool wraps = m_scrollBars == kEditVerticalBar;
  const LineBox base = m_buffer.LineRect(line);
  const std::wstring text = ShownLine(line);
  // The caret stands right of the character before it.
  int before = column - 1;
  if (before >= static_cast<int>(text.size())) before = static_cast<int>(text.size()) - 1;
  const RectF layout(base.x, base.y, wraps ? m_textRect.Width : kNoWrapExtent, wraps ? base.height + 1 : kNoWrapExtent);
  RectF box(base.x, base.y, 1, base.height);
  if (before >= 0) {
    RectF cell;
    if (MeasureCharacter(text, before, layout, cell)) {
      box = cell;
      if (box.Width <= 0 && box.Height <= 0) {
        // A trailing blank measures empty: measure it with a space after.
        RectF padded;
        if (MeasureRange(text + L" ", before, 1, layout, padded)) {
          box = padded;
          box.X -= static_cast<float>(m_buffer.CharWidth()) / 2;
        }
      }
    } else {
      box = RectF(base.x, base.y, 1, base.height);
    }
  } else {
    box.Width = 0;
  }
  RectF caret;
  caret.X = box.X + box.Width + m_textRect.X + static_cast<float>(m_horizontalOffset);
  caret.Y = box.Y + m_textRect.Y - kCaretRise + static_cast<float>(m_verticalOffset);
  caret.Height = static_cast<float>(m_buffer.LineHeight() + (m_multiLine ? 1 : 0));
  caret.Width = 1;
  if (!scroll) return caret;

  // Scroll the caret into view.
  const float top = m_textRect.Y - kCaretRise, bottom = m_textRect.Y + m_textRect.Height;
  if (caret.Y < top) m_verticalOffset += static_cast<int>(std::ceil(top - caret.Y));
  else if (caret.Y + caret.Height > bottom)
    m_verticalOffset -= static_cast<int>(std::ceil(caret.Y + caret.Height - bottom + std::max(0.0f, extra - caret.Height)));
  const float right = m_textRect.X + m_textRect.Width - 1;
  if (caret.X > right) m_horizontalOffset -= static_cast<int>(std::ceil(caret.X - right));
  else if (caret.X < m_textRect.X)
    m_horizontalOffset += static_cast<int>(std::ceil(m_textRect.X - caret.X + m_textRect.Width / 5));
  ClampOffsets();
  return ComputeCaretRect(line, column, false, 0);
}

void EditBox::UpdateCaret(bool scroll, float extra) {
  m_caretRect = ComputeCaretRect(m_caret.line, m_caret.column, scroll, extra);
  m_previousCaretRect = m_caretRect;
}

void EditBox::CaretBlink(bool show, bool reset) {
  class HostWindow* host = Host();
  if (!host || host->PaintingSuspended() || !Visible()) return;
  // Only a caret inside the text rectangle is drawn.
  if (!PointInRect(m_textRect, m_caretRect.X, m_caretRect.Y + kCaretRise) ||
      m_caretRect.Y + m_previousCaretRect.Height - (m_textRect.Y + m_textRect.Height) > kTolerance + kCaretRise)
    return;
  const RectF e = Bounds();
  const float x = std::trunc(e.X + m_caretRect.X), y = std::trunc(e.Y + m_caretRect.Y);
  if (show && reset) {
    SetCaretPos(static_cast<int>(x), static_cast<int>(y));
    PlaceImeWindow(static_cast<int>(x), static_cast<int>(y));
    m_blinkCount = 1;
  }
  m_blinkCount += show ? 1 : -1;
  const RectF column(x, y, 1, m_caretRect.Height);
  if (!show) {
    host->ComposeRect(column, true);
    return;
  }
  GpGraphics* back = host->BackBuffer().GraphicsContext();
  if (!back) return;
  Canvas::DrawLine(back, Canvas::ArgbFromColor(RGB(0, 0, 0), kCaretAlpha), x, y + 1, x, y + m_caretRect.Height - 1);
  gdip::GdipFlush(back, Gdiplus::FlushIntentionSync);
  host->PresentRect(column);
}

// ---- the pointer -----------------------------------------------------------------------------

void EditBox::SelectWordAt(int line, int column) {
  const std::string text = m_buffer.LineText(line);
  const int length = LineLength(line);
  if (length == 0) return;
  column = std::clamp(column, 0, length - 1);
  const auto isWordCharacter = [&](int at) {
    if (at < 0 || at >= length) return false;
    const std::size_t offset = dbcs::OffsetOfColumn(text, at);
    if (dbcs::CharacterBytes(text, offset) != 1) return false;
    const int c = std::tolower(static_cast<unsigned char>(text[offset]));
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  };
  // A word of ASCII letters and digits around the character under the
  // pointer; any other character alone.
  int start = column, end = column + 1;
  if (isWordCharacter(column)) {
    while (isWordCharacter(start - 1)) --start;
    while (isWordCharacter(end)) ++end;
  }
  m_anchor = Place{line, start};
  m_caret = Place{line, end};
}

void EditBox::OnLeftDown(WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  m_pressPoint = POINT{x, y};
  const RectF e = Bounds();
  const bool inText = PointInRect(m_textRect, static_cast<float>(x) - e.X, static_cast<float>(y) - e.Y);
  if (wParam == DOUBLE_CLICK_MARK && !IsPassword()) {
    m_doubleClickArmed = true;
    m_doubleClickTime = GetTickCount();
    if (inText) {
      int line = 1, hit = 0;
      PointToCaret(x, y, line, &hit);
      SelectWordAt(line, hit);
    }
  } else if (m_doubleClickArmed && GetTickCount() - m_doubleClickTime <= kTripleClickWindow && !IsPassword()) {
    m_doubleClickArmed = false;
    m_anchor = Place{m_caret.line, 0};
    m_caret = Place{m_caret.line, LineLength(m_caret.line)};
  } else {
    m_doubleClickArmed = false;
    if (inText) {
      int line = 1;
      const int column = PointToCaret(x, y, line);
      m_caret = Place{line, std::clamp(column, 0, LineLength(line))};
      m_anchor = m_caret;
    }
  }
  UpdateCaret(true);
  Paint(false);
  CaretBlink(true, true);
}

void EditBox::OnPointerMove(WPARAM wParam, LPARAM lParam) {
  if (wParam != reinterpret_cast<WPARAM>(this) || IsPassword()) return;
  const RectF e = Bounds();
  const int x = GET_X_LPARAM(lParam);
  // A pointer still where it was pressed keeps a word or line selection.
  if (x == m_pressPoint.x && GET_Y_LPARAM(lParam) == m_pressPoint.y) return;
  const int y = m_multiLine ? GET_Y_LPARAM(lParam) : static_cast<int>(e.Y + m_textRect.Y + 2);
  // Dragged out to the left: the text slides back right.
  if (x < e.X && m_horizontalOffset < 0) {
    m_horizontalOffset = std::min(0, m_horizontalOffset + static_cast<int>(e.X) - x);
  }
  int line = m_caret.line;
  const int column = PointToCaret(x, y, line);
  const Place moved{line, std::clamp(column, 0, LineLength(line))};
  if (moved == m_caret) return;
  m_caret = moved;
  UpdateCaret(true);
  Paint(false);
  if (HasFocus()) CaretBlink(true, true);
}

void EditBox::OnWheel(WPARAM wParam) {
  if (!m_multiLine || !m_verticalBar || m_verticalBar->Maximum() < 1) return;
  const int step = kWheelLines * m_buffer.LineHeight();
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  m_verticalOffset += delta > 0 ? step : -step;
  ClampOffsets();
  m_caretRect = ComputeCaretRect(m_caret.line, m_caret.column, false, 0);
  Paint(false);
  if (HasFocus()) CaretBlink(true, true);
}
