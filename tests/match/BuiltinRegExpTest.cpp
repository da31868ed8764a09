// The built-in engine on its own (Windows-free; also run natively under the
// sanitizers). Its agreement with the scripting runtime is checked by
// RegexDifferentialTest under Wine; here are the cases whose answers are
// known by heart, the hand-over of what it does not take on, and the bound
// on its work.
#include "match/BuiltinRegExp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One expected match: its position, its text and its groups ("" for a group
// that took no part).
struct Expected {
  long firstIndex;
  std::wstring value;
  std::vector<std::wstring> groups;
};

struct EngineCase {
  std::wstring pattern;
  std::wstring subject;
  std::vector<Expected> matches;
  RegexEngineOptions options{};
};

RegexEngineOptions CaseSensitive() {
  RegexEngineOptions options;
  options.ignoreCase = false;
  return options;
}
RegexEngineOptions SingleLine() {
  RegexEngineOptions options;
  options.multiline = false;
  return options;
}
RegexEngineOptions FirstOnly() {
  RegexEngineOptions options;
  options.global = false;
  return options;
}

void ExpectMatches(BuiltinRegExp& engine, const EngineCase& c) {
  ASSERT_TRUE(engine.Execute(c.pattern, c.subject, c.options)) << "pattern " << c.pattern.size();
  ASSERT_EQ(engine.MatchCount(), static_cast<long>(c.matches.size()));
  for (std::size_t m = 0; m < c.matches.size(); ++m) {
    std::wstring value;
    long firstIndex = -1;
    ASSERT_TRUE(engine.Match(static_cast<long>(m), value, firstIndex));
    EXPECT_EQ(firstIndex, c.matches[m].firstIndex) << "match " << m;
    EXPECT_TRUE(value == c.matches[m].value) << "match " << m;
    ASSERT_EQ(engine.SubMatchCount(static_cast<long>(m)), static_cast<long>(c.matches[m].groups.size()));
    for (std::size_t g = 0; g < c.matches[m].groups.size(); ++g)
      EXPECT_TRUE(engine.SubMatch(static_cast<long>(m), static_cast<long>(g)) == c.matches[m].groups[g])
          << "match " << m << " group " << g;
  }
}

TEST(BuiltinRegExpTest, KnownAnswers) {
  const EngineCase cases[] = {
      // Leftmost, then the preferred alternative, not the longest.
      {L"a|ab", L"xab", {{1, L"a", {}}}},
      {L"(a|ab)(c|bcd)", L"abcd", {{0, L"abcd", {L"a", L"bcd"}}}},
      // Greedy and lazy quantifiers.
      {L"a(.*)b", L"aXbYb", {{0, L"aXbYb", {L"XbY"}}}},
      {L"a(.*?)b", L"aXbYb", {{0, L"aXb", {L"X"}}}},
      {L"x{2,3}", L"xxxxxxx", {{0, L"xxx", {}}, {3, L"xxx", {}}}},
      {L"x{2,3}?", L"xxxxx", {{0, L"xx", {}}, {2, L"xx", {}}}},
      {L"x{2}", L"x xx", {{2, L"xx", {}}}},
      {L"x{2,}", L"xxxx", {{0, L"xxxx", {}}}},
      // "." stops at a line terminator, so hits stay on their lines.
      {L"<(.*)>", L"<a>\n<b>", {{0, L"<a>", {L"a"}}, {4, L"<b>", {L"b"}}}},
      {L"a.", L"a\rb a\u2028 ab", {{7, L"ab", {}}}},
      // Case-insensitive by default; only ASCII letters have a case.
      {L"ABC", L"xabc", {{1, L"abc", {}}}},
      {L"\uFF21", L"\uFF41", {}},
      {L"\u01CE", L"\u01CD", {}},
      {L"[a-c]+", L"xABCd", {{1, L"ABC", {}}}},
      {L"[^a]", L"Ab", {{1, L"b", {}}}},
      {L"ABC", L"xabc", {}, CaseSensitive()},
      // Anchors with and without the multi-line option.
      {L"^\\w", L"ab\ncd", {{0, L"a", {}}, {3, L"c", {}}}},
      {L"^\\w", L"a\rb", {{0, L"a", {}}, {2, L"b", {}}}},
      {L"\\w$", L"ab\ncd", {{1, L"b", {}}, {4, L"d", {}}}},
      {L"^\\w", L"ab\ncd", {{0, L"a", {}}}, SingleLine()},
      {L"\\w$", L"ab\ncd", {{4, L"d", {}}}, SingleLine()},
      {L"\\bc\\w", L"cat scat", {{0, L"ca", {}}}},
      {L"\\Bc\\w", L"cat scat", {{5, L"ca", {}}}},
      // Escapes.
      {L"\\x41\\u4E2D\\t\\.", L"A\u4E2D\t.", {{0, L"A\u4E2D\t.", {}}}},
      {L"[\\d\\s]+", L"a1 2b", {{1, L"1 2", {}}}},
      {L"\\s+", L"a\u3000\u00A0b", {{1, L"\u3000\u00A0", {}}}},
      {L"\\s", std::wstring(L"\0a", 2), {}},
      {L"\\D\\S\\W", L"a b,", {{1, L" b,", {}}}},
      // Groups: numbered by their opening parenthesis; (?: ) does not count.
      {L"((a)(?:b)(c))", L"abc", {{0, L"abc", {L"abc", L"a", L"c"}}}},
      // A group that took no part reads as empty; a repeated group keeps its last pass only.
      {L"(a)|(b)", L"b", {{0, L"b", {L"", L"b"}}}},
      {L"(?:(a)|b)+", L"ab", {{0, L"ab", {L""}}}},
      {L"(a|b)*", L"ab", {{0, L"ab", {L"b"}}, {2, L"", {L""}}}},
      // Empty matches: the next search starts one unit on.
      {L"x*", L"ab", {{0, L"", {}}, {1, L"", {}}, {2, L"", {}}}},
      // A pass of a repetition that matches nothing is given up.
      {L"(a?)*", L"b", {{0, L"", {L""}}, {1, L"", {L""}}}},
      {L"(a|)+b", L"ab", {{0, L"ab", {L"a"}}}},
      {L"a", L"aaa", {{0, L"a", {}}}, FirstOnly()},
      {L"$", L"ab", {{2, L"", {}}}},
      {L"$", L"a\rb", {{1, L"", {}}, {3, L"", {}}}},
      {L"$(\\Wb)*?", L"a\r", {{1, L"", {L""}}, {2, L"", {L""}}}},
  };
  BuiltinRegExp engine;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    ExpectMatches(engine, cases[i]);
    EXPECT_FALSE(engine.HandedOver());
  }
}

TEST(BuiltinRegExpTest, ReplaceExpandsGroupReferences) {
  struct ReplaceCase {
    std::wstring pattern, subject, replacement, result;
    RegexEngineOptions options{};
  };
  const ReplaceCase cases[] = {
      {L"(\\w+)@(\\w+)", L"mail a@b and c@d", L"$2#$1", L"mail b#a and d#c"},
      {L"b", L"abc", L"[$&$`$'$$]", L"a[bac$]c"},
      {L"(b)", L"abc", L"$2$0$", L"a$2$0$c"},
      {L"a", L"aaa", L"x", L"xaa", FirstOnly()},
      {L"x*", L"ab", L"-", L"-a-b-"},
  };
  BuiltinRegExp engine;
  for (const auto& c : cases) {
    ASSERT_TRUE(engine.Execute(c.pattern, c.subject, c.options));
    EXPECT_TRUE(engine.Replace(c.subject, c.replacement) == c.result) << c.result.size();
  }
}

// Records what the second engine is asked.
class SecondEngine : public RegexEngine {
 public:
  explicit SecondEngine(int* executions) : m_executions(executions) {}
  bool Execute(std::wstring_view, std::wstring_view, const RegexEngineOptions&) override {
    ++*m_executions;
    return true;
  }
  std::wstring Pattern() override { return L"second"; }
  long MatchCount() override { return 7; }
  bool Match(long, std::wstring&, long&) override { return false; }
  long SubMatchCount(long) override { return 0; }
  std::wstring SubMatch(long, long) override { return {}; }
  std::wstring Replace(std::wstring_view, std::wstring_view) override { return L"replaced"; }

 private:
  int* m_executions;
};

TEST(BuiltinRegExpTest, WhatItDoesNotTakeOnGoesToTheSecondEngine) {
  const std::wstring handedOver[] = {
      L"(a)\\1", L"a(?=b)", L"a(?!b)", L"(unclosed", L"a)", L"*a", L"a**", L"a{2,1}", L"a{", L"x{1001}",
      L"[]", L"[z-a]", L"\\0", L"\\cA", L"\\q", L"\\x4", L"\\u12", L"a\\", L"^*",
  };
  int executions = 0;
  BuiltinRegExp engine([&executions] { return std::make_unique<SecondEngine>(&executions); });
  for (const auto& pattern : handedOver) {
    EXPECT_TRUE(engine.Execute(pattern, L"abc", {})) << pattern.size();
    EXPECT_TRUE(engine.HandedOver());
    EXPECT_EQ(engine.MatchCount(), 7);
  }
  EXPECT_EQ(executions, static_cast<int>(std::size(handedOver)));
  // The next pattern it takes on is its own again.
  ASSERT_TRUE(engine.Execute(L"b", L"abc", {}));
  EXPECT_FALSE(engine.HandedOver());
  EXPECT_EQ(engine.MatchCount(), 1);
  EXPECT_TRUE(engine.Pattern() == L"b");
}

TEST(BuiltinRegExpTest, LargeAndDeepPatterns) {
  BuiltinRegExp engine;
  // Too deep to read: handed over (here: failed).
  EXPECT_FALSE(engine.Execute(std::wstring(5000, L'(') + L"a" + std::wstring(5000, L')'), L"a", {}));
  // Deep but readable, and large enough to go without guards: still right.
  ASSERT_TRUE(engine.Execute(std::wstring(150, L'(') + L"a" + std::wstring(150, L')'), L"xa", {}));
  EXPECT_EQ(engine.SubMatchCount(0), 150);
  EXPECT_TRUE(engine.SubMatch(0, 149) == L"a");
  ASSERT_TRUE(engine.Execute(L"(?:ab|a){300}c", std::wstring(300, L'a') + L"c", {}));
  ASSERT_EQ(engine.MatchCount(), 1);
  std::wstring value;
  long firstIndex = -1;
  ASSERT_TRUE(engine.Match(0, value, firstIndex));
  EXPECT_EQ(value.size(), 301u);
  EXPECT_FALSE(engine.Execute(L"(?:a{1000}){1000}", L"a", {}));  // over the program size
}

TEST(BuiltinRegExpTest, WithoutASecondEngineThoseFailLikeInvalidPatterns) {
  BuiltinRegExp alone;
  BuiltinRegExp missing([] { return std::unique_ptr<RegexEngine>(); });
  for (BuiltinRegExp* engine : {&alone, &missing}) {
    EXPECT_FALSE(engine->Execute(L"(a)\\1", L"aa", {}));
    EXPECT_EQ(engine->MatchCount(), 0);
    std::wstring value;
    long firstIndex = 0;
    EXPECT_FALSE(engine->Match(0, value, firstIndex));
    EXPECT_TRUE(engine->SubMatch(0, 0).empty());
    EXPECT_TRUE(engine->Execute(L"a", L"aa", {}));
    EXPECT_EQ(engine->MatchCount(), 2);
  }
}

// A line that almost matches the detailed hit pattern all along: every piece
// of a hit, many times over, but never the final "分享者", so a backtracking
// engine tries every way of splitting it among the groups.
std::wstring AdversarialLine(std::size_t units) {
  const std::wstring piece =
      L"href = \"x\" target=\"_blank\" > <em>a</em> >\u6587\u4EF6\u540D:f \u6587\u4EF6\u5927\u5C0F:1 ";
  std::wstring line;
  while (line.size() < units) line += piece;
  line.resize(units);
  return line;
}

TEST(BuiltinRegExpTest, WorkGrowsLinearlyWithTheLine) {
  // The detailed hit pattern, with its Chinese words as UTF-16.
  const std::wstring pattern =
      L"href\\s*=\\s*\"(.*)\"\\s*target=\"_blank\"\\s*>(.*)<em>(.*)</em>(.*)>\u6587\u4EF6\u540D:(.*)\\s*"
      L"\u6587\u4EF6\u5927\u5C0F:(.*)\\s*\u5206\u4EAB\u8005";
  std::vector<double> units, steps;
  for (std::size_t kilobytes : {10u, 20u, 40u, 80u}) {
    BuiltinRegExp engine;  // each with its own fixed cost of setting up
    const std::wstring line = AdversarialLine(kilobytes * 1024 / 2);  // UTF-16: two bytes a unit
    ASSERT_TRUE(engine.Execute(pattern, line, {}));
    EXPECT_EQ(engine.MatchCount(), 0);
    units.push_back(static_cast<double>(line.size()));
    steps.push_back(static_cast<double>(engine.Steps()));
    std::printf("%zu KB line: %llu steps, %.2f per unit\n", kilobytes, static_cast<unsigned long long>(engine.Steps()),
                steps.back() / units.back());
  }
  // Doubling the line adds work in proportion to the units added (a fixed
  // cost of setting up aside), and little of it per unit.
  const double perAddedUnit = (steps[1] - steps[0]) / (units[1] - units[0]);
  for (std::size_t i = 2; i < steps.size(); ++i) {
    EXPECT_NEAR((steps[i] - steps[i - 1]) / (units[i] - units[i - 1]), perAddedUnit, perAddedUnit * 0.05) << i;
  }
  EXPECT_LT(steps[0] / units[0], 200.0);
}

}  // namespace
