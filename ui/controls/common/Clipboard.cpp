/*
 * Reads and writes clipboard text through a ClipboardSession, which opens the clipboard for its
 * own lifetime and closes it when it goes. Reading prefers CF_UNICODETEXT, converted to the ANSI
 * code page, and falls back to the CF_TEXT bytes. Each block is locked through GlobalLockView and
 * read no further than the block's size. Writing empties the clipboard and then offers both
 * formats through Offer, which copies the bytes into moveable global memory.
 */
#include "ui/controls/common/Clipboard.h"

#include <cstring>
#include <memory>

#include "text/Encoding.h"
#include "ui/core/GdiHandles.h"

namespace {

// A locked view of global memory, unlocked when it goes.
class GlobalLockView {
 public:
  explicit GlobalLockView(HGLOBAL memory) : m_memory(memory), m_bytes(memory ? GlobalLock(memory) : nullptr) {}
  GlobalLockView(const GlobalLockView&) = delete;
  GlobalLockView& operator=(const GlobalLockView&) = delete;
  ~GlobalLockView() {
    if (m_bytes) GlobalUnlock(m_memory);
  }
  void* Bytes() const { return m_bytes; }
  SIZE_T Size() const { return m_memory ? GlobalSize(m_memory) : 0; }

 private:
  HGLOBAL m_memory;
  void* m_bytes;
};

// Hands `size` bytes to the clipboard under `format`; on success the system
// owns the memory.
bool Offer(UINT format, const void* bytes, SIZE_T size) {
  GlobalMemoryPtr memory(GlobalAlloc(GMEM_MOVEABLE, size));
  if (!memory) return false;
  {
    GlobalLockView view(static_cast<HGLOBAL>(memory.get()));
    if (!view.Bytes()) return false;
    std::memcpy(view.Bytes(), bytes, size);
  }
  if (!SetClipboardData(format, static_cast<HGLOBAL>(memory.get()))) return false;
  // Released only after SetClipboardData succeeded; on every earlier return the smart pointer
  // still holds the block.
  memory.release();  // the system owns the memory now
  return true;
}

}  // namespace

ClipboardSession::ClipboardSession(HWND owner) {
  // Another program may hold the clipboard for a moment.
  for (int attempt = 0; attempt < 5 && !m_open; ++attempt) {
    m_open = OpenClipboard(owner) != FALSE;
    if (!m_open) Sleep(2);
  }
}

ClipboardSession::~ClipboardSession() {
  if (m_open) CloseClipboard();
}

bool ClipboardHasText() { return IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT); }

std::string ReadClipboardText(HWND owner) {
  ClipboardSession session(owner);
  if (!session.IsOpen()) return {};
  if (HANDLE wide = GetClipboardData(CF_UNICODETEXT)) {
    GlobalLockView view(static_cast<HGLOBAL>(wide));
    if (view.Bytes()) {
      const auto* units = static_cast<const wchar_t*>(view.Bytes());
      // The unit count comes from the block's size, e.g. 10 bytes give 5 units, so wcsnlen stops
      // at the block's end when no terminator is present.
      const std::size_t capacity = view.Size() / sizeof(wchar_t);
      return Utf16ToText(std::wstring_view(units, wcsnlen(units, capacity)), kCodePageAnsi);
    }
  }
  if (HANDLE narrow = GetClipboardData(CF_TEXT)) {
    GlobalLockView view(static_cast<HGLOBAL>(narrow));
    if (view.Bytes()) {
      const auto* bytes = static_cast<const char*>(view.Bytes());
      return std::string(bytes, strnlen(bytes, view.Size()));
    }
  }
  return {};
}

bool WriteClipboardText(HWND owner, std::string_view text) {
  ClipboardSession session(owner);
  if (!session.IsOpen() || !EmptyClipboard()) return false;
  std::wstring wide = TextToUtf16(std::string(text), kCodePageAnsi);  // terminated
  // Adds exactly one terminator, and none when the conversion already ended with one; the size
  // passed to Offer includes it.
  if (wide.empty() || wide.back() != L'\0') wide.push_back(L'\0');
  const bool unicode = Offer(CF_UNICODETEXT, wide.data(), wide.size() * sizeof(wchar_t));
  const std::string bytes(text);
  const bool narrow = Offer(CF_TEXT, bytes.c_str(), bytes.size() + 1);
  // True when at least one of the two formats was placed.
  return unicode || narrow;
}
