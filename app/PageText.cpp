#include "app/PageText.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "text/Encoding.h"

namespace {

bool IsAscii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }

// Where the piece that starts at `from` ends: between two ASCII bytes at or
// after from + pieceBytes, or at the end of the page when there are none.
// A piece then ends with an ASCII byte, so a broken UTF-8 sequence is
// followed by the same byte in its piece as in the whole page: converters
// read a broken sequence at the very end of their input differently (Wine
// makes two "?" of "\xFF\xEF\xFF" there, three before an ASCII byte).
std::size_t PieceEnd(std::string_view page, std::size_t from, std::size_t pieceBytes) {
  std::size_t cut = std::min(page.size(), from + std::max<std::size_t>(pieceBytes, 1));
  while (cut < page.size() && !(IsAscii(page[cut - 1]) && IsAscii(page[cut]))) ++cut;
  return cut;
}

// Calls `take` with the code-page-936 text of each piece of the page in turn;
// their concatenation is the text of the whole page.
template <typename Take>
void ForEachTextPiece(std::string& page, std::size_t pieceBytes, Take take) {
  std::replace(page.begin(), page.end(), '\0', ' ');
  const std::string_view whole(page);
  for (std::size_t from = 0; from < whole.size();) {
    const std::size_t end = PieceEnd(whole, from, pieceBytes);
    take(Utf8ToGbk(whole.substr(from, end - from)));
    from = end;
  }
}

}  // namespace

std::string PageText(std::string page, std::size_t pieceBytes) {
  std::string text;
  // Code page 936 never takes more bytes than UTF-8 for the same characters
  // (1 for ASCII and for U+FFFD's default character, 2 for the rest), so this
  // is enough; pages of memory it reserves but never fills stay untouched.
  text.reserve(page.size());
  ForEachTextPiece(page, pieceBytes, [&text](const std::string& piece) { text += piece; });
  return text;
}

// Each piece of text ends with a whole character, so converting the pieces
// one by one gives the units of the whole text. Pieces of a megabyte are
// memory blocks of their own, given back to the system when released.
std::wstring PageUnits(std::string page, std::size_t pieceBytes) {
  std::vector<std::string> pieces;
  std::size_t textBytes = 0;
  ForEachTextPiece(page, pieceBytes, [&](std::string piece) {
    textBytes += piece.size();
    pieces.push_back(std::move(piece));
  });
  std::string().swap(page);
  std::wstring units;
  if (textBytes == 0) return units;  // as GbkToUtf16 gives for "": no terminator either
  // A code-page-936 byte never gives more than one unit; what is reserved
  // beyond the units stays untouched.
  units.reserve(textBytes + 1);
  for (std::string& piece : pieces) {
    units += GbkToUtf16(piece, Terminator::Drop);
    std::string().swap(piece);
  }
  units.push_back(L'\0');
  return units;
}
