#pragma once
// Message pumping for the toolkit's tests, which run their windows on the
// test's own thread.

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

}  // namespace ui_test
