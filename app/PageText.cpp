#include "app/PageText.h"

#include <algorithm>
#include <string_view>

#include "text/Encoding.h"

namespace {

bool IsAscii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }

// Where the piece that starts at `from` ends: at the first ASCII byte at or
// after from + pieceBytes, or at the end of the page when there is none.
std::size_t PieceEnd(std::string_view page, std::size_t from, std::size_t pieceBytes) {
  const std::size_t earliest = std::min(page.size(), from + std::max<std::size_t>(pieceBytes, 1));
  const auto cut = std::find_if(page.begin() + static_cast<std::ptrdiff_t>(earliest), page.end(), IsAscii);
  return static_cast<std::size_t>(cut - page.begin());
}

}  // namespace

std::string PageText(std::string page, std::size_t pieceBytes) {
  std::replace(page.begin(), page.end(), '\0', ' ');
  std::string text;
  // Code page 936 never takes more bytes than UTF-8 for the same characters
  // (1 for ASCII and for U+FFFD's default character, 2 for the rest), so this
  // is enough; pages of memory it reserves but never fills stay untouched.
  text.reserve(page.size());
  const std::string_view whole(page);
  for (std::size_t from = 0; from < whole.size();) {
    const std::size_t end = PieceEnd(whole, from, pieceBytes);
    text += Utf8ToGbk(whole.substr(from, end - from));
    from = end;
  }
  return text;
}
