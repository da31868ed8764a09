// The page-text conversion on arbitrary page bytes: broken UTF-8, NULs,
// pieces of any size. Cut into pieces, the page must convert to exactly what
// one conversion of the whole page (with its NULs made spaces) gives, and
// the result must hold no NUL.
//
// The conversion itself is Win32 (MultiByteToWideChar): the native builds
// link NativeUtf8ToGbk.cpp in its place, so what is fuzzed here is PageText's
// own part, the NUL rule and where the page is cut. The Windows build replays
// the corpus with the real conversion under Wine.
//
// Input: one byte for the piece size (1..256), the rest is the page.
#include <algorithm>
#include <cstdint>
#include <string>

#include "app/PageText.h"
#include "fuzz/FuzzInput.h"
#include "text/Encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::size_t pieceBytes = static_cast<std::size_t>(input.TakeByte()) + 1;
  std::string page = input.TakeRest();

  std::string whole = page;
  std::replace(whole.begin(), whole.end(), '\0', ' ');
  const std::string expected = Utf8ToGbk(whole);
  const std::string text = PageText(std::move(page), pieceBytes);
  FuzzCheck(text.find('\0') == std::string::npos, "page text holds no NUL");
  FuzzCheck(text == expected, "a page converted in pieces is the page converted whole");
  return 0;
}
