#pragma once
// A fetched result page (UTF-8 bytes) as code-page-936 text for matching, or
// straight away as the UTF-16 units the matcher reads.

#include <cstddef>
#include <string>

// UTF-8 bytes converted in pieces of about this size.
inline constexpr std::size_t kPagePieceBytes = 1024 * 1024;

// The page as code-page-936 text, whole: every NUL byte becomes a space
// first, because the conversions and the matcher read a NUL as the end of the
// text, and a stray NUL would hide every hit after it. The page is converted
// piece by piece (each cut made between two ASCII bytes, where no UTF-8
// sequence, whole or broken, can continue or end), so the text is exactly
// what one conversion of the whole page gives, without holding the page's UTF-16 form
// all at once. `page` is consumed: the caller passes its only copy.
std::string PageText(std::string page, std::size_t pieceBytes = kPagePieceBytes);

// The page as RegexMatcher reads it: the units GbkToUtf16 (terminator kept)
// gives for PageText's text, for RegexMatcher::Create's UTF-16 overload. The
// page is consumed and released once it is code page 936 in pieces; each piece
// is released as soon as it is UTF-16, so the page, the whole text and its
// units are never held together (a 20 MB page of mostly ASCII peaks near its
// own size plus that of its units).
std::wstring PageUnits(std::string page, std::size_t pieceBytes = kPagePieceBytes);
