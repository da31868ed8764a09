// showcase: opens a host window on the main background picture with a title
// bar (icon, title, system buttons), labels with each text effect and
// contrast mode, and pictures, for looking at the toolkit's elements.
//
//   showcase [--layered] [--list] [screenshot.png]
//
// --layered makes a layered window with a drop shadow instead of an ordinary
// one. --list shows a result list instead: a few hundred rows, multiple
// selection, check boxes and columns wider than the list; for the screenshot
// it is scrolled, a few rows are selected and checked, and the pointer rests
// on a cell until its tooltip shows. With a file name the program waits a moment after showing the window,
// saves the screen area around the window to that PNG file and the window's
// back buffer next to it (name-backbuffer.png), and exits; without one it
// runs until the window is closed.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/label/Label.h"
#include "ui/controls/listview/ListView.h"
#include "ui/controls/picture/PictureElement.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"

namespace {

constexpr int kWidth = 438;
constexpr int kHeight = 328;
constexpr UINT_PTR kScreenshotTimer = 1;
constexpr UINT_PTR kListPoseTimer = 2;
constexpr UINT kTooltipDelay = 1500;  // ms for the pointer to rest until the tooltip shows
constexpr int kListRows = 300;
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

// The screen around the window, as the user sees it.
bool SaveScreenArea(HWND window, const std::wstring& path) {
  RECT rect{};
  GetWindowRect(window, &rect);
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

// Everything inside the window; destroyed before the host.
struct Scene {
  std::vector<std::unique_ptr<Label>> labels;
  std::vector<std::unique_ptr<PictureElement>> pictures;
  std::unique_ptr<ListView> list;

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

// The result list as the main window has it, with a sixth, wide column so that
// the horizontal bar shows, check boxes and multiple selection.
void PopulateList(HWND window, Scene& scene) {
  LabelOptions heading;
  heading.textColor = 0xFF1A3A5C;
  heading.fontSize = 14;
  heading.fontStyle = Gdiplus::FontStyleBold;
  scene.AddLabel(window, RectF(12, 40, 400, 24), "Qavlux 控件展示：结果列表", heading);
  ListViewOptions options;
  options.singleSelection = false;
  options.checkBoxes = true;
  // The theme-derived highlight is faint on the light sky picture; a clearer
  // blue shows the selection and the hot row in the screenshot.
  options.selectedBackground = 0x663C8CDC;
  options.hotBackground = 0x333C8CDC;
  scene.list = std::make_unique<ListView>();
  ListView& list = *scene.list;
  list.Create(window, RectF(10, 76, 416, 216), options);
  const struct {
    const char* title;
    int width;
  } columns[] = {{"序号", 70}, {"文件标题", 200}, {"文件大小", 70}, {"URL", 0}, {"地址", 70}, {"备注", 120}};
  for (const auto& column : columns) list.InsertColumn(column.title, column.width, 1);
  const char* titles[] = {"毕业设计资料合集（含源码）", "高等数学 第七版 课后答案", "考研英语真题 1998-2024",
                          "Photoshop 入门到精通视频教程", "机器学习课程讲义与作业", "中国古典文学名著 全集"};
  const char* sizes[] = {"12.5M", "3.2G", "未知", "860K", "1.1G"};
  for (int i = 1; i <= kListRows; ++i) {
    const int row = list.InsertRow(std::to_string(i));
    list.SetCellText(row, 2, titles[i % 6]);
    list.SetCellText(row, 3, sizes[i % 5]);
    list.SetCellText(row, 4, "http://pan.example.com/s/" + std::to_string(1000 + i));
    list.SetCellText(row, 5, "双击打开");
    list.SetCellText(row, 6, i % 7 == 0 ? "已失效" : "有效");
  }
}

// Scrolls the list, selects and checks a few rows and rests the pointer on a
// title cell, so that the screenshot shows all of it.
void PoseList(HWND window, ListView& list) {
  list.EnsureVisible(130);
  for (int row : {122, 124, 125}) list.SelectRow(row);
  for (int row : {121, 124, 128}) list.SetCheckState(row, 1);
  const int rowHeight = list.RowHeight();
  const int hotRow = 127;
  const int y = list.Top() + static_cast<int>(list.ViewRect().Y) + (hotRow - 1) * rowHeight +
                list.VerticalOffset() + rowHeight / 2;
  POINT point{list.Left() + 160, y};
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
  ClientToScreen(window, &point);
  SetCursorPos(point.x, point.y);
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  bool layered = false;
  bool listMode = false;
  std::wstring screenshot;
  for (int i = 1; argv && i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument == L"--layered") {
      layered = true;
    } else if (argument == L"--list") {
      listMode = true;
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
  if (listMode) {
    PopulateList(window, *scene);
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
  if (!screenshot.empty()) SetTimer(window, listMode ? kListPoseTimer : kScreenshotTimer, kScreenshotDelay, nullptr);
  host->SetMessageHook([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    // The elements go while their window still exists.
    if (message == WM_CLOSE) scene.reset();
    if (message == WM_TIMER && wParam == kListPoseTimer) {
      KillTimer(hwnd, kListPoseTimer);
      if (scene && scene->list) PoseList(hwnd, *scene->list);
      SetTimer(hwnd, kScreenshotTimer, kTooltipDelay, nullptr);
      return 0;
    }
    if (message != WM_TIMER || wParam != kScreenshotTimer) return kNotHandled;
    KillTimer(hwnd, kScreenshotTimer);
    const std::wstring backBufferPath = BackBufferPath(screenshot);
    if (!SaveScreenArea(hwnd, screenshot) || !SaveBackBuffer(*host, backBufferPath)) result = 1;
    std::fprintf(stderr, "%s %ls and %ls\n", result == 0 ? "saved" : "could not save all of", screenshot.c_str(),
                 backBufferPath.c_str());
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    return 0;
  });
  RunModalLoop(window);
  scene.reset();
  host.reset();
  if (backdrop) DestroyWindow(backdrop);
  return result;
}
