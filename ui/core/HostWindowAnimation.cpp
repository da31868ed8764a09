// The host window's show and close animations: Show (fade, zoom, wipe in)
// and RunCloseAnimation (fade, swell and shrink, shrink to the centre, wipe
// out).

#include "ui/core/HostWindow.h"

#include <dwmapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/core/Canvas.h"
#include "ui/core/HostWindowPaintSupport.h"
#include "ui/core/ImageResources.h"
#include "ui/core/Toolkit.h"

using namespace host_paint;

namespace {

// Window animations: frames of the show animation, and of the close animations.
constexpr int kShowFrames = 10;
constexpr int kCloseFrames = 15;
constexpr int kSwellFrames = 20;
// Width in pixel lines of the soft edge of a wipe.
constexpr int kWipeSoftLines = 100;

// ---- animations ------------------------------------------------------------------

// Lets input, timers and element messages through between animation frames.
// A WM_QUIT is put back for the loop that owns it.
void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

int SoftAlpha(int alpha, int steps) { return static_cast<int>(alpha / 100.0 * steps); }

// One frame of a wipe-in: the revealed band of the back buffer at `alpha`,
// its inner edge softened over the next 100 lines, line j (1..100) at
// alpha / 100 * (101 - j). kAnimationWipeLeft grows from the left edge,
// kAnimationWipeRight from the right, kAnimationWipeTop from the top, any
// other from the bottom.
void DrawWipeIn(HDC frame, HDC back, int width, int height, int alpha, int offset, int type) {
  switch (type) {
    case kAnimationWipeLeft:
      BlendSame(frame, back, {0, 0, offset, height}, alpha);
      break;
    case kAnimationWipeRight:
      BlendSame(frame, back, {width - offset, 0, offset, height}, alpha);
      break;
    case kAnimationWipeTop:
      BlendSame(frame, back, {0, 0, width, offset}, alpha);
      break;
    default:
      BlendSame(frame, back, {0, height - offset, width, offset}, alpha);
      break;
  }
  for (int j = 1; j <= kWipeSoftLines; ++j) {
    const int soft = SoftAlpha(alpha, kWipeSoftLines + 1 - j);
    // The soft line next to the revealed band on its inner side.
    switch (type) {
      case kAnimationWipeLeft:
        if (offset + j - 1 < width) BlendSame(frame, back, {offset + j - 1, 0, 1, height}, soft);
        break;
      case kAnimationWipeRight:
        if (width - offset - j >= 0) BlendSame(frame, back, {width - offset - j, 0, 1, height}, soft);
        break;
      case kAnimationWipeTop:
        if (offset + j - 1 < height) BlendSame(frame, back, {0, offset + j - 1, width, 1}, soft);
        break;
      default:
        if (height - offset - j >= 0) BlendSame(frame, back, {0, height - offset - j, width, 1}, soft);
        break;
    }
  }
}

// One frame of a wipe-out: what is left of the picture (n lines, n = the
// width or height less `offset`) at `alpha`, its vanishing edge softened over
// its last 100 lines, line j at alpha / 100 * (n - j). Type 3 vanishes from
// the left edge, 4 from the right, 5 from the top, any other from the bottom.
void DrawWipeOut(HDC frame, HDC back, int width, int height, int alpha, int offset, int type) {
  const bool horizontal = type == kAnimationWipeLeft || type == kAnimationWipeRight;
  const int lines = (horizontal ? width : height) - offset;
  // Line j of the picture, counted from the edge that stays.
  auto area = [&](int first, int count) -> PixelRect {
    switch (type) {
      case kAnimationWipeLeft:
        return {width - (first + count - 1), 0, count, height};
      case kAnimationWipeRight:
        return {first - 1, 0, count, height};
      case kAnimationWipeTop:
        return {0, height - (first + count - 1), width, count};
      default:
        return {0, first - 1, width, count};
    }
  };
  // Lines 1 .. n - 100 all have the same alpha: one blend does them.
  const int solid = lines - kWipeSoftLines;
  if (solid > 0) BlendSame(frame, back, area(1, solid), alpha);
  for (int j = std::max(1, solid + 1); j <= lines; ++j)
    BlendSame(frame, back, area(j, 1), SoftAlpha(alpha, lines - j));
}

}  // namespace

// ---- animations ----------------------------------------------------------------------
//
// Animation frames are drawn into a temporary surface of the window's size,
// cleared before each frame, and presented with UpdateLayeredWindow; an
// ordinary window is layered for the time of the animation. A cleared,
// fully transparent surface shows nothing of the window, so the observer is
// not told of its presentation.

int HostWindow::Show(int animation, int duration) {
  PumpMessages();
  if (!IsWindow(m_window)) return 0;
  const RECT whole{6, 6, m_width - 5, m_height - 5};
  if (animation == kAnimationNone) {
    if (m_blurBehind) ApplyBlurBehind(whole);
    return ShowWindow(m_window, SW_SHOWNORMAL);
  }

  RECT windowRect{};
  GetWindowRect(m_window, &windowRect);
  const int width = windowRect.right - windowRect.left;
  const int height = windowRect.bottom - windowRect.top;
  const bool ordinary = !IsLayered();
  if (ordinary) {
    SetWindowLongW(m_window, GWL_EXSTYLE, GetWindowLongW(m_window, GWL_EXSTYLE) | WS_EX_LAYERED);
    ShapeWindow();
  }
  m_paintingSuspended = true;
  Surface frame;
  frame.Create(width, height);
  UpdateLayered(m_window, frame.Dc(), width, height);
  ShowWindow(m_window, SW_SHOWNORMAL);
  if (m_blurBehind) ApplyBlurBehind(RECT{});

  HDC back = m_backBuffer.Dc();
  const PixelRect all{0, 0, width, height};
  const PixelRect source{0, 0, m_backBuffer.Width(), m_backBuffer.Height()};
  for (int i = 1; i <= kShowFrames; ++i) {
    ClearSurface(frame);
    const int alpha = 25 * (i - 1);
    int pause = duration / kShowFrames;
    if (animation == kAnimationFade) {
      Blend(frame.Dc(), all, back, source, alpha);
    } else if (animation == kAnimationZoom) {
      const int dx = static_cast<int>(width * 0.1 / kShowFrames);
      const int dy = static_cast<int>(height * 0.1 / kShowFrames);
      const int k = kShowFrames - i;
      Blend(frame.Dc(), {dx * k, dy * k, width - 2 * dx * k, height - 2 * dy * k}, back, source, alpha);
      pause = 11 - i;
    } else {
      const bool horizontal = animation == kAnimationWipeLeft || animation == kAnimationWipeRight;
      const int step = (horizontal ? width : height) / kShowFrames;
      DrawWipeIn(frame.Dc(), back, width, height, alpha, step * (i - 1), animation);
    }
    PresentLayered(frame.Dc(), width, height, alpha);
    Sleep(static_cast<DWORD>(std::max(pause, 0)));
    PumpMessages();
    if (!IsWindow(m_window)) return 0;
  }
  ClearSurface(frame);
  Blend(frame.Dc(), all, back, source, 255);
  PresentLayered(frame.Dc(), width, height, 255);

  if (m_blurBehind) ApplyBlurBehind(whole);
  frame.Release();
  if (ordinary) SetWindowLongW(m_window, GWL_EXSTYLE, GetWindowLongW(m_window, GWL_EXSTYLE) & ~WS_EX_LAYERED);
  m_paintingSuspended = false;
  Present();
  return RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void HostWindow::RunCloseAnimation() {
  const int type = m_closeAnimation;
  // A WM_CLOSE that arrives while the frames pump messages finds the
  // animation already running.
  if (type == kAnimationNone || m_closeAnimationRunning || !m_backBuffer) return;
  m_closeAnimationRunning = true;

  RECT windowRect{};
  GetWindowRect(m_window, &windowRect);
  const int width = windowRect.right - windowRect.left;
  const int height = windowRect.bottom - windowRect.top;
  Surface frame;
  frame.Create(width, height);
  HDC back = m_backBuffer.Dc();
  const PixelRect all{0, 0, width, height};
  const PixelRect source{0, 0, m_backBuffer.Width(), m_backBuffer.Height()};
  Blend(frame.Dc(), all, back, source, 255);
  if (!IsLayered()) SetWindowLongW(m_window, GWL_EXSTYLE, GetWindowLongW(m_window, GWL_EXSTYLE) | WS_EX_LAYERED);
  PresentLayered(frame.Dc(), width, height, 255);
  m_paintingSuspended = true;

  // Draws one frame with `draw`, shows it at `alpha` and waits; false once
  // the window is gone (destroyed by a message handled meanwhile).
  auto showFrame = [&](int alpha, int pause, auto&& draw) {
    ClearSurface(frame);
    draw();
    PresentLayered(frame.Dc(), width, height, alpha);
    Sleep(static_cast<DWORD>(pause));
    PumpMessages();
    return IsWindow(m_window) != FALSE;
  };

  if (type == kAnimationFade || type == kAnimationSwell || type == kAnimationZoom) {
    if (m_blurBehind) ApplyBlurBehind(RECT{});
  }
  if (type == kAnimationFade) {
    for (int i = 1; i <= kCloseFrames; ++i) {
      const int alpha = 255 - 17 * i;
      if (!showFrame(alpha, 10, [&] { Blend(frame.Dc(), all, back, source, alpha); })) break;
    }
  } else if (type == kAnimationSwell) {
    // Swells for three frames, then shrinks while it fades.
    int shrink = 0;
    for (int i = 1; i <= kSwellFrames; ++i) {
      const int alpha = 255 - 12 * i;
      PixelRect place;
      if (i <= 3) {
        const int offset = -static_cast<int>(1.5 * i / 2);
        const int grow = static_cast<int>(1.5 * i);
        place = {offset, offset, width + grow, height + grow};
      } else {
        shrink += 2;
        place = {shrink / 2 - 5, shrink / 2 - 5, width + 10 - shrink, height + 10 - shrink};
      }
      if (!showFrame(alpha, std::max(16 - i, 10), [&] { Blend(frame.Dc(), place, back, source, alpha); })) break;
    }
  } else if (type == kAnimationZoom) {
    const int dx = static_cast<int>(width * 0.1 / kCloseFrames);
    const int dy = static_cast<int>(height * 0.1 / kCloseFrames);
    for (int i = 1; i <= kCloseFrames; ++i) {
      const int alpha = 255 - 17 * i;
      const int k = i - 1;
      const PixelRect place{dx * k, dy * k, width - 2 * dx * k, height - 2 * dy * k};
      if (!showFrame(alpha, std::max(13 - i, 1), [&] { Blend(frame.Dc(), place, back, source, alpha); })) break;
    }
  } else {
    const bool horizontal = type == kAnimationWipeLeft || type == kAnimationWipeRight;
    const int step = (horizontal ? width : height) / kCloseFrames;
    for (int i = 1; i <= kCloseFrames; ++i) {
      const int offset = i * step;
      const int alpha = 255 - 17 * i;
      if (m_blurBehind) {
        // The blur follows the part still visible.
        RECT visible{6, 6, width - 5, height - 5};
        if (type == kAnimationWipeLeft) visible.left = std::min(width - 5, offset + kWipeSoftLines);
        else if (type == kAnimationWipeRight) visible.right = std::max(width - offset - kWipeSoftLines, 6);
        else if (type == kAnimationWipeTop) visible.top = offset + kWipeSoftLines;
        else visible.bottom = std::max(height - offset - kWipeSoftLines, 6);
        ApplyBlurBehind(visible);
      }
      if (!showFrame(alpha, 8, [&] { DrawWipeOut(frame.Dc(), back, width, height, alpha, offset, type); })) break;
    }
  }

  ClearSurface(frame);
  UpdateLayered(m_window, frame.Dc(), width, height);
  frame.Release();
  m_paintingSuspended = false;
  m_closeAnimationRunning = false;
}
