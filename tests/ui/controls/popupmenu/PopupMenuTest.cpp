// Popup menus on real windows: geometry, placement, input, command delivery,
// submenus and the chain's closing rules. A menu's loop blocks the test's
// thread, so every test drives it from inside with a ModalScript; the hover
// timers are recorded through the menu's timer hook and fired by the test.

#include "ui/controls/popupmenu/PopupMenu.h"

#include <windowsx.h>

#include <optional>

#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/ModalScript.h"
#include "tests/ui/support/Pixels.h"
#include "tests/ui/support/PostedInput.h"
#include "tests/ui/support/RecordingElement.h"
#include "tests/ui/support/ThreadWindows.h"
#include "ui/controls/editbox/EditContextMenu.h"
#include "ui/controls/popupmenu/MenuPanel.h"
#include "ui/controls/stringformat/StringFormatSpec.h"
#include "ui/core/Canvas.h"
#include "ui/core/Toolkit.h"
#include "ui/core/WindowProperties.h"
#include "text/Encoding.h"

namespace {

using ui_test::MenuPanelsOf;
using ui_test::ModalScript;
using ui_test::PostClickTo;
using ui_test::PostKeyTo;
using ui_test::PostMouseTo;

// Returns the window's rectangle in screen coordinates, or an all-zero rectangle when
// GetWindowRect fails, for example on a handle that is already destroyed.
RECT WindowRectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// The width an automatic menu gets: the widest raw caption on the screen DC
// plus 50.
int CaptionWidth(const std::vector<std::string>& captions) {
  // Measures with whatever font the screen DC has selected, not the font the panels draw with. An
  // empty list yields 50.
  HDC screen = GetDC(nullptr);
  int widest = 0;
  for (const std::string& caption : captions) {
    // Captions are GBK bytes, converted to UTF-16 with the terminator dropped so it is not
    // measured. The '&' of an access key counts as an ordinary character here.
    const std::wstring wide = GbkToUtf16(caption, Terminator::Drop);
    SIZE extent{};
    GetTextExtentPoint32W(screen, wide.c_str(), static_cast<int>(wide.size()), &extent);
    widest = std::max<int>(widest, extent.cx);
  }
  ReleaseDC(nullptr, screen);
  // Worked example: if the widest caption measures 100 pixels, the menu is expected to be 150
  // wide.
  return widest + 50;
}

// Builds the options for an action item. Passing an empty function with kMenuItemHidden gives a
// hidden item that does nothing.
MenuItemOptions Routine(std::function<void()> routine, int state = kMenuItemNormal) {
  MenuItemOptions options;
  options.routine = std::move(routine);
  options.state = state;
  return options;
}

// The submenu is linked through Self(). Every test keeps the submenu object alive in a scope that
// encloses the parent's Popup call.
MenuItemOptions SubmenuOf(PopupMenu& submenu) {
  MenuItemOptions options;
  options.type = MenuItemType::Submenu;
  options.submenu = submenu.Self();
  return options;
}

// Only the type is set. The caption is still passed to AddItem, and the tests pass an empty one.
MenuItemOptions Separator() {
  MenuItemOptions options;
  options.type = MenuItemType::Separator;
  return options;
}

// The menu window the script runs against, recorded when it is shown.
struct ShownMenus {
  std::vector<HWND> windows;
  HWND Root() const { return windows.empty() ? nullptr : windows.front(); }
  HWND Last() const { return windows.empty() ? nullptr : windows.back(); }
  // The callback captures this, so the ShownMenus must outlive every menu it is attached to. The
  // bool argument is ignored.
  MenuShownCallback Recorder() {
    return [this](HWND window, bool) { windows.push_back(window); };
  }
};

// Checks the null handle first. IsWindow makes a destroyed handle read as not shown instead of
// reaching IsWindowVisible.
bool Shown(HWND window) { return window && IsWindow(window) && IsWindowVisible(window); }

// One request made to PopupMenu's timer hook: the window, the timer id and the delay asked for.
struct RecordedTimer {
  HWND window;
  UINT_PTR id;
  UINT milliseconds;
};

// Fixture for the modal tests: a host window, plus a timer hook that records requests instead of
// starting real timers.
class PopupMenuTest : public ui_test::HostWindowFixture {
 protected:
  void SetUp() override {
    HostWindowFixture::SetUp();
    // No hover timer ever fires on its own, so a submenu opens only when a test calls FireTimer.
    // Tests can therefore check what is open before the delay has passed.
    PopupMenu::SetTimerScheduler([this](HWND window, UINT_PTR id, UINT ms) { timers.push_back({window, id, ms}); });
  }
  void TearDown() override {
    // The hook is static. Resetting it with an empty function keeps it from capturing a fixture's
    // this after that fixture is gone.
    PopupMenu::SetTimerScheduler({});
    HostWindowFixture::TearDown();
  }
  // Runs `menu` at (x, y) under `script`; true when the script ran to its end.
  bool PopupWith(PopupMenu& menu, std::vector<ModalScript::Step> steps, int x = 0, int y = 0) {
    // The recorder is installed before Popup, so the root window becomes windows[0] when it
    // appears.
    menu.SetOnShown(shown.Recorder());
    // The script is built before the blocking Popup call, so its steps are waiting when the menu's
    // loop starts.
    ModalScript script(std::move(steps));
    menu.Popup(window, x, y);
    // On a timeout, the failure message names the step the script was stuck on.
    EXPECT_FALSE(script.TimedOut()) << "stuck at step " << script.StepReached();
    // Both conditions are needed: Finished alone would not rule out a script that was abandoned by
    // its timeout.
    return script.Finished() && !script.TimedOut();
  }
  // Posts the recorded timer of `panel` as WM_TIMER to its window, as the
  // system would when it fires.
  bool FireTimer(Element* panel, UINT milliseconds) {
    for (const RecordedTimer& timer : timers) {
      // A timer's id is the address of the panel it belongs to, so the match picks one panel's
      // timer with one delay: 500 ms for a hover, 300 ms in the swap test.
      if (timer.id == reinterpret_cast<UINT_PTR>(panel) && timer.milliseconds == milliseconds) {
        PostMessageW(timer.window, WM_TIMER, timer.id, 0);
        // All recorded requests are dropped after one is posted, so a stale request cannot be
        // fired a second time by a later step.
        timers.clear();
        return true;
      }
    }
    return false;
  }

  // Holds the menu windows of the current Popup run. Tests that loop over cases clear it between
  // runs so Root names the current case's window.
  ShownMenus shown;
  std::vector<RecordedTimer> timers;
};

// count is 1-based: 1 waits for the root, 2 for the first submenu, 3 for the next submenu opened
// after that.
ModalScript::Step WaitShown(ShownMenus& menus, size_t count = 1) {
  return [&menus, count] { return menus.windows.size() >= count && Shown(menus.windows[count - 1]); };
}

// Wraps an action as a step that finishes as soon as the action has run.
ModalScript::Step Do(std::function<void()> action) {
  return [action] {
    action();
    return true;
  };
}

// ---- the item list ------------------------------------------------------------------

TEST(PopupMenuItemsTest, IndexesCountFromOneAndInvalidOnesChangeNothing) {
  // Items are numbered from 1 to Count. Index 0, Count + 1 and negative indexes are all invalid.
  PopupMenu menu;
  menu.AddItem("一(&1)");
  menu.AddItem("二(&2)");
  menu.AddItem("三(&3)");
  struct Case {
    int index;
    bool valid;
    const char* text;
  } cases[] = {{0, false, ""}, {1, true, "一(&1)"}, {3, true, "三(&3)"}, {4, false, ""}, {-1, false, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(menu.IsValidIndex(c.index), c.valid) << c.index;
    EXPECT_EQ(menu.ItemText(c.index), c.text) << c.index;
    EXPECT_EQ(menu.ItemState(c.index, kMenuItemChecked), c.valid ? kMenuItemChecked : 0) << c.index;
    EXPECT_EQ(menu.ItemText(c.index, "新"), c.valid ? "新" : "") << c.index;
  }
  // The cases name only items 1 and 3, so item 2 keeps its normal state.
  EXPECT_EQ(menu.ItemState(2), kMenuItemNormal) << "only the items named were changed";
  // Item 1 was renamed by the loop, which is why its text here is the replacement caption.
  EXPECT_EQ(menu.ItemWideText(1), L"\u65b0");  // "新" stored as UTF-16
  EXPECT_FALSE(menu.RemoveItem(0));
  EXPECT_FALSE(menu.RemoveItem(4));
  EXPECT_EQ(menu.Count(), 3);
  // After the removal, the menu holds two items and the former item 2 is now item 1.
  EXPECT_TRUE(menu.RemoveItem(1));
  EXPECT_EQ(menu.ItemText(1), "二(&2)") << "later items move up";
}

// SetColor fills in only items whose highlight is 0 at the moment of the call. Items that already
// had their own highlight, and items added afterwards, keep theirs.
TEST(PopupMenuItemsTest, SetColorGivesItsHighlightOnlyToItemsWithoutOne) {
  PopupMenu menu;
  menu.AddItem("默认");
  MenuItemOptions own;
  own.highlightColor = 0xFF00FF00;
  menu.AddItem("自己的", own);
  menu.SetColor(0xFFFF0000);
  menu.AddItem("后加的");
  EXPECT_EQ(menu.Item(1).highlightColor, 0xFFFF0000u);
  EXPECT_EQ(menu.Item(2).highlightColor, 0xFF00FF00u);
  EXPECT_EQ(menu.Item(3).highlightColor, 0u) << "items added later keep theirs";
}

// ---- geometry ---------------------------------------------------------------------

TEST_F(PopupMenuTest, EditContextMenuGeometry) {
  // The edit context menu has five items, and item 4 is the separator.
  PopupMenu menu;
  FillEditContextMenu(menu);
  ASSERT_EQ(menu.Count(), 5);
  EXPECT_EQ(menu.ItemText(1), "剪切(&T)");
  EXPECT_EQ(menu.ItemText(4), "");
  EXPECT_EQ(menu.Item(4).type, MenuItemType::Separator);
  EXPECT_EQ(menu.Item(5).command, kEditCommandSelectAll);
  FillEditContextMenu(menu);  // filling again replaces, it does not append
  EXPECT_EQ(menu.Count(), 5);

  // Everything is captured inside the script, because the menu window is destroyed before Popup
  // returns.
  RECT rect{};
  std::vector<RectF> bounds;
  int flags = 0;
  HWND root = nullptr;
  wchar_t text[32] = {};
  LONG exStyle = 0;
  ASSERT_TRUE(PopupWith(menu,
                        {WaitShown(shown), Do([&] {
                           HWND menuWindow = shown.Root();
                           rect = WindowRectOf(menuWindow);
                           for (MenuPanel* panel : MenuPanelsOf(menuWindow)) bounds.push_back(panel->Bounds());
                           // The popup flags are stored as a pointer-sized integer in a window
                           // property.
                           flags = static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(menuWindow, kPropPopupFlags)));
                           root = static_cast<HWND>(GetPropW(menuWindow, kPropMenuRoot));
                           GetWindowTextW(menuWindow, text, 32);
                           exStyle = GetWindowLongW(menuWindow, GWL_EXSTYLE);
                           PostKeyTo(menuWindow, VK_ESCAPE);
                         })},
                        300, 200));
  // The separator's empty caption adds nothing, so the width comes from the four command captions.
  const int width = CaptionWidth({"剪切(&T)", "复制(&C)", "粘贴(&P)", "全部选择(&A)"});
  EXPECT_EQ(rect.left, 300);
  EXPECT_EQ(rect.top, 200);
  EXPECT_EQ(rect.right - rect.left, width);
  // 107 = 8 (top margin) + 3 × 22 (items) + 3 (separator) + 22 (last item) + 8 (bottom margin).
  EXPECT_EQ(rect.bottom - rect.top, 107);
  ASSERT_EQ(bounds.size(), 5u);
  // Panels stack without gaps: 8, 30, 52, then the 3-pixel separator at 74, so the last panel
  // starts at 77.
  const float tops[] = {8, 30, 52, 74, 77};
  for (size_t i = 0; i < 5; ++i) {
    const bool separator = i == 3;
    EXPECT_EQ(bounds[i].Y, tops[i]) << "panel " << i + 1;
    // A command panel spans x from 8 to width − 8. The separator spans from 33 to width − 7.
    EXPECT_EQ(bounds[i].X, separator ? 33 : 8) << "panel " << i + 1;
    EXPECT_EQ(bounds[i].Height, separator ? 3 : 22) << "panel " << i + 1;
    EXPECT_EQ(bounds[i].Width, separator ? width - 40 : width - 16) << "panel " << i + 1;
  }
  EXPECT_EQ(flags, kPopupMenu);
  EXPECT_EQ(root, shown.Root());
  EXPECT_STREQ(text, L"Qavlux_Menu");
  EXPECT_EQ(exStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  // Popup does not return until the root window has been destroyed.
  EXPECT_FALSE(IsWindow(shown.Root()));
}

TEST_F(PopupMenuTest, WidthRulesAndHiddenItems) {
  PopupMenu submenu;
  submenu.AddItem("子项");
  struct Case {
    const char* what;
    int width;
    bool withSubmenu;
    int expectedWidth;  // -1: automatic without arrow room, -2: automatic with it
  } cases[] = {
      {"given width below 50", 30, false, 50},
      {"given width with a submenu item gets no arrow room", 120, true, 120},
      {"automatic width", 0, false, -1},
      {"automatic width with a submenu item", 0, true, -2},
  };
  for (const Case& c : cases) {
    PopupMenu menu;
    // A width of 0 asks for automatic sizing.
    menu.SetWidth(c.width);
    menu.AddItem("第一项很长的标题");
    // The hidden item has the longest caption, so any effect it had on the automatic width would
    // show.
    menu.AddItem("隐藏的项目隐藏的项目隐藏的项目隐藏的项目", Routine({}, kMenuItemHidden));
    if (c.withSubmenu) menu.AddItem("更多", SubmenuOf(submenu));
    RECT rect{};
    size_t panels = 0;
    shown.windows.clear();
    ASSERT_TRUE(PopupWith(menu, {WaitShown(shown), Do([&] {
                                   rect = WindowRectOf(shown.Root());
                                   panels = MenuPanelsOf(shown.Root()).size();
                                   PostKeyTo(shown.Root(), VK_ESCAPE);
                                 })},
                          200, 200))
        << c.what;
    int expected = c.expectedWidth;
    if (expected < 0) {
      // The screen DC's measure, or wider where a panel needs more to show
      // its whole caption in the font it draws with.
      expected = CaptionWidth({"第一项很长的标题", "更多"}) + (expected == -2 ? 15 : 0);
      for (const MenuItem& item : {menu.Item(1), menu.Item(3)})
        expected = std::max(expected, MenuPanel::WidthToShow(item) + 16);
    }
    EXPECT_EQ(rect.right - rect.left, expected) << c.what;
    const int items = c.withSubmenu ? 2 : 1;
    // Example: with the submenu item there are two visible items, so the height is 16 + 44 = 60 (8
    // pixels of margin above and below).
    EXPECT_EQ(rect.bottom - rect.top, 16 + 22 * items) << c.what << ": the hidden item takes no room";
    EXPECT_EQ(panels, static_cast<size_t>(items)) << c.what << ": the hidden item has no panel";
  }
}

// The rightmost column of dark ink of `caption` drawn as a panel draws it
// (DefaultFont, one line, ellipsis trimming, '&' shown as an underline) from
// x = kCaptionLeft into a box wide enough for any caption; -1 when nothing
// could be drawn.
int UncutInkRight(const std::wstring& caption) {
  // The x at which the caption box starts in a panel.
  constexpr float kCaptionLeft = 30;
  GdipBitmapPtr bitmap;
  // The bitmap is 600 wide, wide enough that no caption used here gets trimmed.
  gdip::GdipCreateBitmapFromScan0(600, 22, 0, PixelFormat32bppARGB, nullptr, Out(bitmap));
  GdipGraphicsPtr graphics;
  if (bitmap) gdip::GdipGetImageGraphicsContext(bitmap.get(), Out(graphics));
  const GdipStringFormatPtr format = StringFormatSpec::SingleLine(
      Gdiplus::StringAlignmentNear, Gdiplus::StringTrimmingEllipsisCharacter, Gdiplus::HotkeyPrefixShow);
  // Returns -1 when any of the GDI+ objects could not be created.
  if (!graphics || !format) return -1;
  gdip::GdipSetTextRenderingHint(graphics.get(), Gdiplus::TextRenderingHintAntiAliasGridFit);
  RectF layout(kCaptionLeft, 0, 600 - kCaptionLeft, 22);
  Canvas::DrawText(graphics.get(), layout, caption.c_str(), DefaultFont(), kMenuTextColor, format.get(), 0);
  // Scans the whole bitmap, so the right edge of the ink is the right edge of the caption as drawn
  // untrimmed.
  const ui_test::InkBox ink = ui_test::DarkInk(bitmap.get(), RECT{0, 0, 600, 22});
  return ink.Empty() ? -1 : ink.right;
}

TEST_F(PopupMenuTest, EveryCaptionIsDrawnWholeInsideItsPanel) {
  PopupMenu submenu;
  submenu.AddItem("子项");
  struct Case {
    const char* what;
    std::vector<const char*> captions;
    const char* submenuCaption;  // null: no submenu item
  } cases[] = {
      // The result list's menu: the widest caption is Chinese.
      {"result list", {"打开链接", "复制链接", "复制全部链接", "导出结果…", "Copy", "W"}, nullptr},
      {"access keys", {"全部选择(&A)", "Select all links (&S)", "短"}, nullptr},
      // A submenu item's caption shares its panel with the arrow.
      {"submenu item", {"打开"}, "第一项很长的标题很长"},
  };
  for (const Case& c : cases) {
    PopupMenu menu;
    for (const char* caption : c.captions) menu.AddItem(caption);
    if (c.submenuCaption) menu.AddItem(c.submenuCaption, SubmenuOf(submenu));
    struct Drawn {
      std::wstring caption;
      int panelWidth;
      int captionRight;  // where the panel's caption box ends
      int inkRight;
    };
    std::vector<Drawn> drawn;
    shown.windows.clear();
    ASSERT_TRUE(PopupWith(menu, {WaitShown(shown), Do([&] {
                                   for (MenuPanel* panel : MenuPanelsOf(shown.Root())) {
                                     const int width = panel->Width();
                                     // A submenu panel keeps its rightmost 12 pixels for the
                                     // arrow. Leaving them out of the scan keeps the arrow from
                                     // being counted as caption ink.
                                     const int arrowRoom = panel->Item().type == MenuItemType::Submenu ? 12 : 0;
                                     const ui_test::InkBox ink = ui_test::DarkInk(
                                         panel->SurfaceBitmap(), RECT{0, 0, width - arrowRoom, 22});
                                     drawn.push_back({panel->Item().text, width, width - arrowRoom,
                                                      ink.Empty() ? -1 : ink.right});
                                   }
                                   PostKeyTo(shown.Root(), VK_ESCAPE);
                                 })},
                          200, 200))
        << c.what;
    ASSERT_EQ(drawn.size(), c.captions.size() + (c.submenuCaption ? 1 : 0)) << c.what;
    for (const Drawn& item : drawn) {
      // The caption is converted back to ANSI only to label failure messages.
      const std::string name = Utf16ToText(item.caption, kCodePageAnsi);
      const int uncut = UncutInkRight(item.caption);
      // The ink must reach past the caption box's left edge; otherwise nothing was drawn and the
      // comparison below would prove nothing.
      ASSERT_GT(uncut, 30) << c.what << ": " << name;
      // A cut caption loses its last character(s): its ink ends further left.
      EXPECT_EQ(item.inkRight, uncut) << c.what << ": " << name << " in a panel " << item.panelWidth << " wide";
      // The ink must also end inside the box, not touching the arrow area or the panel's edge.
      EXPECT_LT(item.inkRight, item.captionRight) << c.what << ": " << name;
    }
  }
}

TEST_F(PopupMenuTest, DefaultBackgroundIsAPanelWithASoftShadow) {
  // Drawn on a plain ARGB bitmap: the window's background outside the panel
  // is transparent, the shadow rings fade outwards one pixel each.
  const int w = 120, h = 60;
  GdipBitmapPtr bitmap;
  ASSERT_EQ(gdip::GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, Out(bitmap)), Gdiplus::Ok);
  GdipGraphicsPtr graphics;
  ASSERT_EQ(gdip::GdipGetImageGraphicsContext(bitmap.get(), Out(graphics)), Gdiplus::Ok);
  // Draws the full w × h background directly onto the bitmap, with no window.
  PopupMenu::DefaultBackground(nullptr, graphics.get(), w, h);
  // The graphics object is released before reading pixels, so all drawing has landed in the
  // bitmap.
  graphics.reset();
  // Reads the alpha byte along the middle row.
  const auto alphaAt = [&](int x) { return static_cast<int>(ui_test::BitmapPixel(bitmap.get(), x, h / 2) >> 24); };
  EXPECT_EQ(alphaAt(0), 0);
  // The tolerances allow for antialiasing. The expected alpha rises roughly 5, 15, 35 from x = 3
  // to x = 5.
  EXPECT_NEAR(alphaAt(3), 5, 3);
  EXPECT_NEAR(alphaAt(4), 15, 4);
  EXPECT_NEAR(alphaAt(5), 35, 6);
  EXPECT_GT(alphaAt(6), 200) << "the outline over the panel";
  EXPECT_TRUE(ui_test::Near(ui_test::BitmapPixel(bitmap.get(), w - 20, h / 2), 0xEAFFFFFF, 3)) << "the white panel";
  // The icon column (8, 8, 24, h - 16) is tinted: no longer plain white.
  const ARGB column = ui_test::BitmapPixel(bitmap.get(), 20, h / 2);
  EXPECT_FALSE(ui_test::NearRgb(column, 0xFFFFFF, 10));
}

// ---- placement ----------------------------------------------------------------------

TEST_F(PopupMenuTest, PlacementAtThePointerStaysInTheWorkArea) {
  PopupMenu menu;
  FillEditContextMenu(menu);
  // The work area is in screen coordinates. right and bottom are its exclusive edges.
  const WorkAreaRect area = WorkArea();
  const int right = area.left + area.width;
  const int bottom = area.top + area.height;
  struct Case {
    const char* what;
    POINT pointer;
    POINT given;  // (0, 0): at the pointer
    bool flipX, flipY;
  } cases[] = {
      {"in the open", {area.left + 200, area.top + 200}, {0, 0}, false, false},
      {"near the right edge", {right - 20, area.top + 200}, {0, 0}, true, false},
      {"near the bottom edge", {area.left + 200, bottom - 20}, {0, 0}, false, true},
      {"near the bottom-right corner", {right - 20, bottom - 20}, {0, 0}, true, true},
      {"a given position is never moved", {area.left + 10, area.top + 10}, {right - 20, bottom - 20}, false, false},
  };
  for (const Case& c : cases) {
    // The cursor is moved first, because a given position of (0, 0) means "place at the pointer".
    SetCursorPos(c.pointer.x, c.pointer.y);
    RECT rect{};
    shown.windows.clear();
    ASSERT_TRUE(PopupWith(menu, {WaitShown(shown), Do([&] {
                                   rect = WindowRectOf(shown.Root());
                                   PostKeyTo(shown.Root(), VK_ESCAPE);
                                 })},
                          c.given.x, c.given.y))
        << c.what;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // A nonzero given position is used as is. Otherwise the pointer is the origin.
    const POINT origin = c.given.x || c.given.y ? c.given : c.pointer;
    // Flipping moves the menu left by its full width, so its right edge lands on the pointer.
    EXPECT_EQ(rect.left, c.flipX ? origin.x - w : origin.x) << c.what;
    // Flipping up moves the menu by h − 5. Example: pointer at bottom − 20 and h = 107 gives top =
    // bottom − 122.
    EXPECT_EQ(rect.top, c.flipY ? origin.y - h + 5 : origin.y) << c.what;
  }
}

// ---- items ------------------------------------------------------------------------

TEST_F(PopupMenuTest, DisabledItemSeparatorAndMarginLeaveTheMenuOpen) {
  int chosen = 0;
  PopupMenu menu;
  menu.AddItem("删除(&D)", Routine([&] { chosen = 1; }, kMenuItemDisabled));
  menu.AddItem("", Separator());
  menu.AddItem("保留(&K)", Routine([&] { chosen = 3; }));
  bool openAfterAll = false;
  std::optional<MenuPanel::Look> disabledLook;
  ASSERT_TRUE(PopupWith(menu, {WaitShown(shown), Do([&] {
                                 // y = 19 is the middle of the first panel (8 + 11). The move
                                 // makes the pointer rest on the disabled item before it is
                                 // clicked.
                                 PostMouseTo(shown.Root(), WM_MOUSEMOVE, 40, 19);
                                 PostClickTo(shown.Root(), 40, 19);  // the disabled item
                                 PostKeyTo(shown.Root(), 'D');       // its access key
                                 // y = 31 falls inside the separator, which spans 30 to 33. The
                                 // margin point (3, 3) lies above the first panel's top edge at 8.
                                 PostClickTo(shown.Root(), 40, 31);  // the separator
                                 PostClickTo(shown.Root(), 3, 3);    // the margin
                               }),
                               [&] {
                                 // The posted input is processed first, so the menu's reaction to
                                 // it is what gets observed.
                                 ui_test::PumpMessages();
                                 disabledLook = MenuPanelsOf(shown.Root())[0]->PaintedLook();
                                 openAfterAll = Shown(shown.Root());
                                 return true;
                               },
                               Do([&] { PostKeyTo(shown.Root(), 'k'); })},  // lower case works too
                        200, 200));
  EXPECT_TRUE(openAfterAll);
  EXPECT_EQ(disabledLook, MenuPanel::Look::Plain) << "a disabled item is never highlighted";
  EXPECT_EQ(chosen, 3);
  EXPECT_FALSE(IsWindow(shown.Root()));
}

TEST_F(PopupMenuTest, CheckedItemShowsTheCheckMarkInTheImageBox) {
  PopupMenu menu;
  menu.AddItem("普通");
  menu.AddItem("选中", Routine({}, kMenuItemChecked));
  int plainInk = -1, checkedInk = -1;
  // Counts pixels with alpha above 64 in the image box, x 2–21 and y 1–20 of the panel's surface.
  const auto inkInImageBox = [](MenuPanel* panel) {
    int ink = 0;
    for (int y = 1; y < 21; ++y)
      for (int x = 2; x < 22; ++x)
        if ((ui_test::SurfacePixel(*panel, x, y) >> 24) > 64) ++ink;
    return ink;
  };
  ASSERT_TRUE(PopupWith(menu, {WaitShown(shown), Do([&] {
                                 const auto panels = MenuPanelsOf(shown.Root());
                                 plainInk = inkInImageBox(panels[0]);
                                 checkedInk = inkInImageBox(panels[1]);
                                 PostKeyTo(shown.Root(), VK_ESCAPE);
                               })},
                        200, 200));
  EXPECT_EQ(plainInk, 0);
  EXPECT_GT(checkedInk, 10);
}

// ---- command delivery -------------------------------------------------------------

TEST_F(PopupMenuTest, CommandReachesTheElementUnderThePointerBeforePopupReturns) {
  ui_test::RecordingElement target;
  // The target occupies client area (50, 50) to (170, 90). The pointer is placed at (70, 60),
  // inside it.
  ASSERT_TRUE(target.Create(window, RectF(50, 50, 120, 40), kKindTextElement));
  struct Delivery {
    WPARAM command;
    LPARAM element;
    bool menuAlive, menuVisible, popupReturned;
  };
  std::vector<Delivery> deliveries;
  bool popupReturned = false;
  // Records, at the moment of delivery, whether the menu still exists and is visible, and whether
  // Popup has returned.
  target.SetEventHandler(WM_COMMAND, [&](Element*, Element*, UINT, WPARAM wParam, LPARAM lParam) {
    deliveries.push_back({wParam, lParam, IsWindow(shown.Root()) != FALSE, IsWindowVisible(shown.Root()) != FALSE,
                          popupReturned});
  });
  enum class Choose { ByClick, ByAccessKey };
  for (Choose how : {Choose::ByClick, Choose::ByAccessKey}) {
    deliveries.clear();
    popupReturned = false;
    PopupMenu menu;
    FillEditContextMenu(menu);
    POINT pointer{70, 60};
    ClientToScreen(window, &pointer);
    SetCursorPos(pointer.x, pointer.y);
    shown.windows.clear();
    ASSERT_TRUE(PopupWith(menu, {WaitShown(shown), Do([&] {
                                   if (how == Choose::ByClick)
                                     PostClickTo(shown.Root(), 40, 30 + 11);  // "复制(&C)"
                                   else
                                     PostKeyTo(shown.Root(), 'C');
                                 })}));
    // Set only after Popup returns. A delivery that reads false for this flag happened inside the
    // call.
    popupReturned = true;
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].command, kEditCommandCopy);
    EXPECT_EQ(deliveries[0].element, reinterpret_cast<LPARAM>(&target)) << "lParam: the element under the pointer";
    EXPECT_TRUE(deliveries[0].menuAlive) << "delivered while the menu window still exists";
    EXPECT_FALSE(deliveries[0].menuVisible) << "the menu is hidden at once";
    EXPECT_FALSE(deliveries[0].popupReturned);
    EXPECT_FALSE(IsWindow(shown.Root())) << "the chain is closed when Popup returns";
    EXPECT_EQ(host->Focus(), &target) << "the element the menu was opened on got the focus";
  }
}

// ---- submenus ---------------------------------------------------------------------------

class PopupSubmenuTest : public PopupMenuTest {
 protected:
  void SetUp() override {
    PopupMenuTest::SetUp();
    // Only child item 1 has an action. The root's "close" item sets a different value, so chosen
    // tells which menu's command ran.
    child.AddItem("子项一(&1)", Routine([this] { chosen = "child"; }));
    child.AddItem("子项二(&2)");
    other.AddItem("另一子项");
    menu.AddItem("打开(&O)", SubmenuOf(child));
    menu.AddItem("其他(&E)", SubmenuOf(other));
    menu.AddItem("关闭(&X)", Routine([this] { chosen = "root"; }));
    // The submenus share the recorder, so their windows follow the root in shown.windows.
    child.SetOnShown(shown.Recorder());
    other.SetOnShown(shown.Recorder());
  }
  // Rests the pointer on item `index` (1-based) of the root and fires the
  // hover timer it asked for.
  std::vector<ModalScript::Step> HoverAndFire(int index) {
    // The middle of item index's panel: 19 for item 1, 41 for item 2.
    const int y = 8 + 22 * (index - 1) + 11;
    // Through the margin first: the pointer may already rest on the item
    // (left there by an earlier step), and only entering it starts a timer.
    return {Do([this, y] {
              timers.clear();
              PostMouseTo(shown.Root(), WM_MOUSEMOVE, 3, 3);
              PostMouseTo(shown.Root(), WM_MOUSEMOVE, 40, y);
            }),
            [this, index] { return FireTimer(MenuPanelsOf(shown.Root())[index - 1], 500); }};
  }

  PopupMenu menu, child, other;
  std::string chosen;
};

TEST_F(PopupSubmenuTest, OpensAfterTheHoverTimerInsideTheParentsRightEdge) {
  // A non-null sentinel, so reading null proves the check step ran and found no submenu.
  HWND submenuBefore = reinterpret_cast<HWND>(1);
  RECT parent{}, sub{};
  HWND subProp = nullptr, subRoot = nullptr;
  bool rootShownWithSubmenu = false;
  std::vector<ModalScript::Step> steps = {WaitShown(shown)};
  for (auto& step : HoverAndFire(1)) steps.push_back(step);
  // The timer asked for 500 ms; nothing opened before it fired.
  steps.insert(steps.begin() + 2, [&] {
    submenuBefore = static_cast<HWND>(GetPropW(shown.Root(), kPropMenuSubmenu));
    return true;
  });
  steps.push_back(WaitShown(shown, 2));
  steps.push_back(Do([&] {
    parent = WindowRectOf(shown.Root());
    sub = WindowRectOf(shown.Last());
    subProp = static_cast<HWND>(GetPropW(shown.Root(), kPropMenuSubmenu));
    subRoot = static_cast<HWND>(GetPropW(shown.Last(), kPropMenuRoot));
    rootShownWithSubmenu = Shown(shown.Root());
    // '1' chooses child item 1, whose action sets chosen to "child".
    PostKeyTo(shown.Last(), '1');
  }));
  ASSERT_TRUE(PopupWith(menu, steps, 300, 200));
  EXPECT_EQ(submenuBefore, nullptr);
  EXPECT_TRUE(rootShownWithSubmenu) << "the parent stays on screen beside its submenu";
  ASSERT_EQ(shown.windows.size(), 2u);
  // The submenu overlaps the parent by 10 pixels. Its top is 7 above the first item's top at 8.
  EXPECT_EQ(sub.left, parent.right - 10);
  EXPECT_EQ(sub.top, parent.top + 8 - 7);
  EXPECT_EQ(subProp, shown.Last());
  EXPECT_EQ(subRoot, shown.Root());
  EXPECT_EQ(chosen, "child") << "a submenu's command is delivered";
  EXPECT_FALSE(IsWindow(shown.Root()));
  EXPECT_FALSE(IsWindow(shown.Last()));
}

TEST_F(PopupSubmenuTest, OpensOnTheLeftWhenTheRightHasNoRoom) {
  const WorkAreaRect area = WorkArea();
  // The menu's width is the caption width plus 15 for the arrow, so this x puts the menu's right
  // edge 5 pixels inside the work area. That leaves no room on the right for a submenu.
  const int x = area.left + area.width - CaptionWidth({"打开(&O)", "其他(&E)", "关闭(&X)"}) - 15 - 5;
  RECT parent{}, sub{};
  std::vector<ModalScript::Step> steps = {WaitShown(shown)};
  for (auto& step : HoverAndFire(2)) steps.push_back(step);
  steps.push_back(WaitShown(shown, 2));
  steps.push_back(Do([&] {
    parent = WindowRectOf(shown.Root());
    sub = WindowRectOf(shown.Last());
    PostKeyTo(shown.Last(), VK_ESCAPE);
  }));
  steps.push_back([&] { return !IsWindow(shown.Last()); });
  steps.push_back(Do([&] { PostKeyTo(shown.Root(), VK_ESCAPE); }));
  ASSERT_TRUE(PopupWith(menu, steps, x, 200));
  ASSERT_EQ(shown.windows.size(), 2u);
  // Mirrored placement: the submenu's right edge is 10 pixels inside the parent's left edge.
  EXPECT_EQ(sub.left, parent.left - (sub.right - sub.left) + 10);
  // Item 2's panel starts at 30, and the submenu again sits 7 above it.
  EXPECT_EQ(sub.top, parent.top + 30 - 7);
}

TEST_F(PopupSubmenuTest, EscapeClosesOnlyTheSubmenuAndAClickOutsideClosesTheChain) {
  bool rootOpenAfterEscape = false, rootActiveAfterEscape = false;
  std::vector<ModalScript::Step> steps = {WaitShown(shown)};
  for (auto& step : HoverAndFire(1)) steps.push_back(step);
  steps.push_back(WaitShown(shown, 2));
  steps.push_back(Do([&] { PostKeyTo(shown.Last(), VK_ESCAPE); }));
  // Waits until the submenu window is destroyed before checking the root.
  steps.push_back([&] { return !IsWindow(shown.Last()); });
  steps.push_back([&] {
    ui_test::PumpMessages();
    rootOpenAfterEscape = Shown(shown.Root());
    rootActiveAfterEscape = GetForegroundWindow() == shown.Root();
    return true;
  });
  // Reopen the submenu, then click on the owner window, outside every menu,
  // with the real mouse. The click lands on an element that takes presses:
  // on empty space the host would start the system's move loop.
  ui_test::RecordingElement outsideTarget;
  // The click must land on an element that takes presses, as the comment above explains.
  outsideTarget.takesPress = true;
  // The element spans (340, 250) to (390, 290) in client coordinates. The click point (380, 280)
  // falls inside it.
  ASSERT_TRUE(outsideTarget.Create(window, RectF(340, 250, 50, 40), kKindTextElement));
  for (auto& step : HoverAndFire(1)) steps.push_back(step);
  // The reopened submenu is the third window recorded.
  steps.push_back(WaitShown(shown, 3));
  steps.push_back(Do([&] {
    POINT outside{380, 280};
    ClientToScreen(window, &outside);
    SetCursorPos(outside.x, outside.y);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // SendInput produces real system input rather than messages posted to one window, so the click
    // reaches whichever window is under the cursor.
    SendInput(2, clicks, sizeof(INPUT));
  }));
  ASSERT_TRUE(PopupWith(menu, steps, 150, 150));
  EXPECT_TRUE(rootOpenAfterEscape);
  EXPECT_TRUE(rootActiveAfterEscape);
  EXPECT_EQ(shown.windows.size(), 3u);
  EXPECT_FALSE(IsWindow(shown.Root()));
  // Neither menu's action ran.
  EXPECT_TRUE(chosen.empty());
  EXPECT_GE(outsideTarget.Count(WM_LBUTTONDOWN), 1) << "the click went to the owner";
}

TEST_F(PopupSubmenuTest, RestingOnAnotherItemSwapsTheSubmenu) {
  HWND firstSub = nullptr;
  bool firstClosed = false;
  std::optional<MenuPanel::Look> firstItemLook;
  std::vector<ModalScript::Step> steps = {WaitShown(shown)};
  for (auto& step : HoverAndFire(1)) steps.push_back(step);
  steps.push_back(WaitShown(shown, 2));
  steps.push_back(Do([&] { firstSub = shown.Last(); }));
  // The pointer goes back into the parent onto the second item.
  for (auto& step : HoverAndFire(2)) steps.push_back(step);
  // Firing item 2's 500 ms timer closes the first submenu. Item 2's own submenu is not open yet.
  steps.push_back([&] { return !IsWindow(firstSub); });
  steps.push_back([&] {
    firstClosed = true;
    firstItemLook = MenuPanelsOf(shown.Root())[0]->PaintedLook();
    // After the first submenu closes, item 2 has recorded a 300 ms request. Firing it opens item
    // 2's submenu.
    return FireTimer(MenuPanelsOf(shown.Root())[1], 300);
  });
  size_t secondSubPanels = 0;
  steps.push_back(WaitShown(shown, 3));
  steps.push_back(Do([&] {
    secondSubPanels = MenuPanelsOf(shown.Last()).size();
    // Escape on the root closes the whole chain and ends Popup.
    PostKeyTo(shown.Root(), VK_ESCAPE);
  }));
  ASSERT_TRUE(PopupWith(menu, steps, 150, 150));
  EXPECT_TRUE(firstClosed);
  EXPECT_EQ(firstItemLook, MenuPanel::Look::Plain) << "the item of the closed submenu is plain again";
  ASSERT_EQ(shown.windows.size(), 3u);
  EXPECT_EQ(secondSubPanels, 1u) << "the second item's submenu (one item) opened";
}

}  // namespace
