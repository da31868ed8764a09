#pragma once
// A host's rectangles waiting for composition. No Windows dependency: the
// host hands it the routines that compose a rectangle and present a layered
// window, so the queue can be tested alone (also natively, under sanitizers).
//
// Runs on the host window's thread only. The busy flag guards against
// re-entry while Flush runs (a composition can make an element ask for
// another repaint); there are no locks.

#include <deque>
#include <functional>

// A rectangle in host client coordinates (left, top, width, height).
struct QueueRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const QueueRect&) const = default;
};

enum class QueueMode : int {
  Append = 0,  // compose after the waiting rectangles
  Now = 1,     // compose and present at once, without queueing
  Front = 2,   // compose before the waiting rectangles
};

class UpdateQueue {
 public:
  // compose(rect, present): recompose one rectangle, presenting it when asked.
  using ComposeFn = std::function<void(const QueueRect&, bool present)>;
  // Presents the whole window of a layered host once.
  using PresentAllFn = std::function<void()>;

  // `layered` is asked at the start of each flush: rectangles of a layered
  // host are composed without presenting, and one presentAll follows.
  // Do not call while a flush runs.
  void Init(ComposeFn compose, PresentAllFn presentAll, std::function<bool()> layered);
  // Drops every waiting rectangle and clears the busy flag.
  void Clear();
  // Append and Front queue the rectangle; Now composes and presents it at
  // once. Then, unless a flush is already running (the rectangle is then
  // picked up by that flush), flushes. Any other mode value appends.
  void Add(const QueueRect& rect, QueueMode mode);
  bool IsIdle() const { return !m_busy; }
  // Composes the waiting rectangles first to last, including those added
  // while it runs, then presents a layered host once.
  void Flush();
  std::size_t Pending() const { return m_entries.size(); }

 private:
  ComposeFn m_compose;
  PresentAllFn m_presentAll;
  std::function<bool()> m_layered;
  std::deque<QueueRect> m_entries;
  bool m_busy = false;
};
