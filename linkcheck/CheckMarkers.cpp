/*
 * Turns marker text into terms and judges a drive's answer against one rule's markers.
 * ParseMarkerLine splits a line at unquoted "&" and parses each term into a subject, an operator
 * and its values. It rejects any term whose operator does not fit its subject, so the evaluators
 * below can use the parsed numbers without checking them again. EvaluateAnswer and MarkerHolds
 * wrap the answer in an AnswerView, which reads the status, address, host and body directly and
 * parses JSON at most once, from the text RuleJsonText picks. A marker holds when any of its lines
 * holds, and a line holds when all of its terms hold.
 */
#include "linkcheck/CheckMarkers.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "web/Url.h"

namespace {

// JSON bodies above this size are not parsed: no drive's answer comes near.
constexpr std::size_t kMaxJsonBytes = 4u * 1024 * 1024;

// Only spaces and tabs are stripped; any other whitespace stays part of the term or value.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Splits a marker line at every "&" outside double quotes.
std::optional<std::vector<std::string_view>> SplitTerms(std::string_view text) {
  std::vector<std::string_view> terms;
  bool quoted = false;
  std::size_t start = 0;
  // A backslash inside quotes skips the next character, so an escaped quote does not close the
  // string. For `json:msg == "a&b" & status == 200` the first "&" is quoted, and the split gives
  // two terms.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (quoted && text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && text[i] == '&') {
      terms.push_back(Trim(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  // An unclosed quote rejects the whole line rather than guessing where the string ends.
  if (quoted) return std::nullopt;
  terms.push_back(Trim(text.substr(start)));
  return terms;
}

// A value as written: unquoted and trimmed, or the text between double quotes
// with \" and \\ read. Nothing for a quoted value with text after its end.
std::optional<std::string> ReadValue(std::string_view text) {
  text = Trim(text);
  // An unquoted value keeps everything, quotes inside it included; an empty text gives an empty
  // value, which ParseTerm then rejects.
  if (text.empty() || text.front() != '"') return std::string(text);
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    // A backslash that is the last character is copied as itself; any other escaped character is
    // copied without its backslash, so \n gives n.
    if (text[i] == '\\' && i + 1 < text.size()) {
      value.push_back(text[++i]);
    } else if (text[i] == '"') {
      if (!Trim(text.substr(i + 1)).empty()) return std::nullopt;
      return value;
    } else {
      value.push_back(text[i]);
    }
  }
  // Reaching the end without a closing quote gives nothing.
  return std::nullopt;
}

std::optional<long long> ReadInteger(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "200x" and " 200" give nothing, and so does a value beyond
  // the range of long long.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ReadNumber(std::string_view text) {
  // Integers take the exact path first. "1e3" fails there at the e and is read by strtod as 1000;
  // infinities and NaN are refused.
  if (auto integer = ReadInteger(text)) return static_cast<double>(*integer);
  if (text.empty()) return std::nullopt;
  // from_chars for double is missing from older libraries; the text is short.
  std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

struct OperatorName {
  std::string_view symbol;
  MarkerOperator op;
};
// Longest symbols first, so that "!=" is not read as "!" and "=".
constexpr OperatorName kSymbolOperators[] = {
    {"==", MarkerOperator::Equal},   {"!=", MarkerOperator::NotEqual},   {"!~", MarkerOperator::NotContains},
    {"~", MarkerOperator::Contains}, {">", MarkerOperator::Greater},     {"<", MarkerOperator::Less},
};
// Word operators are tried only when no symbol matched, and they must stand as a whole word, so
// "inside" is not read as "in".
constexpr OperatorName kWordOperators[] = {
    {"in", MarkerOperator::In},
    {"exists", MarkerOperator::Exists},
    {"missing", MarkerOperator::Missing},
    {"nonempty", MarkerOperator::NonEmpty},
};

bool IsUnary(MarkerOperator op) {
  return op == MarkerOperator::Exists || op == MarkerOperator::Missing || op == MarkerOperator::NonEmpty;
}

// Fills jsonPath only for a json: subject; "json:" with nothing after it is no subject.
std::optional<MarkerSubject> ReadSubject(std::string_view word, std::string& jsonPath) {
  if (word == "status") return MarkerSubject::Status;
  if (word == "final_url") return MarkerSubject::FinalUrl;
  if (word == "final_host") return MarkerSubject::FinalHost;
  if (word == "body") return MarkerSubject::Body;
  if (word.substr(0, 5) == "json:" && word.size() > 5) {
    jsonPath = std::string(word.substr(5));
    return MarkerSubject::Json;
  }
  return std::nullopt;
}

// Which operators make sense for which subject: numbers for the status,
// texts for addresses and the body, anything for a JSON field.
bool Fits(MarkerSubject subject, const MarkerTerm& term) {
  // Every term that reaches here got its subject from ReadSubject, which never yields Always, so
  // that case only completes the switch. Status values must all be integers because
  // StatusTermHolds uses them unchecked; a json: term with > or < needs a numeric value for the
  // same reason in JsonTermHolds.
  switch (subject) {
    case MarkerSubject::Always: return false;
    case MarkerSubject::Status:
      if (IsUnary(term.op) || term.op == MarkerOperator::Contains || term.op == MarkerOperator::NotContains) return false;
      for (const std::string& value : term.values)
        if (!ReadInteger(value)) return false;
      return true;
    case MarkerSubject::FinalUrl:
    case MarkerSubject::FinalHost:
    case MarkerSubject::Body:
      return !IsUnary(term.op) && term.op != MarkerOperator::Greater && term.op != MarkerOperator::Less;
    case MarkerSubject::Json:
      if (term.op == MarkerOperator::Greater || term.op == MarkerOperator::Less) return ReadNumber(term.values[0]).has_value();
      return true;
  }
  return false;
}

std::optional<MarkerTerm> ParseTerm(std::string_view text) {
  MarkerTerm term;
  // A bare "always" is the only term without a subject or operator, and it skips Fits.
  if (text == "always") return term;
  // The subject word stops at a blank or at any of = ! ~ < >, so "status==200" and "status == 200"
  // read alike.
  std::size_t end = 0;
  while (end < text.size() && text[end] != ' ' && text[end] != '\t' && std::string_view("=!~<>").find(text[end]) == std::string_view::npos) ++end;
  const std::optional<MarkerSubject> subject = ReadSubject(text.substr(0, end), term.jsonPath);
  if (!subject) return std::nullopt;
  term.subject = *subject;
  std::string_view rest = Trim(text.substr(end));
  bool found = false;
  // A symbol only has to match the start of the rest. "status >= 200" takes ">", keeps "= 200" as
  // its value, and fails in Fits because that is not an integer.
  for (const OperatorName& name : kSymbolOperators) {
    if (rest.substr(0, name.symbol.size()) != name.symbol) continue;
    term.op = name.op;
    rest.remove_prefix(name.symbol.size());
    found = true;
    break;
  }
  if (!found) {
    const std::size_t space = rest.find_first_of(" \t");
    const std::string_view word = rest.substr(0, space);
    for (const OperatorName& name : kWordOperators) {
      if (word != name.symbol) continue;
      term.op = name.op;
      // With no blank after the word the rest is empty, which is how "json:x exists" ends.
      rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space);
      found = true;
      break;
    }
  }
  if (!found) return std::nullopt;
  rest = Trim(rest);
  // exists, missing and nonempty take no value: any text after them rejects the term.
  if (IsUnary(term.op)) {
    if (!rest.empty()) return std::nullopt;
  } else if (term.op == MarkerOperator::In) {
    // For "status in 200, 301" the items are "200" and "301". Commas are split before quotes are
    // read, so a quoted item cannot hold a comma. An empty item, such as one left by a trailing
    // comma, rejects the term.
    while (true) {
      const std::size_t comma = rest.find(',');
      std::optional<std::string> item = ReadValue(rest.substr(0, comma));
      if (!item || item->empty()) return std::nullopt;
      term.values.push_back(std::move(*item));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  } else {
    std::optional<std::string> value = ReadValue(rest);
    // Every other operator needs exactly one non-empty value, and that value may contain commas.
    if (!value || value->empty()) return std::nullopt;
    term.values.push_back(std::move(*value));
  }
  if (!Fits(term.subject, term)) return std::nullopt;
  return term;
}

// Finds the end of the balanced {...} that starts at `open`, reading strings
// so that braces inside them do not count. npos when it is not closed.
std::size_t BalancedEnd(std::string_view text, std::size_t open) {
  // For `{"a":"}"}` started at its first brace, the } inside the string is skipped, and the result
  // is just past the last }. Depth counts from the character at open, so open must point at a
  // brace.
  int depth = 0;
  bool inString = false;
  for (std::size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

using Json = nlohmann::json;

// The field the dotted path names; null when any step is absent.
const Json* FindField(const Json& document, std::string_view path) {
  // Each dot-separated step indexes an object by key or an array by decimal index: "data.list.0"
  // reads data, then list, then its first element. A key that contains a dot cannot be named, and
  // a step into a number, string or null fails.
  const Json* node = &document;
  while (true) {
    const std::size_t dot = path.find('.');
    const std::string_view step = path.substr(0, dot);
    if (node->is_object()) {
      const auto found = node->find(std::string(step));
      if (found == node->end()) return nullptr;
      node = &*found;
    } else if (node->is_array()) {
      const std::optional<long long> index = ReadInteger(step);
      if (!index || *index < 0 || static_cast<std::size_t>(*index) >= node->size()) return nullptr;
      node = &(*node)[static_cast<std::size_t>(*index)];
    } else {
      return nullptr;
    }
    if (dot == std::string_view::npos) return node;
    path.remove_prefix(dot + 1);
  }
}

// Whether a JSON value equals a value as written: numbers by value, strings
// by their text, true, false and null by name.
bool JsonEquals(const Json& field, const std::string& value) {
  // A numeric field 1 equals both "1" and "1.0", since both read to the same double; a string
  // field "1" equals "1" by its text. Arrays and objects equal nothing, so != always holds for
  // them.
  if (field.is_number()) {
    const std::optional<double> number = ReadNumber(value);
    return number && field.get<double>() == *number;
  }
  if (field.is_string()) return field.get_ref<const std::string&>() == value;
  if (field.is_boolean()) return value == (field.get<bool>() ? "true" : "false");
  if (field.is_null()) return value == "null";
  return false;
}

// Every operator except "in" uses only the first value. For text subjects Fits has already removed
// the unary and ordered operators, so a parsed term does not reach the default case.
bool TextTermHolds(const MarkerTerm& term, std::string_view text) {
  const std::string& value = term.values.front();
  switch (term.op) {
    case MarkerOperator::Equal: return text == value;
    case MarkerOperator::NotEqual: return text != value;
    case MarkerOperator::Contains: return text.find(value) != std::string_view::npos;
    case MarkerOperator::NotContains: return text.find(value) == std::string_view::npos;
    case MarkerOperator::In:
      for (const std::string& item : term.values)
        if (text == item) return true;
      return false;
    default: return false;
  }
}

bool StatusTermHolds(const MarkerTerm& term, int status) {
  // Fits has already required every status value to be an integer, so each ReadInteger call here
  // yields one.
  const auto value = [](const std::string& text) { return *ReadInteger(text); };
  switch (term.op) {
    case MarkerOperator::Equal: return status == value(term.values.front());
    case MarkerOperator::NotEqual: return status != value(term.values.front());
    case MarkerOperator::Greater: return status > value(term.values.front());
    case MarkerOperator::Less: return status < value(term.values.front());
    case MarkerOperator::In:
      for (const std::string& item : term.values)
        if (status == value(item)) return true;
      return false;
    default: return false;
  }
}

// "missing" holds only when a document was read and the path is absent; every other operator needs
// the field to exist.
bool JsonTermHolds(const MarkerTerm& term, const Json* document) {
  // No document at all: even "missing" does not hold, since nothing was read.
  if (!document) return false;
  const Json* field = FindField(*document, term.jsonPath);
  if (term.op == MarkerOperator::Missing) return field == nullptr;
  if (!field) return false;
  switch (term.op) {
    case MarkerOperator::Exists: return true;
    // An empty string, an empty array, an empty object and null count as empty. Numbers and
    // booleans, including 0 and false, are non-empty.
    case MarkerOperator::NonEmpty:
      if (field->is_string()) return !field->get_ref<const std::string&>().empty();
      if (field->is_array() || field->is_object()) return !field->empty();
      return !field->is_null();
    case MarkerOperator::Equal: return JsonEquals(*field, term.values.front());
    case MarkerOperator::NotEqual: return !JsonEquals(*field, term.values.front());
    case MarkerOperator::In:
      for (const std::string& item : term.values)
        if (JsonEquals(*field, item)) return true;
      return false;
    case MarkerOperator::Contains:
    case MarkerOperator::NotContains:
      // Containment applies only to string fields, so for a number both ~ and !~ are false.
      if (!field->is_string()) return false;
      return TextTermHolds(term, field->get_ref<const std::string&>());
    case MarkerOperator::Greater:
    case MarkerOperator::Less: {
      if (!field->is_number()) return false;
      // Fits checked that the value reads as a number, so this dereference has a value.
      const double left = field->get<double>(), right = *ReadNumber(term.values.front());
      return term.op == MarkerOperator::Greater ? left > right : left < right;
    }
    default: return false;
  }
}

// The answer as the terms read it; the JSON is parsed once, on first use.
class AnswerView {
 public:
  // Holds references only, so the rule and the answer must outlive the view; both callers build it
  // on their own stack.
  AnswerView(const CheckRule& rule, const CheckAnswer& answer) : m_rule(rule), m_answer(answer) {}

  bool Holds(const MarkerTerm& term) {
    switch (term.subject) {
      case MarkerSubject::Always: return true;
      case MarkerSubject::Status: return StatusTermHolds(term, m_answer.status);
      case MarkerSubject::FinalUrl: return TextTermHolds(term, m_answer.finalUrl);
      case MarkerSubject::FinalHost: return TextTermHolds(term, UrlHost(m_answer.finalUrl));
      case MarkerSubject::Body: return TextTermHolds(term, m_answer.body);
      case MarkerSubject::Json: return JsonTermHolds(term, Document());
    }
    return false;
  }

 private:
  const Json* Document() {
    if (!m_parsed) {
      // The flag is set before parsing, so a failed or skipped parse is not retried by later json:
      // terms. Empty text (for example, no jsonFrom marker found) or text over kMaxJsonBytes
      // leaves the document discarded. With exceptions off, a parse error also yields a discarded
      // value, which is read as no document.
      m_parsed = true;
      const std::string_view text = RuleJsonText(m_rule, m_answer.body);
      if (!text.empty() && text.size() <= kMaxJsonBytes) {
        m_document = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
      }
    }
    return m_document.is_discarded() ? nullptr : &m_document;
  }

  const CheckRule& m_rule;
  const CheckAnswer& m_answer;
  bool m_parsed = false;
  Json m_document = Json(Json::value_t::discarded);
};

bool Holds(const Marker& marker, AnswerView& view) {
  for (const MarkerLine& line : marker) {
    // An empty line never holds, so an empty marker holds for no answer. Lines are tried in order,
    // and the first one that holds ends the search.
    bool all = !line.empty();
    for (const MarkerTerm& term : line) {
      if (!view.Holds(term)) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

}  // namespace

std::optional<MarkerLine> ParseMarkerLine(std::string_view text) {
  const std::optional<std::vector<std::string_view>> terms = SplitTerms(text);
  if (!terms) return std::nullopt;
  MarkerLine line;
  for (std::string_view termText : *terms) {
    std::optional<MarkerTerm> term = ParseTerm(termText);
    if (!term) return std::nullopt;
    line.push_back(std::move(*term));
  }
  return line;
}

std::string_view RuleJsonText(const CheckRule& rule, std::string_view body) {
  // Without jsonFrom the whole body is the JSON. With jsonFrom "window.data=" and the body `x
  // window.data={"a":1};`, the result is `{"a":1}`: the first brace after the first occurrence,
  // through its balanced end. The result points into body, so body must outlive it.
  if (rule.jsonFrom.empty()) return body;
  const std::size_t marker = body.find(rule.jsonFrom);
  if (marker == std::string_view::npos) return {};
  const std::size_t open = body.find('{', marker + rule.jsonFrom.size());
  if (open == std::string_view::npos) return {};
  const std::size_t end = BalancedEnd(body, open);
  if (end == std::string_view::npos) return {};
  return body.substr(open, end - open);
}

bool MarkerHolds(const Marker& marker, const CheckRule& rule, const CheckAnswer& answer) {
  AnswerView view(rule, answer);
  return Holds(marker, view);
}

Verdict EvaluateAnswer(const CheckRule& rule, const CheckAnswer& answer) {
  // An answer that never arrived cannot be judged. The exception is a rule that sends no request:
  // its markers are read against the empty answer.
  if (!answer.received && rule.method != RequestMethod::None) return Verdict::Unknown;
  AnswerView view(rule, answer);
  // The order settles overlaps: a rate-limit or verification page that also matches the dead
  // marker is reported Limited, and a page matching both dead and alive is Dead.
  if (Holds(rule.limited, view)) return Verdict::Limited;
  if (Holds(rule.dead, view)) return Verdict::Dead;
  if (Holds(rule.locked, view)) return Verdict::Locked;
  if (Holds(rule.alive, view)) return Verdict::Alive;
  return Verdict::Unknown;
}
