#pragma once
// Case folding for case-insensitive matching as the scripting runtime's
// regular expressions do it: only the ASCII letters have a case (its RegExp
// object finds no match for "\uFF21" in "\uFF41", nor "\u00E0" in "\u00C0",
// with IgnoreCase set). Windows-free.

inline char16_t FoldCase(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
}
