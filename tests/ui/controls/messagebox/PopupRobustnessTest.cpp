// Message boxes and popup menus under re-entrancy and repetition: a box from
// a click handler, a menu over an open box, the owner destroyed while their
// loops run, and a thousand of each created and destroyed without leaking
// GDI or USER objects.

#include "tests/ui/support/GuiResources.h"
#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/ModalScript.h"
#include "tests/ui/support/PostedInput.h"
#include "ui/controls/button/Button.h"
#include "ui/controls/editbox/EditContextMenu.h"
#include "ui/controls/messagebox/MessageBox.h"
#include "ui/controls/popupmenu/MenuPanel.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/WindowProperties.h"

namespace {

using ui_test::ModalScript;
using ui_test::PostKeyTo;

ModalScript::Step Do(std::function<void()> action) {
  return [action] {
    action();
    return true;
  };
}

MessageBoxOptions Quiet(std::function<void(HWND)> created) {
  MessageBoxOptions options;
  options.beep = false;
  options.onCreated = [created](HWND box, int, int) { created(box); };
  return options;
}

class PopupRobustnessTest : public ui_test::HostWindowFixture {};

TEST_F(PopupRobustnessTest, MessageBoxFromAButtonClickHandler) {
  Button button;
  ASSERT_TRUE(button.Create(window, RectF(20, 20, 80, 26), "提问(&Q)"));
  std::vector<int> results;
  HWND box = nullptr;
  button.SetEventHandler(ELM_CLICK, [&](Element*, Element*, UINT, WPARAM, LPARAM) {
    ModalScript script({[&] { return box && IsWindowVisible(box); }, Do([&] { PostKeyTo(box, VK_RETURN); })});
    results.push_back(ShowMessageBox(window, "从按钮打开", Quiet([&](HWND b) { box = b; })));
    EXPECT_FALSE(script.TimedOut());
  });
  for (int round = 1; round <= 2; ++round) {
    box = nullptr;
    Click(50, 33);
    ASSERT_TRUE(ui_test::PumpUntil([&] { return results.size() == static_cast<size_t>(round); })) << round;
    EXPECT_EQ(results.back(), kResultOk);
    EXPECT_TRUE(IsWindowEnabled(window)) << "the owner is never left disabled";
  }
}

TEST_F(PopupRobustnessTest, MenuOpenedWhileAMessageBoxIsUp) {
  PopupMenu menu;
  int chosen = 0;
  MenuItemOptions pick;
  pick.routine = [&] { chosen = 1; };
  menu.AddItem("选择(&S)", pick);
  HWND box = nullptr, menuWindow = nullptr;
  menu.SetOnShown([&](HWND w, bool) { menuWindow = w; });
  for (bool menuOwnedByBox : {true, false}) {
    chosen = 0;
    menuWindow = nullptr;
    box = nullptr;
    ModalScript outer({[&] { return box && IsWindowVisible(box); },
                       Do([&] {
                         ModalScript inner({[&] { return menuWindow && IsWindowVisible(menuWindow); },
                                            Do([&] { PostKeyTo(menuWindow, 'S'); })});
                         menu.Popup(menuOwnedByBox ? box : window, 200, 200);
                         EXPECT_FALSE(inner.TimedOut());
                       }),
                       Do([&] { PostKeyTo(box, VK_RETURN); })});
    const int result = ShowMessageBox(window, "菜单在上面", Quiet([&](HWND b) { box = b; }));
    EXPECT_FALSE(outer.TimedOut()) << "stuck at " << outer.StepReached();
    EXPECT_EQ(chosen, 1) << (menuOwnedByBox ? "menu owned by the box" : "menu owned by the main window");
    EXPECT_EQ(result, kResultOk);
    EXPECT_FALSE(IsWindow(menuWindow));
    EXPECT_TRUE(IsWindowEnabled(window));
  }
}

TEST_F(PopupRobustnessTest, OwnerDestroyedWhileTheLoopsRun) {
  // A message box: its window goes with its owner, the loop ends, the box
  // answers cancel.
  HWND box = nullptr;
  {
    ModalScript script({[&] { return box && IsWindowVisible(box); }, Do([&] { DestroyWindow(window); })});
    EXPECT_EQ(ShowMessageBox(window, "主窗口关闭", Quiet([&](HWND b) { box = b; })), kResultCancel);
    EXPECT_FALSE(script.TimedOut());
  }
  EXPECT_FALSE(IsWindow(box));

  // A menu chain with an open submenu, whose loop runs inside the parent
  // panel's timer handler.
  OpenHost();
  PopupMenu child, menu;
  child.AddItem("子项");
  MenuItemOptions sub;
  sub.type = MenuItemType::Submenu;
  sub.submenu = child.Self();
  menu.AddItem("更多(&M)", sub);
  std::vector<HWND> shown;
  child.SetOnShown([&](HWND w, bool) { shown.push_back(w); });
  {
    ModalScript script({[&] { return !shown.empty() && IsWindowVisible(shown[0]); },
                        Do([&] { PostKeyTo(shown[0], VK_RETURN); }),  // Enter opens the focused submenu item
                        [&] { return shown.size() == 2 && IsWindowVisible(shown[1]); },
                        Do([&] { DestroyWindow(window); })});
    // Tab gives the only item the focus first, so Enter clicks it.
    menu.SetOnShown([&](HWND w, bool) {
      shown.push_back(w);
      PostKeyTo(w, VK_TAB);
    });
    menu.Popup(window, 200, 200);
    EXPECT_FALSE(script.TimedOut()) << "stuck at " << script.StepReached();
  }
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(IsWindow(shown[0]));
  EXPECT_FALSE(IsWindow(shown[1]));
}

// One message box and one menu, each closed from inside its own loop as soon
// as it is up. The box has an icon and three buttons, the menu an image and a
// check mark, so every kind of object they make is made.
void OneBoxAndOneMenu(HWND owner, PopupMenu& menu) {
  MessageBoxOptions options;
  options.beep = false;
  options.icon = kIconInformation;
  options.kind = kMessageBoxYesNoCancel;
  options.onCreated = [](HWND box, int, int) { PostKeyTo(box, VK_ESCAPE); };
  EXPECT_EQ(ShowMessageBox(owner, "一千次", options), kResultCancel);
  menu.Popup(owner, 150, 150);
}

// Slow (a thousand windows of each kind): CTest runs it on its own as
// ui_popup_resources, and the main ui_tests run leaves it out.
class PopupResourcesTest : public ui_test::HostWindowFixture {};

TEST_F(PopupResourcesTest, AThousandBoxesAndMenusLeaveNoObjectsBehind) {
  PopupMenu menu;
  FillEditContextMenu(menu);
  const auto checkMark = MenuCheckMarkPng();
  MenuItemOptions withImage;
  withImage.image.assign(checkMark.begin(), checkMark.end());
  menu.AddItem("图片", withImage);
  MenuItemOptions checked;
  checked.state = kMenuItemChecked;
  menu.AddItem("选中", checked);
  menu.SetOnShown([](HWND w, bool) { PostKeyTo(w, VK_ESCAPE); });

  OneBoxAndOneMenu(window, menu);  // first-use allocations (skins, caches) happen here
  ui_test::PumpMessages();
  const DWORD gdiBefore = ui_test::GdiObjectCount();
  const DWORD userBefore = ui_test::UserObjectCount();
  for (int i = 0; i < 1000; ++i) OneBoxAndOneMenu(window, menu);
  ui_test::PumpMessages();
  const DWORD gdiAfter = ui_test::GdiObjectCount();
  const DWORD userAfter = ui_test::UserObjectCount();
  std::printf("GDI objects %lu -> %lu, USER objects %lu -> %lu\n", gdiBefore, gdiAfter, userBefore, userAfter);
  EXPECT_EQ(gdiAfter, gdiBefore);
  EXPECT_EQ(userAfter, userBefore);
}

}  // namespace
