#pragma once
// Splitting a web address into host, port and path, and resolving the
// target of a redirect. Addresses are code-page-936 byte strings; an address
// without a scheme is read as plain HTTP. No Windows dependency.

#include <cstddef>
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

// The longest Location value a redirect may carry, far above any real one.
inline constexpr std::size_t kMaxRedirectLocation = 2048;

// The target of `reference` resolved against the absolute address `base` as
// RFC 3986 section 5.2 describes (strict: a reference with a scheme is taken
// as absolute, "http:g" included), dot segments removed, fragment kept. The
// scheme is recognised by the grammar of RFC 3986 3.1 (a letter, then
// letters, digits, "+", "-" or "."); the texts are not checked further and
// no character is encoded or decoded.
std::string ResolveReference(std::string_view base, std::string_view reference);

// Where a redirect's `location` leads from the address `from`: its
// ResolveReference without the fragment. Nothing when the location is longer
// than kMaxRedirectLocation or the target is not an "http" or "https"
// address (any case) with a host; the redirect is then not to be followed.
std::optional<std::string> RedirectTarget(std::string_view from, std::string_view location);
