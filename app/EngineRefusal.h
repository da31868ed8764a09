#pragma once
// Telling a refusal of the search engine from an empty answer. No Windows
// dependency.
//
// The engine answers queries it takes for automated ones with a verification
// page instead of results, often after sending the request on to its
// verification host (wappass.<engine domain>). Such a page has no estimate
// and no hits, so without this check the user would see "资源数:" and an
// empty list, as if nothing had been found.

#include <string_view>

// The title the engine's verification page carries.
inline constexpr std::string_view kVerificationPhrase = "百度安全验证";
// The first label of the engine's verification host.
inline constexpr std::string_view kVerificationHostPrefix = "wappass.";

// True when a fetched page is the engine's verification page: its text
// (code page 936) contains kVerificationPhrase, found at a character
// boundary, or the request ended on a host (`finalAddress`, the last address
// requested after redirects) whose name begins with kVerificationHostPrefix,
// in any letter case. The host alone is enough: the verification host may be
// unreachable, and then there is no page text at all.
bool IsEngineRefusal(std::string_view pageText, std::string_view finalAddress);
