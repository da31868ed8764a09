#pragma once
// Counting the process's GDI and USER objects and the thread's windows, for
// tests that open and close many windows and must leave nothing behind.

#include <windows.h>

namespace ui_test {

// Live GDI objects of the process: GetGuiResources, or, where that is a stub
// answering 0 (Wine), the handles GetObjectType recognises. Wine resolves a
// GDI handle given by its table index alone (high word 0).
inline DWORD GdiObjectCount() {
  const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (reported != 0) return reported;
  DWORD count = 0;
  for (UINT_PTR index = 1; index < 0x10000; ++index)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++count;
  return count;
}

// USER objects of the process: GetGuiResources, or, where that answers 0,
// the calling thread's windows (top-level ones and their children).
inline BOOL CALLBACK CountWindow(HWND, LPARAM counter) {
  ++*reinterpret_cast<DWORD*>(counter);
  return TRUE;
}
inline BOOL CALLBACK CountWindowAndChildren(HWND window, LPARAM counter) {
  CountWindow(window, counter);
  EnumChildWindows(window, CountWindow, counter);
  return TRUE;
}
inline DWORD UserObjectCount() {
  const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  if (reported != 0) return reported;
  DWORD count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindowAndChildren, reinterpret_cast<LPARAM>(&count));
  return count;
}

// Counts of the process's GDI and USER objects (GdiObjectCount and
// UserObjectCount, which also work where GetGuiResources is a stub).
struct GuiResourceCounts {
  DWORD gdi = 0;
  DWORD user = 0;
};
inline GuiResourceCounts CurrentGuiResources() { return {GdiObjectCount(), UserObjectCount()}; }

// The top-level windows of this thread (visible or not).
inline int ThreadWindowCount() {
  DWORD count = 0;
  EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&count));
  return static_cast<int>(count);
}

}  // namespace ui_test
