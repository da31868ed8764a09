// Decoding of image files held in memory, the embedded pictures, and the
// small image routines beside them.
//
// Sections: helpers (a minimal PNG writer, pixel access) - decoding -
// failures - the embedded pictures - out-parameters and frames - drawing -
// icons - byte copies.

#include "ui/core/ImageResources.h"

#include "tests/ui/support/Pixels.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/EmbeddedImages.h"
#include "ui/core/GdiHandles.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// --- helpers ---------------------------------------------------------------

void PutBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

std::uint32_t Crc32(const unsigned char* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBigEndian(out, Crc32(body.data(), body.size()));
}

// An 8-bit RGBA PNG of the given 0xAARRGGBB pixels (rows top to bottom),
// written here so that the test knows every stored value. The image data is
// one uncompressed deflate block, which every inflater reads.
Bytes MakePng(int width, int height, const std::vector<std::uint32_t>& argb) {
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = argb[static_cast<std::size_t>(y * width + x)];
      raw.insert(raw.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                             static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)});
    }
  }
  Bytes zlib = {0x78, 0x01, 0x01};  // zlib header, then a final stored block
  const auto length = static_cast<std::uint16_t>(raw.size());
  zlib.insert(zlib.end(), {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                           static_cast<unsigned char>(~length), static_cast<unsigned char>(~length >> 8)});
  zlib.insert(zlib.end(), raw.begin(), raw.end());
  std::uint32_t a = 1, b = 0;  // Adler-32 of the uncompressed data
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(zlib, (b << 16) | a);

  Bytes png(kPngSignature.begin(), kPngSignature.end());
  Bytes header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", {});
  return png;
}

Bytes WithoutSignature(const Bytes& png) { return Bytes(png.begin() + 8, png.end()); }

std::uint32_t PixelAt(GpImage* image, int x, int y) { return ui_test::BitmapPixel(static_cast<GpBitmap*>(image), x, y); }

Gdiplus::PixelFormat FormatOf(GpImage* image) {
  Gdiplus::PixelFormat format = 0;
  gdip::GdipGetImagePixelFormat(image, &format);
  return format;
}

GUID RawFormatOf(GpImage* image) {
  GUID format{};
  gdip::GdipGetImageRawFormat(image, &format);
  return format;
}

// Frames along the image's first frame dimension (time for an animated GIF).
UINT FrameCount(GpImage* image) {
  UINT dimensions = 0;
  if (gdip::GdipImageGetFrameDimensionsCount(image, &dimensions) != Gdiplus::Ok || dimensions == 0) return 0;
  std::vector<GUID> ids(dimensions);
  if (gdip::GdipImageGetFrameDimensionsList(image, ids.data(), dimensions) != Gdiplus::Ok) return 0;
  UINT frames = 0;
  gdip::GdipImageGetFrameCount(image, &ids[0], &frames);
  return frames;
}

// Test files live in tests/ui/fixtures, beside this file's folder. The path
// is the one the compiler was given, a Unix path that Wine opens directly.
Bytes ReadFixture(const std::string& name) {
  std::string path = __FILE__;
  for (int level = 0; level < 2; ++level) path = path.substr(0, path.find_last_of("/\\"));
  std::ifstream file(path + "/fixtures/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The process's committed private memory. PagefileUsage is that figure on
// Windows and the one Wine keeps up to date (its PrivateUsage stays 0).
std::size_t CommittedBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

// --- decoding --------------------------------------------------------------

// Neighbours differ strongly, so any filtering at the copy shows, and the
// alpha values include ones where premultiplying and back changes the colour
// (alpha 3: 0x56 would come back as 0x55).
constexpr int kKnownWidth = 5;
constexpr int kKnownHeight = 3;
const std::vector<std::uint32_t> kKnownPixels = {
    0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000,  //
    0x80123456, 0x03563412, 0xFE808080, 0x01FFFFFF, 0x7FA0B0C0,  //
    0x00000000, 0xFF102030, 0x40FF8000, 0xC0000000, 0xFF00FFFF,
};

TEST(ImageResourcesTest, CopyKeepsEveryPixelAndAlphaExactly) {
  GdipImagePtr image(ImageFromBytes(MakePng(kKnownWidth, kKnownHeight, kKnownPixels)));
  ASSERT_TRUE(image);
  EXPECT_EQ(FormatOf(image.get()), PixelFormat32bppARGB);
  ASSERT_EQ(ImageWidth(image.get()), kKnownWidth);
  ASSERT_EQ(ImageHeight(image.get()), kKnownHeight);
  for (int y = 0; y < kKnownHeight; ++y) {
    for (int x = 0; x < kKnownWidth; ++x) {
      const std::uint32_t expected = kKnownPixels[static_cast<std::size_t>(y * kKnownWidth + x)];
      const std::uint32_t actual = PixelAt(image.get(), x, y);
      SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
      if (expected >> 24 == 0) {
        EXPECT_EQ(actual >> 24, 0u);  // a transparent pixel's colour carries nothing
      } else {
        EXPECT_EQ(actual, expected) << std::hex << actual << " instead of " << expected;
      }
    }
  }
}

TEST(ImageResourcesTest, PngWithoutSignatureDecodesOnlyWhenItIsPutBack) {
  const Bytes bare = WithoutSignature(MakePng(kKnownWidth, kKnownHeight, kKnownPixels));
  GdipImagePtr without(ImageFromBytes(bare));
  EXPECT_FALSE(without);
  GdipImagePtr with(ImageFromBytes(bare, true));
  ASSERT_TRUE(with);
  EXPECT_EQ(ImageWidth(with.get()), kKnownWidth);
  EXPECT_EQ(PixelAt(with.get(), 1, 1), kKnownPixels[6]);
}

// --- failures --------------------------------------------------------------

TEST(ImageResourcesTest, BytesThatAreNoImageGiveNullAndNoOutputs) {
  const Bytes png = MakePng(kKnownWidth, kKnownHeight, kKnownPixels);
  Bytes signatureThenJunk(kPngSignature.begin(), kPngSignature.end());
  signatureThenJunk.resize(200, 0x5A);
  const struct {
    const char* name;
    Bytes bytes;
    bool addPngSignature;
  } cases[] = {
      {"empty", {}, false},
      {"empty with signature asked for", {}, true},
      {"plain text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, false},
      {"signature then junk", signatureThenJunk, false},
      {"PNG cut after its header", Bytes(png.begin(), png.begin() + 33), false},
      {"whole PNG with a second signature", png, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GdipImagePtr plain(ImageFromBytes(c.bytes, c.addPngSignature));
    EXPECT_FALSE(plain);
    HGLOBAL memory = reinterpret_cast<HGLOBAL>(1);
    IStream* stream = reinterpret_cast<IStream*>(1);
    GdipImagePtr kept(ImageFromBytes(c.bytes, c.addPngSignature, &memory, &stream));
    EXPECT_FALSE(kept);
    EXPECT_EQ(memory, nullptr);
    EXPECT_EQ(stream, nullptr);
  }
}

TEST(ImageResourcesTest, FailedDecodingLeavesNoMemoryBehind) {
  // Each attempt copies 4 MiB into global memory; were the block kept after
  // GDI+ refuses the bytes, 48 attempts would leave 192 MiB behind.
  Bytes junk(4u << 20, 0xA5);
  ASSERT_FALSE(GdipImagePtr(ImageFromBytes(junk)));  // first use: GDI+ sets up its codecs
  const std::size_t before = CommittedBytes();
  for (int i = 0; i < 48; ++i) {
    GdipImagePtr image(ImageFromBytes(junk, (i & 1) != 0));
    ASSERT_FALSE(image);
  }
  const std::size_t after = CommittedBytes();
  EXPECT_LT(after, before + (32u << 20)) << "committed memory grew from " << before << " to " << after;
}

// --- the embedded pictures ---------------------------------------------------

bool StartsWithPngSignature(std::span<const unsigned char> bytes) {
  return bytes.size() >= 8 && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

TEST(ImageResourcesTest, EveryEmbeddedPictureDecodesAtItsSize) {
  const struct {
    const char* name;
    std::span<const unsigned char> (*bytes)();
    bool png;
    bool signatureStored;
    int width;
    int height;
  } pictures[] = {
      {"main background", MainBackgroundJpeg, false, false, 438, 328},
      {"message-box panel strip", MessageBoxBackdropPng, true, true, 2, 160},
      {"message-box icons", MessageBoxIconsPng, true, true, 200, 40},
      {"system-button sprite", SysButtonSpritePng, true, false, 729, 20},
      {"message-box button skin", SkinnedButtonSkinPng, true, true, 55, 28},
      {"list check boxes", ListCheckBoxGlyphsPng, true, false, 68, 17},
      {"radio glyphs", RadioGlyphSpritePng, true, false, 68, 17},
      {"menu check mark", MenuCheckMarkPng, true, true, 20, 20},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.name);
    const auto bytes = p.bytes();
    const bool putBack = p.png && !p.signatureStored;
    EXPECT_EQ(StartsWithPngSignature(bytes), p.png && p.signatureStored);
    GdipImagePtr image(ImageFromBytes(bytes, putBack));
    ASSERT_TRUE(image);
    EXPECT_EQ(ImageWidth(image.get()), p.width);
    EXPECT_EQ(ImageHeight(image.get()), p.height);
    EXPECT_EQ(FormatOf(image.get()), PixelFormat32bppARGB);
    if (putBack) {
      EXPECT_FALSE(GdipImagePtr(ImageFromBytes(bytes)));
    }
  }
}

TEST(ImageResourcesTest, BackgroundJpegBecomesOpaqueArgbBitmap) {
  GdipImagePtr image(ImageFromBytes(MainBackgroundJpeg()));
  ASSERT_TRUE(image);
  ASSERT_EQ(ImageWidth(image.get()), 438);
  ASSERT_EQ(ImageHeight(image.get()), 328);
  ASSERT_EQ(FormatOf(image.get()), PixelFormat32bppARGB);
  Gdiplus::BitmapData data{};
  const Gdiplus::GpRect all(0, 0, 438, 328);
  ASSERT_EQ(gdip::GdipBitmapLockBits(static_cast<GpBitmap*>(image.get()), &all, Gdiplus::ImageLockModeRead,
                                     PixelFormat32bppARGB, &data),
            Gdiplus::Ok);
  int translucent = 0;
  for (UINT y = 0; y < data.Height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(data.Scan0) + y * data.Stride);
    for (UINT x = 0; x < data.Width; ++x) translucent += (row[x] >> 24) != 0xFF;
  }
  gdip::GdipBitmapUnlockBits(static_cast<GpBitmap*>(image.get()), &data);
  EXPECT_EQ(translucent, 0);
}

// The panel strip is white with the alpha profile its painter stretches:
// rising from 58 to about 234 at row 96, 235 to 240 down to row 128, 204 below.
TEST(ImageResourcesTest, PanelStripHasItsAlphaProfile) {
  GdipImagePtr strip(ImageFromBytes(MessageBoxBackdropPng()));
  ASSERT_TRUE(strip);
  ASSERT_EQ(ImageHeight(strip.get()), 160);
  unsigned previous = 0;
  for (int y = 0; y < 160; ++y) {
    SCOPED_TRACE(testing::Message() << "row " << y);
    const std::uint32_t left = PixelAt(strip.get(), 0, y);
    EXPECT_EQ(left, PixelAt(strip.get(), 1, y));
    EXPECT_EQ(left & 0xFFFFFF, 0xFFFFFFu);
    const unsigned alpha = left >> 24;
    if (y == 0) {
      EXPECT_EQ(alpha, 58u);
    } else if (y <= 96) {
      EXPECT_GE(alpha, previous) << "the rise is steady";
      if (y == 96) {
        EXPECT_NEAR(static_cast<int>(alpha), 234, 2);
      }
    } else if (y <= 128) {
      EXPECT_GE(alpha, 235u);
      EXPECT_LE(alpha, 240u);
    } else {
      EXPECT_EQ(alpha, 204u);
    }
    previous = alpha;
  }
}

// Cells of the system-button sprite: 19 rows from y = 2 (18 of them inside
// the picture), 39 wide for close and 28 for the rest, one transparent column
// after each.
TEST(ImageResourcesTest, SysButtonSpriteCellsSitWhereButtonsCutThem) {
  GdipImagePtr sprite(ImageFromBytes(SysButtonSpritePng(), true));
  ASSERT_TRUE(sprite);
  std::vector<std::pair<int, int>> cells;  // x, width
  for (int state = 0; state < 3; ++state) cells.push_back({state * 40, 39});
  for (int x = 120; x < 729; x += 29) cells.push_back({x, 28});
  ASSERT_EQ(cells.size(), 24u);
  EXPECT_EQ(cells.back().first, 700);
  for (const auto& [x, width] : cells) {
    SCOPED_TRACE(testing::Message() << "cell at x = " << x);
    for (int y = 0; y < 20; ++y) {
      EXPECT_EQ(PixelAt(sprite.get(), x + width, y) >> 24, 0u) << "gap column, row " << y;
    }
    EXPECT_EQ(PixelAt(sprite.get(), x + width / 2, 0) >> 24, 0u) << "above the cell";
    EXPECT_EQ(PixelAt(sprite.get(), x + width / 2, 1) >> 24, 0u) << "above the cell";
    EXPECT_GT(PixelAt(sprite.get(), x + 2, 4) >> 24, 128u) << "face";
    EXPECT_GT(PixelAt(sprite.get(), x + width - 3, 17) >> 24, 128u) << "face";
  }
}

// --- out-parameters and frames ---------------------------------------------------

TEST(ImageResourcesTest, BothOutParametersKeepTheDecodedGifAndItsFrames) {
  const Bytes gif = ReadFixture("two-frames.gif");
  ASSERT_FALSE(gif.empty()) << "tests/ui/fixtures/two-frames.gif not found";

  GdipImagePtr copy(ImageFromBytes(gif));
  ASSERT_TRUE(copy);
  EXPECT_EQ(FormatOf(copy.get()), PixelFormat32bppARGB);
  EXPECT_EQ(FrameCount(copy.get()), 1u) << "the copy is a plain bitmap";
  EXPECT_EQ(RawFormatOf(copy.get()), Gdiplus::ImageFormatMemoryBMP);

  HGLOBAL memory = nullptr;
  IStream* stream = nullptr;
  GpImage* image = ImageFromBytes(gif, false, &memory, &stream);
  ASSERT_NE(image, nullptr);
  EXPECT_NE(memory, nullptr);
  EXPECT_NE(stream, nullptr);
  EXPECT_EQ(RawFormatOf(image), Gdiplus::ImageFormatGIF);
  EXPECT_EQ(FrameCount(image), 2u);
  // The second frame is read from the stream that the caller now holds.
  EXPECT_EQ(gdip::GdipImageSelectActiveFrame(image, &Gdiplus::FrameDimensionTime, 1), Gdiplus::Ok);
  EXPECT_EQ(PixelAt(image, 3, 3), 0xFF0000FFu);
  EXPECT_EQ(gdip::GdipImageSelectActiveFrame(image, &Gdiplus::FrameDimensionTime, 0), Gdiplus::Ok);
  EXPECT_EQ(PixelAt(image, 3, 3), 0xFFFF0000u);
  ImageFree(image, memory, stream);
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(memory, nullptr);
  EXPECT_EQ(stream, nullptr);
}

// GDI+ decodes GIF frames to 32-bit ARGB under Wine (8-bit indexed on
// Windows), so the JPEG, decoded as 24-bit RGB, shows that the pixel format
// is kept.
TEST(ImageResourcesTest, BothOutParametersKeepJpegInItsOwnFormat) {
  HGLOBAL memory = nullptr;
  IStream* stream = nullptr;
  GpImage* image = ImageFromBytes(MainBackgroundJpeg(), false, &memory, &stream);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(FormatOf(image), PixelFormat24bppRGB);
  EXPECT_EQ(ImageWidth(image), 438);
  ImageFree(image, memory, stream);
}

TEST(ImageResourcesTest, OneOutParameterAloneStillGivesTheCopy) {
  const Bytes gif = ReadFixture("two-frames.gif");
  ASSERT_FALSE(gif.empty());
  HGLOBAL memory = reinterpret_cast<HGLOBAL>(1);
  GdipImagePtr image(ImageFromBytes(gif, false, &memory));
  ASSERT_TRUE(image);
  EXPECT_EQ(memory, nullptr);
  EXPECT_EQ(FormatOf(image.get()), PixelFormat32bppARGB);
  IStream* stream = reinterpret_cast<IStream*>(1);
  GdipImagePtr other(ImageFromBytes(gif, false, nullptr, &stream));
  ASSERT_TRUE(other);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(FormatOf(other.get()), PixelFormat32bppARGB);
}

// --- drawing ---------------------------------------------------------------

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

TEST(ImageResourcesTest, DrawImagePartTakesTheImageSizeUnlessTheSourceSizeIsGiven) {
  // A 4 x 2 image of four coloured columns, drawn twice as large, so each
  // source column covers two target columns.
  GdipImagePtr image(ImageFromBytes(
      MakePng(4, 2, {kRed, kGreen, kBlue, kWhite, kRed, kGreen, kBlue, kWhite})));
  ASSERT_TRUE(image);
  constexpr std::uint32_t kAny = 0;  // beyond the image's edge: not checked
  const struct {
    const char* name;
    RectF source;
    bool sourceSizeGiven;
    std::array<std::uint32_t, 8> columns;
  } cases[] = {
      {"whole image given", {0, 0, 4, 2}, true, {kRed, kRed, kGreen, kGreen, kBlue, kBlue, kWhite, kWhite}},
      {"one pixel given", {0, 0, 1, 1}, true, {kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed}},
      {"middle columns given", {1, 0, 2, 2}, true, {kGreen, kGreen, kGreen, kGreen, kBlue, kBlue, kBlue, kBlue}},
      {"size not given: whole image", {0, 0, 1, 1}, false,
       {kRed, kRed, kGreen, kGreen, kBlue, kBlue, kWhite, kWhite}},
      {"size not given: position kept", {2, 0, 1, 1}, false, {kBlue, kBlue, kWhite, kWhite, kAny, kAny, kAny, kAny}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GdipBitmapPtr target;
    ASSERT_EQ(gdip::GdipCreateBitmapFromScan0(8, 4, 0, PixelFormat32bppARGB, nullptr, Out(target)), Gdiplus::Ok);
    GdipGraphicsPtr graphics;
    ASSERT_EQ(gdip::GdipGetImageGraphicsContext(target.get(), Out(graphics)), Gdiplus::Ok);
    gdip::GdipSetInterpolationMode(graphics.get(), Gdiplus::InterpolationModeNearestNeighbor);
    gdip::GdipSetPixelOffsetMode(graphics.get(), Gdiplus::PixelOffsetModeHalf);
    DrawImagePart(graphics.get(), image.get(), RectF(0, 0, 8, 4), c.source, c.sourceSizeGiven);
    graphics.reset();
    for (int x = 0; x < 8; ++x) {
      if (c.columns[static_cast<std::size_t>(x)] == kAny) continue;
      EXPECT_EQ(PixelAt(target.get(), x, 1), c.columns[static_cast<std::size_t>(x)]) << "column " << x;
    }
  }
}

TEST(ImageResourcesTest, DrawImagePartAppliesTheImageAttributes) {
  GdipImagePtr image(ImageFromBytes(MakePng(2, 1, {kRed, kGreen})));
  ASSERT_TRUE(image);
  // A colour matrix that swaps red and blue.
  Gdiplus::ColorMatrix swap = {{{0, 0, 1, 0, 0}, {0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};
  GdipImageAttributesPtr attributes;
  ASSERT_EQ(gdip::GdipCreateImageAttributes(Out(attributes)), Gdiplus::Ok);
  ASSERT_EQ(gdip::GdipSetImageAttributesColorMatrix(attributes.get(), Gdiplus::ColorAdjustTypeDefault, TRUE, &swap,
                                                    nullptr, Gdiplus::ColorMatrixFlagsDefault),
            Gdiplus::Ok);
  GdipBitmapPtr target;
  ASSERT_EQ(gdip::GdipCreateBitmapFromScan0(2, 1, 0, PixelFormat32bppARGB, nullptr, Out(target)), Gdiplus::Ok);
  GdipGraphicsPtr graphics;
  ASSERT_EQ(gdip::GdipGetImageGraphicsContext(target.get(), Out(graphics)), Gdiplus::Ok);
  gdip::GdipSetInterpolationMode(graphics.get(), Gdiplus::InterpolationModeNearestNeighbor);
  gdip::GdipSetPixelOffsetMode(graphics.get(), Gdiplus::PixelOffsetModeHalf);
  DrawImagePart(graphics.get(), image.get(), RectF(0, 0, 2, 1), RectF(0, 0, 0, 0), false, attributes.get());
  graphics.reset();
  EXPECT_EQ(PixelAt(target.get(), 0, 0), kBlue);
  EXPECT_EQ(PixelAt(target.get(), 1, 0), kGreen);
}

// --- icons -------------------------------------------------------------------

// An icon of 32-bit colour pixels (0xAARRGGBB, rows top to bottom) and a mask
// in which the pixels of `transparent` are set.
IconPtr MakeIcon(int width, int height, const std::vector<std::uint32_t>& argb,
                 const std::vector<bool>& transparent) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const BitmapPtr colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!colour) return {};
  std::copy(argb.begin(), argb.end(), static_cast<std::uint32_t*>(bits));
  // A monochrome bitmap's rows are whole 16-bit words; bit 7 is the leftmost pixel.
  const int stride = (width + 15) / 16 * 2;
  std::vector<unsigned char> maskBits(static_cast<std::size_t>(stride * height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (transparent[static_cast<std::size_t>(y * width + x)])
        maskBits[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
  const BitmapPtr mask(CreateBitmap(width, height, 1, 1, maskBits.data()));
  ICONINFO icon{TRUE, 0, 0, mask.get(), colour.get()};
  return IconPtr(CreateIconIndirect(&icon));
}

std::vector<std::uint32_t> PixelsOf(GpImage* image) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < ImageHeight(image); ++y)
    for (int x = 0; x < ImageWidth(image); ++x) pixels.push_back(PixelAt(image, x, y));
  return pixels;
}

TEST(ImageResourcesTest, IconWithAlphaKeepsItsPixelsExactly) {
  // The same translucent values as the decoding test: a conversion through
  // premultiplied colour or through the mask would change them.
  const IconPtr icon = MakeIcon(kKnownWidth, kKnownHeight, kKnownPixels, std::vector<bool>(kKnownPixels.size()));
  ASSERT_TRUE(icon);
  const GdipBitmapPtr bitmap = BitmapFromIcon(icon.get());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(FormatOf(bitmap.get()), PixelFormat32bppARGB);
  EXPECT_EQ(ImageWidth(bitmap.get()), kKnownWidth);
  EXPECT_EQ(ImageHeight(bitmap.get()), kKnownHeight);
  EXPECT_EQ(PixelsOf(bitmap.get()), kKnownPixels);
}

TEST(ImageResourcesTest, IconWithoutAlphaTakesItsTransparencyFromTheMask) {
  // No pixel has alpha, so copying the pixels would give a picture that is
  // transparent throughout; GDI+ applies the mask instead. The left half is
  // masked. Checked away from the edges, which GDI+ may smooth.
  constexpr int kSize = 16;
  constexpr std::uint32_t kColour = 0x00336699;
  std::vector<bool> transparent;
  for (int i = 0; i < kSize * kSize; ++i) transparent.push_back(i % kSize < kSize / 2);
  const IconPtr icon = MakeIcon(kSize, kSize, std::vector<std::uint32_t>(kSize * kSize, kColour), transparent);
  ASSERT_TRUE(icon);
  const GdipBitmapPtr bitmap = BitmapFromIcon(icon.get());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(FormatOf(bitmap.get()), PixelFormat32bppARGB);
  ASSERT_EQ(ImageWidth(bitmap.get()), kSize);
  for (int y = 2; y < kSize - 2; ++y) {
    for (int x : {2, 5, 10, 13}) {
      const std::uint32_t pixel = PixelAt(bitmap.get(), x, y);
      if (x < kSize / 2) {
        EXPECT_EQ(pixel >> 24, 0u) << x << "," << y;
      } else {
        EXPECT_EQ(pixel, 0xFF000000 | kColour) << x << "," << y;
      }
    }
  }
}

TEST(ImageResourcesTest, ImageListIconGivesTheListsIconsOnly) {
  const std::vector<std::uint32_t> opaqueRed(16 * 16, kRed);
  const IconPtr icon = MakeIcon(16, 16, opaqueRed, std::vector<bool>(opaqueRed.size()));
  ASSERT_TRUE(icon);
  const std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, decltype(&ImageList_Destroy)> owner(
      ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1), &ImageList_Destroy);
  HIMAGELIST list = owner.get();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(ImageList_AddIcon(list, icon.get()), 0);
  const GdipBitmapPtr first = ImageListIcon(list, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(ImageWidth(first.get()), 16);
  EXPECT_EQ(PixelAt(first.get(), 8, 8), kRed);
  EXPECT_FALSE(ImageListIcon(list, 1));   // past the end
  EXPECT_FALSE(ImageListIcon(list, -1));  // no image
  EXPECT_FALSE(ImageListIcon(nullptr, 0));
}

// --- byte copies -------------------------------------------------------------

TEST(ImageResourcesTest, CopyBytesToCopiesCountBytesOnlyWhenFewerThanAll) {
  const Bytes source = {1, 2, 3, 4, 5};
  const struct {
    int count;
    std::size_t copied;
  } cases[] = {
      {0, 5},   // 0 means all
      {-1, 5},  // so does a negative count
      {1, 1},
      {3, 3},
      {4, 4},
      {5, 5},   // exactly the length
      {6, 5},   // one more than there is
      {9, 5},   // more than there is: all, and nothing past them
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count);
    Bytes target(8, 0xEE);
    CopyBytesTo(target.data(), source, c.count);
    for (std::size_t i = 0; i < target.size(); ++i) {
      EXPECT_EQ(target[i], i < c.copied ? source[i] : 0xEE) << "byte " << i;
    }
  }
}

}  // namespace
