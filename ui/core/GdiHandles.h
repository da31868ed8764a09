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
