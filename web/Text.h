#pragma once
// Byte-string helpers for code-page-936 (GBK) text.
//
// Positions are 1-based byte positions; kNotFound (-1) means "no such place".
// Every search is double-byte aware: it walks the text character by character
// from its first byte, so a match never starts on the second byte of a
// double-byte character, and case folding touches single-byte letters only.
// Nothing here needs Windows; the same code builds natively for sanitizer runs.

#include <string>
#include <string_view>
#include <vector>

constexpr int kNotFound = -1;

enum class CaseSense { Sensitive, Insensitive };

// True for a byte that opens a double-byte character in code page 936.
constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// 1-based position of the first `what` that starts at a character boundary at
// or after `start`; kNotFound when there is none. An empty `what` is found at
// `start` itself when that lies within the text or just past its end.
int FindText(std::string_view text, std::string_view what, int start = 1,
             CaseSense sense = CaseSense::Sensitive);

// Reverse search: the 1-based position of the last `what` that lies wholly
// before position `before` (so only text[1 .. before-1] is considered);
// `before` of kNotFound searches the whole text.
int FindTextReverse(std::string_view text, std::string_view what, int before = kNotFound);

// Text from the 1-based position `start`, at most `count` bytes (all when
// count is negative). Out-of-range positions give the empty text.
std::string Mid(std::string_view text, int start, int count = -1);

// ASCII letters of single-byte characters in lower case; double-byte
// characters (whose second byte may look like a letter) are kept as they are.
std::string LowerText(std::string_view text);

// Every occurrence of `what` (found as by FindText) replaced by `with`.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with);

// Spaces are the ASCII space and the full-width space A1 A1.
std::string TrimSpaces(std::string_view text);
std::string RemoveSpaces(std::string_view text);

// Cuts the text at every separator: an empty text gives no items, adjacent
// separators give empty items, and an empty piece after the last separator
// is dropped.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

// The text between the first `left` at or after `start` and the first `right`
// after it; empty when either marker is missing. Each "#引号" in a marker
// stands for a double quote.
std::string TextBetween(std::string_view text, std::string_view left, std::string_view right,
                        int start = 1, CaseSense sense = CaseSense::Sensitive);

// The text after the first ":" of a header line, trimmed; empty without a colon.
std::string HeaderValue(std::string_view line);

// 1-based index of the first item equal to `text` (exact bytes), or kNotFound.
int FindInList(const std::vector<std::string>& list, std::string_view text);

// The items of `text` split at `separator`, repeats dropped, joined again by
// the separator.
std::string JoinUnique(std::string_view text, std::string_view separator);
