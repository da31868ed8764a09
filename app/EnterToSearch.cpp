#include "app/EnterToSearch.h"

#include <windows.h>

#include "ui/controls/editbox/EditBox.h"

namespace {

// Bit 30 of a WM_KEYDOWN's lParam: the key was already down (a repeat).
constexpr LPARAM kKeyWasDown = LPARAM{1} << 30;

}  // namespace

void BindEnterToSearch(EditBox& box, std::function<void()> search) {
  // A single-line box leaves Enter to the host (which clicks the focused
  // element, and an edit box does nothing with a click); this handler runs
  // after the box's own handling of the key.
  box.SetEventHandler(WM_KEYDOWN, [search = std::move(search)](Element*, Element*, UINT, WPARAM key, LPARAM flags) {
    if (key == VK_RETURN && (flags & kKeyWasDown) == 0) search();
  });
}
