// EditBox: layout, painting, caret geometry and blinking, the scroll bars,
// and points in the text to caret places.
//
// Coordinates: the buffer's line boxes are in text coordinates (y from the
// first line's top); the box's rectangles (innerRect, textRect, caretRect) in
// its surface's coordinates; pointer messages and the caret drawn on the
// host's back buffer in host client coordinates. The scroll offsets (always
// 0 or negative) move text coordinates into the text rectangle.
#include <algorithm>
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
constexpr int kFocusFrameStyle = static_cast<int>(Canvas::kFrameDashed);
// The caret stands this far above its character's box and is as high as a
// line (+1 in a multi-line box).
constexpr float kCaretRise = 2;
// Room after the widest line, so that the caret at its end stays visible.
constexpr int kCaretRoom = 2;
// The selection's band reaches this far above the measured characters (a
// multi-line box's lines stand closer) and is this much taller (a wrapped
// line's rows share their gaps).
constexpr float kSelectionRiseMulti = 2, kSelectionRiseSingle = 3;
constexpr float kSelectionGrowthWrapped = 3, kSelectionGrowth = 4;
// A pointer on a wrapped line counts for a row this far around it.
constexpr float kRowRise = 2, kRowGrowth = 4;
// Each probe of the pointer search stretches the character's box this far
// up and this much taller, so that a pointer anywhere on its row meets it.
constexpr float kProbeRise = 6, kProbeGrowth = 11;
// How far a line's drawing may reach past its row: the selection band's rise
// and growth, and glyphs that overhang it, with room to spare.
constexpr float kRowOverhang = 6;
// The caret's column is recomposed this far around it, so that no pixel of
// its line stays on the back buffer.
constexpr float kCaretMargin = 1;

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
  return ColumnsToWide(Buffer().LineText(line, std::nullopt, LineDisplay::Shown));
}

void EditBox::Layout(GpGraphics* graphics) {
  const float width = static_cast<float>(Width()), height = static_cast<float>(Height());
  RectF inner(kBorderPadding, kBorderPadding, width - 2 * kBorderPadding, height - 2 * kBorderPadding);
  if (!MultiLine()) {
    // One line, centred vertically.
    float fontHeight = 0;
    gdip::GdipGetFontHeight(m_font.Get(), graphics, &fontHeight);
    const float lineHeight = std::trunc(fontHeight + kLineSlack);
    inner.Y += std::trunc((inner.Height - lineHeight) / 2);
    inner.Height = lineHeight;
  }
  m_innerRect = inner;
  m_innerRect.Y += 1;
  if (MultiLine()) m_innerRect.Height -= 1;
  m_textRect = m_innerRect;
}

void EditBox::MeasureBuffer() {
  GpGraphics* graphics = MeasuringGraphics();
  GpFont* font = m_font.Get();
  m_model.Measure(
      [&](std::string_view text, std::optional<float> wrapWidth) -> std::optional<TextExtent> {
        if (!graphics || !font) return std::nullopt;
        const std::wstring wide = ColumnsToWide(text);
        const RectF layout(0, 0, wrapWidth.value_or(0), 0);
        RectF bounds;
        if (gdip::GdipMeasureString(graphics, wide.c_str(), static_cast<INT>(wide.size()), font, &layout,
                                    m_stringFormat.get(), &bounds, nullptr, nullptr) != Gdiplus::Ok)
          return std::nullopt;
        return TextExtent{bounds.Width, bounds.Height};
      },
      m_scrollBars, Wraps() ? m_textRect.Width : 0);
}

bool EditBox::MeasureRange(const std::wstring& text, int first, int length, const RectF& layout, RectF& bounds,
                           GdipRegionPtr* region) const {
  return Canvas::MeasureTextRange(MeasuringGraphics(), text.c_str(), m_font.Get(), m_stringFormat.get(), first, length,
                                  layout, bounds, region);
}

bool EditBox::MeasureCharacter(const std::wstring& text, int index, const RectF& layout, RectF& bounds) const {
  // Without wrapping nothing after a character moves it, and GDI+ lays out
  // the whole string it is given: a prefix keeps long lines quick.
  if (!Wraps() && index + 1 < static_cast<int>(text.size()))
    return MeasureRange(text.substr(0, static_cast<std::size_t>(index) + 1), index, 1, layout, bounds);
  return MeasureRange(text, index, 1, layout, bounds);
}

// ---- scroll bars ---------------------------------------------------------------------

void EditBox::PlaceScrollBars() {
  const bool vertical = m_verticalBar && (m_scrollBars & kEditVerticalBar);
  const bool horizontal = m_horizontalBar && (m_scrollBars & kEditHorizontalBar);
  const RectF e = Bounds();
  if (vertical) m_textRect.Width -= kBarThickness;
  if (horizontal) m_textRect.Height -= kBarThickness;
  if (vertical)
    m_verticalBar->Move(e.X + m_textRect.X + m_textRect.Width, e.Y + m_textRect.Y, static_cast<float>(kBarThickness),
                        m_textRect.Height);
  if (horizontal)
    m_horizontalBar->Move(e.X + m_textRect.X, e.Y + m_textRect.Y + m_textRect.Height, m_textRect.Width,
                          static_cast<float>(kBarThickness));
}

void EditBox::UpdateScrollRanges() {
  if (m_verticalBar && (m_scrollBars & kEditVerticalBar)) {
    m_verticalBar->Maximum(Buffer().TotalHeight() - static_cast<int>(m_textRect.Height));
    m_verticalBar->Step(std::max(1, Buffer().LineHeight()));
    m_verticalBar->Position(-m_verticalOffset);
  }
  if (m_horizontalBar && (m_scrollBars & kEditHorizontalBar)) {
    m_horizontalBar->Maximum(Buffer().MaxLineWidth() + kCaretRoom - static_cast<int>(m_textRect.Width));
    m_horizontalBar->Position(-m_horizontalOffset);
  }
}

void EditBox::ClampOffsets() {
  const int lowestVertical = std::min(0, static_cast<int>(m_textRect.Height) - Buffer().TotalHeight());
  const int lowestHorizontal = std::min(0, static_cast<int>(m_textRect.Width) - Buffer().MaxLineWidth() - kCaretRoom);
  m_verticalOffset = std::clamp(m_verticalOffset, lowestVertical, 0);
  m_horizontalOffset = std::clamp(m_horizontalOffset, lowestHorizontal, 0);
  if (m_verticalBar) m_verticalBar->Position(-m_verticalOffset);
  if (m_horizontalBar) m_horizontalBar->Position(-m_horizontalOffset);
}

void EditBox::OnVerticalScroll(int position) {
  m_verticalOffset = -position;
  FollowScroll();
}

void EditBox::OnHorizontalScroll(int position) {
  m_horizontalOffset = -position;
  FollowScroll();
}

void EditBox::FollowScroll() {
  m_caretRect = ComputeCaretRect(Caret(), CaretScroll::Keep);
  Paint(Remeasure::No);
}

// ---- painting --------------------------------------------------------------------------

void EditBox::Paint(Remeasure remeasure, std::optional<RectF> area) {
  // New measurements may move any line.
  if (remeasure == Remeasure::Yes) area.reset();
  ElementPaint paint;
  if (!BeginPaint(this, paint, area) || !paint.graphics) {
    EndPaint(this, paint);
    return;
  }
  const auto clipToArea = [&] {
    if (area) Canvas::SetClipRect(paint.graphics, *area, Gdiplus::CombineModeReplace);
  };
  clipToArea();
  const float width = static_cast<float>(Width()), height = static_cast<float>(Height());
  GdipSolidFillPtr background = Canvas::MakeSolidBrush(m_backgroundColor);
  if (background) gdip::GdipFillRectangle(paint.graphics, background.get(), 0, 0, width - 1, height - 1);
  Canvas::DrawFrame(paint.graphics, RectF(0, 0, width, height), m_borderColor);
  Layout(paint.graphics);
  PlaceScrollBars();
  if (remeasure == Remeasure::Yes) {
    MeasureBuffer();
    UpdateScrollRanges();
    ClampOffsets();
  }
  DrawLines(paint, area);
  if (Host() && Host()->KeyboardFocus() == this) {
    clipToArea();  // each line leaves the clip reset
    Canvas::DrawFrame(paint.graphics, m_innerRect, kFocusFrameStyle);
  }
  if (area) Canvas::ResetClip(paint.graphics);
  m_painted = PaintedView{Anchor(), Caret(), m_verticalOffset, m_horizontalOffset, Buffer().LineCount(),
                          Buffer().TotalHeight()};
  EndPaint(this, paint);
}

std::optional<RectF> EditBox::ChangedArea(const EditChange& change, const RectF& caretBefore) const {
  const EditBuffer& buffer = Buffer();
  if (!m_painted || m_painted->verticalOffset != m_verticalOffset ||
      m_painted->horizontalOffset != m_horizontalOffset)
    return std::nullopt;
  const bool linesMoved = buffer.LineCount() != m_painted->lineCount || buffer.TotalHeight() != m_painted->totalHeight;
  if (linesMoved && !change.textChanged) return std::nullopt;

  // The lines whose pixels change: the edited ones (and all below when lines
  // moved), and those of the old and the new selection.
  int first = 0, last = 0;
  const auto include = [&](int from, int to) {
    from = std::clamp(from, 1, buffer.LineCount());
    to = std::clamp(to, 1, buffer.LineCount());
    first = first == 0 ? from : std::min(first, from);
    last = std::max(last, to);
  };
  if (change.textChanged) {
    include(buffer.LineOfPosition(change.position),
            linesMoved ? buffer.LineCount() : buffer.LineOfPosition(change.position + change.inserted));
  }
  const auto includeSelection = [&](Place anchor, Place caret) {
    if (!(anchor == caret)) include(std::min(anchor.line, caret.line), std::max(anchor.line, caret.line));
  };
  includeSelection(m_painted->anchor, m_painted->caret);
  includeSelection(Anchor(), Caret());

  const float height = static_cast<float>(Height());
  RectF area(std::floor(caretBefore.X) - kCaretMargin, std::floor(caretBefore.Y) - kCaretMargin,
             caretBefore.Width + 2 * kCaretMargin + 1, caretBefore.Height + 2 * kCaretMargin + 1);
  if (first > 0) {
    // Whole rows, the box's full width: the frame and background repaint
    // with them, and every line reaching into the rows is drawn again.
    const float rowsTop = m_textRect.Y + static_cast<float>(m_verticalOffset) + buffer.LineRect(first).y;
    const LineBox lastBox = buffer.LineRect(last);
    const float rowsBottom = linesMoved ? height
                                        : m_textRect.Y + static_cast<float>(m_verticalOffset) + lastBox.y +
                                              lastBox.height + kRowOverhang;
    const float top = std::min(rowsTop - kRowOverhang, area.Y);
    const float bottom = std::max(rowsBottom, area.Y + area.Height);
    area = RectF(0, top, static_cast<float>(Width()), bottom - top);
  }
  // Whole pixels inside the box: the clear and the composition stay exact.
  const float left = std::max(0.0f, std::floor(area.X)), top = std::max(0.0f, std::floor(area.Y));
  const float right = std::min(static_cast<float>(Width()), std::ceil(area.X + area.Width));
  const float bottom = std::min(height, std::ceil(area.Y + area.Height));
  if (right <= left || bottom <= top) return std::nullopt;
  return RectF(left, top, right - left, bottom - top);
}

void EditBox::DrawLines(const ElementPaint& paint, const std::optional<RectF>& area) {
  m_firstVisibleLine = std::max(1, LineAtY(static_cast<float>(-m_verticalOffset), m_firstVisibleLine));
  for (int line = m_firstVisibleLine; line <= Buffer().LineCount(); ++line) {
    const LineBox box = Buffer().LineRect(line);
    if (!area || LineMeets(box, *area)) DrawLine(line, box, paint, area);
    if (box.y + box.height - (m_textRect.Height - m_verticalOffset) > kTolerance) break;
    if (area && m_textRect.Y + static_cast<float>(m_verticalOffset) + box.y - kRowOverhang > area->Y + area->Height)
      break;
  }
}

bool EditBox::LineMeets(const LineBox& box, const RectF& area) const {
  const float top = m_textRect.Y + static_cast<float>(m_verticalOffset) + box.y;
  return top - kRowOverhang < area.Y + area.Height && top + box.height + kRowOverhang > area.Y;
}

void EditBox::DrawLine(int line, const LineBox& box, const ElementPaint& paint, const std::optional<RectF>& area) {
  GpGraphics* graphics = paint.graphics;
  const RectF layout = LineLayout(box, m_textRect, m_horizontalOffset, m_verticalOffset, Wraps());
  std::wstring text = ShownLine(line);
  if (text.empty()) text = L" ";
  Canvas::SetClipRect(graphics, m_textRect, Gdiplus::CombineModeReplace);
  if (area) Canvas::SetClipRect(graphics, *area, Gdiplus::CombineModeIntersect);
  gdip::GdipDrawString(graphics, text.c_str(), static_cast<INT>(text.size()), m_font.Get(), &layout, m_stringFormat.get(),
                       m_textBrush.get());

  // The selected columns of this line, if any.
  const Place anchor = Anchor(), caret = Caret();
  const bool anchorFirst = anchor.line < caret.line || (anchor.line == caret.line && anchor.column <= caret.column);
  const Place first = anchorFirst ? anchor : caret;
  const Place last = anchorFirst ? caret : anchor;
  int from = 0, length = 0;
  const int lineLength = m_model.LineLength(line);
  if (m_model.HasSelection() && line >= first.line && line <= last.line) {
    from = line == first.line ? first.column : 0;
    const int to = line == last.line ? last.column : lineLength;
    length = to - from;
  }
  if (length > 0) {
    RectF bounds;
    GdipRegionPtr range;
    if (MeasureRange(text, from, length, layout, bounds, &range) && range) {
      const std::vector<RectF> scans = RegionScans(range.get());
      const bool wrapped = box.height > static_cast<float>(Buffer().LineHeight() + kLineSlack);
      GdipRegionPtr highlighted;
      gdip::GdipCreateRegion(Out(highlighted));
      if (highlighted) gdip::GdipSetEmpty(highlighted.get());
      GdipSolidFillPtr fill = Canvas::MakeSolidBrush(kSelectionColor);
      for (RectF scan : scans) {
        scan.Y -= MultiLine() ? kSelectionRiseMulti : kSelectionRiseSingle;
        scan.Height += wrapped ? kSelectionGrowthWrapped : kSelectionGrowth;
        if (fill) gdip::GdipFillRectangle(graphics, fill.get(), scan.X, scan.Y, scan.Width, scan.Height);
        if (highlighted) gdip::GdipCombineRegionRect(highlighted.get(), &scan, Gdiplus::CombineModeUnion);
      }
      if (highlighted) {
        Canvas::SetClipRegion(graphics, highlighted.get(), Gdiplus::CombineModeIntersect);
        GdipSolidFillPtr white = Canvas::MakeSolidBrush(kSelectedTextColor);
        if (white)
          gdip::GdipDrawString(graphics, text.c_str(), static_cast<INT>(text.size()), m_font.Get(), &layout,
                               m_stringFormat.get(), white.get());
      }
    }
  }
  Canvas::ResetClip(graphics);
}

// ---- lines and points --------------------------------------------------------------------

int EditBox::LineAtY(float y, int hint) const {
  const int count = Buffer().LineCount();
  if (!Buffer().IsValidLine(hint)) hint = 1;
  const auto contains = [&](int line) {
    const LineBox box = Buffer().LineRect(line);
    return y - box.y >= -kTolerance && y - (box.y + box.height) <= kTolerance;
  };
  if (contains(hint)) return hint;
  if (y > Buffer().LineRect(hint).y) {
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
  if (py - m_verticalOffset > Buffer().TotalHeight()) py = static_cast<float>(Buffer().TotalHeight() + m_verticalOffset);

  const bool wraps = Wraps();
  const LineBox box = Buffer().LineRect(line);
  // The layout in text-rectangle coordinates (the pointer's, above).
  RectF layout = LineLayout(box, m_textRect, m_horizontalOffset, m_verticalOffset, wraps);
  layout.X -= m_textRect.X;
  layout.Y -= m_textRect.Y;
  std::wstring text = ShownLine(line);
  const int length = static_cast<int>(text.size());
  if (hit) *hit = 0;
  if (length == 0) return 0;
  if (const std::optional<int> end = PastLineEnd(line, px - layout.X, length, hit)) return *end;

  // A wrapped line: keep the pointer within the row it is on.
  RectF whole;
  GdipRegionPtr rows;
  if (wraps && MeasureRange(text, 0, length, layout, whole, &rows) && rows) {
    for (RectF scan : RegionScans(rows.get())) {
      scan.Y -= kRowRise;
      scan.Height += kRowGrowth;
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
    cell.Y -= kProbeRise;
    cell.Height += kProbeGrowth;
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

std::optional<int> EditBox::PastLineEnd(int line, float x, int length, int* hit) const {
  // Every character's box ends within the line's measured width, so a
  // pointer past it is past the last character, as the search would find.
  if (Wraps() || x - Buffer().LineRect(line).width <= kTolerance) return std::nullopt;
  if (hit) *hit = length - 1;
  return length;
}

// ---- the caret -------------------------------------------------------------------------------

RectF EditBox::ComputeCaretRect(Place place, CaretScroll scroll) {
  const auto [line, column] = place;
  const bool wraps = Wraps();
  const LineBox base = Buffer().LineRect(line);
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
          box.X -= static_cast<float>(Buffer().CharWidth()) / 2;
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
  caret.Height = static_cast<float>(Buffer().LineHeight() + (MultiLine() ? 1 : 0));
  caret.Width = 1;
  if (scroll == CaretScroll::Keep) return caret;

  // Scroll the caret into view.
  const float top = m_textRect.Y - kCaretRise, bottom = m_textRect.Y + m_textRect.Height;
  if (caret.Y < top) m_verticalOffset += static_cast<int>(std::ceil(top - caret.Y));
  else if (caret.Y + caret.Height > bottom)
    m_verticalOffset -= static_cast<int>(std::ceil(caret.Y + caret.Height - bottom));
  const float right = m_textRect.X + m_textRect.Width - 1;
  if (caret.X > right) m_horizontalOffset -= static_cast<int>(std::ceil(caret.X - right));
  else if (caret.X < m_textRect.X)
    m_horizontalOffset += static_cast<int>(std::ceil(m_textRect.X - caret.X + m_textRect.Width / 5));
  ClampOffsets();
  return ComputeCaretRect(place, CaretScroll::Keep);
}

void EditBox::UpdateCaret(CaretScroll scroll) {
  m_caretRect = ComputeCaretRect(Caret(), scroll);
  m_previousCaretRect = m_caretRect;
}

void EditBox::CaretBlink(CaretBlinkStep step) {
  class HostWindow* host = Host();
  if (!host || host->PaintingSuspended() || !Visible()) return;
  // Only a caret inside the text rectangle is drawn.
  if (!PointInRect(m_textRect, m_caretRect.X, m_caretRect.Y + kCaretRise) ||
      m_caretRect.Y + m_previousCaretRect.Height - (m_textRect.Y + m_textRect.Height) > kTolerance + kCaretRise)
    return;
  const RectF e = Bounds();
  const float x = std::trunc(e.X + m_caretRect.X), y = std::trunc(e.Y + m_caretRect.Y);
  const bool show = step != CaretBlinkStep::Hide;
  if (step == CaretBlinkStep::Restart) {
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
