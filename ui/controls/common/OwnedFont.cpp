// OwnedFont: creating, reading and replacing a control's own font.
#include "ui/controls/common/OwnedFont.h"

#include <cmath>
#include <utility>

#include "ui/core/Toolkit.h"

namespace {

constexpr int kDefaultFontPixels = 12;

}  // namespace

void OwnedFont::CreateFrom(const std::optional<std::string>& family, const std::optional<int>& pixels,
                           const std::optional<int>& style) {
  // Any earlier own font is dropped first, so with no part given Get() falls back to
  // DefaultFont().
  m_font.reset();
  if (!family && !pixels && !style) return;
  Replace(CreateFontOrDefault(family.value_or(FontFamilyName(DefaultFont())),
                              static_cast<float>(pixels.value_or(kDefaultFontPixels)),
                              style.value_or(Gdiplus::FontStyleRegular)));
}

GpFont* OwnedFont::Get() const { return m_font ? m_font.get() : DefaultFont(); }

std::string OwnedFont::Name() const { return FontFamilyName(Get()); }

int OwnedFont::Style() const {
  INT style = 0;
  if (Get()) gdip::GdipGetFontStyle(Get(), &style);
  return style;
}

int OwnedFont::Size() const {
  Gdiplus::REAL size = 0;
  if (Get()) gdip::GdipGetFontSize(Get(), &size);
  // Rounded to nearest, e.g. 10.5 becomes 11; if Get() is null the size stays 0.
  return static_cast<int>(std::lround(size));
}

GdipFontPtr OwnedFont::Changed(std::optional<std::string> family, std::optional<int> style,
                               std::optional<int> pixels) const {
  const int currentSize = Size();
  return CreateFontOrDefault(family.value_or(Name()),
                             static_cast<float>(pixels.value_or(currentSize > 0 ? currentSize : kDefaultFontPixels)),
                             style.value_or(Style()));
}

void OwnedFont::Replace(GdipFontPtr font) {
  // CreateFontOrDefault may hand back DefaultFont() itself; it stays the toolkit's.
  if (font.get() == DefaultFont()) font.release();
  m_font = std::move(font);
}
