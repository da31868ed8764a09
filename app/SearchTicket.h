#pragma once
// Which search owns the main window's list, estimate label and status line.
// No Windows dependency.
//
// Every search job carries the generation it was started with. The UI thread
// advances the generation when it ends a search itself (stop, deadline) and
// when it starts the next one; from then on the older job is shut out: each
// of its writes to the list, the label or the status checks IsCurrent under
// the jobs' row lock, so a write either happened before the advance or does
// not happen at all. A new job's first write empties the list under the same
// lock, after the advance, so a row an older job wrote just before is erased
// and none can follow it.
//
// The UI thread only advances and reads; it never takes the row lock (a job
// holding it may be waiting for the UI thread to handle a sent message).

#include <atomic>

class SearchTicket {
 public:
  // The generation a search started now carries; the older ones are no
  // longer current. UI thread.
  unsigned Advance() { return ++m_current; }
  // Any thread.
  unsigned Current() const { return m_current.load(); }
  bool IsCurrent(unsigned generation) const { return m_current.load() == generation; }

 private:
  std::atomic<unsigned> m_current{0};
};
