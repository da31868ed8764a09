/*
 * Holds the one shared edit-box context menu, a static PopupMenu made on first use, and fills it
 * with four WM_COMMAND items around a separator.
 */
#include "ui/controls/editbox/EditContextMenu.h"

PopupMenu& EditContextMenu() {
  // Made on first use and destroyed at exit; it holds no platform handle.
  static PopupMenu menu;
  return menu;
}

void FillEditContextMenu(PopupMenu& menu) {
  const auto command = [](UINT_PTR number) {
    MenuItemOptions options;
    options.delivery = MenuDelivery::WmCommand;
    options.command = number;
    return options;
  };
  // Clearing first keeps a repeated fill from doubling the items.
  menu.Clear();
  menu.AddItem("剪切(&T)", command(kEditCommandCut));
  menu.AddItem("复制(&C)", command(kEditCommandCopy));
  menu.AddItem("粘贴(&P)", command(kEditCommandPaste));
  MenuItemOptions separator;
  separator.type = MenuItemType::Separator;
  menu.AddItem("", separator);
  menu.AddItem("全部选择(&A)", command(kEditCommandSelectAll));
}
