// The edit model under random sequences of editing and selecting, checked
// after every step against a plain reference: the text as bytes, the anchor
// and the caret as byte offsets, code-page-936 characters found by walking
// each line from its start. Whatever the model does must leave the text the
// reference computes, both places on the text and on character boundaries,
// no lone LF (and no line break at all in a single-line model), a reported
// change that describes the real difference, and the length limit kept.
//
// Where a deletion or an insertion leaves a lone lead byte before a byte
// that can follow it, the two become one character; a place that would fall
// inside it stands at the boundary after it.
//
// Moves the reference does not compute (caret keys, word and line
// selection, typing) are followed by adopting the model's places once they
// pass the same checks.
//
// Input: a settings byte, then operations of an opcode byte and operands.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "ui/controls/editbox/EditModel.h"

namespace {

// ---- the reference ------------------------------------------------------------------

bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

struct ReferenceLine {
  std::size_t start, end;  // byte offsets; end is before the CR LF
};

std::vector<ReferenceLine> LinesOf(const std::string& text) {
  std::vector<ReferenceLine> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') {
      lines.push_back({start, i});
      start = i + 2;
      ++i;
    }
  }
  lines.push_back({start, text.size()});
  return lines;
}

// Offsets where the characters of a line start, and its end.
std::vector<std::size_t> BoundariesOf(const std::string& text, const ReferenceLine& line) {
  std::vector<std::size_t> boundaries;
  std::size_t i = line.start;
  while (i < line.end) {
    boundaries.push_back(i);
    const bool pair = IsLead(static_cast<unsigned char>(text[i])) && i + 1 < line.end &&
                      IsTrail(static_cast<unsigned char>(text[i + 1]));
    i += pair ? 2 : 1;
  }
  boundaries.push_back(line.end);
  return boundaries;
}

std::size_t OffsetOf(const std::string& text, EditPlace place) {
  const auto lines = LinesOf(text);
  const std::size_t line = static_cast<std::size_t>(std::clamp(place.line, 1, static_cast<int>(lines.size())) - 1);
  const auto boundaries = BoundariesOf(text, lines[line]);
  return boundaries[static_cast<std::size_t>(std::clamp(place.column, 0, static_cast<int>(boundaries.size()) - 1))];
}

bool IsBoundary(const std::string& text, std::size_t offset) {
  for (const auto& line : LinesOf(text)) {
    const auto boundaries = BoundariesOf(text, line);
    if (std::find(boundaries.begin(), boundaries.end(), offset) != boundaries.end()) return true;
  }
  return false;
}

std::size_t BoundaryAtOrAfter(const std::string& text, std::size_t offset) {
  while (offset < text.size() && !IsBoundary(text, offset)) ++offset;
  return offset;
}

// The start of the character (or line break) that ends at `offset`.
std::size_t PreviousBoundary(const std::string& text, std::size_t offset) {
  for (const auto& line : LinesOf(text)) {
    if (offset == line.start) return offset >= 2 ? offset - 2 : 0;
    const auto boundaries = BoundariesOf(text, line);
    const auto at = std::find(boundaries.begin(), boundaries.end(), offset);
    if (at != boundaries.end()) return *(at - 1);
  }
  return offset;
}

std::string Normalised(std::string_view text, EditLines lines) {
  if (lines == EditLines::Single) text = text.substr(0, std::min(text.find("\r\n"), text.size()));
  std::string kept;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\n' || (i > 0 && text[i - 1] == '\r')) kept.push_back(text[i]);
  return kept;
}

// The longest start of `text` that fits `room` bytes, ends on one of its
// own character boundaries and does not split a CR LF.
std::string Fitted(const std::string& text, int room) {
  std::size_t end = 0;
  for (;;) {
    if (end >= text.size()) break;
    const bool pair = IsLead(static_cast<unsigned char>(text[end])) && end + 1 < text.size() &&
                      IsTrail(static_cast<unsigned char>(text[end + 1]));
    const std::size_t next = end + (pair ? 2 : 1);
    if (next > static_cast<std::size_t>(room)) break;
    end = next;
  }
  if (end > 0 && end < text.size() && text[end - 1] == '\r' && text[end] == '\n') --end;
  return text.substr(0, end);
}

struct Reference {
  std::string text;
  std::size_t anchor = 0, caret = 0;
  std::size_t Low() const { return std::min(anchor, caret); }
  std::size_t High() const { return std::max(anchor, caret); }
};

// ---- checks -------------------------------------------------------------------------

void CheckAgainst(const EditModel& model, const Reference& reference, const std::string& before, const EditChange& change) {
  const std::string& text = model.Text();
  if (text != reference.text)
    std::fprintf(stderr, "model \"%s\"\nreference \"%s\"\n", Printable(std::string_view(text)).c_str(),
                 Printable(std::string_view(reference.text)).c_str());
  FuzzCheck(text == reference.text, "the model holds the reference's text");
  for (std::size_t i = 0; i < text.size(); ++i)
    FuzzCheck(text[i] != '\n' || (i > 0 && text[i - 1] == '\r'), "no LF stands alone");
  if (!model.MultiLine()) FuzzCheck(text.find("\r\n") == std::string::npos, "a single line holds no line break");
  for (const EditPlace place : {model.Anchor(), model.Caret()}) {
    FuzzCheck(place.line >= 1 && place.line <= model.Buffer().LineCount() && place.column >= 0 &&
                  place.column <= model.LineLength(place.line),
              "anchor and caret stand on the text");
    FuzzCheck(model.PositionOf(place) == static_cast<int>(OffsetOf(text, place)) + 1,
              "a place's byte position counts characters from its line's start");
  }
  FuzzCheck(OffsetOf(text, model.Anchor()) == reference.anchor && OffsetOf(text, model.Caret()) == reference.caret,
            "anchor and caret stand where the reference has them");
  FuzzCheck(model.SelectedText() == text.substr(reference.Low(), reference.High() - reference.Low()),
            "the selected text lies between anchor and caret");
  if (change.textChanged) {
    const auto at = static_cast<std::size_t>(change.position - 1);
    FuzzCheck(change.position >= 1 && at + static_cast<std::size_t>(change.removed) <= before.size() &&
                  at + static_cast<std::size_t>(change.inserted) <= text.size(),
              "a reported change lies on the texts");
    FuzzCheck(before.substr(0, at) + text.substr(at, static_cast<std::size_t>(change.inserted)) +
                      before.substr(at + static_cast<std::size_t>(change.removed)) == text,
              "the reported change is the difference between the texts");
  } else {
    FuzzCheck(text == before, "a change that reports no text change leaves the text alone");
  }
}

// Encodes as a code-page-936 encoder would in shape: CJK ideographs to a
// lead and a trail byte, the euro sign to 0x80, some characters to the
// default "?" and the rest to nothing (no place in the code page).
std::string StandInEncoder(char32_t character) {
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  if (character == 0x20AC) return "\x80";
  if (character >= 0x4E00 && character <= 0x9FFF)
    return {static_cast<char>(0xB0 + (character >> 8) % 0x40), static_cast<char>(0xA1 + character % 0x5E)};
  if (character % 3 == 0) return "?";
  return {};
}

EditPlace TakePlace(FuzzInput& input) { return EditPlace{input.TakeInt(-1, 6), input.TakeInt(-1, 12)}; }

// Typical pieces of typed and pasted text: line breaks of every kind, lead
// bytes with and without trail bytes, spaces.
std::string TakeInsertion(FuzzInput& input) {
  static const std::string kPieces[] = {"a", "Zz9", "\r\n", "\n", "\r", "\xD6\xD0", "\x81", "\x81\x41", "\xFF", " ", "\x80"};
  std::string text;
  const int pieces = input.TakeInt(0, 4);
  for (int i = 0; i < pieces; ++i) text += kPieces[input.TakeByte() % std::size(kPieces)];
  if (input.TakeInt(0, 7) == 0) text += input.TakeText(16);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t settingsByte = input.TakeByte();
  EditModelSettings settings;
  settings.lines = settingsByte & 1 ? EditLines::Multi : EditLines::Single;
  settings.mode = static_cast<EditMode>(settingsByte >> 1 & 3);
  settings.maxLength = settingsByte & 8 ? (settingsByte >> 4) * 3 : 0;
  EditModel model(settings);
  Reference reference;

  for (int step = 0; step < 200 && !input.Empty(); ++step) {
    const std::string before = model.Text();
    const bool readOnly = model.IsReadOnly();
    EditChange change;
    switch (input.TakeInt(0, 13)) {
      case 0: {
        const std::string text = TakeInsertion(input);
        const bool atEnd = input.TakeBool();
        change = model.SetText(text, atEnd ? CaretPlacement::End : CaretPlacement::Start);
        reference.text = Normalised(text, model.Lines());
        reference.anchor = reference.caret = atEnd ? reference.text.size() : 0;
        break;
      }
      case 1: case 2: {
        const std::string text = TakeInsertion(input);
        const int limit = model.MaxLength();
        const bool fitted = limit <= 0 || static_cast<int>(before.size()) <= limit;
        change = model.Insert(text);
        if (readOnly) FuzzCheck(!change.textChanged, "inserting changes nothing in read-only mode");
        if (readOnly || text.empty()) break;
        const int room = limit <= 0 ? static_cast<int>(text.size())
                                    : limit - static_cast<int>(before.size() - (reference.High() - reference.Low()));
        const std::string kept = room <= 0 ? std::string() : Fitted(Normalised(text, model.Lines()), room);
        if (kept.empty()) break;
        reference.text = before.substr(0, reference.Low()) + kept + before.substr(reference.High());
        reference.anchor = reference.caret = BoundaryAtOrAfter(reference.text, reference.Low() + kept.size());
        if (fitted && limit > 0) FuzzCheck(static_cast<int>(model.Text().size()) <= limit, "inserting keeps to the limit");
        break;
      }
      case 3:
        change = model.DeleteSelection();
        if (readOnly) FuzzCheck(!change.textChanged, "deleting changes nothing in read-only mode");
        if (readOnly || reference.anchor == reference.caret) break;
        reference.text = before.substr(0, reference.Low()) + before.substr(reference.High());
        reference.anchor = reference.caret = BoundaryAtOrAfter(reference.text, reference.Low());
        break;
      case 4:
        change = model.Backspace();
        if (readOnly) FuzzCheck(!change.textChanged, "Backspace changes nothing in read-only mode");
        if (readOnly) break;
        if (reference.anchor == reference.caret) reference.anchor = PreviousBoundary(before, reference.caret);
        reference.text = before.substr(0, reference.Low()) + before.substr(reference.High());
        reference.anchor = reference.caret = BoundaryAtOrAfter(reference.text, reference.Low());
        break;
      case 5: {
        const EditPlace anchor = TakePlace(input), caret = TakePlace(input);
        change = model.Select(anchor, caret);
        reference.anchor = OffsetOf(before, anchor);
        reference.caret = OffsetOf(before, caret);
        break;
      }
      case 6:
        change = model.SelectAll();
        reference.anchor = 0;
        reference.caret = before.size();
        break;
      case 7: {
        const EditPlace place = TakePlace(input);
        const bool extend = input.TakeBool();
        change = model.PlaceCaret(place, extend ? Extend::Yes : Extend::No);
        reference.caret = OffsetOf(before, place);
        if (!extend) reference.anchor = reference.caret;
        break;
      }
      case 8: case 9: {
        const auto move = static_cast<CaretMove>(input.TakeInt(0, 5));
        change = model.MoveCaret(move, input.TakeBool() ? Extend::Yes : Extend::No);
        reference.anchor = OffsetOf(before, model.Anchor());
        reference.caret = OffsetOf(before, model.Caret());
        break;
      }
      case 10: {
        const int line = input.TakeInt(-1, 6), column = input.TakeInt(-1, 12);
        change = input.TakeBool() ? model.SelectWordAt(line, column) : model.SelectLine(line);
        reference.anchor = OffsetOf(before, model.Anchor());
        reference.caret = OffsetOf(before, model.Caret());
        break;
      }
      case 11: {
        static constexpr std::uint32_t kUnits[] = {'a', '7', '-', '.', '/', ' ', 0x4E2D, 0x20AC, 0x00E9, 0x3000,
                                                   0xD83D, 0xDE00, 0xDC00, 0x7F, 0x1B, 0xFFFF};
        const std::uint32_t unit = input.TakeBool() ? kUnits[input.TakeByte() % std::size(kUnits)] : input.TakeInt(0, 0xFFFF);
        change = model.Type(unit, StandInEncoder);
        if (readOnly) FuzzCheck(!change.textChanged, "typing changes nothing in read-only mode");
        const int limit = model.MaxLength();
        if (limit > 0 && static_cast<int>(before.size()) <= limit)
          FuzzCheck(static_cast<int>(model.Text().size()) <= limit, "typing keeps to the limit");
        reference.text = model.Text();
        reference.anchor = OffsetOf(reference.text, model.Anchor());
        reference.caret = OffsetOf(reference.text, model.Caret());
        FuzzCheck(IsBoundary(reference.text, reference.caret), "typing leaves the caret on a character boundary");
        break;
      }
      case 12:
        change = model.CollapseSelection();
        reference.anchor = reference.caret;
        break;
      default:
        model.Mode(static_cast<EditMode>(input.TakeInt(0, 4)));
        model.MaxLength(input.TakeInt(-1, 40));
        break;
    }
    CheckAgainst(model, reference, before, change);
  }
  return 0;
}
