/*
 * Walks code-page-936 text one character at a time: CharacterBytes picks 1 or 2 bytes from the
 * lead and trail ranges, and CharacterCount and OffsetOfColumn step with it, so every offset they
 * reach is a character boundary.
 */
#include "ui/controls/editbox/DbcsText.h"

namespace dbcs {

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

bool IsTrailByte(unsigned char byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE); }

int CharacterBytes(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return 0;
  const auto first = static_cast<unsigned char>(text[offset]);
  if (IsLeadByte(first) && offset + 1 < text.size() && IsTrailByte(static_cast<unsigned char>(text[offset + 1])))
    return 2;
  return 1;
}

int CharacterCount(std::string_view text) {
  int count = 0;
  for (std::size_t offset = 0; offset < text.size(); offset += CharacterBytes(text, offset)) ++count;
  return count;
}

std::size_t OffsetOfColumn(std::string_view text, int column) {
  std::size_t offset = 0;
  // Stops at the text's end, e.g. "A\x81" with column 5 gives offset 2.
  for (int i = 0; i < column && offset < text.size(); ++i) offset += CharacterBytes(text, offset);
  return offset;
}

}  // namespace dbcs
