#include "web/WebRequestRules.h"

#include <gtest/gtest.h>

namespace {

struct FlagsCase {
  const char* url;
  CookieHandling cookies;
  Redirects redirects;
  std::uint32_t expected;
};

TEST(WebRequestRulesTest, RequestFlags) {
  const FlagsCase cases[] = {
      {"http://h/", CookieHandling::WinInet, Redirects::Follow, 0x80000000u | 0x10u | 0x4000u},
      {"https://h/", CookieHandling::WinInet, Redirects::Follow, 0x80000000u | 0x10u | 0x800000u},
      {"HTTPS://h/", CookieHandling::WinInet, Redirects::Follow, 0x80000000u | 0x10u | 0x800000u},
      {"http://h/", CookieHandling::Caller, Redirects::Follow, 0x80000000u | 0x10u | 0x80000u | 0x4000u},
      {"http://h/", CookieHandling::WinInet, Redirects::DoNotFollow, 0x80000000u | 0x10u | 0x200000u | 0x4000u},
      {"https://h/", CookieHandling::Caller, Redirects::DoNotFollow,
       0x80000000u | 0x10u | 0x80000u | 0x200000u | 0x800000u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RequestFlags(c.url, c.cookies, c.redirects), c.expected) << c.url;
  }
}

struct AgentCase {
  const char* headers;
  std::string expected;
};

TEST(WebRequestRulesTest, RequestAgent) {
  const AgentCase cases[] = {
      {"", std::string(kDefaultUserAgent)},
      {"Accept: x", std::string(kDefaultUserAgent)},
      {"User-Agent: Mine/1.0\r\nAccept: x", "Mine/1.0"},
      {"Accept: x\r\nUser-Agent:  Mine/1.0 \r\nX: y", "Mine/1.0"},
      // Last line: no CR LF after it, so the value is read from the line.
      {"User-Agent: Mine/1.0", "Mine/1.0"},
      // Found case-insensitively; the exact-case reading fails.
      {"user-agent: X", "X"},
      // Read from its own line, not from the first colon of the whole text.
      {"Accept: a\r\nuser-agent: X", "X"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RequestAgent(c.headers), c.expected) << c.headers;
  }
}

struct HeadersCase {
  const char* given;
  const char* cookies;
  const char* expected;
};

TEST(WebRequestRulesTest, AppendDefaultHeaders) {
  const char* url = "http://h/p";
  const HeadersCase cases[] = {
      {"", "",
       "Referer: http://h/p\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
       "Content-Type: application/x-www-form-urlencoded"},
      {"", "a=1; b=2",
       "Referer: http://h/p\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
       "Content-Type: application/x-www-form-urlencoded\r\nCookie: a=1; b=2"},
      {"X: 1", "",
       "X: 1\r\nReferer: http://h/p\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
       "Content-Type: application/x-www-form-urlencoded"},
      {"Referer: r\r\nAccept: text/html\r\nAccept-Language: en\r\nContent-Type: text/plain", "",
       "Referer: r\r\nAccept: text/html\r\nAccept-Language: en\r\nContent-Type: text/plain"},
      // The search is case-sensitive: a lower-case referer line gets a second Referer.
      {"referer: r", "",
       "referer: r\r\nReferer: http://h/p\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
       "Content-Type: application/x-www-form-urlencoded"},
      // "Accept-Language:" does not contain "Accept:".
      {"Accept-Language: en", "",
       "Accept-Language: en\r\nReferer: http://h/p\r\nAccept: */*\r\n"
       "Content-Type: application/x-www-form-urlencoded"},
  };
  for (const auto& c : cases) {
    std::string headers = c.given;
    AppendDefaultHeaders(headers, url, c.cookies);
    EXPECT_EQ(headers, c.expected) << c.given;
  }
}

TEST(WebRequestRulesTest, AppendingTwiceAddsOnlyTheCookieLineAgain) {
  // A caller reusing one variable sends the first call's Referer again.
  std::string headers;
  AppendDefaultHeaders(headers, "http://first/", "");
  AppendDefaultHeaders(headers, "http://second/", "c=1");
  EXPECT_EQ(headers,
            "Referer: http://first/\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nCookie: c=1");
}

struct ResponseCase {
  const char* raw;
  std::optional<std::string> redirect;
  const char* cookies;
};

TEST(WebRequestRulesTest, ReadResponseHeaders) {
  const ResponseCase cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", std::nullopt, ""},
      {"HTTP/1.1 302 Found\r\nLocation: http://x/y?z=1\r\n\r\n", "http://x/y?z=1", ""},
      {"HTTP/1.1 302 Found\r\nLocation: /a\r\nLocation: /b\r\n\r\n", "/b", ""},
      {"HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=deleted; expires=Thu, 01 Jan 1970 00:00:00 GMT\r\n\r\n",
       std::nullopt, "a=1; b=deleted"},
      // A cookie without attributes is read to the end of its line.
      {"HTTP/1.1 200 OK\r\nSet-Cookie: s=1\r\nSet-Cookie:  t=2 ; path=/\r\n", std::nullopt, "s=1; t=2"},
      {"", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    ResponseHeaderFacts facts = ReadResponseHeaders(c.raw);
    EXPECT_EQ(facts.redirectTarget, c.redirect) << c.raw;
    EXPECT_EQ(facts.returnedCookies, c.cookies) << c.raw;
  }
}

// 40,000 header lines, as a hostile server may send: every Set-Cookie pair in
// order and the last Location, read in one pass (a reading that searched from
// the start of the text for every line took half a minute here).
TEST(WebRequestRulesTest, ReadResponseHeadersOfFortyThousandLines) {
  constexpr int kLines = 40000;
  std::string raw = "HTTP/1.1 302 Found\r\n";
  std::string cookies;
  for (int i = 0; i < kLines; ++i) {
    const std::string n = std::to_string(i);
    if (i % 97 == 0) {
      raw += "Set-Cookie: c" + n + "=" + n + "; path=/\r\n";
      cookies += (cookies.empty() ? "c" : "; c") + n + "=" + n;
    } else if (i % 1000 == 999) {
      raw += "Location: /hop" + n + "\r\n";
    } else {
      raw += "X-Line-" + n + ": \xD6\xD0\xCE\xC4 value " + n + "\r\n";  // 中文 in the value
    }
  }
  raw += "\r\n";
  ResponseHeaderFacts facts = ReadResponseHeaders(raw);
  EXPECT_EQ(facts.redirectTarget, "/hop39999");
  EXPECT_EQ(facts.returnedCookies, cookies);
}

}  // namespace
