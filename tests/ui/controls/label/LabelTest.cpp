// Label on a real host window: where and how the text lands on the label's
// surface, effects, contrast, repaint rules, transitions and text changes
// from a worker thread. Every test that draws text checks that ink appeared:
// without a usable font GDI+ draws nothing and such a run must fail.
#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/Pixels.h"
#include "ui/controls/label/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"

namespace {

using ui_test::PumpMessages;

using ui_test::PumpUntil;

// The surface's pixels, read once.
class Pixels {
 public:
  explicit Pixels(GpBitmap* bitmap) {
    UINT width = 0, height = 0;
    gdip::GdipGetImageWidth(bitmap, &width);
    gdip::GdipGetImageHeight(bitmap, &height);
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_pixels.resize(static_cast<std::size_t>(m_width * m_height));
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) m_pixels[Index(x, y)] = ui_test::BitmapPixel(bitmap, x, y);
    }
  }
  ARGB At(int x, int y) const { return m_pixels[Index(x, y)]; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // Bounds of the pixels that differ from `background`; empty when none do.
  struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive
    bool Empty() const { return left < 0; }
    int Height() const { return bottom - top + 1; }
    int Width() const { return right - left + 1; }
  };
  Box Ink(ARGB background = 0) const {
    Box box;
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) {
        if (At(x, y) == background) continue;
        if (box.Empty()) box = {x, y, x, y};
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
    return box;
  }
  int Count(bool (*test)(ARGB)) const {
    int count = 0;
    for (ARGB pixel : m_pixels) count += test(pixel) ? 1 : 0;
    return count;
  }

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * m_width + x); }
  int m_width = 0;
  int m_height = 0;
  std::vector<ARGB> m_pixels;
};

int Alpha(ARGB p) { return static_cast<int>(p >> 24); }
int Red(ARGB p) { return static_cast<int>((p >> 16) & 0xFF); }
int Green(ARGB p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(ARGB p) { return static_cast<int>(p & 0xFF); }

// The most opaque pixel: the middle of a stroke, where the text colour shows.
ARGB DensestInk(const Pixels& pixels) {
  ARGB best = 0;
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      if (Alpha(pixels.At(x, y)) > Alpha(best)) best = pixels.At(x, y);
    }
  }
  return best;
}

class LabelTest : public ui_test::HostWindowFixture {
 protected:
  // A hidden 320 x 200 window on a plain background, without title bar.
  static ui_test::HostOptions Host(COLORREF background) {
    ui_test::HostOptions options;
    options.x = options.y = std::nullopt;
    options.width = 320;
    options.height = 200;
    options.show = false;
    options.host.backgroundColor = background;
    return options;
  }
  ui_test::HostOptions InitialHost() const override { return Host(RGB(255, 255, 255)); }

  void SetUp() override {
    HostWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(DefaultFont(), nullptr);
  }

  Pixels Surface(const Label& label) { return Pixels(label.SurfaceBitmap()); }

  // Scribbles on the surface without a paint cycle, so a later repaint shows
  // by the mark being gone.
  static void Mark(Label& label) {
    const GdipSolidFillPtr brush = Canvas::MakeSolidBrush(0xFF00FF00);
    gdip::GdipFillRectangleI(label.SurfaceGraphics(), brush.get(), 0, 0, 3, 3);
  }
  static bool Marked(Label& label) { return Pixels(label.SurfaceBitmap()).At(1, 1) == 0xFF00FF00; }
};

TEST_F(LabelTest, DefaultLabelDrawsBlackTextCentredTwoPixelsFromTheLeft) {
  Label label;
  ASSERT_EQ(label.Create(window, RectF(10, 10, 200, 40), "Wall"), &label);
  const Pixels pixels = Surface(label);
  const auto ink = pixels.Ink();
  ASSERT_FALSE(ink.Empty()) << "no text was drawn (no font?)";
  // 'W' starts at the layout's left edge, 2 pixels in; anti-aliasing and the
  // glyph's side bearing may push it a pixel or two further.
  EXPECT_GE(ink.left, 2);
  EXPECT_LE(ink.left, 4);
  // Centred: the space above and below the ink differs by the font's
  // ascent/descent split only (descender-free text sits a little low).
  const int above = ink.top, below = pixels.Height() - 1 - ink.bottom;
  EXPECT_LE(std::abs(above - below), 6) << above << " above, " << below << " below";
  EXPECT_GT(above, 8);
  EXPECT_GT(below, 8);
  const ARGB densest = DensestInk(pixels);
  EXPECT_NEAR(Alpha(densest), 210, 8);  // black at alpha 210
  EXPECT_LT(Red(densest) + Green(densest) + Blue(densest), 60);
}

TEST_F(LabelTest, AmpersandIsDrawnLikeAnyOtherCharacter) {
  // With a hot-key prefix "&a" would show only the 'a'.
  Label plain, withAmpersand;
  ASSERT_TRUE(plain.Create(window, RectF(0, 0, 120, 30), "a"));
  ASSERT_TRUE(withAmpersand.Create(window, RectF(0, 40, 120, 30), "&a"));
  const auto a = Surface(plain).Ink();
  const auto ampersandA = Surface(withAmpersand).Ink();
  ASSERT_FALSE(a.Empty());
  ASSERT_FALSE(ampersandA.Empty());
  EXPECT_GT(ampersandA.Width(), a.Width() + 3);
}

TEST_F(LabelTest, VerticalAlignmentPlacesTheLine) {
  Label top, centre, bottom;
  ASSERT_TRUE(top.Create(window, RectF(0, 0, 120, 60), "Wall"));
  ASSERT_TRUE(centre.Create(window, RectF(0, 60, 120, 60), "Wall"));
  ASSERT_TRUE(bottom.Create(window, RectF(0, 120, 120, 60), "Wall"));
  top.VerticalAlign(VerticalAlignment::Top);
  bottom.VerticalAlign(VerticalAlignment::Bottom);
  const auto t = Surface(top).Ink(), c = Surface(centre).Ink(), b = Surface(bottom).Ink();
  ASSERT_FALSE(t.Empty());
  ASSERT_FALSE(c.Empty());
  ASSERT_FALSE(b.Empty());
  // Top: the layout starts 4 pixels down (2 inner + 2); bottom mirrors it.
  EXPECT_LT(t.top, 10);
  EXPECT_GT(b.bottom, 60 - 10);
  EXPECT_LT(t.top + 10, c.top);
  EXPECT_LT(c.top + 10, b.top);
  EXPECT_EQ(t.Height(), b.Height());
}

TEST_F(LabelTest, AlignmentMovesTheTextAcrossWithoutRemeasuring) {
  Label label;
  ASSERT_TRUE(label.Create(window, RectF(0, 0, 200, 30), "Wall"));
  const int measuredWidth = label.MeasuredWidth();
  const auto nearInk = Surface(label).Ink();
  label.Alignment(Gdiplus::StringAlignmentFar);
  const auto farInk = Surface(label).Ink();
  ASSERT_FALSE(nearInk.Empty());
  ASSERT_FALSE(farInk.Empty());
  EXPECT_LT(nearInk.right, 100);
  EXPECT_GT(farInk.left, 100);
  EXPECT_LE(farInk.right, 200 - 2);  // inside the 2-pixel inner margin
  EXPECT_EQ(label.MeasuredWidth(), measuredWidth);
  EXPECT_EQ(label.Alignment(), Gdiplus::StringAlignmentFar);
}

TEST_F(LabelTest, WordWrapBreaksLongTextOverSeveralLines) {
  const std::string text = "one two three four five six seven eight nine ten";
  LabelOptions wrap;
  wrap.wordWrap = true;
  Label single, wrapped;
  ASSERT_TRUE(single.Create(window, RectF(0, 0, 90, 90), text));
  ASSERT_TRUE(wrapped.Create(window, RectF(100, 0, 90, 90), text, wrap));
  const auto one = Surface(single).Ink(), several = Surface(wrapped).Ink();
  ASSERT_FALSE(one.Empty());
  ASSERT_FALSE(several.Empty());
  EXPECT_GT(several.Height(), 2 * one.Height());
  // Switching wrapping off sets the no-wrap flag again.
  wrapped.WordWrap(false);
  EXPECT_EQ(wrapped.FormatFlags(), Gdiplus::StringFormatFlagsNoWrap);
}

TEST_F(LabelTest, EmptyTextDrawsOnlyTheBackgroundAndFrame) {
  const ARGB kGreen = 0xFF00FF00, kRed = 0xFFFF0000;
  LabelOptions options;
  options.backgroundStartColor = kGreen;
  options.backgroundEndColor = kGreen;
  options.borderStyle = kRed;  // any other value is a frame colour
  struct Case {
    const char* text;
    bool expectLetters;
  } cases[] = {{"", false}, {"Wall", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Label label;
    ASSERT_TRUE(label.Create(window, RectF(0, 0, 80, 30), c.text, options));
    const Pixels pixels = Surface(label);
    // The fill covers the frame's top and left edges, not its right and
    // bottom ones.
    EXPECT_EQ(pixels.At(79, 15), kRed);
    EXPECT_EQ(pixels.At(40, 29), kRed);
    EXPECT_EQ(pixels.At(0, 15), kGreen);
    int other = 0;
    for (int y = 2; y < 28; ++y) {
      for (int x = 2; x < 78; ++x) other += pixels.At(x, y) != kGreen ? 1 : 0;
    }
    if (c.expectLetters) {
      EXPECT_GT(other, 20);
    } else {
      EXPECT_EQ(other, 0);
    }
  }
}

TEST_F(LabelTest, NoBackgroundModeLeavesTheSurfaceClear) {
  LabelOptions options;
  options.backgroundMode = -1;
  options.backgroundStartColor = 0xFF00FF00;
  options.backgroundEndColor = 0xFF00FF00;
  Label label;
  ASSERT_TRUE(label.Create(window, RectF(0, 0, 80, 30), "", options));
  EXPECT_TRUE(Surface(label).Ink().Empty());
}

// The halo of the glow and outline effects lies around the letters, in the
// effect colour; plain text has none.
TEST_F(LabelTest, EffectsDrawAHaloInTheEffectColour) {
  struct Case {
    int effect;
    bool halo;
  } cases[] = {{Canvas::kTextPlain, false}, {Canvas::kTextGlow, true}, {Canvas::kTextOutline, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect);
    LabelOptions options;
    options.textColor = 0xFF000000;
    options.textEffect = c.effect;
    options.effectColor = 0xFFFF0000;
    options.fontSize = 20;
    Label label;
    ASSERT_TRUE(label.Create(window, RectF(0, 0, 140, 40), "Wall", options));
    const Pixels pixels = Surface(label);
    ASSERT_FALSE(pixels.Ink().Empty());
    const int reddish = pixels.Count([](ARGB p) { return Alpha(p) > 20 && Red(p) > 100 && Green(p) < 60; });
    if (c.halo) {
      EXPECT_GT(reddish, 20);
    } else {
      EXPECT_EQ(reddish, 0);
    }
  }
}

TEST_F(LabelTest, AutomaticHaloIsWhiteBehindDarkTextAndBlackBehindLight) {
  struct Case {
    ARGB text;
    bool haloIsLight;
  } cases[] = {{0xFF000000, true}, {0xFFFFFFFF, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LabelOptions options;
    options.textColor = c.text;
    options.textEffect = Canvas::kTextGlow;
    options.fontSize = 20;
    Label label;
    ASSERT_TRUE(label.Create(window, RectF(0, 0, 140, 40), "Wall", options));
    const Pixels pixels = Surface(label);
    // Just below the letters only the halo shows.
    const auto ink = pixels.Ink();
    ASSERT_FALSE(ink.Empty());
    int haloPixels = 0, light = 0;
    for (int x = ink.left; x <= ink.right; ++x) {
      const ARGB p = pixels.At(x, ink.bottom);
      if (Alpha(p) == 0) continue;
      ++haloPixels;
      light += Red(p) > 128 ? 1 : 0;
    }
    ASSERT_GT(haloPixels, 0);
    EXPECT_EQ(light > haloPixels / 2, c.haloIsLight);
  }
}

TEST_F(LabelTest, AutomaticContrastFollowsTheHostBackground) {
  struct Case {
    COLORREF background;
    bool lettersLight;
  } cases[] = {{RGB(0, 0, 0), true}, {RGB(255, 255, 255), false}, {RGB(30, 40, 120), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.background);
    OpenHost(Host(c.background));
    ASSERT_FALSE(HasFatalFailure());
    LabelOptions options;
    options.autoContrast = true;
    options.textColor = 0xFA808080;  // its alpha stays, its colour does not
    options.fontSize = 20;
    Label label;
    ASSERT_TRUE(label.Create(window, RectF(20, 20, 140, 40), "Wall", options));
    const ARGB densest = DensestInk(Surface(label));
    ASSERT_GT(Alpha(densest), 0) << "no text was drawn";
    EXPECT_NEAR(Alpha(densest), 250, 6);
    if (c.lettersLight) {
      EXPECT_GT(Red(densest), 240);
    } else {
      EXPECT_LT(Red(densest), 15);
    }
  }
}

// A new skin recomposes everything with ELM_REFRESH; a label with automatic
// contrast repaints for the new background, others keep their picture.
TEST_F(LabelTest, NewBackgroundRepaintsOnlyAutomaticContrastLabels) {
  LabelOptions automatic;
  automatic.autoContrast = true;
  automatic.fontSize = 20;
  Label follows, stays;
  ASSERT_TRUE(follows.Create(window, RectF(20, 20, 140, 40), "Wall", automatic));
  ASSERT_TRUE(stays.Create(window, RectF(20, 80, 140, 40), "Wall"));
  ASSERT_LT(Red(DensestInk(Surface(follows))), 15) << "black on the white window";
  Mark(stays);
  host->SetBackground({}, static_cast<int>(RGB(0, 0, 0)));
  PumpMessages();
  const ARGB densest = DensestInk(Surface(follows));
  ASSERT_GT(Alpha(densest), 0);
  EXPECT_GT(Red(densest), 240) << "still dark letters on the black window";
  EXPECT_TRUE(Marked(stays)) << "a label without automatic contrast repainted";
}

// Labels are not focusable, but one made focusable shows the dashed focus
// frame while it holds the keyboard focus, and loses it with the focus.
TEST_F(LabelTest, KeyboardFocusDrawsADashedFrame) {
  Label label, other;
  ASSERT_TRUE(label.Create(window, RectF(0, 0, 120, 30), "Wall"));
  ASSERT_TRUE(other.Create(window, RectF(0, 40, 120, 30), "Hall"));
  label.Focusable(true);
  other.Focusable(true);
  auto topRowInk = [&] {
    const Pixels pixels = Surface(label);
    int ink = 0;
    for (int x = 0; x < pixels.Width(); ++x) ink += Alpha(pixels.At(x, 0)) > 0 ? 1 : 0;
    return ink;
  };
  ASSERT_EQ(topRowInk(), 0);
  host->SetFocus(&label, true);
  EXPECT_GT(topRowInk(), 30) << "no focus frame";
  host->SetFocus(&other, true);
  EXPECT_EQ(topRowInk(), 0) << "the frame stayed after the focus left";
}

TEST_F(LabelTest, SameTextRepaintsOnlyWithATransition) {
  Label label;
  ASSERT_TRUE(label.Create(window, RectF(0, 0, 120, 30), "Wall"));
  Mark(label);
  label.Text("Wall");
  EXPECT_TRUE(Marked(label)) << "the same text repainted";
  label.Text("Hall");
  EXPECT_FALSE(Marked(label)) << "a new text did not repaint";
  EXPECT_EQ(label.Text(), "Hall");
  Mark(label);
  label.Text("Hall", TextTransition{});
  EXPECT_FALSE(Marked(label)) << "a transition repaints even the same text";
}

TEST_F(LabelTest, TransitionRunsFiveFramesOfSixtyMillisecondsOnce) {
  Label label;
  ASSERT_TRUE(label.Create(window, RectF(0, 0, 120, 30), "Wall"));
  std::vector<int> positions;
  label.SetEventHandler(ELM_DRAWTRANSITION, [&](Element*, Element* e, UINT, WPARAM, LPARAM) {
    positions.push_back(e->TransitionPosition());
  });
  bool ended = false;
  label.SetEventHandler(ELM_TRANSITIONEND, [&](Element*, Element*, UINT, WPARAM, LPARAM) { ended = true; });
  label.Text("Hall", TextTransition{kTransitionSlideLeft});
  EXPECT_EQ(label.TransitionFrames(), 5);
  EXPECT_EQ(label.TransitionInterval(), 60);
  EXPECT_EQ(label.TransitionEffect(), kTransitionSlideLeft);
  ASSERT_TRUE(PumpUntil([&] { return ended; })) << "the transition never ended";
  // Five frames: positions 1 to 4 are drawn as transition frames, the fifth
  // ends the transition and shows the new picture.
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4}));
  // One-shot: transitions are off again.
  EXPECT_EQ(label.TransitionFrames(), 0);
  EXPECT_EQ(label.TransitionInterval(), 0);
  // A plain text change afterwards arms nothing.
  label.Text("Ball");
  EXPECT_EQ(label.TransitionFrames(), 0);
}

TEST_F(LabelTest, FontSizeChangeRemeasuresAndRecentres) {
  Label label;
  ASSERT_TRUE(label.Create(window, RectF(0, 0, 200, 60), "Wall"));
  const int smallHeight = label.MeasuredHeight();
  const auto small = Surface(label).Ink();
  label.FontSize(28);
  EXPECT_EQ(label.FontSize(), 28);
  EXPECT_GT(label.MeasuredHeight(), smallHeight + 10);
  const auto large = Surface(label).Ink();
  ASSERT_FALSE(small.Empty());
  ASSERT_FALSE(large.Empty());
  EXPECT_GT(large.Height(), small.Height() + 8);
  const int above = large.top, below = 59 - large.bottom;
  EXPECT_LE(std::abs(above - below), 8) << above << " above, " << below << " below";
}

TEST_F(LabelTest, DefaultFontSurvivesLabelsThatUseIt) {
  {
    Label label;
    ASSERT_TRUE(label.Create(window, RectF(0, 0, 120, 30), "Wall"));
    EXPECT_EQ(label.Font(), DefaultFont());
    label.DeleteOwnFont();
    label.Font(GdipFontPtr(DefaultFont()));  // handed "over": the label must not take it
    EXPECT_EQ(label.Font(), DefaultFont());
  }  // destroyed here
  Gdiplus::REAL size = 0;
  EXPECT_EQ(gdip::GdipGetFontSize(DefaultFont(), &size), Gdiplus::Ok);
  Label again;
  ASSERT_TRUE(again.Create(window, RectF(0, 0, 120, 30), "Wall"));
  EXPECT_FALSE(Surface(again).Ink().Empty()) << "the default font no longer draws";
}

TEST_F(LabelTest, OwnFontFamilyFallsBackToTheDefaultFamily) {
  LabelOptions options;
  options.fontName = "No Such Family Anywhere";
  options.fontSize = 16;
  Label label;
  ASSERT_TRUE(label.Create(window, RectF(0, 0, 120, 30), "Wall", options));
  EXPECT_NE(label.Font(), DefaultFont());
  EXPECT_EQ(label.FontName(), FontFamilyName(DefaultFont()));
  EXPECT_EQ(label.FontSize(), 16);
  EXPECT_FALSE(Surface(label).Ink().Empty());
}

// The count label is set from the search job's worker while the UI thread
// keeps handling messages.
TEST_F(LabelTest, TextChangesFromAWorkerThreadAllArriveAndRepaint) {
  Label label;
  ASSERT_TRUE(label.Create(window, RectF(0, 0, 200, 30), "0"));
  std::atomic<bool> done{false};
  constexpr int kChanges = 500;
  std::thread worker([&] {
    for (int i = 1; i <= kChanges; ++i) {
      label.Text(std::to_string(i));
      if (label.Text() != std::to_string(i)) break;  // read back from the worker
    }
    done = true;
  });
  const bool finished = PumpUntil([&] { return done.load(); });
  worker.join();
  ASSERT_TRUE(finished);
  EXPECT_EQ(label.Text(), std::to_string(kChanges));
  // The surface shows the last text: it matches a fresh label's picture.
  Label reference;
  ASSERT_TRUE(reference.Create(window, RectF(0, 40, 200, 30), std::to_string(kChanges)));
  const Pixels shown = Surface(label), expected = Surface(reference);
  ASSERT_FALSE(expected.Ink().Empty());
  int differing = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 200; ++x) differing += shown.At(x, y) != expected.At(x, y) ? 1 : 0;
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(LabelTest, GbkTextRoundTrips) {
  Label label;
  ASSERT_TRUE(label.Create(window, RectF(0, 0, 200, 30), "资源 12 个"));
  EXPECT_EQ(label.Text(), "资源 12 个");
  EXPECT_EQ(label.WideText(), L"\u8d44\u6e90 12 \u4e2a");
  EXPECT_FALSE(Surface(label).Ink().Empty());
}

}  // namespace
