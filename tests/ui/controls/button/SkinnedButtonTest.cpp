// SkinnedButton on a real host window: one decode of the skin for many
// buttons, the light's path around the border, its timeline after the focus
// arrives (recorded steps, not sleeps), its stop when the focus leaves, and
// the timer's pause during a hover fade.
#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/Pixels.h"
#include "ui/controls/button/SkinnedButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ui_test::HostWindowFixture;
using ui_test::Luminance;
using ui_test::PumpMessages;
using ui_test::PumpUntil;

struct Step {
  DWORD tick;
  PointF at;
};

class SkinnedButtonTest : public HostWindowFixture {
 protected:
  // Records every step of the light with the time it was made.
  void Record(SkinnedButton& button) {
    button.SetLightObserver([this](const PointF& at) { steps.push_back({GetTickCount(), at}); });
  }
  std::vector<Step> steps;
};

TEST_F(SkinnedButtonTest, TheSkinIsDecodedOnceForManyButtons) {
  std::vector<std::unique_ptr<SkinnedButton>> buttons;
  for (int i = 0; i < 25; ++i) {
    buttons.push_back(std::make_unique<SkinnedButton>());
    ASSERT_TRUE(buttons.back()->Create(window, RectF(10.0f + (i % 5) * 75, 10.0f + (i / 5) * 30, 70, 26), "OK"));
  }
  EXPECT_EQ(buttons[0]->Kind(), kKindDialogButton);
  ASSERT_NE(SkinnedButton::Skin(), nullptr);
  EXPECT_EQ(SkinnedButton::SkinDecodeCount(), 1);
  buttons.clear();
  OpenHost();  // another window, another button
  SkinnedButton more;
  ASSERT_TRUE(more.Create(window, RectF(10, 10, 70, 26), "OK"));
  EXPECT_EQ(SkinnedButton::SkinDecodeCount(), 1);
}

// The 28-pixel skin is shrunk into a 26-pixel button: the face must stay
// whole, with no transparent row where the stretched middle meets the top.
TEST_F(SkinnedButtonTest, ShrunkSkinFaceHasNoSeam) {
  SkinnedButton button;
  ASSERT_TRUE(button.Create(window, RectF(20, 20, 70, 26), ""));
  for (int y = 0; y <= button.Height() - 4; ++y) {
    for (int x : {6, 20, 35, 50, 63}) {
      EXPECT_GE(ui_test::SurfacePixel(button, x, y) >> 24, 250u) << x << "," << y;
    }
  }
}

TEST_F(SkinnedButtonTest, TheLightGoesClockwiseAroundTheBorder) {
  SkinnedButton button;
  ASSERT_TRUE(button.Create(window, RectF(20, 20, 70, 26), "OK"));
  host->SetFocus(&button);
  ASSERT_TRUE(button.LightRunning());
  EXPECT_EQ(button.LightPosition().X, 6);
  EXPECT_EQ(button.LightPosition().Y, 0);
  // 70 x 26: it turns at x = 68 (width - 2) and y = 22 (height - 4).
  struct Corner {
    float x, y;
    int directionAfter;
  };
  const Corner corners[] = {
      {68, 0, SkinnedButton::kLightDownRight},
      {68, 22, SkinnedButton::kLightAlongBottom},
      {0, 22, SkinnedButton::kLightUpLeft},
      {0, 0, SkinnedButton::kLightAlongTop},
  };
  PointF previous = button.LightPosition();
  int cornerIndex = 0;
  for (int step = 0; step < 60 && cornerIndex < 4; ++step) {
    button.AdvanceLight();
    const PointF at = button.LightPosition();
    // Every step is 6 pixels along one axis, or shorter when it stops at a
    // corner.
    const float dx = at.X - previous.X, dy = at.Y - previous.Y;
    EXPECT_TRUE((dy == 0 && dx != 0 && dx <= 6 && dx >= -6) || (dx == 0 && dy != 0 && dy <= 6 && dy >= -6))
        << "step " << step << " from " << previous.X << "," << previous.Y;
    const Corner& corner = corners[cornerIndex];
    if (at.X == corner.x && at.Y == corner.y) {
      EXPECT_EQ(button.LightDirectionNow(), corner.directionAfter) << "corner " << cornerIndex;
      ++cornerIndex;
    }
    previous = at;
  }
  EXPECT_EQ(cornerIndex, 4) << "the light did not pass every corner in order";
}

TEST_F(SkinnedButtonTest, LightAppearsAfterTheFirstTickMovesSixPixelsPerTickAndStopsWithTheFocus) {
  SkinnedButton button, other;
  ASSERT_TRUE(button.Create(window, RectF(20, 20, 70, 26), "OK"));
  ASSERT_TRUE(other.Create(window, RectF(20, 60, 70, 26), "Cancel"));
  Record(button);
  PumpMessages();
  const ARGB topEdgeBefore = ui_test::SurfacePixel(button, 12, 0);
  const ARGB farEdgeBefore = ui_test::SurfacePixel(button, 50, 0);

  const DWORD focusedAt = GetTickCount();
  host->SetFocus(&button);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(ui_test::SurfacePixel(button, 12, 0), topEdgeBefore) << "no light before the first tick";
  EXPECT_EQ(button.State(), kTextStateNormal) << "the focus shows as the light, not as a face";

  // The first tick: the light at 12 px from the left on the top edge.
  ASSERT_TRUE(PumpUntil([&] { return !steps.empty(); }));
  EXPECT_GE(steps[0].tick - focusedAt, 90u) << "the first step waits for the 100 ms timer";
  EXPECT_EQ(steps[0].at.X, 12);
  EXPECT_EQ(steps[0].at.Y, 0);
  const ARGB lit = ui_test::SurfacePixel(button, 12, 0);
  EXPECT_GT(Luminance(lit), Luminance(topEdgeBefore) + 20) << "the light brightens the top edge";
  EXPECT_EQ(ui_test::SurfacePixel(button, 50, 0), farEdgeBefore) << "38 px away is out of the light";

  // Then 6 pixels per tick. A periodic timer fires late under load and
  // then catches up, so only the schedule is a hard bound: the k-th step
  // comes no earlier than k periods after the focus (less the tick
  // counter's granularity).
  ASSERT_TRUE(PumpUntil([&] { return steps.size() >= 4; }));
  for (size_t i = 1; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].at.X, steps[i - 1].at.X + 6) << "step " << i;
    EXPECT_EQ(steps[i].at.Y, 0);
    EXPECT_GE(steps[i].tick - focusedAt, (i + 1) * 100 - 10) << "step " << i;
  }

  // The focus leaves: the light is gone from the surface at once and makes
  // no further step.
  const size_t stepsWhenLeft = steps.size();
  const PointF lastAt = steps.back().at;
  host->SetFocus(&other);
  EXPECT_FALSE(button.LightRunning());
  const int x = static_cast<int>(lastAt.X);
  EXPECT_LT(Luminance(ui_test::SurfacePixel(button, x, 0)), Luminance(lit) - 20);
  EXPECT_EQ(ui_test::SurfacePixel(button, 12, 0), topEdgeBefore);
  ui_test::PumpFor(350);
  EXPECT_EQ(steps.size(), stepsWhenLeft);
  // The other one's light runs now.
  EXPECT_TRUE(other.LightRunning());
}

TEST_F(SkinnedButtonTest, AHoverFadePausesTheTimerAndTheLightResumesAfterIt) {
  SkinnedButton button;
  ASSERT_TRUE(button.Create(window, RectF(20, 20, 70, 26), "OK"));
  Record(button);
  int transitionStarts = 0, transitionEnds = 0;
  DWORD fadeEndedAt = 0;
  button.SetEventHandler(ELM_TRANSITIONSTART, [&](Element*, Element*, UINT, WPARAM, LPARAM) { ++transitionStarts; });
  button.SetEventHandler(ELM_TRANSITIONEND, [&](Element*, Element*, UINT, WPARAM, LPARAM) {
    ++transitionEnds;
    fadeEndedAt = GetTickCount();  // after the button restarted its timer
  });
  host->SetFocus(&button);
  ASSERT_TRUE(PumpUntil([&] { return steps.size() >= 2; }));

  MoveMouse(50, 30);  // the hover fade starts
  ASSERT_EQ(transitionStarts, 1);
  const size_t atStart = steps.size();
  ASSERT_TRUE(PumpUntil([&] { return transitionEnds == 1; }));
  // During the fade the frames moved the light (one step per frame drawn).
  EXPECT_GT(steps.size(), atStart);
  EXPECT_TRUE(button.LightRunning());
  // The timer runs again after the fade.
  const size_t afterFade = steps.size();
  ASSERT_TRUE(PumpUntil([&] { return steps.size() >= afterFade + 2; }));
  EXPECT_GE(steps[afterFade].tick - fadeEndedAt, 90u) << "a fresh period after the fade";
}

TEST_F(SkinnedButtonTest, NeverDrawsTheDashedFrameAndClicksLikeAButton) {
  SkinnedButton first, second;
  ASSERT_TRUE(first.Create(window, RectF(20, 20, 70, 26), "是(&Y)"));
  ASSERT_TRUE(second.Create(window, RectF(20, 60, 70, 26), "否(&N)"));
  PumpMessages();
  std::vector<ARGB> before;
  for (int y = 4; y < 20; ++y) before.push_back(ui_test::SurfacePixel(first, 2, y));
  Record(first);
  host->SetFocus(&second);
  Type(VK_TAB);  // wraps round to the first
  ASSERT_EQ(host->Focus(), &first);
  ASSERT_EQ(host->KeyboardFocus(), &first);
  // Repainted with the focus (the light's first step) and still no frame.
  ASSERT_TRUE(PumpUntil([&] { return !steps.empty(); }));
  for (int y = 4; y < 20; ++y) EXPECT_EQ(ui_test::SurfacePixel(first, 2, y), before[y - 4]) << "row " << y;

  int clicks = 0;
  second.SetEventHandler(ELM_CLICK, [&](Element*, Element*, UINT, WPARAM, LPARAM) { ++clicks; });
  Key(WM_SYSCHAR, 'N');
  Click(50, 73);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
