#pragma once
// Message pumping for the toolkit tests: the test's own thread runs the
// windows it opens, so a test pumps to let posted input, timers and paints
// happen.

#include <windows.h>

#include <functional>

namespace ui_test {

// Handles every message waiting in the thread's queue.
inline void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Pumps until `done` holds; false when it still does not after ten seconds
// (a limit against hanging, not a timing check).
inline bool PumpUntil(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > 10000) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpMessages();
  }
  return true;
}

// Pumps for `milliseconds` of real time (for timers that must run; tests
// assert on what the timers did, never on how long they took).
inline void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    PumpMessages();
  }
}

}  // namespace ui_test
