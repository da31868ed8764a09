#pragma once
// ScrollBar: the drawn scroll bar that list views and edit boxes own, two
// each. It keeps an integer position between a minimum and a maximum (pixel
// offsets of the owner's content), draws two arrow boxes, a track and a thumb
// in translucent black, and tells its owner about every move the USER makes
// through one notification routine. It scrolls nothing itself and ignores the
// wheel: the owner reads the position, moves its content, and sets the
// position back (without a notification) when it scrolls by other means.
//
//   owner side     Create (as a child of the owner), Element::Move,
//                  Element::Visible, SetNotifyHandler, Position, Maximum
//   user side      arrows (hold to repeat), thumb drag, nothing on the track
//
// The pointer, as the bar walks it (parts: first arrow, second arrow, thumb,
// track):
//
//   input                           effect                           owner told
//   press on an arrow               arrow drawn hot, 100 ms timer    -
//   release within 100 ms           nothing moves, timer dies        -
//   keep holding                    +/- step per 100 ms tick         each tick
//   tick that reaches a bound       clamped to it, timer dies        once more
//   press on the thumb, move        position follows the pointer     each change (live tracking)
//   release after a thumb press     -                                once (no live tracking)
//   press on the track              nothing                          -
//   pointer leaves (auto-hide)      only a faint thumb is drawn      -
//
// Threads: the bar lives on its host window's thread. Position, Minimum and
// Maximum may be called from any thread (the change runs on the host thread);
// the notification routine always runs on the host thread.

#include <functional>

#include "ui/core/Element.h"
#include "ui/core/GdiPlus.h"

enum class ScrollOrientation : int { Horizontal = 1, Vertical = 2 };

// The parts of a bar, as hit-tested (in this order: first arrow, second arrow,
// thumb, track) and as held by a press.
enum class ScrollPart : int { None = 0, FirstArrow = 1, SecondArrow = 2, Thumb = 3, Track = 4 };

// Whether a position change tells the owner. User moves do; the program's own
// changes never do.
enum class ScrollNotify { No, Yes };

struct ScrollBarOptions {
  int minimum = 0;
  int maximum = 100;
  int largeStep = 10;  // kept for the owner; the bar never reads it
  int step = 1;        // change per tick of a held arrow
  bool liveTracking = true;  // false: a thumb drag tells the owner once, at the release
  ScrollOrientation orientation = ScrollOrientation::Horizontal;
  bool autoHide = true;  // pointer away: only a faint thumb
  bool visible = true;
};

// Called as handler(owner, position) after the user moved the bar; `owner` is
// the bar's parent element (null for a top-level bar).
using ScrollNotifyHandler = std::function<void(Element* owner, int position)>;

class ScrollBar : public Element {
 public:
  // Fixed geometry: arrow boxes 9 x 10 (10 x 9 vertical), the track inset
  // one pixel across and 10 along, a thumb never shorter than 30 pixels.
  static constexpr int kThickness = 10;
  static constexpr int kMinimumThumb = 30;
  static constexpr UINT kRepeatInterval = 100;  // ms per tick of a held arrow
  static constexpr int kTransitionInterval = 60;

  ScrollBar() = default;
  ~ScrollBar() override;

  using Element::Create;
  // Creates the bar as the last child of `owner` (the usual case) or as a
  // top-level element of the host of `hostWindow`; `rect` in host client
  // coordinates. The position starts at the minimum. Returns this, or null
  // when the element base refuses.
  ScrollBar* Create(Element* owner, const RectF& rect, const ScrollBarOptions& options = {});
  ScrollBar* Create(HWND hostWindow, const RectF& rect, const ScrollBarOptions& options = {});

  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The position set by the program: clamped into [minimum, maximum],
  // repainted when it changed, and NEVER passed to the notification routine.
  int Position() const { return m_position; }
  void Position(int value);
  int Minimum() const { return m_minimum; }
  // Raises the position to the new minimum if it lies below; repaints. An
  // unchanged value does nothing.
  void Minimum(int value);
  int Maximum() const { return m_maximum; }
  // Clamps the position into the new range, recomputes the thumb (none for a
  // maximum of 0 or less), repaints when anything of it changed.
  void Maximum(int value);
  int LargeStep() const { return m_largeStep; }
  void LargeStep(int value) { m_largeStep = value; }
  int Step() const { return m_step; }
  void Step(int value) { m_step = value; }
  bool LiveTracking() const { return m_liveTracking; }
  void LiveTracking(bool live) { m_liveTracking = live; }
  bool AutoHide() const { return m_autoHide; }
  void AutoHide(bool autoHide) { m_autoHide = autoHide; }
  ScrollOrientation Orientation() const { return m_orientation; }

  // Installs the owner's routine (an empty one removes it).
  void SetNotifyHandler(ScrollNotifyHandler handler) { m_notifyHandler = std::move(handler); }

  // ---- geometry, in the bar's own coordinates (for owners and tests) --------
  int ThumbLength() const { return m_thumbLength; }
  // Leading edge of the thumb along the bar.
  int ThumbPixel() const;
  // The position a thumb whose leading edge is at `coordinate` stands for.
  int PositionFromPixel(int coordinate) const;
  RectF TrackRect() const { return m_trackRect; }
  RectF FirstArrowRect() const { return m_firstArrowRect; }
  RectF SecondArrowRect() const { return m_secondArrowRect; }
  ScrollPart PressedPart() const { return m_pressedPart; }
  // The repeat timer's id on the host window (the element handle).
  UINT_PTR RepeatTimerId() const { return reinterpret_cast<UINT_PTR>(this); }

 private:
  enum class RenderReason { Paint = 0, PointerMoved = 1, Pressed = 2 };

  // Stores the options and lays the bar out; the element options to create it with.
  ElementOptions Prepare(const RectF& rect, const ScrollBarOptions& options);
  // Sets the position; tells the owner only with ScrollNotify::Yes.
  void SetPosition(int value, ScrollNotify notify);
  void Render(RenderReason reason, WPARAM wParam, POINT pointerInHost);
  void Layout(int width, int height);
  int RecalcThumb();
  void NotifyOwner();
  void OnRepeatTick();
  void OnPointerCrossing(int transitionFrames, RenderReason reason);
  ScrollPart HitTest(float x, float y, const RectF& thumbRect) const;
  bool IsHorizontal() const { return m_orientation == ScrollOrientation::Horizontal; }
  int TrackStart() const;
  int TrackLength() const;
  RectF ThumbRect() const;
  // Draws one arrow (FirstArrow or SecondArrow), lit when it is `hotPart`.
  void DrawArrow(GpGraphics* graphics, ScrollPart arrow, ScrollPart hotPart) const;

  int m_minimum = 0;
  int m_maximum = 100;
  int m_largeStep = 10;
  int m_step = 1;
  bool m_liveTracking = true;
  ScrollOrientation m_orientation = ScrollOrientation::Horizontal;
  ScrollPart m_pressedPart = ScrollPart::None;
  bool m_autoHide = true;
  int m_position = 0;
  int m_thumbLength = 0;
  int m_dragOffset = 0;
  int m_dragStartPixel = 0;     // pointer along the bar at the thumb press
  int m_dragStartPosition = 0;  // position at the thumb press
  RectF m_trackRect;
  RectF m_firstArrowRect;
  RectF m_secondArrowRect;
  ScrollNotifyHandler m_notifyHandler;
  ScrollPart m_lastHotPart = ScrollPart::None;
};
