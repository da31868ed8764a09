// Byte-string helpers over code-page-936 text. String literals in this project
// are compiled as GBK, so "中文" here is the four bytes D6 D0 CE C4.
#include "web/Text.h"

#include <gtest/gtest.h>

namespace {

// A double-byte character whose second byte is the ASCII letter "A" (0x41),
// and one whose second byte is A1, the first half of a full-width space.
constexpr const char* kTrailA = "\x81\x41";
constexpr const char* kTrailA1 = "\xB0\xA1";  // 啊
constexpr const char* kFullWidthSpace = "\xA1\xA1";

TEST(TextTest, LiteralsAreGbk) {
  EXPECT_EQ(std::string("中文"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(std::string(kTrailA1), "啊");
}

struct FindCase {
  const char* text;
  const char* what;
  int start;
  CaseSense sense;
  int expected;
};

TEST(TextTest, FindTextIsOneBasedAndDoubleByteAware) {
  const std::string trailA = kTrailA;
  const FindCase cases[] = {
      {"abcabc", "bc", 1, CaseSense::Sensitive, 2},
      {"abcabc", "bc", 3, CaseSense::Sensitive, 5},
      {"abcabc", "bc", 6, CaseSense::Sensitive, kNotFound},
      {"abc", "abcd", 1, CaseSense::Sensitive, kNotFound},
      {"abc", "", 2, CaseSense::Sensitive, 2},
      {"abc", "", 4, CaseSense::Sensitive, 4},  // just past the end
      {"abc", "", 5, CaseSense::Sensitive, kNotFound},
      {"", "a", 1, CaseSense::Sensitive, kNotFound},
      {"ABC", "b", 1, CaseSense::Sensitive, kNotFound},
      {"ABC", "b", 1, CaseSense::Insensitive, 2},
      {"abc", "b", 0, CaseSense::Sensitive, 2},  // a start before 1 counts as 1
      // The "A" inside the double-byte character is its second byte, not a letter.
      {kTrailA, "A", 1, CaseSense::Sensitive, kNotFound},
      {"\x81\x41" "A", "A", 1, CaseSense::Sensitive, 3},
      {"\x81\x41" "a", "A", 1, CaseSense::Insensitive, 3},
      // Second bytes are never case-folded: 81 41 and 81 61 are different characters.
      {"\x81\x61", kTrailA, 1, CaseSense::Insensitive, kNotFound},
      {"x中文", "文", 1, CaseSense::Sensitive, 4},
      // D0 CE is the seam between 中 and 文; it must not be found there.
      {"中文", "\xD0\xCE", 1, CaseSense::Sensitive, kNotFound},
      // A start inside a double-byte character moves on to the next character.
      {"中中", "中", 2, CaseSense::Sensitive, 3},
      // A lone lead byte at the end is a character of its own.
      {"a\x81", "\x81", 1, CaseSense::Sensitive, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindText(c.text, c.what, c.start, c.sense), c.expected)
        << "text=" << c.text << " what=" << c.what << " start=" << c.start;
  }
}

TEST(TextTest, FindTextReverseOnlyLooksBeforeTheStart) {
  EXPECT_EQ(FindTextReverse("a.b.c", "."), 4);
  EXPECT_EQ(FindTextReverse("a.b.c", ".", 4), 2);
  EXPECT_EQ(FindTextReverse("a.b.c", ".", 2), kNotFound);
  EXPECT_EQ(FindTextReverse("abc", "."), kNotFound);
  EXPECT_EQ(FindTextReverse("ab:cd:", ":", 7), 6);
  // The seam of two double-byte characters is not a place.
  EXPECT_EQ(FindTextReverse("中文", "\xD0\xCE"), kNotFound);
}

TEST(TextTest, MidCountsFromOne) {
  EXPECT_EQ(Mid("abcdef", 1, 3), "abc");
  EXPECT_EQ(Mid("abcdef", 4), "def");
  EXPECT_EQ(Mid("abcdef", 6, 10), "f");
  EXPECT_EQ(Mid("abcdef", 7), "");
  EXPECT_EQ(Mid("abcdef", 0), "");
  EXPECT_EQ(Mid("abcdef", 2, 0), "");
}

TEST(TextTest, LowerTextLeavesDoubleByteCharactersAlone) {
  EXPECT_EQ(LowerText("HTTP://Host"), "http://host");
  EXPECT_EQ(LowerText(std::string(kTrailA) + "AB"), std::string(kTrailA) + "ab");
}

TEST(TextTest, ReplaceAllReplacesEveryWholeCharacterOccurrence) {
  EXPECT_EQ(ReplaceAll("a-b-c", "-", "+"), "a+b+c");
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAll(std::string(kTrailA) + "A", "A", "z"), std::string(kTrailA) + "z");
}

struct TrimCase {
  std::string text;
  std::string trimmed;
  std::string withoutSpaces;
};

TEST(TextTest, TrimAndRemoveSpacesKnowTheFullWidthSpace) {
  const std::string fw = kFullWidthSpace;
  const TrimCase cases[] = {
      {"  a b  ", "a b", "ab"},
      {fw + "a" + fw + "b" + fw + " ", "a" + fw + "b", "ab"},
      {"", "", ""},
      {"   ", "", ""},
      {fw + fw, "", ""},
      // 啊 (B0 A1) followed by a full-width space: the space goes, 啊 stays whole.
      {std::string(kTrailA1) + fw, kTrailA1, kTrailA1},
      // A1 as the second byte of 啊 and A1 opening the next character are not a space.
      {std::string(kTrailA1) + "\xA1\xB0", std::string(kTrailA1) + "\xA1\xB0", std::string(kTrailA1) + "\xA1\xB0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimSpaces(c.text), c.trimmed) << c.text;
    EXPECT_EQ(RemoveSpaces(c.text), c.withoutSpaces) << c.text;
  }
}

TEST(TextTest, SplitTextKeepsInnerEmptyItemsButNotATrailingOne) {
  using Items = std::vector<std::string>;
  EXPECT_EQ(SplitText("", ";"), Items{});
  EXPECT_EQ(SplitText("a", ";"), Items{"a"});
  EXPECT_EQ(SplitText("a;;b", ";"), (Items{"a", "", "b"}));
  EXPECT_EQ(SplitText("a;b;", ";"), (Items{"a", "b"}));
  EXPECT_EQ(SplitText(";a", ";"), (Items{"", "a"}));
  EXPECT_EQ(SplitText("a\r\nb\r\n\r\n", "\r\n"), (Items{"a", "b", ""}));
  EXPECT_EQ(SplitText("x; y; x", "; "), (Items{"x", "y", "x"}));
}

struct BetweenCase {
  const char* text;
  const char* left;
  const char* right;
  int start;
  CaseSense sense;
  const char* expected;
};

TEST(TextTest, TextBetween) {
  const BetweenCase cases[] = {
      {"a[b]c", "[", "]", 1, CaseSense::Sensitive, "b"},
      {"a[bc", "[", "]", 1, CaseSense::Sensitive, ""},
      {"abc]", "[", "]", 1, CaseSense::Sensitive, ""},
      {"[]", "[", "]", 1, CaseSense::Sensitive, ""},
      {"[1][2]", "[", "]", 2, CaseSense::Sensitive, "2"},
      // The right marker is searched after the left one, not before it.
      {"]x[y]", "[", "]", 1, CaseSense::Sensitive, "y"},
      {"<A>v</A>", "<a>", "</a>", 1, CaseSense::Insensitive, "v"},
      {"<A>v</A>", "<a>", "</a>", 1, CaseSense::Sensitive, ""},
      // "#引号" in a marker stands for a double quote.
      {"href=\"link\" x", "href=#引号", "#引号", 1, CaseSense::Sensitive, "link"},
      {"User-Agent: X\r\nA: b", "User-Agent:", "\r\n", 1, CaseSense::Sensitive, " X"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.sense), c.expected) << c.text;
  }
}

TEST(TextTest, HeaderValueIsTheTrimmedTextAfterTheFirstColon) {
  EXPECT_EQ(HeaderValue("Location:  http://x:81/y "), "http://x:81/y");
  EXPECT_EQ(HeaderValue("no colon"), "");
  EXPECT_EQ(HeaderValue("Name:"), "");
  EXPECT_EQ(HeaderValue("Name:\xA1\xA1value\xA1\xA1"), "value");
}

TEST(TextTest, FindInListAndJoinUnique) {
  const std::vector<std::string> list{"a", "b", "a"};
  EXPECT_EQ(FindInList(list, "a"), 1);
  EXPECT_EQ(FindInList(list, "b"), 2);
  EXPECT_EQ(FindInList(list, "A"), kNotFound);
  EXPECT_EQ(FindInList({}, ""), kNotFound);

  EXPECT_EQ(JoinUnique("x; y; x", "; "), "x; y");
  EXPECT_EQ(JoinUnique("x", "; "), "x");
  EXPECT_EQ(JoinUnique("", "; "), "");
  EXPECT_EQ(JoinUnique("a;b;a;c;b", ";"), "a;b;c");
}

}  // namespace
