#pragma once
// EditModel: what an edit box holds and how editing changes it, without a
// window: the text (an EditBuffer), the anchor and the caret, the mode and
// the length limit. Windows-free, so every editing rule runs natively under
// the sanitizers; the edit box turns each returned EditChange into a
// repaint, a scroll and a notification.
//
// Places are (line, column): lines 1-based, columns 0-based characters, a
// double-byte character counting as one (DbcsText.h). The model keeps both
// places on the text and on character boundaries, also in broken text.
//
// Line breaks: inserted text is normalised as the buffer normalises its
// whole text (a single-line model keeps what comes before the first CR LF;
// lone LFs vanish).

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/controls/editbox/EditBuffer.h"

// What the box accepts and how it shows its text.
enum class EditMode : int {
  Normal = 0,
  ReadOnly = 1,  // copy and select all only
  Password = 2,  // shows the password character; no copy, menu, word selection or Shift extension
  Integer = 3,   // typing takes 0-9 and "-"
  Decimal = 4,   // typing takes "-", ".", "/", 0-9, and "." only once
};

// Where the caret goes when the program sets the text.
enum class CaretPlacement { Start, End };

// A caret or anchor position: line 1-based, column 0-based in characters.
struct EditPlace {
  int line = 1;
  int column = 0;
  bool operator==(const EditPlace&) const = default;
};

// The caret movements of the keys.
enum class CaretMove { Home, End, Left, Right, Up, Down };

// Whether a caret movement keeps the anchor (Shift held) or brings it along.
enum class Extend { No, Yes };

// What an operation changed.
struct [[nodiscard]] EditChange {
  // The text changed: `removed` bytes at byte position `position` (1-based)
  // gave way to `inserted` bytes. Setting the whole text replaces all of it.
  bool textChanged = false;
  int position = 0;
  int removed = 0;
  int inserted = 0;
  bool selectionChanged = false;  // the anchor or the caret stands elsewhere
  bool caretMoved = false;

  bool Any() const { return textChanged || selectionChanged; }
};

struct EditModelSettings {
  EditLines lines = EditLines::Single;
  EditMode mode = EditMode::Normal;
  std::string passwordChar = "*";  // empty: "*"
  // Most bytes typing, pasting or composing may bring the text to (cut at a
  // character boundary); 0 or less: no limit.
  int maxLength = 32767;
};

class EditModel {
 public:
  explicit EditModel(EditModelSettings settings = {});

  // ---- settings ----------------------------------------------------------------
  EditLines Lines() const { return m_lines; }
  bool MultiLine() const { return m_lines == EditLines::Multi; }
  EditMode Mode() const { return m_mode; }
  // The checks follow at once; the password display from the next SetText.
  void Mode(EditMode mode) { m_mode = mode; }
  int MaxLength() const { return m_maxLength; }
  void MaxLength(int bytes) { m_maxLength = bytes < 0 ? 0 : bytes; }
  bool IsReadOnly() const { return m_mode == EditMode::ReadOnly; }
  bool IsPassword() const { return m_mode == EditMode::Password; }

  // ---- reading -----------------------------------------------------------------
  const EditBuffer& Buffer() const { return m_buffer; }
  const std::string& Text() const { return m_buffer.Text(); }
  EditPlace Anchor() const { return m_anchor; }
  EditPlace Caret() const { return m_caret; }
  bool HasSelection() const { return !(m_anchor == m_caret); }
  // The selected bytes (anchor to caret, in text order).
  std::string SelectedText() const;
  // Characters in `line`; 0 for a line outside the text.
  int LineLength(int line) const;
  // The 1-based byte position of a place (its column clamped to the line).
  int PositionOf(EditPlace place) const;
  // The place after the last character of the text.
  EditPlace End() const;

  // Measures the lines for the view (EditBuffer::Measure); the editing
  // rules never read the measurements.
  void Measure(const TextMeasurer& measure, int scrollBars, float textWidth) {
    m_buffer.Measure(measure, scrollBars, textWidth);
  }

  // ---- editing -----------------------------------------------------------------
  // Replaces the whole text, normalised but not limited, with the caret and
  // anchor at its start or end. Counts as a text change even when equal.
  EditChange SetText(std::string_view text, CaretPlacement caret = CaretPlacement::Start);
  // Replaces the selection with `text` (typing, paste, composition): the
  // text is normalised, then cut at a character boundary to the room the
  // limit leaves (never inside a CR LF); the caret lands after the kept
  // bytes. Nothing in read-only mode, for an empty text, or without room.
  EditChange Insert(std::string_view text);
  // Whether the modes let the typed character `character` (a Unicode code
  // point) in: printable ASCII (28..126) in every mode, the Integer and
  // Decimal modes restricting it further; characters from U+00A0 up (not
  // surrogates, not past U+10FFFF) in the Normal, Password and ReadOnly
  // modes. Controls (below 28, 127, U+0080..U+009F) never: they come as keys.
  // Read-only refuses later, in Insert; whether code page 936 holds the
  // character is the encoder's to say (Type).
  bool Accepts(char32_t character) const;
  // Takes one typed UTF-16 unit, as a WM_CHAR on the Unicode host window
  // brings it, and inserts the character it completes when Accepts takes it
  // and `encode` gives it exact code-page-936 bytes:
  //   unit                                    effect
  //   high surrogate (D800..DBFF)             held for the next unit; nothing inserted
  //   low surrogate right after a held high   the pair's character (U+10000 up)
  //   low surrogate with nothing held         refused
  //   any other unit                          a held high surrogate is dropped; the unit
  //                                           is the character
  // ASCII needs no encoder. Past ASCII the bytes `encode` gives are refused
  // unless they are exactly one code-page-936 character that is not ASCII (a
  // lead byte with its trail byte, or 0x80): "" (no place in the code page),
  // "?" or any other ASCII byte (a default character or a best-fit
  // stand-in), a lone lead byte and several characters never go in.
  // The length limit then holds as in Insert: a double-byte character that
  // does not fit whole is refused.
  using CharacterEncoder = std::string (*)(char32_t character);
  EditChange Type(std::uint32_t unit, CharacterEncoder encode);
  // Deletes the selection; the caret stays at its first end. Nothing in
  // read-only mode or without a selection.
  EditChange DeleteSelection();
  // Deletes the selection, or else the character left of the caret (the
  // line break before column 0), a double-byte character whole.
  EditChange Backspace();

  // ---- selecting ---------------------------------------------------------------
  // Both places are clamped to the text.
  EditChange Select(EditPlace anchor, EditPlace caret);
  EditChange SelectAll();
  // The word of ASCII letters and digits around the character at `column`
  // of `line` (clamped to the line), or that one character when it is
  // anything else. Nothing on an empty line.
  EditChange SelectWordAt(int line, int column);
  // The whole of `line`, anchor at its start.
  EditChange SelectLine(int line);
  // Moves the caret by one key's movement; without Extend::Yes (always in
  // password mode) the anchor follows. Left and Right cross line ends in a
  // multi-line model; Up and Down keep the column where the line allows.
  EditChange MoveCaret(CaretMove move, Extend extend);
  // Puts the caret at `place` (clamped); the anchor follows unless extended.
  EditChange PlaceCaret(EditPlace place, Extend extend);
  // The anchor joins the caret.
  EditChange CollapseSelection();

 private:
  EditPlace Clamp(EditPlace place) const;
  std::string LimitInsertion(std::string_view text) const;
  // The character a typed unit completes, or 0 for none (see Type).
  char32_t JoinTypedUnit(std::uint32_t unit);
  // The change between the given places and the current ones, plus `text`.
  EditChange Compare(EditPlace anchorBefore, EditPlace caretBefore, EditChange text = {}) const;

  EditBuffer m_buffer;
  EditLines m_lines = EditLines::Single;
  EditMode m_mode = EditMode::Normal;
  std::string m_passwordChar = "*";
  int m_maxLength = 32767;
  EditPlace m_anchor;
  EditPlace m_caret;
  char16_t m_heldHighSurrogate = 0;  // 0: none; waits for the next typed unit only
};
