/*
 * Builds, lazily and per subject, a backward automaton that tells which points of a RegexProgram
 * can still lead to a match from each position of a text. The program's entry points (instruction
 * 0 and every instruction right after a consuming one) are numbered, and each state is a bit set
 * of entries; units fall into at most 255 classes, and a transition is keyed by state, the class
 * of the unit at a position and the kind of the unit before it. Scan runs once from the end of the
 * text to its start, recording where instruction 0 can lead to a match and a checkpoint state
 * every kBlockUnits positions; NextStart and CanReach then answer from those records, recomputing
 * one block at a time. When states run out, Scan forgets them all and tries once more, if more
 * than state 0 had been made.
 */
#include "match/MatchReach.h"

#include <algorithm>
#include <bit>

namespace {

// Making a state visits every instruction once, so larger programs get no
// automaton and PikeVm searches without it.
constexpr std::size_t kMaxReachProgramSize = 4096;
// Class ids are stored in one byte per unit, so at most 255 classes fit.
constexpr std::size_t kMaxClasses = 255;
constexpr int kKinds = 4;  // UnitKind values

int KindIndex(UnitKind kind) { return static_cast<int>(kind); }

const UnitSet& LineTerminators() {
  // Every one of the 65536 units is tested once, on first use.
  static const UnitSet set = [] {
    UnitSet units;
    for (int unit = 0; unit <= 0xFFFF; ++unit)
      if (IsLineTerminator(static_cast<char16_t>(unit))) units.Add(static_cast<char16_t>(unit));
    return units;
  }();
  return set;
}

}  // namespace

MatchReach::MatchReach(const RegexProgram& program) : m_program(program) {
  // A program that is too large, or has too many unit classes, leaves m_usable false, and Scan
  // then returns false at once.
  if (program.code.size() > kMaxReachProgramSize) return;
  MakeEntries();
  if (!MakeUnitClasses()) return;
  // Each row holds one cell per class plus the end-of-text class, times the four kinds of
  // preceding unit: with 3 classes the end class is 3 and a row has 16 cells.
  m_stride = (m_endClass + 1) * kKinds;
  ForgetStates();
  m_usable = true;
}

void MatchReach::ForgetStates() {
  m_sets.clear();
  m_startsHere.clear();
  m_stateIds.clear();
  m_transitions.clear();
  StateOf(std::vector<std::uint64_t>(m_setWords, 0));  // state 0: nothing can match
}

void MatchReach::MakeEntries() {
  const std::size_t size = m_program.code.size();
  m_entryOf.assign(size + 1, -1);
  // Entry 0 is always instruction 0, so bit 0 of a state says whether a match can start there.
  m_entryOf[0] = m_entryCount++;
  m_predecessors.assign(size, {});
  for (std::size_t pc = 0; pc < size; ++pc) {
    const RegexInstruction& in = m_program.code[pc];
    // Consuming instructions get no predecessor edges: MakeStep crosses them by testing the unit
    // against the next state instead.
    if (IsConsuming(in.op)) {
      if (m_entryOf[pc + 1] < 0) m_entryOf[pc + 1] = m_entryCount++;
      continue;
    }
    switch (in.op) {
      case RegexOp::Match: break;
      case RegexOp::Split:
        m_predecessors[static_cast<std::size_t>(in.next)].push_back(static_cast<int>(pc));
        m_predecessors[static_cast<std::size_t>(in.alternative)].push_back(static_cast<int>(pc));
        break;
      case RegexOp::Jump: m_predecessors[static_cast<std::size_t>(in.next)].push_back(static_cast<int>(pc)); break;
      // Instructions without a jump target, assertions among them, fall through to the next one.
      default: m_predecessors[pc + 1].push_back(static_cast<int>(pc)); break;
    }
  }
  // Rounded up to whole words: 70 entries take 2.
  m_setWords = static_cast<std::size_t>(m_entryCount + 63) / 64;
}

// Two units fall in one class when every consuming instruction takes both or
// neither and they are of the same kind. Most blocks of 64 units (the CJK
// ranges, for one) are alike throughout and are classed in one go.
bool MatchReach::MakeUnitClasses() {
  // The sets the instructions and assertions test a unit against, each once,
  // and the units the Unit instructions want (their blocks are never alike).
  static const UnitSet nonTerminators = [] {
    UnitSet set = LineTerminators();
    set.Invert();
    return set;
  }();
  static const UnitSet words = [] {
    UnitSet set;
    for (int unit = 0; unit < 0x80; ++unit)
      if (IsWordUnit(static_cast<char16_t>(unit))) set.Add(static_cast<char16_t>(unit));
    return set;
  }();
  // The word and line-terminator sets are always in the list, so every signature records
  // membership in both.
  std::vector<const UnitSet*> sets{&words, &LineTerminators()};
  std::vector<const RegexInstruction*> literals;
  std::vector<std::uint8_t> literalBlock(UnitSet::kWords, 0);
  const auto addSet = [&sets](const UnitSet* set) {
    if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
  };
  for (const RegexInstruction& in : m_program.code) {
    if (in.op == RegexOp::Class) addSet(&m_program.classes[static_cast<std::size_t>(in.arg)]);
    if (in.op == RegexOp::AnyButLineTerminator) addSet(&nonTerminators);
    if (in.op != RegexOp::Unit) continue;
    const auto same = [&in](const RegexInstruction* other) { return other->arg == in.arg; };
    if (std::any_of(literals.begin(), literals.end(), same)) continue;
    literals.push_back(&in);
    // The unit and the units that fold to it.
    for (int unit : {in.arg, in.arg + ('a' - 'A'), in.arg - ('a' - 'A')})
      if (unit >= 0 && unit <= 0xFFFF) literalBlock[static_cast<std::size_t>(unit) / 64] = 1;
  }

  m_classOf.assign(0x10000, 0);
  std::unordered_map<std::string, int> classIds;
  std::string signature(sets.size() + literals.size(), '\0');
  // Neighbouring units mostly share a class: the last one is tried first.
  std::string lastSignature;
  int lastClass = -1;
  const auto classFor = [&](char16_t unit) {
    // Checked before the map: within a run of units with one signature, each unit costs only a
    // string comparison.
    if (lastClass >= 0 && signature == lastSignature) return lastClass;
    auto at = classIds.find(signature);
    if (at == classIds.end()) {
      // A new class remembers its first unit and that unit's kind; MakeStep tests instructions
      // against this one unit for the whole class.
      at = classIds.emplace(signature, static_cast<int>(m_classUnit.size())).first;
      m_classUnit.push_back(unit);
      m_classKind.push_back(KindOf(unit));
    }
    lastSignature = signature;
    lastClass = at->second;
    return lastClass;
  };
  for (std::size_t word = 0; word < UnitSet::kWords; ++word) {
    // A block counts as alike only when no literal touches it and each set has all or none of its
    // 64 bits set.
    bool alike = !literalBlock[word];
    for (std::size_t t = 0; t < sets.size() && alike; ++t) {
      const std::uint64_t bits = sets[t]->Word(word);
      alike = bits == 0 || bits == ~std::uint64_t{0};
      signature[t] = bits != 0;
    }
    const auto first = static_cast<char16_t>(word * 64);
    if (alike) {
      // Literals cannot accept a unit of an alike block, so their slots are all zero.
      std::fill(signature.begin() + static_cast<std::ptrdiff_t>(sets.size()), signature.end(), '\0');
      const int id = classFor(first);
      std::fill_n(m_classOf.begin() + static_cast<std::ptrdiff_t>(first), 64, static_cast<std::uint8_t>(id));
    } else {
      for (int i = 0; i < 64; ++i) {
        const auto unit = static_cast<char16_t>(first + i);
        for (std::size_t t = 0; t < sets.size(); ++t) signature[t] = sets[t]->Has(unit);
        for (std::size_t l = 0; l < literals.size(); ++l)
          signature[sets.size() + l] = InstructionAccepts(m_program, *literals[l], unit);
        m_classOf[unit] = static_cast<std::uint8_t>(classFor(unit));
      }
    }
    // Checked after each block, so a program whose classes run past 255 gives up without finishing
    // the table.
    if (m_classUnit.size() > kMaxClasses) return false;
  }
  // The id after the last class stands for the end of the text.
  m_endClass = static_cast<int>(m_classUnit.size());
  return true;
}

int MatchReach::StateOf(const std::vector<std::uint64_t>& set) {
  // The set's raw words are the map key, so equal sets always share one state.
  std::string key(reinterpret_cast<const char*>(set.data()), set.size() * sizeof(std::uint64_t));
  const auto found = m_stateIds.find(key);
  if (found != m_stateIds.end()) return found->second;
  // At the cap no state is made, and -1 tells the caller the scan cannot go on.
  if (m_stateIds.size() >= kMaxStates) return -1;
  const int id = static_cast<int>(m_stateIds.size());
  m_stateIds.emplace(std::move(key), id);
  m_sets.insert(m_sets.end(), set.begin(), set.end());
  m_startsHere.push_back(static_cast<std::uint8_t>(set[0] & 1));  // entry 0 is instruction 0
  m_transitions.resize(m_transitions.size() + static_cast<std::size_t>(m_stride), -1);
  return id;
}

int MatchReach::Step(int after, int unitClass, UnitKind before) {
  // Example: stride 16, after 2, class 1, kind 3 gives cell 2*16 + 1*4 + 3 = 39.
  const std::size_t at =
      static_cast<std::size_t>(after) * static_cast<std::size_t>(m_stride) +
      static_cast<std::size_t>(unitClass * kKinds + KindIndex(before));
  const int known = m_transitions[at];
  return known >= 0 ? known : MakeStep(after, unitClass, before);
}

// Walks backward from what is good at this position (Match, and every
// consuming instruction that takes the unit and leads to an entry of `after`)
// over the instructions that consume nothing, through the assertions that
// hold here; the entries walked over make the state.
int MatchReach::MakeStep(int after, int unitClass, UnitKind before) {
  const std::size_t size = m_program.code.size();
  // At the end of the text no unit follows, so only Match is good and the following kind is None.
  const bool atEnd = unitClass == m_endClass;
  const UnitKind next = atEnd ? UnitKind::None : m_classKind[static_cast<std::size_t>(unitClass)];
  std::vector<std::uint8_t> reached(size, 0);
  std::vector<int> stack;
  for (std::size_t pc = 0; pc < size; ++pc) {
    const RegexInstruction& in = m_program.code[pc];
    bool good = in.op == RegexOp::Match;
    if (!atEnd && IsConsuming(in.op))
      good = InstructionAccepts(m_program, in, m_classUnit[static_cast<std::size_t>(unitClass)]) &&
             Has(after, m_entryOf[pc + 1]);
    if (good) {
      reached[pc] = 1;
      stack.push_back(static_cast<int>(pc));
    }
  }
  while (!stack.empty()) {
    const int target = stack.back();
    stack.pop_back();
    for (int source : m_predecessors[static_cast<std::size_t>(target)]) {
      const auto s = static_cast<std::size_t>(source);
      if (reached[s]) continue;
      const RegexOp op = m_program.code[s].op;
      // An assertion is passed only when it holds between the unit before the position and the one
      // after it.
      if (IsAssertion(op) && !AssertionHolds(op, before, next)) continue;
      reached[s] = 1;
      stack.push_back(source);
    }
  }
  m_work += size;
  std::vector<std::uint64_t> set(m_setWords, 0);
  for (std::size_t pc = 0; pc < size; ++pc) {
    const int entry = m_entryOf[pc];
    if (entry >= 0 && reached[pc]) set[static_cast<std::size_t>(entry / 64)] |= std::uint64_t{1} << (entry % 64);
  }
  const int state = StateOf(set);
  // A state that could not be made is not cached, so a later Step tries again.
  if (state >= 0) {
    m_transitions[static_cast<std::size_t>(after) * static_cast<std::size_t>(m_stride) +
                  static_cast<std::size_t>(unitClass * kKinds + KindIndex(before))] = state;
  }
  return state;
}

template <typename Unit>
bool MatchReach::Scan(std::basic_string_view<Unit> text) {
  if (!m_usable) return false;
  const std::size_t statesBefore = m_stateIds.size();
  if (ScanOnce(text)) return true;
  // When only state 0 existed, forgetting frees nothing, so retrying cannot help.
  if (statesBefore <= 1) return false;  // even a fresh automaton cannot take this text
  ForgetStates();
  return ScanOnce(text);
}

template <typename Unit>
bool MatchReach::ScanOnce(std::basic_string_view<Unit> text) {
  m_size = static_cast<int>(text.size());
  // One bit per position, 0 to m_size inclusive: a text of 64 units takes 2 words.
  m_starts.assign(static_cast<std::size_t>(m_size) / 64 + 1, 0);
  m_checkpoints.assign(static_cast<std::size_t>(m_size / kBlockUnits) + 1, 0);
  m_loadedBlock = -1;
  const auto mark = [this](int position, int state) {
    if (position % kBlockUnits == 0) m_checkpoints[static_cast<std::size_t>(position / kBlockUnits)] = state;
    if (m_startsHere[static_cast<std::size_t>(state)])
      m_starts[static_cast<std::size_t>(position) / 64] |= std::uint64_t{1} << (position % 64);
  };
  // Walking backward, the unit at position p has class unitClass (the end class at m_size), and
  // the unit at p - 1 gives the preceding kind.
  int unitClass = m_endClass;
  int previousClass = m_size > 0 ? ClassOf(text[static_cast<std::size_t>(m_size - 1)]) : -1;
  int state = 0;
  for (int position = m_size;; --position) {
    const UnitKind before = previousClass < 0 ? UnitKind::None : m_classKind[static_cast<std::size_t>(previousClass)];
    state = Step(state, unitClass, before);
    if (state < 0) return false;
    // The state at the end is kept for LoadBlock, since the last block may not end on a
    // checkpoint.
    if (position == m_size) m_endState = state;
    mark(position, state);
    if (position == 0) break;
    unitClass = previousClass;
    previousClass = position >= 2 ? ClassOf(text[static_cast<std::size_t>(position - 2)]) : -1;
  }
  m_work += static_cast<std::uint64_t>(m_size) + 1;
  return true;
}

int MatchReach::NextStart(int from) const {
  if (from > m_size) return -1;
  std::size_t word = static_cast<std::size_t>(from) / 64;
  // Bits below from are masked off: from 70 reads word 1 without its lowest 6 bits.
  std::uint64_t bits = m_starts[word] & (~std::uint64_t{0} << (from % 64));
  while (bits == 0) {
    if (++word == m_starts.size()) return -1;
    bits = m_starts[word];
  }
  return static_cast<int>(word * 64) + std::countr_zero(bits);
}

// The states of positions [block x kBlockUnits, its upper end], from the
// state kept at the upper end (or at the end of the text) downward. Every
// transition taken was made by the scan.
template <typename Unit>
void MatchReach::LoadBlock(std::basic_string_view<Unit> text, int block) {
  const int low = block * kBlockUnits;
  const int high = std::min(low + kBlockUnits, m_size);
  m_blockStates.assign(static_cast<std::size_t>(kBlockUnits) + 1, 0);
  // The upper end is either a checkpoint position or the end of the text, whose state was kept
  // apart.
  int state = high == m_size ? m_endState : m_checkpoints[static_cast<std::size_t>(high / kBlockUnits)];
  m_blockStates[static_cast<std::size_t>(high - low)] = state;
  for (int position = high - 1; position >= low; --position) {
    const UnitKind before =
        position == 0 ? UnitKind::None : m_classKind[static_cast<std::size_t>(ClassOf(text[static_cast<std::size_t>(position - 1)]))];
    state = Step(state, ClassOf(text[static_cast<std::size_t>(position)]), before);
    m_blockStates[static_cast<std::size_t>(position - low)] = state;
  }
  m_work += static_cast<std::uint64_t>(high - low) + 1;
  m_loadedBlock = block;
}

template <typename Unit>
bool MatchReach::CanReach(std::basic_string_view<Unit> text, int pc, int position) {
  const int block = position / kBlockUnits;
  if (block != m_loadedBlock) LoadBlock(text, block);
  const int state = m_blockStates[static_cast<std::size_t>(position - block * kBlockUnits)];
  // Only instructions with an entry have a bit to test: instruction 0 and those right after a
  // consuming instruction.
  return Has(state, m_entryOf[static_cast<std::size_t>(pc)]);
}

// Scan and CanReach are made for 16-bit text and for wide text, the latter for BuiltinRegExp's
// wchar_t subjects.
template bool MatchReach::Scan(std::u16string_view);
template bool MatchReach::Scan(std::wstring_view);
template bool MatchReach::CanReach(std::u16string_view, int, int);
template bool MatchReach::CanReach(std::wstring_view, int, int);
