#pragma once
// StringFormatSpec: builds one GDI+ string format, the object that text
// drawing and measuring take for alignment, trimming, wrapping and hot-key
// prefixes. An element builds its format here when it is created and takes it
// over with Take(); a format still held when the wrapper goes is deleted.
//
// Property values are those of the GDI+ flat API, passed through unchanged
// (StringAlignment, StringTrimming, HotkeyPrefix, StringFormatFlags bits).
// GDI+ must be running (StartGdiplus) before Create.

#include "ui/core/GdiPlus.h"

class StringFormatSpec {
 public:
  StringFormatSpec() = default;
  StringFormatSpec(const StringFormatSpec&) = delete;
  StringFormatSpec& operator=(const StringFormatSpec&) = delete;

  // Deletes the format held, if any.
  void Delete();
  // Makes a new format with the flags and language (0, neutral, for every
  // caller), deleting the one held before. False when GDI+ refuses; the
  // wrapper then holds none.
  bool Create(int formatFlags, LANGID language = 0);

  // Each pair: with a value, sets it and returns that value (whether or not
  // GDI+ took it); without, returns the format's current value, 0 when there
  // is no format or GDI+ cannot read it. Flags(value) replaces the whole flag
  // word given to Create.
  int Alignment() const;
  int Alignment(int value);
  int Trimming() const;
  int Trimming(int value);
  int HotkeyPrefix() const;
  int HotkeyPrefix(int value);
  int Flags() const;
  int Flags(int value);

  // A format for one line of text (StringFormatFlagsNoWrap) with the given
  // alignment, trimming and hot-key prefix handling; null when GDI+ refuses.
  static GdipStringFormatPtr SingleLine(int alignment, int trimming, int hotkeyPrefix);

  // The format held, lent; null if none.
  GpStringFormat* Handle() const { return m_format.get(); }
  // Hands the format over to the caller; the wrapper holds none afterwards.
  GdipStringFormatPtr Take() { return std::move(m_format); }

 private:
  GdipStringFormatPtr m_format;
};
