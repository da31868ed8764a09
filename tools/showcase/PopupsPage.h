#pragma once
// The showcase's popups page: one button per message-box kind (each with its
// own icon), a button that opens a popup menu with a submenu, a checked, a
// disabled and an image item, and a label with the last answer.

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/button/Button.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/popupmenu/PopupMenu.h"

class HostWindow;

class PopupsPage {
 public:
  void Populate(HostWindow& host);

  // Opens the message box of `kind` (0..5) over the page's window; returns
  // its result. `onCreated` sees the box window before it is shown.
  int OpenMessageBox(int kind, std::function<void(HWND)> onCreated = {});
  // Opens the menu at (x, y) in screen coordinates (0, 0: at the pointer).
  // `onShown` sees each menu window (root first) before it is shown.
  void OpenMenu(int x, int y, std::function<void(HWND, bool isRoot)> onShown = {});

 private:
  void ShowAnswer(const std::string& text);

  HWND m_window = nullptr;
  PopupMenu m_submenu;
  PopupMenu m_menu;
  // Declared before the elements: the labels and buttons go first.
  std::vector<std::unique_ptr<Label>> m_labels;
  std::vector<std::unique_ptr<Button>> m_buttons;
  Label* m_answer = nullptr;
};
