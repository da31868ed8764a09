// RegexMatcher over each engine: the built-in one (the default) and the
// scripting runtime's RegExp object. Texts are code-page-936 (this project
// compiles its narrow literals as GBK).
#include "match/RegexMatcher.h"

#include <gtest/gtest.h>

#include <thread>

#include "text/Encoding.h"

namespace {

// Parameterised by engine kind so each TEST_P below runs once per engine; the fixture holds no
// state, and every test builds its own RegexMatcher from GetParam().
class RegexMatcherTest : public ::testing::TestWithParam<RegexEngineKind> {};

// The name generator turns the parameter into the suffix shown in test names, such as
// Engines/RegexMatcherTest.EstimatePhrase/Builtin.
INSTANTIATE_TEST_SUITE_P(Engines, RegexMatcherTest,
                         ::testing::Values(RegexEngineKind::Builtin, RegexEngineKind::VbScript),
                         [](const auto& info) {
                           return info.param == RegexEngineKind::Builtin ? "Builtin" : "VbScript";
                         });

TEST_P(RegexMatcherTest, EstimatePhrase) {
  RegexMatcher matcher(GetParam());
  const std::string page = "<div>百度为您找到相关结果约1,230个</div>\n<p>x</p>";
  // Create compiles the pattern and runs it over the whole subject; the queries below read that
  // stored result, with match and group numbers counted from 1.
  ASSERT_TRUE(matcher.Create("百度为您找到相关结果约(.*)个<", page));
  EXPECT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.SubMatchText(1, 1), "1,230");
  EXPECT_EQ(matcher.SubMatchCount(), 1);
  EXPECT_EQ(matcher.Pattern(), "百度为您找到相关结果约(.*)个<");
}

TEST_P(RegexMatcherTest, CaseInsensitiveUnlessAsked) {
  RegexMatcher matcher(GetParam());
  // By default case is ignored, and MatchText returns the subject's spelling "HELLO", not the
  // pattern's.
  ASSERT_TRUE(matcher.Create("hello", "say HELLO"));
  EXPECT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.MatchText(1), "HELLO");
  MatchOptions exact;
  exact.caseSensitive = true;
  // A second Create on the same matcher replaces the earlier result, so the count drops to 0 under
  // caseSensitive.
  ASSERT_TRUE(matcher.Create("hello", "say HELLO", exact));
  EXPECT_EQ(matcher.MatchCount(), 0);
}

TEST_P(RegexMatcherTest, QuoteMarkersStandForDoubleQuotes) {
  const std::string subject = "<a href=\"x.html\" target=\"_blank\">";
  RegexMatcher matcher(GetParam());
  MatchOptions quoted;
  quoted.quoteMarkers = true;
  // With quoteMarkers each "#引号" becomes a double quote before compiling, which Pattern() then
  // reports, so the capture between the quotes yields "x.html".
  ASSERT_TRUE(matcher.Create("href=#引号(.*)#引号 target", subject, quoted));
  EXPECT_EQ(matcher.SubMatchText(1, 1), "x.html");
  EXPECT_EQ(matcher.Pattern(), "href=\"(.*)\" target");
  // Without the switch the marker is matched literally.
  ASSERT_TRUE(matcher.Create("href=#引号(.*)#引号 target", subject));
  EXPECT_EQ(matcher.MatchCount(), 0);
  // Without the switch the marker is ordinary text: "#引号" finds itself once in "a#引号b".
  ASSERT_TRUE(matcher.Create("#引号", "a#引号b"));
  EXPECT_EQ(matcher.MatchCount(), 1);
}

TEST_P(RegexMatcherTest, DotStopsAtTheEndOfALine) {
  const std::string page =
      "<h3><a href=\"http://one/\">first</a></h3>\n"
      "<h3><a href=\"http://two/\">second</a></h3>\n";
  RegexMatcher matcher(GetParam());
  // The greedy ".*" does not run past the line end, so the page gives two matches instead of one
  // spanning both lines.
  ASSERT_TRUE(matcher.Create("href=\"(.*)\">(.*)</a>", page));
  ASSERT_EQ(matcher.MatchCount(), 2);
  EXPECT_EQ(matcher.SubMatchText(1, 1), "http://one/");
  EXPECT_EQ(matcher.SubMatchText(2, 2), "second");
  // With CR LF line ends the hits stay on their lines as well.
  ASSERT_TRUE(matcher.Create("href=\"(.*)\">(.*)</a>", "<a href=\"a\">1</a>\r\n<a href=\"b\">2</a>\r\n"));
  // Still two matches: no capture reaches across the "\r\n".
  EXPECT_EQ(matcher.MatchCount(), 2);
}

TEST_P(RegexMatcherTest, GlobalOffFindsOnlyTheFirstMatch) {
  RegexMatcher matcher(GetParam());
  MatchOptions first;
  first.global = false;
  // With global off the scan stops after the first hit: "a" in "aaa" gives 1 here and 3 with the
  // defaults below.
  ASSERT_TRUE(matcher.Create("a", "aaa", first));
  EXPECT_EQ(matcher.MatchCount(), 1);
  ASSERT_TRUE(matcher.Create("a", "aaa"));
  EXPECT_EQ(matcher.MatchCount(), 3);
}

// One row of the table: the match number to ask for, its expected text and the expected byte
// offset.
struct PositionCase {
  std::string pattern;
  std::string subject;
  int match;
  std::string text;
  int position;  // 0-based byte offset in the code-page-936 subject
};

TEST_P(RegexMatcherTest, MatchTextAndPositions) {
  const PositionCase cases[] = {
      {"abc", "xyabc", 1, "abc", 2},
      {"a", "aa", 2, "a", 1},
      // Double-byte characters before the match take two bytes each but one
      // UTF-16 unit: the byte offset is found past the UTF-16 index.
      {"abc", "中文abc", 1, "abc", 4},
      {"文", "中文中文", 2, "文", 6},
      {"b", "中b", 1, "b", 2},
  };
  for (const auto& c : cases) {
    RegexMatcher matcher(GetParam());
    ASSERT_TRUE(matcher.Create(c.pattern, c.subject));
    // The sentinel makes a position that MatchText never wrote fail the check.
    int position = -99;
    EXPECT_EQ(matcher.MatchText(c.match, &position), c.text) << c.subject;
    EXPECT_EQ(position, c.position) << c.subject;
  }
}

TEST_P(RegexMatcherTest, SubMatchPositionsAreSearchedFromTheMatchStart) {
  RegexMatcher matcher(GetParam());
  // Match 2 is "56-78". Its group 2 "78" lies at byte 12: 中 takes 2 bytes, then " 12-34 56-" takes
  // 10.
  ASSERT_TRUE(matcher.Create("(\\d+)-(\\d+)", "中 12-34 56-78"));
  int position = -99;
  EXPECT_EQ(matcher.SubMatchText(2, 2, &position), "78");
  EXPECT_EQ(position, 12);
  // The same text earlier in the match is found first.
  ASSERT_TRUE(matcher.Create("(1)(1)", "x11"));
  // Group 2 really sits at byte 2, but the search from the match start meets the "1" at byte 1
  // first.
  EXPECT_EQ(matcher.SubMatchText(1, 2, &position), "1");
  EXPECT_EQ(position, 1);
}

TEST_P(RegexMatcherTest, NumbersOutOfRangeGiveEmptyText) {
  RegexMatcher matcher(GetParam());
  // Both matches are the text "a", and group 2 takes no part in either.
  ASSERT_TRUE(matcher.Create("(a)(b)?", "a a"));
  ASSERT_EQ(matcher.MatchCount(), 2);
  int position = 0;
  EXPECT_EQ(matcher.MatchText(0, &position), "");
  // An out-of-range match number leaves -2 in the position.
  EXPECT_EQ(position, -2);
  EXPECT_EQ(matcher.MatchText(3), "");
  EXPECT_EQ(matcher.SubMatchText(1, 0), "");
  EXPECT_EQ(matcher.SubMatchText(1, 3), "");
  EXPECT_EQ(matcher.SubMatchText(3, 1), "");
  // A group that took no part reads as empty.
  EXPECT_EQ(matcher.SubMatchText(1, 2), "");
  // SubMatchCount counts the pattern's groups, 2, even though group 2 matched nothing.
  EXPECT_EQ(matcher.SubMatchCount(), 2);
}

TEST_P(RegexMatcherTest, NoMatchesAndInvalidPatterns) {
  RegexMatcher matcher(GetParam());
  // Before any Create there is no pattern and no match.
  EXPECT_EQ(matcher.Pattern(), "");
  EXPECT_EQ(matcher.MatchCount(), 0);
  ASSERT_TRUE(matcher.Create("zzz", "abc"));
  EXPECT_EQ(matcher.MatchCount(), 0);
  EXPECT_EQ(matcher.SubMatchCount(), 0);
  // An unclosed group makes Create fail, and nothing from the previous call is left behind: the
  // count is 0 and every query is empty.
  EXPECT_FALSE(matcher.Create("(unclosed", "abc"));
  EXPECT_EQ(matcher.MatchCount(), 0);
  EXPECT_EQ(matcher.MatchText(1), "");
  EXPECT_EQ(matcher.SubMatchText(1, 1), "");
  // A good pattern after a bad one works again.
  EXPECT_TRUE(matcher.Create("b", "abc"));
  EXPECT_EQ(matcher.MatchCount(), 1);
}

TEST_P(RegexMatcherTest, ReplaceUsesGroupsAndLeavesTheMatchesAlone) {
  RegexMatcher matcher(GetParam());
  ASSERT_TRUE(matcher.Create("(\\w+)@(\\w+)", "mail a@b and c@d"));
  // Each match is rewritten with its groups swapped, so "a@b" becomes "b#a". The stored matches
  // stay, and the count is still 2.
  EXPECT_EQ(matcher.Replace("$2#$1"), "mail b#a and d#c");
  EXPECT_EQ(matcher.MatchCount(), 2);
  MatchOptions first;
  first.global = false;
  ASSERT_TRUE(matcher.Create("中", "中中", first));
  // With global off only the first "中" is replaced, and the double-byte replacement comes back as
  // GBK text.
  EXPECT_EQ(matcher.Replace("文"), "文中");
}

// A subject handed over as UTF-16 units reads exactly like the text it was
// made from: matches, groups and byte positions, page after page.
TEST_P(RegexMatcherTest, UnitsOfTheSubjectMatchLikeItsText) {
  struct UnitsCase {
    std::string pattern, subject;
  };
  // The cases cover mixed CR LF and LF line ends, "HREF" found by the case-insensitive default,
  // groups behind a double-byte character, an alternation, and no match at all.
  const UnitsCase cases[] = {
      {"href=\"(.*)\">(.*)</a>", "<a href=\"中\">文件</a>\r\n<a HREF=\"b\">2</a>\n"},
      {"(\\d+)-(\\d+)", "中 12-34 56-78"},
      {"a*b|a", "aaab aa"},
      {"zzz", "abc"},
  };
  // Both matchers are reused across the cases. One is fed the GBK text and the other its
  // GbkToUtf16 units, and both must report byte positions in the GBK text.
  RegexMatcher fromText(GetParam()), fromUnits(GetParam());
  for (const auto& c : cases) {
    ASSERT_TRUE(fromText.Create(c.pattern, c.subject));
    ASSERT_TRUE(fromUnits.Create(c.pattern, GbkToUtf16(c.subject)));
    ASSERT_EQ(fromUnits.MatchCount(), fromText.MatchCount()) << c.subject;
    for (int m = 1; m <= fromText.MatchCount(); ++m) {
      // The two sentinels differ, so two out-parameters that were never written cannot compare
      // equal.
      int textPosition = -99, unitsPosition = -98;
      EXPECT_EQ(fromUnits.MatchText(m, &unitsPosition), fromText.MatchText(m, &textPosition)) << c.subject;
      EXPECT_EQ(unitsPosition, textPosition) << c.subject;
      for (int g = 1; g <= fromText.SubMatchCount(); ++g) {
        EXPECT_EQ(fromUnits.SubMatchText(m, g, &unitsPosition), fromText.SubMatchText(m, g, &textPosition));
        EXPECT_EQ(unitsPosition, textPosition) << c.subject << " group " << g;
      }
    }
    EXPECT_EQ(fromUnits.Replace("[$1]"), fromText.Replace("[$1]")) << c.subject;
  }
}

TEST_P(RegexMatcherTest, EachThreadUsesItsOwnMatcher) {
  std::vector<std::thread> threads;
  std::vector<int> counts(4, -1);
  for (int t = 0; t < 4; ++t) {
    // The engine kind is read on the test thread and captured by value. Each thread writes only
    // its own slot of counts.
    threads.emplace_back([&counts, t, kind = GetParam()] {
      RegexMatcher matcher(kind);
      std::string subject;
      for (int i = 0; i <= t; ++i) subject += "hit ";
      // The repeated Create calls exercise replacing a result while the other threads run their
      // own matchers.
      for (int round = 0; round < 20; ++round) matcher.Create("hit", subject);
      counts[t] = matcher.MatchCount();
    });
  }
  for (auto& thread : threads) thread.join();
  // Thread t's subject holds t+1 copies of "hit ", so 1, 2, 3, 4 shows that no thread's result
  // reached another.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4}));
}

// Another engine can stand in without the matcher's callers noticing.
class FixedEngine : public RegexEngine {
 public:
  // Records the pattern and the ignore-case flag it receives, ignores the subject, and reports
  // success so Create goes on.
  bool Execute(std::wstring_view pattern, std::wstring_view, const RegexEngineOptions& options) override {
    m_pattern = pattern;
    m_ignoreCase = options.ignoreCase;
    return true;
  }
  std::wstring Pattern() override { return m_pattern; }
  long MatchCount() override { return 1; }
  // The engine counts matches from 0, and only index 0 exists, which serves the matcher's match 1.
  // Its value is the single UTF-16 unit U+4E2D.
  bool Match(long index, std::wstring& value, long& firstIndex) override {
    if (index != 0) return false;
    value = L"\u4E2D";
    firstIndex = 0;
    return true;
  }
  long SubMatchCount(long) override { return 0; }
  std::wstring SubMatch(long, long) override { return {}; }
  std::wstring Replace(std::wstring_view, std::wstring_view) override { return L"r"; }
  // Public so the test can read what the matcher handed the engine.
  bool m_ignoreCase = false;
  std::wstring m_pattern;
};

TEST(RegexMatcherEngineTest, AnotherEngineCanStandIn) {
  auto engine = std::make_unique<FixedEngine>();
  FixedEngine* seen = engine.get();
  // The matcher takes ownership; seen stays valid only while matcher lives.
  RegexMatcher matcher(std::move(engine));
  // The checks below expect these positional options to turn the quote marker into a quote and to
  // ask the engine to ignore case.
  ASSERT_TRUE(matcher.Create("p#引号", "s", MatchOptions{false, true, true, true}));
  EXPECT_EQ(seen->m_pattern, L"p\"");
  EXPECT_TRUE(seen->m_ignoreCase);
  // The engine's UTF-16 "中" comes back from MatchText(1) as GBK text.
  EXPECT_EQ(matcher.MatchText(1), "中");
}

}  // namespace
