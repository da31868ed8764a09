// OwnedFont: a control's own GDI+ font, or the toolkit's DefaultFont() when it
// has none. The default font belongs to the toolkit and is never deleted here.
#pragma once

#include <optional>
#include <string>

#include "ui/core/GdiPlus.h"

class OwnedFont {
 public:
  // Builds the font from creation options: missing parts take DefaultFont()'s
  // family, 12 pixels and regular style. No part given: DefaultFont().
  void CreateFrom(const std::optional<std::string>& family, const std::optional<int>& pixels,
                  const std::optional<int>& style);

  // The font in use, lent: the own one or DefaultFont().
  GpFont* Get() const;
  std::string Name() const;
  int Style() const;
  int Size() const;  // pixels, rounded

  // A new font with the given parts changed and the rest read from the
  // current font (a size of 0 falls back to 12 pixels).
  GdipFontPtr Changed(std::optional<std::string> family, std::optional<int> style,
                      std::optional<int> pixels) const;

  // Takes the font over; null, or DefaultFont() itself, means DefaultFont().
  void Replace(GdipFontPtr font);
  void Reset() { m_font.reset(); }

 private:
  GdipFontPtr m_font;  // null: DefaultFont()
};
