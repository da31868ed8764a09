#pragma once
// EditBuffer: the text of one edit box as code-page-936 bytes, its line index
// and the measured size of every line. Windows-free: measuring goes through a
// routine the edit box supplies with its graphics, font and string format.
//
// Every edit (set, insert, delete) rebuilds the text and the line index from
// the new text, so bytes, line index and line-break normalisation always
// agree:
//   - single-line: only the text before the first CR LF is kept;
//   - every LF not directly after a CR is dropped (lone LFs vanish);
//   - multi-line: each CR LF ends a line; a text ending in CR LF ends with
//     an empty line starting at ByteLength() + 1.
//
// Positions are 1-based byte positions in the manner of a caret: position k
// lies before byte k, so they run from 1 to ByteLength() + 1. Lines are
// 1-based; a line outside 1..LineCount() gives neutral answers (empty text,
// zero box, start 0). The buffer works on bytes only; character boundaries
// are the edit model's concern (EditModel.h, DbcsText.h).
//
// Measurements are kept per line, since measuring is what an edit costs most
// (one GDI+ layout per line). An insertion or deletion keeps the measured
// extent of every line whose bytes it left alone: the lines before the first
// byte the edit changed and the lines after the last one, whose line breaks
// it also left alone. Measure then measures only the lines without one and
// lays every line out again (tops, total height, widest line), which is
// arithmetic. SetText, and a measuring with another wrap setting, drop them
// all.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class EditLines { Single, Multi };

// What LineText gives: the stored bytes, or the text as drawn (one password
// character per character, or the text with each TAB shown as a space).
enum class LineDisplay { Raw, Shown };

// A measured box in the box's text coordinates (x stays 0; y is the top
// relative to the first line).
struct LineBox {
  float x = 0, y = 0, width = 0, height = 0;
};

struct TextExtent {
  float width = 0, height = 0;
};

// Measures a displayed text laid out with no wrapping (`wrapWidth` empty) or
// wrapped at `wrapWidth` pixels. Empty on failure.
using TextMeasurer = std::function<std::optional<TextExtent>(std::string_view text, std::optional<float> wrapWidth)>;

// How LineDisplay::Shown draws the text: as it is, or one password
// character per character.
enum class EditDisplay { Plain, Password };

// The edit box's scroll-bar setting, which decides how lines are measured.
inline constexpr int kEditScrollHorizontal = 1;
inline constexpr int kEditScrollVertical = 2;

class EditBuffer {
 public:
  // The full-width reference glyph whose box gives LineHeight and CharWidth.
  static constexpr const char* kReferenceGlyph = "泆";
  // Width of an empty line's box, so that an empty line still has a caret.
  static constexpr float kEmptyLineWidth = 2;

  // Replaces the whole content; `display` and `passwordChar` are kept for
  // later edits. Every measurement is dropped (run Measure afterwards).
  void SetText(std::string_view text, EditLines lines, EditDisplay display = EditDisplay::Plain,
               std::string_view passwordChar = "*");

  // Measures the reference glyph and every line that has no measurement
  // kept, then lays out all lines. `scrollBars` bit 0 (a horizontal bar): no
  // wrapping, one visual line per line; exactly 2 (a vertical bar only):
  // lines wrap at `textWidth` and keep their wrapped height; otherwise no
  // wrapping. Another wrapping than the last call's (another setting, or
  // another width while wrapping) measures everything again. A failed
  // measurement is not kept: the line is tried again next time.
  void Measure(const TextMeasurer& measure, int scrollBars, float textWidth);
  // Lines the last Measure call measured (the reference glyph not counted).
  int LinesMeasuredLastTime() const { return m_linesMeasuredLastTime; }

  // One line's bytes (`count` bytes from its start when given, at most to the
  // line's end), or its displayed form.
  std::string LineText(int line, std::optional<int> count = std::nullopt, LineDisplay display = LineDisplay::Raw) const;
  // The bytes between two positions, in either order (clamped to the text).
  std::string TextBetween(int a, int b) const;
  // Removes the bytes between two positions (either order; clamped).
  // Measurements of the lines the removal left alone are kept.
  void DeleteRange(int a, int b, EditLines lines);
  // Inserts `text` before position `position` (clamped); the inserted text
  // is normalised with the rest. Measurements of the lines the insertion
  // left alone are kept.
  void InsertAt(int position, std::string_view text, EditLines lines);

  const std::string& Text() const { return m_text; }
  const char* Bytes() const { return m_text.c_str(); }
  int ByteLength() const { return static_cast<int>(m_text.size()); }
  int LineCount() const { return static_cast<int>(m_lines.size()); }
  bool IsValidLine(int line) const { return line >= 1 && line <= LineCount(); }
  // 1-based start of the line; 0 for an invalid line.
  int LineStart(int line) const { return IsValidLine(line) ? m_lines[line - 1].start : 0; }
  // 1-based position just after the line's last byte (before its CR LF).
  int LineEnd(int line) const;
  // The line that holds byte position `position` (clamped to the text): the
  // last line starting at or before it.
  int LineOfPosition(int position) const;
  LineBox LineRect(int line) const { return IsValidLine(line) ? m_lines[line - 1].box : LineBox{}; }
  int LineHeight() const { return m_lineHeight; }
  int CharWidth() const { return m_charWidth; }
  int TotalHeight() const { return m_totalHeight; }
  int MaxLineWidth() const { return m_maxLineWidth; }

 private:
  struct Line {
    int start = 1;
    LineBox box;
    std::optional<TextExtent> measured;  // as shown, at the kept wrapping; empty: measure it
  };
  // How the kept measurements were taken.
  struct Wrapping {
    int scrollBars = 0;
    std::optional<float> width;
    bool operator==(const Wrapping&) const = default;
  };

  // Replaces the text with `text` (not yet normalised), keeping the
  // measurements of the lines whose bytes and line breaks stay as they were.
  void ReplaceKeepingMeasurements(std::string_view text, EditLines lines);
  // Tops, heights, total height and widest line from the measurements.
  void LayOut(bool oneVisualLinePerLine, float referenceHeight);

  std::string m_text;
  std::vector<Line> m_lines{Line{}};
  std::optional<Wrapping> m_wrapping;   // empty: nothing measured yet
  std::optional<TextExtent> m_reference;  // the reference glyph at m_wrapping; empty: measure it
  int m_linesMeasuredLastTime = 0;
  int m_maxLineWidth = 0;
  int m_totalHeight = 0;
  int m_lineHeight = 0;
  int m_charWidth = 0;
  EditDisplay m_display = EditDisplay::Plain;
  std::string m_passwordChar = "*";
};
