#pragma once
// Splitting a web address into host, port and path. Addresses are
// code-page-936 byte strings; an address without a scheme is read as plain
// HTTP. No Windows dependency.

#include <optional>
#include <string>
#include <string_view>

// The lower-cased host of the address. `mainDomain` keeps only the last two
// labels; `keepPort` keeps a ":port" suffix. A bracketed IPv6 literal
// ("http://[::1]:8080/") gives the address inside the brackets ("::1"), or
// the whole "[::1]:8080" with `keepPort`. With `levels` the host is read by
// counting labels from the right instead (a form kept for callers that need
// it; WebRequest uses the plain one).
std::string UrlHost(std::string_view address, bool mainDomain = false, bool keepPort = false,
                    std::optional<int> levels = std::nullopt);

// The explicit port, else 443 for an address beginning "https" (any case),
// else 80. A port that is not all digits or lies outside 1..65535 gives 0,
// which WebRequest refuses: "h:83630" must not reach port 18094, the value
// cut to 16 bits, nor "h:80a" port 80.
int UrlPort(std::string_view address);

// Path and query from the first "/" after the host to the end; "/" when the
// address has none.
std::string UrlPath(std::string_view address);

// True when the first five characters, lower-cased, are "https".
bool IsHttpsAddress(std::string_view address);
