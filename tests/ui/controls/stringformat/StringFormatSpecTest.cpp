// StringFormatSpec against the real GDI+ string format: what the wrapper sets
// is read back with GDI+'s own getters, and what GDI+ holds is what the
// wrapper's getters answer.
#include "ui/controls/stringformat/StringFormatSpec.h"

#include <gtest/gtest.h>

namespace {

// The GDI+ flag bits as plain ints, so cases can OR them together and compare them with the int
// flag word the wrapper takes and returns.
constexpr int kNoFontFallback = Gdiplus::StringFormatFlagsNoFontFallback;
constexpr int kMeasureTrailingSpaces = Gdiplus::StringFormatFlagsMeasureTrailingSpaces;
constexpr int kNoWrap = Gdiplus::StringFormatFlagsNoWrap;
constexpr int kLineLimit = Gdiplus::StringFormatFlagsLineLimit;
constexpr int kNoClip = Gdiplus::StringFormatFlagsNoClip;

// One string format as an element builds it: flags is the whole expected flag word, and the other
// three hold GDI+ enum values as ints so they compare directly with the wrapper's setters.
struct FormatCase {
  const char* element;
  int flags;
  int alignment;
  int trimming;
  int hotkeyPrefix;
};

// The defaults are values no successful read produces (GenericError and -1), so a getter that
// never ran cannot pass for a match.
struct FormatReadBack {
  GpStatus status = Gdiplus::GenericError;
  INT flags = -1;
  Gdiplus::StringAlignment alignment = static_cast<Gdiplus::StringAlignment>(-1);
  Gdiplus::StringTrimming trimming = static_cast<Gdiplus::StringTrimming>(-1);
  INT hotkeyPrefix = -1;
};

// Reads the four settings through GDI+'s own getters in order and stops at the first failure;
// status then holds that failure, and the fields after it keep their -1 defaults.
FormatReadBack ReadBack(GpStringFormat* format) {
  FormatReadBack r;
  r.status = gdip::GdipGetStringFormatFlags(format, &r.flags);
  if (r.status == Gdiplus::Ok) r.status = gdip::GdipGetStringFormatAlign(format, &r.alignment);
  if (r.status == Gdiplus::Ok) r.status = gdip::GdipGetStringFormatTrimming(format, &r.trimming);
  if (r.status == Gdiplus::Ok) r.status = gdip::GdipGetStringFormatHotkeyPrefix(format, &r.hotkeyPrefix);
  return r;
}

TEST(StringFormatSpecTest, TheElementsFormatsReachGdiplus) {
  // The formats the toolkit's elements build.
  const FormatCase cases[] = {
      {"text element (buttons, radio buttons)", kNoWrap, Gdiplus::StringAlignmentNear, Gdiplus::StringTrimmingNone,
       Gdiplus::HotkeyPrefixShow},
      {"label, centred, ellipsis", kNoWrap, Gdiplus::StringAlignmentCenter,
       Gdiplus::StringTrimmingEllipsisCharacter, Gdiplus::HotkeyPrefixNone},
      {"label, right, word ellipsis", kNoWrap, Gdiplus::StringAlignmentFar, Gdiplus::StringTrimmingEllipsisWord,
       Gdiplus::HotkeyPrefixNone},
      {"label wrapping words", kNoFontFallback | kMeasureTrailingSpaces | kNoClip | kLineLimit,
       Gdiplus::StringAlignmentNear, Gdiplus::StringTrimmingWord, Gdiplus::HotkeyPrefixNone},
      {"menu panel", kNoWrap, Gdiplus::StringAlignmentNear, Gdiplus::StringTrimmingEllipsisCharacter,
       Gdiplus::HotkeyPrefixShow},
      {"list view", kNoWrap | kMeasureTrailingSpaces, Gdiplus::StringAlignmentNear,
       Gdiplus::StringTrimmingEllipsisCharacter, Gdiplus::HotkeyPrefixNone},
      {"path ellipsis, hidden prefix", 0, Gdiplus::StringAlignmentNear, Gdiplus::StringTrimmingEllipsisPath,
       Gdiplus::HotkeyPrefixHide},
  };
  // Each case creates a fresh wrapper, sets each value, and then reads the handle back, so the
  // wrapper's answers and GDI+'s contents are checked separately.
  for (const FormatCase& c : cases) {
    StringFormatSpec spec;
    ASSERT_TRUE(spec.Create(c.flags, 0)) << c.element;
    // A setter returns the value now in effect, so each one must echo exactly what it was given.
    EXPECT_EQ(spec.Alignment(c.alignment), c.alignment) << c.element;
    EXPECT_EQ(spec.Trimming(c.trimming), c.trimming) << c.element;
    EXPECT_EQ(spec.HotkeyPrefix(c.hotkeyPrefix), c.hotkeyPrefix) << c.element;
    const FormatReadBack r = ReadBack(spec.Handle());
    ASSERT_EQ(r.status, Gdiplus::Ok) << c.element;
    EXPECT_EQ(r.flags, c.flags) << c.element;
    EXPECT_EQ(r.alignment, c.alignment) << c.element;
    EXPECT_EQ(r.trimming, c.trimming) << c.element;
    EXPECT_EQ(r.hotkeyPrefix, c.hotkeyPrefix) << c.element;
  }
}

// The single-line formats of the text element and the menu panel, built in
// one call: each setting reaches GDI+, and the flags are NoWrap alone.
TEST(StringFormatSpecTest, SingleLineBuildsANoWrapFormatWithItsSettings) {
  // Every row expects kNoWrap, because SingleLine takes no flags: only alignment, trimming and
  // hotkey prefix vary, and the flag word must be NoWrap and nothing else.
  const FormatCase cases[] = {
      {"text element", kNoWrap, Gdiplus::StringAlignmentNear, Gdiplus::StringTrimmingNone, Gdiplus::HotkeyPrefixShow},
      {"menu panel", kNoWrap, Gdiplus::StringAlignmentNear, Gdiplus::StringTrimmingEllipsisCharacter,
       Gdiplus::HotkeyPrefixShow},
      {"far, path ellipsis, hidden prefix", kNoWrap, Gdiplus::StringAlignmentFar, Gdiplus::StringTrimmingEllipsisPath,
       Gdiplus::HotkeyPrefixHide},
  };
  for (const FormatCase& c : cases) {
    // The result owns the format. An empty pointer means creation failed, which the next check
    // reports before anything is read from it.
    const GdipStringFormatPtr format = StringFormatSpec::SingleLine(c.alignment, c.trimming, c.hotkeyPrefix);
    ASSERT_TRUE(format) << c.element;
    const FormatReadBack r = ReadBack(format.get());
    ASSERT_EQ(r.status, Gdiplus::Ok) << c.element;
    EXPECT_EQ(r.flags, c.flags) << c.element;
    EXPECT_EQ(r.alignment, c.alignment) << c.element;
    EXPECT_EQ(r.trimming, c.trimming) << c.element;
    EXPECT_EQ(r.hotkeyPrefix, c.hotkeyPrefix) << c.element;
  }
}

// Created with NoWrap | MeasureTrailingSpaces, then given the wrapping word. If Flags OR'ed bits
// in, NoWrap would survive and the read-back would differ.
TEST(StringFormatSpecTest, FlagsReplaceTheWholeWord) {
  StringFormatSpec spec;
  ASSERT_TRUE(spec.Create(kNoWrap | kMeasureTrailingSpaces));
  // As a label does when it starts wrapping words: NoWrap must go.
  const int wrapping = kNoFontFallback | kMeasureTrailingSpaces | kNoClip | kLineLimit;
  EXPECT_EQ(spec.Flags(wrapping), wrapping);
  INT flags = 0;
  ASSERT_EQ(gdip::GdipGetStringFormatFlags(spec.Handle(), &flags), Gdiplus::Ok);
  EXPECT_EQ(flags, wrapping);
}

// The wrapper's getters must query the handle each time: the settings are changed directly through
// GDI+, and the wrapper must then report the new values.
TEST(StringFormatSpecTest, GettersAnswerWhatGdiplusHolds) {
  StringFormatSpec spec;
  ASSERT_TRUE(spec.Create(kNoWrap));
  GpStringFormat* format = spec.Handle();
  // Changed behind the wrapper's back, so the answers cannot come from a copy
  // the wrapper keeps.
  ASSERT_EQ(gdip::GdipSetStringFormatAlign(format, Gdiplus::StringAlignmentCenter), Gdiplus::Ok);
  ASSERT_EQ(gdip::GdipSetStringFormatTrimming(format, Gdiplus::StringTrimmingEllipsisPath), Gdiplus::Ok);
  ASSERT_EQ(gdip::GdipSetStringFormatHotkeyPrefix(format, Gdiplus::HotkeyPrefixHide), Gdiplus::Ok);
  ASSERT_EQ(gdip::GdipSetStringFormatFlags(format, kNoClip | kLineLimit), Gdiplus::Ok);
  // 1, 5 and 2 are the GDI+ enum values of StringAlignmentCenter, StringTrimmingEllipsisPath and
  // HotkeyPrefixHide, set just above.
  EXPECT_EQ(spec.Alignment(), 1);
  EXPECT_EQ(spec.Trimming(), 5);
  EXPECT_EQ(spec.HotkeyPrefix(), 2);
  EXPECT_EQ(spec.Flags(), kNoClip | kLineLimit);
}

// With no handle, each getter answers 0, each setter returns its argument unchanged, and Delete
// leaves the handle null.
TEST(StringFormatSpecTest, WithoutAFormatGettersAnswerZeroAndSettersTheirValue) {
  StringFormatSpec spec;
  EXPECT_EQ(spec.Handle(), nullptr);
  EXPECT_EQ(spec.Alignment(), 0);
  EXPECT_EQ(spec.Trimming(), 0);
  EXPECT_EQ(spec.HotkeyPrefix(), 0);
  EXPECT_EQ(spec.Flags(), 0);
  EXPECT_EQ(spec.Alignment(2), 2);
  EXPECT_EQ(spec.Trimming(4), 4);
  EXPECT_EQ(spec.HotkeyPrefix(1), 1);
  EXPECT_EQ(spec.Flags(kNoWrap), kNoWrap);
  spec.Delete();  // nothing to delete
  EXPECT_EQ(spec.Handle(), nullptr);
}

// Take moves ownership out to the caller and leaves the wrapper empty. The taken format must keep
// its NoWrap flags and character-ellipsis trimming after the wrapper is destroyed.
TEST(StringFormatSpecTest, ATakenFormatOutlivesTheWrapper) {
  GdipStringFormatPtr taken;
  {
    StringFormatSpec spec;
    ASSERT_TRUE(spec.Create(kNoWrap));
    spec.Trimming(Gdiplus::StringTrimmingEllipsisCharacter);
    taken = spec.Take();
    EXPECT_EQ(spec.Handle(), nullptr);
    // A new format in the same wrapper leaves the taken one alone; the
    // wrapper deletes only this second one when it goes.
    ASSERT_TRUE(spec.Create(kNoClip));
    EXPECT_NE(spec.Handle(), taken.get());
  }
  ASSERT_TRUE(taken);
  const FormatReadBack r = ReadBack(taken.get());
  ASSERT_EQ(r.status, Gdiplus::Ok);
  EXPECT_EQ(r.flags, kNoWrap);
  EXPECT_EQ(r.trimming, Gdiplus::StringTrimmingEllipsisCharacter);
}

// Calling Create again replaces the old format rather than changing it. The Far alignment set
// before is gone, and the read-back shows Near, the alignment a newly created format starts with.
TEST(StringFormatSpecTest, CreateAgainReplacesTheFormat) {
  StringFormatSpec spec;
  ASSERT_TRUE(spec.Create(kNoWrap));
  spec.Alignment(Gdiplus::StringAlignmentFar);
  ASSERT_TRUE(spec.Create(kNoClip));
  const FormatReadBack r = ReadBack(spec.Handle());
  ASSERT_EQ(r.status, Gdiplus::Ok);
  EXPECT_EQ(r.flags, kNoClip);
  EXPECT_EQ(r.alignment, Gdiplus::StringAlignmentNear) << "a fresh format, not the old one changed";
}

}  // namespace
