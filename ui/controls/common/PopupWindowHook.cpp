#include "ui/controls/common/PopupWindowHook.h"

#include <initializer_list>

#include "ui/core/ElementMessages.h"
#include "ui/core/WindowProperties.h"

namespace {

int PopupKindOf(HWND window) { return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(window, kPropPopupFlags))); }

HWND MenuRootOf(HWND window) { return static_cast<HWND>(GetPropW(window, kPropMenuRoot)); }

void OnDeactivate(HWND window, HWND activated) {
  const int kind = PopupKindOf(window);
  // Activation moving to another window of the same menu chain (a submenu
  // opening, or the parent taken back from a closing submenu) keeps the
  // chain; anything else closes all of it.
  if (kind == kPopupMenu) {
    if (activated && MenuRootOf(activated)) return;
    if (HWND root = MenuRootOf(window)) PostMessageW(root, WM_CLOSE, 0, 0);
  } else if (kind == kCloseOnDeactivate) {
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
}

void OnKeyDown(HWND window, WPARAM key, LPARAM flags) {
  // A menu takes its access keys without Alt: the key comes back as the
  // character the host's access-key lookup understands.
  if (PopupKindOf(window) == kPopupMenu) SendMessageW(window, WM_SYSCHAR, key, flags);
  if (key == VK_ESCAPE) PostMessageW(window, WM_CLOSE, 0, 0);
}

void OnDestroy(HWND window) {
  const int kind = PopupKindOf(window);
  if (kind == kPopupMenu) {
    for (const wchar_t* name : {kPropMenuRoot, kPropMenuSubmenu, kPropMenuActivePanel, kPropMenuEventElement,
                                kPropMenuColour})
      RemovePropW(window, name);
  } else if (kind == kPopupMessageBox) {
    RemovePropW(window, kPropMessageBoxIcon);
  }
  RemovePropW(window, kPropPopupFlags);
}

}  // namespace

LRESULT PopupWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) OnDeactivate(window, reinterpret_cast<HWND>(lParam));
      break;
    case WM_KEYDOWN:
      OnKeyDown(window, wParam, lParam);
      break;
    case WM_DESTROY:
      OnDestroy(window);
      break;
    default:
      break;
  }
  return kNotHandled;
}
