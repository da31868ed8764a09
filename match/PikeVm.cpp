#include "match/PikeVm.h"

#include <algorithm>

#include "match/MatchReach.h"

namespace {
constexpr int kUnset = -1;
}  // namespace

PikeVm::PikeVm(const RegexProgram& program)
    : m_program(program),
      m_slotCount(static_cast<std::size_t>(program.SlotCount())),
      m_visited(program.code.size(), 0),
      m_visitedStates(program.code.size()) {}

int PikeVm::NewBlock() {
  int block;
  if (!m_freeBlocks.empty()) {
    block = m_freeBlocks.back();
    m_freeBlocks.pop_back();
  } else {
    block = static_cast<int>(m_refs.size());
    m_refs.push_back(0);
    m_slotData.resize(m_slotData.size() + m_slotCount);
  }
  m_refs[static_cast<std::size_t>(block)] = 1;
  return block;
}

// The block itself when only one thread holds it, else a private copy.
int PikeVm::Writable(int block) {
  if (m_refs[static_cast<std::size_t>(block)] == 1) return block;
  const int copy = NewBlock();
  std::copy_n(SlotsOf(block), m_slotCount, SlotsOf(copy));
  --m_refs[static_cast<std::size_t>(block)];
  return copy;
}

void PikeVm::Release(int block) {
  if (--m_refs[static_cast<std::size_t>(block)] == 0) m_freeBlocks.push_back(block);
}

// Marks (pc, state) as reached at this position; false when it already was.
// Inside loops whose atom can match nothing, the state includes which of the
// loop registers still hold this position (a pass that has not moved yet),
// because that decides whether the pass may end here.
bool PikeVm::Visit(int pc, int block, int position, std::uint64_t generation) {
  const auto index = static_cast<std::size_t>(pc);
  const std::uint32_t loops = m_program.loopMask[index];
  const bool firstVisit = m_visited[index] != generation;
  m_visited[index] = generation;
  if (loops == 0) return firstVisit;
  const int* slots = SlotsOf(block);
  const int registersStart = 2 * (m_program.groupCount + 1);
  std::uint32_t state = 0;
  for (int r = 0; r < m_program.loopRegisters; ++r) {
    if ((loops >> r & 1) && slots[registersStart + r] == position) state |= std::uint32_t{1} << r;
  }
  auto& seen = m_visitedStates[index];
  if (firstVisit) seen.clear();
  if (std::find(seen.begin(), seen.end(), state) != seen.end()) return false;
  seen.push_back(state);
  return true;
}

namespace {

template <typename Unit>
char16_t UnitAt(std::basic_string_view<Unit> text, int position) {
  return static_cast<char16_t>(text[static_cast<std::size_t>(position)]);
}

template <typename Unit>
bool AssertionHoldsAt(RegexOp op, std::basic_string_view<Unit> text, int position) {
  const UnitKind before = position == 0 ? UnitKind::None : KindOf(UnitAt(text, position - 1));
  const UnitKind after = position == static_cast<int>(text.size()) ? UnitKind::None : KindOf(UnitAt(text, position));
  return AssertionHolds(op, before, after);
}

}  // namespace

// Follows every instruction that consumes nothing from `pc`, in order of
// preference, and appends the threads that wait for a unit (or match) to
// `list`. Takes over the caller's reference to `block`.
template <typename Unit>
void PikeVm::AddThread(std::vector<Thread>& list, int pc, int block, std::basic_string_view<Unit> text, int position,
                       std::uint64_t generation) {
  m_stack.push_back({pc, block});
  while (!m_stack.empty()) {
    Thread thread = m_stack.back();
    m_stack.pop_back();
    ++m_steps;
    const int guard = m_program.guardOf[static_cast<std::size_t>(thread.pc)];
    if (guard >= 0 && (position == static_cast<int>(text.size()) ||
                       !m_program.guards[static_cast<std::size_t>(guard)].Has(UnitAt(text, position)))) {
      Release(thread.slots);  // the next unit ends every way on from here
      continue;
    }
    if (!Visit(thread.pc, thread.slots, position, generation)) {
      Release(thread.slots);
      continue;
    }
    const RegexInstruction& in = m_program.code[static_cast<std::size_t>(thread.pc)];
    switch (in.op) {
      case RegexOp::Unit:
      case RegexOp::AnyButLineTerminator:
      case RegexOp::Class:
      case RegexOp::Match:
        list.push_back(thread);
        break;
      case RegexOp::Jump: m_stack.push_back({in.next, thread.slots}); break;
      case RegexOp::Split:
        // The stack is last-in first-out: the preferred branch goes on top.
        ++m_refs[static_cast<std::size_t>(thread.slots)];
        m_stack.push_back({in.alternative, thread.slots});
        m_stack.push_back({in.next, thread.slots});
        break;
      case RegexOp::Save:
      case RegexOp::LoopEnter: {
        const int slot = in.op == RegexOp::Save ? in.arg : 2 * (m_program.groupCount + 1) + in.arg;
        const int writable = Writable(thread.slots);
        SlotsOf(writable)[slot] = position;
        m_stack.push_back({thread.pc + 1, writable});
        break;
      }
      case RegexOp::ClearSlots: {
        const int writable = Writable(thread.slots);
        std::fill(SlotsOf(writable) + in.arg, SlotsOf(writable) + in.arg2, kUnset);
        m_stack.push_back({thread.pc + 1, writable});
        break;
      }
      case RegexOp::LoopCheck: {
        const int registerSlot = 2 * (m_program.groupCount + 1) + in.arg;
        if (SlotsOf(thread.slots)[registerSlot] == position) {
          Release(thread.slots);  // a pass that matched nothing
        } else {
          m_stack.push_back({thread.pc + 1, thread.slots});
        }
        break;
      }
      default:
        if (AssertionHoldsAt(in.op, text, position)) {
          m_stack.push_back({thread.pc + 1, thread.slots});
        } else {
          Release(thread.slots);
        }
        break;
    }
  }
}

template <typename Unit>
bool PikeVm::Run(std::basic_string_view<Unit> text, int from, RegexMatch& match, Seeds seeds, MatchReach* reach) {
  const auto size = static_cast<int>(text.size());
  // Each position has a generation of its own for Visit: the threads that
  // reach a position, whether carried over or started there, share it.
  const std::uint64_t base = m_generation;
  m_generation = base + static_cast<std::uint64_t>(size - from) + 2;
  const auto generationOf = [base, from](int position) { return base + static_cast<std::uint64_t>(position - from) + 1; };
  // The thread lists are the VM's own, so that a search per match (FindAll
  // over many short matches) does not allocate them each time.
  std::vector<Thread>& current = m_current;
  std::vector<Thread>& next = m_next;
  current.clear();
  next.clear();
  bool found = false;
  for (int position = from; position <= size; ++position) {
    if (!found && (seeds == Seeds::EveryPosition || position == from)) {
      if (current.empty() && !m_program.anyStart && seeds == Seeds::EveryPosition) {
        // Nothing is under way: jump to where a match could begin.
        while (position < size && !m_program.firstUnits.Has(UnitAt(text, position))) ++position;
        if (position == size) break;
      }
      const int block = NewBlock();
      std::fill_n(SlotsOf(block), m_slotCount, kUnset);
      AddThread(current, 0, block, text, position, generationOf(position));
    }
    if (current.empty()) {
      if (found || seeds == Seeds::FirstPositionOnly) break;
      continue;  // the new thread died at once (an assertion failed): try the next position
    }
    const std::uint64_t nextGeneration = generationOf(position + 1);
    for (std::size_t i = 0; i < current.size(); ++i) {
      const Thread thread = current[i];
      ++m_steps;
      const RegexInstruction& in = m_program.code[static_cast<std::size_t>(thread.pc)];
      if (in.op == RegexOp::Match) {
        match.slots.assign(SlotsOf(thread.slots), SlotsOf(thread.slots) + 2 * (m_program.groupCount + 1));
        found = true;
        // Every later thread is less preferred than this match.
        for (std::size_t j = i; j < current.size(); ++j) Release(current[j].slots);
        break;
      }
      // A thread that cannot end in a match is dropped before it spreads: it
      // could only hold on to states that lead nowhere either.
      if (position < size && InstructionAccepts(m_program, in, UnitAt(text, position)) &&
          (!reach || reach->CanReach(text, thread.pc + 1, position + 1))) {
        AddThread(next, thread.pc + 1, thread.slots, text, position + 1, nextGeneration);
      } else {
        Release(thread.slots);
      }
    }
    current.swap(next);
    next.clear();
  }
  for (const Thread& thread : current) Release(thread.slots);
  return found;
}

bool PikeVm::Search(std::u16string_view text, int from, RegexMatch& match) {
  return Run(text, from, match, Seeds::EveryPosition, nullptr);
}

bool PikeVm::Search(std::wstring_view text, int from, RegexMatch& match) {
  return Run(text, from, match, Seeds::EveryPosition, nullptr);
}

// With MatchReach, each search starts where the next match starts: the
// threads an unguided search starts before it all die without a match, and
// a thread that dies without a match never takes a state from one that does
// (Visit keeps the first of two threads with the same future), so the result
// is the same.
template <typename Unit>
std::vector<RegexMatch> PikeVm::FindEvery(std::basic_string_view<Unit> text, Scope scope, MatchReach& reach) {
  std::vector<RegexMatch> matches;
  const auto size = static_cast<int>(text.size());
  const std::uint64_t workBefore = reach.Work();
  const bool guided = reach.Scan(text);
  int from = 0;
  RegexMatch match;
  while (from <= size) {
    if (guided) {
      const int start = reach.NextStart(from);
      if (start < 0) break;
      if (!Run(text, start, match, Seeds::FirstPositionOnly, &reach)) {
        // MatchReach ignores the loop checks, so it may see a start that
        // PikeVm does not take.
        from = start + 1;
        continue;
      }
    } else if (!Run(text, from, match, Seeds::EveryPosition, nullptr)) {
      break;
    }
    matches.push_back(match);
    if (scope == Scope::First) break;
    from = match.End() > match.Start() ? match.End() : match.End() + 1;
  }
  m_steps += reach.Work() - workBefore;
  return matches;
}

std::vector<RegexMatch> PikeVm::FindAll(std::u16string_view text, Scope scope) {
  MatchReach reach(m_program);
  return FindEvery(text, scope, reach);
}

std::vector<RegexMatch> PikeVm::FindAll(std::wstring_view text, Scope scope) {
  MatchReach reach(m_program);
  return FindEvery(text, scope, reach);
}

std::vector<RegexMatch> PikeVm::FindAll(std::wstring_view text, Scope scope, MatchReach& reach) {
  return FindEvery(text, scope, reach);
}
