// The rule text's parser, its markers, the merge with the built-in rules,
// and broken texts: nothing of a broken section is ever used, so a broken
// file can never make a link dead.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "linkcheck/CheckMarkers.h"
#include "linkcheck/DefaultCheckRules.h"
#include "linkcheck/LinkFetcher.h"
#include "tests/linkcheck/LinkCheckTestSupport.h"

namespace {

// True when any parsed rule carries that section name.
bool HasRule(const ParsedRules& parsed, std::string_view name) {
  return std::any_of(parsed.rules.begin(), parsed.rules.end(), [&](const CheckRule& r) { return r.name == name; });
}

// True when any reported problem is of that kind.
bool HasProblem(const ParsedRules& parsed, RuleProblemKind kind) {
  return std::any_of(parsed.problems.begin(), parsed.problems.end(), [&](const RuleProblem& p) { return p.kind == kind; });
}

// A complete four-line section used as a valid neighbour. Together with the blank line added after
// it, it shifts every broken case down by 5 lines.
constexpr std::string_view kGoodSection =
    "[good]\nmatch = ^https?://good\\.test/s/([a-z0-9]+)\nrequest = GET https://api.good.test/$1\n"
    "dead = always\n";

// The text mixes a byte order mark, CR LF and LF endings, blanks around keys and values, and both
// comment marks, and none of these may reach the parsed values. Two dead lines give two entries in
// rule.dead; the second, joined by '&', has two terms. The headers value splits on '|' and is
// trimmed. json_from is kept as written, unbalanced "page(" included.
TEST(CheckRulesTest, ReadsSectionsKeysAndComments) {
  const ParsedRules parsed = ParseCheckRules(
      "\xEF\xBB\xBF# leading comment\r\n"
      "[drive]\r\n"
      "  match = ^https?://d\\.test/s/([a-z]+)  \r\n"
      "; another comment\n"
      "request = POST https://api.d.test/check?id=$1\n"
      "body = {\"id\":\"$1\",\"pwd\":\"$pwd\"}\n"
      "headers = Content-Type: application/json| Referer: https://d.test/ \n"
      "json_from = page(\n"
      "dead = json:code == 1\n"
      "dead = body ~ gone & status == 200\n"
      "alive = json:code == 0\n"
      "else = unknown\n");
  EXPECT_TRUE(parsed.problems.empty());
  ASSERT_EQ(parsed.rules.size(), 1u);
  const CheckRule& rule = parsed.rules[0];
  EXPECT_EQ(rule.name, "drive");
  EXPECT_EQ(rule.pattern, "^https?://d\\.test/s/([a-z]+)");
  EXPECT_EQ(rule.method, RequestMethod::Post);
  EXPECT_EQ(rule.addressTemplate, "https://api.d.test/check?id=$1");
  EXPECT_EQ(rule.headerTemplates, (std::vector<std::string>{"Content-Type: application/json", "Referer: https://d.test/"}));
  EXPECT_EQ(rule.jsonFrom, "page(");
  EXPECT_EQ(rule.dead.size(), 2u);
  EXPECT_EQ(rule.dead[1].size(), 2u);
  EXPECT_EQ(rule.alive.size(), 1u);
  // No limited line was given, so that list stays empty rather than taking a default.
  EXPECT_TRUE(rule.limited.empty());
}

// One faulty rule text, the problem kind it must raise, and the line of the report, counted from 1
// within that text.
struct BrokenCase {
  const char* what;
  std::string text;
  RuleProblemKind kind;
  int line;
};

std::vector<BrokenCase> BrokenCases() {
  const std::string head = "[bad]\nmatch = ^https?://bad\\.test/s/(\\w+)\nrequest = GET https://bad.test/$1\n";
  return {
      {"unknown key", head + "deadd = always\n", RuleProblemKind::UnknownKey, 4},
      {"bad pattern", "[bad]\nmatch = ^https?://(bad\nrequest = GET https://bad.test/\n", RuleProblemKind::BadPattern, 2},
      {"back-reference the built-in engine does not take", "[bad]\nmatch = (a)\\1\nrequest = GET https://bad.test/\n",
       RuleProblemKind::BadPattern, 2},
      {"empty pattern", "[bad]\nmatch =\nrequest = GET https://bad.test/\n", RuleProblemKind::BadPattern, 2},
      {"missing match", "[bad]\nrequest = GET https://bad.test/\ndead = always\n", RuleProblemKind::MissingMatch, 1},
      {"missing request", "[bad]\nmatch = ^x\ndead = always\n", RuleProblemKind::MissingRequest, 1},
      {"bad method", "[bad]\nmatch = ^x\nrequest = PUT https://bad.test/\n", RuleProblemKind::BadRequest, 3},
      {"not a web address", "[bad]\nmatch = ^x\nrequest = GET file:///c:/x\n", RuleProblemKind::BadRequest, 3},
      {"no address", "[bad]\nmatch = ^x\nrequest = GET\n", RuleProblemKind::BadRequest, 3},
      {"marker without value", head + "dead = body ~\n", RuleProblemKind::BadMarker, 4},
      {"unknown subject", head + "dead = header ~ x\n", RuleProblemKind::BadMarker, 4},
      {"status is a number", head + "dead = status == gone\n", RuleProblemKind::BadMarker, 4},
      {"status is not a text", head + "dead = status ~ 40\n", RuleProblemKind::BadMarker, 4},
      {"unterminated quote", head + "dead = body ~ \"gone & status == 200\n", RuleProblemKind::BadMarker, 4},
      {"text after the quote", head + "dead = body ~ \"gone\" x\n", RuleProblemKind::BadMarker, 4},
      {"empty term", head + "dead = body ~ gone &\n", RuleProblemKind::BadMarker, 4},
      {"missing operator", head + "dead = json:code 41004\n", RuleProblemKind::BadMarker, 4},
      {"else other than unknown", head + "else = dead\n", RuleProblemKind::BadMarker, 4},
      {"asks nothing but reads the answer", "[bad]\nmatch = ^x\nrequest = none\ndead = status == 404\n",
       RuleProblemKind::BadMarker, 1},
      {"result link with markers", "[bad]\nkind = result-link\nmatch = ^x\nrequest = GET $0\ndead = always\n",
       RuleProblemKind::BadMarker, 1},
      {"bad kind", head + "kind = resolve\n", RuleProblemKind::BadKind, 4},
      {"bad section name", "[b a d]\nmatch = ^x\nrequest = GET https://bad.test/\n", RuleProblemKind::BadSectionName, 1},
      {"unclosed section name", "[bad\nmatch = ^x\nrequest = GET https://bad.test/\n", RuleProblemKind::BadSectionName, 1},
      {"line without equals", head + "dead always\n", RuleProblemKind::TextOutsideSection, 4},
      {"invalid UTF-8", head + "dead = body ~ \xE5\xA4\n", RuleProblemKind::InvalidUtf8, 4},
      {"overlong UTF-8", head + "dead = body ~ \xC0\xAF\n", RuleProblemKind::InvalidUtf8, 4},
      {"UTF-16 surrogate in UTF-8", head + "dead = body ~ \xED\xA0\x80\n", RuleProblemKind::InvalidUtf8, 4},
      {"GBK text", head + "dead = body ~ \xB7\xD6\xCF\xED\n", RuleProblemKind::InvalidUtf8, 4},
      {"1 MB line", head + "dead = body ~ " + std::string(1 << 20, 'x') + "\n", RuleProblemKind::LineTooLong, 4},
  };
}

// The broken section is reported on its line and left out whole; the
// sections around it stay.
TEST(CheckRulesTest, BrokenSectionsAreReportedAndLeftOut) {
  // Each case sits between the good section and an [after] section. Only a problem of the expected
  // kind is looked for, since one fault may raise others as well.
  for (const BrokenCase& test : BrokenCases()) {
    SCOPED_TRACE(test.what);
    const ParsedRules parsed = ParseCheckRules(std::string(kGoodSection) + "\n" + test.text + "\n" + "[after]\nmatch = ^y\nrequest = none\ndead = always\n");
    const auto problem = std::find_if(parsed.problems.begin(), parsed.problems.end(),
                                      [&](const RuleProblem& p) { return p.kind == test.kind; });
    ASSERT_NE(problem, parsed.problems.end());
    EXPECT_EQ(problem->line, test.line + 5);  // the good section and a blank line come first
    EXPECT_FALSE(HasRule(parsed, "bad"));
    // Checks "b a d" too, for the cases where the refused part is the section name itself.
    EXPECT_FALSE(HasRule(parsed, "b a d"));
    EXPECT_TRUE(HasRule(parsed, "good"));
    EXPECT_TRUE(HasRule(parsed, "after"));
  }
}

TEST(CheckRulesTest, KeysBeforeAnySectionAreReported) {
  const ParsedRules parsed = ParseCheckRules("dead = always\n" + std::string(kGoodSection));
  EXPECT_TRUE(HasProblem(parsed, RuleProblemKind::TextOutsideSection));
  // This relies on the stray key being the first problem reported.
  EXPECT_EQ(parsed.problems[0].line, 1);
  EXPECT_TRUE(HasRule(parsed, "good"));
}

// A broken override of a drive leaves the built-in section in place, so
// what the broken text says (here: every link dead) never takes effect.
TEST(CheckRulesTest, BrokenOverrideKeepsTheBuiltInSection) {
  // The test expects the built-in rules to judge this answer (status 200, code 0) Alive, so a
  // result of Alive after the merge shows the built-in section was used.
  const ParsedRules builtIn = ParseCheckRules(DefaultCheckRulesText());
  const CheckAnswer alive = Answer(200, "", R"({"status":200,"code":0,"message":"ok","data":{"stoken":"s"}})");
  for (const BrokenCase& broken : BrokenCases()) {
    SCOPED_TRACE(broken.what);
    std::string text = broken.text;
    // The same fault, now in a section that would claim every Quark link dead.
    const std::size_t nameEnd = text.find(']');
    // The prefix gives the section its match and request, so those faults
    // cannot be made this way.
    if (broken.kind == RuleProblemKind::MissingMatch || broken.kind == RuleProblemKind::MissingRequest) continue;
    // Cases whose text does not begin with a well-formed "[bad]" header are skipped, since there
    // is no name to swap.
    if (nameEnd == std::string::npos || text.rfind("[bad]", 0) != 0) continue;
    // substr(nameEnd + 2) drops "[bad]" and its newline. The broken lines then follow a header,
    // match, request none and dead = always. If this section were kept, every matching link would
    // be judged dead.
    text = "[quark]\nmatch = ^https?://pan\\.quark\\.cn/\nrequest = none\ndead = always\n" + text.substr(nameEnd + 2);
    const ParsedRules overrides = ParseCheckRules(text);
    // The rewritten text must still be refused, so the merge below really receives overrides
    // without this section.
    EXPECT_FALSE(overrides.problems.empty());
    // Since the broken section is absent from overrides.rules, MergeCheckRules keeps the built-in
    // section of the same name. FindCheckRule then still finds a rule, and that rule answers
    // Alive.
    const std::vector<CheckRule> merged = MergeCheckRules(builtIn.rules, overrides.rules);
    const RuleMatch match = FindCheckRule(merged, "https://pan.quark.cn/s/0123456789ab");
    ASSERT_NE(match.rule, nullptr);
    EXPECT_EQ(EvaluateAnswer(*match.rule, alive), Verdict::Alive);
  }
}

// An override whose name matches a built-in section replaces it whole, and a new name is added. So
// the merged count grows by exactly 1.
TEST(CheckRulesTest, OverrideReplacesOrAddsWholeSections) {
  const ParsedRules builtIn = ParseCheckRules(DefaultCheckRulesText());
  const ParsedRules overrides = ParseCheckRules(
      "[quark]\nmatch = ^https?://pan\\.quark\\.cn/s/(\\w+)\nrequest = GET http://127.0.0.1:8080/q/$1\n"
      "alive = status == 200\n"
      "[newdrive]\nmatch = ^https?://new\\.test/\nrequest = GET $0\ndead = status == 404\n");
  ASSERT_TRUE(overrides.problems.empty());
  const std::vector<CheckRule> merged = MergeCheckRules(builtIn.rules, overrides.rules);
  EXPECT_EQ(merged.size(), builtIn.rules.size() + 1);
  const RuleMatch quark = FindCheckRule(merged, "https://pan.quark.cn/s/abc");
  ASSERT_NE(quark.rule, nullptr);
  // Replaced whole: the built-in dead codes are gone with the section.
  EXPECT_TRUE(quark.rule->dead.empty());
  // PrepareCheckRequest fills $1 with the group captured from the link, here "abc".
  EXPECT_EQ(PrepareCheckRequest(quark)->address, "http://127.0.0.1:8080/q/abc");
  EXPECT_EQ(FindCheckRule(merged, "https://new.test/x").rule->name, "newdrive");
  // Sections keep their places: the built-in order decides among them.
  EXPECT_EQ(merged.front().name, builtIn.rules.front().name);
}

// Texts made of rule fragments, valid and broken, in random order: the
// parser never crashes (the sanitizers watch), and a section named in a
// problem is never among the rules.
TEST(CheckRulesTest, FragmentSoupNeverKeepsABrokenSection) {
  // The fragments include valid lines, broken patterns and markers, bytes that are not UTF-8, a
  // line one byte over kMaxRuleLineBytes, bare brackets, an empty CR LF line and a headers value
  // of only separators.
  const std::string fragments[] = {
      "match = ^https?://x\\.test/(\\w+)\n", "request = GET https://x.test/$1\n", "request = none\n",
      "dead = always\n", "dead = body ~ \"a & b\"\n", "alive = json:a.0.b nonempty\n", "limited = status in 403,429\n",
      "match = ((\n", "dead = json:\n", "\xFF\xFE\n", std::string(kMaxRuleLineBytes + 1, '=') + "\n", "[\n", "]\n",
      "= = =\n", "locked = final_host == a.test & final_url !~ b\n", "kind = result-link\n", "json_from = {\n",
      "\r\n", "dead = json:code in 1,,2\n", "headers = |||\n",
  };
  // A fixed seed makes every run produce the same 300 texts, so a failure reported with its round
  // number can be replayed.
  std::mt19937 random(20260722);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    int sections = 0;
    // Up to 29 pieces per text. Before each piece there is a 1 in 5 chance of a new header;
    // headers are numbered s1, s2, and so on, so their names never repeat.
    const int pieces = static_cast<int>(random() % 30);
    for (int i = 0; i < pieces; ++i) {
      if (random() % 5 == 0) text += "[s" + std::to_string(++sections) + "]\n";
      text += fragments[random() % std::size(fragments)];
    }
    const ParsedRules parsed = ParseCheckRules(text);
    for (const RuleProblem& problem : parsed.problems) {
      // Problems that name no section, such as stray lines before any header, cannot hide a rule
      // and are skipped.
      if (problem.section.empty()) continue;
      EXPECT_FALSE(HasRule(parsed, problem.section)) << "round " << round << ": " << problem.section;
    }
  }
}

// One marker line, the answer it is read against, and whether it must hold.
struct TermCase {
  const char* marker;
  CheckAnswer answer;
  bool holds;
};

TEST(CheckRulesTest, MarkerTermsReadTheAnswer) {
  // The body puts '&', escaped quotes, null, an empty list and an empty string inside JSON values.
  // The final address has upper-case letters and a port, which final_host must drop.
  const CheckAnswer json = Answer(200, "https://Drive.test:8443/share/init?x=1",
                                  R"({"code":41008,"msg":"need & code","ok":true,"none":null,"list":[{"id":"7"}],)"
                                  R"("empty":[],"text":"","quote":"say \"hi\""})");
  // "json:msg == need & json:ok == true" fails because the unquoted '&' splits the term: msg is
  // "need & code", not "need". Quoting keeps '&' inside the text, as the ~ case above it shows.
  const TermCase cases[] = {
      {"status == 200", json, true},
      {"status != 200", json, false},
      {"status in 301,200", json, true},
      {"status > 199 & status < 201", json, true},
      {"final_url ~ /share/init", json, true},
      {"final_url !~ /share/init", json, false},
      {"final_host == drive.test", json, true},  // lower case, without the port
      {"final_host in a.test, drive.test", json, true},
      {"json:code == 41008", json, true},
      {"json:code == 41008.0", json, true},
      {"json:code in 41004,41008", json, true},
      {"json:code != 0", json, true},
      {"json:code ~ 41", json, false},  // a number is no text
      {"json:msg ~ \"need & code\"", json, true},
      {"json:msg == need & json:ok == true", json, false},
      {"json:quote == \"say \\\"hi\\\"\"", json, true},
      {"json:ok == true", json, true},
      {"json:none == null", json, true},
      {"json:list.0.id == 7", json, true},
      {"json:list.1.id exists", json, false},
      {"json:list nonempty", json, true},
      {"json:empty nonempty", json, false},
      {"json:text nonempty", json, false},
      {"json:absent missing", json, true},
      {"json:code missing", json, false},
      // An absent field satisfies no comparison, "!=" included.
      {"json:absent != 0", json, false},
      {"json:absent !~ x", json, false},
      {"json:code.deeper exists", json, false},
      {"body ~ \"need & code\"", json, true},
      {"always", json, true},
      // A body that is no JSON: no json term holds, not even "missing".
      {"json:code != 0", Answer(200, "", "<html>{not json}</html>"), false},
      {"json:code missing", Answer(200, "", "<html></html>"), false},
      {"json:code != 0", Answer(200, "", ""), false},
  };
  // The rule only gives MarkerHolds its context; one default rule serves every case.
  CheckRule rule;
  for (const TermCase& test : cases) {
    SCOPED_TRACE(test.marker);
    const std::optional<MarkerLine> line = ParseMarkerLine(test.marker);
    ASSERT_TRUE(line.has_value());
    // Each line must parse before it is judged; a line that does not parse fails the case instead
    // of counting as false.
    EXPECT_EQ(MarkerHolds(Marker{*line}, rule, test.answer), test.holds);
  }
}

// RuleJsonText finds jsonFrom in the body and returns the balanced object after it. Braces and
// escaped quotes inside JSON strings do not count, so the first case passes over "}{" and "\"}".
// Blanks before '{' are allowed. An object never closed, a missing marker or nothing after it all
// give "".
TEST(CheckRulesTest, JsonFromFindsTheBalancedObject) {
  CheckRule rule;
  rule.jsonFrom = "locals.mset(";
  struct {
    std::string body;
    std::string json;
  } cases[] = {
      {R"(<script>locals.mset({"a":{"b":"}{"},"c":"\"}"});</script>)", R"({"a":{"b":"}{"},"c":"\"}"})"},
      {"locals.mset( {\"a\":1} )", "{\"a\":1}"},
      {"locals.mset({\"a\":1", ""},   // never closed
      {"locals.other({\"a\":1})", ""},  // the marker is missing
      {"locals.mset(", ""},
  };
  for (const auto& test : cases) EXPECT_EQ(RuleJsonText(rule, test.body), test.json) << test.body;
}

// Group 0 is the whole link, group 1 is "ab", and group 2 took no part, so it is empty. "$$"
// writes a literal "$", so "$$1" becomes "$1". A reference to an empty or absent group makes the
// whole fill fail, but an empty password fills as nothing.
TEST(CheckRulesTest, TemplatesRefuseEmptyGroups) {
  RuleMatch match;
  match.groups = {"https://d.test/s/ab?pwd=x", "ab", ""};
  match.password = "x";
  EXPECT_EQ(FillRuleTemplate("https://api/$1?p=$pwd&c=$$1", match), "https://api/ab?p=x&c=$1");
  EXPECT_EQ(FillRuleTemplate("$0", match), "https://d.test/s/ab?pwd=x");
  EXPECT_EQ(FillRuleTemplate("https://api/$2", match), std::nullopt);  // took no part
  EXPECT_EQ(FillRuleTemplate("https://api/$3", match), std::nullopt);  // no such group
  match.password.clear();
  EXPECT_EQ(FillRuleTemplate("p=$pwd", match), "p=");
}

// The pattern matches regardless of letter case, yet groups are cut from the link as given. The
// password is taken from the link's password query value, here "Pw".
TEST(CheckRulesTest, LinksMatchWithoutRegardToCase) {
  const ParsedRules parsed = ParseCheckRules(kGoodSection);
  const RuleMatch match = FindCheckRule(parsed.rules, "HTTPS://Good.Test/s/AbC9?password=Pw");
  ASSERT_NE(match.rule, nullptr);
  EXPECT_EQ(match.groups.at(1), "AbC9");  // the group keeps the link's own letters
  EXPECT_EQ(match.password, "Pw");
}

}  // namespace
