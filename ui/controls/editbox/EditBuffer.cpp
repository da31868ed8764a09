#include "ui/controls/editbox/EditBuffer.h"

#include <algorithm>

#include "ui/controls/editbox/DbcsText.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::string_view kCrLf = "\r\n";
constexpr double kTolerance = 1e-7;

// Drops every LF that does not directly follow a CR.
std::string DropLoneLineFeeds(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kLf && (i == 0 || text[i - 1] != kCr)) continue;
    kept.push_back(text[i]);
  }
  return kept;
}

}  // namespace

void EditBuffer::SetText(std::string_view text, EditLines lines, EditDisplay display, std::string_view passwordChar) {
  if (lines == EditLines::Single) text = text.substr(0, std::min(text.find(kCrLf), text.size()));
  m_text = DropLoneLineFeeds(text);
  m_lines.assign(1, Line{});
  if (lines == EditLines::Multi) {
    for (std::size_t i = 0; i + 1 < m_text.size(); ++i) {
      if (m_text[i] == kCr && m_text[i + 1] == kLf) m_lines.push_back(Line{static_cast<int>(i) + 3, LineBox{}, std::nullopt});
    }
  }
  m_display = display;
  m_passwordChar = passwordChar;
}

int EditBuffer::LineEnd(int line) const {
  if (!IsValidLine(line)) return 0;
  return line == LineCount() ? ByteLength() + 1 : m_lines[line].start - 2;
}

int EditBuffer::LineOfPosition(int position) const {
  const auto after = std::upper_bound(m_lines.begin(), m_lines.end(), position,
                                      [](int at, const Line& line) { return at < line.start; });
  return std::max(1, static_cast<int>(after - m_lines.begin()));
}

std::string EditBuffer::LineText(int line, std::optional<int> count, LineDisplay display) const {
  if (!IsValidLine(line)) return {};
  const int start = LineStart(line);
  const int lineLength = LineEnd(line) - start;
  const int length = count ? std::clamp(*count, 0, lineLength) : lineLength;
  std::string text = m_text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
  if (display == LineDisplay::Raw) return text;
  if (m_display == EditDisplay::Password) {
    std::string shown;
    for (int i = dbcs::CharacterCount(text); i > 0; --i) shown += m_passwordChar;
    return shown;
  }
  // A TAB is shown as a space: GDI+ (under Wine) measures no character range
  // of a string that holds one, which would lose the caret on the line.
  std::replace(text.begin(), text.end(), '\t', ' ');
  return text;
}

std::string EditBuffer::TextBetween(int a, int b) const {
  const int first = std::clamp(std::min(a, b), 1, ByteLength() + 1);
  const int last = std::clamp(std::max(a, b), 1, ByteLength() + 1);
  return m_text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first));
}

void EditBuffer::DeleteRange(int a, int b, EditLines lines) {
  const int first = std::clamp(std::min(a, b), 1, ByteLength() + 1);
  const int last = std::clamp(std::max(a, b), 1, ByteLength() + 1);
  std::string text = m_text.substr(0, static_cast<std::size_t>(first - 1));
  text += std::string_view(m_text).substr(static_cast<std::size_t>(last - 1));
  ReplaceKeepingMeasurements(text, lines);
}

void EditBuffer::InsertAt(int position, std::string_view inserted, EditLines lines) {
  const auto at = static_cast<std::size_t>(std::clamp(position, 1, ByteLength() + 1) - 1);
  std::string text;
  text.reserve(m_text.size() + inserted.size());
  text.append(m_text, 0, at).append(inserted).append(m_text, at);
  ReplaceKeepingMeasurements(text, lines);
}

// The edit's own range is not trusted here: normalising the new text may
// change bytes next to it (an LF left alone, a single line cut at a new
// CR LF). The bytes the old and new texts share at their start and at their
// end are what the edit left alone, whatever it was; a line is kept when its
// bytes and the line break between it and the change lie in that shared part.
void EditBuffer::ReplaceKeepingMeasurements(std::string_view text, EditLines lines) {
  const std::string before = std::move(m_text);
  std::vector<Line> linesBefore = std::move(m_lines);
  SetText(text, lines, m_display, m_passwordChar);
  if (m_text == before) {
    m_lines = std::move(linesBefore);
    return;
  }
  const std::size_t shorter = std::min(before.size(), m_text.size());
  const auto prefix = static_cast<std::size_t>(
      std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(shorter), m_text.begin()).first -
      before.begin());
  const auto suffix = static_cast<std::size_t>(
      std::mismatch(before.rbegin(), before.rbegin() + static_cast<std::ptrdiff_t>(shorter - prefix),
                    m_text.rbegin())
          .first -
      before.rbegin());
  const int count = LineCount(), countBefore = static_cast<int>(linesBefore.size());
  // Lines before the change: the CR LF after each lies in the shared start,
  // so the line has the same index and bytes as before.
  for (int index = 0; index + 1 < count; ++index) {
    const auto pastBreak = static_cast<std::size_t>(m_lines[index + 1].start - 1);
    if (pastBreak > prefix) break;
    m_lines[index].measured = linesBefore[index].measured;
  }
  // Lines after the change: the CR LF before each lies in the shared end,
  // so the line has the same place counted from the last line.
  const std::size_t sharedEnd = m_text.size() - suffix;
  for (int index = count - 1; index >= 1; --index) {
    const auto breakAt = static_cast<std::size_t>(m_lines[index].start - 3);
    if (breakAt < sharedEnd) break;
    m_lines[index].measured = linesBefore[index + countBefore - count].measured;
  }
}

void EditBuffer::Measure(const TextMeasurer& measure, int scrollBars, float textWidth) {
  const bool oneVisualLinePerLine = (scrollBars & kEditScrollHorizontal) || scrollBars == 0;
  const std::optional<float> wrap =
      scrollBars == kEditScrollVertical ? std::optional<float>(textWidth) : std::nullopt;
  const Wrapping wrapping{scrollBars, wrap};
  if (m_wrapping != wrapping) {
    m_wrapping = wrapping;
    m_reference.reset();
    for (Line& line : m_lines) line.measured.reset();
  }
  m_linesMeasuredLastTime = 0;
  if (!m_reference && measure) m_reference = measure(kReferenceGlyph, wrap);
  const TextExtent reference = m_reference.value_or(TextExtent{});
  m_lineHeight = static_cast<int>(reference.height);
  m_charWidth = static_cast<int>(reference.width);
  m_maxLineWidth = 0;
  m_totalHeight = 0;
  if (m_text.empty()) {
    m_lines.front().box = LineBox{};
    return;
  }
  for (int line = 1; line <= LineCount() && measure; ++line) {
    Line& entry = m_lines[line - 1];
    if (entry.measured || LineEnd(line) == LineStart(line)) continue;
    const std::string shown = LineText(line, std::nullopt, LineDisplay::Shown);
    if (shown.empty()) continue;
    entry.measured = measure(shown, wrap);
    ++m_linesMeasuredLastTime;
  }
  LayOut(oneVisualLinePerLine, reference.height);
}

void EditBuffer::LayOut(bool oneVisualLinePerLine, float referenceHeight) {
  for (Line& entry : m_lines) {
    // An empty line (or a failed measurement) takes the reference glyph's
    // height and a narrow width, so it still holds a caret.
    TextExtent box = entry.measured.value_or(TextExtent{kEmptyLineWidth, referenceHeight});
    if (oneVisualLinePerLine) box.height = static_cast<float>(m_lineHeight);
    entry.box = LineBox{0, static_cast<float>(m_totalHeight), box.width, box.height};
    if (box.width - m_maxLineWidth > kTolerance) m_maxLineWidth = static_cast<int>(box.width);
    m_totalHeight = static_cast<int>(m_totalHeight + box.height);
  }
}
