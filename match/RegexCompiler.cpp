// Pattern text -> syntax tree -> instruction program.
#include <memory>
#include <optional>

#include "match/CaseFolding.h"
#include "match/RegexProgram.h"

namespace {

// The max of a Repeat with no upper bound: ParseQuantifier sets it for "*", "+" and "{n,}", and
// EmitRepeat then emits one looping split in place of a chain of optional passes.
constexpr int kUnbounded = -1;
// Loop masks are 32-bit words with one bit per loop register, so EmitPass fails the whole program
// rather than hand out a 33rd register.
constexpr int kMaxLoopRegisters = 32;
// Deeper nesting of groups is not taken on (the reader recurses per level).
constexpr int kMaxGroupDepth = 200;
// Guards cost a set of 8 KB per instruction: only small programs get them.
constexpr std::size_t kMaxGuardedProgramSize = 512;

enum class NodeKind { Empty, Unit, AnyButLineTerminator, Class, Group, Concat, Alternation, Repeat, Assertion };

// Which fields count depends on kind: unit for Unit, classIndex for Class, group for Group, min,
// max and greedy for Repeat, assertion for Assertion; children holds one node for Group and Repeat
// and any number for Concat and Alternation.
struct Node {
  NodeKind kind = NodeKind::Empty;
  char16_t unit = 0;
  int classIndex = 0;
  int group = 0;  // capture group number, 0 for (?: ... )
  int min = 0, max = 0;
  bool greedy = true;
  RegexOp assertion = RegexOp::LineStart;
  std::vector<std::unique_ptr<Node>> children;
  // Capture groups opened inside this node: [firstGroup, endGroup).
  int firstGroup = 0, endGroup = 0;
};

using NodePtr = std::unique_ptr<Node>;

NodePtr MakeNode(NodeKind kind) {
  auto node = std::make_unique<Node>();
  node->kind = kind;
  return node;
}

// Value of one hex digit in either case, e.g. 'C' gives 12; -1 for anything else, which ParseHex
// takes as a failed escape.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// ASCII only, so an escaped non-ASCII letter is never taken as alphanumeric here; ParseUnitEscape
// rejects units of 0x80 and up separately.
bool IsAsciiAlphanumeric(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

UnitSet DigitSet() {
  UnitSet set;
  set.AddRange(u'0', u'9');
  return set;
}

// \s: the ASCII white space and the Unicode spaces and line separators.
UnitSet SpaceSet() {
  UnitSet set;
  for (char16_t c : std::u16string_view(u" \t\n\v\f\r\u0085\u00A0\u1680\u2028\u2029\u202F\u205F\u3000")) set.Add(c);
  // Adds the run of Unicode spaces from U+2000 to U+200A on top of the single units listed above.
  set.AddRange(0x2000, 0x200A);
  return set;
}

// The same units that IsWordUnit accepts, so \w and the word kind used by \b and \B agree.
UnitSet WordSet() {
  UnitSet set;
  set.AddRange(u'a', u'z');
  set.AddRange(u'A', u'Z');
  set.AddRange(u'0', u'9');
  set.Add(u'_');
  return set;
}

// Recursive-descent reader of the pattern. Any syntax it does not take on
// makes the whole pattern NotHandled (m_failed).
class Parser {
 public:
  // The parser writes into `program` as it reads: groupCount rises at each capturing "(" and every
  // class is appended to program.classes.
  Parser(std::u16string_view pattern, RegexProgram& program) : m_text(pattern), m_program(program) {}

  // ParseDisjunction stops at a ")" it does not consume, so any unread text at the top level means
  // a ")" with no "("; on any failure the tree is dropped and null is returned.
  NodePtr ParseAll() {
    NodePtr node = ParseDisjunction();
    if (!m_failed && m_pos != m_text.size()) Fail();  // a ")" without "("
    return m_failed ? nullptr : std::move(node);
  }

  // Per class: whether it was written "[^...]". Negation comes after closing
  // the members under case: "[^a]" without case must not match "A" either.
  const std::vector<bool>& NegatedClasses() const { return m_negatedClasses; }

 private:
  bool AtEnd() const { return m_pos >= m_text.size(); }
  // Past the end this returns 0, so a literal NUL in the pattern looks like the end unless AtEnd
  // is also checked.
  char16_t Peek(std::size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : 0; }
  void Fail() { m_failed = true; }

  NodePtr ParseDisjunction() {
    // Taken before the alternatives are read, so [firstGroup, endGroup) spans the groups opened in
    // every alternative.
    const int firstGroup = m_program.groupCount + 1;
    auto alternatives = MakeNode(NodeKind::Alternation);
    alternatives->children.push_back(ParseAlternative());
    while (!m_failed && Peek() == u'|' && !AtEnd()) {
      ++m_pos;
      alternatives->children.push_back(ParseAlternative());
    }
    alternatives->firstGroup = firstGroup;
    alternatives->endGroup = m_program.groupCount + 1;
    // With a single alternative the wrapper is dropped and the Concat itself is returned.
    if (alternatives->children.size() == 1) return std::move(alternatives->children.front());
    return alternatives;
  }

  // Stops at "|" or ")" and leaves them to the caller; an empty alternative, as in "a|", is an
  // empty Concat that emits nothing and so matches the empty string.
  NodePtr ParseAlternative() {
    auto sequence = MakeNode(NodeKind::Concat);
    while (!m_failed && !AtEnd() && Peek() != u'|' && Peek() != u')') {
      NodePtr term = ParseTerm();
      if (term) sequence->children.push_back(std::move(term));
    }
    return sequence;
  }

  NodePtr ParseTerm() {
    // Read before the atom so that the repeat's group range covers the groups inside it: for
    // "(a)(b)*", groupCount is 1 here, giving the repeat groups [2, 3) and so ClearSlots over
    // slots 4 and 5.
    const int firstGroup = m_program.groupCount + 1;
    NodePtr atom = ParseAtom();
    if (m_failed) return nullptr;
    const bool isAssertion = atom->kind == NodeKind::Assertion;
    int min = 0, max = 0;
    if (!ParseQuantifier(min, max)) return atom;
    // A quantifier on an assertion, such as "^*" or "\b+", makes the pattern NotHandled.
    if (isAssertion) {
      Fail();
      return nullptr;
    }
    auto repeat = MakeNode(NodeKind::Repeat);
    repeat->min = min;
    repeat->max = max;
    if (Peek() == u'?' && !AtEnd()) {
      repeat->greedy = false;
      ++m_pos;
    }
    // "a**" or "a{2}{3}": dialects differ, so it is not taken on.
    if (IsQuantifierStart()) Fail();
    repeat->firstGroup = firstGroup;
    repeat->endGroup = m_program.groupCount + 1;
    repeat->children.push_back(std::move(atom));
    return repeat;
  }

  bool IsQuantifierStart() const {
    if (AtEnd()) return false;
    const char16_t c = Peek();
    return c == u'*' || c == u'+' || c == u'?' || c == u'{';
  }

  // Reads "*", "+", "?", "{n}", "{n,}" or "{n,m}"; false (nothing read) when
  // none follows. A "{" that does not open a well-formed count fails.
  bool ParseQuantifier(int& min, int& max) {
    if (AtEnd()) return false;
    switch (Peek()) {
      case u'*': ++m_pos; min = 0; max = kUnbounded; return true;
      case u'+': ++m_pos; min = 1; max = kUnbounded; return true;
      case u'?': ++m_pos; min = 0; max = 1; return true;
      case u'{': break;
      default: return false;
    }
    ++m_pos;
    // The comma expression calls Fail and then returns false.
    if (!ParseCount(min)) return Fail(), false;
    max = min;
    if (Peek() == u',' && !AtEnd()) {
      ++m_pos;
      max = kUnbounded;
      // A "}" right after the comma leaves max unbounded.
      if (Peek() != u'}' && !ParseCount(max)) return Fail(), false;
    }
    if (Peek() != u'}' || AtEnd()) return Fail(), false;
    ++m_pos;
    if (max != kUnbounded && max < min) return Fail(), false;
    return true;
  }

  // Accumulates decimal digits, e.g. "12" goes 1 then 12, and gives up once the value passes
  // kMaxRepeatCount; false as well when no digit was read.
  bool ParseCount(int& value) {
    const std::size_t start = m_pos;
    value = 0;
    while (!AtEnd() && Peek() >= u'0' && Peek() <= u'9') {
      value = value * 10 + (Peek() - u'0');
      if (value > kMaxRepeatCount) return false;
      ++m_pos;
    }
    return m_pos > start;
  }

  NodePtr Assertion(RegexOp op) {
    auto node = MakeNode(NodeKind::Assertion);
    node->assertion = op;
    return node;
  }

  NodePtr UnitNode(char16_t unit) {
    auto node = MakeNode(NodeKind::Unit);
    node->unit = unit;
    return node;
  }

  // The class index is its place in program.classes, and m_negatedClasses gets one entry per class
  // in step, false until ParseClass sets the last one.
  NodePtr ClassNode(UnitSet set) {
    auto node = MakeNode(NodeKind::Class);
    node->classIndex = static_cast<int>(m_program.classes.size());
    m_program.classes.push_back(std::move(set));
    m_negatedClasses.push_back(false);
    return node;
  }

  // Quantifier and closing characters cannot start an atom, so a stray "}" or "]" fails instead of
  // being read as a literal unit.
  NodePtr ParseAtom() {
    const char16_t c = Peek();
    switch (c) {
      // AssertionOp turns this into TextStart (and "$" into TextEnd) unless the multiline option
      // is set.
      case u'^': ++m_pos; return Assertion(RegexOp::LineStart);  // made TextStart later without multi-line
      case u'$': ++m_pos; return Assertion(RegexOp::LineEnd);
      case u'.': ++m_pos; return MakeNode(NodeKind::AnyButLineTerminator);
      case u'(': return ParseGroup();
      case u'[': return ParseClass();
      case u'\\': return ParseAtomEscape();
      case u'*': case u'+': case u'?': case u'{': case u'}': case u']': case u')': case u'|':
        Fail();
        return nullptr;
      default: ++m_pos; return UnitNode(c);
    }
  }

  // Group numbers follow the order of the opening parentheses: in "((a)b)" the outer group is 1
  // and the inner one 2, because the number is taken before the body is read.
  NodePtr ParseGroup() {
    ++m_pos;  // "("
    if (++m_depth > kMaxGroupDepth) return Fail(), nullptr;
    int group = 0;
    if (Peek() == u'?') {
      // Any "(?" other than "(?:" fails, which covers look-ahead and named groups.
      if (Peek(1) != u':') return Fail(), nullptr;  // look-ahead and the like
      m_pos += 2;
    } else {
      group = ++m_program.groupCount;
    }
    auto node = MakeNode(NodeKind::Group);
    node->group = group;
    // For a non-capturing group the range starts at the next number to be handed out.
    node->firstGroup = group ? group : m_program.groupCount + 1;
    node->children.push_back(ParseDisjunction());
    if (m_failed) return nullptr;
    if (Peek() != u')' || AtEnd()) return Fail(), nullptr;
    ++m_pos;
    --m_depth;
    node->endGroup = m_program.groupCount + 1;
    return node;
  }

  // Reads the escape after "\" that stands for one unit; nullopt otherwise.
  std::optional<char16_t> ParseUnitEscape(bool inClass) {
    const char16_t c = Peek();
    switch (c) {
      case u'n': ++m_pos; return u'\n';
      case u'r': ++m_pos; return u'\r';
      case u't': ++m_pos; return u'\t';
      case u'f': ++m_pos; return u'\f';
      case u'v': ++m_pos; return u'\v';
      case u'b':
        if (!inClass) return std::nullopt;
        ++m_pos;
        return u'\b';
      case u'x': return ParseHex(2);
      case u'u': return ParseHex(4);
      default: break;
    }
    // Escaped ASCII punctuation stands for itself; escaped letters and digits not listed above,
    // non-ASCII units and a "\" at the end give nullopt.
    if (AtEnd() || IsAsciiAlphanumeric(c) || c >= 0x80) return std::nullopt;
    ++m_pos;
    return c;  // escaped punctuation stands for itself
  }

  // m_pos is on the "x" or "u" and the digits are read at offsets 1 to `digits`: for "\x41"
  // Peek(1) and Peek(2) give 4 and 1, the value is 0x41 and m_pos moves 3; with too few digits
  // nothing is consumed.
  std::optional<char16_t> ParseHex(int digits) {
    int value = 0;
    for (int i = 1; i <= digits; ++i) {
      const int digit = HexDigit(Peek(static_cast<std::size_t>(i)));
      if (digit < 0 || m_pos + static_cast<std::size_t>(i) >= m_text.size()) return std::nullopt;
      value = value * 16 + digit;
    }
    m_pos += static_cast<std::size_t>(digits) + 1;
    return static_cast<char16_t>(value);
  }

  // \d \D \s \S \w \W; nullopt for any other escape.
  std::optional<UnitSet> ParseClassEscape() {
    UnitSet set;
    switch (Peek()) {
      case u'd': case u'D': set = DigitSet(); break;
      case u's': case u'S': set = SpaceSet(); break;
      case u'w': case u'W': set = WordSet(); break;
      default: return std::nullopt;
    }
    const char16_t letter = Peek();
    ++m_pos;
    // The upper-case letter takes the complement of the lower-case set over all units.
    if (letter == u'D' || letter == u'S' || letter == u'W') set.Invert();
    return set;
  }

  NodePtr ParseAtomEscape() {
    ++m_pos;  // "\"
    if (AtEnd()) return Fail(), nullptr;
    // Checked before ParseUnitEscape, which outside a class returns nullopt for "b".
    if (Peek() == u'b') return ++m_pos, Assertion(RegexOp::WordBoundary);
    if (Peek() == u'B') return ++m_pos, Assertion(RegexOp::NotWordBoundary);
    if (auto set = ParseClassEscape()) return ClassNode(std::move(*set));
    if (auto unit = ParseUnitEscape(false)) return UnitNode(*unit);
    Fail();  // back-references, \0, \cX, letters and digits without a meaning here
    return nullptr;
  }

  // One member of a bracket class: a unit (returned) or a class escape (added
  // to `set`, nullopt returned).
  std::optional<char16_t> ParseClassAtom(UnitSet& set, bool& wasClassEscape) {
    wasClassEscape = false;
    // Without "\" any unit is literal here, including "-", "^" and "[".
    if (Peek() != u'\\') return m_text[m_pos++];
    ++m_pos;
    if (AtEnd()) return Fail(), std::nullopt;
    if (auto escape = ParseClassEscape()) {
      set.AddSet(*escape);
      wasClassEscape = true;
      return std::nullopt;
    }
    if (auto unit = ParseUnitEscape(true)) return unit;
    Fail();
    return std::nullopt;
  }

  NodePtr ParseClass() {
    ++m_pos;  // "["
    bool negated = false;
    if (Peek() == u'^' && !AtEnd()) {
      negated = true;
      ++m_pos;
    }
    // Checked before the loop, so "[]" and "[^]" fail instead of taking "]" as a member.
    if (Peek() == u']') return Fail(), nullptr;  // "[]" and "[^]" read differently across dialects
    UnitSet set;
    while (!m_failed) {
      if (AtEnd()) return Fail(), nullptr;
      if (Peek() == u']') break;
      bool classEscape = false;
      const std::optional<char16_t> first = ParseClassAtom(set, classEscape);
      if (m_failed) return nullptr;
      // A "-" makes a range only when a member other than "]" follows, so in "[a-]" the "a" is
      // added and the next turn takes "-" as a literal unit; "[a-c]" becomes AddRange from a to c.
      const bool range = Peek() == u'-' && m_pos + 1 < m_text.size() && Peek(1) != u']';
      if (!range) {
        if (first) set.Add(*first);
        continue;
      }
      ++m_pos;  // "-"
      bool lastIsClassEscape = false;
      const std::optional<char16_t> last = ParseClassAtom(set, lastIsClassEscape);
      if (m_failed) return nullptr;
      // "[\d-z]" and "[z-a]": not taken on.
      if (classEscape || lastIsClassEscape || !first || !last || *last < *first) return Fail(), nullptr;
      set.AddRange(*first, *last);
    }
    ++m_pos;  // "]"
    auto node = ClassNode(std::move(set));
    // Only recorded here; FinishClasses inverts the set after closing it under case.
    m_negatedClasses.back() = negated;
    return node;
  }

  std::u16string_view m_text;
  std::size_t m_pos = 0;
  int m_depth = 0;
  bool m_failed = false;
  RegexProgram& m_program;
  std::vector<bool> m_negatedClasses;
};

// Whether the node can match without consuming a unit; assertions count as such. A Repeat is
// nullable when min is 0 or its atom is, an empty Concat is nullable, and an Alternation is
// nullable when any alternative is.
bool Nullable(const Node& node) {
  switch (node.kind) {
    case NodeKind::Empty: case NodeKind::Assertion: return true;
    case NodeKind::Unit: case NodeKind::AnyButLineTerminator: case NodeKind::Class: return false;
    case NodeKind::Group: return Nullable(*node.children.front());
    case NodeKind::Repeat: return node.min == 0 || Nullable(*node.children.front());
    case NodeKind::Concat:
      for (const auto& child : node.children)
        if (!Nullable(*child)) return false;
      return true;
    case NodeKind::Alternation:
      for (const auto& child : node.children)
        if (Nullable(*child)) return true;
      return false;
  }
  return true;
}

// Emits the instructions of a syntax tree.
class Emitter {
 public:
  // m_loopMask holds the loop registers of every optional pass the current instruction lies
  // inside; Emit copies it into program.loopMask for each instruction, so loopMask and code keep
  // the same length.
  Emitter(RegexProgram& program, const RegexCompileOptions& options) : m_program(program), m_options(options) {}

  // Slots 0 and 1 are the start and end of group 0, the whole match; false when the size limit was
  // hit anywhere in the tree.
  bool EmitProgram(const Node& root) {
    Emit({RegexOp::Save, 0});
    EmitNode(root);
    Emit({RegexOp::Save, 1});
    Emit({RegexOp::Match});
    return !m_failed;
  }

 private:
  int Here() const { return static_cast<int>(m_program.code.size()); }

  // Once code reaches kMaxProgramSize the instruction is dropped and m_failed set; the returned
  // index then points at an instruction already emitted.
  int Emit(RegexInstruction instruction) {
    if (m_program.code.size() >= kMaxProgramSize) {
      m_failed = true;
      return Here() - 1;
    }
    m_program.code.push_back(instruction);
    m_program.loopMask.push_back(m_loopMask);
    return Here() - 1;
  }

  RegexInstruction& At(int index) { return m_program.code[static_cast<std::size_t>(index)]; }

  void EmitNode(const Node& node) {
    if (m_failed) return;
    switch (node.kind) {
      case NodeKind::Empty: break;
      case NodeKind::Unit:
        // With ignoreCase the unit is folded here, and InstructionAccepts folds each text unit the
        // same way before comparing.
        Emit({RegexOp::Unit, m_options.ignoreCase ? FoldCase(node.unit) : node.unit});
        break;
      case NodeKind::AnyButLineTerminator: Emit({RegexOp::AnyButLineTerminator}); break;
      case NodeKind::Class: Emit({RegexOp::Class, node.classIndex}); break;
      case NodeKind::Assertion: Emit({AssertionOp(node.assertion)}); break;
      case NodeKind::Group:
        // Slots 2g and 2g+1 hold the group's start and end position.
        if (node.group) Emit({RegexOp::Save, 2 * node.group});
        EmitNode(*node.children.front());
        if (node.group) Emit({RegexOp::Save, 2 * node.group + 1});
        break;
      case NodeKind::Concat:
        for (const auto& child : node.children) EmitNode(*child);
        break;
      case NodeKind::Alternation: EmitAlternation(node); break;
      case NodeKind::Repeat: EmitRepeat(node); break;
    }
  }

  RegexOp AssertionOp(RegexOp op) const {
    if (m_options.multiline) return op;
    if (op == RegexOp::LineStart) return RegexOp::TextStart;
    if (op == RegexOp::LineEnd) return RegexOp::TextEnd;
    return op;
  }

  // For "a|b|c": split1 (next to a, alternative to split2), a, jump; split2 (next to b,
  // alternative to c), b, jump; c. The last alternative needs no split, and the jumps are patched
  // to the end once it is known.
  void EmitAlternation(const Node& node) {
    std::vector<int> jumpsToEnd;
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      const bool last = i + 1 == node.children.size();
      int split = -1;
      if (!last) split = Emit({RegexOp::Split});
      if (split >= 0) At(split).next = Here();
      EmitNode(*node.children[i]);
      if (!last) {
        jumpsToEnd.push_back(Emit({RegexOp::Jump}));
        if (!m_failed) At(split).alternative = Here();
      }
    }
    if (m_failed) return;
    for (int jump : jumpsToEnd) At(jump).next = Here();
  }

  // One pass through the repeated atom. The atom's groups are cleared first,
  // so a pass reports only what it matched itself; an optional pass that
  // matches nothing is given up (when the atom can match nothing at all).
  void EmitPass(const Node& node, bool optional) {
    const Node& atom = *node.children.front();
    const bool checkProgress = optional && Nullable(atom);
    int loopRegister = -1;
    const std::uint32_t outerMask = m_loopMask;
    if (checkProgress) {
      if (m_program.loopRegisters >= kMaxLoopRegisters) {
        m_failed = true;
        return;
      }
      loopRegister = m_program.loopRegisters++;
      m_loopMask |= std::uint32_t{1} << loopRegister;
      Emit({RegexOp::LoopEnter, loopRegister});
    }
    // Clears every slot of the groups inside the atom: groups [2, 4) give slots 4 up to 8,
    // exclusive.
    if (node.endGroup > node.firstGroup) Emit({RegexOp::ClearSlots, 2 * node.firstGroup, 2 * node.endGroup});
    EmitNode(atom);
    if (checkProgress) Emit({RegexOp::LoopCheck, loopRegister});
    // Restored so that instructions after the pass do not carry its register bit; nested passes
    // carry their own bit and every outer one.
    m_loopMask = outerMask;
  }

  // A split that prefers to go on (greedy) or to leave (lazy); returns its index.
  int EmitChoice(bool greedy) {
    const int split = Emit({RegexOp::Split});
    if (m_failed) return split;
    if (greedy) At(split).next = split + 1;
    else At(split).alternative = split + 1;
    return split;
  }

  void SetExit(int split, bool greedy, int exit) {
    if (greedy) At(split).alternative = exit;
    else At(split).next = exit;
  }

  // Emits min mandatory passes, then either one loop (split, pass, jump back to the split, exit
  // after the jump) or max - min optional choices that all exit to the end; greedy "a{2,4}" is
  // pass, pass, split, pass, split, pass, with both splits leaving to the end.
  void EmitRepeat(const Node& node) {
    for (int i = 0; i < node.min && !m_failed; ++i) EmitPass(node, false);
    if (node.max == kUnbounded) {
      const int loop = EmitChoice(node.greedy);
      EmitPass(node, true);
      const int back = Emit({RegexOp::Jump});
      if (m_failed) return;
      At(back).next = loop;
      SetExit(loop, node.greedy, Here());
      return;
    }
    std::vector<int> choices;
    // kUnbounded was handled above, so max >= min here; "{0}" emits nothing at all, so the atom's
    // groups are never set.
    for (int i = node.min; i < node.max && !m_failed; ++i) {
      choices.push_back(EmitChoice(node.greedy));
      EmitPass(node, true);
    }
    if (m_failed) return;
    for (int split : choices) SetExit(split, node.greedy, Here());
  }

  RegexProgram& m_program;
  const RegexCompileOptions& m_options;
  std::uint32_t m_loopMask = 0;
  bool m_failed = false;
};

// The order matters: with ignoreCase, "[^a]" is first closed to {a, A} and then inverted, so
// neither matches; inverting first would leave "A" in the set. Classes are added only by
// ClassNode, so `negated` has one entry per class.
void FinishClasses(RegexProgram& program, const std::vector<bool>& negated) {
  for (std::size_t i = 0; i < program.classes.size(); ++i) {
    UnitSet& set = program.classes[i];
    if (program.ignoreCase) set = set.CaseClosed();
    if (negated[i]) set.Invert();
  }
}

// Adds to `set` what the consuming instructions reachable from `start`
// without consuming accept; false when Match is reachable that way.
bool CollectFirstUnits(const RegexProgram& program, int start, UnitSet& set) {
  std::vector<bool> seen(program.code.size(), false);
  std::vector<int> stack{start};
  static const UnitSet anyButLineTerminator = [] {
    UnitSet units;
    for (char16_t terminator : {u'\n', u'\r', char16_t{0x2028}, char16_t{0x2029}}) units.Add(terminator);
    units.Invert();
    return units;
  }();
  while (!stack.empty()) {
    const int pc = stack.back();
    stack.pop_back();
    if (seen[static_cast<std::size_t>(pc)]) continue;
    seen[static_cast<std::size_t>(pc)] = true;
    const RegexInstruction& in = program.code[static_cast<std::size_t>(pc)];
    switch (in.op) {
      case RegexOp::Match: return false;
      case RegexOp::Unit:
        // in.arg was folded when emitted; closing it under case adds both letters, the same units
        // InstructionAccepts takes.
        if (!program.ignoreCase) {
          set.Add(static_cast<char16_t>(in.arg));
        } else {
          UnitSet one;
          one.Add(static_cast<char16_t>(in.arg));
          set.AddSet(one.CaseClosed());
        }
        break;
      case RegexOp::AnyButLineTerminator: set.AddSet(anyButLineTerminator); break;
      case RegexOp::Class: set.AddSet(program.classes[static_cast<std::size_t>(in.arg)]); break;
      case RegexOp::Split:
        stack.push_back(in.alternative);
        stack.push_back(in.next);
        break;
      case RegexOp::Jump: stack.push_back(in.next); break;
      // This covers Save, ClearSlots, LoopEnter, LoopCheck and all assertions.
      default: stack.push_back(pc + 1); break;  // saves, loop registers and assertions consume nothing
    }
  }
  return true;
}

// A guard for every instruction that is not itself consuming (those check
// their unit anyway) and from which no match is reachable without consuming.
void AddGuards(RegexProgram& program) {
  program.guardOf.assign(program.code.size(), -1);
  if (program.code.size() > kMaxGuardedProgramSize) return;
  for (std::size_t pc = 0; pc < program.code.size(); ++pc) {
    const RegexOp op = program.code[pc].op;
    if (op == RegexOp::Unit || op == RegexOp::Class || op == RegexOp::AnyButLineTerminator || op == RegexOp::Match)
      continue;
    UnitSet set;
    if (!CollectFirstUnits(program, static_cast<int>(pc), set)) continue;
    program.guardOf[pc] = static_cast<int>(program.guards.size());
    program.guards.push_back(set);
  }
}

}  // namespace

void UnitSet::AddRange(char16_t first, char16_t last) {
  // The counter is an int, so a range ending at 0xFFFF still ends; nothing is added when last <
  // first.
  for (int unit = first; unit <= last; ++unit) Add(static_cast<char16_t>(unit));
}

void UnitSet::AddSet(const UnitSet& other) {
  for (std::size_t i = 0; i < m_bits.size(); ++i) m_bits[i] |= other.m_bits[i];
}

// The complement over all 65536 units.
void UnitSet::Invert() {
  for (auto& word : m_bits) word = ~word;
}

// Only the ASCII letters have a case (see FoldCase).
UnitSet UnitSet::CaseClosed() const {
  UnitSet closed = *this;
  for (char16_t upper = u'A'; upper <= u'Z'; ++upper) {
    const char16_t lower = static_cast<char16_t>(upper + (u'a' - u'A'));
    if (Has(upper) || Has(lower)) {
      closed.Add(upper);
      closed.Add(lower);
    }
  }
  return closed;
}

// The same four units that "." excludes and that "^" and "$" see as line ends in multiline mode.
bool IsLineTerminator(char16_t unit) {
  return unit == u'\n' || unit == u'\r' || unit == 0x2028 || unit == 0x2029;
}

bool IsWordUnit(char16_t unit) { return unit < 0x80 && (IsAsciiAlphanumeric(unit) || unit == u'_'); }

// FinishClasses must run before CollectFirstUnits and AddGuards, which read the finished classes.
// anyStart is true when Match is reachable from instruction 0 without consuming, i.e. an empty
// match is possible; firstUnits is then partial. After NotHandled the program is left partly
// filled.
RegexCompileStatus CompileRegex(std::u16string_view pattern, const RegexCompileOptions& options, RegexProgram& program) {
  program = RegexProgram{};
  program.ignoreCase = options.ignoreCase;
  Parser parser(pattern, program);
  NodePtr root = parser.ParseAll();
  if (!root) return RegexCompileStatus::NotHandled;
  FinishClasses(program, parser.NegatedClasses());
  Emitter emitter(program, options);
  if (!emitter.EmitProgram(*root)) return RegexCompileStatus::NotHandled;
  program.anyStart = !CollectFirstUnits(program, 0, program.firstUnits);
  AddGuards(program);
  return RegexCompileStatus::Compiled;
}

// False for every instruction that does not consume a unit, Match included.
bool InstructionAccepts(const RegexProgram& program, const RegexInstruction& in, char16_t unit) {
  switch (in.op) {
    case RegexOp::Unit: return (program.ignoreCase ? FoldCase(unit) : unit) == static_cast<char16_t>(in.arg);
    case RegexOp::AnyButLineTerminator: return !IsLineTerminator(unit);
    case RegexOp::Class: return program.classes[static_cast<std::size_t>(in.arg)].Has(unit);
    default: return false;
  }
}

// UnitKind::None is never returned: it stands only for the outside of the text, before position 0
// or past the end.
UnitKind KindOf(char16_t unit) {
  if (IsWordUnit(unit)) return UnitKind::Word;
  return IsLineTerminator(unit) ? UnitKind::LineTerminator : UnitKind::Other;
}

// `before` and `after` are the kinds of the units on either side of the position, None at the
// text's edges; e.g. between "a" and " " they are Word and Other, so WordBoundary holds, as it
// does between "a" and the end.
bool AssertionHolds(RegexOp op, UnitKind before, UnitKind after) {
  switch (op) {
    case RegexOp::TextStart: return before == UnitKind::None;
    case RegexOp::TextEnd: return after == UnitKind::None;
    case RegexOp::LineStart: return before == UnitKind::None || before == UnitKind::LineTerminator;
    case RegexOp::LineEnd: return after == UnitKind::None || after == UnitKind::LineTerminator;
    case RegexOp::WordBoundary:
    case RegexOp::NotWordBoundary:
      return ((before == UnitKind::Word) != (after == UnitKind::Word)) == (op == RegexOp::WordBoundary);
    default: return false;
  }
}

bool IsAssertion(RegexOp op) {
  switch (op) {
    case RegexOp::LineStart: case RegexOp::LineEnd: case RegexOp::TextStart: case RegexOp::TextEnd:
    case RegexOp::WordBoundary: case RegexOp::NotWordBoundary:
      return true;
    default: return false;
  }
}

bool IsConsuming(RegexOp op) {
  return op == RegexOp::Unit || op == RegexOp::AnyButLineTerminator || op == RegexOp::Class;
}
