#pragma once
// UTF-8 validity, as RFC 3629 defines it: no overlong forms, no surrogates,
// nothing past U+10FFFF. No Windows dependency.

#include <cstddef>
#include <string_view>

// The length of the well-formed UTF-8 sequence `text` starts with; 0 when it
// starts with none (or is empty).
std::size_t Utf8SequenceLength(std::string_view text);

// True when the whole text is well-formed UTF-8; the empty text is.
bool IsValidUtf8(std::string_view text);
