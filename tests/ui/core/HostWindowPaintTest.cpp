// Composition and presentation on real host windows: which elements are
// drawn into the back buffer and how, the skin's window region and element
// clip, resizing, the show and close animations and the background
// cross-fade. Pixels are read from the host's back buffer; presentations are
// recorded through the host's presentation observer, never timed.
#include "tests/ui/support/HostWindowFixture.h"
#include "tests/ui/support/Pixels.h"
#include "ui/core/HostWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ui/controls/label/Label.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/ImageResources.h"
#include "ui/core/Toolkit.h"

namespace {

constexpr ARGB kRed = 0xFFFF0000;
constexpr ARGB kGreen = 0xFF00FF00;
constexpr ARGB kBlue = 0xFF0000FF;

// Paints itself in one solid colour and counts what composition asks of it.
class SolidElement : public Element {
 public:
  explicit SolidElement(ARGB colour) : colour(colour) {}

  int HandleMessage(UINT message, WPARAM, LPARAM) override {
    switch (message) {
      case WM_PAINT:
        ++paints;
        Paint();
        return 0;
      case ELM_REFRESH:
        ++refreshes;
        break;
      case ELM_QUERYDISABLEDLOOK:
        ++disabledLookQueries;
        return disabledLookAnswer;
      case ELM_TRANSITIONEND:
        ++transitionEnds;
        TransitionFrames(0);  // transitions are one-shot
        break;
      default:
        break;
    }
    return kNotHandled;
  }

  void Paint() {
    ElementPaint paint;
    if (!BeginPaint(this, paint)) return;
    gdip::GdipGraphicsClear(paint.graphics, colour);
    EndPaint(this, paint);
  }

  ARGB colour;
  int disabledLookAnswer = kNotHandled;
  int paints = 0;
  int refreshes = 0;
  int disabledLookQueries = 0;
  int transitionEnds = 0;
};

using ui_test::NearRgb;
using ui_test::PumpMessages;
using ui_test::PumpUntil;

DWORD Rgb(DWORD pixel) { return pixel & 0xFFFFFF; }

// `top` over `bottom` at alpha / 255, channel by channel.
DWORD Mix(DWORD bottom, DWORD top, int alpha) {
  DWORD result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int b = static_cast<int>((bottom >> shift) & 0xFF);
    const int t = static_cast<int>((top >> shift) & 0xFF);
    result |= static_cast<DWORD>((t * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return result;
}

// A bottom-up 24-bit BMP file of one row of pixels (RGB triples).
std::vector<unsigned char> BmpRow(const std::vector<COLORREF>& pixels) {
  const int width = static_cast<int>(pixels.size());
  const int stride = (width * 3 + 3) & ~3;
  std::vector<unsigned char> file(14 + 40 + stride, 0);
  auto put32 = [&](std::size_t at, DWORD value) { std::memcpy(&file[at], &value, 4); };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<DWORD>(file.size()));
  put32(10, 14 + 40);
  put32(14, 40);
  put32(18, static_cast<DWORD>(width));
  put32(22, 1);
  file[26] = 1;   // planes
  file[28] = 24;  // bits per pixel
  put32(34, static_cast<DWORD>(stride));
  for (int x = 0; x < width; ++x) {
    file[54 + x * 3] = GetBValue(pixels[x]);
    file[54 + x * 3 + 1] = GetGValue(pixels[x]);
    file[54 + x * 3 + 2] = GetRValue(pixels[x]);
  }
  return file;
}

struct Presentation {
  RECT rect;
  int alpha;
};

class HostWindowPaintTest : public ui_test::HostWindowFixture {
 protected:
  // Each test opens its window with Open.
  void SetUp() override {}

  // The main window's look: the 438 x 328 picture, kFrameStyleRounded, ordinary,
  // no title bar (the tests' elements are alone) and no desktop blur.
  static HostWindowOptions MainWindowOptions() {
    HostWindowOptions options;
    options.picture = MainBackgroundJpeg();
    options.frameFlags = 0;
    options.blurBehind = false;
    return options;
  }

  // A window at (40, 40), shown through the host unless told not to; every
  // presentation from then on is recorded.
  void Open(const HostWindowOptions& options = MainWindowOptions(), int width = 438, int height = 328,
            bool show = true) {
    ui_test::HostOptions hostOptions;
    hostOptions.x = hostOptions.y = 40;
    hostOptions.width = width;
    hostOptions.height = height;
    hostOptions.host = options;
    hostOptions.show = show;
    hostOptions.showing = ui_test::HostShowing::ByHost;
    OpenHost(hostOptions);
    host->SetPresentationObserver([this](const RECT& rect, int alpha) { presented.push_back({rect, alpha}); });
  }

  SolidElement* Add(const RectF& rect, ARGB colour, Element* parent = nullptr, const ElementOptions& options = {}) {
    auto element = std::make_unique<SolidElement>(colour);
    Element* created = parent ? element->Create(parent, rect, kKindPicture, options)
                              : element->Create(window, rect, kKindPicture, options);
    EXPECT_NE(created, nullptr);
    elements.push_back(std::move(element));
    PumpMessages();
    return elements.back().get();
  }

  DWORD Pixel(int x, int y) const { return ui_test::BackBufferPixel(*host, x, y); }
  RectF Whole() const { return RectF(0, 0, static_cast<float>(host->Width()), static_cast<float>(host->Height())); }

  std::vector<int> Alphas() const {
    std::vector<int> alphas;
    for (const Presentation& p : presented) alphas.push_back(p.alpha);
    return alphas;
  }

  std::vector<std::unique_ptr<SolidElement>> elements;
  std::vector<Presentation> presented;
};

// ---- which elements are composed ------------------------------------------------

// A disabled element is asked ELM_QUERYDISABLEDLOOK each time it is drawn,
// which tells whether composition drew it at all.
TEST_F(HostWindowPaintTest, AnElementThatOnlyTouchesTheDirtyRectangleIsNotDrawn) {
  Open();
  SolidElement* element = Add(RectF(100, 100, 50, 50), kRed);
  element->Disabled(true);
  PumpMessages();
  struct Row {
    RectF dirty;
    int drawn;
  };
  const Row rows[] = {
      {RectF(150, 100, 50, 50), 0},      // touches its right edge
      {RectF(50, 100, 50, 50), 0},       // its left edge
      {RectF(100, 150, 50, 50), 0},      // its bottom edge
      {RectF(100, 50, 50, 50), 0},       // its top edge
      {RectF(150, 150, 10, 10), 0},      // its bottom right corner
      {RectF(100, 0, 50, 300), 1},       // covers a column through it
      {RectF(149, 100, 50, 50), 1},      // overlaps its last column
      {RectF(50, 50, 50.5f, 50.5f), 1},  // overlaps half a pixel at its top left
      {RectF(120, 120, 5, 5), 1},        // lies inside it
      {RectF(300, 300, 20, 20), 0},      // far away
  };
  for (const Row& row : rows) {
    element->disabledLookQueries = 0;
    host->ComposeRect(row.dirty, false);
    EXPECT_EQ(element->disabledLookQueries, row.drawn)
        << row.dirty.X << "," << row.dirty.Y << " " << row.dirty.Width << "x" << row.dirty.Height;
  }
}

TEST_F(HostWindowPaintTest, AHiddenElementAndItsChildrenAreSkipped) {
  Open();
  const DWORD skinAtChild = Pixel(100, 100);
  const DWORD skinAtParent = Pixel(200, 200);
  SolidElement* parent = Add(RectF(60, 60, 200, 160), kRed);
  SolidElement* child = Add(RectF(80, 80, 40, 40), kBlue, parent);
  child->Disabled(true);  // counts its draws through ELM_QUERYDISABLEDLOOK
  child->disabledLookAnswer = 0;
  PumpMessages();

  host->ComposeRect(Whole(), false);
  EXPECT_EQ(Rgb(Pixel(100, 100)), Rgb(kBlue));
  EXPECT_EQ(Rgb(Pixel(200, 200)), Rgb(kRed));
  EXPECT_GT(child->disabledLookQueries, 0);

  parent->Visible(false);
  PumpMessages();
  child->disabledLookQueries = 0;
  host->ComposeRect(Whole(), false);
  EXPECT_EQ(child->disabledLookQueries, 0);
  EXPECT_EQ(Pixel(100, 100), skinAtChild);
  EXPECT_EQ(Pixel(200, 200), skinAtParent);

  // A hidden child alone: its visible parent is still drawn.
  parent->Visible(true);
  child->Visible(false);
  PumpMessages();
  child->disabledLookQueries = 0;
  host->ComposeRect(Whole(), false);
  EXPECT_EQ(child->disabledLookQueries, 0);
  EXPECT_EQ(Rgb(Pixel(100, 100)), Rgb(kRed));
}

TEST_F(HostWindowPaintTest, ADisabledElementIsDrawnAtHalfOpacityUnlessItDrawsItsOwnLook) {
  Open();
  const DWORD skin = Pixel(170, 140);
  struct Row {
    bool disabled;
    int disabledLookAnswer;
    int opacity;
    int drawnAlpha;
  };
  const Row rows[] = {
      {false, kNotHandled, 255, 255},
      {true, kNotHandled, 255, 127},  // trunc(255 x 0.5)
      {true, 0, 255, 255},            // answers ELM_QUERYDISABLEDLOOK: its own look
      {true, 1, 255, 255},
      {true, kNotHandled, 200, 100},
      {true, 0, 200, 200},
      {false, 0, 200, 200},  // an enabled element is not asked
  };
  for (const Row& row : rows) {
    SolidElement* element = Add(RectF(150, 120, 40, 40), kBlue);
    element->disabledLookAnswer = row.disabledLookAnswer;
    element->Opacity(row.opacity);
    element->Disabled(row.disabled);
    PumpMessages();
    host->ComposeRect(Whole(), false);
    const DWORD expected = Mix(skin, kBlue, row.drawnAlpha);
    EXPECT_TRUE(NearRgb(Pixel(170, 140), expected, 3))
        << "disabled " << row.disabled << " answer " << row.disabledLookAnswer << " opacity " << row.opacity
        << ": got " << std::hex << Pixel(170, 140) << ", expected about " << expected;
    EXPECT_EQ(element->disabledLookQueries > 0, row.disabled);
    element->Destroy();
    PumpMessages();
  }
}

// ---- composition gives GDI+'s pixels ------------------------------------------------

// Paints every pixel of its surface itself: alphas and colours in many
// combinations (each element its own, by `seed`).
class PatternElement : public Element {
 public:
  explicit PatternElement(int seed) : seed(seed) {}

  int HandleMessage(UINT message, WPARAM, LPARAM) override {
    if (message == WM_PAINT) Paint();
    if (message == ELM_QUERYDISABLEDLOOK) return disabledLookAnswer;
    return kNotHandled;
  }

  void Paint() {
    ElementPaint paint;
    if (!BeginPaint(this, paint)) return;
    GpBitmap* surface = SurfaceBitmap();
    UINT width = 0, height = 0;
    gdip::GdipGetImageWidth(surface, &width);
    gdip::GdipGetImageHeight(surface, &height);
    Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData data{};
    if (gdip::GdipBitmapLockBits(surface, &all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) ==
        Gdiplus::Ok) {
      for (UINT y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + static_cast<INT_PTR>(y) * data.Stride);
        for (UINT x = 0; x < width; ++x) row[x] = PatternPixel(static_cast<int>(x), static_cast<int>(y));
      }
      gdip::GdipBitmapUnlockBits(surface, &data);
    }
    EndPaint(this, paint);
  }

  // Alpha runs through all 256 values along each row; the colours vary
  // across rows and between elements.
  ARGB PatternPixel(int x, int y) const {
    const auto alpha = static_cast<ARGB>((x + 37 * y + seed) & 0xFF);
    const auto red = static_cast<ARGB>((x * 7 + y * 3 + seed * 11) & 0xFF);
    const auto green = static_cast<ARGB>((255 - x * 5 + y * 13) & 0xFF);
    const auto blue = static_cast<ARGB>((x ^ (y * 3) ^ seed) & 0xFF);
    return alpha << 24 | red << 16 | green << 8 | blue;
  }

  int seed;
  int disabledLookAnswer = kNotHandled;
};

// The back buffer's picture (32-bit pixels, bottom-up rows) with its own
// GDI+ graphics, drawn into the way composition drew before its element
// blends bypassed GDI+.
class ReferencePicture {
 public:
  explicit ReferencePicture(const Surface& from) {
    m_surface.Create(from.Width(), from.Height(), Surface::Graphics::Yes);
    CopyFrom(from);
  }
  void CopyFrom(const Surface& from) {
    GdiFlush();
    BitBlt(m_surface.Dc(), 0, 0, from.Width(), from.Height(), from.Dc(), 0, 0, SRCCOPY);
  }
  // A rectangle of `from`, as composition restores the skin.
  void CopyArea(const Surface& from, const RECT& area) {
    GdiFlush();
    BitBlt(m_surface.Dc(), area.left, area.top, area.right - area.left, area.bottom - area.top, from.Dc(),
           area.left, area.top, SRCCOPY);
  }
  GpGraphics* Graphics() const { return m_surface.GraphicsContext(); }
  const Surface& Pixels() const { return m_surface; }

 private:
  Surface m_surface;
};

constexpr float kOverlapTolerance = 1e-7f;

bool OverlapsDirty(const RectF& element, const RectF& dirty) {
  return dirty.X + dirty.Width - element.X > kOverlapTolerance &&
         element.X + element.Width - dirty.X > kOverlapTolerance &&
         dirty.Y + dirty.Height - element.Y > kOverlapTolerance &&
         element.Y + element.Height - dirty.Y > kOverlapTolerance;
}

// Every visible element over `dirty` drawn with GDI+ at its opacity (halved
// when disabled without a look of its own), children inside their parent.
void DrawWithGdiPlus(Element* first, const RectF& dirty, GpGraphics* graphics) {
  for (Element* element = first; element; element = element->NextSibling()) {
    if (!element->Visible() || !OverlapsDirty(element->Bounds(), dirty)) continue;
    int opacity = element->Opacity();
    if (element->Disabled() && Element::Dispatch(element, ELM_QUERYDISABLEDLOOK, 0, 1) == kNotHandled)
      opacity = static_cast<int>(opacity * 0.5);
    if (element->SurfaceBitmap())
      Canvas::DrawImageWithOpacity(graphics, element->SurfaceBitmap(), element->Bounds(), opacity);
    if (!element->FirstChild()) continue;
    GdipRegionPtr saved;
    gdip::GdipCreateRegion(Out(saved));
    gdip::GdipGetClip(graphics, saved.get());
    Canvas::SetClipRect(graphics, element->Bounds(), Gdiplus::CombineModeIntersect);
    DrawWithGdiPlus(element->FirstChild(), dirty, graphics);
    Canvas::SetClipRegion(graphics, saved.get(), Gdiplus::CombineModeReplace);
  }
}

// Composition blends each element's retained picture into the back buffer
// without GDI+ where it can. The result must be the very pixels GDI+ gives
// when it draws the surfaces itself, through the frame's rounded clip and the
// parents' rectangles: at every opacity (0, 1, odd ones, beyond the range),
// disabled, at half-pixel positions, over the window's edges, for whole and
// partial (also fractional) dirty rectangles, and again once the pictures
// are retained.
TEST_F(HostWindowPaintTest, ComposedPixelsAreThoseOfGdiPlusDrawingTheSurfaces) {
  Open();
  std::vector<std::unique_ptr<Element>> scene;
  auto add = [&](const RectF& rect, int seed, int opacity, Element* parent = nullptr) {
    auto element = std::make_unique<PatternElement>(seed);
    if (parent)
      element->Create(parent, rect, kKindPicture);
    else
      element->Create(window, rect, kKindPicture);
    element->Opacity(opacity);
    scene.push_back(std::move(element));
    return static_cast<PatternElement*>(scene.back().get());
  };
  add(RectF(2, 2, 160, 120), 1, 255);                            // over the rounded top-left corner
  PatternElement* parent = add(RectF(150, 60, 120, 90), 2, 128);
  add(RectF(140, 120, 60, 50), 3, 200, parent);                  // partly outside its parent
  PatternElement* disabled = add(RectF(200, 80, 30, 30), 4, 255, parent);
  PatternElement* ownLook = add(RectF(230, 70, 30, 30), 5, 77);
  add(RectF(300.5f, 100.25f, 50, 40), 6, 255);                   // at half pixels
  add(RectF(320, 160, 40, 40), 7, 0);
  add(RectF(330, 170, 40, 40), 8, 1);
  add(RectF(340, 180, 40, 40), 9, 300);                          // beyond 255
  add(RectF(350, 190, 40, 40), 10, -5);                          // below 0
  add(RectF(400, 280, 80, 80), 11, 255);                         // over the right and bottom edges
  add(RectF(-20, 200, 60, 40), 12, 180);                         // over the left edge
  add(RectF(60, 140, 90, 60.5f), 13, 255);                       // a height with a fraction
  Label label;
  LabelOptions glow;
  glow.textEffect = Canvas::kTextGlow;
  glow.backgroundMode = Gdiplus::LinearGradientModeVertical;
  glow.backgroundStartColor = 0x60FFFFFF;
  glow.backgroundEndColor = 0xC02060C0;
  label.Create(window, RectF(20, 250, 250, 40), "柔光 glow 文字 text", glow);
  disabled->Disabled(true);
  ownLook->Disabled(true);
  ownLook->disabledLookAnswer = 0;
  PumpMessages();

  const RectF dirtyRects[] = {Whole(), RectF(100.5f, 50.5f, 200, 150), RectF(0, 0, 60, 60),
                              RectF(160, 70, 30, 30), RectF(300, 150, 138, 178)};
  const RegionPtr frameClip(CreateRoundRectRgn(7, 7, 438 - 7 + 1, 328 - 7 + 1, 3, 3));
  GdipRegionPtr elementClip;
  gdip::GdipCreateRegionHrgn(frameClip.get(), Out(elementClip));
  const Surface& back = host->BackBuffer();
  // What composing `dirty` must give, from the back buffer as it was before
  // (`prior`) and the skin under the rectangle.
  auto drawnByGdiPlus = [&](const Surface& prior, const Surface& skin, const RectF& dirty) {
    auto expected = std::make_unique<ReferencePicture>(prior);
    const RECT area{static_cast<LONG>(dirty.X), static_cast<LONG>(dirty.Y),
                    static_cast<LONG>(dirty.X) + static_cast<LONG>(dirty.Width),
                    static_cast<LONG>(dirty.Y) + static_cast<LONG>(dirty.Height)};
    expected->CopyArea(skin, area);
    GpGraphics* graphics = expected->Graphics();
    Canvas::SetClipRegion(graphics, elementClip.get(), Gdiplus::CombineModeReplace);
    Canvas::SetClipRect(graphics, dirty, Gdiplus::CombineModeIntersect);
    DrawWithGdiPlus(host->FirstElement(), dirty, graphics);
    Canvas::ResetClip(graphics);
    gdip::GdipFlush(graphics, Gdiplus::FlushIntentionSync);
    return expected;
  };
  auto countDifferences = [&](const Surface& want, const RectF& dirty, const char* when) {
    int differences = 0;
    for (int y = 0; y < back.Height(); ++y) {
      for (int x = 0; x < back.Width(); ++x) {
        if (back.PixelAt(x, y) == want.PixelAt(x, y)) continue;
        if (++differences <= 5) {
          ADD_FAILURE() << when << ", dirty " << dirty.X << "," << dirty.Y << " " << dirty.Width << "x"
                        << dirty.Height << " at " << x << "," << y << std::hex << ": GDI+ " << want.PixelAt(x, y)
                        << ", composed " << back.PixelAt(x, y);
        }
      }
    }
    return differences;
  };
  for (const RectF& dirty : dirtyRects) {
    // The skin under the rectangle: composed with every element hidden.
    for (Element* e = host->FirstElement(); e; e = e->NextSibling()) e->Visible(false);
    PumpMessages();
    host->ComposeRect(dirty, false);
    const ReferencePicture skin(back);
    for (Element* e = host->FirstElement(); e; e = e->NextSibling()) e->Visible(true);
    PumpMessages();

    // Twice: with the pictures made for this composition, then retained.
    for (const char* when : {"made", "retained"}) {
      const ReferencePicture prior(back);
      host->ComposeRect(dirty, false);
      const auto expected = drawnByGdiPlus(prior.Pixels(), skin.Pixels(), dirty);
      EXPECT_EQ(countDifferences(expected->Pixels(), dirty, when), 0) << when << ", dirty " << dirty.X << ","
                                                                        << dirty.Y;
    }
  }
  label.Destroy();
  for (auto& e : scene) e->Destroy();
}

// Whatever draws on a surface, inside a paint cycle or through the surface's
// graphics or bitmap, is what the next composition shows.
TEST_F(HostWindowPaintTest, CompositionShowsTheSurfaceAsItIsNow) {
  Open();
  SolidElement* element = Add(RectF(100, 100, 40, 40), kRed);
  host->ComposeRect(Whole(), false);
  ASSERT_EQ(Rgb(Pixel(120, 120)), Rgb(kRed));
  struct Row {
    const char* how;
    std::function<void()> draw;
    ARGB colour;
  };
  const Row rows[] = {
      {"a paint cycle without commit",
       [&] {
         ElementPaint paint;
         ASSERT_TRUE(Element::BeginPaint(element, paint, std::nullopt, false));
         gdip::GdipGraphicsClear(paint.graphics, kBlue);
         Element::EndPaint(element, paint);
       },
       kBlue},
      {"the surface graphics", [&] { gdip::GdipGraphicsClear(element->SurfaceGraphics(), kGreen); }, kGreen},
      {"the surface bitmap",
       [&] {
         GdipGraphicsPtr graphics;
         gdip::GdipGetImageGraphicsContext(element->SurfaceBitmap(), Out(graphics));
         gdip::GdipGraphicsClear(graphics.get(), kRed);
       },
       kRed},
  };
  for (const Row& row : rows) {
    row.draw();
    host->ComposeRect(Whole(), false);
    EXPECT_EQ(Rgb(Pixel(120, 120)), Rgb(row.colour)) << row.how;
  }
}

// ---- the skin --------------------------------------------------------------------

// The same pixels, however each region is split into rectangles.
bool SameRegion(HRGN a, HRGN b) {
  const RegionPtr difference(CreateRectRgn(0, 0, 0, 0));
  return CombineRgn(difference.get(), a, b, RGN_XOR) == NULLREGION;
}

// CreateRoundRectRgn (6, 6, 433, 323, 5, 5). A rounded region leaves out
// its right and bottom edge, so it covers columns 6..431 and rows 6..321:
// exactly the frame's dark outline and what lies inside it.
TEST_F(HostWindowPaintTest, TheMainWindowRegionIsTheRoundedFrame) {
  Open();
  const RegionPtr region(CreateRectRgn(0, 0, 0, 0));
  ASSERT_NE(GetWindowRgn(window, region.get()), ERROR);
  const RegionPtr expected(CreateRoundRectRgn(6, 6, 433, 323, 5, 5));
  EXPECT_TRUE(SameRegion(region.get(), expected.get()));
  RECT box{};
  GetRgnBox(region.get(), &box);
  EXPECT_EQ(box.left, 6);
  EXPECT_EQ(box.top, 6);
  EXPECT_EQ(box.right, 432);
  EXPECT_EQ(box.bottom, 322);
  // The corner pixels are cut off; the middle of each edge is inside.
  const POINT outside[] = {{6, 6}, {431, 6}, {6, 321}, {431, 321}, {5, 160}, {432, 160}, {200, 5}, {200, 322}};
  for (const POINT& p : outside) EXPECT_FALSE(PtInRegion(region.get(), p.x, p.y)) << p.x << "," << p.y;
  const POINT inside[] = {{6, 160}, {431, 160}, {200, 6}, {200, 321}, {7, 7}, {430, 320}};
  for (const POINT& p : inside) EXPECT_TRUE(PtInRegion(region.get(), p.x, p.y)) << p.x << "," << p.y;
}

// A full-window element shows exactly inside the rounded rectangle
// (7, 7)-(432, 322) with corner 3: checked pixel by pixel around the four
// corners and along the edges (region clipping is not anti-aliased). An
// element with children comes first: composing them must give the rounded
// clip back, not just its bounds.
TEST_F(HostWindowPaintTest, ElementsAreClippedToTheInnerRoundedRectangle) {
  Open();
  SolidElement* parent = Add(RectF(150, 100, 100, 100), kRed);
  Add(RectF(160, 110, 20, 20), kBlue, parent);
  Add(Whole(), kGreen);
  host->ComposeRect(Whole(), false);
  const RegionPtr inner(CreateRoundRectRgn(7, 7, 432, 322, 3, 3));
  int checked = 0;
  int green = 0;
  for (int y = 0; y < 328; ++y) {
    for (int x = 0; x < 438; ++x) {
      const bool nearEdge = x < 16 || x >= 422 || y < 16 || y >= 312;
      if (!nearEdge) continue;
      const bool isGreen = Rgb(Pixel(x, y)) == Rgb(kGreen);
      EXPECT_EQ(isGreen, PtInRegion(inner.get(), x, y) != FALSE) << x << "," << y;
      ++checked;
      green += isGreen;
    }
  }
  EXPECT_GT(checked, 10000);
  EXPECT_GT(green, 5000);
  EXPECT_EQ(Rgb(Pixel(219, 164)), Rgb(kGreen));
  EXPECT_FALSE(PtInRegion(inner.get(), 7, 7));
}

TEST_F(HostWindowPaintTest, TheAverageColourOfThePictureTruncatesEachChannel) {
  // Red 10 + 20 + 31 = 61 -> 20, green 0 + 1 + 1 = 2 -> 0, blue 255 x 3 -> 255.
  const std::vector<unsigned char> picture = BmpRow({RGB(10, 0, 255), RGB(20, 1, 255), RGB(31, 1, 255)});
  HostWindowOptions options = MainWindowOptions();
  options.picture = picture;
  Open(options, 200, 150);
  EXPECT_EQ(host->BackgroundColor(), RGB(20, 0, 255));
  // A colour given with the picture wins.
  host->SetBackground(picture, static_cast<int>(RGB(1, 2, 3)));
  EXPECT_EQ(host->BackgroundColor(), RGB(1, 2, 3));
  // -1 keeps the picture's average.
  host->SetBackground(picture, -1);
  EXPECT_EQ(host->BackgroundColor(), RGB(20, 0, 255));
}

TEST_F(HostWindowPaintTest, AHostWithASkinSourceBorrowsItsBackground) {
  Open();
  ToolkitWindowOptions windowOptions;
  windowOptions.width = 200;
  windowOptions.height = 120;
  const HWND borrower = CreateToolkitWindow(windowOptions);
  ASSERT_NE(borrower, nullptr);
  {
    HostWindow second;
    HostWindowOptions options;
    options.frameFlags = 0;
    options.skinSource = window;
    ASSERT_TRUE(second.Create(borrower, options));
    EXPECT_EQ(second.BackgroundImage(), host->BackgroundImage());
    EXPECT_NE(second.BackgroundImage(), nullptr);
    EXPECT_EQ(second.BackgroundColor(), host->BackgroundColor());
    DestroyWindow(borrower);
  }
  // The lender's picture outlives the borrower.
  EXPECT_NE(host->BackgroundImage(), nullptr);
  EXPECT_EQ(ImageWidth(host->BackgroundImage()), 438);
}

// Outside the frame a layered window is transparent but for its drop
// shadow: four outlines of alpha 45, 25, 10 and 5 going outwards from the
// content rectangle (5, 5, w - 10, h - 10). An ordinary window has none.
TEST_F(HostWindowPaintTest, ALayeredWindowHasADropShadowAroundItsFrame) {
  struct Row {
    int layeredAlpha;
    int alphaAt[6];  // at x = 5, 4, 3, 2, 1, 0 in the middle of the left edge
  };
  const Row rows[] = {
      {255, {45, 25, 10, 5, 0, 0}},
      {-1, {0, 0, 0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    HostWindowOptions options = MainWindowOptions();
    options.layeredAlpha = row.layeredAlpha;
    Open(options, 438, 328, false);
    for (int i = 0; i < 6; ++i) {
      const int alpha = static_cast<int>(Pixel(5 - i, 164) >> 24);
      EXPECT_NEAR(alpha, row.alphaAt[i], 2) << "layered " << row.layeredAlpha << ", x " << 5 - i;
    }
    DestroyWindow(window);
    PumpMessages();
  }
}

// ---- resizing --------------------------------------------------------------------

TEST_F(HostWindowPaintTest, ResizingRecomposesFromTheElementsSurfaces) {
  Open();
  SolidElement* first = Add(RectF(40, 40, 60, 60), kRed);
  SolidElement* second = Add(RectF(300, 200, 60, 60), kBlue);
  const int paintsBefore = first->paints + second->paints;
  const int refreshesBefore = first->refreshes + second->refreshes;

  SetWindowPos(window, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages();

  ASSERT_EQ(host->BackBuffer().Width(), 500);
  ASSERT_EQ(host->BackBuffer().Height(), 400);
  EXPECT_EQ(first->paints + second->paints, paintsBefore);
  EXPECT_EQ(first->refreshes + second->refreshes, refreshesBefore);
  EXPECT_EQ(Rgb(Pixel(70, 70)), Rgb(kRed));
  EXPECT_EQ(Rgb(Pixel(330, 230)), Rgb(kBlue));
  // The skin was rebuilt for the new size.
  const RegionPtr region(CreateRectRgn(0, 0, 0, 0));
  ASSERT_NE(GetWindowRgn(window, region.get()), ERROR);
  const RegionPtr expected(CreateRoundRectRgn(6, 6, 495, 395, 5, 5));
  EXPECT_TRUE(SameRegion(region.get(), expected.get()));
}

// A rebuilt skin asks every visible element, children included, to refresh
// its surface once, unless the surfaces are kept (as on a resize).
TEST_F(HostWindowPaintTest, RebuildingTheSkinRefreshesVisibleElementsUnlessSurfacesAreKept) {
  Open();
  SolidElement* parent = Add(RectF(40, 40, 200, 150), kRed);
  SolidElement* child = Add(RectF(60, 60, 40, 40), kBlue, parent);
  SolidElement* hidden = Add(RectF(300, 40, 60, 60), kGreen);
  SolidElement* hiddenChild = Add(RectF(310, 50, 20, 20), kBlue, hidden);
  hidden->Visible(false);
  PumpMessages();
  struct Row {
    KeepSurfaces keepSurfaces;
    int refreshes;
  };
  for (const Row& row : {Row{KeepSurfaces::No, 1}, Row{KeepSurfaces::Yes, 0}}) {
    for (SolidElement* e : {parent, child, hidden, hiddenChild}) e->refreshes = 0;
    host->SetBackground({}, -1, BackgroundTransition::Present, row.keepSurfaces);
    EXPECT_EQ(parent->refreshes, row.refreshes) << "keep " << (row.keepSurfaces == KeepSurfaces::Yes);
    EXPECT_EQ(child->refreshes, row.refreshes) << "keep " << (row.keepSurfaces == KeepSurfaces::Yes);
    EXPECT_EQ(hidden->refreshes, 0);
    EXPECT_EQ(hiddenChild->refreshes, 0);
    EXPECT_EQ(Rgb(Pixel(80, 80)), Rgb(kBlue));
    EXPECT_EQ(Rgb(Pixel(150, 150)), Rgb(kRed));
  }
}

TEST_F(HostWindowPaintTest, WmPaintCopiesTheInvalidRectangleFromTheBackBuffer) {
  Open();
  Add(RectF(20, 30, 60, 50), kRed);
  presented.clear();
  const RECT invalid{10, 20, 60, 70};
  InvalidateRect(window, &invalid, FALSE);
  UpdateWindow(window);
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_TRUE(EqualRect(&presented[0].rect, &invalid));
  EXPECT_EQ(presented[0].alpha, 255);
  // What reached the window is the back buffer's picture.
  const HDC screen = GetDC(window);
  EXPECT_EQ(GetPixel(screen, 40, 50), RGB(255, 0, 0));
  ReleaseDC(window, screen);
}

// ---- transitions -------------------------------------------------------------------

// At the first of three frames of a transition from red to blue, sampled at
// the top or left (near) and bottom or right (far) of a 40 x 40 element: the
// cross-fade shows blue at a third (alpha 85) over red; the slides have moved
// 13 pixels, so the new picture shows at the near end and the old one at the
// far end, or the other way round; an unknown effect shows the skin alone.
TEST_F(HostWindowPaintTest, TransitionFramesDrawBothPictures) {
  Open();
  auto skin = [&](const POINT& p) { return Rgb(Pixel(p.x, p.y)); };
  const DWORD skinAt[2][2] = {{skin({155, 140}), skin({185, 140})}, {skin({170, 125}), skin({170, 155})}};
  const DWORD mixed = Mix(Rgb(kRed), Rgb(kBlue), 85);
  struct Row {
    int effect;
    bool vertical;  // samples along y (else along x)
    DWORD nearColour;
    DWORD farColour;
  };
  const Row rows[] = {
      {kTransitionCrossFade, true, mixed, mixed},
      {kTransitionSlideDown, true, Rgb(kBlue), Rgb(kRed)},
      {kTransitionSlideUp, true, Rgb(kRed), Rgb(kBlue)},
      {kTransitionSlideRight, false, Rgb(kBlue), Rgb(kRed)},
      {kTransitionSlideLeft, false, Rgb(kRed), Rgb(kBlue)},
      {9, true, 0, 0},  // nothing drawn: the skin
  };
  for (const Row& row : rows) {
    ElementOptions options;
    options.transitionInterval = 20;
    options.transitionFrames = 3;
    options.transitionEffect = row.effect;
    SolidElement* element = Add(RectF(150, 120, 40, 40), kRed, nullptr, options);
    ASSERT_TRUE(PumpUntil([&] { return element->transitionEnds == 1; }));  // the first paint's transition

    const POINT nearPoint = row.vertical ? POINT{170, 125} : POINT{155, 140};
    const POINT farPoint = row.vertical ? POINT{170, 155} : POINT{185, 140};
    std::vector<std::pair<DWORD, DWORD>> firstFrame;
    host->SetPresentationObserver([&](const RECT&, int) {
      if (element->TransitionPosition() == 1)
        firstFrame.emplace_back(Rgb(Pixel(nearPoint.x, nearPoint.y)), Rgb(Pixel(farPoint.x, farPoint.y)));
    });
    element->colour = kBlue;
    element->TransitionFrames(3);
    element->Redraw();
    ASSERT_TRUE(PumpUntil([&] { return element->transitionEnds == 2; }));
    host->SetPresentationObserver(nullptr);

    ASSERT_EQ(firstFrame.size(), 1u) << "effect " << row.effect;
    const DWORD nearExpected = row.effect == 9 ? skinAt[row.vertical][0] : row.nearColour;
    const DWORD farExpected = row.effect == 9 ? skinAt[row.vertical][1] : row.farColour;
    EXPECT_TRUE(NearRgb(firstFrame[0].first, nearExpected, 3))
        << "effect " << row.effect << std::hex << ": near " << firstFrame[0].first << ", expected " << nearExpected;
    EXPECT_TRUE(NearRgb(firstFrame[0].second, farExpected, 3))
        << "effect " << row.effect << std::hex << ": far " << firstFrame[0].second << ", expected " << farExpected;
    // After the transition the new picture stands alone.
    EXPECT_EQ(Rgb(Pixel(170, 140)), Rgb(kBlue));
    element->Destroy();
    PumpMessages();
  }
}

// ---- animations --------------------------------------------------------------------

TEST_F(HostWindowPaintTest, ShowAnimationsPresentTenFramesThenTheWholePicture) {
  struct Row {
    int animation;
    int duration;
  };
  const Row rows[] = {{kAnimationFade, 400},     {kAnimationZoom, 0},      {kAnimationWipeLeft, 20},
                      {kAnimationWipeRight, 20}, {kAnimationWipeTop, 20}, {kAnimationWipeBottom, 20}};
  for (const Row& row : rows) {
    Open(MainWindowOptions(), 438, 328, false);
    host->Show(row.animation, row.duration);
    ASSERT_GE(presented.size(), 11u) << "animation " << row.animation;
    const std::vector<int> alphas = Alphas();
    EXPECT_EQ(std::vector<int>(alphas.begin(), alphas.begin() + 11),
              (std::vector<int>{0, 25, 50, 75, 100, 125, 150, 175, 200, 225, 255}))
        << "animation " << row.animation;
    for (std::size_t i = 0; i < 11; ++i) {
      EXPECT_EQ(presented[i].rect.right, 438);
      EXPECT_EQ(presented[i].rect.bottom, 328);
    }
    // Ordinary again, shown, and composing.
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_FALSE(host->PaintingSuspended());
    presented.clear();
    SolidElement* element = Add(RectF(100, 100, 20, 20), kRed);
    EXPECT_EQ(Rgb(Pixel(110, 110)), Rgb(kRed));
    EXPECT_FALSE(presented.empty());
    DestroyWindow(window);
    PumpMessages();
    (void)element;
    presented.clear();
  }
}

TEST_F(HostWindowPaintTest, ClosingWithAWipePresentsFifteenFrames) {
  Open();
  host->SetCloseAnimation(kAnimationWipeLeft);
  presented.clear();
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  // The whole picture first, then fifteen frames fading by 17 as the wipe
  // advances.
  std::vector<int> expected{255};
  for (int i = 1; i <= 15; ++i) expected.push_back(255 - 17 * i);
  EXPECT_EQ(Alphas(), expected);
}

TEST_F(HostWindowPaintTest, ABackgroundCrossFadeTakesFiveStepsOf51) {
  struct Row {
    int layeredAlpha;
    std::vector<int> alphas;
  };
  const Row rows[] = {
      // Each tick blends the new picture over the window at 51 more.
      {-1, {51, 102, 153, 204, 255}},
      // Each tick shows the previous step, the last the new picture itself.
      {255, {0, 51, 102, 153, 204, 255}},
  };
  for (const Row& row : rows) {
    HostWindowOptions options = MainWindowOptions();
    options.layeredAlpha = row.layeredAlpha;
    Open(options);
    presented.clear();
    host->SetBackground(MainBackgroundJpeg(), static_cast<int>(RGB(0, 0, 128)), BackgroundTransition::CrossFade);
    EXPECT_TRUE(host->PaintingSuspended());
    ASSERT_TRUE(PumpUntil([&] { return !host->PaintingSuspended(); }));
    EXPECT_EQ(Alphas(), row.alphas) << "layered " << row.layeredAlpha;
    DestroyWindow(window);
    PumpMessages();
  }
}

}  // namespace
