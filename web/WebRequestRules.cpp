#include "web/WebRequestRules.h"

#include "web/Text.h"
#include "web/Url.h"

std::uint32_t RequestFlags(std::string_view url, CookieHandling cookies, Redirects redirects) {
  std::uint32_t flags = kFlagReload | kFlagNeedFile;
  if (cookies == CookieHandling::Caller) flags |= kFlagNoCookies;
  if (redirects == Redirects::DoNotFollow) flags |= kFlagNoAutoRedirect;
  flags |= IsHttpsAddress(url) ? kFlagSecure : kFlagIgnoreRedirectToHttps;
  return flags;
}

std::string RequestAgent(std::string_view extraHeaders) {
  if (FindText(extraHeaders, "User-Agent:", 1, CaseSense::Insensitive) == kNotFound)
    return std::string(kDefaultUserAgent);
  // The exact-case reading fails for a name in another case or a last line
  // without CR LF; the value is then read from the line that names the agent.
  std::string agent = TrimSpaces(TextBetween(extraHeaders, "User-Agent:", "\r\n"));
  if (agent.empty()) {
    for (const auto& line : SplitText(extraHeaders, "\r\n")) {
      if (FindText(line, "User-Agent:", 1, CaseSense::Insensitive) != kNotFound) return HeaderValue(line);
    }
  }
  return agent;
}

void AppendDefaultHeaders(std::string& headers, std::string_view url, std::string_view cookies) {
  auto lacks = [&](std::string_view name) { return FindText(headers, name) == kNotFound; };
  if (lacks("Referer:")) {
    headers += headers.empty() ? "Referer: " : "\r\nReferer: ";
    headers += url;
  }
  if (lacks("Accept:")) headers += "\r\nAccept: */*";
  if (lacks("Accept-Language:")) headers += "\r\nAccept-Language: zh-cn";
  if (lacks("Content-Type:")) headers += "\r\nContent-Type: application/x-www-form-urlencoded";
  if (!cookies.empty()) {
    headers += "\r\nCookie: ";
    headers += cookies;
  }
}

namespace {
// The pair of a Set-Cookie line: from after the name to the first ";", or to
// the end of the line when the cookie has no attributes.
std::string CookiePairOf(std::string_view line) {
  int name = FindText(line, "Set-Cookie:");
  if (name == kNotFound) return {};
  std::string rest = Mid(line, name + static_cast<int>(std::string_view("Set-Cookie:").size()));
  int semicolon = FindText(rest, ";");
  return semicolon == kNotFound ? rest : Mid(rest, 1, semicolon - 1);
}
}  // namespace

ResponseHeaderFacts ReadResponseHeaders(std::string_view rawHeaders) {
  ResponseHeaderFacts facts;
  for (const auto& line : SplitText(rawHeaders, "\r\n")) {
    if (FindText(line, "Location:") != kNotFound) facts.redirectTarget = HeaderValue(line);
    if (FindText(line, "Set-Cookie") != kNotFound) {
      facts.returnedCookies += TrimSpaces(CookiePairOf(line));
      facts.returnedCookies += "; ";
    }
  }
  if (facts.returnedCookies.size() >= 2) facts.returnedCookies.resize(facts.returnedCookies.size() - 2);
  return facts;
}
