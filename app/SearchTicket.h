#pragma once
// Which search owns the main window's list, estimate label and status line.
// No Windows dependency.
//
// Every search job carries the generation it was started with, and makes
// each write to the list, the label or the status through a Write of that
// generation, which is refused once the generation is no longer current.
// The UI thread advances the generation when it ends a search itself (stop,
// deadline) and when it starts the next one, and Advance returns only once
// no write of an older generation is still in progress. From then on the
// older job is shut out: whatever it does afterwards reaches nothing, and
// the rows the window shows are the ones it will keep (a stopped search
// counts them at once). A new job starts after the advance, so its first
// write (emptying the list) follows every write of the older ones.
//
// The writes' count is held under the ticket's own lock only for a moment,
// never while a write is in progress, so a job writing to the controls
// (which may wait for the UI thread to handle a sent message) never holds
// anything the UI thread waits to take; the UI thread keeps handling such
// messages while it waits (Advance's keepResponsive).

#include <functional>

#include "app/CallsInside.h"

class SearchTicket {
 public:
  // One write of a job; test it before touching a control. While it lives,
  // Advance waits for it.
  class Write : public CallsInside::Entry {
   public:
    // Let in only while `generation` is the current one.
    Write(SearchTicket& ticket, unsigned generation)
        : Entry(ticket.m_writes, [&ticket, generation] { return generation == ticket.m_current; }) {}
  };

  // Makes a new generation current and returns it, once every write of an
  // older one has ended; `keepResponsive` is called between short waits
  // (pump the UI thread's sent messages there). The first generation is 1.
  // UI thread (or whoever starts the searches).
  unsigned Advance(const std::function<void()>& keepResponsive = {});
  // Any thread.
  unsigned Current() const;
  bool IsCurrent(unsigned generation) const { return Current() == generation; }
  // Writes in progress now (for tests).
  int Writing() const;

 private:
  CallsInside m_writes;
  unsigned m_current = 0;  // guarded by m_writes' lock
};
