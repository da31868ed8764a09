// showcase: opens a host window on the main background picture with a title
// bar (icon, title, system buttons), labels with each text effect and
// contrast mode, and pictures, for looking at the toolkit's elements.
//
//   showcase [--layered]
//            [--buttons | --skinned-focus | --edit | --popups [--open-box K | --open-menu] | --list]
//            [screenshot.png]
//
// --layered makes a layered window with a drop shadow instead of an ordinary
// one. The other options show another page instead of labels and pictures:
//
// --buttons: buttons, a radio group and skinned buttons, with a plain button
//   focused; --skinned-focus: the same page with the focus (and its
//   travelling light) on a skinned button.
// --edit: the edit boxes (a keyword box, a number box, a password box and a
//   multi-line box with scroll bars); its screenshot run saves the window with
//   a selection and the caret, then opens the edit boxes' context menu on the
//   multi-line box and saves name-menu.png.
// --popups: a button per message-box kind and a menu; with --open-box K
//   (0..5) it opens the message box of that kind, with --open-menu the menu
//   with its submenu, before the screenshot, which then takes in the popups
//   as well (either option implies --popups).
// --list: a result list of a few hundred rows with multiple selection, check
//   boxes and columns wider than the list; for the screenshot it is scrolled,
//   a few rows are selected and checked, and the pointer rests on a cell
//   until its tooltip shows.
//
// With a file name the program waits a moment after showing the window,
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

#include "tools/common/PngWriter.h"
#include "tools/showcase/ButtonsPage.h"
#include "tools/showcase/ListPage.h"
#include "tools/showcase/PopupsPage.h"
#include "ui/controls/editbox/EditBox.h"
#include "ui/controls/editbox/EditContextMenu.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/picture/PictureElement.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"

namespace {

constexpr int kWidth = 438;
constexpr int kHeight = 328;
constexpr int kScreenMargin = 24;  // around the window, for the shadow

// The timers of the screenshot runs, all on the main window: its hook sees
// them even while a popup's own loop runs.
constexpr UINT_PTR kScreenshotTimer = 1;
constexpr UINT kScreenshotDelay = 1500;  // ms after showing: the window has settled
constexpr UINT_PTR kEditMenuTimer = 2;
constexpr UINT kEditMenuDelay = 100;
constexpr UINT_PTR kEditMenuShotTimer = 3;
constexpr UINT kEditMenuShotDelay = 700;
constexpr UINT_PTR kSelectionShotTimer = 4;
constexpr UINT kSelectionShotDelay = 250;  // within the caret's first 500 ms
constexpr UINT_PTR kOpenPopupTimer = 5;
constexpr UINT kOpenPopupDelay = 300;  // ms after showing: open the box or menu to be shot
constexpr UINT_PTR kListPoseTimer = 6;
constexpr UINT kTooltipDelay = 1500;  // ms for the pointer to rest until the tooltip shows

// Where the popups page's menu opens, from the window's top left corner, and
// where the pointer rests in its submenu (on the second item).
constexpr POINT kMenuOffset{20, 222};
constexpr POINT kSubmenuPointer{60, 8 + 22 + 11};

enum class Page { LabelsAndPictures, Buttons, EditBoxes, Popups, List };

struct Arguments {
  bool layered = false;
  Page page = Page::LabelsAndPictures;
  ButtonsPageFocus buttonsFocus = ButtonsPageFocus::PlainButton;
  std::optional<int> openBox;  // popups page: the message-box kind to open for the screenshot
  bool openMenu = false;       // popups page: open the menu and its submenu for the screenshot
  std::wstring screenshot;
};

Arguments ParseArguments() {
  Arguments arguments;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; argv && i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument == L"--layered") {
      arguments.layered = true;
    } else if (argument == L"--buttons") {
      arguments.page = Page::Buttons;
      arguments.buttonsFocus = ButtonsPageFocus::PlainButton;
    } else if (argument == L"--skinned-focus") {
      arguments.page = Page::Buttons;
      arguments.buttonsFocus = ButtonsPageFocus::SkinnedButton;
    } else if (argument == L"--edit") {
      arguments.page = Page::EditBoxes;
    } else if (argument == L"--popups") {
      arguments.page = Page::Popups;
    } else if (argument == L"--open-box" && i + 1 < argc) {
      arguments.page = Page::Popups;
      arguments.openBox = std::clamp(_wtoi(argv[++i]), 0, 5);
    } else if (argument == L"--open-menu") {
      arguments.page = Page::Popups;
      arguments.openMenu = true;
    } else if (argument == L"--list") {
      arguments.page = Page::List;
    } else {
      arguments.screenshot = argument;
    }
  }
  if (argv) LocalFree(argv);
  return arguments;
}

// The rectangle covering every one of `windows` that still exists.
RECT WindowsArea(const std::vector<HWND>& windows) {
  RECT area{};
  for (HWND window : windows) {
    RECT rect{};
    if (!IsWindow(window) || !GetWindowRect(window, &rect)) continue;
    if (IsRectEmpty(&area)) area = rect;
    else UnionRect(&area, &area, &rect);
  }
  return area;
}

// The screen around the windows (the main one and any popups over it), as
// the user sees it.
bool SaveScreenArea(const std::vector<HWND>& windows, const std::wstring& path) {
  const RECT rect = WindowsArea(windows);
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

// name.png -> name<suffix>
std::wstring SiblingPath(const std::wstring& path, const wchar_t* suffix) {
  const auto dot = path.find_last_of(L'.');
  return (dot == std::wstring::npos ? path : path.substr(0, dot)) + suffix;
}
std::wstring BackBufferPath(const std::wstring& path) { return SiblingPath(path, L"-backbuffer.png"); }

// The grey backdrop grows under the popups that reach past the window.
void FitBackdrop(HWND backdrop, const std::vector<HWND>& windows) {
  const RECT area = WindowsArea(windows);
  SetWindowPos(backdrop, nullptr, area.left - kScreenMargin, area.top - kScreenMargin,
               area.right - area.left + 2 * kScreenMargin, area.bottom - area.top + 2 * kScreenMargin,
               SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindow(backdrop);
}

// The menu window whose first item's submenu the screenshot shows. The menu
// window is made inside the menu's own loop, so a thread timer (which needs
// no window of ours) presses the submenu item's access key once it shows.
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
  std::unique_ptr<ListPage> listPage;
  std::vector<std::unique_ptr<EditBox>> editBoxes;

  EditBox& AddEditBox(HWND window, const RectF& rect, const EditBoxOptions& options) {
    editBoxes.push_back(std::make_unique<EditBox>());
    editBoxes.back()->Create(window, rect, options);
    return *editBoxes.back();
  }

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

// The edit boxes, each under a caption: keyword, number, password, and a
// multi-line box with both scroll bars.
void PopulateEditBoxes(HWND window, Scene& scene) {
  LabelOptions heading;
  heading.textColor = 0xFF1A3A5C;
  heading.fontSize = 16;
  heading.fontStyle = Gdiplus::FontStyleBold;
  scene.AddLabel(window, RectF(20, 40, 398, 26), "Qavlux 控件展示：编辑框", heading);

  LabelOptions caption;
  caption.textEffect = Canvas::kTextGlow;
  caption.fontSize = 13;
  scene.AddLabel(window, RectF(20, 78, 70, 22), "关键词", caption);
  EditBoxOptions keyword;
  keyword.text = "电影 合集 2024 share";
  scene.AddEditBox(window, RectF(92, 76, 326, 26), keyword);

  scene.AddLabel(window, RectF(20, 112, 70, 22), "数量", caption);
  EditBoxOptions number;
  number.text = "100";
  number.mode = EditMode::Integer;
  scene.AddEditBox(window, RectF(92, 110, 100, 26), number);

  scene.AddLabel(window, RectF(210, 112, 50, 22), "密码", caption);
  EditBoxOptions password;
  password.text = "secret中文";
  password.mode = EditMode::Password;
  scene.AddEditBox(window, RectF(262, 110, 156, 26), password);

  scene.AddLabel(window, RectF(20, 146, 70, 22), "多行", caption);
  EditBoxOptions notes;
  notes.multiLine = true;
  notes.scrollBars = kEditBothBars;
  for (int line = 1; line <= 14; ++line) {
    notes.text += "第" + std::to_string(line) + "行：网盘分享链接 https://pan.example.com/s/" +
                  std::to_string(1000 + line * 37) + " 提取码 ab" + std::to_string(line);
    if (line < 14) notes.text += "\r\n";
  }
  scene.AddEditBox(window, RectF(92, 144, 326, 164), notes);
}


void PopulatePage(Page page, const Arguments& arguments, HostWindow& host, Scene& scene) {
  switch (page) {
    case Page::Buttons:
      scene.buttonsPage = std::make_unique<ButtonsPage>();
      scene.buttonsPage->Populate(host, arguments.buttonsFocus);
      break;
    case Page::EditBoxes:
      PopulateEditBoxes(host.Window(), scene);
      break;
    case Page::Popups:
      scene.popupsPage = std::make_unique<PopupsPage>();
      scene.popupsPage->Populate(host);
      break;
    case Page::List:
      scene.listPage = std::make_unique<ListPage>();
      scene.listPage->Populate(host);
      break;
    case Page::LabelsAndPictures:
      Populate(host.Window(), scene);
      break;
  }
}

// Opens the popup the screenshot is of and runs its loop; `popups` collects
// its windows (the box, or the menu's root and its submenu).
void OpenPopupForShot(HWND window, const Arguments& arguments, PopupsPage& page, std::vector<HWND>& popups) {
  if (arguments.openBox) {
    page.OpenMessageBox(*arguments.openBox, [&](HWND box) { popups.push_back(box); });
    return;
  }
  RECT rect{};
  GetWindowRect(window, &rect);
  page.OpenMenu(rect.left + kMenuOffset.x, rect.top + kMenuOffset.y, [&](HWND menu, bool isRoot) {
    popups.push_back(menu);
    if (isRoot) {
      // The submenu item's access key opens the submenu, once the menu is on
      // screen (showing it pumps the messages already queued).
      g_menuToOpen = menu;
      SetTimer(nullptr, 0, kOpenPopupDelay, &OpenSubmenuByKey);
    } else {
      POINT point = kSubmenuPointer;
      ClientToScreen(menu, &point);
      SetCursorPos(point.x, point.y);
      PostMessageW(menu, WM_MOUSEMOVE, 0, MAKELPARAM(kSubmenuPointer.x, kSubmenuPointer.y));
    }
  });
}

}  // namespace

int main() {
  const Arguments arguments = ParseArguments();
  const std::wstring& screenshot = arguments.screenshot;
  const Page page = arguments.page;

  ToolkitStartup();
  FillEditContextMenu();
  ToolkitWindowOptions windowOptions;
  windowOptions.caption = arguments.layered ? "Qavlux 展示（分层窗口，带阴影）" : "Qavlux 展示（普通窗口）";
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
                           SysButtonMenu | SysButtonSettings | (arguments.layered ? FrameShadow : 0);
  hostOptions.layeredAlpha = arguments.layered ? 255 : -1;
  if (!host->Create(window, hostOptions)) {
    std::fputs("the host window could not be made\n", stderr);
    return 1;
  }
  auto scene = std::make_unique<Scene>();
  PopulatePage(page, arguments, *host, *scene);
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
  host->Show(kAnimationNone);

  int result = 0;
  const bool openPopup = page == Page::Popups && (arguments.openBox || arguments.openMenu);
  if (!screenshot.empty()) {
    SetTimer(window, page == Page::List ? kListPoseTimer : kScreenshotTimer, kScreenshotDelay, nullptr);
    if (openPopup) SetTimer(window, kOpenPopupTimer, kOpenPopupDelay, nullptr);
  }
  // The popup windows open for the screenshot (a message box, a menu and its
  // submenu, root first, or the edit boxes' context menu); they close after it.
  std::vector<HWND> popups;
  EditContextMenu().SetOnShown([&](HWND shown, bool) { popups.push_back(shown); });
  const std::wstring menuShot = SiblingPath(screenshot, L"-menu.png");

  // Each step of a screenshot run, on its own timer.
  auto openEditMenu = [&](HWND hwnd) {
    EditBox& notes = *scene->editBoxes.back();
    notes.Select({2, 3}, {3, 8});
    const RectF e = notes.Bounds();
    const int x = static_cast<int>(e.X) + 120, y = static_cast<int>(e.Y) + 40;
    POINT screen{x, y};
    ClientToScreen(hwnd, &screen);
    SetCursorPos(screen.x, screen.y);
    SetTimer(hwnd, kEditMenuShotTimer, kEditMenuShotDelay, nullptr);
    PostMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
    PostMessageW(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
  };
  auto saveEditMenu = [&](HWND hwnd) {
    std::vector<HWND> shot{hwnd};
    shot.insert(shot.end(), popups.begin(), popups.end());
    if (!SaveScreenArea(shot, menuShot)) result = 1;
    std::fprintf(stderr, "saved %ls\n", menuShot.c_str());
    if (!popups.empty()) PostMessageW(popups.front(), WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
  };
  auto selectKeyword = [&](HWND hwnd) {
    // The keyword box focused with a selection; the caret is drawn at its
    // end and stays for half a blink, while the screen catches up.
    EditBox& keyword = *scene->editBoxes.front();
    host->SetFocus(&keyword);
    keyword.Select({1, 3}, {1, 5});
    SetTimer(hwnd, kSelectionShotTimer, kSelectionShotDelay, nullptr);
  };
  auto saveWindow = [&](HWND hwnd) {
    std::vector<HWND> shot{hwnd};
    if (openPopup) shot.insert(shot.end(), popups.begin(), popups.end());
    if (backdrop && shot.size() > 1) FitBackdrop(backdrop, shot);
    const std::wstring backBufferPath = BackBufferPath(screenshot);
    if (!SaveScreenArea(shot, screenshot) || !SaveBackBuffer(*host, backBufferPath)) result = 1;
    std::fprintf(stderr, "%s %ls and %ls\n", result == 0 ? "saved" : "could not save all of", screenshot.c_str(),
                 backBufferPath.c_str());
    if (page == Page::EditBoxes) SetTimer(hwnd, kEditMenuTimer, kEditMenuDelay, nullptr);
    else if (openPopup && !popups.empty()) PostMessageW(popups.front(), WM_CLOSE, 0, 0);  // ends the popup's loop
    else PostMessageW(hwnd, WM_CLOSE, 0, 0);
  };

  host->SetMessageHook([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    // The elements go while their window still exists.
    if (message == WM_CLOSE) scene.reset();
    if (message != WM_TIMER || !scene) return kNotHandled;
    switch (wParam) {
      case kScreenshotTimer:
        KillTimer(hwnd, wParam);
        if (page == Page::EditBoxes) selectKeyword(hwnd);
        else saveWindow(hwnd);
        return 0;
      case kSelectionShotTimer:
        KillTimer(hwnd, wParam);
        saveWindow(hwnd);
        return 0;
      case kEditMenuTimer:
        KillTimer(hwnd, wParam);
        openEditMenu(hwnd);
        return 0;
      case kEditMenuShotTimer:
        KillTimer(hwnd, wParam);
        saveEditMenu(hwnd);
        return 0;
      case kListPoseTimer:
        KillTimer(hwnd, wParam);
        scene->listPage->Pose();
        SetTimer(hwnd, kScreenshotTimer, kTooltipDelay, nullptr);
        return 0;
      case kOpenPopupTimer:
        KillTimer(hwnd, wParam);
        // Runs the popup's own loop; the screenshot timer fires inside it.
        OpenPopupForShot(hwnd, arguments, *scene->popupsPage, popups);
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
      default:
        return kNotHandled;
    }
  });
  RunModalLoop(window);
  scene.reset();
  host.reset();
  if (backdrop) DestroyWindow(backdrop);
  return result;
}
