// The message box on real windows: sizes and layout, buttons and their
// results, keys, the title bar's close button, the modal loop over the owner.
// ShowMessageBox blocks the test's thread, so a ModalScript drives each box
// from inside its loop.

#include "ui/controls/messagebox/MessageBox.h"
#include "ui/controls/titlebar/TitleBar.h"

#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/ModalScript.h"
#include "tests/ui/support/PostedInput.h"
#include "tests/ui/support/RecordingElement.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/sysbutton/SysButton.h"
#include "ui/controls/textelement/TextElement.h"
#include "ui/core/WindowProperties.h"

namespace {

using ui_test::ModalScript;
using ui_test::PostClickTo;
using ui_test::PostKeyTo;

// Read while the box is open: the elements go with it.
struct BoxButton {
  // The caption and bounds are copied when the buttons are read, so checks made after Show returns
  // use these copies. The element pointer is only compared by address or read from inside a step,
  // because the element goes away with the box.
  TextElement* element;
  std::string caption;
  RectF bounds;
};

// The box's buttons, left to right.
std::vector<BoxButton> ButtonsOf(HWND box) {
  std::vector<BoxButton> buttons;
  // With no host for the handle, the loop never starts and the result is an empty vector.
  HostWindow* host = HostWindow::FromWindow(box);
  for (Element* e = host ? host->FirstElement() : nullptr; e; e = e->NextSibling()) {
    // Plain text buttons and skinned dialog buttons both count as buttons. Every other kind of
    // child is skipped.
    if (e->Kind() != kKindTextElement && e->Kind() != kKindDialogButton) continue;
    // Both kinds are read through TextElement, which supplies the caption and bounds.
    auto* button = static_cast<TextElement*>(e);
    buttons.push_back({button, button->Text(), button->Bounds()});
  }
  // Sorting by X makes index 0 the left-most button whatever order the children were created in.
  // Every test that indexes buttons relies on this order.
  std::sort(buttons.begin(), buttons.end(), [](const BoxButton& a, const BoxButton& b) { return a.bounds.X < b.bounds.X; });
  return buttons;
}

// Returns the first label that is not the title bar's own title, or nullptr when there is no host
// or no such label.
Label* TextLabelOf(HWND box) {
  HostWindow* host = HostWindow::FromWindow(box);
  for (Element* e = host ? host->FirstElement() : nullptr; e; e = e->NextSibling())
    if (e->Kind() == kKindLabel && e != TitleBar::Of(*host)->TitleLabel()) return static_cast<Label*>(e);
  return nullptr;
}

SIZE SizeOf(HWND window) {
  // Zero-initialised, so a failed GetWindowRect yields a size of 0 x 0 rather than garbage.
  RECT rect{};
  GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// The wrapped step always reports success, so the script runs the action once and moves on.
// Predicate steps, by contrast, return false until their condition holds.
ModalScript::Step Do(std::function<void()> action) {
  return [action] {
    action();
    return true;
  };
}

// Adds Show, which runs a scripted box and checks that the script finished and the box was
// destroyed.
class MessageBoxTest : public ui_test::HostWindowFixture {
 protected:
  // Shows a box over the fixture's window; `steps` run once it is visible,
  // with `box` naming it.
  int Show(std::string_view text, MessageBoxOptions options, std::vector<ModalScript::Step> steps) {
    // Cleared so that the wait step cannot match a handle left over from an earlier Show in the
    // same test.
    box = nullptr;
    options.beep = false;
    // The two int arguments are ignored; only the window handle is kept.
    options.onCreated = [this](HWND created, int, int) { box = created; };
    // The prepended wait step returns false until the box exists and is visible. This keeps the
    // caller's steps from touching a window that is not yet shown.
    steps.insert(steps.begin(), [this] { return box && IsWindowVisible(box); });
    // The script is built before ShowMessageBox, because that call blocks until the box closes.
    ModalScript script(std::move(steps));
    const int result = ShowMessageBox(window, text, options);
    // StepReached names the step that never completed, which shows whether the box failed to
    // appear or failed to close.
    EXPECT_FALSE(script.TimedOut()) << "stuck at step " << script.StepReached();
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(IsWindow(box)) << "the box is gone when ShowMessageBox returns";
    return result;
  }

  // Set by onCreated. After Show returns it still holds the handle of the destroyed box.
  HWND box = nullptr;
};

TEST_F(MessageBoxTest, KindZeroShortTextLayoutAndWaysToClose) {
  struct Case {
    const char* how;
    std::function<void(HWND)> close;
    int expected;
  } cases[] = {
      {"Enter", [](HWND b) { PostKeyTo(b, VK_RETURN); }, kResultOk},
      {"Space", [](HWND b) { PostKeyTo(b, VK_SPACE); }, kResultOk},
      {"Escape", [](HWND b) { PostKeyTo(b, VK_ESCAPE); }, kResultCancel},
      {"the title bar's close button",
       [](HWND b) {
         // The first system button is used as the close button, and the click goes to the centre
         // of its bounds.
         const RectF close = TitleBar::Of(*HostWindow::FromWindow(b))->SystemButtons().front()->Bounds();
         PostClickTo(b, static_cast<int>(close.X + close.Width / 2), static_cast<int>(close.Y + close.Height / 2));
       },
       kResultCancel},
      {"a click on the button", [](HWND b) { PostClickTo(b, 237 + 35, 115 + 12); }, kResultOk},
  };
  // Each way of closing gets its own box, so every case re-reads the layout.
  for (const Case& c : cases) {
    SIZE size{};
    std::vector<BoxButton> buttons;
    Element* focus = nullptr;
    int flags = 0;
    // Empty options give the default kind: one OK button in a 320 x 150 box.
    const int result = Show("短文本", {}, {Do([&] {
                                           size = SizeOf(box);
                                           buttons = ButtonsOf(box);
                                           focus = HostWindow::FromWindow(box)->Focus();
                                           // The flags are stored as a pointer-sized window
                                           // property and narrowed back to int here.
                                           flags = static_cast<int>(
                                               reinterpret_cast<INT_PTR>(GetPropW(box, kPropPopupFlags)));
                                           // Closing comes last because every read above needs the
                                           // box still alive.
                                           c.close(box);
                                         })});
    EXPECT_EQ(result, c.expected) << c.how;
    EXPECT_EQ(size.cx, 320) << c.how;
    EXPECT_EQ(size.cy, 150) << c.how;
    EXPECT_EQ(flags, kPopupMessageBox);
    ASSERT_EQ(buttons.size(), 1u) << c.how;
    EXPECT_EQ(buttons[0].caption, "确认");
    // 237 = 320 - 75 - 8 and 115 = 150 - 35. The click case aims at 237 + 35, 115 + 12, the centre
    // of this 70 x 24 button.
    EXPECT_EQ(buttons[0].bounds.X, 237);
    EXPECT_EQ(buttons[0].bounds.Y, 115);
    EXPECT_EQ(buttons[0].bounds.Width, 70);
    EXPECT_EQ(buttons[0].bounds.Height, 24);
    // Compares pointers: the single button has the initial focus.
    EXPECT_EQ(focus, buttons[0].element) << "the button has the focus";
  }
}

TEST_F(MessageBoxTest, EveryButtonOfEveryKindReturnsItsCode) {
  struct Case {
    int kind;
    std::vector<std::string> leftToRight;
    std::vector<int> codes;
  } cases[] = {
      {kMessageBoxOk, {"确认"}, {kResultOk}},
      {kMessageBoxOkCancel, {"确认", "取消"}, {kResultOk, kResultCancel}},
      {kMessageBoxAbortRetryIgnore, {"放弃", "重试", "忽略"}, {kResultAbort, kResultRetry, kResultIgnore}},
      {kMessageBoxYesNoCancel, {"是(&Y)", "否(&N)", "取消"}, {kResultYes, kResultNo, kResultCancel}},
      {kMessageBoxYesNo, {"是(&Y)", "否(&N)"}, {kResultYes, kResultNo}},
      {kMessageBoxRetryCancel, {"重试", "取消"}, {kResultRetry, kResultCancel}},
  };
  for (const Case& c : cases) {
    // Each button of each kind gets a fresh box, so 1 + 2 + 3 + 3 + 2 + 2 = 13 boxes in all.
    for (size_t which = 0; which < c.codes.size(); ++which) {
      std::vector<BoxButton> buttons;
      MessageBoxOptions options;
      options.kind = c.kind;
      const int result = Show("选择一个按钮", options, {Do([&] {
                                                 buttons = ButtonsOf(box);
                                                 // at() throws inside the step if the kind shows
                                                 // fewer buttons than expected. The size check
                                                 // afterwards then reports the mismatch.
                                                 const RectF b = buttons.at(which).bounds;
                                                 // The point 30 right and 12 down lies inside a
                                                 // button whatever its width.
                                                 PostClickTo(box, static_cast<int>(b.X + 30), static_cast<int>(b.Y + 12));
                                               })});
      ASSERT_EQ(buttons.size(), c.leftToRight.size()) << "kind " << c.kind;
      // Example with three buttons: X is 320 - 225 - 8 = 87, then 162, then 237.
      for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].caption, c.leftToRight[i]) << "kind " << c.kind;
        // Right to left from x = 320 - 75 - 8, 75 pixels apart.
        EXPECT_EQ(buttons[i].bounds.X, 320 - 75 * static_cast<float>(buttons.size() - i) - 8) << "kind " << c.kind;
      }
      // The button number is reported one-based.
      EXPECT_EQ(result, c.codes[which]) << "kind " << c.kind << " button " << which + 1;
    }
  }
}

TEST_F(MessageBoxTest, KindThreeAccessKeysAndDefaultFocus) {
  struct Case {
    WPARAM key;
    int expected;
  } cases[] = {{'N', kResultNo}, {'n', kResultNo}, {'Y', kResultYes}, {'y', kResultYes}};
  for (const Case& c : cases) {
    std::string focused;
    MessageBoxOptions options;
    options.kind = kMessageBoxYesNoCancel;
    const int result = Show("要保存吗？", options, {Do([&] {
                                                 // A null focus is recorded as an empty caption, so
                                                 // the check fails instead of crashing.
                                                 auto* focus = static_cast<TextElement*>(HostWindow::FromWindow(box)->Focus());
                                                 focused = focus ? focus->Text() : "";
                                                 // The message is posted, not sent, so the box's own
                                                 // loop handles it after this step returns.
                                                 PostMessageW(box, WM_SYSCHAR, c.key, 1 << 29);  // Alt held
                                               })});
    EXPECT_EQ(focused, "取消") << "the right-most button has the focus";
    EXPECT_EQ(result, c.expected) << "Alt+" << static_cast<char>(c.key);
  }
}

TEST_F(MessageBoxTest, DefaultButtonAndCaptionsOptions) {
  MessageBoxOptions options;
  options.kind = kMessageBoxOkCancel;
  // The captions are applied from the right: the first entry, "不要", lands on the right-most
  // button.
  options.captions = {"不要", "好的"};
  // defaultButton counts from the right, starting at 1. So 2 selects the left-most button here,
  // the OK button.
  options.defaultButton = 2;
  std::vector<BoxButton> buttons;
  const int result = Show("自定义", options, {Do([&] {
                                             buttons = ButtonsOf(box);
                                             PostKeyTo(box, VK_RETURN);
                                           })});
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].caption, "好的");
  EXPECT_EQ(buttons[1].caption, "不要");
  EXPECT_EQ(result, kResultOk) << "Enter clicks the default button, the second from the right";

  // A defaultButton outside the buttons and a captions list of the wrong
  // length fall back to the first button and the kind's captions.
  options.defaultButton = 7;
  // One caption for two buttons, so the list is ignored.
  options.captions = {"只有一个"};
  const int fallback = Show("自定义", options, {Do([&] {
                                               buttons = ButtonsOf(box);
                                               PostKeyTo(box, VK_RETURN);
                                             })});
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].caption, "确认");
  // A Cancel result shows that the fallback "first button" is the right-most one.
  EXPECT_EQ(fallback, kResultCancel);
}

TEST_F(MessageBoxTest, TextAreaAndGrowth) {
  // Sixty wide letters, enough to overflow either text area.
  const std::string wide(60, 'W');
  struct Case {
    const char* what;
    std::string text;
    int icon;
  } cases[] = {
      {"short, no icon", "短文本", kIconNone},
      {"short, information icon", "短文本", kIconInformation},
      {"wider than the text area", wide, kIconNone},
      {"wider with an icon", wide, kIconWarning},
      {"taller than the text area", "第一行\n第二行\n第三行\n第四行\n第五行", kIconNone},
  };
  for (const Case& c : cases) {
    SIZE size{};
    RectF text;
    int textWidth = 0, textHeight = 0;
    std::vector<BoxButton> buttons;
    MessageBoxOptions options;
    options.icon = c.icon;
    Show(c.text, options, {Do([&] {
                              size = SizeOf(box);
                              Label* label = TextLabelOf(box);
                              text = label->Bounds();
                              RectF measured;
                              const std::wstring units = label->WideText();
                              // The label's own text is measured with the default font in the
                              // box's back buffer. The expected sizes therefore follow the
                              // measured text, not fixed font metrics.
                              MeasureText(HostWindow::FromWindow(box)->BackBuffer().GraphicsContext(), units.c_str(),
                                          DefaultFont(), RectF(), nullptr, measured);
                              // Truncated to whole pixels before the comparisons below.
                              textWidth = static_cast<int>(measured.Width);
                              textHeight = static_cast<int>(measured.Height);
                              buttons = ButtonsOf(box);
                              PostKeyTo(box, VK_ESCAPE);
                            })});
    // Without an icon the text area runs from x = 30 and is 260 wide. With an icon it starts at 85
    // and is 200 wide.
    const float left = c.icon ? 85 : 30;
    const int area = c.icon ? 200 : 260;
    EXPECT_EQ(text.X, left) << c.what;
    // Example: a measured width of 400 without an icon gives a box 460 wide and a label 410 wide.
    if (textWidth > area) {
      EXPECT_EQ(size.cx, textWidth + (c.icon ? 120 : 60)) << c.what;
      EXPECT_EQ(text.Width, textWidth + 10) << c.what;
    } else {
      EXPECT_EQ(size.cx, 320) << c.what;
      EXPECT_EQ(text.Width, area) << c.what;
    }
    // Example: a measured height of 80 gives a box 180 high and a label 85 high.
    if (textHeight > 50) {
      EXPECT_EQ(size.cy, textHeight + 100) << c.what;
      EXPECT_EQ(text.Height, textHeight + 5) << c.what;
    } else {
      EXPECT_EQ(size.cy, 150) << c.what;
    }
    // The threshold of 30 separates single-line text from multi-line text.
    EXPECT_EQ(text.Y, textHeight < 30 ? 47 : 43) << c.what << ": a one-line text moves 4 pixels down";
    ASSERT_EQ(buttons.size(), 1u);
    // Buttons follow the right and bottom edges: X = width - 83 and Y = height - 35, even after
    // the box grows.
    EXPECT_EQ(buttons[0].bounds.X, size.cx - 75 - 8) << c.what << ": the buttons stay anchored right";
    EXPECT_EQ(buttons[0].bounds.Y, size.cy - 35) << c.what;
  }
}

TEST_F(MessageBoxTest, IconIsDrawnFromItsCell) {
  // The cells' main colours: red error, blue question and information, green
  // success; the box shows the one of its icon value at (30, 40).
  struct Case {
    int icon;
    // The tests read red from bits 16 to 23, green from bits 8 to 15 and blue from bits 0 to 7.
    bool (*fits)(DWORD rgb);
  } cases[] = {
      {kIconError, [](DWORD p) { return ((p >> 16) & 0xFF) > ((p >> 0) & 0xFF) + 60; }},         // red over blue
      {kIconInformation, [](DWORD p) { return (p & 0xFF) > ((p >> 16) & 0xFF) + 60; }},          // blue over red
      {kIconSuccess, [](DWORD p) { return ((p >> 8) & 0xFF) > ((p >> 16) & 0xFF) + 60; }},       // green over red
  };
  for (const Case& c : cases) {
    int matching = 0;
    MessageBoxOptions options;
    options.icon = c.icon;
    Show("图标", options, {Do([&] {
                             const Surface& back = HostWindow::FromWindow(box)->BackBuffer();
                             // Samples a 12 x 12 grid, every third pixel from (32, 42), which is
                             // 144 points in all.
                             for (int y = 42; y < 78; y += 3)
                               for (int x = 32; x < 68; x += 3)
                                 if (c.fits(back.PixelAt(x, y))) ++matching;
                             PostKeyTo(box, VK_ESCAPE);
                           })});
    // More than 20 of the 144 points must match, which leaves room for the icon's lighter and edge
    // pixels.
    EXPECT_GT(matching, 20) << "icon " << c.icon;
  }
}

TEST_F(MessageBoxTest, OwnerKeepsRepaintingButItsInputIsDropped) {
  ui_test::RecordingElement ownerElement;
  // With press taken, a click that reached this element would be logged as a press and a click.
  ownerElement.takesPress = true;
  ASSERT_TRUE(ownerElement.Create(window, RectF(10, 10, 80, 40), kKindTextElement));
  int presentations = 0;
  // Counts every presentation of the owner window, so repaints during the modal loop can be seen.
  host->SetPresentationObserver([&](const RECT&, int) { ++presentations; });
  int presentationsBefore = 0;
  const int result = Show("模态", {}, {Do([&] {
                                        presentationsBefore = presentations;
                                        // Clearing the log discards whatever the element logged
                                        // before this point.
                                        ownerElement.log.clear();
                                        ui_test::PostClickTo(window, 30, 30);
                                        PostKeyTo(window, VK_RETURN);
                                        // Forces an owner repaint while the box is up. The next
                                        // step waits until it has been presented.
                                        ownerElement.Invalidate();
                                      }),
                                      [&] { return presentations > presentationsBefore; },
                                      Do([&] { PostKeyTo(box, VK_RETURN); })});
  EXPECT_EQ(result, kResultOk);
  EXPECT_EQ(ownerElement.Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(ownerElement.Count(ELM_CLICK), 0);
  EXPECT_EQ(ownerElement.Count(WM_KEYDOWN), 0);
  EXPECT_GT(presentations, presentationsBefore) << "the owner repainted while the box was open";
  // Afterwards the owner takes input again.
  Click(30, 30);
  EXPECT_EQ(ownerElement.Count(ELM_CLICK), 1);
}

TEST_F(MessageBoxTest, SkinnedButtonsStandTwentySixHigh) {
  MessageBoxOptions options;
  options.kind = kMessageBoxYesNo;
  // Skinned buttons are created as dialog buttons, 26 high where plain buttons are 24.
  options.buttons = MessageBoxButtons::Skinned;
  std::vector<BoxButton> buttons;
  std::vector<int> kinds;
  const int result = Show("皮肤按钮", options, {Do([&] {
                                               buttons = ButtonsOf(box);
                                               // Kinds are read inside the step while the elements
                                               // still exist.
                                               for (const BoxButton& b : buttons) kinds.push_back(b.element->Kind());
                                               // A lowercase y with Alt answers Yes.
                                               PostMessageW(box, WM_SYSCHAR, 'y', 1 << 29);
                                             })});
  ASSERT_EQ(buttons.size(), 2u);
  for (int kind : kinds) EXPECT_EQ(kind, kKindDialogButton);
  for (const BoxButton& b : buttons) {
    EXPECT_EQ(b.bounds.Height, 26);
    EXPECT_EQ(b.bounds.Y, 150 - 35);
  }
  EXPECT_EQ(result, kResultYes);
}

TEST_F(MessageBoxTest, CentredOnTheOwnerWhenAsked) {
  // Reopens the host at a known position and size so that the centre can be computed.
  OpenHost({.x = 50, .y = 60, .width = 600, .height = 400});
  RECT rect{};
  MessageBoxOptions options;
  options.centreOnOwner = true;
  Show("居中", options, {Do([&] {
                           GetWindowRect(box, &rect);
                           PostKeyTo(box, VK_RETURN);
                         })});
  // (600 - 320) / 2 = 140, giving 190. (400 - 150) / 2 = 125, giving a top of 185.
  EXPECT_EQ(rect.left, 50 + (600 - 320) / 2);
  EXPECT_EQ(rect.top, 60 + (400 - 150) / 2);
}

TEST_F(MessageBoxTest, WithoutAnOwnerTheBoxIsBlueAndCentredOnTheWorkArea) {
  // This test uses its own handle and script because Show always passes the fixture's window as
  // the owner.
  HWND shownBox = nullptr;
  RECT rect{};
  COLORREF background = 0;
  int layered = 0;
  MessageBoxOptions options;
  options.beep = false;
  options.onCreated = [&](HWND created, int, int) { shownBox = created; };
  ModalScript script({[&] { return shownBox && IsWindowVisible(shownBox); }, Do([&] {
                        GetWindowRect(shownBox, &rect);
                        background = HostWindow::FromWindow(shownBox)->BackgroundColor();
                        layered = HostWindow::FromWindow(shownBox)->LayeredAlpha();
                        PostKeyTo(shownBox, VK_RETURN);
                      })});
  EXPECT_EQ(ShowMessageBox(nullptr, "无主窗口", options), kResultOk);
  const WorkAreaRect area = WorkArea();
  // Example: for a work area with left 0, top 0, width 1920 and height 1040, the box is placed at
  // (800, 445).
  EXPECT_EQ(rect.left, area.left + (area.width - area.left - 320) / 2);
  EXPECT_EQ(rect.top, area.top + (area.height - area.top - 150) / 2);
  // The blue background and the layered alpha of 210 are expected when the box has no owner.
  EXPECT_EQ(background, RGB(0, 136, 255));
  EXPECT_EQ(layered, 210);
}

}  // namespace
