#pragma once
// Process-wide start-up of the toolkit and the small platform routines its
// windows share. Everything here runs on the UI thread.
//
//   ToolkitStartup      GDI+, OS version, default font and cursor, system-button
//                       sprite, the window class "Qavlux"
//   fonts               CreateDefaultFont, SystemFontName, CreateFontOrDefault, FontFamilyName
//   windows             RegisterWindowClass, CreateToolkitWindow, WorkArea, MakeTopmost
//   loops               RunModalLoop
//   text                MeasureText

#include <windows.h>

#include <optional>
#include <string>

#include "ui/core/GdiPlus.h"

inline constexpr const char* kToolkitClassName = "Qavlux";

// Runs once before the first toolkit window is made; later calls do nothing.
void ToolkitStartup();

// Toolkit-wide state made by ToolkitStartup, kept for the life of the process.
// Borrowed pointers: nobody deletes them.
int OsMajorVersion();
GpFont* DefaultFont();        // null before start-up or when no font family works
HCURSOR DefaultCursor();

// 12-pixel regular font of the first family that exists among "宋体" and
// SystemFontName(); null when none does.
GdipFontPtr CreateDefaultFont();

enum class SystemFont { Menu = 1, Caption = 2, Message = 3 };

// The face name of one of the system's non-client fonts. "Tahoma" reads as
// "宋体" where 宋体 exists; a name that gives no font, or unreadable
// metrics, give "宋体".
std::string SystemFontName(SystemFont which = SystemFont::Caption);

// A font of the family (code-page-936 name) in pixels; a family the system
// does not have falls back to DefaultFont()'s family. Null when neither works.
GdipFontPtr CreateFontOrDefault(const std::string& family, float sizeInPixels, int style = Gdiplus::FontStyleRegular);

// The family name of a font, as local text; "" for null.
std::string FontFamilyName(GpFont* font);

// Sets DefaultCursor(), e.g. to LoadCursorW(nullptr, IDC_ARROW).
void SetDefaultCursor(HCURSOR cursor);

struct WindowClassOptions {
  std::string name = kToolkitClassName;
  UINT style = CS_DBLCLKS;
  std::optional<HICON> icon;      // default: the executable's icon resource 129, if any
  std::optional<HCURSOR> cursor;  // default: DefaultCursor()
  WNDPROC procedure = nullptr;    // default: a procedure that passes everything to DefWindowProcW
};
// Registers a window class (once per name; a repeat is harmless).
void RegisterWindowClass(const WindowClassOptions& options = {});

struct WorkAreaRect {
  int left = 0, top = 0, width = 0, height = 0;
};
WorkAreaRect WorkArea();

struct ToolkitWindowOptions {
  HWND parent = nullptr;
  std::string caption;
  std::optional<int> x, y;  // default: centred on the work area
  int width = 380;
  int height = 250;
  std::string className = kToolkitClassName;
  DWORD style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
  DWORD exStyle = 0;
  bool show = false;
};

// Where a window of this size goes when no position is given:
// ((area width - area left - width) / 2, (area height - area top - height) / 2),
// truncated toward zero.
POINT DefaultWindowOrigin(const WorkAreaRect& area, int width, int height);

// Creates a window (class and caption through TextToUtf16) and gives it the
// small and big icons of its class. Null on failure.
HWND CreateToolkitWindow(const ToolkitWindowOptions& options);

// Pumps the thread's messages until `window` no longer exists. Keyboard and
// mouse input aimed at other windows is dropped; everything else is
// dispatched. A WM_QUIT ends the loop at once and is consumed.
void RunModalLoop(HWND window);

bool MakeTopmost(HWND window);

// Measures the whole text; true when GDI+ reports success.
bool MeasureText(GpGraphics* graphics, const wchar_t* text, GpFont* font, const RectF& layout,
                 GpStringFormat* format, RectF& bounds);
