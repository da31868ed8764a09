// RadioButton on a real host window: the group cases in one table (clicks
// with the real pointer, programmatic Checked with and without unchecking the
// others, groups per parent), that programmatic changes fire no handler, the
// glyph cells drawn, the absence of a face, and the dashed box after Tab.
#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/Pixels.h"
#include "tests/ui/support/RecordingElement.h"
#include "ui/controls/radiobutton/RadioButton.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "ui/core/ImageResources.h"

namespace {

using ui_test::HostWindowFixture;
using ui_test::PumpMessages;

constexpr int kButtons = 4;
constexpr float kLeft = 20, kTop = 20, kWidth = 120, kHeight = 24, kGap = 30;

// What a case does to the group after the initial checks.
enum class Action { Click, CheckUncheckingOthers, CheckKeepingOthers, Uncheck };

struct GroupCase {
  const char* name;
  std::array<int, kButtons> groups;
  // Buttons 2 and 3 inside one parent element, 0 and 1 on the host.
  bool lastTwoInAParent;
  std::array<bool, kButtons> initiallyChecked;  // set one by one with Checked(true, UncheckOthers::No)
  Action action;
  int target;
  std::array<bool, kButtons> expected;
};

const GroupCase kGroupCases[] = {
    {"host group: a click unchecks whichever was checked", {0, 0, 0, 0}, false, {true, false, false, false},
     Action::Click, 2, {false, false, true, false}},
    {"different group numbers are independent", {1, 1, 2, 2}, false, {true, false, true, false}, Action::Click, 1,
     {false, true, true, false}},
    {"Checked(true) by program unchecks the group", {0, 0, 0, 0}, false, {false, true, false, false},
     Action::CheckUncheckingOthers, 3, {false, false, false, true}},
    {"Checked(true, uncheckOthers No) leaves two checked", {0, 0, 0, 0}, false, {true, false, false, false},
     Action::CheckKeepingOthers, 3, {true, false, false, true}},
    {"Checked(false) leaves none checked", {0, 0, 0, 0}, false, {false, true, false, false}, Action::Uncheck, 1,
     {false, false, false, false}},
    {"siblings under a parent exclude only each other", {0, 0, 0, 0}, true, {true, false, true, false},
     Action::Click, 3, {true, false, false, true}},
};

class RadioButtonTest : public HostWindowFixture {};

TEST_F(RadioButtonTest, GroupCases) {
  for (const GroupCase& c : kGroupCases) {
    SCOPED_TRACE(c.name);
    OpenHost();
    ui_test::RecordingElement panel;
    if (c.lastTwoInAParent) {
      ASSERT_TRUE(panel.Create(window, RectF(kLeft - 5, kTop + 2 * kGap - 5, kWidth + 10, 2 * kGap + 10), 0));
    }
    std::array<std::unique_ptr<RadioButton>, kButtons> radios;
    std::array<int, kButtons> clicks{};
    for (int i = 0; i < kButtons; ++i) {
      radios[i] = std::make_unique<RadioButton>();
      const RectF rect(kLeft, kTop + i * kGap, kWidth, kHeight);
      const std::string caption = "Choice " + std::to_string(i + 1);
      if (c.lastTwoInAParent && i >= 2) ASSERT_TRUE(radios[i]->Create(&panel, rect, caption));
      else ASSERT_TRUE(radios[i]->Create(window, rect, caption));
      ASSERT_EQ(radios[i]->Kind(), kKindRadioButton);
      radios[i]->Group(c.groups[i]);
      radios[i]->SetEventHandler(ELM_CLICK, [&clicks, i](Element*, Element*, UINT, WPARAM, LPARAM) { ++clicks[i]; });
    }
    for (int i = 0; i < kButtons; ++i)
      if (c.initiallyChecked[i]) radios[i]->Checked(true, UncheckOthers::No);
    PumpMessages();

    RadioButton& target = *radios[c.target];
    switch (c.action) {
      case Action::Click:
        Click(static_cast<int>(kLeft) + 10, static_cast<int>(kTop + c.target * kGap) + 12);
        break;
      case Action::CheckUncheckingOthers: EXPECT_TRUE(target.Checked(true)); break;
      case Action::CheckKeepingOthers: EXPECT_TRUE(target.Checked(true, UncheckOthers::No)); break;
      case Action::Uncheck: EXPECT_FALSE(target.Checked(false)); break;
    }
    PumpMessages();
    for (int i = 0; i < kButtons; ++i) EXPECT_EQ(radios[i]->Checked(), c.expected[i]) << "button " << i;
    // Only a click reaches the handler; changes by program fire nothing.
    for (int i = 0; i < kButtons; ++i)
      EXPECT_EQ(clicks[i], c.action == Action::Click && i == c.target ? 1 : 0) << "button " << i;
    // The parent goes with the window; the buttons must go first.
    for (auto& radio : radios) radio.reset();
  }
}

// The glyph drawn is the sprite's cell for checked / hover, at its place.
TEST_F(RadioButtonTest, DrawsTheGlyphCellAndNoFace) {
  RadioButton radio;
  ASSERT_TRUE(radio.Create(window, RectF(20, 20, 120, 24), "Choice"));
  PumpMessages();
  GpImage* sprite = RadioButton::GlyphSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(RadioButton::GlyphDecodeCount(), 1);
  EXPECT_EQ(ImageWidth(sprite), 68);
  // The glyph box is (4, 4, 20, 16): the 17 x 17 cell is centred on it, so
  // the cell's centre (8, 8) lies at (14, 12) within a pixel.
  auto glyphCentre = [&] { return ui_test::SurfacePixel(radio, 14, 12); };
  auto cellCentre = [&](int cellX) { return ui_test::BitmapPixel(static_cast<GpBitmap*>(sprite), cellX + 8, 8); };
  ASSERT_FALSE(ui_test::Near(cellCentre(0), cellCentre(34), 30)) << "checked and unchecked centres differ";
  EXPECT_TRUE(ui_test::Near(glyphCentre(), cellCentre(0), 40));
  radio.Checked(true);
  EXPECT_TRUE(ui_test::Near(glyphCentre(), cellCentre(34), 40));
  // No face: away from glyph and caption the surface stays clear.
  EXPECT_EQ(ui_test::SurfacePixel(radio, 118, 2) >> 24, 0u);
  EXPECT_EQ(ui_test::SurfacePixel(radio, 1, 22) >> 24, 0u);
  EXPECT_EQ(ui_test::SurfacePixel(radio, 60, 1) >> 24, 0u);
}

TEST_F(RadioButtonTest, TabShowsTheDashedBoxAroundTheCaptionOnly) {
  RadioButton radio;
  ASSERT_TRUE(radio.Create(window, RectF(20, 20, 120, 24), "Choice"));
  PumpMessages();
  auto boxPixels = [&] {
    // The box's left edge is at caption x (24) - 2 = 22, beside the glyph.
    int dark = 0;
    for (int y = 6; y < 18; ++y) dark += (ui_test::SurfacePixel(radio, 22, y) >> 24) > 40 ? 1 : 0;
    return dark;
  };
  EXPECT_EQ(boxPixels(), 0);
  Type(VK_TAB);
  ASSERT_EQ(host->KeyboardFocus(), &radio);
  EXPECT_GT(boxPixels(), 2);
  // Space clicks the focused radio button and checks it.
  Type(VK_SPACE);
  EXPECT_TRUE(radio.Checked());
}

}  // namespace
