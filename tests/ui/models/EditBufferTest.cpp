// EditBuffer and the double-byte character walk: Windows-free, run natively
// under the sanitizers and under Wine. Texts are code-page-936 bytes.
#include "ui/controls/editbox/EditBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/controls/editbox/DbcsText.h"

namespace {

// A stand-in for the box's measuring: 6 pixels per byte, 14 high; wrapping
// at `wrapWidth` adds a row of 14 per started width. Records what it saw.
struct FakeMeasurer {
  std::vector<std::string> seen;
  std::optional<TextExtent> operator()(std::string_view text, std::optional<float> wrapWidth) {
    seen.emplace_back(text);
    const float width = 6.0f * static_cast<float>(text.size());
    if (!wrapWidth || *wrapWidth <= 0 || width <= *wrapWidth) return TextExtent{width, 14};
    const int rows = static_cast<int>((width + *wrapWidth - 1) / *wrapWidth);
    return TextExtent{*wrapWidth, 14.0f * rows};
  }
};

TextMeasurer Use(FakeMeasurer& fake) {
  return [&fake](std::string_view text, std::optional<float> wrap) { return fake(text, wrap); };
}

struct NormalisationRow {
  const char* name;
  std::string input;
  EditLines lines;
  std::string text;
  std::vector<int> starts;
};

TEST(EditBufferTest, LineBreaksAreNormalisedAndIndexed) {
  const NormalisationRow rows[] = {
      {"single-line keeps the part before CR LF", "a\r\nb", EditLines::Single, "a", {1}},
      {"multi-line splits at CR LF", "a\r\nb", EditLines::Multi, "a\r\nb", {1, 4}},
      {"a lone LF vanishes", "a\nb", EditLines::Multi, "ab", {1}},
      {"three lone LFs vanish", "a\n\n\nb", EditLines::Multi, "ab", {1}},
      {"an LF after CR LF vanishes", "a\r\n\nb", EditLines::Multi, "a\r\nb", {1, 4}},
      {"an LF at the very start vanishes", "\nab", EditLines::Multi, "ab", {1}},
      {"single-line drops lone LFs too", "a\nb\r\nc", EditLines::Single, "ab", {1}},
      {"a bare CR stays and breaks nothing", "a\rb", EditLines::Multi, "a\rb", {1}},
      {"ending in CR LF gives an empty last line", "ab\r\n", EditLines::Multi, "ab\r\n", {1, 5}},
      {"empty text has one line", "", EditLines::Multi, "", {1}},
      {"empty lines between", "\r\n\r\n", EditLines::Multi, "\r\n\r\n", {1, 3, 5}},
      {"double-byte text", "中\r\n文", EditLines::Multi, "中\r\n文", {1, 5}},
  };
  for (const NormalisationRow& row : rows) {
    SCOPED_TRACE(row.name);
    EditBuffer buffer;
    buffer.SetText(row.input, row.lines);
    EXPECT_EQ(buffer.Text(), row.text);
    EXPECT_EQ(buffer.ByteLength(), static_cast<int>(row.text.size()));
    ASSERT_EQ(buffer.LineCount(), static_cast<int>(row.starts.size()));
    for (int line = 1; line <= buffer.LineCount(); ++line) EXPECT_EQ(buffer.LineStart(line), row.starts[line - 1]);
  }
}

TEST(EditBufferTest, EmptyLastLineAfterCrLfHasEmptyTextAndWidthTwo) {
  EditBuffer buffer;
  buffer.SetText("ab\r\n", EditLines::Multi);
  FakeMeasurer fake;
  buffer.Measure(Use(fake), 0, 100);
  EXPECT_EQ(buffer.LineText(2), "");
  EXPECT_EQ(buffer.LineRect(2).width, EditBuffer::kEmptyLineWidth);
  EXPECT_EQ(buffer.LineRect(2).height, 14);
  EXPECT_EQ(buffer.LineRect(2).y, 14);
  EXPECT_EQ(buffer.TotalHeight(), 28);
  EXPECT_EQ(buffer.MaxLineWidth(), 12);
  // The reference glyph was measured first, then only the non-empty line.
  ASSERT_EQ(fake.seen.size(), 2u);
  EXPECT_EQ(fake.seen[0], EditBuffer::kReferenceGlyph);
  EXPECT_EQ(fake.seen[1], "ab");
}

TEST(EditBufferTest, LineTextOfEachLineAndOfInvalidLines) {
  EditBuffer buffer;
  buffer.SetText("ab\r\ncd", EditLines::Multi);
  struct Row {
    int line;
    std::optional<int> count;
    std::string text;
  } rows[] = {
      {1, std::nullopt, "ab"}, {2, std::nullopt, "cd"}, {1, 1, "a"}, {1, 2, "ab"},
      {1, 3, "ab"},   // a count stops at the line's end, before its CR LF
      {1, 99, "ab"},  // however large it is
      {2, 99, "cd"},  // and at the text's end on the last line
      {1, -1, ""},    {0, std::nullopt, ""}, {3, std::nullopt, ""}, {-1, 2, ""},
  };
  for (const Row& row : rows) EXPECT_EQ(buffer.LineText(row.line, row.count), row.text) << "line " << row.line;
}

TEST(EditBufferTest, DeleteRangeTakesEitherOrderAndInsertAtAppends) {
  struct Row {
    const char* name;
    std::string text;
    int a, b;
    std::string inserted;  // empty: delete a..b instead
    std::string result;
  } rows[] = {
      {"DeleteRange(3, 1)", "abcd", 3, 1, "", "cd"},
      {"DeleteRange(1, 3)", "abcd", 1, 3, "", "cd"},
      {"delete nothing", "abcd", 2, 2, "", "abcd"},
      {"delete joins lines", "ab\r\ncd", 3, 5, "", "abcd"},
      {"delete past the end is clamped", "abcd", 3, 99, "", "ab"},
      {"InsertAt(byteLength + 1) appends", "abcd", 5, 0, "xy", "abcdxy"},
      {"InsertAt(1) prepends", "abcd", 1, 0, "xy", "xyabcd"},
      {"inserted lone LF vanishes", "abcd", 3, 0, "\n", "abcd"},
      {"InsertAt past the end appends", "ab", 40, 0, "!", "ab!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditBuffer buffer;
    buffer.SetText(row.text, EditLines::Multi);
    if (row.inserted.empty()) buffer.DeleteRange(row.a, row.b, EditLines::Multi);
    else buffer.InsertAt(row.a, row.inserted, EditLines::Multi);
    EXPECT_EQ(buffer.Text(), row.result);
  }
  // Single-line insertion keeps only what lies before the first CR LF of
  // the new whole text.
  EditBuffer single;
  single.SetText("xy", EditLines::Single);
  single.InsertAt(2, "a\r\nb", EditLines::Single);
  EXPECT_EQ(single.Text(), "xa");
  EXPECT_EQ(single.TextBetween(3, 1), "xa");
}

TEST(EditBufferTest, PasswordDisplayShowsOneCharacterPerCharacter) {
  struct Row {
    std::string text;
    std::string mask;
    std::string shown;
  } rows[] = {
      {"中文a", "*", "***"},         // two double-byte characters and a letter
      {"中文a", "●", "●●●"},         // a double-byte mask
      {"ab c", "*", "****"},
      {"a\xD6", "*", "**"},          // a lead byte at the end is one character
      {"\x80z", "*", "**"},          // 0x80 cannot lead a pair
  };
  for (const Row& row : rows) {
    EditBuffer buffer;
    buffer.SetText(row.text, EditLines::Single, EditDisplay::Password, row.mask);
    EXPECT_EQ(buffer.LineText(1, std::nullopt, LineDisplay::Shown), row.shown);
    EXPECT_EQ(buffer.LineText(1), row.text);  // the bytes stay the text's
  }
  // Plain display keeps spaces and shows a TAB as a space.
  EditBuffer plain;
  plain.SetText("a b\tc", EditLines::Single);
  EXPECT_EQ(plain.LineText(1, std::nullopt, LineDisplay::Shown), "a b c");
  EXPECT_EQ(plain.LineText(1), "a b\tc");
  // The mode and mask survive edits.
  EditBuffer edited;
  edited.SetText("ab", EditLines::Single, EditDisplay::Password, "#");
  edited.InsertAt(3, "中", EditLines::Single);
  EXPECT_EQ(edited.LineText(1, std::nullopt, LineDisplay::Shown), "###");
}

TEST(EditBufferTest, OutOfRangeLinesGiveZeros) {
  EditBuffer buffer;
  buffer.SetText("ab\r\ncd", EditLines::Multi);
  FakeMeasurer fake;
  buffer.Measure(Use(fake), 0, 100);
  for (int line : {0, 3, -7}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(buffer.IsValidLine(line));
    EXPECT_EQ(buffer.LineStart(line), 0);
    const LineBox box = buffer.LineRect(line);
    EXPECT_EQ(box.x + box.y + box.width + box.height, 0);
  }
  EXPECT_EQ(buffer.LineRect(2).y, 14);
}

TEST(EditBufferTest, MeasuringFollowsTheScrollBarSetting) {
  // 30 bytes: 180 pixels, wrapping at 100 gives two rows.
  const std::string longLine(30, 'x');
  struct Row {
    int scrollBars;
    float height;
  } rows[] = {
      {0, 14},
      {kEditScrollHorizontal, 14},
      {kEditScrollHorizontal | kEditScrollVertical, 14},
      {kEditScrollVertical, 28},  // a vertical bar alone: lines wrap
  };
  for (const Row& row : rows) {
    EditBuffer buffer;
    buffer.SetText(longLine + "\r\nab", EditLines::Multi);
    FakeMeasurer fake;
    buffer.Measure(Use(fake), row.scrollBars, 100);
    EXPECT_EQ(buffer.LineRect(1).height, row.height) << "scroll bars " << row.scrollBars;
    EXPECT_EQ(buffer.LineRect(2).y, row.height);
    EXPECT_EQ(buffer.TotalHeight(), static_cast<int>(row.height) + 14);
  }
  // An empty text measures nothing but the reference glyph.
  EditBuffer empty;
  FakeMeasurer fake;
  empty.Measure(Use(fake), 3, 100);
  EXPECT_EQ(empty.TotalHeight(), 0);
  EXPECT_EQ(empty.MaxLineWidth(), 0);
  EXPECT_EQ(empty.LineHeight(), 14);
  EXPECT_EQ(empty.CharWidth(), 12);
}

TEST(EditBufferTest, LineOfPositionFindsTheLineHoldingAByte) {
  EditBuffer buffer;
  buffer.SetText("ab\r\ncd\r\n", EditLines::Multi);  // lines start at 1, 5 and 9 (empty)
  struct Row {
    int position, line;
  } rows[] = {
      {-3, 1}, {1, 1}, {3, 1},
      {4, 1},  // between CR and LF: still the line the break ends
      {5, 2}, {8, 2},
      {9, 3},  // the empty line after the last CR LF
      {40, 3},
  };
  for (const Row& row : rows) EXPECT_EQ(buffer.LineOfPosition(row.position), row.line) << row.position;
}

// ---- kept measurements --------------------------------------------------------------

// "line 1." CR LF "line 2.." ... "line <count>" and <count> % 7 dots: lines
// of many widths, so that a measurement kept for the wrong line shows.
std::string NumberedLines(int count) {
  std::string text;
  for (int line = 1; line <= count; ++line) {
    if (line > 1) text += "\r\n";
    text += "line " + std::to_string(line) + std::string(static_cast<std::size_t>(line % 7), '.');
  }
  return text;
}

// The buffer's geometry matches a buffer holding the same text measured from
// scratch: kept measurements never leave a line at a stale size or place.
void ExpectSameAsFresh(const EditBuffer& kept, EditLines lines, int scrollBars, float width) {
  EditBuffer fresh;
  fresh.SetText(kept.Text(), lines);
  FakeMeasurer fake;
  fresh.Measure(Use(fake), scrollBars, width);
  ASSERT_EQ(kept.LineCount(), fresh.LineCount());
  for (int line = 1; line <= fresh.LineCount(); ++line) {
    SCOPED_TRACE(line);
    const LineBox a = kept.LineRect(line), b = fresh.LineRect(line);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
  }
  EXPECT_EQ(kept.TotalHeight(), fresh.TotalHeight());
  EXPECT_EQ(kept.MaxLineWidth(), fresh.MaxLineWidth());
  EXPECT_EQ(kept.LineHeight(), fresh.LineHeight());
}

TEST(EditBufferTest, AnEditMeasuresOnlyTheLinesItChanged) {
  using Edit = std::function<void(EditBuffer&)>;
  const auto insert = [](int line, int offset, std::string text) -> Edit {
    return [=](EditBuffer& b) { b.InsertAt(b.LineStart(line) + offset, text, EditLines::Multi); };
  };
  const auto erase = [](int line, int offset, int endLine, int endOffset) -> Edit {
    return [=](EditBuffer& b) {
      b.DeleteRange(b.LineStart(line) + offset, b.LineStart(endLine) + endOffset, EditLines::Multi);
    };
  };
  struct Row {
    const char* name;
    Edit edit;
    std::vector<std::string> measured;  // the shown lines measured again, in order
  } rows[] = {
      {"typing in line 3 of 1,000", insert(3, 2, "x"), {"lixne 3..."}},
      {"typing at the very start", insert(1, 0, "x"), {"xline 1."}},
      {"typing at the very end", insert(1000, 99, "x"), {"line 1000......x"}},
      {"Enter splits line 2", insert(2, 4, "\r\n"), {"line", " 2.."}},
      {"a pasted block of three lines", insert(10, 5, "a\r\nb\r\nc"), {"line a", "b", "c10..."}},
      {"deleting the break after line 5 joins two lines", erase(5, 11, 6, 0), {"line 5.....line 6......"}},
      {"deleting lines 2 to 998", erase(2, 0, 998, 0), {"line 998...."}},
      {"deleting a CR alone drops its LF too", erase(7, 6, 7, 7), {"line 7line 8."}},
      {"an empty line typed between lines", insert(4, 0, "\r\n"), {"line 4...."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditBuffer buffer;
    buffer.SetText(NumberedLines(1000), EditLines::Multi);
    FakeMeasurer fake;
    buffer.Measure(Use(fake), 0, 100);
    ASSERT_EQ(buffer.LinesMeasuredLastTime(), 1000);
    row.edit(buffer);
    fake.seen.clear();
    buffer.Measure(Use(fake), 0, 100);
    EXPECT_EQ(fake.seen, row.measured);
    EXPECT_EQ(buffer.LinesMeasuredLastTime(), static_cast<int>(row.measured.size()));
    ExpectSameAsFresh(buffer, EditLines::Multi, 0, 100);
  }
}

TEST(EditBufferTest, ALineThatWrapsAnewMovesTheLinesAfterItWithoutMeasuringThem) {
  // Wrapping at 60 pixels (10 bytes): "line 3..." grows past it and takes a
  // second row, so every later line moves down by one row.
  EditBuffer buffer;
  buffer.SetText(NumberedLines(8), EditLines::Multi);
  FakeMeasurer fake;
  buffer.Measure(Use(fake), kEditScrollVertical, 60);
  const float lastTop = buffer.LineRect(8).y;
  buffer.InsertAt(buffer.LineStart(3) + 6, " and more", EditLines::Multi);
  fake.seen.clear();
  buffer.Measure(Use(fake), kEditScrollVertical, 60);
  EXPECT_EQ(fake.seen, (std::vector<std::string>{"line 3 and more..."}));
  EXPECT_EQ(buffer.LineRect(3).height, 28);
  EXPECT_EQ(buffer.LineRect(8).y, lastTop + 14);
  ExpectSameAsFresh(buffer, EditLines::Multi, kEditScrollVertical, 60);
}

TEST(EditBufferTest, WhatDecidesTheWrappingMeasuresEveryLineAgain) {
  struct Row {
    const char* name;
    int scrollBars;
    float width;
    int measured;  // lines measured by the second Measure
  } rows[] = {
      {"the same setting and width", kEditScrollVertical, 60, 0},
      {"another width while wrapping", kEditScrollVertical, 90, 8},
      {"another width without wrapping", 0, 90, 0},  // the width only matters to wrapping
      {"wrapping switched off", kEditScrollHorizontal, 60, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditBuffer buffer;
    buffer.SetText(NumberedLines(8), EditLines::Multi);
    FakeMeasurer fake;
    const int first = row.scrollBars == 0 ? 0 : kEditScrollVertical;
    buffer.Measure(Use(fake), first, 60);
    fake.seen.clear();
    buffer.Measure(Use(fake), row.scrollBars, row.width);
    EXPECT_EQ(buffer.LinesMeasuredLastTime(), row.measured);
    // The reference glyph is measured again with the lines, never alone.
    const bool referenceMeasured = !fake.seen.empty() && fake.seen.front() == EditBuffer::kReferenceGlyph;
    EXPECT_EQ(referenceMeasured, row.measured > 0);
    ExpectSameAsFresh(buffer, EditLines::Multi, row.scrollBars, row.width);
  }
}

TEST(EditBufferTest, NewTextOrAFailedMeasurementIsMeasuredNextTime) {
  EditBuffer buffer;
  buffer.SetText(NumberedLines(4), EditLines::Multi);
  FakeMeasurer fake;
  buffer.Measure(Use(fake), 0, 100);
  buffer.SetText(NumberedLines(4), EditLines::Multi);
  buffer.Measure(Use(fake), 0, 100);
  EXPECT_EQ(buffer.LinesMeasuredLastTime(), 4);  // set text: every line, also an equal one

  // A measurement that fails leaves its line to the next Measure.
  bool failing = true;
  const TextMeasurer flaky = [&](std::string_view text, std::optional<float> wrap) -> std::optional<TextExtent> {
    if (failing && text == "line 9") return std::nullopt;
    return fake(text, wrap);
  };
  buffer.InsertAt(buffer.LineStart(4), "line 9\r\n", EditLines::Multi);
  buffer.Measure(flaky, 0, 100);
  EXPECT_EQ(buffer.LineRect(4).width, EditBuffer::kEmptyLineWidth);
  failing = false;
  fake.seen.clear();
  buffer.Measure(flaky, 0, 100);
  EXPECT_EQ(fake.seen, (std::vector<std::string>{"line 9"}));
  ExpectSameAsFresh(buffer, EditLines::Multi, 0, 100);
}

TEST(DbcsTextTest, CharactersNeverSplitAPairOrRunPastTheText) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<int> sizes;  // bytes of each character in order
  } rows[] = {
      {"ascii", "ab", {1, 1}},
      {"中a文", "中a文", {2, 1, 2}},
      {"a lead byte at the end stands alone", "a\xD6", {1, 1}},
      {"a lead byte before CR stands alone", "\xD6\r\n", {1, 1, 1}},
      {"a lone 0x80 stands alone", "\x80" "a", {1, 1}},
      {"0xFF never leads", "\xFF\xA1\xA1", {1, 2}},
      {"a trail-range byte after a letter stands alone", "a\xA1", {1, 1}},
      {"lead with an ASCII trail is one pair", "\x81\x40", {2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<int> sizes;
    for (std::size_t offset = 0; offset < row.text.size();) {
      const int size = dbcs::CharacterBytes(row.text, offset);
      ASSERT_GT(size, 0);
      sizes.push_back(size);
      offset += static_cast<std::size_t>(size);
    }
    EXPECT_EQ(sizes, row.sizes);
    EXPECT_EQ(dbcs::CharacterCount(row.text), static_cast<int>(row.sizes.size()));
    // Column offsets land on the starts, and past the end on the length.
    std::size_t expected = 0;
    for (std::size_t column = 0; column < row.sizes.size(); ++column) {
      EXPECT_EQ(dbcs::OffsetOfColumn(row.text, static_cast<int>(column)), expected);
      expected += static_cast<std::size_t>(row.sizes[column]);
    }
    EXPECT_EQ(dbcs::OffsetOfColumn(row.text, 99), row.text.size());
  }
  EXPECT_EQ(dbcs::CharacterBytes("a", 5), 0);
}

}  // namespace
