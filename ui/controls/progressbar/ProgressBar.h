#pragma once
// ProgressBar: a thin bar (a few pixels high) that shows how much of a task
// is done: a track over the whole element and a fill from its left edge, as
// wide as the done share of the element's width in whole pixels. It takes no
// input.
//
//   owner side     Create, Progress, Element::Visible (show and hide),
//                  Element::Move
//
// Threads: every operation may be called from any thread (a search worker
// reports its pages); the change runs on the host window's thread and the
// caller waits for it, as for the other controls. The bar repaints only when
// the fill it draws changes, so a worker may report as often as it likes.

#include <mutex>

#include "ui/core/Element.h"
#include "ui/core/GdiPlus.h"

struct ProgressBarOptions {
  ARGB trackColor = 0x30000000;  // black at alpha 48
  ARGB fillColor = 0xFF3C8CDC;   // opaque blue
  bool visible = true;
};

class ProgressBar : public Element {
 public:
  ProgressBar() = default;
  ~ProgressBar() override;

  using Element::Create;

  // Creates the bar as a top-level element of the host of `hostWindow`, or as
  // a child of `parent`; `rect` in host client coordinates. It starts empty.
  // Returns this, or null when the element base refuses.
  ProgressBar* Create(HWND hostWindow, const RectF& rect, const ProgressBarOptions& options = {});
  ProgressBar* Create(Element* parent, const RectF& rect, const ProgressBarOptions& options = {});

  // `done` of `total`: the fill covers done / total of the width, rounded
  // down to whole pixels. `done` is clamped to 0..total; a total of 0 or
  // less shows an empty track. Repaints only when the fill's width changes.
  void Progress(int done, int total);
  int Done() const;
  int Total() const;
  // The width of the fill as drawn now, in pixels.
  int FillWidth() const;

  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  ProgressBar* CreateWith(HWND hostWindow, Element* parent, const RectF& rect, const ProgressBarOptions& options);
  // The fill width for the stored values at the element's current width.
  int WidthFor(int done, int total) const;
  void Paint();

  // Written on the UI thread (or before creation), read from any thread.
  mutable std::mutex m_lock;
  int m_done = 0;
  int m_total = 0;
  int m_drawnWidth = 0;  // the fill width of the last paint
  ARGB m_trackColor = 0;
  ARGB m_fillColor = 0;
};
