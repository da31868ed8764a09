// The built-in engine against PCRE2 (Debian's libpcre2-16), an independent
// backtracking engine, on patterns and subjects generated from the input.
// Every match is compared: where it starts and ends and where every group
// that both engines define alike starts and ends (unset included). Any
// disagreement is a fault of one of the two and stops the run.
//
// The shared subset. Patterns are generated only from these pieces, which
// both engines read the same way once PCRE2 gets the options below:
//   literals    a b A B 0 _ space - . and U+00C9 U+00E9 U+4E2D as they are,
//               "\n" and "\." escaped
//   classes     "[...]" and "[^...]" of those units, ranges between two of
//               them in order, and \d \w \s \D \W \S inside or alone
//   any         "."
//   groups      "(...)" numbered by their opening parenthesis, "(?:...)"
//   choices     "|", empty alternatives included
//   quantifiers * + ? {n} {n,} {n,m} (counts up to 3) and their lazy forms,
//               on atoms that cannot match the empty text
//   assertions  ^ $ \b \B, never quantified
//   options     ignore case on or off, multi-line on or off; every match
//               (Global), the next search starting one unit further on after
//               an empty match, as the scripting runtime does
// Subjects are made of the literals' units and "\n" only.
//
// Where the two dialects differ, and how this harness keeps the difference
// out of the comparison:
//   difference                      built-in (JScript/VBScript)   PCRE2 (Perl)          kept out by
//   a pass of a loop that matches   the pass fails and the loop   the loop stops after  quantified atoms never
//     nothing ("(a|)+", "(a?)*")     tries its other ways           the empty pass        match the empty text; the
//                                                                                          answers are hand-written in
//                                                                                          tests/match/RegexNullableLoopTest
//   groups inside a repeated atom   cleared at each pass          keep the value of     such groups (in an atom
//                                                                 an earlier pass       repeated more than once)
//                                                                                       are not compared
//   line terminators                LF, CR, U+2028, U+2029        LF (NEWLINE_LF)       subjects hold LF only
//   "^" after a final line break    matches (multi-line)          only with             PCRE2_ALT_CIRCUMFLEX
//                                                                 ALT_CIRCUMFLEX
//   "$" before a final line break   no match (single-line)        matches unless        PCRE2_DOLLAR_ENDONLY
//                                                                 DOLLAR_ENDONLY
//   "\s"                            also U+0085, U+00A0, U+1680,  ASCII white space     subjects hold none of the
//                                   U+2000..U+200A, U+2028,       only (no UCP)         extra units
//                                   U+2029, U+202F, U+205F, U+3000
//   after an empty match (Global)   next search one unit on       retried at the same   the harness drives the
//                                                                 place, not empty      search loop itself, the
//                                                                 (pcre2demo)           built-in engine's way
//   case folding                    ASCII letters only            ASCII letters only    (the same: no UTF, no UCP;
//                                                                 without UTF or UCP    U+00C9/U+00E9 show it)
//   syntax beyond the subset        handed to the scripting       Perl's readings       never generated
//   (back-references, look-ahead,   runtime, or not compiled
//   "{", "\c", octal, ...)
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "fuzz/FuzzInput.h"
#include "match/PikeVm.h"
#include "match/RegexProgram.h"

namespace {

constexpr char16_t kUnits[] = {u'a', u'b', u'A', u'B', u'0', u'_', u' ', u'-', u'.', u'\n', 0x00C9, 0x00E9, 0x4E2D};
constexpr std::size_t kMaxSubject = 40;
constexpr int kMaxDepth = 4;

char16_t TakeUnit(FuzzInput& input) { return kUnits[input.TakeByte() % std::size(kUnits)]; }

// A unit as a pattern writes it outside or inside a class.
std::u16string Literal(char16_t unit) {
  switch (unit) {
    case u'\n': return u"\\n";
    case u'.': return u"\\.";
    case u'-': return u"\\-";
    default: return std::u16string(1, unit);
  }
}

constexpr const char16_t* kClassEscapes[] = {u"\\d", u"\\w", u"\\s", u"\\D", u"\\W", u"\\S"};

// Writes a pattern of the shared subset from the input, and notes which
// groups lie inside an atom repeated more than once.
class PatternWriter {
 public:
  explicit PatternWriter(FuzzInput& input) : m_input(input) {}

  std::u16string Write() {
    bool nullable = false;
    return Disjunction(0, nullable);
  }
  // Per group (group 1 first): whether it lies inside an atom repeated more
  // than once, where the engines may disagree on it.
  std::vector<bool> GroupRepeated() const {
    std::vector<bool> repeated;
    for (int repeats : m_groupRepeats) repeated.push_back(repeats > 0);
    return repeated;
  }

 private:
  std::u16string Disjunction(int depth, bool& nullable) {
    std::u16string text = Alternative(depth, nullable);
    const int more = m_input.TakeInt(0, 3) == 0 ? m_input.TakeInt(1, 2) : 0;
    for (int i = 0; i < more; ++i) {
      bool alternativeNullable = false;
      text += u"|" + Alternative(depth, alternativeNullable);
      nullable = nullable || alternativeNullable;
    }
    return text;
  }

  std::u16string Alternative(int depth, bool& nullable) {
    nullable = true;
    std::u16string text;
    const int terms = m_input.TakeInt(0, 4);
    for (int i = 0; i < terms; ++i) {
      bool termNullable = false;
      text += Term(depth, termNullable);
      nullable = nullable && termNullable;
    }
    return text;
  }

  struct Quantifier {
    std::u16string text;
    int min = 1, max = 1;  // max -1: unbounded
  };

  Quantifier TakeQuantifier() {
    Quantifier q;
    switch (m_input.TakeInt(0, 9)) {
      case 0: q = {u"*", 0, -1}; break;
      case 1: q = {u"+", 1, -1}; break;
      case 2: q = {u"?", 0, 1}; break;
      case 3: {
        const int n = m_input.TakeInt(0, 3);
        q = {u"{" + Number(n) + u"}", n, n};
        break;
      }
      case 4: {
        const int n = m_input.TakeInt(0, 3);
        q = {u"{" + Number(n) + u",}", n, -1};
        break;
      }
      case 5: {
        const int n = m_input.TakeInt(0, 3), m = n + m_input.TakeInt(0, 2);
        q = {u"{" + Number(n) + u"," + Number(m) + u"}", n, m};
        break;
      }
      default: return {};  // no quantifier
    }
    if (m_input.TakeBool()) q.text += u"?";
    return q;
  }

  static std::u16string Number(int n) { return std::u16string(1, static_cast<char16_t>(u'0' + n)); }

  std::u16string Term(int depth, bool& nullable) {
    const Quantifier quantifier = TakeQuantifier();
    const bool repeats = !quantifier.text.empty() && quantifier.max != 1;
    const std::size_t firstGroup = m_groupRepeats.size();
    if (repeats) ++m_repeatDepth;
    bool atomNullable = false, assertion = false;
    std::u16string atom = Atom(depth, atomNullable, assertion);
    if (repeats) --m_repeatDepth;
    if (quantifier.text.empty() || atomNullable || assertion) {
      // The quantifier is dropped: the atom's groups are not repeated by it.
      if (repeats)
        for (std::size_t g = firstGroup; g < m_groupRepeats.size(); ++g) --m_groupRepeats[g];
      nullable = atomNullable;
      return atom;
    }
    nullable = quantifier.min == 0;
    return atom + quantifier.text;
  }

  std::u16string Atom(int depth, bool& nullable, bool& assertion) {
    nullable = false;
    assertion = false;
    const int kind = m_input.TakeInt(0, 15);
    if (kind <= 6 || depth >= kMaxDepth) return Literal(TakeUnit(m_input));
    switch (kind) {
      case 7: return u".";
      case 8: return kClassEscapes[m_input.TakeInt(0, 5)];
      case 9: return Class();
      case 10: case 11:
        m_groupRepeats.push_back(m_repeatDepth);  // before the inner groups: numbered by "("
        return u"(" + Disjunction(depth + 1, nullable) + u")";
      case 12: return u"(?:" + Disjunction(depth + 1, nullable) + u")";
      default: {
        nullable = true;
        assertion = true;
        constexpr const char16_t* kAssertions[] = {u"^", u"$", u"\\b", u"\\B"};
        return kAssertions[m_input.TakeInt(0, 3)];
      }
    }
  }

  std::u16string Class() {
    std::u16string text = m_input.TakeBool() ? u"[^" : u"[";
    const int items = m_input.TakeInt(1, 3);
    for (int i = 0; i < items; ++i) {
      switch (m_input.TakeInt(0, 3)) {
        case 0: text += kClassEscapes[m_input.TakeInt(0, 5)]; break;
        case 1: {
          char16_t first = TakeUnit(m_input), last = TakeUnit(m_input);
          if (last < first) std::swap(first, last);
          text += Literal(first) + u"-" + Literal(last);
          break;
        }
        default: text += Literal(TakeUnit(m_input)); break;
      }
    }
    return text + u"]";
  }

  FuzzInput& m_input;
  int m_repeatDepth = 0;  // quantifiers with a count above 1 around the atom being written
  std::vector<int> m_groupRepeats;  // per group: such quantifiers around it
};

// Every match as slots (start and end per group, -1 unset).
using Matches = std::vector<std::vector<int>>;

Matches BuiltinMatches(const RegexProgram& program, std::u16string_view subject) {
  Matches matches;
  PikeVm vm(program);
  for (const RegexMatch& match : vm.FindAll(subject, PikeVm::Scope::All)) matches.push_back(match.slots);
  return matches;
}

struct Pcre2Contexts {
  pcre2_compile_context* compile = pcre2_compile_context_create(nullptr);
  pcre2_match_context* match = pcre2_match_context_create(nullptr);
  Pcre2Contexts() {
    pcre2_set_newline(compile, PCRE2_NEWLINE_LF);
    // Bounds PCRE2's backtracking on nested quantifiers; a run that reaches
    // them is not compared.
    pcre2_set_match_limit(match, 200000);
  }
  ~Pcre2Contexts() {
    pcre2_match_context_free(match);
    pcre2_compile_context_free(compile);
  }
};

// PCRE2's matches, found as the built-in engine's Global search finds them;
// false when PCRE2 refused the pattern or gave up.
bool Pcre2Matches(const std::u16string& pattern, std::u16string_view subject, const RegexCompileOptions& options,
                  int groupCount, Matches& matches) {
  static Pcre2Contexts contexts;
  std::uint32_t flags = PCRE2_ALT_CIRCUMFLEX | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
  if (options.ignoreCase) flags |= PCRE2_CASELESS;
  if (options.multiline) flags |= PCRE2_MULTILINE;
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error,
                                   &errorOffset, contexts.compile);
  FuzzCheck(code != nullptr, "PCRE2 compiles every pattern of the shared subset");
  std::uint32_t captures = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
  FuzzCheck(static_cast<int>(captures) == groupCount, "both engines count the same groups");
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  bool complete = true;
  const auto size = subject.size();
  for (std::size_t from = 0; from <= size;) {
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), size, from, 0, data, contexts.match);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc <= 0) {
      complete = false;  // a limit was reached
      break;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    std::vector<int> slots(2 * static_cast<std::size_t>(groupCount + 1), -1);
    for (int i = 0; i < 2 * rc; ++i)
      slots[static_cast<std::size_t>(i)] = ovector[i] == PCRE2_UNSET ? -1 : static_cast<int>(ovector[i]);
    matches.push_back(slots);
    const std::size_t start = ovector[0], end = ovector[1];
    from = end > start ? end : end + 1;
  }
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  return complete;
}

void PrintMatches(const char* engine, const Matches& matches) {
  std::fprintf(stderr, "%s:", engine);
  for (const auto& slots : matches) {
    std::fprintf(stderr, " [");
    for (int slot : slots) std::fprintf(stderr, " %d", slot);
    std::fprintf(stderr, " ]");
  }
  std::fprintf(stderr, "\n");
}

// The slots both engines must agree on: the whole match, and the groups
// that are not inside an atom repeated more than once.
Matches Comparable(Matches matches, const std::vector<bool>& groupRepeated) {
  for (auto& slots : matches) {
    for (std::size_t group = 1; 2 * group < slots.size(); ++group) {
      if (groupRepeated[group - 1]) slots[2 * group] = slots[2 * group + 1] = -2;
    }
  }
  return matches;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t flags = input.TakeByte();
  RegexCompileOptions options;
  options.ignoreCase = flags & 1;
  options.multiline = flags & 2;
  PatternWriter writer(input);
  const std::u16string pattern = writer.Write();
  std::u16string subject;
  while (!input.Empty() && subject.size() < kMaxSubject) subject.push_back(TakeUnit(input));

  RegexProgram program;
  if (CompileRegex(pattern, options, program) != RegexCompileStatus::Compiled) {
    std::fprintf(stderr, "pattern: %s\n", Printable(std::u16string_view(pattern)).c_str());
    FuzzCheck(false, "the built-in engine compiles every pattern of the shared subset");
  }
  Matches theirs;
  if (!Pcre2Matches(pattern, subject, options, program.groupCount, theirs)) return 0;
  const Matches ours = Comparable(BuiltinMatches(program, subject), writer.GroupRepeated());
  theirs = Comparable(theirs, writer.GroupRepeated());
  if (ours != theirs) {
    std::fprintf(stderr, "pattern: %s\nsubject: %s\nignore case %d, multi-line %d\n", Printable(std::u16string_view(pattern)).c_str(),
                 Printable(std::u16string_view(subject)).c_str(), options.ignoreCase, options.multiline);
    PrintMatches("built-in", ours);
    PrintMatches("PCRE2", theirs);
    FuzzCheck(false, "the built-in engine and PCRE2 find the same matches");
  }
  return 0;
}
