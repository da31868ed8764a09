#pragma once
// For every position of one text, which threads of a RegexProgram can still
// end in a match from there, found by running the program backward over the
// text once as a lazily built DFA. PikeVm asks it where the next match starts
// (so it starts one thread there instead of one at every position) and
// whether a thread is worth keeping (so it drops every thread that cannot
// match at once instead of carrying it to the end of the line or the text).
// Windows-free; text is UTF-16 units in char16_t or (on Windows) wchar_t.
//
// A state of the automaton is the set of "entries" (instruction 0 and every
// instruction after a consuming one) from which Match is reachable at a
// position. The state at position p follows from the state at p + 1, the unit
// at p and the kind of unit before p (for "^", "$", "\b" and "\B"), so the
// scan reads each unit once from the end; states and their transitions are
// made the first time the scan needs them, over classes of units that every
// instruction treats alike. Reachability ignores captures and the checks that
// end a pass of a loop that matched nothing: those decide which match is
// preferred, not whether there is one. So a thread it says cannot reach Match
// never could, and a start it sees is at worst one PikeVm then does not take.
//
// Cost: the scan reads each unit once; making a state visits each instruction
// once, and a text makes at most kMaxStates of them (twice that when the
// states kept from earlier texts fill the budget). Programs of more than 4096
// instructions get no automaton. Memory: one bit per unit for the match starts
// and one state number per kBlockUnits units; the states of a block are worked
// out again from its upper end when a thread first asks about it.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "match/RegexProgram.h"

class MatchReach {
 public:
  explicit MatchReach(const RegexProgram& program);

  // Scans `text` from its end to its start. False when the program is too
  // large for the automaton or the automaton outgrows its budget of states
  // on this text: then nothing else may be asked about it, and the caller
  // matches without it. The states made stay for the next text; when they
  // fill the budget the scan starts once more with none.
  template <typename Unit>
  bool Scan(std::basic_string_view<Unit> text);

  // The first position at or after `from` where a match can start (0-based,
  // up to the text's size); -1 when there is none.
  int NextStart(int from) const;

  // Whether a thread going on at `pc` at `position` can still reach Match.
  // `pc` is 0 or the instruction after a consuming one; `text` is the text
  // given to Scan. Asking in increasing order of position is cheapest.
  template <typename Unit>
  bool CanReach(std::basic_string_view<Unit> text, int pc, int position);

  // Work done (units read and instructions visited making states), a measure
  // that does not depend on the machine.
  std::uint64_t Work() const { return m_work; }

  static constexpr int kBlockUnits = 64;
  static constexpr std::size_t kMaxStates = 2048;

 private:
  template <typename Unit>
  bool ScanOnce(std::basic_string_view<Unit> text);
  void ForgetStates();
  void MakeEntries();
  bool MakeUnitClasses();
  int StateOf(const std::vector<std::uint64_t>& set);
  // The state before the unit of class `unitClass` (kEndClass at the end of
  // the text) when the state after it is `after` and the unit before it is of
  // kind `before`; -1 when the budget of states is spent.
  int Step(int after, int unitClass, UnitKind before);
  int MakeStep(int after, int unitClass, UnitKind before);
  bool Has(int state, int entry) const {
    return (m_sets[static_cast<std::size_t>(state) * m_setWords + static_cast<std::size_t>(entry / 64)] >> (entry % 64)) & 1;
  }
  template <typename Unit>
  int ClassOf(Unit unit) const { return m_classOf[static_cast<char16_t>(unit)]; }
  template <typename Unit>
  void LoadBlock(std::basic_string_view<Unit> text, int block);

  const RegexProgram& m_program;
  bool m_usable = false;

  // Entries: instruction -> entry number or -1.
  std::vector<int> m_entryOf;
  int m_entryCount = 0;
  std::size_t m_setWords = 1;
  // Per instruction, the instructions that go on to it without consuming.
  std::vector<std::vector<int>> m_predecessors;

  // Unit classes: class per unit, one unit and the kind of each class. The
  // class past the last stands for the end of the text.
  std::vector<std::uint8_t> m_classOf;
  std::vector<char16_t> m_classUnit;
  std::vector<UnitKind> m_classKind;
  int m_endClass = 0;
  int m_stride = 0;  // transitions per state: (classes + 1) x the four kinds before

  std::vector<std::uint64_t> m_sets;  // m_setWords per state
  std::vector<std::uint8_t> m_startsHere;
  std::unordered_map<std::string, int> m_stateIds;
  std::vector<int> m_transitions;  // -1 until made

  // Per text.
  int m_size = 0;
  int m_endState = 0;
  std::vector<std::uint64_t> m_starts;  // one bit per position 0..size
  std::vector<int> m_checkpoints;       // the state at every multiple of kBlockUnits
  int m_loadedBlock = -1;
  std::vector<int> m_blockStates;
  std::uint64_t m_work = 0;
};
