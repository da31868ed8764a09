#pragma once
// Case folding of UTF-16 units for case-insensitive matching, the way the
// scripting runtime's regular expressions compare letters: both sides are
// mapped to their simple upper case, except that a unit outside ASCII never
// folds into ASCII. Covers Latin (with the precomposed pinyin letters), Greek,
// Cyrillic and the full-width Latin letters; every other unit folds to itself.
// Windows-free.

#include <cstdint>

// The unit both `unit` and its other-case partners fold to.
char16_t FoldCase(char16_t unit);
