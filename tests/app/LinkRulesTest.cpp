#include "app/LinkRules.h"

#include <gtest/gtest.h>

namespace {

struct LinkCase {
  const char* link;
  bool opened;
};

TEST(LinkRulesTest, OnlyWebAddressesAreOpened) {
  const LinkCase cases[] = {
      {"http://pan.baidu.com/s/1", true},
      {"https://pan.baidu.com/s/1", true},
      {"HTTP://PAN.BAIDU.COM/S/1", true},
      {"hTtPs://x", true},
      {"http://", true},  // nothing after the scheme: the browser shows an error, nothing runs
      {"", false},        // "no focused row"
      {"http:/x", false},
      {"http:", false},
      {"https:x", false},
      {"ftp://x/y", false},
      {"file:///C:/Windows/System32/calc.exe", false},
      {"C:\\Windows\\System32\\calc.exe", false},
      {"\\\\server\\share", false},
      {"javascript:alert(1)", false},
      {" http://x", false},  // a leading space is not a web address
      {"calc.exe", false},
      {"httpx://x", false},
      {"双击打开", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebLink(c.link), c.opened) << c.link;
}

}  // namespace
