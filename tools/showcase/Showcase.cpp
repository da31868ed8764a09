// showcase: opens a host window on the main background picture with a title
// bar (icon, title, system buttons), labels with each text effect and
// contrast mode, and pictures, for looking at the toolkit's elements.
//
//   showcase [--layered] [--buttons | --skinned-focus | --popups [--open-box K | --open-menu]]
//            [screenshot.png]
//
// --layered makes a layered window with a drop shadow instead of an ordinary
// one. --buttons shows the buttons page (buttons, a radio group, skinned
// buttons) instead of labels and pictures, with a plain button focused;
// --skinned-focus shows the same page with the focus (and its travelling
// light) on a skinned button. --popups shows the message boxes and menu page;
// with --open-box K (0..5) it opens the message box of that kind, with
// --open-menu the menu with its submenu, before the screenshot, which then
// takes in the popups as well. With a file name the program waits a moment after showing the window,
// saves the screen area around the window to that PNG file and the window's
// back buffer next to it (name-backbuffer.png), and exits; without one it
// runs until the window is closed.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/showcase/ButtonsPage.h"
#include "tools/showcase/PopupsPage.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/picture/PictureElement.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"

namespace {

constexpr int kWidth = 438;
constexpr int kHeight = 328;
constexpr UINT_PTR kScreenshotTimer = 1;
constexpr UINT_PTR kOpenPopupTimer = 2;
constexpr UINT kOpenPopupDelay = 300;     // ms after showing: open the box or menu to be shot
constexpr UINT kScreenshotDelay = 1500;  // ms after showing: the window has settled
constexpr int kScreenMargin = 24;        // around the window, for the shadow

bool PngEncoder(CLSID& clsid) {
  UINT count = 0, size = 0;
  if (gdip::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  std::vector<unsigned char> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (gdip::GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring(codecs[i].MimeType) == L"image/png") {
      clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

bool SavePng(GpBitmap* bitmap, const std::wstring& path) {
  CLSID png{};
  return bitmap && PngEncoder(png) && gdip::GdipSaveImageToFile(bitmap, path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

// The screen around the windows, as the user sees it.
bool SaveScreenArea(const std::vector<HWND>& windows, const std::wstring& path) {
  RECT rect{};
  GetWindowRect(windows.front(), &rect);
  for (HWND other : windows) {
    RECT more{};
    if (!IsWindow(other) || !GetWindowRect(other, &more)) continue;
    UnionRect(&rect, &rect, &more);
  }
  const int left = std::max(0L, rect.left - kScreenMargin), top = std::max(0L, rect.top - kScreenMargin);
  const int width = rect.right + kScreenMargin - left, height = rect.bottom + kScreenMargin - top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY | CAPTUREBLT);
  SelectObject(memory, old);
  GdipBitmapPtr image;
  gdip::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, Out(image));
  const bool saved = SavePng(image.get(), path);
  image.reset();
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return saved;
}

// The host's back buffer: a bottom-up 32-bit DIB, premultiplied for a layered
// window, its alpha meaningless for an ordinary one.
bool SaveBackBuffer(const HostWindow& host, const std::wstring& path) {
  const Surface& back = host.BackBuffer();
  if (!back || !back.Bits()) return false;
  const int stride = back.Width() * 4;
  auto* lastRow = static_cast<BYTE*>(back.Bits()) + static_cast<std::ptrdiff_t>(back.Height() - 1) * stride;
  GdipBitmapPtr view;
  gdip::GdipCreateBitmapFromScan0(back.Width(), back.Height(), -stride,
                                  host.IsLayered() ? PixelFormat32bppPARGB : PixelFormat32bppRGB, lastRow,
                                  Out(view));
  return SavePng(view.get(), path);
}

std::wstring BackBufferPath(const std::wstring& path) {
  const auto dot = path.find_last_of(L'.');
  return (dot == std::wstring::npos ? path : path.substr(0, dot)) + L"-backbuffer.png";
}

// The menu window whose first item's submenu the screenshot shows.
HWND g_menuToOpen = nullptr;

void CALLBACK OpenSubmenuByKey(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  PostMessageW(g_menuToOpen, WM_KEYDOWN, 'N', 1);  // "新建(&N)"
}

// Everything inside the window; destroyed before the host.
struct Scene {
  std::vector<std::unique_ptr<Label>> labels;
  std::vector<std::unique_ptr<PictureElement>> pictures;
  std::unique_ptr<ButtonsPage> buttonsPage;
  std::unique_ptr<PopupsPage> popupsPage;

  Label& AddLabel(HWND window, const RectF& rect, const std::string& text, const LabelOptions& options) {
    labels.push_back(std::make_unique<Label>());
    labels.back()->Create(window, rect, text, options);
    return *labels.back();
  }
};

void Populate(HWND window, Scene& scene) {
  LabelOptions heading;
  heading.textColor = 0xFF1A3A5C;
  heading.fontSize = 16;
  heading.fontStyle = Gdiplus::FontStyleBold;
  scene.AddLabel(window, RectF(20, 40, 398, 26), "Qavlux 控件展示：标签与图片", heading);

  struct EffectRow {
    const char* text;
    int effect;
    ARGB colour;
    ARGB effectColour;
  } rows[] = {
      {"无效果 plain text", Canvas::kTextPlain, 0xD2000000, 0},
      {"柔光 glow (automatic halo)", Canvas::kTextGlow, 0xFF000000, 0},
      {"柔光 glow, white on blue halo", Canvas::kTextGlow, 0xFFFFFFFF, 0xC02060C0},
      {"描边 outline (automatic halo)", Canvas::kTextOutline, 0xFFFFFFFF, 0},
      {"描边 outline, red halo", Canvas::kTextOutline, 0xFF202020, 0xC0FF4040},
  };
  float y = 72;
  for (const auto& row : rows) {
    LabelOptions options;
    options.textColor = row.colour;
    options.textEffect = row.effect;
    options.effectColor = row.effectColour;
    options.fontSize = 14;
    scene.AddLabel(window, RectF(20, y, 250, 24), row.text, options);
    y += 26;
  }

  LabelOptions contrast;
  contrast.autoContrast = true;
  contrast.textEffect = Canvas::kTextGlow;
  scene.AddLabel(window, RectF(20, y, 250, 22), "自动对比 automatic contrast", contrast);
  y += 26;

  LabelOptions boxed;
  boxed.backgroundMode = Gdiplus::LinearGradientModeVertical;
  boxed.backgroundStartColor = 0xE0FFFFFF;
  boxed.backgroundEndColor = 0xE0C8DCF0;
  boxed.borderStyle = Canvas::kFrameFlat;
  boxed.wordWrap = true;
  boxed.alignment = Gdiplus::StringAlignmentCenter;
  scene.AddLabel(window, RectF(20, y, 250, 48),
                 "渐变背景、边框和自动换行：a gradient background, a flat frame and word wrap.", boxed);
  y += 54;

  LabelOptions trimmed;
  trimmed.trimming = Gdiplus::StringTrimmingEllipsisCharacter;
  trimmed.borderStyle = Canvas::kFrameSunken;
  scene.AddLabel(window, RectF(20, y, 250, 22),
                 "省略号 ellipsis trimming of a line far too long for its label", trimmed);

  // Pictures: the message-box icons at their own size and stretched, on a
  // translucent panel with a raised frame.
  PictureOptions ownSize;
  ownSize.drawMode = kPictureCentred;
  ownSize.backgroundColor = 0x80FFFFFF;
  ownSize.borderStyle = Canvas::kFrameRaised;
  scene.pictures.push_back(std::make_unique<PictureElement>());
  scene.pictures.back()->Create(window, RectF(290, 80, 128, 60), MessageBoxIconsPng(), ownSize);
  PictureOptions stretched;
  stretched.drawMode = kPictureStretch;
  stretched.borderStyle = Canvas::kFrameFlat;
  scene.pictures.push_back(std::make_unique<PictureElement>());
  scene.pictures.back()->Create(window, RectF(290, 150, 128, 26), MessageBoxIconsPng(), stretched);
  PictureOptions checkMark;
  checkMark.drawMode = kPictureOwnSize;
  scene.pictures.push_back(std::make_unique<PictureElement>());
  scene.pictures.back()->Create(window, RectF(290, 190, 20, 20), MenuCheckMarkPng(), checkMark);

  LabelOptions caption;
  caption.alignment = Gdiplus::StringAlignmentCenter;
  caption.textEffect = Canvas::kTextGlow;
  scene.AddLabel(window, RectF(290, 214, 128, 22), "图片 pictures", caption);
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  bool layered = false;
  std::optional<ButtonsPageFocus> buttonsPage;
  bool popupsPage = false;
  std::optional<int> openBox;
  bool openMenu = false;
  std::wstring screenshot;
  for (int i = 1; argv && i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument == L"--popups") {
      popupsPage = true;
    } else if (argument == L"--open-box" && i + 1 < argc) {
      popupsPage = true;
      openBox = std::clamp(_wtoi(argv[++i]), 0, 5);
    } else if (argument == L"--open-menu") {
      popupsPage = openMenu = true;
    } else if (argument == L"--layered") {
      layered = true;
    } else if (argument == L"--buttons") {
      buttonsPage = ButtonsPageFocus::PlainButton;
    } else if (argument == L"--skinned-focus") {
      buttonsPage = ButtonsPageFocus::SkinnedButton;
    } else {
      screenshot = argument;
    }
  }
  if (argv) LocalFree(argv);

  ToolkitStartup();
  ToolkitWindowOptions windowOptions;
  windowOptions.caption = layered ? "Qavlux 展示（分层窗口，带阴影）" : "Qavlux 展示（普通窗口）";
  windowOptions.width = kWidth;
  windowOptions.height = kHeight;
  HWND window = CreateToolkitWindow(windowOptions);
  if (!window) {
    std::fputs("the window could not be made\n", stderr);
    return 1;
  }
  // The title bar's icon picture shows the window's small icon.
  HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(32516));  // IDI_INFORMATION
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));

  auto host = std::make_unique<HostWindow>();
  HostWindowOptions hostOptions;
  hostOptions.picture = MainBackgroundJpeg();
  hostOptions.frameFlags = FrameIcon | FrameTitle | SysButtonClose | SysButtonMaximize | SysButtonMinimize |
                           SysButtonMenu | SysButtonSettings | (layered ? FrameShadow : 0);
  hostOptions.layeredAlpha = layered ? 255 : -1;
  if (!host->Create(window, hostOptions)) {
    std::fputs("the host window could not be made\n", stderr);
    return 1;
  }
  auto scene = std::make_unique<Scene>();
  if (popupsPage) {
    scene->popupsPage = std::make_unique<PopupsPage>();
    scene->popupsPage->Populate(*host);
  } else if (buttonsPage) {
    scene->buttonsPage = std::make_unique<ButtonsPage>();
    scene->buttonsPage->Populate(*host, *buttonsPage);
  } else {
    Populate(window, *scene);
  }
  // For the screenshot a plain grey window lies behind ours, so that the
  // layered window's shadow shows against something lighter than the empty
  // (black) screen of a virtual display.
  HWND backdrop = nullptr;
  if (!screenshot.empty()) {
    RECT rect{};
    GetWindowRect(window, &rect);
    ToolkitWindowOptions backdropOptions;
    backdropOptions.x = rect.left - kScreenMargin;
    backdropOptions.y = rect.top - kScreenMargin;
    backdropOptions.width = rect.right - rect.left + 2 * kScreenMargin;
    backdropOptions.height = rect.bottom - rect.top + 2 * kScreenMargin;
    backdrop = CreateToolkitWindow(backdropOptions);
    if (backdrop) ShowWindow(backdrop, SW_SHOWNOACTIVATE);
  }
  host->Show(0);

  int result = 0;
  const bool openPopup = openBox || openMenu;
  // The popup windows open for the screenshot (a box, or a menu and its
  // submenu, root first); they close after it.
  std::vector<HWND> popups;
  if (!screenshot.empty()) SetTimer(window, kScreenshotTimer, kScreenshotDelay, nullptr);
  if (!screenshot.empty() && openPopup) SetTimer(window, kOpenPopupTimer, kOpenPopupDelay, nullptr);
  host->SetMessageHook([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    // The elements go while their window still exists.
    if (message == WM_CLOSE) scene.reset();
    if (message != WM_TIMER || (wParam != kScreenshotTimer && wParam != kOpenPopupTimer)) return kNotHandled;
    KillTimer(hwnd, wParam);
    if (wParam == kOpenPopupTimer) {
      // Runs the popup's own loop; the screenshot timer fires inside it.
      if (openBox) {
        scene->popupsPage->OpenMessageBox(*openBox, [&](HWND box) { popups.push_back(box); });
      } else {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        scene->popupsPage->OpenMenu(rect.left + 20, rect.top + 222, [&](HWND menu, bool isRoot) {
          popups.push_back(menu);
          if (isRoot) {
            // The submenu item's access key opens the submenu, once the menu
            // is on screen (showing it pumps the messages already queued).
            g_menuToOpen = menu;
            SetTimer(nullptr, 0, kOpenPopupDelay, &OpenSubmenuByKey);
          } else {
            // The pointer rests on the submenu's second item.
            POINT point{60, 8 + 22 + 11};
            ClientToScreen(menu, &point);
            SetCursorPos(point.x, point.y);
            PostMessageW(menu, WM_MOUSEMOVE, 0, MAKELPARAM(60, 8 + 22 + 11));
          }
        });
      }
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    }
    std::vector<HWND> shot{hwnd};
    shot.insert(shot.end(), popups.begin(), popups.end());
    if (backdrop && !popups.empty()) {
      // The popups may reach past the window: the grey backdrop grows under them.
      RECT area{};
      GetWindowRect(hwnd, &area);
      for (HWND popup : popups) {
        RECT more{};
        if (IsWindow(popup) && GetWindowRect(popup, &more)) UnionRect(&area, &area, &more);
      }
      SetWindowPos(backdrop, nullptr, area.left - kScreenMargin, area.top - kScreenMargin,
                   area.right - area.left + 2 * kScreenMargin, area.bottom - area.top + 2 * kScreenMargin,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      UpdateWindow(backdrop);
    }
    const std::wstring backBufferPath = BackBufferPath(screenshot);
    if (!SaveScreenArea(shot, screenshot) || !SaveBackBuffer(*host, backBufferPath)) result = 1;
    std::fprintf(stderr, "%s %ls and %ls\n", result == 0 ? "saved" : "could not save all of", screenshot.c_str(),
                 backBufferPath.c_str());
    if (openPopup && !popups.empty())
      PostMessageW(popups.front(), WM_CLOSE, 0, 0);  // the box, or the menu's root with its submenu
    else
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
    return 0;
  });
  RunModalLoop(window);
  scene.reset();
  host.reset();
  if (backdrop) DestroyWindow(backdrop);
  return result;
}
