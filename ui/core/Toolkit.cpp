/*
 * Starts the toolkit once per process and provides the font, window, message-loop and
 * text-measuring routines its windows share. ToolkitStartup fills one never-freed state object in
 * a fixed order. GDI+ comes first, because every font routine after it calls GDI+. Then come the
 * OS version, the default font and the arrow cursor. The window class comes last, since it takes
 * its cursor from DefaultCursor() and so must follow SetDefaultCursor. Font names are converted
 * from code page 936 to UTF-16, and lookups fall back to 宋体, the system font or the default font's
 * family.
 */
#include "ui/core/Toolkit.h"

#include "ui/core/ImageResources.h"
#include "text/Encoding.h"

namespace {

// Made once by ToolkitStartup and never torn down: windows and global
// controls may use it until the process is gone.
struct ToolkitState {
  bool started = false;
  int osMajorVersion = 0;
  GdipFontPtr defaultFont;
  HCURSOR defaultCursor = nullptr;
};

ToolkitState& State() {
  static ToolkitState* const state = new ToolkitState;  // deliberately never deleted
  return *state;
}

constexpr int kClassIconResource = 129;
constexpr float kDefaultFontPixels = 12.0f;
// The size Windows 2000/XP give NONCLIENTMETRICSA; every later version accepts it.
constexpr UINT kNonClientMetricsSize = 340;
constexpr const char* kSongTi = "宋体";

LRESULT CALLBACK ForwardToDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// An empty name yields a null family without asking GDI+. A name GDI+ cannot resolve also leaves
// the family null, which is how FamilyExists tests whether a family is present.
GdipFontFamilyPtr FamilyFromName(const std::string& name) {
  GdipFontFamilyPtr family;
  if (name.empty()) return family;
  const std::wstring wide = TextToUtf16(name, kCodePageAnsi);
  gdip::GdipCreateFontFamilyFromName(wide.c_str(), nullptr, Out(family));
  return family;
}

GdipFontPtr FontFromFamily(GpFontFamily* family, float size, int style) {
  GdipFontPtr font;
  if (family) gdip::GdipCreateFont(family, size, style, Gdiplus::UnitPixel, Out(font));
  return font;
}

bool FamilyExists(const std::string& name) { return static_cast<bool>(FamilyFromName(name)); }

int ReadOsMajorVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(&info)) return 0;
#pragma GCC diagnostic pop
  return static_cast<int>(info.dwMajorVersion);
}

bool IsKeyboardOrMouseInput(UINT message) {
  return (message >= 0x00FF && message <= 0x0107) || (message >= 0x0200 && message <= 0x020D);
}

}  // namespace

int OsMajorVersion() { return State().osMajorVersion; }
GpFont* DefaultFont() { return State().defaultFont.get(); }
HCURSOR DefaultCursor() { return State().defaultCursor; }

void ToolkitStartup() {
  ToolkitState& state = State();
  // Later calls return here, so start-up runs at most once. The flag is set before any step runs,
  // so a step that fails is not retried.
  if (state.started) return;
  state.started = true;
  StartGdiplus();
  state.osMajorVersion = ReadOsMajorVersion();
  // DefaultFont() is still null here, so the fallback inside SystemFontName's CreateFontOrDefault
  // has no default family to fall back on.
  state.defaultFont = CreateDefaultFont();
  SetDefaultCursor(LoadCursor(nullptr, IDC_ARROW));
  RegisterWindowClass();
}

// Tries 宋体 first, then the caption font's face name, and the first family GDI+ resolves wins. For
// example, on a system without 宋体 whose caption face is Tahoma, the result is a 12-pixel regular
// Tahoma.
GdipFontPtr CreateDefaultFont() {
  for (const std::string& candidate : {std::string(kSongTi), SystemFontName()}) {
    GdipFontFamilyPtr family = FamilyFromName(candidate);
    if (family) return FontFromFamily(family.get(), kDefaultFontPixels, Gdiplus::FontStyleRegular);
  }
  return {};
}

std::string SystemFontName(SystemFont which) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = kNonClientMetricsSize;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0)) return kSongTi;
  const LOGFONTA& font = which == SystemFont::Menu      ? metrics.lfMenuFont
                         : which == SystemFont::Message ? metrics.lfMessageFont
                                                        : metrics.lfCaptionFont;
  std::string name(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
  // Chinese systems show Tahoma captions; the toolkit draws them in 宋体.
  // Where 宋体 is missing, Tahoma itself is the better choice than nothing.
  if (name == "Tahoma" && FamilyExists(kSongTi)) name = kSongTi;
  // The name is kept only when a font can be made from it or from the default font's family;
  // otherwise the answer is 宋体.
  if (CreateFontOrDefault(name, kDefaultFontPixels)) return name;
  return kSongTi;
}

GdipFontPtr CreateFontOrDefault(const std::string& family, float sizeInPixels, int style) {
  GdipFontFamilyPtr found = FamilyFromName(family);
  // A null DefaultFont() gives an empty family name and so a null family, which makes the returned
  // font null.
  if (!found) found = FamilyFromName(FontFamilyName(DefaultFont()));
  return FontFromFamily(found.get(), sizeInPixels, style);
}

std::string FontFamilyName(GpFont* font) {
  if (!font) return {};
  GpFontFamily* family = nullptr;
  if (gdip::GdipGetFamily(font, &family) != Gdiplus::Ok) return {};
  GdipFontFamilyPtr owned(family);
  WCHAR name[LF_FACESIZE] = {};
  if (gdip::GdipGetFamilyName(family, name, LANG_NEUTRAL) != Gdiplus::Ok) return {};
  return Utf16ToText(name, kCodePageAnsi);
}

void SetDefaultCursor(HCURSOR cursor) { State().defaultCursor = cursor; }

// RegisterClassExW's result is dropped, so a second registration of the same name fails quietly
// and the first class stays in effect.
void RegisterWindowClass(const WindowClassOptions& options) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  const std::wstring name = TextToUtf16(options.name, kCodePageAnsi);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = options.style;
  windowClass.lpfnWndProc = options.procedure ? options.procedure : ForwardToDefault;
  windowClass.hInstance = module;
  windowClass.hIcon = options.icon ? *options.icon : LoadIconW(module, MAKEINTRESOURCEW(kClassIconResource));
  windowClass.hCursor = options.cursor ? *options.cursor : DefaultCursor();
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = name.c_str();
  RegisterClassExW(&windowClass);
}

WorkAreaRect WorkArea() {
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

// For example, a work area with left 0 and width 1024 and a 380-wide window give x = (1024 - 0 -
// 380) / 2 = 322.
POINT DefaultWindowOrigin(const WorkAreaRect& area, int width, int height) {
  // Integer division truncates toward zero, as the placement rule wants.
  return {(area.width - area.left - width) / 2, (area.height - area.top - height) / 2};
}

HWND CreateToolkitWindow(const ToolkitWindowOptions& options) {
  const POINT origin = DefaultWindowOrigin(WorkArea(), options.width, options.height);
  const std::wstring className = TextToUtf16(options.className, kCodePageAnsi);
  const std::wstring caption = TextToUtf16(options.caption, kCodePageAnsi);
  HWND window = CreateWindowExW(options.exStyle, className.c_str(), caption.c_str(), options.style,
                                options.x.value_or(origin.x), options.y.value_or(origin.y), options.width,
                                options.height, options.parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) return nullptr;
  // Takes each icon the window already has, or else its class's icon, and sets it explicitly. A
  // window with no icon of its own thus shows its class's small and big icons.
  for (WPARAM which : {WPARAM{ICON_SMALL}, WPARAM{ICON_BIG}}) {
    auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, which == ICON_SMALL ? GCLP_HICONSM : GCLP_HICON));
    SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
  }
  if (options.show) {
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
  }
  return window;
}

void RunModalLoop(HWND window) {
  MSG message;
  while (IsWindow(window)) {
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) return;  // WM_QUIT (or failure) ends the loop
    // Input messages addressed to any other window are discarded without translation or dispatch.
    // Every other message is dispatched, whichever window it is for.
    if (message.hwnd != window && IsKeyboardOrMouseInput(message.message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool MakeTopmost(HWND window) {
  return SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE) != FALSE;
}

bool MeasureText(GpGraphics* graphics, const wchar_t* text, GpFont* font, const RectF& layout,
                 GpStringFormat* format, RectF& bounds) {
  // A length of -1 measures up to the null terminator; the counts of characters fitted and lines
  // filled are not requested.
  return gdip::GdipMeasureString(graphics, text, -1, font, &layout, format, &bounds, nullptr, nullptr) ==
         Gdiplus::Ok;
}
