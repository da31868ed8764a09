#pragma once
// Real input for the toolkit tests: mouse and key messages posted to a
// window, and keys held down in the thread's keyboard state. Posting never
// pumps, so these also serve as the steps of a ModalScript.

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace ui_test {

// Puts the real pointer at (x, y) in `window`'s client coordinates: the
// host tracks the pointer leaving the window, and would otherwise see it
// leave at once when a posted message says it is elsewhere. Returns the
// point in screen coordinates.
inline POINT PlacePointer(HWND window, int x, int y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  SetCursorPos(point.x, point.y);
  return point;
}

// One mouse message at (x, y) in client coordinates, the pointer put there
// first.
inline void PostMouseTo(HWND window, UINT message, int x, int y, WPARAM flags = 0) {
  PlacePointer(window, x, y);
  PostMessageW(window, message, flags, MAKELPARAM(x, y));
}
// A move, a press and a release at (x, y).
inline void PostClickTo(HWND window, int x, int y) {
  PostMouseTo(window, WM_MOUSEMOVE, x, y);
  PostMouseTo(window, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  PostMouseTo(window, WM_LBUTTONUP, x, y);
}
// A key going down and up, without a character.
inline void PostKeyTo(HWND window, WPARAM virtualKey) {
  PostMessageW(window, WM_KEYDOWN, virtualKey, 1);
  PostMessageW(window, WM_KEYUP, virtualKey, 0xC0000001);
}

// Holds keys down (VK_CONTROL, VK_SHIFT, ...) in this thread's keyboard state
// for its lifetime, as GetKeyState reads it while posted key messages are
// handled; the state before is restored at the end.
class HeldKeys {
 public:
  explicit HeldKeys(std::initializer_list<int> keys) {
    GetKeyboardState(m_saved);
    BYTE state[256];
    std::copy(std::begin(m_saved), std::end(m_saved), state);
    for (int key : keys) state[key] |= 0x80;
    SetKeyboardState(state);
  }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;
  ~HeldKeys() { SetKeyboardState(m_saved); }

 private:
  BYTE m_saved[256] = {};
};

}  // namespace ui_test
