#pragma once
// Runs a RegexProgram over UTF-16 text by simulating its automaton: all
// threads advance one unit at a time, in the order of preference a
// backtracking engine would try them (earlier start first, then the greedy or
// first alternative), and a thread reaching an instruction that a preferred
// thread already reached at the same position is dropped: its future would be
// the same. So the result is the backtracking engine's (the leftmost match and
// its groups) and the work is at most (text length) x (program size).
// Windows-free.

#include <cstdint>
#include <string_view>
#include <vector>

#include "match/RegexProgram.h"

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

  // Every non-overlapping match from left to right (after an empty match the
  // next search starts one unit further on), or only the first.
  enum class Scope { First, All };
  std::vector<RegexMatch> FindAll(std::u16string_view text, Scope scope);

  // Thread moves made so far (instructions visited), a measure of the work
  // that does not depend on the machine.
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

  bool Visit(int pc, int block, int position, std::uint64_t generation);
  bool Accepts(const RegexInstruction& in, char16_t unit) const;
  bool AssertionHolds(RegexOp op, std::u16string_view text, int position) const;
  void AddThread(std::vector<Thread>& list, int pc, int block, std::u16string_view text, int position,
                 std::uint64_t generation);

  const RegexProgram& m_program;
  std::size_t m_slotCount;
  std::vector<int> m_slotData;
  std::vector<int> m_refs;
  std::vector<int> m_freeBlocks;
  std::vector<Thread> m_stack;
  // Which instructions were reached at a position: the position's generation
  // per instruction, and for instructions inside loops the register states
  // seen. m_generation is the last generation handed out.
  std::vector<std::uint64_t> m_visited;
  std::vector<std::vector<std::uint32_t>> m_visitedStates;
  std::uint64_t m_generation = 0;
  std::uint64_t m_steps = 0;
};
