#pragma once
// The built-in engine's compiled form of a pattern: the pattern's automaton as
// a list of instructions, run by PikeVm. Windows-free; text is UTF-16 units.
//
// The dialect is the one the scripting runtime's RegExp object speaks, minus
// the constructs that need backtracking: back-references (\1..\9) and
// look-ahead ((?= and (?!) are not compiled, and neither is any piece of
// syntax whose reading differs between dialects (a lone "{", "}" or "]", an
// empty class "[]", octal "\0", "\cX", identity escapes of letters or digits,
// "\x" or "\u" without their full hex digits, a quantifier that repeats an
// assertion or another quantifier, counts above kMaxRepeatCount). For those
// Compile says RegexCompileStatus::NotHandled and the caller may hand the
// pattern to another engine.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class RegexOp : std::uint8_t {
  Unit,             // one unit equal to `arg` (both folded when ignoring case)
  AnyButLineTerminator,   // ".": any unit but a line terminator
  Class,            // one unit in classes[arg]
  Split,            // go on at `next` first and at `alternative` second
  Jump,             // go on at `next`
  Save,             // slot `arg` := position
  ClearSlots,       // slots [arg, arg2) := unset (the groups of a repeated atom)
  LoopEnter,        // loop register `arg` := position
  LoopCheck,        // dies when loop register `arg` still equals the position
  LineStart,        // "^" with the multi-line option: after a line terminator
  LineEnd,          // "$" with the multi-line option: before a line terminator
  TextStart,        // "^" without it
  TextEnd,          // "$" without it
  WordBoundary,     // "\b"
  NotWordBoundary,  // "\B"
  Match,
};

struct RegexInstruction {
  RegexOp op;
  int arg = 0;
  int arg2 = 0;
  int next = 0;         // Split and Jump; every other instruction goes on at its own index + 1
  int alternative = 0;  // Split
};

// A set of UTF-16 units, one bit each.
class UnitSet {
 public:
  bool Has(char16_t unit) const { return (m_bits[unit >> 6] >> (unit & 63)) & 1; }
  void Add(char16_t unit) { m_bits[unit >> 6] |= std::uint64_t{1} << (unit & 63); }
  void AddRange(char16_t first, char16_t last);
  void AddSet(const UnitSet& other);
  void Invert();
  // The membership bits of units [64 * word, 64 * word + 64).
  std::uint64_t Word(std::size_t word) const { return m_bits[word]; }
  static constexpr std::size_t kWords = 0x10000 / 64;
  // The set with every unit that folds like one of its members.
  UnitSet CaseClosed() const;

 private:
  std::array<std::uint64_t, kWords> m_bits{};
};

struct RegexProgram {
  std::vector<RegexInstruction> code;
  std::vector<UnitSet> classes;
  // Per instruction: the loop registers of the repeated atoms (that can match
  // the empty text) it lies in, one bit each.
  std::vector<std::uint32_t> loopMask;
  int groupCount = 0;     // capture groups, group 0 (the whole match) not counted
  int loopRegisters = 0;
  bool ignoreCase = false;
  // Units a match can begin with; `anyStart` when a match may begin with
  // anything (or with nothing).
  UnitSet firstUnits;
  bool anyStart = true;
  // Per instruction: -1, or the index in `guards` of the units the next unit
  // must be one of for a thread there to get anywhere (every way on consumes
  // a unit before it can match). Threads that cannot are dropped at once,
  // before they copy their groups.
  std::vector<int> guardOf;
  std::vector<UnitSet> guards;

  // Slots 2g and 2g+1 hold the start and end of group g; loop registers follow.
  int SlotCount() const { return 2 * (groupCount + 1) + loopRegisters; }
};

enum class RegexCompileStatus { Compiled, NotHandled };

struct RegexCompileOptions {
  bool ignoreCase = true;
  bool multiline = true;
};

inline constexpr int kMaxRepeatCount = 1000;
inline constexpr std::size_t kMaxProgramSize = 50000;

RegexCompileStatus CompileRegex(std::u16string_view pattern, const RegexCompileOptions& options, RegexProgram& program);

// \w: ASCII letters, digits and "_".
bool IsWordUnit(char16_t unit);
// Where "." stops and what "^" and "$" see as a line end with the multi-line
// option: line feed, carriage return, U+2028 and U+2029.
bool IsLineTerminator(char16_t unit);

// Whether a consuming instruction (Unit, AnyButLineTerminator, Class) takes
// `unit`; false for every other instruction.
bool InstructionAccepts(const RegexProgram& program, const RegexInstruction& in, char16_t unit);

// What the assertions see on either side of a position: a unit of one of
// these kinds, or None at the start (before) or the end (after) of the text.
enum class UnitKind : std::uint8_t { None, Word, LineTerminator, Other };
UnitKind KindOf(char16_t unit);
// Whether the assertion `op` (LineStart .. NotWordBoundary) holds at a
// position between units of these kinds.
bool AssertionHolds(RegexOp op, UnitKind before, UnitKind after);
bool IsAssertion(RegexOp op);
bool IsConsuming(RegexOp op);
