/*
 * Tests the thunk that routes a window procedure to an object. MakeWndProcThunk writes a small
 * block of executable code bound to one object and one routine, and FreeExecutable releases that
 * block. The first test checks the block's fixed bytes, embedded addresses and page protection
 * without running it. The second installs a WndProcThunk as a window's procedure and checks three
 * things: the routine gets the object in place of the window handle, arguments and result pass
 * through, and freeing the thunk at WM_NCDESTROY releases its memory.
 */
#include "ui/core/WndProcThunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// An object whose message routine is reached through a thunk. It records
// what it receives and frees its thunk with its window.
struct ThunkedWindow {
  std::vector<UINT> messages;
  void* seenObject = nullptr;
  // Owned by the object and reset inside Route on WM_NCDESTROY.
  std::unique_ptr<WndProcThunk> thunk;
  // Kept because Route receives the object rather than the handle, and DefWindowProcW still needs
  // the handle.
  HWND window = nullptr;

  static LRESULT CALLBACK Route(void* object, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<ThunkedWindow*>(object);
    self->seenObject = object;
    self->messages.push_back(message);
    // WM_APP returns wParam plus lParam, so the caller can see that both arguments and the result
    // pass through the thunk.
    if (message == WM_APP) return static_cast<LRESULT>(wParam + lParam);
    LRESULT result = DefWindowProcW(self->window, message, wParam, lParam);
    // The window's last message: nothing will call the thunk after this.
    if (message == WM_NCDESTROY) self->thunk.reset();
    return result;
  }
};

// True when VirtualQuery reports the region at address as free, meaning the executable block was
// returned to the system.
bool IsReleased(void* address) {
  MEMORY_BASIC_INFORMATION info{};
  VirtualQuery(address, &info, sizeof info);
  return info.State == MEM_FREE;
}

TEST(WndProcThunkTest, LayoutIsTwentyBytesOfCallPopStoreJump) {
  int object = 0;
  // The object is never read here; only its address is stored in the code.
  void* code = MakeWndProcThunk(&object, &ThunkedWindow::Route);
  ASSERT_NE(code, nullptr);
  const auto* bytes = static_cast<const unsigned char*>(code);
  // Offset and value pairs for the bytes that do not depend on either address.
  const unsigned char fixed[][2] = {{0, 0xE8}, {1, 0x04}, {2, 0}, {3, 0}, {4, 0}, {9, 0x59}, {10, 0xC7},
                                    {11, 0x44}, {12, 0x24}, {13, 0x04}, {18, 0xFF}, {19, 0x21}};
  for (const auto& [offset, value] : fixed) EXPECT_EQ(bytes[offset], value) << "offset " << int(offset);
  void* target = nullptr;
  void* stored = nullptr;
  // Bytes 5 to 8 and 14 to 17 hold the routine and object addresses, four bytes each, as in a
  // 32-bit process.
  std::memcpy(&target, bytes + 5, 4);
  std::memcpy(&stored, bytes + 14, 4);
  EXPECT_EQ(target, reinterpret_cast<void*>(&ThunkedWindow::Route));
  EXPECT_EQ(stored, &object);
  MEMORY_BASIC_INFORMATION info{};
  VirtualQuery(code, &info, sizeof info);
  // The block must be both executable and writable.
  EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_EXECUTE_READWRITE));
  FreeExecutable(code);
  EXPECT_TRUE(IsReleased(code));
}

TEST(WndProcThunkTest, TheRoutineReceivesItsObjectInPlaceOfTheWindow) {
  ThunkedWindow object;
  object.window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(object.window, nullptr);
  object.thunk = std::make_unique<WndProcThunk>(&object, &ThunkedWindow::Route);
  ASSERT_TRUE(*object.thunk);
  // Captured before the window is destroyed, because thunk is reset to null during destruction.
  void* code = reinterpret_cast<void*>(object.thunk->Procedure());
  SetWindowLongPtrW(object.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(object.thunk->Procedure()));

  EXPECT_EQ(SendMessageW(object.window, WM_APP, 40, 2), 42);  // arguments and result pass through
  EXPECT_EQ(object.seenObject, &object);

  DestroyWindow(object.window);
  ASSERT_FALSE(object.messages.empty());
  // WM_NCDESTROY arrives last, and by then Route has freed the thunk.
  EXPECT_EQ(object.messages.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(object.thunk, nullptr);
  EXPECT_TRUE(IsReleased(code)) << "the thunk goes with its window";
}

}  // namespace
