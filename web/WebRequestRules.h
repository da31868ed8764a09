#pragma once
// The parts of WebRequest that need no network: the agent name, the request
// flags, the default header lines and the reading of the response headers.
// Kept free of Windows so they can be tested alone and under sanitizers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The agent name given to WinINet when the caller's headers name none.
inline constexpr std::string_view kDefaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; QW9RT; .NET CLR 2.0.50727; "
    ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022)";

// WinINet request flags (values from wininet.h; WebRequest.cpp checks them).
inline constexpr std::uint32_t kFlagReload = 0x80000000u;
inline constexpr std::uint32_t kFlagNeedFile = 0x00000010u;
inline constexpr std::uint32_t kFlagNoCookies = 0x00080000u;
inline constexpr std::uint32_t kFlagNoAutoRedirect = 0x00200000u;
inline constexpr std::uint32_t kFlagSecure = 0x00800000u;
inline constexpr std::uint32_t kFlagIgnoreRedirectToHttps = 0x00004000u;

enum class CookieHandling { WinInet, Caller };  // Caller: a cookies variable was supplied
enum class Redirects { Follow, DoNotFollow };

// Always reload and keep a file; with caller cookies WinINet neither sends nor
// stores cookies of its own; https gets the secure flag, http ignores a
// redirect to https.
std::uint32_t RequestFlags(std::string_view url, CookieHandling cookies, Redirects redirects);

// The agent: the value of the caller's User-Agent line when the headers have
// one (its name in any case), else kDefaultUserAgent.
std::string RequestAgent(std::string_view extraHeaders);

// Appends Referer, Accept, Accept-Language and Content-Type lines, each only
// when the header text does not contain its name yet (case-sensitive), and a
// Cookie line when `cookies` is not empty. Lines are joined by CR LF, with no
// trailing CR LF.
void AppendDefaultHeaders(std::string& headers, std::string_view url, std::string_view cookies);

// What the response headers say for the caller.
struct ResponseHeaderFacts {
  std::optional<std::string> redirectTarget;  // the last Location value, if any
  std::string returnedCookies;  // "a=1; b=2" from the Set-Cookie lines, in order
};

// Reads Location and Set-Cookie lines from raw headers (lines split at CR LF).
// A Set-Cookie pair runs to the first ";" after the name, or to the line's end.
ResponseHeaderFacts ReadResponseHeaders(std::string_view rawHeaders);
