// Loops whose atom can match the empty text, where the scripting runtime's
// dialect (JScript and VBScript, as ECMAScript's RepeatMatcher) and Perl's
// (PCRE2) part: an optional pass that matches nothing fails there, so the
// loop backtracks into its atom for another way or ends before that pass,
// while Perl keeps the empty pass and stops the loop after it. The fuzzing
// against PCRE2 (fuzz/RegexDifferentialFuzz.cpp) leaves such loops out; the
// answers here are worked out by hand from the runtime's rule. Positions are
// UTF-16 units, slots are the start and end of each group (-1: no part).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/PikeVm.h"
#include "match/RegexProgram.h"

namespace {

struct LoopCase {
  std::u16string pattern;
  std::u16string subject;
  std::vector<std::vector<int>> matches;  // the slots of every match, Global
};

TEST(RegexNullableLoopTest, EmptyPassFailsAndTheLoopTriesOtherWays) {
  const LoopCase cases[] = {
      // The empty alternative's pass fails, so each pass takes "a"; at the
      // end no pass is made and the group takes no part (Perl: "" at 0).
      {u"(|a)*", u"aa", {{0, 2, 1, 2}, {2, 2, -1, -1}}},
      // The second pass of "(a*)" would be empty and fails: group 1 keeps
      // the first pass's "aa" (Perl: the empty second pass, 2..2).
      {u"(a*)*b", u"aab", {{0, 3, 0, 2}}},
      // "b?" may match "b" but not nothing once "a" failed (Perl: 2..2).
      {u"(a|b?)*", u"ab", {{0, 2, 1, 2}, {2, 2, -1, -1}}},
      // A required pass may be empty: "+" makes one pass at every position.
      {u"(a*)+", u"b", {{0, 0, 0, 0}, {1, 1, 1, 1}}},
      // Lazy: the one required pass matches nothing, then the loop ends.
      {u"(a?)+?b", u"b", {{0, 1, 0, 0}}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern.begin(), c.pattern.end()));
    RegexProgram program;
    ASSERT_EQ(CompileRegex(c.pattern, RegexCompileOptions{}, program), RegexCompileStatus::Compiled);
    PikeVm vm(program);
    std::vector<std::vector<int>> slots;
    for (const RegexMatch& match : vm.FindAll(c.subject, PikeVm::Scope::All)) slots.push_back(match.slots);
    EXPECT_EQ(slots, c.matches);
  }
}

}  // namespace
