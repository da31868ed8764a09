// Helpers the window benchmarks share: a millisecond clock, message pumping
// and the process's working set.
#pragma once

#include <windows.h>
#include <psapi.h>

namespace bench {

// Milliseconds on the performance counter.
inline double Now() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Handles every message waiting for this thread.
inline void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Pumps until `done` holds, waking at least every `pollMs` (so messages sent
// from worker threads are handled meanwhile). False when `limitMs` passed
// first; INFINITE waits as long as it takes.
template <typename Done>
bool PumpUntil(Done done, DWORD pollMs, DWORD limitMs = INFINITE) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (limitMs != INFINITE && GetTickCount() - start > limitMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, pollMs, QS_ALLINPUT);
    Pump();
  }
  return true;
}

// The process's working set in bytes (link psapi).
inline SIZE_T WorkingSet() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.WorkingSetSize;
}

}  // namespace bench
