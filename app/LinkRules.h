#pragma once
// Which links the program hands to the shell. No Windows dependency.
//
// A result's link is scraped from a web page, and the shell's open action
// does much more than browse: it runs programs, opens files and network
// shares. Only web addresses are ever opened.

#include <string_view>

// True when `link` begins with "http://" or "https://", in any letter case.
// Everything else is refused, the empty text included.
bool IsWebLink(std::string_view link);
