#pragma once
// Characters of code-page-936 text, without Windows: where each character
// starts and how many bytes it takes. The edit box counts its columns in
// these characters, so the caret and every deletion stand on character
// boundaries, also in broken text.
//
// A character is two bytes when its first byte is a lead byte (0x81..0xFE)
// and the next byte exists and is a trail byte (0x40..0x7E or 0x80..0xFE);
// any other byte is a character of its own. So a lead byte at the very end,
// or before a control character such as CR, and a byte that cannot start a
// pair (0x80, 0xFF) stand alone, and nothing ever runs past the text.
//
// Columns are 0-based character counts; offsets are 0-based byte offsets.

#include <cstddef>
#include <string_view>

namespace dbcs {

bool IsLeadByte(unsigned char byte);
bool IsTrailByte(unsigned char byte);

// Bytes of the character starting at `offset` (1 or 2; 0 at or past the end).
int CharacterBytes(std::string_view text, std::size_t offset);

// Number of characters in the text.
int CharacterCount(std::string_view text);

// Byte offset where character `column` starts; the text's length for a
// column at or past the last character (negative columns give 0).
std::size_t OffsetOfColumn(std::string_view text, int column);

}  // namespace dbcs
