// PictureElement on a real host window: draw modes, still and animated
// images (frame order and timer intervals, driven by sending the host the
// timer's WM_TIMER rather than by waiting), icons with and without alpha,
// disabled animation and image changes with a transition.
#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/Pixels.h"
#include "ui/controls/picture/PictureElement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr ARGB kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

using ui_test::PumpMessages;

using ui_test::PumpUntil;
using ui_test::SurfacePixel;

void PutLe16(Bytes& out, unsigned value) {
  out.push_back(static_cast<unsigned char>(value));
  out.push_back(static_cast<unsigned char>(value >> 8));
}
void PutLe32(Bytes& out, std::uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

// A 24-bit BMP file of width x height pixels (0xAARRGGBB, alpha ignored),
// rows given top first.
Bytes MakeBmp(int width, int height, const std::vector<ARGB>& pixels) {
  const int stride = (width * 3 + 3) & ~3;
  Bytes bmp = {'B', 'M'};
  PutLe32(bmp, static_cast<std::uint32_t>(54 + stride * height));
  PutLe32(bmp, 0);
  PutLe32(bmp, 54);
  PutLe32(bmp, 40);
  PutLe32(bmp, static_cast<std::uint32_t>(width));
  PutLe32(bmp, static_cast<std::uint32_t>(height));  // bottom-up
  PutLe16(bmp, 1);
  PutLe16(bmp, 24);
  for (int i = 0; i < 6; ++i) PutLe32(bmp, 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const ARGB p = pixels[static_cast<std::size_t>(y * width + x)];
      bmp.push_back(static_cast<unsigned char>(p));
      bmp.push_back(static_cast<unsigned char>(p >> 8));
      bmp.push_back(static_cast<unsigned char>(p >> 16));
    }
    for (int pad = width * 3; pad < stride; ++pad) bmp.push_back(0);
  }
  return bmp;
}

Bytes SolidBmp(int width, int height, ARGB colour) {
  return MakeBmp(width, height, std::vector<ARGB>(static_cast<std::size_t>(width * height), colour));
}

// An animated GIF of solid frames, each one colour of the palette red, green,
// blue, white (index 0..3), with its delay in hundredths of a second.
struct GifFrame {
  int colourIndex;
  unsigned delay;
};
Bytes MakeGif(int width, int height, const std::vector<GifFrame>& frames) {
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
  PutLe16(gif, static_cast<unsigned>(width));
  PutLe16(gif, static_cast<unsigned>(height));
  gif.insert(gif.end(), {0x81, 0, 0});  // 4-entry global colour table
  gif.insert(gif.end(), {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  const char* loop = "NETSCAPE2.0";
  gif.insert(gif.end(), {0x21, 0xFF, 0x0B});
  gif.insert(gif.end(), loop, loop + 11);
  gif.insert(gif.end(), {0x03, 0x01, 0x00, 0x00, 0x00});
  for (const auto& frame : frames) {
    gif.insert(gif.end(), {0x21, 0xF9, 0x04, 0x00});
    PutLe16(gif, frame.delay);
    gif.insert(gif.end(), {0x00, 0x00});
    gif.push_back(0x2C);
    PutLe16(gif, 0);
    PutLe16(gif, 0);
    PutLe16(gif, static_cast<unsigned>(width));
    PutLe16(gif, static_cast<unsigned>(height));
    gif.push_back(0);
    // LZW with a minimum code size of 2: 3-bit codes, clear (4) before every
    // pixel so that the code table never grows and the width stays 3.
    gif.push_back(2);
    Bytes data;
    std::uint32_t bits = 0;
    int count = 0;
    auto emit = [&](unsigned code) {
      bits |= code << count;
      count += 3;
      while (count >= 8) {
        data.push_back(static_cast<unsigned char>(bits));
        bits >>= 8;
        count -= 8;
      }
    };
    for (int i = 0; i < width * height; ++i) {
      emit(4);
      emit(static_cast<unsigned>(frame.colourIndex));
    }
    emit(5);  // end of information
    if (count > 0) data.push_back(static_cast<unsigned char>(bits));
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t length = std::min<std::size_t>(255, data.size() - at);
      gif.push_back(static_cast<unsigned char>(length));
      gif.insert(gif.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    gif.push_back(0);
  }
  gif.push_back(0x3B);
  return gif;
}

Bytes ReadFixture(const std::string& name) {
  std::string path = __FILE__;
  for (int level = 0; level < 3; ++level) path = path.substr(0, path.find_last_of("/\\"));
  std::ifstream file(path + "/fixtures/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A hidden 300 x 200 window without title bar.
class PictureElementTest : public ui_test::HostWindowFixture {
 protected:
  ui_test::HostOptions InitialHost() const override {
    ui_test::HostOptions options;
    options.x = options.y = std::nullopt;
    options.width = 300;
    options.height = 200;
    options.show = false;
    return options;
  }

  // One tick of the picture's frame timer, delivered as the system would:
  // WM_TIMER to the host window with the element as the timer id.
  void Tick(PictureElement& picture) {
    SendMessageW(window, WM_TIMER, reinterpret_cast<WPARAM>(&picture), 0);
  }
  // Kills the frame timer; true when it was running.
  bool TimerWasRunning(PictureElement& picture) {
    return KillTimer(window, reinterpret_cast<UINT_PTR>(&picture)) != FALSE;
  }

};

TEST_F(PictureElementTest, DrawModesPlaceTheImage) {
  // A 4 x 4 red image on a 20 x 20 blue background. Points: (1, 1) top-left
  // corner, (10, 10) middle, (14, 14) beyond a centred image but inside
  // the stretched one away from its blended edge.
  const Bytes red = SolidBmp(4, 4, kRed);
  struct Case {
    int drawMode;
    ARGB corner, middle, farCorner;
  } cases[] = {
      {kPictureOwnSize, kRed, kBlue, kBlue},
      {kPictureStretch, kRed, kRed, kRed},
      {kPictureCentred, kBlue, kRed, kBlue},
      {kPictureNineGrid, kRed, kBlue, kBlue},  // no centre given: own size
      {7, kBlue, kBlue, kBlue},                // no image at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawMode);
    PictureOptions options;
    options.drawMode = c.drawMode;
    options.backgroundColor = kBlue;
    PictureElement picture;
    ASSERT_EQ(picture.Create(window, RectF(10, 10, 20, 20), red, options), &picture);
    EXPECT_EQ(SurfacePixel(picture, 1, 1), c.corner);
    EXPECT_EQ(SurfacePixel(picture, 10, 10), c.middle);
    EXPECT_EQ(SurfacePixel(picture, 14, 14), c.farCorner);
  }
}

TEST_F(PictureElementTest, NineGridKeepsCornersAndStretchesTheMiddle) {
  // 6 x 6: a red 2-pixel border around a green 2 x 2 middle.
  std::vector<ARGB> pixels(36, kRed);
  for (int y = 2; y < 4; ++y) {
    for (int x = 2; x < 4; ++x) pixels[static_cast<std::size_t>(y * 6 + x)] = kGreen;
  }
  PictureOptions options;
  options.drawMode = kPictureNineGrid;
  options.nineGridCenter = RECT{2, 2, 4, 4};
  PictureElement picture;
  ASSERT_TRUE(picture.Create(window, RectF(0, 0, 30, 30), MakeBmp(6, 6, pixels), options));
  EXPECT_EQ(SurfacePixel(picture, 0, 15), kRed);   // left edge, 2 wide
  EXPECT_EQ(SurfacePixel(picture, 15, 0), kRed);   // top edge
  EXPECT_EQ(SurfacePixel(picture, 15, 15), kGreen);
  EXPECT_EQ(SurfacePixel(picture, 6, 15), kGreen);  // the middle starts after 2 pixels
  EXPECT_EQ(SurfacePixel(picture, 29, 15), kRed);
}

TEST_F(PictureElementTest, StillImageHasOneFrameAndNeverSetsATimer) {
  PictureElement picture;
  ASSERT_TRUE(picture.Create(window, RectF(0, 0, 8, 8), SolidBmp(8, 8, kGreen)));
  EXPECT_EQ(picture.FrameCount(), 1);
  EXPECT_EQ(picture.FrameDelays(), (std::vector<std::uint32_t>{10}));
  EXPECT_EQ(SurfacePixel(picture, 4, 4), kGreen);
  EXPECT_FALSE(TimerWasRunning(picture));
  picture.Animate(true);
  EXPECT_FALSE(TimerWasRunning(picture));
  EXPECT_EQ(picture.FrameTimerInterval(), 0);
}

TEST_F(PictureElementTest, BytesThatDoNotDecodeDrawOnlyTheBackground) {
  PictureOptions options;
  options.backgroundColor = kGreen;
  options.animate = true;
  PictureElement picture;
  ASSERT_TRUE(picture.Create(window, RectF(0, 0, 10, 10), Bytes(64, 0x5A), options));
  EXPECT_EQ(picture.FrameCount(), 0);
  EXPECT_EQ(SurfacePixel(picture, 5, 5), kGreen);
  EXPECT_FALSE(TimerWasRunning(picture));
  EXPECT_EQ(picture.Image().size(), 64u);
}

TEST_F(PictureElementTest, TwoFrameGifAlternatesOnTimerTicks) {
  const Bytes gif = ReadFixture("two-frames.gif");
  ASSERT_FALSE(gif.empty()) << "tests/ui/fixtures/two-frames.gif not found";
  PictureOptions options;
  options.animate = true;
  PictureElement picture;
  ASSERT_TRUE(picture.Create(window, RectF(0, 0, 8, 6), gif, options));
  EXPECT_EQ(picture.FrameCount(), 2);
  const ARGB expected[] = {kRed, kBlue, kRed, kBlue};
  for (ARGB colour : expected) {
    EXPECT_EQ(SurfacePixel(picture, 4, 3), colour);
    Tick(picture);
  }
  EXPECT_TRUE(TimerWasRunning(picture));
}

// Delays 10, 20 and 30: each paint sets the timer to the delay of the frame
// the next paint draws, so frame 1 stays 200 ms, frame 2 300 ms, frame 3 100.
TEST_F(PictureElementTest, TimerIntervalIsTheDelayOfTheNextFrame) {
  PictureOptions options;
  options.animate = true;
  PictureElement picture;
  ASSERT_TRUE(picture.Create(window, RectF(0, 0, 8, 8), MakeGif(8, 8, {{0, 10}, {1, 20}, {2, 30}}), options));
  ASSERT_EQ(picture.FrameCount(), 3);
  EXPECT_EQ(picture.FrameDelays(), (std::vector<std::uint32_t>{10, 20, 30}));
  struct Step {
    ARGB shown;
    int interval;
  } steps[] = {{kRed, 200}, {kGreen, 300}, {kBlue, 100}, {kRed, 200}, {kGreen, 300}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.interval);
    EXPECT_EQ(SurfacePixel(picture, 4, 4), step.shown);
    EXPECT_EQ(picture.FrameTimerInterval(), step.interval);
    Tick(picture);
  }
}

TEST_F(PictureElementTest, WithoutAnimationTheFirstTickKillsTheTimer) {
  PictureElement picture;
  ASSERT_TRUE(picture.Create(window, RectF(0, 0, 8, 8), MakeGif(8, 8, {{0, 10}, {1, 20}, {2, 30}})));
  EXPECT_EQ(SurfacePixel(picture, 4, 4), kRed);
  Tick(picture);
  EXPECT_EQ(SurfacePixel(picture, 4, 4), kRed);
  EXPECT_FALSE(TimerWasRunning(picture)) << "the tick left the timer running";
  // Animate(true) restarts at frame 1 and runs on.
  picture.Animate(true);
  EXPECT_EQ(SurfacePixel(picture, 4, 4), kRed);
  Tick(picture);
  EXPECT_EQ(SurfacePixel(picture, 4, 4), kGreen);
  EXPECT_TRUE(TimerWasRunning(picture));
}

// The first paint of a multi-frame image sets the timer even without
// animation; destroying the picture before its first tick must not leave it.
TEST_F(PictureElementTest, DestroyKillsTheFrameTimerAlsoWithoutAnimation) {
  for (bool animate : {false, true}) {
    SCOPED_TRACE(animate);
    PictureOptions options;
    options.animate = animate;
    PictureElement picture;
    ASSERT_TRUE(picture.Create(window, RectF(0, 0, 8, 8), MakeGif(8, 8, {{0, 10}, {1, 10}}), options));
    picture.Destroy();
    EXPECT_FALSE(TimerWasRunning(picture));
  }
}

TEST_F(PictureElementTest, ZeroDelaysBecomeTenOnlyWhenAskedTo) {
  struct Case {
    bool fix;
    std::uint32_t delay;
    int interval;
  } cases[] = {{true, 10, 100}, {false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fix);
    PictureOptions options;
    options.animate = true;
    options.fixZeroDelays = c.fix;
    PictureElement picture;
    ASSERT_TRUE(picture.Create(window, RectF(0, 0, 8, 8), MakeGif(8, 8, {{0, 0}, {1, 0}}), options));
    EXPECT_EQ(picture.FrameDelays(), (std::vector<std::uint32_t>{c.delay, c.delay}));
    EXPECT_EQ(picture.FrameTimerInterval(), c.interval);
  }
}

TEST_F(PictureElementTest, DisabledAnimationKeepsItsPictureAndCountsOn) {
  PictureOptions options;
  options.animate = true;
  PictureElement picture;
  ASSERT_TRUE(picture.Create(window, RectF(0, 0, 8, 8), MakeGif(8, 8, {{0, 10}, {1, 10}, {2, 10}}), options));
  ASSERT_EQ(picture.CurrentFrame(), 2);
  picture.Disabled(true);
  PumpMessages();
  Tick(picture);
  EXPECT_EQ(SurfacePixel(picture, 4, 4), kRed) << "a disabled picture drew a frame";
  EXPECT_EQ(picture.CurrentFrame(), 3);
  picture.Disabled(false);
  PumpMessages();
  Tick(picture);
  EXPECT_EQ(SurfacePixel(picture, 4, 4), kBlue) << "the animation did not go on from the count";
}

TEST_F(PictureElementTest, FrameTicksWaitForAnImageChangeTransition) {
  PictureOptions options;
  options.animate = true;
  PictureElement picture;
  ASSERT_TRUE(picture.Create(window, RectF(0, 0, 8, 8), MakeGif(8, 8, {{0, 10}, {1, 10}, {2, 10}}), options));
  bool ended = false;
  picture.SetEventHandler(ELM_TRANSITIONEND, [&](Element*, Element*, UINT, WPARAM, LPARAM) { ended = true; });
  picture.Image(MakeGif(8, 8, {{2, 10}, {3, 10}}), ImageTransition{kTransitionCrossFade, 3, 30});
  // Only the test's own ticks move the frames: the real frame timer (100 ms)
  // could tick while the transition is pumped to its end, and the tick below
  // would then move the animation a second time.
  KillTimer(window, reinterpret_cast<UINT_PTR>(&picture));
  EXPECT_EQ(picture.TransitionFrames(), 3);
  EXPECT_EQ(SurfacePixel(picture, 4, 4), kBlue);
  const int frame = picture.CurrentFrame();
  Tick(picture);
  EXPECT_EQ(picture.CurrentFrame(), frame) << "a tick moved the animation during the transition";
  EXPECT_EQ(SurfacePixel(picture, 4, 4), kBlue);
  ASSERT_TRUE(PumpUntil([&] { return ended; }));
  EXPECT_EQ(picture.TransitionFrames(), 0);  // one-shot
  Tick(picture);
  EXPECT_EQ(SurfacePixel(picture, 4, 4), 0xFFFFFFFF);
}

// Icons: a 16 x 16 icon whose left half is opaque red (green in the top four
// rows, so that an icon turned upside down shows) and whose right half is
// blue, either at alpha 128 in a 32-bit colour bitmap, or without alpha and
// hidden by the mask.
HICON MakeIcon(bool withAlpha) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 16;
  info.bmiHeader.biHeight = -16;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* pixels = static_cast<DWORD*>(bits);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      DWORD& p = pixels[y * 16 + x];
      if (x < 8) {
        const DWORD rgb = y < 4 ? 0x0000FF00 : 0x00FF0000;
        p = withAlpha ? 0xFF000000 | rgb : rgb;
      } else {
        p = withAlpha ? 0x800000FF : 0x000000FF;
      }
    }
  }
  // Mask rows are 2 bytes: with alpha all opaque; without it the right half
  // (bits set) is transparent.
  BYTE maskBits[32];
  for (int row = 0; row < 16; ++row) {
    maskBits[row * 2] = 0x00;
    maskBits[row * 2 + 1] = withAlpha ? 0x00 : 0xFF;
  }
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, maskBits);
  ICONINFO iconInfo{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&iconInfo);
  DeleteObject(colour);
  DeleteObject(mask);
  return icon;
}

TEST_F(PictureElementTest, IconKeepsItsAlphaOrTakesItsMask) {
  struct Case {
    bool withAlpha;
    int rightAlpha;
  } cases[] = {{true, 128}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.withAlpha);
    HICON icon = MakeIcon(c.withAlpha);
    ASSERT_NE(icon, nullptr);
    PictureElement picture;
    PictureOptions options;
    options.drawMode = kPictureOwnSize;
    ASSERT_TRUE(picture.CreateFromIcon(window, RectF(11, 11, 16, 16), icon, options));
    DestroyIcon(icon);
    EXPECT_EQ(picture.FrameCount(), 1);
    EXPECT_TRUE(picture.Image().empty());
    EXPECT_EQ(SurfacePixel(picture, 3, 8), 0xFFFF0000u);
    EXPECT_EQ(SurfacePixel(picture, 3, 1), 0xFF00FF00u) << "the top rows stay on top";
    EXPECT_EQ(SurfacePixel(picture, 3, 14), 0xFFFF0000u);
    const ARGB right = SurfacePixel(picture, 12, 8);
    EXPECT_NEAR(static_cast<int>(right >> 24), c.rightAlpha, 2);
    if (c.rightAlpha > 0) {
      EXPECT_GT(right & 0xFF, 0xF0u) << std::hex << right;
    }
  }
}

TEST_F(PictureElementTest, BorderAndBackgroundColour) {
  PictureOptions options;
  options.borderStyle = 0xFFFF0000;  // a solid red frame
  options.drawMode = 7;              // no image
  PictureElement picture;
  ASSERT_TRUE(picture.Create(window, RectF(0, 0, 20, 20), Bytes{}, options));
  EXPECT_EQ(SurfacePixel(picture, 10, 10), 0u);
  picture.BackgroundColor(kGreen);
  EXPECT_EQ(SurfacePixel(picture, 10, 10), kGreen);
  EXPECT_EQ(SurfacePixel(picture, 19, 10), kRed);
  EXPECT_EQ(SurfacePixel(picture, 10, 0), kRed);
}

}  // namespace
