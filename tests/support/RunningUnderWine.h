#pragma once
// Whether the tests run under Wine rather than on Windows, for checks of
// behaviour that Wine is known not to have (each says which).

#include <windows.h>

inline bool RunningUnderWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}
