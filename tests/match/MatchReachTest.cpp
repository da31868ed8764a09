// PikeVm guided by MatchReach (FindAll) against PikeVm searching from every
// position (Search), which is what FindAll did before it had a guide: the
// guide may only save work, never skip or change a match. Windows-free; also
// run natively under the sanitizers.
#include "match/MatchReach.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "match/BuiltinRegExp.h"
#include "match/PikeVm.h"

namespace {

struct GuideCase {
  std::u16string pattern;
  std::u16string subject;
  bool ignoreCase = true;
  bool multiline = true;
};

RegexProgram Compile(const GuideCase& c) {
  RegexCompileOptions options;
  options.ignoreCase = c.ignoreCase;
  options.multiline = c.multiline;
  RegexProgram program;
  EXPECT_EQ(CompileRegex(c.pattern, options, program), RegexCompileStatus::Compiled);
  return program;
}

// Every match the way FindAll found them before: one search from every
// position after the last match.
std::vector<RegexMatch> UnguidedMatches(const RegexProgram& program, std::u16string_view text, PikeVm::Scope scope) {
  PikeVm vm(program);
  std::vector<RegexMatch> matches;
  int from = 0;
  RegexMatch match;
  while (from <= static_cast<int>(text.size()) && vm.Search(text, from, match)) {
    matches.push_back(match);
    if (scope == PikeVm::Scope::First) break;
    from = match.End() > match.Start() ? match.End() : match.End() + 1;
  }
  return matches;
}

std::string Slots(const std::vector<RegexMatch>& matches) {
  std::string out;
  for (const RegexMatch& match : matches) {
    out += "[";
    for (int slot : match.slots) out += std::to_string(slot) + " ";
    out += "]";
  }
  return out;
}

// Compares both ways; false when the guide could not be built, so that a
// table whose cases all fall back cannot pass unnoticed.
bool ExpectSameMatches(const GuideCase& c) {
  const RegexProgram program = Compile(c);
  MatchReach reach(program);
  const bool guided = reach.Scan(std::u16string_view(c.subject));
  for (PikeVm::Scope scope : {PikeVm::Scope::All, PikeVm::Scope::First}) {
    PikeVm vm(program);
    EXPECT_EQ(Slots(vm.FindAll(c.subject, scope)), Slots(UnguidedMatches(program, c.subject, scope)))
        << "scope " << (scope == PikeVm::Scope::All ? "all" : "first");
  }
  return guided;
}

TEST(MatchReachTest, GuidedSearchesFindEveryMatch) {
  const GuideCase cases[] = {
      // Case folding: the guide's unit classes must fold like the program.
      {u"HREF", u"href Href hREF hre"},
      {u"href", u"HREF", false},
      {u"[a-c]x", u"Ax bX cx", true},
      {u"[^a]b", u"Ab ab bb", true},
      // Alternations, the preferred one first, and optional prefixes.
      {u"a|ab", u"xab ab"},
      {u"(a|ab)(c|bcd)", u"abcd abc"},
      {u"x?y?z", u"xz yz z xyz xy"},
      {u"(?:ab)?c", u"abc ac c"},
      // Runs past the match that a guide must not cut short or lengthen.
      {u"a*b|a", u"aaaa aab ba"},
      {u"a(.*)b", u"aXbYb\naZ"},
      {u"a(.*?)b", u"aXbYb"},
      {u"x{2,3}", u"xxxxxxx"},
      // Empty matches, and loops whose pass may match nothing.
      {u"x*", u"ab"},
      {u"(a?)*", u"b a"},
      {u"(a|)+b", u"ab b"},
      {u"(a|b)*", u"abc"},
      {u"$(\\Wb)*?", u"a\r"},
      // Anchors and word boundaries, with and without the multi-line option.
      {u"^\\w", u"ab\ncd\r\nef"},
      {u"\\w$", u"ab\ncd", true, false},
      {u"^a|b$", u"ab\nab", true, false},
      {u"\\bc\\w", u"cat scat"},
      {u"\\Bc\\w", u"cat scat"},
      {u"\\Ba", u"aa", false},
      // Text as the matcher gives it: double-byte characters in UTF-16 and
      // the terminating NUL unit.
      {u"\u6587\u4EF6\u540D:(.*)\\s*\u5927\u5C0F", u"\u6587\u4EF6\u540D:f \u5927\u5C0F \u6587\u4EF6\u540D:x\n\u5927\u5C0F"},
      {u"[\u4e00-\u9fa5]+", std::u16string(u"a\u4E2D\u6587b\u3000\u4E66") + u'\0'},
      {u"\\s", std::u16string(u"\0a\u3000", 3)},
      // The detailed hit pattern over a hit, a near miss and a hit across a line end in \s*.
      {u"href\\s*=\\s*\"(.*)\"\\s*target=\"_blank\"\\s*>(.*)<em>(.*)</em>(.*)>\u6587\u4EF6\u540D:(.*)\\s*"
       u"\u6587\u4EF6\u5927\u5C0F:(.*)\\s*\u5206\u4EAB\u8005",
       u"<a href=\"x\" target=\"_blank\">a<em>b</em>c>\u6587\u4EF6\u540D:f \u6587\u4EF6\u5927\u5C0F:1 \u5206\u4EAB\u8005\n"
       u"<a HREF = \"y\" target=\"_blank\">a<em>b</em>c>\u6587\u4EF6\u540D:g\n"
       u"<a href=\"z\" target=\"_blank\">a<em>b</em>c>\u6587\u4EF6\u540D:h\r\n\u6587\u4EF6\u5927\u5C0F:2\n\u5206\u4EAB\u8005"},
  };
  int guided = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    guided += ExpectSameMatches(cases[i]);
  }
  EXPECT_EQ(guided, static_cast<int>(std::size(cases)));
}

// Small random patterns from the dialect's pieces over random texts.
TEST(MatchReachTest, GuidedSearchesFindEveryMatchOfGeneratedPatterns) {
  std::mt19937 random(20261213);
  const auto number = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const std::vector<std::u16string> atoms{u"a",   u"b",   u"A",      u"\u4E2D", u".",     u"\\d",  u"\\w",
                                          u"\\s", u"\\W", u"[abc]",  u"[^a]",   u"\\n",   u"^",    u"$",
                                          u"\\b", u"\\B", u"(a|b)",  u"(a?)",   u"(?:ab|a)", u"()"};
  const std::vector<std::u16string> quantifiers{u"", u"", u"*", u"+", u"?", u"{2}", u"{0,2}", u"*?", u"+?"};
  const std::u16string alphabet = u"aabbA1_ \n\r\u4E2D\u3000";
  int guided = 0, patterns = 0;
  for (int p = 0; p < 600; ++p) {
    std::u16string pattern;
    for (int terms = number(1, 4); terms > 0; --terms) {
      const std::u16string& atom = atoms[static_cast<std::size_t>(number(0, static_cast<int>(atoms.size()) - 1))];
      pattern += atom;
      // Assertions take no quantifier in this dialect.
      if (atom.size() == 1 && (atom == u"^" || atom == u"$")) continue;
      if (atom == u"\\b" || atom == u"\\B") continue;
      pattern += quantifiers[static_cast<std::size_t>(number(0, static_cast<int>(quantifiers.size()) - 1))];
    }
    if (number(1, 4) == 1) pattern += u"|b";
    for (int t = 0; t < 3; ++t) {
      GuideCase c{pattern, {}, number(0, 1) == 1, number(0, 1) == 1};
      for (int length = number(0, 16); length > 0; --length)
        c.subject += alphabet[static_cast<std::size_t>(number(0, static_cast<int>(alphabet.size()) - 1))];
      SCOPED_TRACE("pattern " + std::to_string(p) + " text " + std::to_string(t));
      guided += ExpectSameMatches(c);
      ++patterns;
      if (HasFailure()) return;
    }
  }
  EXPECT_EQ(guided, patterns);
}

// One engine keeps its program's automaton from text to text. A pattern
// whose automaton needs more states than the budget (which twelve units must
// come after an "a" or a "b") makes the engine start afresh on a text, then
// do without the automaton: the matches stay those of the plain search.
TEST(MatchReachTest, KeptStatesServeTheNextTextsAndARunOutBudgetStartsAfresh) {
  std::mt19937 random(1213);
  BuiltinRegExp engine;
  struct KeptCase {
    std::u16string pattern, alphabet;
  };
  const KeptCase cases[] = {{u"(?:a|b){12}a(c?)", u"ab"}, {u"(a|b)c|ba", u"abc"}};
  for (const auto& [pattern, alphabet] : cases) {
    RegexProgram program;
    ASSERT_EQ(CompileRegex(pattern, {}, program), RegexCompileStatus::Compiled);
    for (std::size_t length : {5u, 40u, 300u, 5000u, 20u, 5000u}) {
      std::u16string text;
      for (std::size_t i = 0; i < length; ++i)
        text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
      const std::wstring wideText(text.begin(), text.end());
      ASSERT_TRUE(engine.Execute(std::wstring(pattern.begin(), pattern.end()), wideText, {}));
      const std::vector<RegexMatch> expected = UnguidedMatches(program, text, PikeVm::Scope::All);
      ASSERT_EQ(engine.MatchCount(), static_cast<long>(expected.size())) << "length " << length;
      for (std::size_t m = 0; m < expected.size(); ++m) {
        std::wstring value;
        long firstIndex = -1;
        ASSERT_TRUE(engine.Match(static_cast<long>(m), value, firstIndex));
        EXPECT_EQ(firstIndex, expected[m].Start()) << "length " << length << " match " << m;
        EXPECT_EQ(static_cast<int>(value.size()), expected[m].End() - expected[m].Start());
      }
    }
  }
}

// "a*b|a" over "aaa...": every search would run to the end of the text
// looking for a "b", so finding all n matches took n^2 steps; the guide drops
// those threads at once.
TEST(MatchReachTest, AllMatchesOfABacktrackingAlternationTakeLinearWork) {
  std::vector<double> units, steps;
  for (std::size_t length : {1000u, 2000u, 4000u, 8000u}) {
    BuiltinRegExp engine;  // each with its own fixed cost of setting up
    const std::wstring subject(length, L'a');
    ASSERT_TRUE(engine.Execute(L"a*b|a", subject, {}));
    ASSERT_EQ(engine.MatchCount(), static_cast<long>(length));
    std::wstring value;
    long firstIndex = -1;
    ASSERT_TRUE(engine.Match(static_cast<long>(length) - 1, value, firstIndex));
    EXPECT_EQ(firstIndex, static_cast<long>(length) - 1);
    units.push_back(static_cast<double>(length));
    steps.push_back(static_cast<double>(engine.Steps()));
  }
  const double perAddedUnit = (steps[1] - steps[0]) / (units[1] - units[0]);
  for (std::size_t i = 2; i < steps.size(); ++i) {
    EXPECT_NEAR((steps[i] - steps[i - 1]) / (units[i] - units[i - 1]), perAddedUnit, perAddedUnit * 0.05) << i;
  }
  EXPECT_LT(perAddedUnit, 50.0);
}

}  // namespace
