#include "web/Url.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
  const char* address;
  const char* host;
  const char* hostWithPort;
  int port;
  const char* path;
};

TEST(UrlTest, HostPortAndPath) {
  const AddressCase cases[] = {
      {"HTTP://WWW.Example.COM:8080/A/b?X=1", "www.example.com", "www.example.com:8080", 8080, "/A/b?X=1"},
      {"example.com", "example.com", "example.com", 80, "/"},
      {"http://host", "host", "host", 80, "/"},
      {"http://host/", "host", "host", 80, "/"},
      {"http://host/a/b?x=1", "host", "host", 80, "/a/b?x=1"},
      {"https://secure.example/x", "secure.example", "secure.example", 443, "/x"},
      {"HTTPS://Secure.Example", "secure.example", "secure.example", 443, "/"},
      {"https://h:8443/p", "h", "h:8443", 8443, "/p"},
      {"http://127.0.0.1:1234/s?wd=site%3A%28a%29", "127.0.0.1", "127.0.0.1:1234", 1234, "/s?wd=site%3A%28a%29"},
      // Query without a path: no "/" after the host, so the path is "/".
      {"http://host?x=1", "host?x=1", "host?x=1", 80, "/"},
      {"http://h:abc/", "h", "h:abc", 0, "/"},  // a port that is not a number
      // Hosts whose names also occur inside the scheme.
      {"http://t/x", "t", "t", 80, "/x"},
      {"https://tp/y?z", "tp", "tp", 443, "/y?z"},
      {"http://host/a#frag", "host", "host", 80, "/a#frag"},
      // Ports: digits only, 1..65535; anything else reads as 0 (refused).
      {"http://h:1/", "h", "h:1", 1, "/"},
      {"http://h:65535/", "h", "h:65535", 65535, "/"},
      {"http://h:080/", "h", "h:080", 80, "/"},
      {"http://h:0/", "h", "h:0", 0, "/"},
      {"http://h:65536/", "h", "h:65536", 0, "/"},
      {"http://h:83630/", "h", "h:83630", 0, "/"},  // not 18094, its low 16 bits
      {"http://h:99999999999/", "h", "h:99999999999", 0, "/"},
      {"http://h:80a/", "h", "h:80a", 0, "/"},
      {"http://h:-1/", "h", "h:-1", 0, "/"},
      {"http://h:/", "h", "h:", 0, "/"},
      {"http://a:1:2/", "a", "a:1:2", 0, "/"},  // which of the two?
      // Bracketed IPv6 literals: the address inside, the port after "]:".
      {"http://[::1]:8080/x", "::1", "[::1]:8080", 8080, "/x"},
      {"http://[::1]/", "::1", "[::1]", 80, "/"},
      {"HTTPS://[FE80::1]/p?q", "fe80::1", "[fe80::1]", 443, "/p?q"},
      {"http://[::1]:65536/", "::1", "[::1]:65536", 0, "/"},
      {"http://[::1]x/", "::1", "[::1]x", 0, "/"},   // junk after the bracket
      {"http://[::1/", "[::1", "[::1", 0, "/"},      // never closed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UrlHost(c.address), c.host) << c.address;
    EXPECT_EQ(UrlHost(c.address, false, true), c.hostWithPort) << c.address;
    EXPECT_EQ(UrlPort(c.address), c.port) << c.address;
    EXPECT_EQ(UrlPath(c.address), c.path) << c.address;
  }
}

TEST(UrlTest, MainDomainKeepsTheLastTwoLabels) {
  EXPECT_EQ(UrlHost("http://pan.baidu.com/s/1", true), "baidu.com");
  EXPECT_EQ(UrlHost("http://[::1]:81/", true), "::1");  // no labels in an IPv6 literal
  EXPECT_EQ(UrlHost("http://a.b.example.com:81/", true, true), "example.com:81");
  EXPECT_EQ(UrlHost("http://localhost/", true), "localhost");
}

struct LevelsCase {
  const char* address;
  int levels;
  bool mainDomain;
  const char* expected;
};

TEST(UrlTest, HostByLevelsCountsLabelsFromTheRight) {
  const LevelsCase cases[] = {
      {"http://a.b.example.com/x", 0, true, "com"},
      {"http://a.b.example.com/x", 1, true, "example.com"},
      {"http://a.b.example.com/x", 1, false, "b.example.com"},
      {"https://a.b.example.com:99/x", 2, true, "b.example.com"},
      {"http://example.com/", 1, true, "example.com"},       // runs out of dots
      {"http://example.com/", 1, false, "example.com"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UrlHost(c.address, c.mainDomain, false, c.levels), c.expected)
        << c.address << " levels=" << c.levels << " main=" << c.mainDomain;
  }
}

TEST(UrlTest, IsHttpsLooksAtTheFirstFiveCharacters) {
  EXPECT_TRUE(IsHttpsAddress("https://x"));
  EXPECT_TRUE(IsHttpsAddress("HTTPS://x"));
  EXPECT_FALSE(IsHttpsAddress("http://x"));
  EXPECT_FALSE(IsHttpsAddress("http"));
  EXPECT_FALSE(IsHttpsAddress(""));
}

struct ResolveCase {
  const char* reference;
  const char* target;
};

// RFC 3986 section 5.4, against its base "http://a/b/c/d;p?q": the normal
// examples (5.4.1), then the abnormal ones (5.4.2) with the strict answer
// for "http:g".
TEST(UrlTest, ResolvesTheExamplesOfRfc3986) {
  constexpr const char* kBase = "http://a/b/c/d;p?q";
  const ResolveCase cases[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"g;x", "http://a/b/c/g;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../", "http://a/"},
      {"../../g", "http://a/g"},
      // 5.4.2
      {"../../../g", "http://a/g"},
      {"../../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g?y/../x", "http://a/b/c/g?y/../x"},
      {"g#s/./x", "http://a/b/c/g#s/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      {"http:g", "http:g"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveReference(kBase, c.reference), c.target) << c.reference;
}

TEST(UrlTest, ResolvesAgainstBasesWithoutAPathOrFolder) {
  const struct {
    const char* base;
    const char* reference;
    const char* target;
  } cases[] = {
      {"http://h", "g", "http://h/g"},  // an authority with an empty path merges under "/"
      {"http://h", "?y", "http://h?y"},
      {"http://h:81/a/b?q#f", "", "http://h:81/a/b?q"},  // the base's fragment never carries over
      {"https://h/a/", "//k:82/x/../y", "https://k:82/y"},
      {"HTTP://h/a", "HTTPS://K/Z", "HTTPS://K/Z"},  // kept as written
      {"http://h/a", "1a:b", "http://h/1a:b"},      // not a scheme: starts with a digit
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveReference(c.base, c.reference), c.target) << c.base << " " << c.reference;
}

TEST(UrlTest, RedirectTargetsAreHttpAddressesWithinTheBound) {
  constexpr const char* kFrom = "http://h:81/dir/page?q=1";
  const std::string longest = "/" + std::string(kMaxRedirectLocation - 1, 'x');
  const struct {
    std::string location;
    std::optional<std::string> target;
  } cases[] = {
      {"/a#frag", "http://h:81/a"},  // the fragment is not sent
      {"next?p=2", "http://h:81/dir/next?p=2"},
      {"?p=2", "http://h:81/dir/page?p=2"},
      {"//other/x", "http://other/x"},
      {"https://s/x#f", "https://s/x"},
      {"HTTPS://s/x", "HTTPS://s/x"},
      {"ftp://s/x", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"http:g", std::nullopt},      // no host
      {"http:///x", std::nullopt},   // an empty host
      {longest, "http://h:81" + longest},
      {longest + "y", std::nullopt},  // one past the bound
      {std::string(4000, 'z'), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RedirectTarget(kFrom, c.location), c.target) << c.location.substr(0, 40);
}

}  // namespace
