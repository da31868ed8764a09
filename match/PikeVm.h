#pragma once
// Runs a RegexProgram over UTF-16 text by simulating its automaton: all
// threads advance one unit at a time, in the order of preference a
// backtracking engine would try them (earlier start first, then the greedy or
// first alternative), and a thread reaching an instruction that a preferred
// thread already reached at the same position is dropped: its future would be
// the same. So the result is the backtracking engine's (the leftmost match and
// its groups) and the work of one search is at most (text length) x (program
// size).
//
// FindAll goes further when MatchReach can guide it (see there for which
// programs and texts): it starts a search only where a match starts and drops
// every thread that cannot end in a match, so a search runs no further than
// the end of the match it returns (threads inside a loop whose atom can match
// nothing may outlive it, as MatchReach ignores the loop checks), and all the
// matches of a text together cost (text length) x (program size) plus
// MatchReach's scan. Without it, each search may run on past its match (to the
// end of the text for "a*b|a" over "aaa...") and finding all matches can take
// (text length)^2 x (program size).
// Windows-free; text is UTF-16 units in char16_t or (on Windows) wchar_t.

#include <cstdint>
#include <string_view>
#include <vector>

#include "match/RegexProgram.h"

class MatchReach;

// One match: slot 2g is the start and 2g+1 the end of group g (0 the whole
// match), -1 for a group that took no part.
struct RegexMatch {
  std::vector<int> slots;
  int Start() const { return slots[0]; }
  int End() const { return slots[1]; }
};

class PikeVm {
 public:
  explicit PikeVm(const RegexProgram& program);

  // The leftmost match starting at or after `from`; false when there is none.
  bool Search(std::u16string_view text, int from, RegexMatch& match);
  bool Search(std::wstring_view text, int from, RegexMatch& match);

  // Every non-overlapping match from left to right (after an empty match the
  // next search starts one unit further on), or only the first.
  enum class Scope { First, All };
  std::vector<RegexMatch> FindAll(std::u16string_view text, Scope scope);
  std::vector<RegexMatch> FindAll(std::wstring_view text, Scope scope);
  // The same with a MatchReach of this program kept by the caller, so that
  // the states it has made serve the next text as well.
  std::vector<RegexMatch> FindAll(std::wstring_view text, Scope scope, MatchReach& reach);

  // Thread moves made so far (instructions visited, and MatchReach's work), a
  // measure of the work that does not depend on the machine.
  std::uint64_t Steps() const { return m_steps; }

 private:
  struct Thread {
    int pc;
    int slots;  // capture block
  };

  // Reference-counted blocks of slots, shared by threads until one writes.
  int NewBlock();
  int Writable(int block);
  void Release(int block);
  int* SlotsOf(int block) { return &m_slotData[static_cast<std::size_t>(block) * m_slotCount]; }

  enum class Seeds { EveryPosition, FirstPositionOnly };
  // Search with a thread started at every position from `from`, or (when a
  // match is known to start at `from`) only there. With `reach`, threads that
  // cannot end in a match are dropped.
  template <typename Unit>
  bool Run(std::basic_string_view<Unit> text, int from, RegexMatch& match, Seeds seeds, MatchReach* reach);
  template <typename Unit>
  std::vector<RegexMatch> FindEvery(std::basic_string_view<Unit> text, Scope scope, MatchReach& reach);

  bool Visit(int pc, int block, int position, std::uint64_t generation);
  template <typename Unit>
  void AddThread(std::vector<Thread>& list, int pc, int block, std::basic_string_view<Unit> text, int position,
                 std::uint64_t generation);

  const RegexProgram& m_program;
  std::size_t m_slotCount;
  std::vector<int> m_slotData;
  std::vector<int> m_refs;
  std::vector<int> m_freeBlocks;
  std::vector<Thread> m_stack;
  std::vector<Thread> m_current, m_next;
  // Which instructions were reached at a position: the position's generation
  // per instruction, and for instructions inside loops the register states
  // seen. m_generation is the last generation handed out.
  std::vector<std::uint64_t> m_visited;
  std::vector<std::vector<std::uint32_t>> m_visitedStates;
  std::uint64_t m_generation = 0;
  std::uint64_t m_steps = 0;
};
