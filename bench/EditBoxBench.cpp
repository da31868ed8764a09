// One keystroke in a multi-line EditBox holding 1, 10 and 100 KB of text,
// beside the system's own multi-line EDIT control given the same WM_CHARs.
//
// A keystroke is the whole of what a typed letter costs on the UI thread:
// for the EditBox, WM_CHAR sent to its host window (the buffer rebuilds, the
// lines the edit touched are measured again, the rows that changed are
// repainted and the host recomposes and shows them); for the EDIT control,
// WM_CHAR sent to it and UpdateWindow (its paint). Both carets sit at the
// end of the text. Also shown, to explain the figures: the Windows-free
// buffer rebuild alone (EditBuffer::InsertAt on the same text), what
// measuring every line with GDI+ would cost (GdipMeasureString per line),
// one whole repaint of the box (its visible lines, then the host's
// recomposition and presentation), and how many lines the box measured for
// the last keystroke. Figures are milliseconds per keystroke, the best of
// several rounds; the ratio is EditBox / EDIT.
//
// The last line gives the ratio at each size:
// `editbox_keystroke_1kb_ratio= editbox_keystroke_10kb_ratio= editbox_keystroke_100kb_ratio=`.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "ui/controls/editbox/EditBox.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"
#include "text/Encoding.h"

namespace {

constexpr int kRounds = 3;
constexpr int kWidth = 420;
constexpr int kHeight = 300;

using bench::Now;
using bench::Pump;

// Lines of mixed Chinese and ASCII text, CR LF between them, `bytes` long.
std::string SampleText(std::size_t bytes) {
  const std::string line = "搜索关键词 search keyword 网盘分享 share link 0123456789";
  std::string text;
  while (text.size() < bytes) text += line + "\r\n";
  text.resize(bytes);
  // Not ending inside a double-byte character or a line break.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) >= 0x80 || text.back() == '\r')) text.pop_back();
  return text;
}

// Keystrokes per round: fewer where one is slow.
int KeystrokesFor(std::size_t bytes) { return bytes >= 100 * 1024 ? 4 : bytes >= 10 * 1024 ? 12 : 40; }

double TimeEditBox(HWND window, EditBox& box, int keystrokes) {
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    const double start = Now();
    for (int i = 0; i < keystrokes; ++i) SendMessageW(window, WM_CHAR, 'a' + i % 26, 1);
    best = std::min(best, (Now() - start) / keystrokes);
    Pump();
  }
  (void)box;
  return best;
}

double TimeNativeEdit(HWND edit, int keystrokes) {
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    const double start = Now();
    for (int i = 0; i < keystrokes; ++i) {
      SendMessageW(edit, WM_CHAR, 'a' + i % 26, 1);
      UpdateWindow(edit);
    }
    best = std::min(best, (Now() - start) / keystrokes);
    Pump();
  }
  return best;
}

double TimeBufferRebuild(const std::string& text, int keystrokes) {
  EditBuffer buffer;
  buffer.SetText(text, EditLines::Multi);
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    const double start = Now();
    for (int i = 0; i < keystrokes; ++i) buffer.InsertAt(buffer.ByteLength() + 1, "a", EditLines::Multi);
    best = std::min(best, (Now() - start) / keystrokes);
  }
  return best;
}

// One repaint of the box (its visible lines) with the host's recomposition
// and presentation of its rectangle, without any edit.
double TimeRepaint(EditBox& box) {
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    const double start = Now();
    for (int i = 0; i < 5; ++i) box.Redraw();
    best = std::min(best, (Now() - start) / 5);
  }
  return best;
}

// One re-measure of every line of the box's text, as after each keystroke.
double TimeMeasureAllLines(EditBox& box) {
  const EditBuffer& buffer = box.Buffer();
  GpGraphics* graphics = box.SurfaceGraphics();
  GdipStringFormatPtr format;
  gdip::GdipCreateStringFormat(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces, 0,
                               Out(format));
  std::vector<std::wstring> lines;
  for (int line = 1; line <= buffer.LineCount(); ++line) lines.push_back(TextToUtf16(buffer.LineText(line), kCodePageAnsi));
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    const double start = Now();
    for (const std::wstring& line : lines) {
      const RectF layout(0, 0, 0, 0);
      RectF bounds;
      gdip::GdipMeasureString(graphics, line.c_str(), -1, DefaultFont(), &layout, format.get(), &bounds, nullptr,
                              nullptr);
    }
    best = std::min(best, Now() - start);
  }
  return best;
}

}  // namespace

int main() {
  ToolkitStartup();
  ToolkitWindowOptions options;
  options.caption = "bench_editbox";
  options.width = kWidth;
  options.height = kHeight;
  options.x = 40;
  options.y = 40;
  HWND window = CreateToolkitWindow(options);
  auto host = std::make_unique<HostWindow>();
  HostWindowOptions hostOptions;
  hostOptions.frameFlags = 0;
  if (!window || !host->Create(window, hostOptions)) {
    std::fputs("the host window could not be made\n", stderr);
    return 1;
  }
  ShowWindow(window, SW_SHOW);

  // The system control in a plain window of the same size beside it.
  HWND frame = CreateWindowExW(0, L"STATIC", L"native", WS_POPUP | WS_VISIBLE, 40 + kWidth + 10, 40, kWidth, kHeight,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                                   ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                              0, 0, kWidth, kHeight, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!edit) {
    std::fputs("the EDIT control could not be made\n", stderr);
    return 1;
  }
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);  // no 32 K limit
  Pump();

  std::printf("%-8s %12s %12s %12s %12s %12s %9s %8s\n", "text", "EditBox ms", "EDIT ms", "rebuild ms", "measure ms",
              "repaint ms", "measured", "ratio");
  const std::size_t sizes[] = {1, 10, 100};
  double ratios[3] = {};
  for (std::size_t size = 0; size < 3; ++size) {
    const std::size_t kilobytes = sizes[size];
    const std::string text = SampleText(kilobytes * 1024);
    const int keystrokes = KeystrokesFor(text.size());

    EditBoxOptions boxOptions;
    boxOptions.text = text;
    boxOptions.multiLine = true;
    boxOptions.maxLength = 0;
    auto box = std::make_unique<EditBox>();
    box->Create(window, RectF(0, 0, kWidth, kHeight), boxOptions);
    host->SetFocus(box.get());
    box->Select({box->Buffer().LineCount(), 1 << 30}, {box->Buffer().LineCount(), 1 << 30});
    Pump();

    const std::wstring wide = TextToUtf16(text, kCodePageAnsi);
    SetWindowTextW(edit, wide.c_str());
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    const int length = GetWindowTextLengthW(edit);
    SendMessageW(edit, EM_SETSEL, length, length);
    SetFocus(edit);
    Pump();

    const double ours = TimeEditBox(window, *box, keystrokes);
    const int measuredLines = box->Buffer().LinesMeasuredLastTime();
    const double native = TimeNativeEdit(edit, keystrokes);
    const double rebuild = TimeBufferRebuild(text, keystrokes);
    const double measure = TimeMeasureAllLines(*box);
    const double repaint = TimeRepaint(*box);
    const double ratio = native > 0 ? ours / native : 0;
    ratios[size] = ratio;
    std::printf("%4zu KB  %12.3f %12.3f %12.3f %12.3f %12.3f %9d %8.2f\n", kilobytes, ours, native, rebuild, measure,
                repaint, measuredLines, ratio);
    std::fflush(stdout);
    box.reset();
    Pump();
  }
  std::printf("editbox_keystroke_1kb_ratio=%.2f editbox_keystroke_10kb_ratio=%.2f editbox_keystroke_100kb_ratio=%.2f\n",
              ratios[0], ratios[1], ratios[2]);
  DestroyWindow(frame);
  DestroyWindow(window);
  Pump();
  host.reset();
  return 0;
}
