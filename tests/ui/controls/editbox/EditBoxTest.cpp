// EditBox driven with real key and mouse messages posted to its host window:
// editing at the edges, selection by keys and pointer, numeric, password and
// read-only modes, double-byte text (also broken), the clipboard in both
// text formats, the input method, the context menu, scrolling, a reader on
// another thread, and very long pastes.
#include "ui/controls/editbox/EditBox.h"

#include <imm.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/support/ClipboardContent.h"
#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/ModalScript.h"
#include "tests/ui/support/Pixels.h"
#include "tests/ui/support/PostedInput.h"
#include "ui/controls/editbox/DbcsText.h"
#include "ui/controls/editbox/EditContextMenu.h"

namespace {

using Place = EditBox::Place;
using ui_test::HeldKeys;

const RectF kSingleRect(20, 20, 200, 24);
const RectF kMultiRect(20, 60, 240, 120);

class EditBoxTest : public ui_test::HostWindowFixture {
 protected:
  void TearDown() override {
    EditContextMenu().SetOnShown({});
    CloseHost();
    boxes.clear();
  }

  EditBox& MakeBox(EditBoxOptions options = {}, RectF rect = kSingleRect) {
    boxes.push_back(std::make_unique<EditBox>());
    EditBox& box = *boxes.back();
    EXPECT_TRUE(box.Create(window, rect, options));
    box.SetChangeHandler([this](Element*, EditBox* changed) { changes.push_back(changed->Buffer().Text()); });
    return box;
  }
  EditBox& MakeMultiLine(const std::string& text, int scrollBars = kEditBothBars) {
    EditBoxOptions options;
    options.text = text;
    options.multiLine = true;
    options.scrollBars = scrollBars;
    return MakeBox(options, kMultiRect);
  }

  // A single-line box holding `text`, given the focus, caret at `caret`.
  EditBox& MakeFocused(const std::string& text, Place caret = {1, 0}) {
    EditBoxOptions options;
    options.text = text;
    EditBox& box = MakeBox(options);
    Focus(box, caret);
    return box;
  }
  // A table's next row starts on a new host window, without the old boxes.
  void NextRow() {
    OpenHost();
    boxes.clear();
  }

  // The middle of the character at `column` of `line`, in host client
  // coordinates (read from the caret positions on both sides of it).
  POINT PointAt(EditBox& box, int line, int column) {
    box.Select({line, column}, {line, column});
    const RectF left = box.CaretRect();
    box.Select({line, column + 1}, {line, column + 1});
    const RectF right = box.CaretRect();
    const RectF e = box.Bounds();
    return POINT{static_cast<int>(e.X + (left.X + right.X) / 2), static_cast<int>(e.Y + left.Y + left.Height / 2)};
  }
  // Gives the box the focus with a press in its text, then puts the caret.
  void Focus(EditBox& box, Place caret = {1, 0}) {
    const RectF e = box.Bounds();
    Click(static_cast<int>(e.X + 4), static_cast<int>(e.Y + e.Height / 2));
    ASSERT_TRUE(box.HasFocus());
    box.Select(caret, caret);
  }
  // Finishes a composition of `text` in the host's input context and pumps
  // what follows. With an input method that does not finish compositions on
  // request (the box's text unchanged), sends the result message itself, as
  // the input method would. False when the context refused the text.
  bool Compose(EditBox& box, std::wstring text) {
    const std::string before = box.Text();
    HIMC context = ImmGetContext(window);
    if (!context) return false;
    const bool set = ImmSetCompositionStringW(context, SCS_SETSTR, text.data(),
                                              static_cast<DWORD>(text.size() * sizeof(wchar_t)), nullptr, 0);
    if (set) ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    ImmReleaseContext(window, context);
    ui_test::PumpMessages();
    if (set && box.Text() == before) SendMessageW(window, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    return set;
  }
  void Shifted(WPARAM key) {
    HeldKeys shift({VK_SHIFT});
    Type(key);
  }
  void Control(WPARAM key) {
    HeldKeys control({VK_CONTROL});
    Type(key);
  }

  std::vector<std::unique_ptr<EditBox>> boxes;
  std::vector<std::string> changes;
};

// ---- editing at the edges ----------------------------------------------------------

TEST_F(EditBoxTest, SingleLinePasteKeepsOnlyTheFirstLine) {
  struct Row {
    const char* name;
    std::string text;
    Place caret;
    std::string pasted;
    std::string result;
    int column;
  } rows[] = {
      {"into an empty box", "", {1, 0}, "a\r\nb", "a", 1},
      {"in the middle: the rest of the line stays", "xy", {1, 1}, "a\r\nb", "xay", 2},
      {"lone LFs vanish", "", {1, 0}, "a\nb", "ab", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditBox& box = MakeFocused(row.text, row.caret);
    ASSERT_TRUE(ui_test::PutAnsiOnClipboard(row.pasted));
    Control('V');
    EXPECT_EQ(box.Text(), row.result);
    EXPECT_EQ(box.Caret(), (Place{1, row.column}));
    NextRow();
  }
}

TEST_F(EditBoxTest, BackspaceAndDeleteAtTheEdges) {
  struct Row {
    const char* name;
    Place caret;
    WPARAM key;
    std::string result;
    Place after;
  } rows[] = {
      {"Backspace at (1, 0) changes nothing", {1, 0}, VK_BACK, "ab\r\ncd", {1, 0}},
      {"Backspace at column 0 of line 2 joins the lines", {2, 0}, VK_BACK, "abcd", {1, 2}},
      {"Backspace deletes one letter", {2, 2}, VK_BACK, "ab\r\nc", {2, 1}},
      {"Delete without a selection changes nothing", {1, 1}, VK_DELETE, "ab\r\ncd", {1, 1}},
      {"Delete at the very end changes nothing", {2, 2}, VK_DELETE, "ab\r\ncd", {2, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditBox& box = MakeMultiLine("ab\r\ncd");
    Focus(box, row.caret);
    changes.clear();
    Type(row.key);
    EXPECT_EQ(box.Text(), row.result);
    EXPECT_EQ(box.Caret(), row.after);
    // The change handler ran exactly when the text changed.
    EXPECT_EQ(changes.size(), row.result == "ab\r\ncd" ? 0u : 1u);
    NextRow();
  }
}

TEST_F(EditBoxTest, ShiftLeftTwiceThenTypingReplacesTheTwoCharacters) {
  EditBox& box = MakeFocused("ab中文", {1, 4});
  Shifted(VK_LEFT);
  Shifted(VK_LEFT);
  EXPECT_EQ(box.Anchor(), (Place{1, 4}));
  EXPECT_EQ(box.SelectedText(), "中文");
  TypeText("x");
  EXPECT_EQ(box.Text(), "abx");
  EXPECT_EQ(box.Caret(), (Place{1, 3}));
}

TEST_F(EditBoxTest, CaretMovesStopAtTheEdgesOfTheText) {
  EditBox& box = MakeMultiLine("ab\r\ncd\r\nef");
  struct Row {
    const char* name;
    Place from;
    WPARAM key;
    Place to;
  } rows[] = {
      {"Up on line 1 stays", {1, 1}, VK_UP, {1, 1}},
      {"Right at the end of the last line stays", {3, 2}, VK_RIGHT, {3, 2}},
      {"Right at the end of the line before the last", {2, 2}, VK_RIGHT, {3, 0}},
      {"Left at (1, 0) stays", {1, 0}, VK_LEFT, {1, 0}},
      {"Left at column 0 goes to the previous line's end", {2, 0}, VK_LEFT, {1, 2}},
      {"Down on the last line stays", {3, 1}, VK_DOWN, {3, 1}},
      {"End", {2, 0}, VK_END, {2, 2}},
      {"Home", {2, 2}, VK_HOME, {2, 0}},
  };
  Focus(box);
  for (const Row& row : rows) {
    box.Select(row.from, row.from);
    Type(row.key);
    EXPECT_EQ(box.Caret(), row.to) << row.name;
    EXPECT_EQ(box.Anchor(), row.to) << row.name;
  }
}

TEST_F(EditBoxTest, ReadingTheText) {
  EditBoxOptions hundred;
  hundred.text = "100";
  EXPECT_EQ(MakeBox(hundred).Text(), "100");
  EXPECT_EQ(MakeMultiLine("ab\r\ncd").Text(), "ab\r\ncd");
  EXPECT_EQ(MakeBox().Text(), "");
  // A single-line box given several lines keeps the first.
  EditBoxOptions lines;
  lines.text = "one\r\ntwo";
  EXPECT_EQ(MakeBox(lines).Text(), "one");
  // Set by program: caret at the end on request, the change handler told.
  EditBox& box = MakeMultiLine("");
  changes.clear();
  box.Text("x\r\nyz", CaretPlacement::End);
  EXPECT_EQ(box.Caret(), (Place{2, 2}));
  EXPECT_EQ(changes, std::vector<std::string>{"x\r\nyz"});
}

// ---- modes ----------------------------------------------------------------------------

TEST_F(EditBoxTest, IntegerAndDecimalModesDropRefusedCharacters) {
  struct Row {
    EditMode mode;
    std::string typed;
    std::string result;
  } rows[] = {
      {EditMode::Integer, "1a-2", "1-2"},
      {EditMode::Integer, "3.5 x", "35"},
      {EditMode::Decimal, "1.2.3", "1.23"},
      {EditMode::Decimal, "-4/5e", "-4/5"},
      {EditMode::Normal, "1a-2.", "1a-2."},
  };
  for (const Row& row : rows) {
    EditBoxOptions options;
    options.mode = row.mode;
    EditBox& box = MakeBox(options);
    Focus(box);
    TypeText(row.typed);
    EXPECT_EQ(box.Text(), row.result) << "typed " << row.typed;
    NextRow();
  }
}

TEST_F(EditBoxTest, PasswordModeRefusesCopyMenuWordSelectionAndShiftExtension) {
  EditBoxOptions options;
  options.mode = EditMode::Password;
  options.text = "secret word";
  EditBox& box = MakeBox(options);
  Focus(box, {1, 3});
  ASSERT_TRUE(ui_test::PutAnsiOnClipboard("sentinel"));
  // Ctrl+A, Ctrl+C and Ctrl+X do nothing.
  Control('A');
  EXPECT_EQ(box.Anchor(), box.Caret());
  box.Select({1, 0}, {1, 6});
  Control('C');
  Control('X');
  EXPECT_EQ(ui_test::ClipboardAnsi(), "sentinel");
  EXPECT_EQ(box.Text(), "secret word");
  // Shift does not extend.
  box.Select({1, 3}, {1, 3});
  Shifted(VK_RIGHT);
  EXPECT_EQ(box.Anchor(), (Place{1, 4}));
  EXPECT_EQ(box.Caret(), (Place{1, 4}));
  // A double click selects nothing.
  const POINT inWord = PointAt(box, 1, 2);
  DoubleClick(inWord.x, inWord.y);
  EXPECT_EQ(box.Anchor(), box.Caret());
  // No context menu (if one opened, the script closes it and says so).
  bool menuShown = false;
  EditContextMenu().SetOnShown([&](HWND, bool) { menuShown = true; });
  ui_test::ModalScript closer({[] {
    ui_test::ModalScript::CloseThreadPopups();
    return true;
  }});
  RightClick(inWord.x, inWord.y);
  EXPECT_FALSE(menuShown);
  // The password characters are drawn, one per character.
  EXPECT_EQ(box.Buffer().LineText(1, std::nullopt, LineDisplay::Shown), "***********");
}

TEST_F(EditBoxTest, ReadOnlyAllowsCopyAndSelectAllOnly) {
  EditBoxOptions options;
  options.mode = EditMode::ReadOnly;
  options.text = "fixed";
  EditBox& box = MakeBox(options);
  Focus(box);
  ASSERT_TRUE(ui_test::PutAnsiOnClipboard("other"));
  changes.clear();
  TypeText("abc");
  Control('V');
  Type(VK_BACK);
  box.Select({1, 0}, {1, 3});
  {
    // Ctrl+X is not a command here: the host gets the key back.
    HeldKeys control({VK_CONTROL});
    EXPECT_EQ(box.HandleKey('X', EditBox::KeySource::Keyboard), kNotHandled);
    Type('X');
  }
  EXPECT_EQ(box.Text(), "fixed");
  EXPECT_TRUE(changes.empty());
  Control('C');
  EXPECT_EQ(ui_test::ClipboardAnsi(), "fix");
  EXPECT_EQ(ui_test::ClipboardUnicode(), L"fix");

  // The context menu offers copy and select all only.
  std::vector<int> states;
  HWND menu = nullptr;
  EditContextMenu().SetOnShown([&](HWND shown, bool) { menu = shown; });
  ui_test::ModalScript script({[&] { return menu && IsWindowVisible(menu); },
                               [&] {
                                 for (int i = 1; i <= 5; ++i) states.push_back(EditContextMenu().ItemState(i));
                                 ui_test::PostKeyTo(menu, VK_ESCAPE);
                                 return true;
                               }});
  const RectF e = box.Bounds();
  RightClick(static_cast<int>(e.X + 20), static_cast<int>(e.Y + 10));
  EXPECT_FALSE(script.TimedOut());
  EXPECT_EQ(states, (std::vector<int>{kMenuItemDisabled, kMenuItemNormal, kMenuItemDisabled, kMenuItemNormal,
                                      kMenuItemNormal}));
}

// ---- characters typed without a composition ------------------------------------------------

TEST_F(EditBoxTest, UnicodeCharactersTypedAsWmCharGoInAsCodePage936) {
  struct Row {
    const char* name;
    EditMode mode;
    int maxLength;
    std::string text;
    std::vector<WPARAM> units;  // UTF-16 units, one WM_CHAR each
    std::string result;
  } rows[] = {
      {"a keyword", EditMode::Normal, 0, "", {0x7535, 0x5F71, ' ', 0x5408, 0x96C6}, "电影 合集"},
      {"é has a place in code page 936", EditMode::Normal, 0, "", {0x00E9}, "\xA8\xA6"},
      {"À has none, and no best fit", EditMode::Normal, 0, "", {0x00C0, 'A'}, "A"},
      {"a pair beyond the BMP", EditMode::Normal, 0, "", {0xD840, 0xDC00, 'a'}, "a"},
      {"an emoji", EditMode::Normal, 0, "", {0xD83D, 0xDE00, 0x7535}, "电"},
      {"a lone low surrogate", EditMode::Normal, 0, "", {0xDC00, 'b'}, "b"},
      {"a high surrogate before a character", EditMode::Normal, 0, "", {0xD840, 0x7535, 0xDC00}, "电"},
      {"integer", EditMode::Integer, 0, "", {0x7535, '1', 0xFF12}, "1"},
      {"decimal", EditMode::Decimal, 0, "", {0x5F71, '2'}, "2"},
      {"read-only", EditMode::ReadOnly, 0, "x", {0x7535, 0x00E9}, "x"},
      {"one byte left", EditMode::Normal, 3, "ab", {0x7535, 'c'}, "abc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditBoxOptions options;
    options.mode = row.mode;
    options.maxLength = row.maxLength;
    options.text = row.text;
    EditBox& box = MakeBox(options);
    Focus(box, {1, 100});
    changes.clear();
    for (WPARAM unit : row.units) Key(WM_CHAR, unit);
    EXPECT_EQ(box.Text(), row.result);
    EXPECT_EQ(box.Caret(), (Place{1, dbcs::CharacterCount(row.result)}));
    // One change for each character that went in, none for the refused.
    EXPECT_EQ(static_cast<int>(changes.size()), dbcs::CharacterCount(row.result) - dbcs::CharacterCount(row.text));
    NextRow();
  }
}

// ---- the pointer ----------------------------------------------------------------------

TEST_F(EditBoxTest, DoubleClickSelectsAWordAndAThirdPressTheLine) {
  EditBox& box = MakeFocused("hello world");
  const POINT inHello = PointAt(box, 1, 1);
  DoubleClick(inHello.x, inHello.y);
  EXPECT_EQ(box.SelectedText(), "hello");
  // A third press within 500 ms: the whole line.
  Click(inHello.x, inHello.y);
  EXPECT_EQ(box.SelectedText(), "hello world");

  // A third press after more than 500 ms places the caret.
  DoubleClick(inHello.x, inHello.y);
  EXPECT_EQ(box.SelectedText(), "hello");
  ui_test::PumpFor(EditBox::kTripleClickWindow + 100);
  Click(inHello.x, inHello.y);
  EXPECT_EQ(box.SelectedText(), "");
  EXPECT_EQ(box.Caret().line, 1);

  // A double click on the space selects that one space, on either half.
  const POINT onSpace = PointAt(box, 1, 5);
  for (int dx : {-1, 1}) {
    ui_test::PumpFor(EditBox::kTripleClickWindow + 100);
    DoubleClick(onSpace.x + dx, onSpace.y);
    EXPECT_EQ(box.SelectedText(), " ") << dx;
  }
  // On the right half of "o": still the word.
  const POINT onO = PointAt(box, 1, 4);
  ui_test::PumpFor(EditBox::kTripleClickWindow + 100);
  DoubleClick(onO.x + 1, onO.y);
  EXPECT_EQ(box.SelectedText(), "hello");
}

TEST_F(EditBoxTest, PressAndDragSelectWithThePointer) {
  EditBox& box = MakeFocused("abcdefgh");
  const POINT b = PointAt(box, 1, 1);
  const POINT f = PointAt(box, 1, 5);
  box.Select({1, 0}, {1, 0});
  // The press lands left of the middle of "b": the caret before it.
  Press(b.x - 1, b.y);
  EXPECT_EQ(box.Caret(), (Place{1, 1}));
  MoveMouse(f.x + 1, f.y);
  Release(f.x + 1, f.y);
  EXPECT_EQ(box.Anchor(), (Place{1, 1}));
  EXPECT_EQ(box.Caret(), (Place{1, 6}));
  EXPECT_EQ(box.SelectedText(), "bcdef");
  // The selection is drawn: the selection colour between the two ends.
  const RectF e = box.Bounds();
  const ARGB pixel = ui_test::SurfacePixel(box, static_cast<int>((b.x + f.x) / 2 - e.X), static_cast<int>(b.y - e.Y) + 4);
  EXPECT_TRUE(ui_test::NearRgb(pixel, 0x3399FF, 40)) << std::hex << pixel;
}

// ---- double-byte text ---------------------------------------------------------------

TEST_F(EditBoxTest, LeftRightAndBackspaceTakeWholeDoubleByteCharacters) {
  EditBox& box = MakeFocused("中a文", {1, 3});
  Type(VK_LEFT);
  EXPECT_EQ(box.Caret(), (Place{1, 2}));
  Shifted(VK_LEFT);
  EXPECT_EQ(box.SelectedText(), "a");
  Type(VK_RIGHT);
  Type(VK_RIGHT);
  EXPECT_EQ(box.Caret(), (Place{1, 3}));
  Type(VK_BACK);
  EXPECT_EQ(box.Text(), "中a");
  Type(VK_BACK);
  EXPECT_EQ(box.Text(), "中");
  Type(VK_BACK);
  EXPECT_EQ(box.Text(), "");
  Type(VK_BACK);
  EXPECT_EQ(box.Text(), "");
}

TEST_F(EditBoxTest, BrokenDoubleByteTextNeverSplitsOrRunsPastTheEnd) {
  struct Row {
    const char* name;
    std::string text;
    int characters;
    std::string afterOneBackspace;
  } rows[] = {
      {"a lead byte at the end", "ab\xD6", 3, "ab"},
      {"a lone 0x80 before a letter", "\x80z", 2, "\x80"},
      {"0xFF before a pair", "\xFF中", 2, "\xFF"},
      {"a lead byte before a pair", "中\xD6", 2, "中"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditBox& box = MakeFocused(row.text);
    Type(VK_END);
    EXPECT_EQ(box.Caret(), (Place{1, row.characters}));
    Type(VK_RIGHT);  // nothing past the end
    EXPECT_EQ(box.Caret(), (Place{1, row.characters}));
    Type(VK_BACK);
    EXPECT_EQ(box.Text(), row.afterOneBackspace);
    // Walking left character by character visits every boundary once.
    int steps = 0;
    for (; box.Caret().column > 0 && steps < 10; ++steps) Type(VK_LEFT);
    EXPECT_EQ(steps, row.characters - 1);
    NextRow();
  }
}

// ---- the clipboard -------------------------------------------------------------------

TEST_F(EditBoxTest, ChineseTextRoundTripsThroughBothClipboardFormats) {
  const std::string text = "中文 abc，测试";
  const std::wstring wide = L"\u4E2D\u6587 abc\uFF0C\u6D4B\u8BD5";
  for (const bool unicode : {true, false}) {
    SCOPED_TRACE(unicode ? "CF_UNICODETEXT" : "CF_TEXT");
    EditBox& box = MakeBox();
    Focus(box);
    ASSERT_TRUE(unicode ? ui_test::PutUnicodeOnClipboard(wide) : ui_test::PutAnsiOnClipboard(text));
    Control('V');
    EXPECT_EQ(box.Text(), text);
    EXPECT_EQ(box.Caret(), (Place{1, 9}));
    // And back out: select all, copy; both formats hold it.
    ASSERT_TRUE(ui_test::PutAnsiOnClipboard("x"));
    Control('A');
    Control('C');
    EXPECT_EQ(ui_test::ClipboardUnicode(), wide);
    EXPECT_EQ(ui_test::ClipboardAnsi(), text);
    // Cut empties the box.
    Control('X');
    EXPECT_EQ(box.Text(), "");
    EXPECT_EQ(ui_test::ClipboardAnsi(), text);
    NextRow();
  }
}

TEST_F(EditBoxTest, ContextMenuCommandsReachTheBox) {
  EditBox& box = MakeFocused("menu text");
  box.Select({1, 0}, {1, 4});
  ASSERT_TRUE(ui_test::PutAnsiOnClipboard("x"));
  HWND menu = nullptr;
  std::vector<int> states;
  EditContextMenu().SetOnShown([&](HWND shown, bool) { menu = shown; });
  // Item 1 (cut) of the menu: 8 pixels from the top, 22 per item.
  ui_test::ModalScript script({[&] { return menu && IsWindowVisible(menu); },
                               [&] {
                                 for (int i = 1; i <= 5; ++i) states.push_back(EditContextMenu().ItemState(i));
                                 ui_test::PostClickTo(menu, 40, 8 + 11);
                                 return true;
                               }});
  const RectF e = box.Bounds();
  RightClick(static_cast<int>(e.X + 30), static_cast<int>(e.Y + 10));
  ui_test::PumpMessages();
  EXPECT_FALSE(script.TimedOut());
  EXPECT_EQ(states, (std::vector<int>{kMenuItemNormal, kMenuItemNormal, kMenuItemNormal, kMenuItemNormal,
                                      kMenuItemNormal}));
  EXPECT_EQ(box.Text(), " text");
  EXPECT_EQ(ui_test::ClipboardAnsi(), "menu");
}

// ---- the input method --------------------------------------------------------------------

TEST_F(EditBoxTest, InputMethodResultIsInsertedAtTheCaretAndItsWindowFollows) {
  EditBox& box = MakeFocused("ab", {1, 1});
  Type(VK_RIGHT);
  Type(VK_LEFT);  // a caret move places the system caret and the composition window
  HIMC context = ImmGetContext(window);
  ASSERT_NE(context, nullptr);
  COMPOSITIONFORM form{};
  ASSERT_TRUE(ImmGetCompositionWindow(context, &form));
  const RectF e = box.Bounds();
  EXPECT_EQ(form.ptCurrentPos.x, static_cast<LONG>(e.X + box.CaretRect().X));
  EXPECT_EQ(form.ptCurrentPos.y, static_cast<LONG>(e.Y + box.CaretRect().Y));
  POINT caret{};
  GetCaretPos(&caret);
  EXPECT_EQ(caret.x, form.ptCurrentPos.x);

  ImmReleaseContext(window, context);

  // The result string of a finished composition goes in at the caret.
  ASSERT_TRUE(Compose(box, L"\u4E2D\u6587")) << "ImmSetCompositionString refused the composition";  // 中文
  EXPECT_EQ(box.Text(), "a中文b");
  EXPECT_EQ(box.Caret(), (Place{1, 3}));
}

// A composition's result goes in once: whole from WM_IME_COMPOSITION when it
// holds anything past ASCII (the box answers it, so no WM_IME_CHAR or WM_CHAR
// follows), as WM_CHAR units when it is plain ASCII.
TEST_F(EditBoxTest, InputMethodResultGoesInExactlyOnce) {
  struct Row {
    const wchar_t* composed;
    std::string result;
    std::size_t changes;
    bool asCharacters;  // WM_IME_CHAR and WM_CHAR reach the host
  } rows[] = {
      {L"\u7535\u5F71", "a电影b", 1, false},
      {L"x\u5F71", "ax影b", 1, false},
      {L"xy", "axyb", 2, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.result);
    EditBox& box = MakeFocused("ab", {1, 1});
    int characterMessages = 0;
    host->SetMessageHook([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
      if (message == WM_CHAR || message == WM_IME_CHAR) ++characterMessages;
      return kNotHandled;
    });
    changes.clear();
    const bool composed = Compose(box, row.composed);
    // Whatever the default handling sends on arrives by now.
    ui_test::PumpFor(100);
    host->SetMessageHook({});
    ASSERT_TRUE(composed) << "ImmSetCompositionString refused the composition";
    EXPECT_EQ(box.Text(), row.result);
    EXPECT_EQ(changes.size(), row.changes);
    EXPECT_EQ(characterMessages > 0, row.asCharacters) << characterMessages << " character messages";
    NextRow();
  }
}

// ---- scrolling ----------------------------------------------------------------------------

TEST_F(EditBoxTest, TypingPastTheBottomScrollsAndTheBarsFollowBothWays) {
  EditBox& box = MakeMultiLine("");
  Focus(box);
  for (int i = 0; i < 20; ++i) {
    TypeText("line");
    Type(VK_RETURN);
  }
  ASSERT_EQ(box.Buffer().LineCount(), 21);
  ScrollBar* bar = box.VerticalBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_LT(box.VerticalOffset(), 0);
  EXPECT_EQ(bar->Position(), -box.VerticalOffset());
  EXPECT_EQ(bar->Maximum(), box.Buffer().TotalHeight() - static_cast<int>(box.TextRect().Height));
  // The caret is inside the text rectangle.
  EXPECT_GE(box.CaretRect().Y + 2, box.TextRect().Y);
  EXPECT_LE(box.CaretRect().Y + box.CaretRect().Height, box.TextRect().Y + box.TextRect().Height + 2);

  // Dragging the bar's thumb to the top scrolls the text back.
  const RectF b = bar->Bounds();
  const int thumbY = static_cast<int>(b.Y) + bar->ThumbPixel() + bar->ThumbLength() / 2;
  Press(static_cast<int>(b.X) + 5, thumbY);
  MoveMouse(static_cast<int>(b.X) + 5, thumbY - 400);
  Release(static_cast<int>(b.X) + 5, thumbY - 400);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(box.VerticalOffset(), 0);

  // The wheel scrolls three lines down.
  const RectF e = box.Bounds();
  Wheel(static_cast<int>(e.X + 40), static_cast<int>(e.Y + 40), -WHEEL_DELTA);
  EXPECT_EQ(box.VerticalOffset(), -3 * box.Buffer().LineHeight());
}

TEST_F(EditBoxTest, LongLineScrollsSidewaysToKeepTheCaretInView) {
  EditBox& box = MakeMultiLine("");
  Focus(box);
  TypeText(std::string(80, 'w'));
  EXPECT_LT(box.HorizontalOffset(), 0);
  EXPECT_EQ(box.HorizontalBar()->Position(), -box.HorizontalOffset());
  EXPECT_LE(box.CaretRect().X, box.TextRect().X + box.TextRect().Width);
  Type(VK_HOME);
  EXPECT_EQ(box.HorizontalOffset(), 0);
}

// ---- threads ------------------------------------------------------------------------------

TEST_F(EditBoxTest, AWorkerReadingTheTextNeverSeesTornText) {
  EditBox& box = MakeBox();
  Focus(box);
  std::set<std::string> held{""};
  box.SetChangeHandler([&](Element*, EditBox* changed) { held.insert(changed->Buffer().Text()); });
  constexpr int kReads = 10000;
  std::vector<std::string> reads;
  reads.reserve(kReads);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < kReads; ++i) reads.push_back(box.Text());
    done = true;
  });
  // Type, and start over (select all, type over it) every 30 characters.
  int typed = 0;
  while (!done) {
    if (typed % 30 == 29) Control('A');
    TypeText(std::string(1, static_cast<char>('a' + typed % 26)));
    ++typed;
  }
  worker.join();
  ASSERT_EQ(reads.size(), static_cast<size_t>(kReads));
  int unknown = 0;
  for (const std::string& read : reads) unknown += held.count(read) ? 0 : 1;
  EXPECT_EQ(unknown, 0);
  EXPECT_GT(held.size(), 2u);
}

// ---- long pastes --------------------------------------------------------------------------

TEST_F(EditBoxTest, AMegabytePasteStaysCorrect) {
  constexpr int kDefaultLimit = -1;
  struct Row {
    const char* name;
    std::string pasted;
    int maxLength;
    std::string expected;
  } rows[] = {
      // The default limit is the system edit control's 32767 bytes.
      {"one megabyte line into a box with the default limit", std::string(1 << 20, 'x'), kDefaultLimit,
       std::string(32767, 'x')},
      {"one megabyte line into a box without a limit", std::string(1 << 20, 'x'), 0, std::string(1 << 20, 'x')},
      {"a megabyte of lines keeps the first", "first\r\n" + std::string(1 << 20, 'y'), 0, "first"},
      {"a megabyte of 中 into a box of 101 bytes", [] {
         std::string s;
         for (int i = 0; i < (1 << 19); ++i) s += "中";
         return s;
       }(), 101, [] {
         std::string s;
         for (int i = 0; i < 50; ++i) s += "中";
         return s;
       }()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditBoxOptions options;
    if (row.maxLength != kDefaultLimit) options.maxLength = row.maxLength;
    EditBox& box = MakeBox(options);
    Focus(box);
    ASSERT_TRUE(ui_test::PutAnsiOnClipboard(row.pasted));
    const DWORD start = GetTickCount();
    Control('V');
    const DWORD pasteMs = GetTickCount() - start;
    const std::string text = box.Text();
    EXPECT_EQ(text.size(), row.expected.size());
    EXPECT_TRUE(text == row.expected);
    // A key after the paste: the box still answers.
    const DWORD keyStart = GetTickCount();
    Type(VK_HOME);
    TypeText("!");
    const DWORD keyMs = GetTickCount() - keyStart;
    // Figures only: how long these take depends on the machine and its load,
    // so the cost of typing at size is measured in bench_editbox, not here.
    std::printf("[ figures  ] %s: paste %lu ms, next keystroke %lu ms\n", row.name, pasteMs, keyMs);
    NextRow();
  }
}

// ---- kept measurements --------------------------------------------------------------------

TEST_F(EditBoxTest, AnEditMeasuresOnlyTheLinesItTouched) {
  std::string text;
  for (int line = 1; line <= 1000; ++line) text += "line " + std::to_string(line) + "\r\n";
  EditBox& box = MakeMultiLine(text);
  Focus(box, {3, 2});
  struct Row {
    const char* name;
    std::function<void()> input;
    int measured;
  } rows[] = {
      {"a letter typed in line 3 of 1,000", [&] { TypeText("x"); }, 1},
      {"Enter splits the line in two", [&] { Type(VK_RETURN); }, 2},
      {"Backspace joins them again", [&] { Type(VK_BACK); }, 1},
      {"two pasted lines: the line they split and the one they add", [&] {
         ASSERT_TRUE(ui_test::PutAnsiOnClipboard("ab\r\ncd"));
         Control('V');
       }, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.input();
    EXPECT_EQ(box.Buffer().LinesMeasuredLastTime(), row.measured);
  }
  EXPECT_EQ(box.Buffer().LineText(3), "lixab");
  EXPECT_EQ(box.Buffer().LineText(4), "cdne 3");
  EXPECT_EQ(box.Buffer().LineCount(), 1002);
}

// ---- pixels --------------------------------------------------------------------------------

// The box's surface and its area of the host's back buffer, read whole.
struct BoxPicture {
  std::vector<ARGB> surface;
  std::vector<DWORD> composed;
};

BoxPicture TakePicture(EditBox& box, HostWindow& host) {
  BoxPicture picture;
  const int width = box.Width(), height = box.Height();
  picture.surface.resize(static_cast<std::size_t>(width) * height);
  Gdiplus::BitmapData data{};
  Gdiplus::Rect whole(0, 0, width, height);
  if (gdip::GdipBitmapLockBits(box.SurfaceBitmap(), &whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) ==
      Gdiplus::Ok) {
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const ARGB*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
      std::copy(row, row + width, picture.surface.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    gdip::GdipBitmapUnlockBits(box.SurfaceBitmap(), &data);
  }
  // The back buffer is a bottom-up DIB; GDI may still be drawing into it.
  const Surface& back = host.BackBuffer();
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(back.Bits());
  for (int y = box.Top(); y < box.Top() + height; ++y) {
    const DWORD* row = pixels + static_cast<std::ptrdiff_t>(back.Height() - 1 - y) * back.Width();
    picture.composed.insert(picture.composed.end(), row + box.Left(), row + box.Left() + width);
  }
  return picture;
}

// Pixels that differ between two readings of a box, outside the column of
// the caret (drawn on the back buffer alone, and blinking).
int DifferingPixels(const std::vector<DWORD>& a, const std::vector<DWORD>& b, int width, int caretColumn) {
  int differing = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int x = static_cast<int>(i % static_cast<std::size_t>(width));
    if (a[i] != b[i] && std::abs(x - caretColumn) > 1) ++differing;
  }
  return differing;
}

TEST_F(EditBoxTest, RepaintingTheChangedRowsGivesTheWholeRepaintsPixels) {
  EditBox& box = MakeMultiLine("first line\r\nsecond line\r\n中文第三行\r\nfourth\r\nfifth line\r\nsixth");
  Focus(box, {2, 3});
  const RectF e = box.Bounds();
  struct Row {
    const char* name;
    std::function<void()> input;
  } rows[] = {
      {"typing in a line", [&] { TypeText("ab"); }},
      {"Enter moves the lines below", [&] { Type(VK_RETURN); }},
      {"Backspace joins two lines", [&] { Type(VK_BACK); }},
      {"Shift+Down selects across lines", [&] { Shifted(VK_DOWN); }},
      {"Shift+Down again grows the selection", [&] { Shifted(VK_DOWN); }},
      {"Shift+Up shrinks it", [&] { Shifted(VK_UP); }},
      {"typing replaces the selection", [&] { TypeText("z"); }},
      {"a caret movement alone", [&] { Type(VK_UP); }},
      {"a press elsewhere", [&] { Click(static_cast<int>(e.X + 30), static_cast<int>(e.Y + 60)); }},
      {"select all", [&] { Control('A'); }},
      {"Delete empties the box", [&] { Type(VK_DELETE); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.input();
    const BoxPicture changed = TakePicture(box, *host);
    // The whole box repainted and composed from scratch.
    box.Redraw();
    const BoxPicture whole = TakePicture(box, *host);
    EXPECT_TRUE(changed.surface == whole.surface);
    const int caretColumn = static_cast<int>(e.X + box.CaretRect().X) - box.Left();
    EXPECT_EQ(DifferingPixels(changed.composed, whole.composed, box.Width(), caretColumn), 0);
  }
}


TEST_F(EditBoxTest, TheCaretBlinksOnTheBackBuffer) {
  EditBox& box = MakeFocused("caret", {1, 2});
  Type(VK_RIGHT);
  const RectF e = box.Bounds();
  const int x = static_cast<int>(e.X + box.CaretRect().X);
  const int y = static_cast<int>(e.Y + box.CaretRect().Y + box.CaretRect().Height / 2);
  const DWORD shown = host->BackBuffer().PixelAt(x, y);
  // Over the box's near-white background the caret is almost black.
  EXPECT_LT(shown & 0xFF, 0x60u) << std::hex << shown;
  // Within a couple of blinks the column is recomposed without it.
  bool hidden = ui_test::PumpUntil([&] { return (host->BackBuffer().PixelAt(x, y) & 0xFF) > 0x90; });
  EXPECT_TRUE(hidden);
  // And it comes back.
  EXPECT_TRUE(ui_test::PumpUntil([&] { return (host->BackBuffer().PixelAt(x, y) & 0xFF) < 0x60; }));
}

}  // namespace
