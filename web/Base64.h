#pragma once
// Base64 of RFC 4648 section 4 (the standard alphabet, with '=' padding):
// the proxy credentials of Basic authentication and the protected password
// of the settings file. Windows-free.

#include <optional>
#include <string>
#include <string_view>

std::string Base64Encode(std::string_view bytes);

// The bytes `text` encodes; nothing when it is not canonical base64 (a
// character outside the alphabet, a length not a multiple of four, padding
// anywhere but at the end, or padded bits that are not zero).
std::optional<std::string> Base64Decode(std::string_view text);
