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
  };
  for (const auto& c : cases) {
    std::string older = c.older, newer = c.newer;
    EXPECT_EQ(MergeCookies(older, newer), c.merged) << c.older << " + " << c.newer;
    EXPECT_EQ(older, c.merged);
    EXPECT_EQ(newer, c.newerAfter);
  }
}

TEST(CookiesTest, CookieNameAndHasCookieName) {
  EXPECT_EQ(CookieName(" a = 1"), "a");
  EXPECT_EQ(CookieName("flag"), "flag");
  EXPECT_EQ(CookieName("k=v=w"), "k");
  EXPECT_EQ(CookieName("=v"), "");
  EXPECT_TRUE(HasCookieName({"x=1", " y=2"}, "y"));
  EXPECT_FALSE(HasCookieName({"x=1", "yy=2"}, "y"));
  EXPECT_FALSE(HasCookieName({}, "y"));
}

}  // namespace
