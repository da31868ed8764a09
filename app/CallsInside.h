#pragma once
// The count of calls inside a guarded section, shared by ControlGate and
// SearchTicket: a call is let in only while its owner's rule (checked under
// the count's lock) allows it, and the owner can change that rule and then
// wait until every call already inside has left.
//
// The wait never blocks the waiting thread's sent messages: a call inside
// may itself be waiting for that thread (a control operation sends a message
// to the UI thread), so the owner hands in the routine that keeps its
// messages flowing, and the lock is released while it runs. No Windows
// dependency.

#include <condition_variable>
#include <functional>
#include <mutex>

class CallsInside {
 public:
  // One call counted in for as long as it lives (when it was let in at
  // all); test it before doing the guarded work.
  class Entry {
   public:
    template <typename Allowed>
    Entry(CallsInside& calls, Allowed allowed) : m_calls(calls), m_open(calls.EnterIf(allowed)) {}
    ~Entry() {
      if (m_open) m_calls.Leave();
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    explicit operator bool() const { return m_open; }

   private:
    CallsInside& m_calls;
    const bool m_open;
  };

  // Counts a call in when `allowed()`, run under the lock, says so.
  template <typename Allowed>
  bool EnterIf(Allowed allowed) {
    std::lock_guard lock(m_mutex);
    if (!allowed()) return false;
    ++m_inside;
    return true;
  }
  void Leave();

  // Runs `change()` under the lock; when it returns true, waits until no
  // call is inside, calling `keepResponsive` between short waits with the
  // lock released (so a call leaving from inside it can take the lock).
  void ChangeThenDrain(const std::function<bool()>& change, const std::function<void()>& keepResponsive);

  // Runs `read()` under the lock and returns its result.
  template <typename Read>
  auto Locked(Read read) const {
    std::lock_guard lock(m_mutex);
    return read();
  }
  int Inside() const;

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_left;
  int m_inside = 0;
};
