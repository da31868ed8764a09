#pragma once
// The rules that tell, for one drive, whether a share link is alive: which
// addresses they apply to, the request that asks the drive, and the markers
// that read its answer. Rules are data: an INI-like UTF-8 text with one
// section per drive, parsed here; the evaluation of an answer is in
// CheckMarkers.h. No Windows dependency.
//
// The rule text:
//
//   # a comment (a line whose first non-blank character is "#" or ";")
//   [quark]
//   match   = ^https?://pan\.quark\.cn/s/([0-9a-z]+)
//   request = POST https://drive-h.quark.cn/1/clouddrive/share/sharepage/token
//   body    = {"pwd_id":"$1","passcode":"$pwd"}
//   headers = Content-Type: application/json|Referer: https://pan.quark.cn/
//   dead    = json:code in 41004,41010,41011
//   alive   = json:code == 0 & json:data.stoken nonempty
//
//   match      the built-in regex engine's pattern, run over the link without
//              regard to letter case. The first section (in file order) whose
//              pattern finds the link checks it.
//   request    "GET <address>" or "POST <address>", or "none" for a drive
//              whose every link is decided without asking (its markers may
//              then only be "always").
//   body, headers   the request's body, and header lines joined by "|".
//   json_from  where the JSON that "json:" markers read begins: the first
//              "{" after this text in the body (for JSON inside a page's
//              script). Without it the whole body is the JSON.
//   limited, dead, locked, alive   markers, evaluated in that order; the
//              first that holds decides, and an answer none of them fits is
//              unknown. A key given on several lines holds when any line
//              does; the terms of one line are joined by "&" (all must hold).
//   else       accepted only as "else = unknown", which is what it always is.
//   kind       "check" (the default) or "result-link": the section then
//              names the search engine's own redirecting links; its request is
//              made without following redirects and its answer gives the
//              address to check instead (ResultLink.h). It has no markers.
//
// In the address, body and headers, "$1".."$9" stand for the pattern's
// groups, "$0" for the whole link, "$pwd" for the link's "pwd" or "password"
// query value (empty when it has none) and "$$" for "$". A link whose
// pattern leaves a named group empty is not asked about at all: a request
// with a hole in its address could draw an answer that reads as dead.
//
// A marker term is "<subject> <operator> <value>", "<subject> exists",
// "<subject> missing", "<subject> nonempty" or "always". Subjects: status
// (the final HTTP status), final_url, final_host (lower case, no port), body,
// json:<path> (dot-separated keys, a number indexes an array). Operators:
// == != ~ (contains) !~ (does not contain) > < and "in a,b,c". A value in
// double quotes keeps "&" and leading or trailing blanks; \" and \\ escape
// inside it. A json term on a body that is no JSON, or on a field that is
// absent, never holds, "missing" aside: absence of evidence is no verdict.
//
// A broken section (an unknown key, a bad pattern, a marker that does not
// parse, invalid UTF-8, a line past kMaxRuleLineBytes, a missing match or
// request) is left out whole and reported; nothing in it is ever used.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Lines longer than this are not read; their section is broken.
inline constexpr std::size_t kMaxRuleLineBytes = 16 * 1024;

enum class MarkerSubject { Always, Status, FinalUrl, FinalHost, Body, Json };
enum class MarkerOperator { Equal, NotEqual, Contains, NotContains, Greater, Less, In, Exists, Missing, NonEmpty };

struct MarkerTerm {
  MarkerSubject subject = MarkerSubject::Always;
  std::string jsonPath;  // for MarkerSubject::Json, as written ("data.stoken")
  MarkerOperator op = MarkerOperator::Equal;
  std::vector<std::string> values;  // one, or the items of "in"
};

// One line of a marker key: holds when every term does.
using MarkerLine = std::vector<MarkerTerm>;
// Every line of one marker key: holds when any line does; empty never holds.
using Marker = std::vector<MarkerLine>;

enum class RuleKind { Check, ResultLink };
enum class RequestMethod { None, Get, Post };

struct RegexProgram;

struct CheckRule {
  std::string name;  // the section's name
  RuleKind kind = RuleKind::Check;
  std::string pattern;
  // The pattern compiled once, shared by the copies of the rule (read only).
  std::shared_ptr<const RegexProgram> program;
  RequestMethod method = RequestMethod::Get;
  std::string addressTemplate;
  std::string bodyTemplate;
  std::vector<std::string> headerTemplates;  // "Name: value"
  std::string jsonFrom;
  Marker limited, dead, locked, alive;
};

enum class RuleProblemKind {
  UnknownKey,
  BadPattern,
  BadRequest,
  BadMarker,
  BadKind,
  MissingMatch,
  MissingRequest,
  InvalidUtf8,
  LineTooLong,
  TextOutsideSection,  // a key before the first section, or a line that is no "key = value"
  BadSectionName,
};

struct RuleProblem {
  int line = 0;         // 1-based line of the rule text
  std::string section;  // empty before the first section
  RuleProblemKind kind = RuleProblemKind::UnknownKey;
};

struct ParsedRules {
  std::vector<CheckRule> rules;  // the sections that parsed, in file order
  std::vector<RuleProblem> problems;
};

// Parses a rule text (UTF-8, a leading byte-order mark skipped, lines ended by
// LF or CR LF). Never fails as a whole: what cannot be read is reported in
// problems and left out.
ParsedRules ParseCheckRules(std::string_view text);

// The built-in rules with each section of `overrides` put in place of the
// built-in section of the same name (or added after them when there is
// none). A section the override text breaks is left out, so the built-in one
// stays.
std::vector<CheckRule> MergeCheckRules(std::vector<CheckRule> builtIn, const std::vector<CheckRule>& overrides);

// What the rules make of one link.
struct RuleMatch {
  const CheckRule* rule = nullptr;  // null when no section's pattern finds the link
  std::vector<std::string> groups;  // groups[0] is the link, then the pattern's groups
  std::string password;             // the link's pwd or password query value
};

// The first rule whose pattern finds `link`, with its groups.
RuleMatch FindCheckRule(const std::vector<CheckRule>& rules, std::string_view link);

// The pattern compiled by the built-in engine; null when it does not compile.
std::shared_ptr<const RegexProgram> CompileRulePattern(std::string_view pattern);

// A template with its "$" names filled in from `match`; nothing when it names
// a group that is empty or absent ("$pwd" may be empty).
std::optional<std::string> FillRuleTemplate(std::string_view text, const RuleMatch& match);
