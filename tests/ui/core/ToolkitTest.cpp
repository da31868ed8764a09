/*
 * Exercises the toolkit against the live Win32 and GDI+ APIs: its shared startup state, font
 * selection, window placement and creation, the modal message loop, callback invocation and text
 * measurement. Fixture tests call ToolkitStartup once before the first case. Several cases change
 * system-wide settings, such as the caption font and the work area, and put them back afterwards.
 * The results depend on the fonts installed in the prefix the tests run in, and SongTiMissing
 * reports which prefix that is.
 */
#include "ui/core/Toolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ui/controls/sysbutton/SysButton.h"
#include "ui/core/Callback.h"
#include "text/Encoding.h"

namespace {

// The prefix the tests usually run in maps 宋体 to an installed font; a
// second prefix without that mapping runs the fallback cases and says so
// through this variable.
bool SongTiMissing() { return std::getenv("QAVLUX_EXPECT_NO_SONGTI") != nullptr; }

class ToolkitTest : public ::testing::Test {
 protected:
  // Runs once before the first ToolkitTest case, so the default font, the cursor, the sprite and
  // the registered window class exist for every fixture test.
  static void SetUpTestSuite() { ToolkitStartup(); }
};

// True when GDI+ can build a family from the name after it is converted through the ANSI code
// page.
bool FamilyExistsForTest(const std::string& name) {
  GdipFontFamilyPtr family;
  gdip::GdipCreateFontFamilyFromName(TextToUtf16(name, kCodePageAnsi).c_str(), nullptr, Out(family));
  return family != nullptr;
}

// The name GDI+ reports for a family (a mapped name reports its target).
std::string FamilyNameForTest(const std::string& name) {
  GdipFontFamilyPtr family;
  gdip::GdipCreateFontFamilyFromName(TextToUtf16(name, kCodePageAnsi).c_str(), nullptr, Out(family));
  // Zero-filled, so a family GDI+ could not create yields an empty name rather than an
  // uninitialised buffer.
  WCHAR text[LF_FACESIZE] = {};
  if (family) gdip::GdipGetFamilyName(family.get(), text, LANG_NEUTRAL);
  return Utf16ToText(text, kCodePageAnsi);
}

float FontSize(GpFont* font) {
  // Stays 0 if GdipGetFontSize fails, and no expected size in these tests matches 0.
  float size = 0;
  gdip::GdipGetFontSize(font, &size);
  return size;
}

TEST_F(ToolkitTest, StartupMakesTheSharedState) {
  EXPECT_GT(OsMajorVersion(), 0);
  ASSERT_NE(DefaultFont(), nullptr);
  EXPECT_EQ(DefaultCursor(), LoadCursor(nullptr, IDC_ARROW));
  ASSERT_NE(SysButtonSprite(), nullptr);
  UINT width = 0, height = 0;
  gdip::GdipGetImageWidth(SysButtonSprite(), &width);
  gdip::GdipGetImageHeight(SysButtonSprite(), &height);
  EXPECT_EQ(width, 729u);
  EXPECT_EQ(height, 20u);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"Qavlux", &windowClass));
  EXPECT_EQ(windowClass.style, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_EQ(windowClass.hCursor, DefaultCursor());
  // COLOR_BTNFACE + 1 is the Win32 convention for giving a system colour index as a class
  // background brush.
  EXPECT_EQ(windowClass.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

// Sets the caption font's face name for one test, and puts the old one back.
class CaptionFontOverride {
 public:
  // Reads the whole NONCLIENTMETRICSA into m_saved, then writes back a copy in which only the
  // caption face differs. lstrcpynA truncates a face longer than LF_FACESIZE - 1 characters and
  // terminates it.
  explicit CaptionFontOverride(const char* face) {
    m_saved.cbSize = sizeof m_saved;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m_saved, &m_saved, 0);
    NONCLIENTMETRICSA changed = m_saved;
    lstrcpynA(changed.lfCaptionFont.lfFaceName, face, LF_FACESIZE);
    SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof changed, &changed, 0);
  }
  // Restores the full saved metrics, so nested overrides unwind in the reverse order of their
  // construction.
  ~CaptionFontOverride() { SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof m_saved, &m_saved, 0); }

 private:
  NONCLIENTMETRICSA m_saved{};
};

TEST_F(ToolkitTest, TahomaCaptionsReadAsSongTi) {
  ASSERT_FALSE(SongTiMissing()) << "this suite runs in the prefix that has 宋体";
  CaptionFontOverride tahoma("Tahoma");
  // In the prefix that has 宋体, a Tahoma caption is reported as 宋体.
  EXPECT_EQ(SystemFontName(SystemFont::Caption), "宋体");
  // A family the system lacks still gives a font (of the default family), so
  // its name comes back unchanged.
  CaptionFontOverride missing("No Such Family 42");
  // This second override stacks on the first. At scope end, missing restores Tahoma first, and
  // tahoma then restores the saved caption font.
  EXPECT_EQ(SystemFontName(SystemFont::Caption), "No Such Family 42");
}

// The default font in the two prefixes (with and without 宋体), for two
// caption fonts: one the system lacks and one it has.
TEST(ToolkitFontsTest, DefaultFontIsSongTiElseTheCaptionFamily) {
  // A family both prefixes are expected to have; the assertion stops the test if it is absent.
  const char* installed = "WenQuanYi Micro Hei";
  ASSERT_TRUE(FamilyExistsForTest(installed));
  // Guards against running in the wrong prefix: 宋体 must exist exactly when the fallback variable
  // is unset.
  EXPECT_EQ(FamilyExistsForTest("宋体"), !SongTiMissing()) << "the prefix does not match the expectation";
  struct Case {
    const char* caption;
    const char* family;  // expected family; "" for no font
  } cases[] = {
      {"No Such Family 42", SongTiMissing() ? "" : "宋体"},
      {installed, SongTiMissing() ? installed : "宋体"},
  };
  // Trace: without 宋体, a missing caption family gives a null font, while an installed one gives
  // that family. With 宋体, both captions give 宋体.
  for (const auto& c : cases) {
    CaptionFontOverride caption(c.caption);
    GdipFontPtr font = CreateDefaultFont();
    // An empty expected family means CreateDefaultFont must return no font at all.
    if (*c.family == 0) {
      EXPECT_EQ(font, nullptr) << c.caption;
      continue;
    }
    ASSERT_NE(font, nullptr) << c.caption;
    // The default font is 12 pixels, regular, in pixel units, whatever the caption family is.
    EXPECT_FLOAT_EQ(FontSize(font.get()), 12.0f);
    int style = -1;
    gdip::GdipGetFontStyle(font.get(), &style);
    EXPECT_EQ(style, Gdiplus::FontStyleRegular);
    Gdiplus::Unit unit{};
    gdip::GdipGetFontUnit(font.get(), &unit);
    EXPECT_EQ(unit, Gdiplus::UnitPixel);
    // Compared through the name GDI+ reports, so a mapped 宋体 matches its target family.
    EXPECT_EQ(FontFamilyName(font.get()), FamilyNameForTest(c.family)) << c.caption;
  }
}

TEST_F(ToolkitTest, UnknownFamiliesFallBackToTheDefaultFamilyAtTheRequestedSize) {
  // Only the family falls back to DefaultFont's; the requested bold style and 17.5 size are kept.
  GdipFontPtr font = CreateFontOrDefault("No Such Family 42", 17.5f, Gdiplus::FontStyleBold);
  ASSERT_NE(font, nullptr);
  EXPECT_FLOAT_EQ(FontSize(font.get()), 17.5f);
  EXPECT_EQ(FontFamilyName(font.get()), FontFamilyName(DefaultFont()));
  int style = 0;
  gdip::GdipGetFontStyle(font.get(), &style);
  EXPECT_EQ(style, Gdiplus::FontStyleBold);
}

// One placement case: the work area, the window size, and the expected top-left corner.
struct OriginCase {
  WorkAreaRect area;
  int width, height;
  POINT origin;
};

TEST(ToolkitPlacementTest, DefaultWindowOrigin) {
  const OriginCase cases[] = {
      {{0, 0, 1920, 1040}, 380, 250, {770, 395}},
      {{0, 0, 1920, 1080}, 438, 328, {741, 376}},
      {{0, 0, 1001, 601}, 380, 250, {310, 175}},  // halves truncated
      {{100, 40, 1820, 1000}, 380, 250, {670, 355}},
      {{0, 0, 300, 200}, 380, 250, {-40, -25}},   // toward zero, not down
      {{0, 0, 301, 201}, 380, 250, {-39, -24}},
  };
  // Each origin is the centred offset. For example, 1920 - 380 = 1540, halved to 770, and 1040 -
  // 250 = 790, halved to 395. An odd remainder truncates: 1001 - 380 = 621 gives 310. Negative
  // slack truncates toward zero: 301 - 380 = -79 gives -39, where flooring would give -40.
  for (const auto& c : cases) {
    POINT origin = DefaultWindowOrigin(c.area, c.width, c.height);
    EXPECT_EQ(origin.x, c.origin.x);
    EXPECT_EQ(origin.y, c.origin.y);
  }
}

TEST_F(ToolkitTest, CreateToolkitWindowCentresOnTheWorkArea) {
  RECT saved{};
  // Saves the real work area so the end of the test can restore it.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &saved, 0);
  RECT area{0, 0, 1920, 1040};
  // A fixed 1920x1040 area makes the expected origin 770, 395, the same as the first
  // DefaultWindowOrigin case.
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0));
  ToolkitWindowOptions options;
  options.caption = "测试";
  HWND window = CreateToolkitWindow(options);
  ASSERT_NE(window, nullptr);
  RECT placed{};
  GetWindowRect(window, &placed);
  const WorkAreaRect now = WorkArea();
  EXPECT_EQ(now.width, 1920);
  EXPECT_EQ(now.height, 1040);
  EXPECT_EQ(placed.left, 770);
  EXPECT_EQ(placed.top, 395);
  // 380 by 250 is the size the window is expected to get from default options.
  EXPECT_EQ(placed.right - placed.left, 380);
  EXPECT_EQ(placed.bottom - placed.top, 250);
  const DWORD defaultStyle = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
  // Pins the combined default style bits as a single number.
  EXPECT_EQ(defaultStyle, 0x820B0000u);
  // The mask checks that every default bit is set while still allowing extra bits.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & defaultStyle, defaultStyle);
  wchar_t caption[16] = {};
  GetWindowTextW(window, caption, 16);
  // The narrow caption must arrive as these two UTF-16 code units.
  EXPECT_STREQ(caption, L"\u6D4B\u8BD5");
  // Creating the window leaves it hidden.
  EXPECT_FALSE(IsWindowVisible(window));
  DestroyWindow(window);
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &saved, 0);
}

// A top-level window of its own class that records the messages it handles.
class RecordingWindow {
 public:
  RecordingWindow() {
    // The static local is initialised by the lambda only on the first construction, so the class
    // is registered once per process.
    static const bool registered = [] {
      WNDCLASSW windowClass{};
      windowClass.lpfnWndProc = &RecordingWindow::Procedure;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = L"QavluxRecordingWindow";
      return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
    // Passing this as the creation parameter lets Procedure find the object from WM_NCCREATE
    // onward.
    m_window = CreateWindowExW(0, L"QavluxRecordingWindow", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                               nullptr, GetModuleHandleW(nullptr), this);
  }
  ~RecordingWindow() {
    // The window may already be gone, for example destroyed by timer 2, so it is checked before
    // DestroyWindow is called.
    if (IsWindow(m_window)) DestroyWindow(m_window);
  }
  HWND Handle() const { return m_window; }
  bool Saw(UINT message) const { return std::find(m_seen.begin(), m_seen.end(), message) != m_seen.end(); }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Stores the object pointer on WM_NCCREATE. Messages that arrive before it see a null pointer
    // and are not recorded.
    if (message == WM_NCCREATE) {
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self) self->m_seen.push_back(message);
    if (message == WM_PAINT) {
      PAINTSTRUCT paint;
      // Validates the update region, so the window stops being asked to paint it.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    // Only timer id 2 closes the window; other timers fall through to DefWindowProcW.
    if (message == WM_TIMER && wParam == 2) {
      DestroyWindow(window);  // ends a modal loop run on this window
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND m_window = nullptr;
  std::vector<UINT> m_seen;
};

TEST(RunModalLoopTest, DropsInputForOtherWindowsButNotTimersOrPaints) {
  RecordingWindow main, modal;
  // Drains messages left over from earlier tests so they are not recorded here.
  MSG stale;
  while (PeekMessageW(&stale, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&stale);
  // Input posted to the main window must be dropped by the loop, because main is not the modal
  // window.
  PostMessageW(main.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(main.Handle(), WM_KEYDOWN, 'A', 0);
  PostMessageW(main.Handle(), WM_MOUSEWHEEL, 0, 0);
  PostMessageW(modal.Handle(), WM_KEYDOWN, 'B', 0);  // the modal window's own input is kept
  // A 10 ms timer and an invalidation give main a WM_TIMER and a WM_PAINT, which the loop must
  // still dispatch.
  SetTimer(main.Handle(), 1, 10, nullptr);
  InvalidateRect(main.Handle(), nullptr, FALSE);
  SetTimer(modal.Handle(), 2, 150, nullptr);  // closes the modal window
  // Returns once the modal window is destroyed by its 150 ms timer, which is after main's timer
  // has had time to fire.
  RunModalLoop(modal.Handle());
  // Stops the repeating timer so it does not fire into later tests.
  KillTimer(main.Handle(), 1);
  EXPECT_FALSE(IsWindow(modal.Handle()));
  EXPECT_FALSE(main.Saw(WM_LBUTTONDOWN));
  EXPECT_FALSE(main.Saw(WM_KEYDOWN));
  EXPECT_FALSE(main.Saw(WM_MOUSEWHEEL));
  EXPECT_TRUE(main.Saw(WM_TIMER));
  EXPECT_TRUE(main.Saw(WM_PAINT));
  EXPECT_TRUE(modal.Saw(WM_KEYDOWN));
}

TEST(RunModalLoopTest, AQuitMessageEndsTheLoopAndIsConsumed) {
  RecordingWindow modal;
  // The quit is pending before RunModalLoop starts, while the window is still open.
  PostQuitMessage(7);
  RunModalLoop(modal.Handle());
  EXPECT_TRUE(IsWindow(modal.Handle())) << "the loop ended without its window closing";
  MSG message;
  // Searching only for WM_QUIT shows that the loop removed it rather than leaving it for the
  // caller.
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the outer loop must not see it";
}

TEST(RunModalLoopTest, AGoneWindowReturnsAtOnce) {
  // Scoping the window lets its destructor destroy it, which leaves a stale handle.
  HWND gone;
  {
    RecordingWindow window;
    gone = window.Handle();
  }
  // Passes if the call returns; a loop that waited on the stale handle would hang here.
  RunModalLoop(gone);
  SUCCEED();
}

TEST(InvokeCallbackTest, AMissingCallbackReadsAsZero) {
  std::function<int(int, int)> none;
  std::function<int(int, int)> add = [](int a, int b) { return a + b; };
  // An empty std::function gives a value-initialised int, 0, instead of throwing.
  EXPECT_EQ(InvokeCallback(none, 1, 2), 0);
  EXPECT_EQ(InvokeCallback(add, 1, 2), 3);
  std::function<void()> nothing;
  // The void form with an empty function must return without throwing.
  InvokeCallback(nothing);
}

TEST_F(ToolkitTest, MeasureTextOfAChineseCaption) {
  GdipBitmapPtr bitmap;
  // A 100x40 ARGB bitmap supplies a Graphics to measure with; the 200x50 layout box is larger than
  // the text needs.
  gdip::GdipCreateBitmapFromScan0(100, 40, 0, PixelFormat32bppARGB, nullptr, Out(bitmap));
  GdipGraphicsPtr graphics;
  ASSERT_EQ(gdip::GdipGetImageGraphicsContext(bitmap.get(), Out(graphics)), Gdiplus::Ok);
  RectF bounds;
  ASSERT_TRUE(MeasureText(graphics.get(), L"\u8D44\u6E90\u6570", DefaultFont(), RectF(0, 0, 200, 50), nullptr, bounds));
  EXPECT_GT(bounds.Width, 24.0f);  // three 12-pixel characters, plus GDI+'s padding
  EXPECT_LT(bounds.Width, 60.0f);
  // At least one line of the 12-pixel default font.
  EXPECT_GE(bounds.Height, 12.0f);
}

}  // namespace
