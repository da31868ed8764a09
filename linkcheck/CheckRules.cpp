/*
 * Parses the rules text, an INI-like list of [name] sections holding key = value lines, into
 * CheckRules, and applies those rules to links. RuleParser reads line by line into a SectionDraft.
 * Each problem is recorded with its line and section name and marks the section broken;
 * FinishSection, run at each new section and at the end, keeps only unbroken sections.
 * MergeCheckRules lays override rules over built-in ones by name. FindCheckRule picks the first
 * rule whose compiled pattern matches a link, and FillRuleTemplate puts its groups and password
 * into request templates.
 */
#include "linkcheck/CheckRules.h"

#include <algorithm>

#include "linkcheck/CheckMarkers.h"
#include "web/Utf8.h"
#include "match/PikeVm.h"
#include "match/RegexProgram.h"

namespace {

// Strips \r too, so a file with CRLF line ends reads the same as one with LF.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsSectionName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

std::vector<std::string> SplitHeaders(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t bar = text.find('|');
    const std::string_view line = Trim(text.substr(0, bar));
    if (!line.empty()) lines.emplace_back(line);
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  return lines;
}

bool StartsWithWebScheme(std::string_view text) {
  const auto lower = [](std::string_view t, std::size_t n) {
    std::string out(t.substr(0, n));
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return out;
  };
  return lower(text, 7) == "http://" || lower(text, 8) == "https://" || text.substr(0, 2) == "$0";
}

// The section being read, with whatever has gone wrong in it so far.
struct SectionDraft {
  CheckRule rule;
  int line = 0;
  bool broken = false;
  bool hasMatch = false, hasRequest = false;
};

class RuleParser {
 public:
  ParsedRules Parse(std::string_view text) {
    // A leading UTF-8 byte order mark is dropped so it does not become part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNumber = 0;
    while (!text.empty()) {
      ++lineNumber;
      const std::size_t end = text.find('\n');
      const std::string_view line = text.substr(0, end);
      // Splits on \n only; Trim later removes the \r of a CRLF line. A final line without \n is
      // still read.
      text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
      ReadLine(line, lineNumber);
    }
    FinishSection();
    return std::move(m_result);
  }

 private:
  void Problem(int line, RuleProblemKind kind) {
    // Problems found before any section carry an empty section name. Any problem inside a section
    // drops the whole section at FinishSection.
    m_result.problems.push_back({line, m_section ? m_section->rule.name : std::string{}, kind});
    if (m_section) m_section->broken = true;
  }

  void ReadLine(std::string_view line, int number) {
    // A too long or undecodable line is reported without being read further,
    // so nothing of it (a section name included) takes effect.
    if (line.size() > kMaxRuleLineBytes) return Problem(number, RuleProblemKind::LineTooLong);
    if (!IsValidUtf8(line)) return Problem(number, RuleProblemKind::InvalidUtf8);
    line = Trim(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') return;
    if (line.front() == '[') return StartSection(line, number);
    const std::size_t equals = line.find('=');
    // Splitting at the first "=" lets values contain "=": "alive = status == 200" gives the key
    // "alive" and the value "status == 200".
    if (!m_section || equals == std::string_view::npos) return Problem(number, RuleProblemKind::TextOutsideSection);
    ReadKey(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), number);
  }

  void StartSection(std::string_view line, int number) {
    FinishSection();
    // "[name" without its closing bracket gives an empty name. The section is opened anyway, so
    // its keys belong to it rather than being reported as outside a section, but it is already
    // broken and will be dropped.
    const std::string_view name = line.back() == ']' ? Trim(line.substr(1, line.size() - 2)) : std::string_view{};
    m_section = SectionDraft{};
    m_section->rule.name = std::string(name);
    m_section->line = number;
    if (!IsSectionName(name)) Problem(number, RuleProblemKind::BadSectionName);
  }

  void ReadKey(std::string_view key, std::string_view value, int number) {
    CheckRule& rule = m_section->rule;
    // For repeated keys, match and request keep the last value, while each repeated marker key
    // appends another line, any one of which may hold.
    if (key == "match") {
      rule.pattern = std::string(value);
      m_section->hasMatch = true;
      rule.program = CompileRulePattern(value);
      if (!rule.program) Problem(number, RuleProblemKind::BadPattern);
    } else if (key == "request") {
      m_section->hasRequest = true;
      if (!ReadRequest(value, rule)) Problem(number, RuleProblemKind::BadRequest);
    } else if (key == "body") {
      rule.bodyTemplate = std::string(value);
    } else if (key == "headers") {
      rule.headerTemplates = SplitHeaders(value);
    } else if (key == "json_from") {
      rule.jsonFrom = std::string(value);
    } else if (key == "kind") {
      if (value == "check") rule.kind = RuleKind::Check;
      else if (value == "result-link") rule.kind = RuleKind::ResultLink;
      else Problem(number, RuleProblemKind::BadKind);
    } else if (key == "else") {
      // "else" accepts only "unknown", which is already the verdict when no marker holds, so it
      // changes nothing in the rule.
      if (value != "unknown") Problem(number, RuleProblemKind::BadMarker);
    } else if (Marker* marker = MarkerFor(key, rule)) {
      std::optional<MarkerLine> parsed = ParseMarkerLine(value);
      if (parsed) marker->push_back(std::move(*parsed));
      else Problem(number, RuleProblemKind::BadMarker);
    } else {
      Problem(number, RuleProblemKind::UnknownKey);
    }
  }

  static Marker* MarkerFor(std::string_view key, CheckRule& rule) {
    if (key == "limited") return &rule.limited;
    if (key == "dead") return &rule.dead;
    if (key == "locked") return &rule.locked;
    if (key == "alive") return &rule.alive;
    return nullptr;
  }

  static bool ReadRequest(std::string_view value, CheckRule& rule) {
    // "none" clears any address left by an earlier request line.
    if (value == "none") {
      rule.method = RequestMethod::None;
      rule.addressTemplate.clear();
      return true;
    }
    const std::size_t space = value.find(' ');
    if (space == std::string_view::npos) return false;
    const std::string_view method = value.substr(0, space), address = Trim(value.substr(space + 1));
    if (method == "GET") rule.method = RequestMethod::Get;
    else if (method == "POST") rule.method = RequestMethod::Post;
    else return false;
    rule.addressTemplate = std::string(address);
    return StartsWithWebScheme(address) && address.find(' ') == std::string_view::npos;
  }

  // Checks what only the whole section tells, then keeps or drops it.
  void FinishSection() {
    if (!m_section) return;
    SectionDraft& draft = *m_section;
    const CheckRule& rule = draft.rule;
    // The whole-section checks run only on sections with no problem so far, and at most one of
    // them is reported. The draft is still set while Problem runs, so these problems carry the
    // section's name.
    if (!draft.broken) {
      if (!draft.hasMatch) Problem(draft.line, RuleProblemKind::MissingMatch);
      else if (!draft.hasRequest) Problem(draft.line, RuleProblemKind::MissingRequest);
      else if (!MarkersFitRequest(rule)) Problem(draft.line, RuleProblemKind::BadMarker);
    }
    if (!draft.broken) m_result.rules.push_back(std::move(draft.rule));
    m_section.reset();
  }

  // A result-link section has no markers, and one that asks nothing may only
  // say "always": any other term would be read against an answer that never
  // came.
  static bool MarkersFitRequest(const CheckRule& rule) {
    // A result-link section must have no markers and must send a request. A section that sends no
    // request may only use "always" terms, since there is never an answer for any other term to
    // read.
    const Marker* markers[] = {&rule.limited, &rule.dead, &rule.locked, &rule.alive};
    for (const Marker* marker : markers) {
      if (rule.kind == RuleKind::ResultLink && !marker->empty()) return false;
      if (rule.kind == RuleKind::ResultLink && rule.method == RequestMethod::None) return false;
      if (rule.method != RequestMethod::None) continue;
      for (const MarkerLine& line : *marker)
        for (const MarkerTerm& term : line)
          if (term.subject != MarkerSubject::Always) return false;
    }
    return true;
  }

  ParsedRules m_result;
  std::optional<SectionDraft> m_section;
};

// Patterns and links are matched byte for byte, each byte one unit: the
// patterns are ASCII and so are the links worth checking, and a byte that is
// no ASCII then matches only itself.
std::u16string Units(std::string_view bytes) {
  // Each byte becomes one zero-extended unit, so unit offsets equal byte offsets, and
  // FindCheckRule can cut groups straight out of the link's bytes.
  std::u16string units;
  units.reserve(bytes.size());
  for (char c : bytes) units.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return units;
}

// The value of the first "pwd" or "password" parameter of the link's query.
std::string LinkPassword(std::string_view link) {
  const std::size_t query = link.find('?');
  if (query == std::string_view::npos) return {};
  std::string_view rest = link.substr(query + 1);
  rest = rest.substr(0, rest.find('#'));
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    const std::size_t equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    if (equals != std::string_view::npos && (name == "pwd" || name == "password"))
      return std::string(pair.substr(equals + 1));
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return {};
}

}  // namespace

std::shared_ptr<const RegexProgram> CompileRulePattern(std::string_view pattern) {
  // An empty pattern compiles to nothing, so "match =" is reported as a bad pattern. Matching
  // ignores case.
  if (pattern.empty()) return nullptr;
  RegexCompileOptions options;
  options.ignoreCase = true;
  options.multiline = false;
  auto program = std::make_shared<RegexProgram>();
  if (CompileRegex(Units(pattern), options, *program) != RegexCompileStatus::Compiled) return nullptr;
  return program;
}

ParsedRules ParseCheckRules(std::string_view text) { return RuleParser().Parse(text); }

std::vector<CheckRule> MergeCheckRules(std::vector<CheckRule> builtIn, const std::vector<CheckRule>& overrides) {
  for (const CheckRule& rule : overrides) {
    // An override replaces the built-in rule of the same name in place, keeping the built-in
    // order, and a new name is appended after every built-in rule. A repeated name among the
    // overrides replaces the earlier override.
    const auto same = std::find_if(builtIn.begin(), builtIn.end(), [&](const CheckRule& r) { return r.name == rule.name; });
    if (same != builtIn.end()) *same = rule;
    else builtIn.push_back(rule);
  }
  return builtIn;
}

RuleMatch FindCheckRule(const std::vector<CheckRule>& rules, std::string_view link) {
  RuleMatch match;
  const std::u16string subject = Units(link);
  // Rules are tried in order and the first match wins; a rule without a compiled pattern never
  // matches. groups[0] is the whole link, not just the matched part.
  for (const CheckRule& rule : rules) {
    if (!rule.program) continue;
    RegexMatch found;
    if (!PikeVm(*rule.program).Search(subject, 0, found)) continue;
    match.rule = &rule;
    match.groups.emplace_back(link);
    // Slots 0 and 1 hold the whole match; each group has the next pair, -1
    // when it took no part.
    for (std::size_t slot = 2; slot + 1 < found.slots.size(); slot += 2) {
      const int start = found.slots[slot], end = found.slots[slot + 1];
      // A group that took no part becomes an empty string, which FillRuleTemplate refuses to
      // substitute.
      match.groups.push_back(start < 0 || end < start ? std::string()
                                                      : std::string(link.substr(static_cast<std::size_t>(start),
                                                                                static_cast<std::size_t>(end - start))));
    }
    match.password = LinkPassword(link);
    return match;
  }
  return match;
}

std::optional<std::string> FillRuleTemplate(std::string_view text, const RuleMatch& match) {
  std::string out;
  // $$ gives $, $pwd gives the password (empty when the link has none), and $0 to $9 give one
  // group each. Only one digit is read, so "$12" is group 1 followed by "2". A $ followed by
  // anything else, or at the very end, stays as written.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '$' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    const char next = text[i + 1];
    if (next == '$') {
      out.push_back('$');
      ++i;
    } else if (text.substr(i + 1, 3) == "pwd") {
      out += match.password;
      i += 3;
    } else if (next >= '0' && next <= '9') {
      const std::size_t group = static_cast<std::size_t>(next - '0');
      // A missing or empty group fails the whole template rather than building an address with a
      // hole in it.
      if (group >= match.groups.size() || match.groups[group].empty()) return std::nullopt;
      out += match.groups[group];
      ++i;
    } else {
      out.push_back('$');
    }
  }
  return out;
}
