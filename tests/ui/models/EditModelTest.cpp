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

// Builds a model from the given settings and loads the text through SetText, discarding the
// returned change. Because SetText ignores maxLength, a starting text longer than the limit is
// kept whole and only later edits feel the limit. The caret starts at {1, 0}, where SetText puts
// it when no placement is given.
EditModel MakeModel(const std::string& text, EditLines lines = EditLines::Single, EditMode mode = EditMode::Normal,
                    int maxLength = 0) {
  EditModelSettings settings;
  settings.lines = lines;
  settings.mode = mode;
  // A maxLength of 0 means no limit, as the rows below use it.
  settings.maxLength = maxLength;
  EditModel model(settings);
  (void)model.SetText(text);
  return model;
}

// Code page 936 as these tests need it: the bytes of the few characters they
// type, "" for the rest. It also "holds" two characters from beyond the BMP
// (which the real code page does not) so that the rows can see which
// character a surrogate pair was joined into.
std::string TableEncoder(char32_t character) {
  // Maps only the code points the rows type. Every other character gets an empty string, which the
  // model treats as having no place in the code page. For example, the row typing 0xC0 then 'a'
  // ends with "a" alone.
  switch (character) {
    case 0x7535: return "电";
    case 0x5F71: return "影";
    case 0x00E9: return "\xA8\xA6";  // é
    case 0x20AC: return "\x80";      // the euro sign
    // These two entries lie above the BMP, so a row can tell which pair was joined: the units
    // 0xD840 0xDC00 must reach the encoder as 0x20000 to give the first of these byte strings.
    case 0x20000: return "\x81\x40";
    case 0x1F600: return "\x81\x41";
    default: return "";
  }
}

// ---- Backspace and deleting ------------------------------------------------------------

TEST(EditModelTest, BackspaceRemovesWholeDoubleByteCharacters) {
  // Columns count characters, not bytes, so "中a文" has five bytes but columns 0 to 3, and column 3
  // is after "文".
  EditModel model = MakeModel("中a文");
  (void)model.PlaceCaret({1, 3}, Extend::No);
  struct Step {
    std::string text;
    int column;
    int removed;
  } steps[] = {{"中a", 2, 2}, {"中", 1, 1}, {"", 0, 2}};
  // Each Backspace takes the one character before the caret, so removed counts its bytes: 2 for
  // "文", 1 for "a", 2 for "中". The caret column falls by one each time, whatever the byte count.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    const EditChange change = model.Backspace();
    EXPECT_EQ(model.Text(), step.text);
    EXPECT_EQ(model.Caret(), (EditPlace{1, step.column}));
    EXPECT_EQ(model.Anchor(), model.Caret());
    EXPECT_TRUE(change.textChanged);
    EXPECT_TRUE(change.caretMoved);
    // position is the 1-based byte where the removed bytes began, which is now the caret. After
    // the first step the caret {1, 2} follows "中a", so the position is 4.
    EXPECT_EQ(change.position, model.PositionOf(model.Caret()));
    EXPECT_EQ(change.removed, step.removed);
  }
  // At the very start nothing is left to take, and nothing is reported.
  const EditChange none = model.Backspace();
  // Any() is false when no flag of the change is set, so a Backspace with nothing before the caret
  // reports nothing at all.
  EXPECT_FALSE(none.Any());
  EXPECT_EQ(model.Text(), "");
}

// Each row places the caret after a character whose byte size cannot be found by stepping back one
// byte. The text before the caret has to be walked so that a lone lead byte, a lone 0x80 or a 0xFF
// counts as one character.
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
    // The caret is placed without extending, so there is no selection and Backspace removes
    // exactly one character.
    EditModel model = MakeModel(row.text, row.lines);
    (void)model.PlaceCaret(row.caret, Extend::No);
    (void)model.Backspace();
    EXPECT_EQ(model.Text(), row.result);
    EXPECT_EQ(model.Caret(), row.after);
  }
}

// Every editing call must return an empty change and leave the text. Selecting still works, so {1,
// 1} to {1, 3} selects "ix".
TEST(EditModelTest, ReadOnlyRefusesEveryEdit) {
  EditModel model = MakeModel("fixed", EditLines::Single, EditMode::ReadOnly);
  (void)model.Select({1, 1}, {1, 3});
  EXPECT_FALSE(model.Insert("x").Any());
  // Type takes an encoder for characters past ASCII; 'x' is ASCII, so only the read-only check
  // stops it.
  EXPECT_FALSE(model.Type('x', TableEncoder).Any());
  EXPECT_FALSE(model.DeleteSelection().Any());
  EXPECT_FALSE(model.Backspace().Any());
  EXPECT_EQ(model.Text(), "fixed");
  // Selecting still works.
  EXPECT_EQ(model.SelectedText(), "ix");
}

// ---- inserting ---------------------------------------------------------------------------

TEST(EditModelTest, InsertKeepsToTheLimitAndNeverSplitsACharacter) {
  // anchor and caret give the selection that the insertion replaces. maxLength limits the bytes of
  // the whole text after the edit, counting the bytes the selection frees.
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
    // The insertion is cut to the room left, at a character boundary. In "a CR LF is never split",
    // limit 3 leaves 2 bytes: "b" takes one, and the CR LF needs two, so both are left out.
    const EditChange change = model.Insert(row.inserted);
    EXPECT_EQ(model.Text(), row.result);
    EXPECT_EQ(model.Caret(), row.after);
    EXPECT_EQ(model.Anchor(), row.after);
    // textChanged is set only when the bytes really differ. "no room at all" and "a limit inside a
    // pair cuts before it" must report no change of the text.
    EXPECT_EQ(change.textChanged, row.result != row.text);
    if (change.textChanged) {
      // The reported range covers exactly the bytes that changed.
      EXPECT_EQ(static_cast<int>(row.text.size()) - change.removed + change.inserted,
                static_cast<int>(row.result.size()));
      // change.position is 1-based, hence the -1 for substr. The inserted bytes must equal the
      // buffer's bytes from that position up to the caret, so the caret ends right after the
      // insertion.
      EXPECT_EQ(row.result.substr(static_cast<std::size_t>(change.position - 1), static_cast<std::size_t>(change.inserted)),
                model.Buffer().TextBetween(change.position, model.PositionOf(model.Caret())));
    }
  }
}

// Unlike EditBuffer::InsertAt, which cuts the whole new text at its first CR LF ("xy" with
// "a\r\nb" gives "xa"), the model cuts only the inserted text, so the text after the caret
// survives as "xay".
TEST(EditModelTest, InsertNormalisesLineBreaks) {
  struct Row {
    const char* name;
    std::string text;
    EditLines lines;
    EditPlace caret;
    std::string inserted;
    std::string result;
    // In the row with an LF after an existing CR, the LF is judged within the inserted text alone.
    // It does not join that CR into a line break, and the CR stays bare in "a\rb".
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
    // In multi-line text the caret follows the last inserted byte. For example, "1\r\n2\r\n3"
    // typed into "xy" at {1, 1} leaves it at {3, 1}, just before "y".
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
    // The lines are "ab", "cd" and "ef". {1, 1} to {2, 1} selects "b\r\nc", four bytes, whichever
    // end is the anchor.
    EditModel model = MakeModel("ab\r\ncd\r\nef", EditLines::Multi);
    (void)model.Select(row.anchor, row.caret);
    // Read before Insert, so change.removed can be checked against the selection's byte count,
    // which is 2 for the lone CR LF of the third row.
    const std::string selected = model.SelectedText();
    const EditChange change = model.Insert("中");
    EXPECT_EQ(model.Text(), row.result);
    EXPECT_EQ(model.Caret(), row.after);
    EXPECT_EQ(change.removed, static_cast<int>(selected.size()));
    // inserted counts bytes, and "中" has two.
    EXPECT_EQ(change.inserted, 2);
  }
}

// A lone lead byte before the selection may pair up with the byte after it
// once the selection is deleted; the insertion still lands at the byte where
// the selection began, not at the caret's column counted in the joined text.
TEST(EditModelTest, InsertOverASelectionLandsWhereTheSelectionBegan) {
  // 'x' is 0x78 and can trail a lead byte, so in the first row the inserted "x" pairs with the
  // lone "\x81" before it. The caret at column 1 therefore stands after both bytes, at byte 3.
  struct Row {
    const char* name;
    std::string text;
    EditLines lines;
    EditPlace anchor, caret;
    std::string result;
    int position;  // the change's 1-based byte position
    EditPlace after;
  } rows[] = {
      {"line break between lead bytes", "\x81\r\nZ\x81" "A", EditLines::Multi, {1, 1}, {2, 1}, "\x81x\x81" "A", 2, {1, 1}},
      {"same, selected backwards", "\x81\r\nZ\x81" "A", EditLines::Multi, {2, 1}, {1, 1}, "\x81x\x81" "A", 2, {1, 1}},
      {"space between lead bytes", "\x81 \x81" "A", EditLines::Single, {1, 1}, {1, 2}, "\x81x\x81" "A", 2, {1, 1}},
      {"lone lead bytes on both sides", "\x81 \x81 ", EditLines::Single, {1, 2}, {1, 1}, "\x81x\x81 ", 2, {1, 1}},
      // Nothing joins here: the lead byte stays alone after the selection.
      {"lone lead byte after", "a\x81\r\n \x81", EditLines::Multi, {1, 1}, {2, 1}, "ax\x81", 2, {1, 2}},
      {"lone lead byte at the end", "ab\x81", EditLines::Single, {1, 0}, {1, 2}, "x\x81", 1, {1, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditModel model = MakeModel(row.text, row.lines);
    (void)model.Select(row.anchor, row.caret);
    const EditChange change = model.Insert("x");
    EXPECT_EQ(model.Text(), row.result);
    // The position is the byte where the selection began (byte 2 after "\x81"), not one found by
    // counting the caret's column through the joined text.
    EXPECT_EQ(change.position, row.position);
    EXPECT_EQ(model.Caret(), row.after);
    // The insertion leaves no selection, so the anchor sits at the caret.
    EXPECT_EQ(model.Anchor(), row.after);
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
    // Each byte of the string is typed as its own unit. The cast through unsigned char keeps a
    // byte above 0x7F from turning into a negative code.
    for (char c : row.typed) (void)model.Type(static_cast<unsigned char>(c), TableEncoder);
    EXPECT_EQ(model.Text(), row.result);
  }
  // Controls come as keys; surrogates are only halves of characters.
  const EditModel normal = MakeModel("");
  // Refused here: the listed C0 codes that arrive as keys, DEL, the ends of the C1 range, both
  // ends of the surrogate range, and a code past 0x10FFFF. 28 is accepted below, so not every code
  // under 32 is refused.
  for (char32_t code : {8u, 9u, 13u, 27u, 127u, 0x80u, 0x9Fu, 0xD800u, 0xDFFFu, 0x110000u})
    EXPECT_FALSE(normal.Accepts(code)) << std::hex << static_cast<unsigned>(code);
  for (char32_t code : {28u, 32u, 126u, 0xA0u, 0xE9u, 0x4E2Du, 0xFFFDu, 0x20000u})
    EXPECT_TRUE(normal.Accepts(code)) << std::hex << static_cast<unsigned>(code);
  // The numeric modes take no character past ASCII, full-width digits included.
  for (EditMode mode : {EditMode::Integer, EditMode::Decimal}) {
    const EditModel numeric = MakeModel("", EditLines::Single, mode);
    for (char32_t code : {0x4E2Du, 0xFF11u, 0xFF0Eu}) EXPECT_FALSE(numeric.Accepts(code)) << std::hex << static_cast<unsigned>(code);
  }
  // A Decimal "." refused because the text holds one, wherever it is.
  EditModel decimal = MakeModel("1.5", EditLines::Single, EditMode::Decimal);
  (void)decimal.SelectAll();
  // The selection holds the only ".", so typing would replace it, yet Accepts still refuses: the
  // check looks at the current text, not the text after the selection is removed.
  EXPECT_FALSE(decimal.Accepts('.'));
}

// units are UTF-16 units fed one at a time. A high surrogate waits for the next unit, and any
// other unit drops it, as the rows "dropped by ASCII" and "dropped by a character" show. The byte
// limit still applies after conversion, so with one byte left the two-byte "电" is refused but the
// one-byte euro sign goes in.
TEST(EditModelTest, TypedUnitsPastAsciiJoinConvertAndKeepTheRules) {
  struct Row {
    const char* name;
    EditMode mode;
    int maxLength;  // 0: no limit
    std::string text;
    std::vector<std::uint32_t> units;
    std::string result;
  } rows[] = {
      {"Chinese characters", EditMode::Normal, 0, "", {0x7535, ' ', 0x5F71}, "电 影"},
      {"é has a place in the code page", EditMode::Normal, 0, "", {0xE9}, "\xA8\xA6"},
      {"the euro sign is one byte", EditMode::Normal, 0, "", {0x20AC}, "\x80"},
      {"a character without a place", EditMode::Normal, 0, "", {0xC0, 'a'}, "a"},
      {"DEL and the C1 controls", EditMode::Normal, 0, "", {0x7F, 0x80, 0x9F}, ""},
      {"a surrogate pair is joined", EditMode::Normal, 0, "", {0xD840, 0xDC00, 0xD83D, 0xDE00}, "\x81\x40\x81\x41"},
      {"a lone low surrogate", EditMode::Normal, 0, "", {0xDC00, 'a'}, "a"},
      {"a high surrogate dropped by ASCII", EditMode::Normal, 0, "", {0xD840, 'a', 0xDC00}, "a"},
      {"a high surrogate dropped by a character", EditMode::Normal, 0, "", {0xD840, 0x7535, 0xDC00}, "电"},
      {"a second high surrogate replaces the first", EditMode::Normal, 0, "", {0xD83D, 0xD840, 0xDC00}, "\x81\x40"},
      {"a pair without a place", EditMode::Normal, 0, "", {0xD83D, 0xDE01, 'b'}, "b"},
      {"password", EditMode::Password, 0, "", {0x7535}, "电"},
      {"integer", EditMode::Integer, 0, "", {0x7535, '1', 0xFF12}, "1"},
      {"decimal", EditMode::Decimal, 0, "", {0x5F71, '.', 0xE9, '5'}, ".5"},
      {"read-only", EditMode::ReadOnly, 0, "x", {0x7535, 0xE9}, "x"},
      {"a pair fits the limit", EditMode::Normal, 4, "ab", {0x7535, 0x5F71}, "ab电"},
      {"one byte left takes no pair, but the euro sign", EditMode::Normal, 3, "ab", {0x7535, 0x20AC}, "ab\x80"},
      {"one byte left takes ASCII", EditMode::Normal, 3, "ab", {0x7535, 'c'}, "abc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The caret is moved to the end so that the typed characters append after the starting text.
    EditModel model = MakeModel(row.text, EditLines::Single, row.mode, row.maxLength);
    (void)model.PlaceCaret(model.End(), Extend::No);
    // Surrogate halves arrive in separate Type calls, so the pending high surrogate must persist
    // in the model between calls for pairs to join.
    for (std::uint32_t unit : row.units) (void)model.Type(unit, TableEncoder);
    EXPECT_EQ(model.Text(), row.result);
    // The caret follows the typed characters, never inside one.
    EXPECT_EQ(model.Caret(), model.End());
  }
}

// The bytes an encoder under test gives for every character.
std::string g_encoded;
// Ignores the character and returns g_encoded, so each row decides what the encoder gives for é.
std::string FixedEncoder(char32_t) { return g_encoded; }

// Only an encoding that is exactly one code-page character past ASCII is inserted: a lead byte
// with its trail, or a single byte such as 0x80 that cannot lead. An ASCII answer such as "?" or
// "e" is refused as a default character or a best fit.
TEST(EditModelTest, TypedCharacterGoesInOnlyAsOneCodePageCharacterPastAscii) {
  const struct {
    std::string encoded;
    bool inserted;
  } rows[] = {
      {"\xA8\xA6", true},
      {"\x80", true},
      {"", false},
      {"?", false},            // the default character
      {"e", false},            // a best fit
      {"??", false},           // a pair's two default characters
      {"\xB5", false},         // a lone lead byte would pair with the next byte
      {"\xB5\x0D", false},     // a lead byte without a trail byte
      {"电影", false},          // two characters
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.encoded));
    // Set before each model is built; FixedEncoder reads it when Type calls it, so each row sees
    // its own bytes.
    g_encoded = row.encoded;
    EditModel model = MakeModel("");
    // Every row types é (0xE9), and only the encoder's answer differs.
    const EditChange change = model.Type(0xE9, FixedEncoder);
    EXPECT_EQ(change.textChanged, row.inserted);
    EXPECT_EQ(model.Text(), row.inserted ? row.encoded : "");
  }
}

// ---- selecting ---------------------------------------------------------------------------

TEST(EditModelTest, SelectWordAtTakesAsciiWordsOrOneCharacter) {
  // Columns count characters: "中" and "文" are columns 12 and 13, "abc" is 14 to 16, and "x_y" is
  // 18 to 20, giving 21 columns in all.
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
    // The anchor goes to the word's start and the caret to its end. A column past either end is
    // first clamped to a character of the line: 99 picks "y" and -3 picks "hello".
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
  // A selection across lines includes the CR LF between them.
  EXPECT_EQ(model.SelectedText(), "文\r\na");
  (void)model.SelectAll();
  EXPECT_EQ(model.Anchor(), (EditPlace{1, 0}));
  // The end of "ab" on the last line is column 2.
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
    // caretMoved is set only when the caret's place changed. selectionChanged is set when either
    // end moved from the starting place, where both ends began.
    EXPECT_EQ(change.caretMoved, !(row.caret == row.from));
    EXPECT_EQ(change.selectionChanged, !(row.caret == row.from && row.anchor == row.from));
    EXPECT_FALSE(change.textChanged);
  }
}

// ---- setting the text ------------------------------------------------------------------

TEST(EditModelTest, SetTextIsNotLimitedAndPlacesTheCaret) {
  // The limit is 3 bytes, yet SetText stores all ten.
  EditModel model = MakeModel("", EditLines::Multi, EditMode::Normal, 3);
  const EditChange change = model.SetText("abcdef\r\n中", CaretPlacement::End);
  EXPECT_EQ(model.Text(), "abcdef\r\n中");
  EXPECT_EQ(model.Caret(), (EditPlace{2, 1}));
  EXPECT_EQ(model.Anchor(), model.Caret());
  EXPECT_TRUE(change.textChanged);
  // inserted counts bytes: 6 for "abcdef", 2 for the CR LF and 2 for "中".
  EXPECT_EQ(change.inserted, 10);
  // Setting the same text again still counts as a change of the text.
  EXPECT_TRUE(model.SetText(model.Text()).textChanged);
  // Without a placement, SetText puts the caret back at {1, 0}.
  EXPECT_EQ(model.Caret(), (EditPlace{1, 0}));
  // But typing stays within the limit.
  EXPECT_FALSE(model.Type('x', TableEncoder).Any());
}

TEST(EditModelTest, PasswordDisplayFollowsTheModeAtSetText) {
  EditModel model = MakeModel("ab");
  // Mode changes the checks at once but not the buffer's display, so the shown text stays "ab"
  // until the next SetText passes the mode on.
  model.Mode(EditMode::Password);
  // The checks follow at once, the display from the next SetText.
  EXPECT_EQ(model.Buffer().LineText(1, std::nullopt, LineDisplay::Shown), "ab");
  (void)model.SetText("ab中");
  // "ab中" has three characters, so it shows three mask characters. With no mask set in the
  // settings, the mask is "*".
  EXPECT_EQ(model.Buffer().LineText(1, std::nullopt, LineDisplay::Shown), "***");
}

}  // namespace
