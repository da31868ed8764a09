#pragma once
// The gate every worker passes before it touches a control of the main
// window, so that closing the window never races a search job.
//
// Jobs run on threads nobody waits for, and the process ends while they may
// still be fetching, matching or inserting rows. Closing therefore shuts the
// gate first: from then on every pass is refused (the job's control calls do
// nothing and read as empty), and Close returns only once no worker is inside
// a control operation. The controls can then be destroyed safely.
//
// No Windows dependency: the caller hands Close the routine that keeps its
// thread's messages flowing while it waits (a worker inside a control
// operation may be waiting for the UI thread to handle a sent message).

#include <functional>

#include "app/CallsInside.h"

class ControlGate {
 public:
  // One pass through the gate; test it before touching a control. It lets
  // the gate close only after it is gone.
  class Pass : public CallsInside::Entry {
   public:
    explicit Pass(ControlGate& gate) : Entry(gate.m_calls, [&gate] { return !gate.m_closed; }) {}
  };

  // Refuses every later pass, then waits until the passes already inside
  // are gone, calling `keepResponsive` between short waits (pump the UI
  // thread's sent messages there). A second call, also a nested one from
  // inside keepResponsive, returns at once.
  void Close(const std::function<void()>& keepResponsive);
  bool IsClosed() const;
  // Passes inside the gate now (for tests).
  int Inside() const;

 private:
  CallsInside m_calls;
  bool m_closed = false;  // guarded by m_calls' lock
};
