// SysButton on a real host window: the sprite cell drawn for each type and
// state, the pointer sequences (the table in SysButton.h, walked row by row),
// the click actions posted to the host window, and the restore glyph of a
// maximised window.
#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/Pixels.h"
#include "ui/controls/sysbutton/SysButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"

namespace {

using ui_test::BitmapPixel;
using ui_test::Near;
using ui_test::PumpMessages;
using ui_test::SurfacePixel;

ARGB SpritePixel(int x, int y) { return BitmapPixel(static_cast<GpBitmap*>(SysButtonSprite()), x, y); }

// Pixels of the button's surface that differ from the sprite cell at the
// normal (x, 2) origin of the cell; the button's last row lies below the
// 20-pixel sprite and the outermost columns are left to the edge filtering.
int PixelsOffCell(const SysButton& button, int cellLeft) {
  int off = 0;
  for (int y = 1; y < 17; ++y) {
    for (int x = 1; x < button.Width() - 1; ++x) {
      off += Near(SurfacePixel(button, x, y), SpritePixel(cellLeft + x, 2 + y)) ? 0 : 1;
    }
  }
  return off;
}

// The colour in the middle of the cell, away from the glyph (3 pixels in
// from the top-left corner).
ARGB Face(const SysButton& button) { return SurfacePixel(button, 3, 3); }

int Red(ARGB p) { return static_cast<int>((p >> 16) & 0xFF); }
int Green(ARGB p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(ARGB p) { return static_cast<int>(p & 0xFF); }

// A 300 x 200 window at (10, 10), shown, without title bar: the tests
// make their own buttons.
class SysButtonTest : public ui_test::HostWindowFixture {
 protected:
  ui_test::HostOptions InitialHost() const override {
    ui_test::HostOptions options;
    options.x = options.y = 10;
    options.width = 300;
    options.height = 200;
    options.showing = ui_test::HostShowing::Plain;
    return options;
  }

  void SetUp() override {
    ASSERT_NE(SysButtonSprite(), nullptr);
    HostWindowFixture::SetUp();
  }

  std::unique_ptr<SysButton> MakeButton(int type, float x = 100) {
    auto button = std::make_unique<SysButton>();
    const float width = type == kSysButtonClose ? 39.0f : 28.0f;
    EXPECT_EQ(button->Create(window, RectF(x, 7, width, 19), type), button.get());
    return button;
  }

  // Takes a message of that code posted to the host window off the queue
  // (without dispatching it); its wParam, or nothing.
  std::optional<WPARAM> TakePosted(UINT message) {
    MSG msg;
    if (!PeekMessageW(&msg, window, message, message, PM_REMOVE)) return std::nullopt;
    return msg.wParam;
  }

  void Send(SysButton& button, UINT message) { button.SendElementMessage(message, 0, 0); }

};

TEST_F(SysButtonTest, EveryTypeAndStateDrawsItsSpriteCell) {
  struct Case {
    int type;
    int normal;  // x of the normal cell; hover and pressed follow
  } cases[] = {{kSysButtonClose, 0},   {kSysButtonMaximize, 120}, {kSysButtonMinimize, 294},
               {kSysButtonMenu, 381},  {kSysButtonShirt, 468},    {kSysButtonBubble, 555},
               {kSysButtonSettings, 642}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto button = MakeButton(c.type);
    const int step = c.type == kSysButtonClose ? 40 : 29;
    EXPECT_EQ(PixelsOffCell(*button, c.normal), 0) << "normal";
    Send(*button, ELM_MOUSEENTER);
    EXPECT_EQ(PixelsOffCell(*button, c.normal + step), 0) << "hover";
    Send(*button, WM_LBUTTONDOWN);
    EXPECT_EQ(PixelsOffCell(*button, c.normal + 2 * step), 0) << "pressed";
  }
}

TEST_F(SysButtonTest, CloseTurnsRedOthersTurnBlue) {
  auto close = MakeButton(kSysButtonClose, 100);
  auto menu = MakeButton(kSysButtonMenu, 150);
  const ARGB normal = Face(*close);
  EXPECT_LT(std::abs(Red(normal) - Blue(normal)), 30) << "the normal cell is grey";
  Send(*close, ELM_MOUSEENTER);
  const ARGB hover = Face(*close);
  EXPECT_GT(Red(hover), Green(hover) + 80);
  Send(*close, WM_LBUTTONDOWN);
  const ARGB pressed = Face(*close);
  EXPECT_GT(Red(pressed), Green(pressed) + 60);
  EXPECT_LT(Red(pressed), Red(hover)) << "pressed is the darker red";
  Send(*menu, ELM_MOUSEENTER);
  const ARGB blue = Face(*menu);
  EXPECT_GT(Blue(blue), Red(blue) + 60);
}

// The pointer sequence table of SysButton.h, row by row, with the fade
// armed for each row and what the click posts.
TEST_F(SysButtonTest, PressAndReleaseOverTheButtonClosesTheWindow) {
  auto close = MakeButton(kSysButtonClose);
  struct Row {
    UINT message;
    int state;
    int fadeFrames;
    bool closePosted;
  } rows[] = {
      {ELM_MOUSEENTER, kSysButtonHover, 3, false},
      {WM_LBUTTONDOWN, kSysButtonPressed, 0, false},
      {WM_LBUTTONUP, kSysButtonHover, 0, false},
      {ELM_CLICK, kSysButtonHover, 0, true},
      {ELM_MOUSELEAVE, kSysButtonNormal, 4, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    Send(*close, row.message);
    EXPECT_EQ(close->State(), row.state);
    EXPECT_EQ(close->TransitionFrames(), row.fadeFrames);
    EXPECT_EQ(TakePosted(WM_CLOSE).has_value(), row.closePosted);
  }
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(SysButtonTest, ReleaseElsewhereShowsTheNormalCellAndClosesNothing) {
  auto close = MakeButton(kSysButtonClose);
  Send(*close, ELM_MOUSEENTER);
  Send(*close, WM_LBUTTONDOWN);
  Send(*close, ELM_MOUSELEAVE);  // the pointer left; the release lands elsewhere
  EXPECT_EQ(close->State(), kSysButtonNormal);
  EXPECT_EQ(PixelsOffCell(*close, 0), 0);
  EXPECT_FALSE(TakePosted(WM_CLOSE));
}

TEST_F(SysButtonTest, FadesAreOneShot) {
  auto close = MakeButton(kSysButtonClose);
  bool ended = false;
  close->SetEventHandler(ELM_TRANSITIONEND, [&](Element*, Element*, UINT, WPARAM, LPARAM) { ended = true; });
  std::vector<int> positions;
  close->SetEventHandler(ELM_DRAWTRANSITION, [&](Element*, Element* e, UINT, WPARAM, LPARAM) {
    positions.push_back(e->TransitionPosition());
  });
  Send(*close, ELM_MOUSEENTER);
  EXPECT_EQ(close->TransitionFrames(), 3);
  const DWORD start = GetTickCount();
  while (!ended && GetTickCount() - start < 10000) {
    PumpMessages();
    Sleep(1);
  }
  ASSERT_TRUE(ended) << "the hover fade never ended";
  // Three frames: 1 and 2 cross-fade, the third ends the fade.
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  EXPECT_EQ(positions, (std::vector<int>{1, 2}));
  EXPECT_EQ(close->TransitionFrames(), 0);
  EXPECT_EQ(close->TransitionInterval(), 60);
}

TEST_F(SysButtonTest, MaximiseButtonFollowsTheWindowState) {
  auto maximise = MakeButton(kSysButtonMaximize);
  Send(*maximise, ELM_CLICK);
  EXPECT_EQ(TakePosted(WM_SYSCOMMAND), std::optional<WPARAM>(SC_MAXIMIZE));

  ShowWindow(window, SW_MAXIMIZE);
  PumpMessages();
  ASSERT_TRUE(IsZoomed(window));
  // Any repaint while maximised shows the restore glyph; so does the move
  // the frame layout makes.
  maximise->Redraw();
  EXPECT_EQ(PixelsOffCell(*maximise, 207), 0);
  Send(*maximise, ELM_MOUSEENTER);
  EXPECT_EQ(PixelsOffCell(*maximise, 236), 0) << "restore hover";
  Send(*maximise, ELM_CLICK);
  EXPECT_EQ(TakePosted(WM_SYSCOMMAND), std::optional<WPARAM>(SC_RESTORE));

  ShowWindow(window, SW_RESTORE);
  PumpMessages();
  ASSERT_FALSE(IsZoomed(window));
  Send(*maximise, ELM_MOVED);
  EXPECT_EQ(PixelsOffCell(*maximise, 120), 0) << "the maximise glyph is back";
}

TEST_F(SysButtonTest, MinimiseOnlyWhenNotMinimised) {
  auto minimise = MakeButton(kSysButtonMinimize);
  Send(*minimise, ELM_CLICK);
  EXPECT_EQ(TakePosted(WM_SYSCOMMAND), std::optional<WPARAM>(SC_MINIMIZE));
  ShowWindow(window, SW_MINIMIZE);
  PumpMessages();
  ASSERT_TRUE(IsIconic(window));
  Send(*minimise, ELM_CLICK);
  EXPECT_FALSE(TakePosted(WM_SYSCOMMAND));
}

TEST_F(SysButtonTest, ClicksOnDisabledOrApplicationButtonsPostNothing) {
  auto close = MakeButton(kSysButtonClose, 100);
  close->Disabled(true);
  Send(*close, ELM_CLICK);
  EXPECT_FALSE(TakePosted(WM_CLOSE));
  for (int type : {kSysButtonMenu, kSysButtonShirt, kSysButtonBubble, kSysButtonSettings}) {
    auto button = MakeButton(type, 150);
    Send(*button, ELM_CLICK);
    EXPECT_FALSE(TakePosted(WM_CLOSE));
    EXPECT_FALSE(TakePosted(WM_SYSCOMMAND));
  }
}

// Real input through the host: the button is not focusable, yet a press on
// it is captured and the release gives it the click.
TEST_F(SysButtonTest, RealPressAndReleaseReachTheButtonThroughTheHost) {
  auto close = MakeButton(kSysButtonClose, 100);
  std::vector<int> clicks;
  host->SetOnClick([&](HWND, Element* element, WPARAM, LPARAM, int kind) {
    if (element == close.get()) clicks.push_back(kind);
  });
  bool closed = false;
  host->SetMessageHook([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message != WM_CLOSE) return kNotHandled;
    closed = true;
    return 0;  // keep the window for the rest of the test
  });
  const LPARAM at = MAKELPARAM(110, 15);
  SendMessageW(window, WM_MOUSEMOVE, 0, at);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_EQ(close->State(), kSysButtonPressed);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
  PumpMessages();
  EXPECT_TRUE(closed);
  EXPECT_EQ(clicks, std::vector<int>{kKindSysButton});
  host->SetMessageHook(nullptr);
  host->SetOnClick(nullptr);
}

}  // namespace
