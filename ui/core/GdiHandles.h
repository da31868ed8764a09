#pragma once
// Owners of GDI handles: one small non-copyable owner per kind.

#include <windows.h>

#include <memory>

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const noexcept {
    if (object) DeleteObject(object);
  }
};
// HBITMAP, HRGN, HBRUSH ...: DeleteObject on release.
template <typename Handle>
using GdiObjectPtr = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;
using BitmapPtr = GdiObjectPtr<HBITMAP>;
using RegionPtr = GdiObjectPtr<HRGN>;

struct MemoryDcDeleter {
  void operator()(HDC dc) const noexcept {
    if (dc) DeleteDC(dc);
  }
};
using MemoryDcPtr = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcDeleter>;

struct IconDeleter {
  void operator()(HICON icon) const noexcept {
    if (icon) DestroyIcon(icon);
  }
};
// An icon made for us (ImageList_GetIcon, CreateIconIndirect): DestroyIcon on release.
using IconPtr = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

struct GlobalMemoryDeleter {
  void operator()(void* memory) const noexcept {
    if (memory) GlobalFree(static_cast<HGLOBAL>(memory));
  }
};
// A block from GlobalAlloc: GlobalFree on release, unless handed to the
// system (the clipboard, a stream that frees it) with release().
using GlobalMemoryPtr = std::unique_ptr<void, GlobalMemoryDeleter>;

// A window's DC from GetDC, released with ReleaseDC.
class WindowDc {
 public:
  WindowDc() = default;
  explicit WindowDc(HWND window) : m_window(window), m_dc(GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() { Release(); }
  HDC Get() const { return m_dc; }
  void Reset(HWND window) {
    Release();
    m_window = window;
    m_dc = GetDC(window);
  }
  void Release() {
    if (m_dc) ReleaseDC(m_window, m_dc);
    m_dc = nullptr;
  }

 private:
  HWND m_window = nullptr;
  HDC m_dc = nullptr;
};
