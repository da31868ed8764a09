#include "ui/controls/editbox/EditModel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "ui/controls/editbox/DbcsText.h"

namespace {

constexpr char32_t kFirstTypedCode = 28;  // WM_CHAR codes below are controls
constexpr char32_t kLastAsciiCode = 126;
constexpr char32_t kFirstCharacterPastAscii = 0xA0;  // 127 and the C1 controls come before
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kLastHighSurrogate = 0xDBFF;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastLowSurrogate = 0xDFFF;
constexpr std::string_view kCrLf = "\r\n";

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// An inserted text as the buffer will keep it: a single-line model takes
// what comes before the first line break; lone LFs vanish.
std::string NormaliseInsertion(std::string_view text, EditLines lines) {
  if (lines == EditLines::Single) text = text.substr(0, std::min(text.find(kCrLf), text.size()));
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) continue;
    kept.push_back(text[i]);
  }
  return kept;
}

// The longest prefix of `text` of at most `bytes` bytes that ends on a
// character boundary and does not split a CR LF.
std::string_view CutAtCharacter(std::string_view text, std::size_t bytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + static_cast<std::size_t>(dbcs::CharacterBytes(text, end));
    if (next > bytes) break;
    end = next;
  }
  if (end > 0 && end < text.size() && text[end - 1] == '\r' && text[end] == '\n') --end;
  return text.substr(0, end);
}

// Whether `bytes` are one code-page-936 character that is not ASCII: a lead
// byte with its trail byte, or one byte that is neither ASCII nor a lead byte
// (0x80, the euro sign). Anything else an encoder gives for a character past
// ASCII stands in for one the code page does not hold ("?", a best-fit "e")
// or would pair up with the next byte typed (a lone lead byte).
bool IsOneCharacterPastAscii(std::string_view bytes) {
  if (bytes.empty()) return false;
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 1) return first >= 0x80 && !dbcs::IsLeadByte(first);
  return bytes.size() == 2 && dbcs::IsLeadByte(first) && dbcs::IsTrailByte(static_cast<unsigned char>(bytes[1]));
}

bool IsWordByte(char byte) {
  const int c = std::tolower(static_cast<unsigned char>(byte));
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

EditModel::EditModel(EditModelSettings settings)
    : m_lines(settings.lines),
      m_mode(settings.mode),
      m_passwordChar(settings.passwordChar.empty() ? "*" : std::move(settings.passwordChar)),
      m_maxLength(std::max(0, settings.maxLength)) {
  m_buffer.SetText("", m_lines);
}

// ---- reading ----------------------------------------------------------------------

int EditModel::LineLength(int line) const { return dbcs::CharacterCount(m_buffer.LineText(line)); }

int EditModel::PositionOf(EditPlace place) const {
  const std::string text = m_buffer.LineText(place.line);
  return m_buffer.LineStart(place.line) + static_cast<int>(dbcs::OffsetOfColumn(text, place.column));
}

EditPlace EditModel::End() const { return EditPlace{m_buffer.LineCount(), LineLength(m_buffer.LineCount())}; }

std::string EditModel::SelectedText() const {
  return m_buffer.TextBetween(PositionOf(m_anchor), PositionOf(m_caret));
}

EditPlace EditModel::Clamp(EditPlace place) const {
  place.line = std::clamp(place.line, 1, m_buffer.LineCount());
  place.column = std::clamp(place.column, 0, LineLength(place.line));
  return place;
}

EditChange EditModel::Compare(EditPlace anchorBefore, EditPlace caretBefore, EditChange text) const {
  text.caretMoved = !(m_caret == caretBefore);
  text.selectionChanged = text.caretMoved || !(m_anchor == anchorBefore);
  return text;
}

// ---- editing ----------------------------------------------------------------------

EditChange EditModel::SetText(std::string_view text, CaretPlacement caret) {
  const EditPlace anchorBefore = m_anchor, caretBefore = m_caret;
  EditChange change;
  change.textChanged = true;
  change.position = 1;
  change.removed = m_buffer.ByteLength();
  m_buffer.SetText(text, m_lines, IsPassword() ? EditDisplay::Password : EditDisplay::Plain, m_passwordChar);
  change.inserted = m_buffer.ByteLength();
  m_caret = caret == CaretPlacement::End ? End() : EditPlace{};
  m_anchor = m_caret;
  return Compare(anchorBefore, caretBefore, change);
}

std::string EditModel::LimitInsertion(std::string_view text) const {
  std::string kept = NormaliseInsertion(text, m_lines);
  if (m_maxLength <= 0) return kept;
  const int selected = static_cast<int>(SelectedText().size());
  const int room = m_maxLength - (m_buffer.ByteLength() - selected);
  if (room <= 0) return {};
  return std::string(CutAtCharacter(kept, static_cast<std::size_t>(room)));
}

EditChange EditModel::Insert(std::string_view text) {
  if (IsReadOnly() || text.empty()) return {};
  // Normalised and limited before it goes in, so that the caret lands right
  // after exactly the bytes that were kept and the text after the caret is
  // never lost (a single-line paste keeps the rest of the line).
  const std::string kept = LimitInsertion(text);
  if (kept.empty()) return {};
  const EditPlace anchorBefore = m_anchor, caretBefore = m_caret;
  // The text goes in at the byte where the selection began. The caret's
  // column cannot say where that is once the selection is gone: deleting it
  // may join a lone lead byte before it with the byte after it into one
  // character, and the same column then counts one byte further.
  EditChange change = DeleteSelection();
  const int position = change.textChanged ? change.position : PositionOf(m_caret);
  m_buffer.InsertAt(position, kept, m_lines);

  // The caret goes after the inserted bytes: find their line and column.
  const int end = position + static_cast<int>(kept.size());
  int line = m_buffer.LineCount();
  while (line > 1 && m_buffer.LineStart(line) > end) --line;
  const std::string before = m_buffer.TextBetween(m_buffer.LineStart(line), end);
  m_caret = EditPlace{line, dbcs::CharacterCount(before)};
  m_anchor = m_caret;

  change.textChanged = true;
  change.position = position;
  change.inserted = static_cast<int>(kept.size());
  return Compare(anchorBefore, caretBefore, change);
}

bool EditModel::Accepts(char32_t character) const {
  if (character >= kFirstTypedCode && character <= kLastAsciiCode) {
    switch (m_mode) {
      case EditMode::Integer:
        return IsDigit(character) || character == '-';
      case EditMode::Decimal:
        // '-' to '9' covers "-", ".", "/" and the digits.
        if (character < '-' || character > '9') return false;
        return character != '.' || Text().find('.') == std::string::npos;
      default:
        return true;
    }
  }
  if (character < kFirstCharacterPastAscii || character > kLastCodePoint) return false;
  if (character >= kFirstHighSurrogate && character <= kLastLowSurrogate) return false;
  return m_mode != EditMode::Integer && m_mode != EditMode::Decimal;
}

char32_t EditModel::JoinTypedUnit(std::uint32_t unit) {
  const char16_t held = std::exchange(m_heldHighSurrogate, 0);
  if (unit >= kFirstHighSurrogate && unit <= kLastHighSurrogate) {
    m_heldHighSurrogate = static_cast<char16_t>(unit);
    return 0;
  }
  if (unit >= kFirstLowSurrogate && unit <= kLastLowSurrogate) {
    if (held == 0) return 0;
    return 0x10000 + ((static_cast<char32_t>(held) - kFirstHighSurrogate) << 10) + (unit - kFirstLowSurrogate);
  }
  return unit;
}

EditChange EditModel::Type(std::uint32_t unit, CharacterEncoder encode) {
  const char32_t character = JoinTypedUnit(unit);
  if (character == 0 || !Accepts(character)) return {};
  if (character <= kLastAsciiCode) return Insert(std::string(1, static_cast<char>(character)));
  const std::string bytes = encode ? encode(character) : std::string();
  if (!IsOneCharacterPastAscii(bytes)) return {};
  // Insert keeps only whole characters within the limit: a pair that does
  // not fit goes nowhere rather than in half.
  return Insert(bytes);
}

EditChange EditModel::DeleteSelection() {
  if (IsReadOnly() || !HasSelection()) return {};
  const EditPlace anchorBefore = m_anchor, caretBefore = m_caret;
  const int a = PositionOf(m_anchor);
  const int b = PositionOf(m_caret);
  // The selection collapses onto whichever end comes first in the text.
  if (a < b) m_caret = m_anchor;
  else m_anchor = m_caret;
  m_buffer.DeleteRange(a, b, m_lines);
  EditChange change;
  change.textChanged = true;
  change.position = std::min(a, b);
  change.removed = std::abs(a - b);
  return Compare(anchorBefore, caretBefore, change);
}

EditChange EditModel::Backspace() {
  if (IsReadOnly()) return {};
  if (HasSelection()) return DeleteSelection();
  // Nothing selected: select the character left of the caret (the line
  // break before column 0) and delete that.
  const EditPlace caretBefore = m_caret;
  if (m_caret.column > 0) {
    --m_caret.column;
  } else if (m_caret.line > 1) {
    --m_caret.line;
    m_caret.column = LineLength(m_caret.line);
  }
  EditChange change = DeleteSelection();
  change.caretMoved = !(m_caret == caretBefore);
  change.selectionChanged = change.caretMoved;
  return change;
}

// ---- selecting ---------------------------------------------------------------------

EditChange EditModel::Select(EditPlace anchor, EditPlace caret) {
  const EditPlace anchorBefore = m_anchor, caretBefore = m_caret;
  m_anchor = Clamp(anchor);
  m_caret = Clamp(caret);
  return Compare(anchorBefore, caretBefore);
}

EditChange EditModel::SelectAll() { return Select(EditPlace{}, End()); }

EditChange EditModel::SelectWordAt(int line, int column) {
  const std::string text = m_buffer.LineText(line);
  const int length = LineLength(line);
  if (length == 0) return {};
  column = std::clamp(column, 0, length - 1);
  const auto isWordCharacter = [&](int at) {
    if (at < 0 || at >= length) return false;
    const std::size_t offset = dbcs::OffsetOfColumn(text, at);
    return dbcs::CharacterBytes(text, offset) == 1 && IsWordByte(text[offset]);
  };
  int start = column, end = column + 1;
  if (isWordCharacter(column)) {
    while (isWordCharacter(start - 1)) --start;
    while (isWordCharacter(end)) ++end;
  }
  return Select(EditPlace{line, start}, EditPlace{line, end});
}

EditChange EditModel::SelectLine(int line) { return Select(EditPlace{line, 0}, EditPlace{line, LineLength(line)}); }

EditChange EditModel::MoveCaret(CaretMove move, Extend extend) {
  const EditPlace anchorBefore = m_anchor, caretBefore = m_caret;
  const int lastLine = m_buffer.LineCount();
  EditPlace& caret = m_caret;
  switch (move) {
    case CaretMove::Home:
      caret.column = 0;
      break;
    case CaretMove::End:
      caret.column = LineLength(caret.line);
      break;
    case CaretMove::Left:
      if (caret.column > 0) {
        --caret.column;
      } else if (MultiLine() && caret.line > 1) {
        --caret.line;
        caret.column = LineLength(caret.line);
      }
      break;
    case CaretMove::Right:
      if (caret.column < LineLength(caret.line)) {
        ++caret.column;
      } else if (MultiLine() && caret.line < lastLine) {
        ++caret.line;
        caret.column = 0;
      }
      break;
    case CaretMove::Up:
      if (caret.line > 1) --caret.line;
      caret.column = std::min(caret.column, LineLength(caret.line));
      break;
    case CaretMove::Down:
      if (caret.line < lastLine) ++caret.line;
      caret.column = std::min(caret.column, LineLength(caret.line));
      break;
  }
  // A password's selection never grows by keys.
  if (extend == Extend::No || IsPassword()) m_anchor = m_caret;
  return Compare(anchorBefore, caretBefore);
}

EditChange EditModel::PlaceCaret(EditPlace place, Extend extend) {
  const EditPlace anchorBefore = m_anchor, caretBefore = m_caret;
  m_caret = Clamp(place);
  if (extend == Extend::No) m_anchor = m_caret;
  return Compare(anchorBefore, caretBefore);
}

EditChange EditModel::CollapseSelection() {
  const EditPlace anchorBefore = m_anchor, caretBefore = m_caret;
  m_anchor = m_caret;
  return Compare(anchorBefore, caretBefore);
}
