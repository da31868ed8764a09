#include "web/Cookies.h"

#include <gtest/gtest.h>

namespace {

struct MergeCase {
  const char* older;
  const char* newer;
  const char* merged;
  const char* newerAfter;  // the newer text loses its spaces
};

TEST(CookiesTest, MergeCookies) {
  const MergeCase cases[] = {
      {"a=1; b=2", "b=3; c=4", "b=3; c=4; a=1", "b=3;c=4"},
      {"a=1; b=2", "b=deleted", "a=1", "b=deleted"},
      {"", "", "", ""},
      {"", "s=1", "s=1", "s=1"},
      {"s=1", "", "s=1", ""},
      // What WebRequest does with a response that sets a=1 and deletes b.
      {"b=2", "a=1; b=deleted", "a=1", "a=1;b=deleted"},
      // Repeats of one name in the old text are kept once.
      {"a=1; a=1", "", "a=1", ""},
      {"a=1", "a=deleted", "", "a=deleted"},
      // A value that merely contains "deleted" is not a deletion.
      {"", "a=undeleted1", "a=undeleted1", "a=undeleted1"},
      // Cookie values are bytes: a byte that would open a double-byte
      // character in code page 936 never takes the separator after it along.
      {"y=1", "x=\xCD", "x=\xCD; y=1", "x=\xCD"},
      {"x=\xCD; y=1", "", "x=\xCD; y=1", ""},
      {"a=\x81 ;b\xFE=2", "b\xFE=3", "b\xFE=3; a=\x81", "b\xFE=3"},
      {"a=1; b=2", "b=\xA1;a=deleted", "b=\xA1", "b=\xA1;a=deleted"},
      // A1 A1 is two bytes of a value here, not a full-width space.
      {"", "a=\xA1\xA1", "a=\xA1\xA1", "a=\xA1\xA1"},
      // A response that sets one cookie twice means the later value, also
      // when the later one deletes it.
      {"", "a=1;a=2", "a=2", "a=1;a=2"},
      {"a=0; b=1", "a=1; b=2; a=3", "b=2; a=3", "a=1;b=2;a=3"},
      {"a=0", "a=1; a=deleted", "", "a=1;a=deleted"},
  };
  for (const auto& c : cases) {
    std::string older = c.older, newer = c.newer;
    EXPECT_EQ(MergeCookies(older, newer), c.merged) << c.older << " + " << c.newer;
    EXPECT_EQ(older, c.merged);
    EXPECT_EQ(newer, c.newerAfter);
    std::string nothing;
    EXPECT_EQ(MergeCookies(older, nothing), c.merged) << "merged again: " << c.merged;
  }
}

TEST(CookiesTest, CookieNameAndHasCookieName) {
  EXPECT_EQ(CookieName(" a = 1"), "a");
  EXPECT_EQ(CookieName("flag"), "flag");
  EXPECT_EQ(CookieName("k=v=w"), "k");
  EXPECT_EQ(CookieName("=v"), "");
  EXPECT_EQ(CookieName("k\xCD=v"), "k\xCD");
  EXPECT_TRUE(HasCookieName({"x=1", " y=2"}, "y"));
  EXPECT_FALSE(HasCookieName({"x=1", "yy=2"}, "y"));
  EXPECT_FALSE(HasCookieName({}, "y"));
}

}  // namespace
