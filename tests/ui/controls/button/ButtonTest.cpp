// TextElement through Button on a real host window with real input: the
// access-key caption and Alt+letter, an unchanged caption, the pointer rows
// of the table in TextElement.h, the pressed shift, the dashed focus frame
// (Tab only), disabled buttons, face corners, fonts that belong to the
// toolkit, and the GDI and USER objects of many buttons.
#include "tests/ui/support/GuiResources.h"
#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/Pixels.h"
#include "tests/ui/support/RecordingElement.h"
#include "ui/controls/button/Button.h"
#include "ui/controls/button/SkinnedButton.h"
#include "ui/controls/radiobutton/RadioButton.h"
#include "ui/core/EmbeddedImages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using ui_test::DarkInk;
using ui_test::HostWindowFixture;
using ui_test::InkBox;
using ui_test::Luminance;
using ui_test::PumpMessages;

// A button that logs the state of every paint, so that a test can see the
// order of paints and clicks.
class RecordingButton : public Button {
 public:
  std::vector<std::string>* log = nullptr;

 protected:
  bool DrawContent(ElementPaint&, int state, RectF&, RectF&) override {
    if (log) log->push_back("paint " + std::to_string(state));
    return false;
  }
};

RECT Inside(const Element& element) { return RECT{2, 2, element.Width() - 2, element.Height() - 2}; }

// Pixels of the dashed focus frame's left edge (x = 2) clearly darker than
// the face beside it (x = 5); the caption is centred far from both.
int DashedFramePixels(const Element& element) {
  int dark = 0;
  for (int y = 4; y < element.Height() - 5; ++y) {
    const int frame = Luminance(ui_test::SurfacePixel(element, 2, y));
    const int face = Luminance(ui_test::SurfacePixel(element, 5, y));
    if (face - frame > 40) ++dark;
  }
  return dark;
}

class ButtonTest : public HostWindowFixture {
 protected:
  // Binds a click counter to the button.
  void CountClicks(Element& element, int& clicks) {
    element.SetEventHandler(ELM_CLICK, [&clicks](Element*, Element*, UINT, WPARAM, LPARAM) { ++clicks; });
  }
};

TEST_F(ButtonTest, AccessKeyCaptionHidesTheAmpersandUnderlinesAndAltLetterClicks) {
  Button withKey, plain, other;
  ASSERT_TRUE(withKey.Create(window, RectF(20, 20, 80, 26), "是(&Y)"));
  ASSERT_TRUE(plain.Create(window, RectF(20, 60, 80, 26), "是(Y)"));
  ASSERT_TRUE(other.Create(window, RectF(20, 100, 80, 26), "否(&N)"));
  PumpMessages();
  EXPECT_EQ(withKey.AccessKey(), 'Y');
  EXPECT_EQ(plain.AccessKey(), 0);

  // Drawn as "是(Y)": the ink starts and ends where the plain caption's does
  // (an '&' drawn would make it a glyph wider), and only the underline adds
  // ink below the plain caption's lowest row.
  const InkBox keyed = DarkInk(withKey.SurfaceBitmap(), Inside(withKey));
  const InkBox unkeyed = DarkInk(plain.SurfaceBitmap(), Inside(plain));
  ASSERT_FALSE(keyed.Empty());
  ASSERT_FALSE(unkeyed.Empty());
  EXPECT_NEAR(keyed.left, unkeyed.left, 1);
  EXPECT_NEAR(keyed.right, unkeyed.right, 1);
  EXPECT_GE(keyed.bottom, unkeyed.bottom) << "the underline";
  const InkBox underline =
      DarkInk(withKey.SurfaceBitmap(), RECT{2, unkeyed.bottom + 1, withKey.Width() - 2, withKey.Height() - 2});
  const InkBox nothingBelow =
      DarkInk(plain.SurfaceBitmap(), RECT{2, unkeyed.bottom + 1, plain.Width() - 2, plain.Height() - 2});
  EXPECT_TRUE(nothingBelow.Empty());
  ASSERT_FALSE(underline.Empty()) << "no underline under the access key";
  // Under the Y, the last letter before ")": in the right half of the caption.
  EXPECT_GT(underline.left, (unkeyed.left + unkeyed.right) / 2);
  EXPECT_GE(underline.right - underline.left, 3);

  int keyedClicks = 0, otherClicks = 0;
  CountClicks(withKey, keyedClicks);
  CountClicks(other, otherClicks);
  Key(WM_SYSCHAR, 'Y');
  EXPECT_EQ(keyedClicks, 1);
  Key(WM_SYSCHAR, 'y');
  EXPECT_EQ(keyedClicks, 2) << "lower case clicks too";
  EXPECT_EQ(otherClicks, 0);
  Key(WM_SYSCHAR, 'n');
  EXPECT_EQ(otherClicks, 1);
  EXPECT_EQ(keyedClicks, 2);
}

TEST_F(ButtonTest, AccessKeyRulesOfTheCaption) {
  struct Case {
    const char* caption;
    int key;
  };
  const Case cases[] = {
      {"是(&Y)", 'Y'},
      {"&Open", 'O'},
      {"A&&B", 0},         // "&&" draws a literal '&'
      {"A&&B(&C)", 'C'},   // the first single '&' counts
      {"end&", 0},         // nothing after the '&'
      {"&中文", 0},        // a double-byte character cannot be typed with Alt
      {"", 0},
  };
  for (const Case& c : cases) {
    Button button;
    ASSERT_TRUE(button.Create(window, RectF(10, 10, 80, 24), c.caption));
    EXPECT_EQ(button.AccessKey(), c.key) << c.caption;
  }
}

TEST_F(ButtonTest, SameCaptionCausesNoRepaintANewOneMovesTheAccessKey) {
  std::vector<std::string> log;
  RecordingButton button;
  button.log = &log;
  ASSERT_TRUE(button.Create(window, RectF(20, 20, 80, 26), "是(&Y)"));
  PumpMessages();
  log.clear();
  int presentations = 0;
  host->SetPresentationObserver([&](const RECT&, int) { ++presentations; });

  button.Text("是(&Y)");
  PumpMessages();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(presentations, 0);

  button.Text("否(&N)");
  PumpMessages();
  EXPECT_EQ(log.size(), 1u);
  EXPECT_GE(presentations, 1);
  host->SetPresentationObserver(nullptr);

  int clicks = 0;
  CountClicks(button, clicks);
  Key(WM_SYSCHAR, 'y');
  EXPECT_EQ(clicks, 0) << "the old key was dropped";
  Key(WM_SYSCHAR, 'n');
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PointerRowsPaintInOrderAndTheClickComesLast) {
  std::vector<std::string> log;
  RecordingButton button;
  button.log = &log;
  ASSERT_TRUE(button.Create(window, RectF(20, 20, 80, 26), "OK"));
  button.SetEventHandler(ELM_CLICK, [&](Element*, Element*, UINT, WPARAM, LPARAM) { log.push_back("click"); });
  PumpMessages();
  log.clear();

  // Each row of the table: input, then what was painted (and clicked).
  struct Row {
    const char* input;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"enter", {"paint 1"}},
      // The press takes the focus first (focused face), then shows pressed.
      {"press", {"paint 3", "paint 2"}},
      {"release", {"paint 1", "click"}},
      {"leave", {"paint 0"}},
  };
  for (const Row& row : rows) {
    log.clear();
    const std::string input = row.input;
    if (input == "enter") MoveMouse(40, 30);
    if (input == "press") Press(40, 30);
    if (input == "release") Release(40, 30);
    if (input == "leave") MoveMouse(300, 200);
    EXPECT_EQ(log, row.expected) << input;
  }
}

TEST_F(ButtonTest, PressedContentMovesOnePixelRightAndDown) {
  Button button;
  ASSERT_TRUE(button.Create(window, RectF(20, 20, 80, 26), "Hm"));
  MoveMouse(60, 33);
  ASSERT_EQ(button.State(), kTextStateHover);
  const InkBox hover = DarkInk(button.SurfaceBitmap(), Inside(button));
  Press(60, 33);
  ASSERT_EQ(button.State(), kTextStatePressed);
  const InkBox pressed = DarkInk(button.SurfaceBitmap(), Inside(button));
  Release(60, 33);
  ASSERT_FALSE(hover.Empty());
  EXPECT_EQ(pressed.left, hover.left + 1);
  EXPECT_EQ(pressed.right, hover.right + 1);
  EXPECT_EQ(pressed.top, hover.top + 1);
  EXPECT_EQ(pressed.bottom, hover.bottom + 1);
  // And back after the release.
  const InkBox released = DarkInk(button.SurfaceBitmap(), Inside(button));
  EXPECT_EQ(released.left, hover.left);
  EXPECT_EQ(released.top, hover.top);
}

TEST_F(ButtonTest, TabGivesTheDashedFrameAClickDoesNot) {
  Button first, second;
  ASSERT_TRUE(first.Create(window, RectF(20, 20, 80, 26), "A"));
  ASSERT_TRUE(second.Create(window, RectF(20, 60, 80, 26), "B"));
  PumpMessages();
  EXPECT_EQ(DashedFramePixels(first), 0);
  EXPECT_EQ(DashedFramePixels(second), 0);

  // With no focus yet, Tab starts after the first element.
  Type(VK_TAB);
  ASSERT_EQ(host->Focus(), &second);
  EXPECT_EQ(second.State(), kTextStateFocused);
  EXPECT_GT(DashedFramePixels(second), 3);

  Click(60, 33);
  ASSERT_EQ(host->Focus(), &first);
  EXPECT_EQ(DashedFramePixels(first), 0) << "focus from a click";
  EXPECT_EQ(DashedFramePixels(second), 0) << "the frame goes with the focus";

  Type(VK_TAB);
  ASSERT_EQ(host->Focus(), &second);
  EXPECT_GT(DashedFramePixels(second), 3);
  EXPECT_EQ(DashedFramePixels(first), 0);
}

TEST_F(ButtonTest, DisabledButtonTakesNoClickNoKeyAndNoFocus) {
  Button disabled, enabled;
  ASSERT_TRUE(disabled.Create(window, RectF(20, 20, 80, 26), "是(&Y)"));
  ASSERT_TRUE(enabled.Create(window, RectF(20, 60, 80, 26), "Other"));
  // A press on no element would start moving the window (a modal loop).
  host->Draggable(false);
  int clicks = 0;
  CountClicks(disabled, clicks);
  disabled.Disabled(true);
  PumpMessages();

  Click(60, 33);
  Key(WM_SYSCHAR, 'y');
  Type(VK_TAB);  // skips the disabled one
  EXPECT_EQ(host->Focus(), &enabled);
  Type(VK_RETURN);
  EXPECT_EQ(clicks, 0);

  disabled.Disabled(false);
  PumpMessages();
  Click(60, 33);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, FaceCornersFollowTheHostOrTheOption) {
  Button byHost, square;
  ASSERT_EQ(host->FrameStyle(), 7);
  ASSERT_TRUE(byHost.Create(window, RectF(20, 20, 80, 26), "R"));
  TextElementOptions options;
  options.rounded = false;
  ASSERT_TRUE(square.Create(window, RectF(20, 60, 80, 26), "S", options));
  EXPECT_TRUE(byHost.Rounded());
  EXPECT_FALSE(square.Rounded());
  // A rounded face leaves its corner pixel clear; a square one frames it.
  EXPECT_LT(ui_test::SurfacePixel(byHost, 0, 0) >> 24, 40u);
  EXPECT_GT(ui_test::SurfacePixel(square, 0, 0) >> 24, 60u);

  // Inside a parent element the default is square.
  ui_test::RecordingElement panel;
  ASSERT_TRUE(panel.Create(window, RectF(150, 20, 120, 100), 0));
  Button child;
  ASSERT_TRUE(child.Create(&panel, RectF(160, 30, 80, 26), "C"));
  EXPECT_FALSE(child.Rounded());
}

TEST_F(ButtonTest, TheSharedDefaultFontIsNeverDeleted) {
  GpFont* shared = DefaultFont();
  ASSERT_NE(shared, nullptr);
  {
    Button button;
    ASSERT_TRUE(button.Create(window, RectF(20, 20, 80, 26), "A"));
    EXPECT_EQ(button.Font(), shared);
    button.FontSize(16);
    EXPECT_NE(button.Font(), shared);
    EXPECT_EQ(button.FontSize(), 16);
    // Handing the shared font over must not make it the button's.
    button.Font(GdipFontPtr(shared));
    EXPECT_EQ(button.Font(), shared);
    button.DeleteOwnFont();
    button.Destroy();
  }
  Gdiplus::REAL size = 0;
  EXPECT_EQ(gdip::GdipGetFontSize(shared, &size), Gdiplus::Ok);
  EXPECT_EQ(size, 12);
  Button again;
  ASSERT_TRUE(again.Create(window, RectF(20, 20, 80, 26), "是(&Y)"));
  EXPECT_FALSE(DarkInk(again.SurfaceBitmap(), Inside(again)).Empty()) << "the shared font still draws";
}

// A worker changes the caption while the UI thread pumps: each change runs
// on the UI thread, the caption read back is always a whole one, and the
// access key follows the last caption.
TEST_F(ButtonTest, CaptionChangesFromAWorkerThread) {
  Button button;
  ASSERT_TRUE(button.Create(window, RectF(20, 20, 80, 26), "是(&Y)"));
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread worker([&] {
    for (int i = 0; i < 200; ++i) {
      button.Text(i % 2 ? "否(&N)" : "是(&Y)");
      const std::string read = button.Text();
      if (read != "否(&N)" && read != "是(&Y)") ++torn;
    }
    button.Text("取消(&C)");
    done = true;
  });
  ASSERT_TRUE(ui_test::PumpUntil([&] { return done.load(); }));
  worker.join();
  PumpMessages();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(button.Text(), "取消(&C)");
  int clicks = 0;
  CountClicks(button, clicks);
  Key(WM_SYSCHAR, 'n');
  Key(WM_SYSCHAR, 'c');
  EXPECT_EQ(clicks, 1);
}

// Creating and destroying many buttons of every kind, focused, hovered and
// with their light running, gives back every GDI and USER object.
TEST_F(ButtonTest, ManyButtonsGiveBackTheirGdiAndUserObjects) {
  auto round = [&] {
    std::vector<std::unique_ptr<TextElement>> buttons;
    for (int i = 0; i < 60; ++i) {
      const RectF rect(static_cast<float>(10 + (i % 4) * 90), static_cast<float>(10 + (i / 4 % 8) * 30), 80, 26);
      std::unique_ptr<TextElement> button;
      switch (i % 3) {
        case 0: button = std::make_unique<Button>(); break;
        case 1: button = std::make_unique<SkinnedButton>(); break;
        default: button = std::make_unique<RadioButton>(); break;
      }
      ASSERT_TRUE(button->Create(window, rect, "是(&Y)"));
      if (i % 5 == 0) button->Image(MenuCheckMarkPng());
      host->SetFocus(button.get(), i % 2 == 0);
      buttons.push_back(std::move(button));
    }
    MoveMouse(50, 20);
    ui_test::PumpFor(150);  // lights and fades running
    buttons.clear();
    PumpMessages();
  };
  round();  // the first round decodes the shared pictures
  // The counters see a single new object.
  const DWORD gdiIdle = ui_test::GdiObjectCount();
  HBRUSH probe = CreateSolidBrush(RGB(1, 2, 3));
  ASSERT_EQ(ui_test::GdiObjectCount(), gdiIdle + 1);
  DeleteObject(probe);

  const DWORD gdiBefore = ui_test::GdiObjectCount();
  const DWORD userBefore = ui_test::UserObjectCount();
  for (int i = 0; i < 5; ++i) round();
  const DWORD gdiAfter = ui_test::GdiObjectCount();
  const DWORD userAfter = ui_test::UserObjectCount();
  std::printf("GDI objects %lu -> %lu, USER objects %lu -> %lu after 300 buttons\n", gdiBefore, gdiAfter,
              userBefore, userAfter);
  EXPECT_EQ(gdiAfter, gdiBefore);
  EXPECT_EQ(userAfter, userBefore);
}

}  // namespace
