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
      if (m_text[i] == kCr && m_text[i + 1] == kLf) m_lines.push_back(Line{static_cast<int>(i) + 3, LineBox{}});
    }
  }
  m_display = display;
  m_passwordChar = passwordChar;
}

int EditBuffer::LineEnd(int line) const {
  if (!IsValidLine(line)) return 0;
  return line == LineCount() ? ByteLength() + 1 : m_lines[line].start - 2;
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
  SetText(text, lines, m_display, m_passwordChar);
}

void EditBuffer::InsertAt(int position, std::string_view inserted, EditLines lines) {
  const auto at = static_cast<std::size_t>(std::clamp(position, 1, ByteLength() + 1) - 1);
  std::string text;
  text.reserve(m_text.size() + inserted.size());
  text.append(m_text, 0, at).append(inserted).append(m_text, at);
  SetText(text, lines, m_display, m_passwordChar);
}

void EditBuffer::Measure(const TextMeasurer& measure, int scrollBars, float textWidth) {
  const bool oneVisualLinePerLine = (scrollBars & kEditScrollHorizontal) || scrollBars == 0;
  const std::optional<float> wrap =
      scrollBars == kEditScrollVertical ? std::optional<float>(textWidth) : std::nullopt;
  m_maxLineWidth = 0;
  m_totalHeight = 0;
  const TextExtent reference = measure ? measure(kReferenceGlyph, wrap).value_or(TextExtent{}) : TextExtent{};
  m_lineHeight = static_cast<int>(reference.height);
  m_charWidth = static_cast<int>(reference.width);
  if (m_text.empty()) {
    m_lines.front().box = LineBox{};
    return;
  }
  for (int line = 1; line <= LineCount(); ++line) {
    const std::string shown = LineText(line, std::nullopt, LineDisplay::Shown);
    std::optional<TextExtent> extent;
    if (!shown.empty() && measure) extent = measure(shown, wrap);
    // An empty line (or a failed measurement) takes the reference glyph's
    // height and a narrow width, so it still holds a caret.
    TextExtent box = extent.value_or(TextExtent{kEmptyLineWidth, reference.height});
    if (oneVisualLinePerLine) box.height = static_cast<float>(m_lineHeight);
    m_lines[line - 1].box = LineBox{0, static_cast<float>(m_totalHeight), box.width, box.height};
    if (box.width - m_maxLineWidth > kTolerance) m_maxLineWidth = static_cast<int>(box.width);
    m_totalHeight = static_cast<int>(m_totalHeight + box.height);
  }
}
