#pragma once
// Putting text on the clipboard and reading it back, with the plain Win32
// calls, so tests check the controls' clipboard code against the system's
// own view of the clipboard.

#include <windows.h>

#include <cstring>
#include <string>

#include "ui/core/GdiHandles.h"

namespace ui_test {

// Replaces the clipboard's content with one format's bytes (the terminator
// included in `size`). False when the clipboard could not be had.
inline bool PutOnClipboard(UINT format, const void* bytes, size_t size) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  GlobalMemoryPtr memory(GlobalAlloc(GMEM_MOVEABLE, size));
  bool done = false;
  if (memory) {
    std::memcpy(GlobalLock(memory.get()), bytes, size);
    GlobalUnlock(memory.get());
    done = SetClipboardData(format, memory.get()) != nullptr;
    if (done) memory.release();  // the system owns the memory now
  }
  CloseClipboard();
  return done;
}
inline bool PutUnicodeOnClipboard(const std::wstring& text) {
  return PutOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}
inline bool PutAnsiOnClipboard(const std::string& text) { return PutOnClipboard(CF_TEXT, text.c_str(), text.size() + 1); }

// The clipboard's text in one format (CF_TEXT as char, CF_UNICODETEXT as
// wchar_t); `none` when it holds none.
template <typename Char>
std::basic_string<Char> ClipboardText(UINT format, const Char* none) {
  std::basic_string<Char> text = none;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(format)) {
    text = static_cast<const Char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}
// The clipboard's text; "<none>" when it holds none.
inline std::wstring ClipboardUnicode() { return ClipboardText(CF_UNICODETEXT, L"<none>"); }
inline std::string ClipboardAnsi() { return ClipboardText(CF_TEXT, "<none>"); }

}  // namespace ui_test
