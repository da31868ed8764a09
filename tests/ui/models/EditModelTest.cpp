// EditModel: the editing rules of the edit box without a window. Texts are
// code-page-936 bytes; places are (line, column) with 1-based lines and
// 0-based character columns.
#include "ui/controls/editbox/EditModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

EditModel MakeModel(const std::string& text, EditLines lines = EditLines::Single, EditMode mode = EditMode::Normal,
                    int maxLength = 0) {
  EditModelSettings settings;
  settings.lines = lines;
  settings.mode = mode;
  settings.maxLength = maxLength;
  EditModel model(settings);
  (void)model.SetText(text);
  return model;
}

// ---- Backspace and deleting ------------------------------------------------------------

TEST(EditModelTest, BackspaceRemovesWholeDoubleByteCharacters) {
  EditModel model = MakeModel("中a文");
  (void)model.PlaceCaret({1, 3}, Extend::No);
  struct Step {
    std::string text;
    int column;
    int removed;
  } steps[] = {{"中a", 2, 2}, {"中", 1, 1}, {"", 0, 2}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    const EditChange change = model.Backspace();
    EXPECT_EQ(model.Text(), step.text);
    EXPECT_EQ(model.Caret(), (EditPlace{1, step.column}));
    EXPECT_EQ(model.Anchor(), model.Caret());
    EXPECT_TRUE(change.textChanged);
    EXPECT_TRUE(change.caretMoved);
    EXPECT_EQ(change.position, model.PositionOf(model.Caret()));
    EXPECT_EQ(change.removed, step.removed);
  }
  // At the very start nothing is left to take, and nothing is reported.
  const EditChange none = model.Backspace();
  EXPECT_FALSE(none.Any());
  EXPECT_EQ(model.Text(), "");
}

TEST(EditModelTest, BackspaceEdgesAndBrokenText) {
  struct Row {
    const char* name;
    std::string text;
    EditLines lines;
    EditPlace caret;
    std::string result;
    EditPlace after;
  } rows[] = {
      {"joins the lines at column 0", "ab\r\ncd", EditLines::Multi, {2, 0}, "abcd", {1, 2}},
      {"a lead byte at the end is one character", "ab\xD6", EditLines::Single, {1, 3}, "ab", {1, 2}},
      {"a lone 0x80 before a letter", "\x80z", EditLines::Single, {1, 1}, "z", {1, 0}},
      {"0xFF before a pair leaves the pair", "\xFF中", EditLines::Single, {1, 2}, "\xFF", {1, 1}},
      {"a lead byte before a pair", "中\xD6", EditLines::Single, {1, 1}, "\xD6", {1, 0}},
      {"the bare CR of a line is a character", "a\rb", EditLines::Multi, {1, 2}, "ab", {1, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditModel model = MakeModel(row.text, row.lines);
    (void)model.PlaceCaret(row.caret, Extend::No);
    (void)model.Backspace();
    EXPECT_EQ(model.Text(), row.result);
    EXPECT_EQ(model.Caret(), row.after);
  }
}

TEST(EditModelTest, ReadOnlyRefusesEveryEdit) {
  EditModel model = MakeModel("fixed", EditLines::Single, EditMode::ReadOnly);
  (void)model.Select({1, 1}, {1, 3});
  EXPECT_FALSE(model.Insert("x").Any());
  EXPECT_FALSE(model.Type('x').Any());
  EXPECT_FALSE(model.DeleteSelection().Any());
  EXPECT_FALSE(model.Backspace().Any());
  EXPECT_EQ(model.Text(), "fixed");
  // Selecting still works.
  EXPECT_EQ(model.SelectedText(), "ix");
}

// ---- inserting ---------------------------------------------------------------------------

TEST(EditModelTest, InsertKeepsToTheLimitAndNeverSplitsACharacter) {
  struct Row {
    const char* name;
    std::string text;
    EditLines lines;
    int maxLength;  // 0: no limit
    EditPlace anchor, caret;
    std::string inserted;
    std::string result;
    EditPlace after;
  } rows[] = {
      {"room for the first of two pairs", "abc", EditLines::Single, 5, {1, 3}, {1, 3}, "中文", "abc中", {1, 4}},
      {"a limit inside a pair cuts before it", "abc", EditLines::Single, 4, {1, 3}, {1, 3}, "中", "abc", {1, 3}},
      {"a limit inside the second pair", "", EditLines::Single, 3, {1, 0}, {1, 0}, "中文", "中", {1, 1}},
      {"a lead byte with an ASCII trail is one pair", "ab", EditLines::Single, 3, {1, 2}, {1, 2}, "\xD6" "a", "ab",
       {1, 2}},
      {"no room at all", "abcd", EditLines::Single, 4, {1, 0}, {1, 0}, "x", "abcd", {1, 0}},
      {"the selection's bytes make room", "abcd", EditLines::Single, 4, {1, 1}, {1, 3}, "中文", "a中d", {1, 2}},
      {"a CR LF is never split", "a", EditLines::Multi, 3, {1, 1}, {1, 1}, "b\r\nc", "ab", {1, 2}},
      {"a whole CR LF fits", "a", EditLines::Multi, 4, {1, 1}, {1, 1}, "b\r\nc", "ab\r\n", {2, 0}},
      {"no limit", "x", EditLines::Single, 0, {1, 1}, {1, 1}, std::string(40000, 'y'), "x" + std::string(40000, 'y'),
       {1, 40001}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditModel model = MakeModel(row.text, row.lines, EditMode::Normal, row.maxLength);
    (void)model.Select(row.anchor, row.caret);
    const EditChange change = model.Insert(row.inserted);
    EXPECT_EQ(model.Text(), row.result);
    EXPECT_EQ(model.Caret(), row.after);
    EXPECT_EQ(model.Anchor(), row.after);
    EXPECT_EQ(change.textChanged, row.result != row.text);
    if (change.textChanged) {
      // The reported range covers exactly the bytes that changed.
      EXPECT_EQ(static_cast<int>(row.text.size()) - change.removed + change.inserted,
                static_cast<int>(row.result.size()));
      EXPECT_EQ(row.result.substr(static_cast<std::size_t>(change.position - 1), static_cast<std::size_t>(change.inserted)),
                model.Buffer().TextBetween(change.position, model.PositionOf(model.Caret())));
    }
  }
}

TEST(EditModelTest, InsertNormalisesLineBreaks) {
  struct Row {
    const char* name;
    std::string text;
    EditLines lines;
    EditPlace caret;
    std::string inserted;
    std::string result;
    EditPlace after;
  } rows[] = {
      {"single-line keeps the first line and the rest of the text", "xy", EditLines::Single, {1, 1}, "a\r\nb", "xay",
       {1, 2}},
      {"lone LFs vanish", "", EditLines::Single, {1, 0}, "a\nb\n", "ab", {1, 2}},
      {"an LF at the start of the insertion vanishes after a CR", "a\r", EditLines::Multi, {1, 2}, "\nb", "a\rb",
       {1, 3}},
      {"multi-line: the caret lands on the last inserted line", "xy", EditLines::Multi, {1, 1}, "1\r\n2\r\n3",
       "x1\r\n2\r\n3y", {3, 1}},
      {"multi-line: a CR LF at the end leaves the caret at column 0", "", EditLines::Multi, {1, 0}, "中\r\n",
       "中\r\n", {2, 0}},
      {"an insertion of only lone LFs changes nothing", "ab", EditLines::Multi, {1, 1}, "\n\n", "ab", {1, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditModel model = MakeModel(row.text, row.lines);
    (void)model.PlaceCaret(row.caret, Extend::No);
    (void)model.Insert(row.inserted);
    EXPECT_EQ(model.Text(), row.result);
    EXPECT_EQ(model.Caret(), row.after);
  }
}

TEST(EditModelTest, InsertReplacesTheSelectionInEitherDirection) {
  struct Row {
    const char* name;
    EditPlace anchor, caret;
    std::string result;
    EditPlace after;
  } rows[] = {
      {"anchor before the caret", {1, 1}, {2, 1}, "a中d\r\nef", {1, 2}},
      {"anchor after the caret", {2, 1}, {1, 1}, "a中d\r\nef", {1, 2}},
      {"a line break alone", {3, 0}, {2, 2}, "ab\r\ncd中ef", {2, 3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditModel model = MakeModel("ab\r\ncd\r\nef", EditLines::Multi);
    (void)model.Select(row.anchor, row.caret);
    const std::string selected = model.SelectedText();
    const EditChange change = model.Insert("中");
    EXPECT_EQ(model.Text(), row.result);
    EXPECT_EQ(model.Caret(), row.after);
    EXPECT_EQ(change.removed, static_cast<int>(selected.size()));
    EXPECT_EQ(change.inserted, 2);
  }
}

TEST(EditModelTest, TypedCharactersFollowTheMode) {
  struct Row {
    EditMode mode;
    std::string typed;
    std::string result;
  } rows[] = {
      {EditMode::Integer, "1a-2", "1-2"},
      {EditMode::Integer, "3.5 x/", "35"},
      {EditMode::Decimal, "1.2.3", "1.23"},   // "." only once
      {EditMode::Decimal, "-4/5e,", "-4/5"},  // "-" to "9" without the rest
      {EditMode::Normal, "1a-2. ~", "1a-2. ~"},
      {EditMode::Password, "pw 1", "pw 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    EditModel model = MakeModel("", EditLines::Single, row.mode);
    for (char c : row.typed) (void)model.Type(static_cast<unsigned char>(c));
    EXPECT_EQ(model.Text(), row.result);
  }
  // Controls and codes past ASCII are never typed in; they come as keys or
  // through the input method.
  const EditModel normal = MakeModel("");
  for (std::uint32_t code : {8u, 9u, 13u, 27u, 127u, 0xA1u, 0x4E2Du}) EXPECT_FALSE(normal.Accepts(code)) << code;
  for (std::uint32_t code : {28u, 32u, 126u}) EXPECT_TRUE(normal.Accepts(code)) << code;
  // A Decimal "." refused because the text holds one, wherever it is.
  EditModel decimal = MakeModel("1.5", EditLines::Single, EditMode::Decimal);
  (void)decimal.SelectAll();
  EXPECT_FALSE(decimal.Accepts('.'));
}

// ---- selecting ---------------------------------------------------------------------------

TEST(EditModelTest, SelectWordAtTakesAsciiWordsOrOneCharacter) {
  const std::string text = "hello wor1d 中文abc x_y";
  struct Row {
    const char* name;
    int column;
    int start, end;
  } rows[] = {
      {"inside a word", 1, 0, 5},
      {"on the word's last letter", 4, 0, 5},
      {"digits belong to words", 9, 6, 11},
      {"a space alone", 5, 5, 6},
      {"a double-byte character alone", 12, 12, 13},
      {"letters after a double-byte character", 15, 14, 17},
      {"an underscore alone", 19, 19, 20},
      {"past the end: the last character", 99, 20, 21},
      {"before the start: the first word", -3, 0, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditModel model = MakeModel(text);
    const EditChange change = model.SelectWordAt(1, row.column);
    EXPECT_EQ(model.Anchor(), (EditPlace{1, row.start}));
    EXPECT_EQ(model.Caret(), (EditPlace{1, row.end}));
    EXPECT_TRUE(change.selectionChanged);
    EXPECT_FALSE(change.textChanged);
  }
  // An empty line has no word.
  EditModel empty = MakeModel("ab\r\n\r\ncd", EditLines::Multi);
  (void)empty.PlaceCaret({1, 1}, Extend::No);
  EXPECT_FALSE(empty.SelectWordAt(2, 0).Any());
  EXPECT_EQ(empty.Caret(), (EditPlace{1, 1}));
  // The whole line, for a third press.
  (void)empty.SelectLine(3);
  EXPECT_EQ(empty.SelectedText(), "cd");
}

TEST(EditModelTest, SelectClampsToTheTextAndToCharacters) {
  EditModel model = MakeModel("中文\r\nab", EditLines::Multi);
  struct Row {
    EditPlace asked;
    EditPlace kept;
  } rows[] = {
      {{0, 1}, {1, 1}}, {{1, 9}, {1, 2}}, {{5, 1}, {2, 1}}, {{2, -4}, {2, 0}},
  };
  for (const Row& row : rows) {
    (void)model.Select(row.asked, row.asked);
    EXPECT_EQ(model.Caret(), row.kept) << row.asked.line << ", " << row.asked.column;
  }
  (void)model.Select({1, 1}, {2, 1});
  EXPECT_EQ(model.SelectedText(), "文\r\na");
  (void)model.SelectAll();
  EXPECT_EQ(model.Anchor(), (EditPlace{1, 0}));
  EXPECT_EQ(model.Caret(), (EditPlace{2, 2}));
  EXPECT_EQ(model.SelectedText(), model.Text());
}

TEST(EditModelTest, CaretMovesWithAndWithoutExtension) {
  struct Row {
    const char* name;
    EditLines lines;
    EditMode mode;
    EditPlace from;
    CaretMove move;
    Extend extend;
    EditPlace anchor, caret;
  } rows[] = {
      {"Left over a pair", EditLines::Single, EditMode::Normal, {1, 2}, CaretMove::Left, Extend::No, {1, 1}, {1, 1}},
      {"Shift+Left keeps the anchor", EditLines::Single, EditMode::Normal, {1, 2}, CaretMove::Left, Extend::Yes,
       {1, 2}, {1, 1}},
      {"Left at column 0 of a single line stays", EditLines::Single, EditMode::Normal, {1, 0}, CaretMove::Left,
       Extend::Yes, {1, 0}, {1, 0}},
      {"Left at column 0 goes to the previous line's end", EditLines::Multi, EditMode::Normal, {2, 0},
       CaretMove::Left, Extend::Yes, {2, 0}, {1, 3}},
      {"Right at a line's end goes to the next line", EditLines::Multi, EditMode::Normal, {1, 3}, CaretMove::Right,
       Extend::No, {2, 0}, {2, 0}},
      {"Right at the very end stays", EditLines::Multi, EditMode::Normal, {2, 2}, CaretMove::Right, Extend::Yes,
       {2, 2}, {2, 2}},
      {"End extends to the line's end", EditLines::Multi, EditMode::Normal, {1, 1}, CaretMove::End, Extend::Yes,
       {1, 1}, {1, 3}},
      {"Home", EditLines::Multi, EditMode::Normal, {2, 2}, CaretMove::Home, Extend::No, {2, 0}, {2, 0}},
      {"Down keeps the column where the line allows", EditLines::Multi, EditMode::Normal, {1, 3}, CaretMove::Down,
       Extend::Yes, {1, 3}, {2, 2}},
      {"Up on line 1 stays", EditLines::Multi, EditMode::Normal, {1, 2}, CaretMove::Up, Extend::No, {1, 2}, {1, 2}},
      {"a password never extends", EditLines::Single, EditMode::Password, {1, 1}, CaretMove::Right, Extend::Yes,
       {1, 2}, {1, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditModel model = MakeModel(row.lines == EditLines::Multi ? "a中b\r\ncd" : "a中b", row.lines, row.mode);
    (void)model.PlaceCaret(row.from, Extend::No);
    const EditChange change = model.MoveCaret(row.move, row.extend);
    EXPECT_EQ(model.Anchor(), row.anchor);
    EXPECT_EQ(model.Caret(), row.caret);
    EXPECT_EQ(change.caretMoved, !(row.caret == row.from));
    EXPECT_EQ(change.selectionChanged, !(row.caret == row.from && row.anchor == row.from));
    EXPECT_FALSE(change.textChanged);
  }
}

// ---- setting the text ------------------------------------------------------------------

TEST(EditModelTest, SetTextIsNotLimitedAndPlacesTheCaret) {
  EditModel model = MakeModel("", EditLines::Multi, EditMode::Normal, 3);
  const EditChange change = model.SetText("abcdef\r\n中", CaretPlacement::End);
  EXPECT_EQ(model.Text(), "abcdef\r\n中");
  EXPECT_EQ(model.Caret(), (EditPlace{2, 1}));
  EXPECT_EQ(model.Anchor(), model.Caret());
  EXPECT_TRUE(change.textChanged);
  EXPECT_EQ(change.inserted, 10);
  // Setting the same text again still counts as a change of the text.
  EXPECT_TRUE(model.SetText(model.Text()).textChanged);
  EXPECT_EQ(model.Caret(), (EditPlace{1, 0}));
  // But typing stays within the limit.
  EXPECT_FALSE(model.Type('x').Any());
}

TEST(EditModelTest, PasswordDisplayFollowsTheModeAtSetText) {
  EditModel model = MakeModel("ab");
  model.Mode(EditMode::Password);
  // The checks follow at once, the display from the next SetText.
  EXPECT_EQ(model.Buffer().LineText(1, std::nullopt, LineDisplay::Shown), "ab");
  (void)model.SetText("ab中");
  EXPECT_EQ(model.Buffer().LineText(1, std::nullopt, LineDisplay::Shown), "***");
}

}  // namespace
