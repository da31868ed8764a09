// ProgressBar on a real host window: the fill's width in whole pixels, what
// lands in the back buffer (checked away from the fill's end), clamping,
// repainting only when the fill changes, hiding, and progress reported from
// a worker thread.
#include "ui/controls/progressbar/ProgressBar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/MessagePump.h"
#include "tests/ui/support/Pixels.h"

namespace {

using ui_test::PumpMessages;
using ui_test::PumpUntil;

constexpr int kLeft = 20, kTop = 50, kWidth = 200, kHeight = 4;
constexpr int kMiddleRow = kTop + kHeight / 2;
constexpr ARGB kTrack = 0x80000000;  // black at half alpha
constexpr ARGB kFill = 0xFF3C8CDC;

// Counts the paints, to see which changes repaint.
class CountingProgressBar : public ProgressBar {
 public:
  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) ++paints;
    return ProgressBar::HandleMessage(message, wParam, lParam);
  }
  std::atomic<int> paints{0};
};

class ProgressBarTest : public ui_test::HostWindowFixture {
 protected:
  void SetUp() override {
    HostWindowFixture::SetUp();
    ProgressBarOptions options;
    options.trackColor = kTrack;
    options.fillColor = kFill;
    ASSERT_EQ(bar.Create(window, RectF(kLeft, kTop, kWidth, kHeight), options), &bar);
    PumpMessages();
    background = Pixel(kLeft, kTop - 10);
  }
  void TearDown() override {
    bar.Destroy();
    HostWindowFixture::TearDown();
  }

  DWORD Pixel(int x, int y) const { return ui_test::BackBufferPixel(*host, x, y); }
  // Half-transparent black over the window's background.
  DWORD TrackOverBackground() const {
    DWORD out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= (((background >> shift) & 0xFF) / 2) << shift;
    return out;
  }
  void SetProgress(int done, int total) {
    bar.Progress(done, total);
    PumpMessages();
  }

  CountingProgressBar bar;
  DWORD background = 0;
};

struct FillCase {
  int done;
  int total;
  int fillWidth;  // pixels of kWidth
};

TEST_F(ProgressBarTest, TheFillIsTheDoneShareInWholePixels) {
  const FillCase cases[] = {
      {0, 10, 0},      {5, 10, 100},  {10, 10, 200},
      {1, 3, 66},      // 66.7 rounded down
      {2, 3, 133},     // 133.3 rounded down
      {99, 100, 198},  // only everything done reaches the right edge
      {15, 10, 200},   // clamped to the total
      {-3, 10, 0},     // clamped to 0
      {5, 0, 0},       // no total: an empty track
      {5, -4, 0},
  };
  for (const auto& c : cases) {
    SetProgress(c.done, c.total);
    const std::string name = std::to_string(c.done) + "/" + std::to_string(c.total);
    EXPECT_EQ(bar.FillWidth(), c.fillWidth) << name;
    // Inside the fill, two pixels before its end; on the track, two after it.
    if (c.fillWidth >= 2) {
      EXPECT_TRUE(ui_test::NearRgb(Pixel(kLeft + c.fillWidth - 2, kMiddleRow), kFill & 0xFFFFFF)) << name;
      EXPECT_TRUE(ui_test::NearRgb(Pixel(kLeft + 1, kTop), kFill & 0xFFFFFF)) << name;
    }
    if (c.fillWidth + 2 < kWidth) {
      EXPECT_TRUE(ui_test::NearRgb(Pixel(kLeft + c.fillWidth + 2, kMiddleRow), TrackOverBackground(), 3))
          << name << ": " << std::hex << Pixel(kLeft + c.fillWidth + 2, kMiddleRow);
    }
    // Nothing outside the element changes.
    EXPECT_EQ(Pixel(kLeft + kWidth + 2, kMiddleRow), background) << name;
    EXPECT_EQ(Pixel(kLeft + 10, kTop + kHeight + 1), background) << name;
  }
}

TEST_F(ProgressBarTest, RepaintsOnlyWhenTheFillChanges) {
  SetProgress(5, 10);  // 100 px
  const struct {
    int done;
    int total;
    int paints;
  } steps[] = {
      {5, 10, 0},      // the same values
      {50, 100, 0},    // other values, the same 100 px
      {501, 1000, 0},  // 100.2 px
      {51, 100, 1},    // 102 px
      {-1, 100, 1},    // clamped: 0 px
      {0, 0, 0},       // still 0 px
  };
  for (const auto& s : steps) {
    const int before = bar.paints;
    SetProgress(s.done, s.total);
    EXPECT_EQ(bar.paints - before, s.paints) << s.done << "/" << s.total;
  }
}

TEST_F(ProgressBarTest, HiddenItLeavesTheBackground) {
  SetProgress(1, 2);
  ASSERT_TRUE(ui_test::NearRgb(Pixel(kLeft + 10, kMiddleRow), kFill & 0xFFFFFF));
  bar.Visible(false);
  PumpMessages();
  EXPECT_EQ(Pixel(kLeft + 10, kMiddleRow), background);
  EXPECT_EQ(Pixel(kLeft + 150, kMiddleRow), background);
  // Progress while hidden shows once the bar is shown again.
  SetProgress(2, 2);
  bar.Visible(true);
  PumpMessages();
  EXPECT_TRUE(ui_test::NearRgb(Pixel(kLeft + kWidth - 3, kMiddleRow), kFill & 0xFFFFFF));
}

TEST_F(ProgressBarTest, AWorkerThreadReportsProgress) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int page = 1; page <= 7; ++page) bar.Progress(page, 10);
    done = true;
  });
  // The change runs on this (the UI) thread, which must keep pumping.
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  PumpMessages();
  EXPECT_EQ(bar.Done(), 7);
  EXPECT_EQ(bar.FillWidth(), 140);
  EXPECT_TRUE(ui_test::NearRgb(Pixel(kLeft + 137, kMiddleRow), kFill & 0xFFFFFF));
  EXPECT_TRUE(ui_test::NearRgb(Pixel(kLeft + 143, kMiddleRow), TrackOverBackground(), 3));
}

}  // namespace
