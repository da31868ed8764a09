#pragma once
// Window-procedure thunks: 20 bytes of x86 code that turn a window's call
// (window, message, wParam, lParam) into target(object, message, wParam,
// lParam), so an object's message routine receives its own object where the
// window handle was.
//
//   offset  bytes            meaning
//    0      E8 04 00 00 00   call over the next four bytes, pushing their address
//    5      target           address of the routine to run
//    9      59               pop that address into ECX
//   10      C7 44 24 04      store the next 32-bit value into the first argument
//   14      object           the object that replaces the window handle
//   18      FF 21            jump to the address ECX points at (the target)

#include <windows.h>

#include <cstddef>

// Committed read-write-execute memory; null on failure.
void* AllocExecutable(std::size_t size);
void FreeExecutable(void* address);

// A message routine of an object: called exactly like a window procedure,
// with the object in place of the window handle.
using ObjectWndProc = LRESULT(CALLBACK*)(void* object, UINT message, WPARAM wParam, LPARAM lParam);

// The address of a new thunk (release it with FreeExecutable), or null.
void* MakeWndProcThunk(void* object, ObjectWndProc target);

// Owns one thunk; frees it on destruction. Install with
// SetWindowLongPtrW(window, GWLP_WNDPROC, thunk.Procedure()) and keep the
// owner alive until the window has received its last message.
class WndProcThunk {
 public:
  WndProcThunk() = default;
  WndProcThunk(void* object, ObjectWndProc target) : m_code(MakeWndProcThunk(object, target)) {}
  WndProcThunk(const WndProcThunk&) = delete;
  WndProcThunk& operator=(const WndProcThunk&) = delete;
  ~WndProcThunk() { FreeExecutable(m_code); }

  WNDPROC Procedure() const { return reinterpret_cast<WNDPROC>(m_code); }
  explicit operator bool() const { return m_code != nullptr; }

 private:
  void* m_code = nullptr;
};
