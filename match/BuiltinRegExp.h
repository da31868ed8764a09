#pragma once
// The program's own regular-expression engine behind RegexEngine: patterns
// are compiled to an automaton and run by PikeVm with the scripting runtime's
// results (same matches, positions and groups). Finding all the matches of a
// subject takes time linear in it when MatchReach can guide PikeVm (programs
// of up to 4096 instructions whose automaton fits its budget on the subject);
// otherwise each search is linear but all of them together may not be (see
// PikeVm.h). The compiled program and its automaton are kept while the
// pattern and options stay the same. ExecuteInPlace reads the caller's
// subject without copying it. Patterns it does not take on (back-references,
// look-ahead and the syntax listed in RegexProgram.h, including invalid
// patterns) are handed to a second engine when one is given and can be
// created; without one they fail like an invalid pattern. Windows-free.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "match/MatchReach.h"
#include "match/PikeVm.h"
#include "match/RegexEngine.h"

class BuiltinRegExp final : public RegexEngine {
 public:
  // Makes the engine for the patterns this one does not take on; it may
  // return null (the engine is missing on this system).
  using SecondEngineFactory = std::function<std::unique_ptr<RegexEngine>()>;

  explicit BuiltinRegExp(SecondEngineFactory secondEngine = {});

  bool Execute(std::wstring_view pattern, std::wstring_view subject, const RegexEngineOptions& options) override;
  bool ExecuteInPlace(std::wstring_view pattern, std::wstring_view subject, const RegexEngineOptions& options) override;
  std::wstring Pattern() override { return m_pattern; }
  long MatchCount() override;
  bool Match(long index, std::wstring& value, long& firstIndex) override;
  long SubMatchCount(long index) override;
  std::wstring SubMatch(long index, long group) override;
  std::wstring Replace(std::wstring_view subject, std::wstring_view replacement) override;

  // Whether the last Execute went to the second engine.
  bool HandedOver() const { return m_second != nullptr; }
  // Work of the last Execute (see PikeVm::Steps); 0 when handed over.
  std::uint64_t Steps() const { return m_steps; }

 private:
  const RegexMatch* MatchAt(long index) const;
  bool Run(std::wstring_view pattern, const RegexEngineOptions& options);

  SecondEngineFactory m_secondEngineFactory;
  std::unique_ptr<RegexEngine> m_second;  // set while the last pattern is the second engine's
  std::wstring m_pattern;
  bool m_compiled = false;
  // The program and its automaton are kept while the pattern and the options
  // it is compiled with stay the same (a search runs one pattern over page
  // after page).
  std::wstring m_programPattern;
  RegexCompileOptions m_programOptions;
  bool m_programCompiled = false;
  RegexProgram m_program;
  std::unique_ptr<MatchReach> m_reach;
  bool m_global = true;
  std::wstring m_ownSubject;       // Execute's copy of the subject
  std::wstring_view m_subject;     // that copy, or ExecuteInPlace's subject
  std::vector<RegexMatch> m_matches;
  std::uint64_t m_steps = 0;
};
