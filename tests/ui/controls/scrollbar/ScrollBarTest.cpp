// ScrollBar with real pointer messages on a real host window: thumb drags to
// and past both ends, live tracking off, arrow presses short and held, the
// program's own changes, and a bar without a range.
#include "ui/controls/scrollbar/ScrollBar.h"

#include <memory>
#include <vector>

#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/Pixels.h"
#include "tests/ui/support/RecordingElement.h"

namespace {

using ui_test::RecordingElement;

struct Notification {
  Element* owner;
  int position;
};

// A vertical bar 10 x 200 at (100, 20) (track 30..210, 180 pixels) or a
// horizontal one 200 x 10 at (20, 100) (track 30..210), child of an owner
// element that covers it.
class ScrollBarTest : public ui_test::HostWindowFixture {
 protected:
  void MakeBar(ScrollOrientation orientation, int maximum, bool liveTracking = true, int step = 1) {
    owner = std::make_unique<RecordingElement>();
    ElementOptions plain;
    plain.focusable = false;
    ASSERT_TRUE(owner->Create(window, RectF(10, 10, 300, 260), 0, plain));
    bar = std::make_unique<ScrollBar>();
    ScrollBarOptions options;
    options.orientation = orientation;
    options.maximum = maximum;
    options.liveTracking = liveTracking;
    options.step = step;
    const RectF rect = orientation == ScrollOrientation::Vertical ? RectF(100, 20, 10, 200) : RectF(20, 100, 200, 10);
    ASSERT_TRUE(bar->Create(owner.get(), rect, options));
    bar->SetNotifyHandler([this](Element* from, int position) { notifications.push_back({from, position}); });
  }
  void TearDown() override {
    CloseHost();
    bar.reset();
    owner.reset();
  }

  bool Vertical() const { return bar->Orientation() == ScrollOrientation::Vertical; }
  // A point in host client coordinates `along` pixels from the bar's start,
  // in the middle across it.
  POINT AlongBar(int along) const {
    const RectF b = bar->Bounds();
    return Vertical() ? POINT{static_cast<int>(b.X) + 5, static_cast<int>(b.Y) + along}
                      : POINT{static_cast<int>(b.X) + along, static_cast<int>(b.Y) + 5};
  }
  POINT ThumbCentre() const { return AlongBar(bar->ThumbPixel() + bar->ThumbLength() / 2); }
  POINT SecondArrow() const { return AlongBar((Vertical() ? bar->Height() : bar->Width()) - 4); }
  POINT FirstArrow() const { return AlongBar(4); }
  // The repeat timer is gone when killing it fails.
  // (Kills it when it runs: call it last.)
  bool RepeatTimerRunning() { return KillTimer(window, bar->RepeatTimerId()) != FALSE; }

  std::unique_ptr<RecordingElement> owner;
  std::unique_ptr<ScrollBar> bar;
  std::vector<Notification> notifications;
};

struct Orientation {
  ScrollOrientation value;
  const char* name;
};
const Orientation kOrientations[] = {{ScrollOrientation::Vertical, "vertical"},
                                     {ScrollOrientation::Horizontal, "horizontal"}};

TEST_F(ScrollBarTest, ThumbIsTheViewsShareOfTheTrackAndNeverShorterThan30) {
  struct Row {
    int maximum;
    int thumb;
  } rows[] = {
      {100, 115},    // 180 * 180 / 280
      {180, 90},     // half the content is in view
      {10000, 30},   // 3.2 pixels: raised to the minimum
      {0, 0},        // nothing to scroll: no thumb
      {-5, 0},
  };
  MakeBar(ScrollOrientation::Vertical, 100);
  for (const Row& row : rows) {
    bar->Maximum(row.maximum);
    EXPECT_EQ(bar->ThumbLength(), row.thumb) << "maximum " << row.maximum;
  }
}

TEST_F(ScrollBarTest, MaximumZeroGivesNoThumbNoNotificationsAndNoHighlight) {
  MakeBar(ScrollOrientation::Vertical, 100);
  bar->Position(40);
  bar->Maximum(0);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(bar->ThumbLength(), 0);

  // A drag over where the thumb was, and a held arrow.
  const POINT start = AlongBar(40);
  Press(start.x, start.y);
  MoveMouse(start.x, start.y + 100);
  Release(start.x, start.y + 100);
  const POINT arrow = SecondArrow();
  Press(arrow.x, arrow.y);
  ui_test::PumpFor(350);
  // The held arrow box is not highlighted: no box outline at its corner, where
  // only the highlight draws.
  EXPECT_LT(ui_test::SurfacePixel(*bar, 0, bar->Height() - 5) >> 24, 60u);
  Release(arrow.x, arrow.y);
  EXPECT_TRUE(notifications.empty());
  EXPECT_EQ(bar->Position(), 0);
  // The middle of the track shows the track only.
  EXPECT_LT(ui_test::SurfacePixel(*bar, 5, 100) >> 24, 80u);

  // A new size gives the thumb a length again (the whole 160-pixel track:
  // the view shows everything), until the owner sets the range again.
  bar->Move(std::nullopt, std::nullopt, std::nullopt, 180.0f);
  EXPECT_EQ(bar->ThumbLength(), 160);
  bar->Maximum(0);
  EXPECT_EQ(bar->ThumbLength(), 0);
}

TEST_F(ScrollBarTest, DraggingPastEitherEndGivesExactlyTheMaximumOrMinimum) {
  for (const Orientation& orientation : kOrientations) {
    SCOPED_TRACE(orientation.name);
    OpenHost();
    notifications.clear();
    MakeBar(orientation.value, 977);
    const POINT grab = ThumbCentre();
    Press(grab.x, grab.y);
    // Step by step towards the far end and 300 pixels past it.
    for (int d = 20; d <= 500; d += 40) {
      if (Vertical()) MoveMouse(grab.x, grab.y + d);
      else MoveMouse(grab.x + d, grab.y);
    }
    ASSERT_FALSE(notifications.empty());
    EXPECT_EQ(notifications.back().position, 977);
    EXPECT_EQ(notifications.back().owner, owner.get());
    EXPECT_EQ(bar->Position(), 977);
    // Positions only grow on the way.
    for (size_t i = 1; i < notifications.size(); ++i)
      EXPECT_GT(notifications[i].position, notifications[i - 1].position);
    // Back past the start.
    if (Vertical()) MoveMouse(grab.x, -200);
    else MoveMouse(-200, grab.y);
    EXPECT_EQ(notifications.back().position, 0);
    EXPECT_EQ(bar->Position(), 0);
    Release(grab.x, grab.y);
    // The thumb sits at the track's start again.
    EXPECT_EQ(bar->ThumbPixel(), Vertical() ? static_cast<int>(bar->TrackRect().Y) : static_cast<int>(bar->TrackRect().X));
  }
}

TEST_F(ScrollBarTest, WithoutLiveTrackingADragNotifiesOnceAtTheRelease) {
  MakeBar(ScrollOrientation::Vertical, 500, /*liveTracking=*/false);
  const POINT grab = ThumbCentre();
  Press(grab.x, grab.y);
  for (int d = 10; d <= 60; d += 10) MoveMouse(grab.x, grab.y + d);
  EXPECT_TRUE(notifications.empty());
  const int moved = bar->Position();
  EXPECT_GT(moved, 0);
  Release(grab.x, grab.y + 60);
  ASSERT_EQ(notifications.size(), 1u);
  EXPECT_EQ(notifications[0].position, moved);

  // A press and release on the thumb without moving also notifies once, with
  // the position unchanged (pixels map to positions lossily).
  const POINT again = ThumbCentre();
  Click(again.x, again.y);
  ASSERT_EQ(notifications.size(), 2u);
  EXPECT_EQ(notifications[1].position, moved);
}

TEST_F(ScrollBarTest, ShortArrowPressAndTrackPressChangeNothing) {
  for (const Orientation& orientation : kOrientations) {
    SCOPED_TRACE(orientation.name);
    OpenHost();
    notifications.clear();
    MakeBar(orientation.value, 100);
    bar->Position(50);
    const POINT arrows[] = {FirstArrow(), SecondArrow()};
    for (const POINT& arrow : arrows) {
      QuickClick(arrow.x, arrow.y);
      // Let the armed timer tick: it finds no arrow held and stops.
      ui_test::PumpFor(250);
      EXPECT_EQ(bar->Position(), 50);
      EXPECT_FALSE(RepeatTimerRunning());
    }
    // The track beyond the thumb: no paging.
    const POINT track = AlongBar(bar->ThumbPixel() + bar->ThumbLength() + 10);
    Press(track.x, track.y);
    ui_test::PumpFor(250);
    Release(track.x, track.y);
    EXPECT_EQ(bar->Position(), 50);
    EXPECT_TRUE(notifications.empty());
  }
}

TEST_F(ScrollBarTest, HeldArrowStepsEachTickAndStopsAtTheBound) {
  // Up from 5 in steps of 2: 3, 1, then clamped to 0, where the timer dies.
  MakeBar(ScrollOrientation::Vertical, 100, true, /*step=*/2);
  bar->Position(5);
  const POINT up = FirstArrow();
  Press(up.x, up.y);
  ASSERT_TRUE(ui_test::PumpUntil([&] { return notifications.size() >= 3; }));
  ui_test::PumpFor(300);
  Release(up.x, up.y);
  ASSERT_EQ(notifications.size(), 3u);
  EXPECT_EQ(notifications[0].position, 3);
  EXPECT_EQ(notifications[1].position, 1);
  EXPECT_EQ(notifications[2].position, 0);
  EXPECT_FALSE(RepeatTimerRunning());
}

TEST_F(ScrollBarTest, HoldingTheArrowAtTheMaximumNotifiesOnceAndStopsItsTimer) {
  for (const Orientation& orientation : kOrientations) {
    SCOPED_TRACE(orientation.name);
    OpenHost();
    notifications.clear();
    MakeBar(orientation.value, 100);
    bar->Position(100);
    const POINT arrow = SecondArrow();
    Press(arrow.x, arrow.y);
    ASSERT_TRUE(ui_test::PumpUntil([&] { return !notifications.empty(); }));
    // Several more intervals while still held: nothing more.
    ui_test::PumpFor(350);
    EXPECT_FALSE(RepeatTimerRunning());
    Release(arrow.x, arrow.y);
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].position, 100);
    EXPECT_EQ(bar->Position(), 100);
  }
}

TEST_F(ScrollBarTest, PositionsSetByTheProgramAreClampedAndNeverNotify) {
  MakeBar(ScrollOrientation::Horizontal, 100);
  struct Row {
    int value;
    int expected;
  } rows[] = {{37, 37}, {-5, 0}, {1000, 100}, {100, 100}, {0, 0}};
  for (const Row& row : rows) {
    bar->Position(row.value);
    EXPECT_EQ(bar->Position(), row.expected) << "set " << row.value;
  }
  bar->Position(80);
  bar->Maximum(60);  // lowers the position with it
  EXPECT_EQ(bar->Position(), 60);
  bar->Minimum(10);
  bar->Position(3);
  EXPECT_EQ(bar->Position(), 10);
  // An empty range: the thumb stays at the track start without dividing by 0.
  bar->Maximum(10);
  EXPECT_EQ(bar->ThumbPixel(), static_cast<int>(bar->TrackRect().X));
  EXPECT_EQ(bar->PositionFromPixel(150), 10);
  EXPECT_TRUE(notifications.empty());
}

TEST_F(ScrollBarTest, AutoHideDrawsAFaintThumbUntilThePointerChangesPart) {
  MakeBar(ScrollOrientation::Vertical, 100);
  const int thumbY = bar->ThumbPixel() + 20;
  // Untouched: faint thumb only, no arrows.
  const ARGB faintThumb = ui_test::SurfacePixel(*bar, 5, thumbY);
  EXPECT_LT(faintThumb >> 24, 60u);
  EXPECT_EQ(ui_test::SurfacePixel(*bar, 4, 4) >> 24, 0u);  // first arrow's triangle
  // The pointer over the track: the full drawing.
  const POINT track = AlongBar(bar->ThumbPixel() + bar->ThumbLength() + 10);
  MoveMouse(track.x, track.y);
  EXPECT_GT(ui_test::SurfacePixel(*bar, 5, thumbY) >> 24, 90u);
  EXPECT_GT(ui_test::SurfacePixel(*bar, 4, 4) >> 24, 50u);
  // A plain repaint while the pointer rests over the bar: faint again.
  bar->Redraw();
  EXPECT_LT(ui_test::SurfacePixel(*bar, 5, thumbY) >> 24, 60u);
  // A move into another part restores the full drawing.
  const POINT thumb = ThumbCentre();
  MoveMouse(thumb.x, thumb.y);
  EXPECT_GT(ui_test::SurfacePixel(*bar, 5, thumbY) >> 24, 90u);
}

}  // namespace
