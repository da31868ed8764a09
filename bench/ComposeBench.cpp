// Composing a host window against the least GDI work the same picture needs.
//
// A 438 x 328 host (the main window's size, picture and frame) holds 15
// half-transparent elements. Measured, in microseconds per call:
//   - compose: HostWindow::ComposeRect of the whole window, without
//     presenting it, beside its floor: one BitBlt of the whole window plus
//     one GdiAlphaBlend per element surface;
//   - repaint: one element repaints its surface and the host recomposes and
//     presents its rectangle (Element::Redraw through the update queue),
//     beside its floor: one BitBlt of that rectangle plus one GdiAlphaBlend.
// Each figure is the best of many short rounds, so that a busy moment of
// the machine does not count; the ratio says how far composition is from its
// floor. Two more rows split the repaint into the element's own drawing and
// the host's recomposition and presentation of its rectangle; they explain
// the figures and judge nothing.
//
// The last line is `compose_ratio=<ours / floor> element_ratio=<ours / floor>`.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Surface.h"
#include "ui/core/Toolkit.h"

namespace {

constexpr int kWidth = 438;
constexpr int kHeight = 328;
constexpr int kColumns = 5;
constexpr int kRows = 3;
// Many short rounds: on a loaded machine a short round more often runs
// undisturbed than a long one.
constexpr int kRounds = 500;
constexpr int kCallsPerRound = 1;

// Fills its surface with one half-transparent colour on every WM_PAINT.
class Tile : public Element {
 public:
  explicit Tile(ARGB colour) : m_colour(colour) {}
  int HandleMessage(UINT message, WPARAM, LPARAM) override {
    if (message != WM_PAINT) return kNotHandled;
    ElementPaint paint;
    if (!BeginPaint(this, paint)) return 0;
    gdip::GdipGraphicsClear(paint.graphics, m_colour);
    EndPaint(this, paint);
    return 0;
  }

  // The same drawing without EndPaint: nothing is composed or presented.
  void DrawOnly() {
    ElementPaint paint;
    if (!BeginPaint(this, paint)) return;
    gdip::GdipGraphicsClear(paint.graphics, m_colour);
  }

 private:
  ARGB m_colour;
};

// The 15 tiles' rectangles: a 5 x 3 grid over the content area.
std::vector<RECT> TileRects() {
  std::vector<RECT> rects;
  const int tileWidth = (kWidth - 20) / kColumns;
  const int tileHeight = (kHeight - 40) / kRows;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int left = 10 + column * tileWidth;
      const int top = 30 + row * tileHeight;
      rects.push_back(RECT{left, top, left + tileWidth - 4, top + tileHeight - 4});
    }
  }
  return rects;
}

// Microseconds per call of `call`, best round of kRounds.
double MicrosecondsPerCall(const std::function<void()>& call) {
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsPerRound; ++i) call();
    GdiFlush();
    const auto span = std::chrono::steady_clock::now() - start;
    best = std::min(best, std::chrono::duration<double, std::micro>(span).count() / kCallsPerRound);
  }
  return best;
}

void PrintRow(const char* what, double measured, double floor) {
  std::printf("%-34s %10.1f us %10.1f us %8.2f\n", what, measured, floor, floor > 0 ? measured / floor : 0.0);
}

}  // namespace

int main() {
  ToolkitStartup();
  ToolkitWindowOptions windowOptions;
  windowOptions.width = kWidth;
  windowOptions.height = kHeight;
  const HWND window = CreateToolkitWindow(windowOptions);
  HostWindow host;
  HostWindowOptions options;
  options.picture = MainBackgroundJpeg();
  options.frameFlags = 0;
  options.blurBehind = false;
  if (!window || !host.Create(window, options)) {
    std::printf("ERROR: no host window\n");
    return 1;
  }
  host.Show(kAnimationNone);
  bench::Pump();

  const std::vector<RECT> rects = TileRects();
  std::vector<std::unique_ptr<Tile>> tiles;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const RECT& r = rects[i];
    // Half-transparent colours, each tile its own.
    const ARGB colour = 0x80000000u | (static_cast<ARGB>(i * 37 % 256) << 16) | (static_cast<ARGB>(i * 91 % 256) << 8) |
                        static_cast<ARGB>(255 - i * 13);
    tiles.push_back(std::make_unique<Tile>(colour));
    tiles.back()->Create(window,
                         RectF(static_cast<float>(r.left), static_cast<float>(r.top),
                               static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top)),
                         kKindPicture, ElementOptions{.focusable = false});
  }
  bench::Pump();
  int presentations = 0;
  host.SetPresentationObserver([&](const RECT&, int) { ++presentations; });

  // The floor's own surfaces: a background and a back buffer of the window's
  // size and one premultiplied DIB per tile.
  Surface background, back;
  background.Create(kWidth, kHeight);
  back.Create(kWidth, kHeight);
  BitBlt(background.Dc(), 0, 0, kWidth, kHeight, host.BackBuffer().Dc(), 0, 0, SRCCOPY);
  std::vector<std::unique_ptr<Surface>> tileSurfaces;
  for (const RECT& r : rects) {
    auto surface = std::make_unique<Surface>();
    surface->Create(r.right - r.left, r.bottom - r.top);
    auto* pixels = static_cast<DWORD*>(surface->Bits());
    std::fill(pixels, pixels + surface->Width() * surface->Height(), 0x80402060u);
    tileSurfaces.push_back(std::move(surface));
  }
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  auto blendTile = [&](std::size_t i) {
    const RECT& r = rects[i];
    const Surface& s = *tileSurfaces[i];
    GdiAlphaBlend(back.Dc(), r.left, r.top, s.Width(), s.Height(), s.Dc(), 0, 0, s.Width(), s.Height(), blend);
  };

  const RectF whole(0, 0, kWidth, kHeight);
  const double compose = MicrosecondsPerCall([&] { host.ComposeRect(whole, false); });
  const double composeFloor = MicrosecondsPerCall([&] {
    BitBlt(back.Dc(), 0, 0, kWidth, kHeight, background.Dc(), 0, 0, SRCCOPY);
    for (std::size_t i = 0; i < rects.size(); ++i) blendTile(i);
  });

  const std::size_t middle = rects.size() / 2;
  Tile* tile = tiles[middle].get();
  presentations = 0;
  const double repaint = MicrosecondsPerCall([&] { tile->Redraw(); });
  const int repaintPresentations = presentations;
  const double drawOnly = MicrosecondsPerCall([&] { tile->DrawOnly(); });
  presentations = 0;
  const double recompose = MicrosecondsPerCall([&] {
    tile->DrawOnly();  // a changed surface, as after every repaint
    host.ComposeRect(tile->Bounds(), true);
  });
  const int recomposePresentations = presentations;
  const RECT& r = rects[middle];
  const double repaintFloor = MicrosecondsPerCall([&] {
    BitBlt(back.Dc(), r.left, r.top, r.right - r.left, r.bottom - r.top, background.Dc(), r.left, r.top, SRCCOPY);
    blendTile(middle);
  });

  std::printf("Composition of a %d x %d host window with %zu elements\n", kWidth, kHeight, tiles.size());
  std::printf("%-34s %13s %13s %8s\n", "", "measured", "floor", "ratio");
  PrintRow("whole-window ComposeRect", compose, composeFloor);
  PrintRow("one element repaint and present", repaint, repaintFloor);
  PrintRow("  its own drawing (paint cycle)", drawOnly, repaintFloor);
  PrintRow("  drawing + recompose + present", recompose, repaintFloor);
  const int calls = kRounds * kCallsPerRound;
  if (repaintPresentations != calls || recomposePresentations != calls) {
    std::printf("ERROR: %d repaints presented %d and %d times\n", calls, repaintPresentations,
                recomposePresentations);
    return 1;
  }
  std::printf("compose_ratio=%.2f element_ratio=%.2f\n", compose / composeFloor, repaint / repaintFloor);
  DestroyWindow(window);
  return 0;
}
