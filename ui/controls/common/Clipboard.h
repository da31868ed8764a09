#pragma once
// The clipboard as plain text for the edit boxes: one owner of the open
// clipboard and one of the global memory handed to it.

#include <windows.h>

#include <string>
#include <string_view>

// Opens the clipboard for the life of the object (owner window may be null).
class ClipboardSession {
 public:
  explicit ClipboardSession(HWND owner);
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  ~ClipboardSession();
  bool IsOpen() const { return m_open; }

 private:
  bool m_open = false;
};

// True when the clipboard holds text (CF_UNICODETEXT or CF_TEXT).
bool ClipboardHasText();

// The clipboard's text in the local code page: CF_UNICODETEXT converted when
// present, else the CF_TEXT bytes. Empty when there is none.
std::string ReadClipboardText(HWND owner);

// Puts local-code-page text on the clipboard as CF_UNICODETEXT and CF_TEXT.
// False when the clipboard could not be opened or memory not allocated.
bool WriteClipboardText(HWND owner, std::string_view text);
