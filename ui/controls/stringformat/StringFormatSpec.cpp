/*
 * Wraps one GDI+ string format held in m_format. Create makes it, and each paired accessor reads
 * or writes one of its properties through the flat API. SingleLine builds a no-wrap format in a
 * temporary wrapper and hands it out with Take, so the wrapper's end deletes nothing.
 */
#include "ui/controls/stringformat/StringFormatSpec.h"

void StringFormatSpec::Delete() { m_format.reset(); }

bool StringFormatSpec::Create(int formatFlags, LANGID language) {
  // The old format is released before the new call, so a refused create never leaves the previous
  // format held.
  m_format.reset();
  return gdip::GdipCreateStringFormat(formatFlags, language, Out(m_format)) == Gdiplus::Ok;
}

GdipStringFormatPtr StringFormatSpec::SingleLine(int alignment, int trimming, int hotkeyPrefix) {
  StringFormatSpec format;
  // Create's result goes unchecked: after a refusal the setters receive a null handle, and Take
  // hands back null.
  format.Create(Gdiplus::StringFormatFlagsNoWrap);
  format.Alignment(alignment);
  format.Trimming(trimming);
  format.HotkeyPrefix(hotkeyPrefix);
  return format.Take();
}

// The getters read into a zeroed value, so a failed read answers 0.

int StringFormatSpec::Alignment() const {
  Gdiplus::StringAlignment value = Gdiplus::StringAlignmentNear;
  if (gdip::GdipGetStringFormatAlign(m_format.get(), &value) != Gdiplus::Ok) return 0;
  return value;
}

int StringFormatSpec::Alignment(int value) {
  // The flat API's status is dropped, so the returned value is always the argument.
  gdip::GdipSetStringFormatAlign(m_format.get(), static_cast<Gdiplus::StringAlignment>(value));
  return value;
}

int StringFormatSpec::Trimming() const {
  Gdiplus::StringTrimming value = Gdiplus::StringTrimmingNone;
  if (gdip::GdipGetStringFormatTrimming(m_format.get(), &value) != Gdiplus::Ok) return 0;
  return value;
}

int StringFormatSpec::Trimming(int value) {
  gdip::GdipSetStringFormatTrimming(m_format.get(), static_cast<Gdiplus::StringTrimming>(value));
  return value;
}

int StringFormatSpec::HotkeyPrefix() const {
  INT value = 0;
  if (gdip::GdipGetStringFormatHotkeyPrefix(m_format.get(), &value) != Gdiplus::Ok) return 0;
  return value;
}

int StringFormatSpec::HotkeyPrefix(int value) {
  gdip::GdipSetStringFormatHotkeyPrefix(m_format.get(), value);
  return value;
}

int StringFormatSpec::Flags() const {
  INT value = 0;
  if (gdip::GdipGetStringFormatFlags(m_format.get(), &value) != Gdiplus::Ok) return 0;
  return value;
}

int StringFormatSpec::Flags(int value) {
  gdip::GdipSetStringFormatFlags(m_format.get(), value);
  return value;
}
