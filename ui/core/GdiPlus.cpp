#include "ui/core/GdiPlus.h"

bool StartGdiplus() {
  // A function-local static: started once, thread-safe, never shut down.
  static const bool started = [] {
    Gdiplus::GdiplusStartupInput input;  // version 1, everything else zero
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return started;
}
