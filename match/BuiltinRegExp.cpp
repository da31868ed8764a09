/*
 * Runs patterns on the built-in automaton engine and falls back to a second engine for those it
 * cannot compile. Execute and ExecuteInPlace set the subject and call Run. Run reuses or compiles
 * the program, then either finds all matches (or only the first, when not global) with PikeVm
 * guided by MatchReach, or creates the second engine and hands the whole execution to it. While
 * m_second is set, every result accessor and Replace forward to it; otherwise they read m_matches
 * against m_subject.
 */
#include "match/BuiltinRegExp.h"

namespace {

// The compiler reads the pattern in char16_t (wchar_t is wider off Windows).
std::u16string ToUnits(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The text of group `group` of `match`, empty when the group took no part.
std::wstring_view GroupText(std::wstring_view subject, const RegexMatch& match, std::size_t group) {
  // Slots come in pairs per group, start then end; group 0 is the whole match, and a negative
  // start marks a group that did not take part.
  const int start = match.slots[2 * group], end = match.slots[2 * group + 1];
  if (start < 0 || end < start) return {};
  return subject.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// Appends the replacement for one match: "$$" is "$", "$&" the match, "$`"
// the text before it, "$'" the text after it, "$n" and "$nn" a group (two
// digits when they name a group, else one); anything else stays as written.
void AppendReplacement(std::wstring& out, std::wstring_view subject, const RegexMatch& match,
                       std::wstring_view replacement, int groupCount) {
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const wchar_t c = replacement[i];
    const wchar_t next = i + 1 < replacement.size() ? replacement[i + 1] : 0;
    if (c != L'$' || next == 0) {
      out.push_back(c);
      continue;
    }
    if (next == L'$') {
      out.push_back(L'$');
      ++i;
    } else if (next == L'&') {
      out += GroupText(subject, match, 0);
      ++i;
    } else if (next == L'`') {
      out += subject.substr(0, static_cast<std::size_t>(match.Start()));
      ++i;
    } else if (next == L'\'') {
      out += subject.substr(static_cast<std::size_t>(match.End()));
      ++i;
    } else if (IsDigit(next)) {
      const int one = next - L'0';
      const wchar_t second = i + 2 < replacement.size() ? replacement[i + 2] : 0;
      const int two = IsDigit(second) ? one * 10 + (second - L'0') : -1;
      // With three groups, "$12" takes group 1 and leaves "2" to be copied as text; with twelve
      // groups it takes group 12. "$0" names no group and stays as written.
      if (two >= 1 && two <= groupCount) {
        out += GroupText(subject, match, static_cast<std::size_t>(two));
        i += 2;
      } else if (one >= 1 && one <= groupCount) {
        out += GroupText(subject, match, static_cast<std::size_t>(one));
        i += 1;
      } else {
        out.push_back(L'$');
      }
    } else {
      out.push_back(L'$');
    }
  }
}

}  // namespace

BuiltinRegExp::BuiltinRegExp(SecondEngineFactory secondEngine) : m_secondEngineFactory(std::move(secondEngine)) {}

bool BuiltinRegExp::Execute(std::wstring_view pattern, std::wstring_view subject, const RegexEngineOptions& options) {
  m_ownSubject.assign(subject);
  m_subject = m_ownSubject;
  return Run(pattern, options);
}

bool BuiltinRegExp::ExecuteInPlace(std::wstring_view pattern, std::wstring_view subject,
                                   const RegexEngineOptions& options) {
  // Swapping with an empty string frees the earlier copy's memory; m_subject then views the
  // caller's text, which must outlive the reading of the results.
  std::wstring().swap(m_ownSubject);
  m_subject = subject;
  return Run(pattern, options);
}

bool BuiltinRegExp::Run(std::wstring_view pattern, const RegexEngineOptions& options) {
  m_second.reset();
  m_matches.clear();
  m_steps = 0;
  m_pattern = std::wstring(pattern);
  m_global = options.global;
  RegexCompileOptions compileOptions;
  compileOptions.ignoreCase = options.ignoreCase;
  compileOptions.multiline = options.multiline;
  // A pattern that failed to compile leaves no m_reach, so it is compiled again on every Run.
  const bool sameProgram = m_reach && m_programPattern == pattern &&
                           m_programOptions.ignoreCase == compileOptions.ignoreCase &&
                           m_programOptions.multiline == compileOptions.multiline;
  if (!sameProgram) {
    m_reach.reset();
    m_programPattern = pattern;
    m_programOptions = compileOptions;
    m_programCompiled = CompileRegex(ToUnits(pattern), compileOptions, m_program) == RegexCompileStatus::Compiled;
    if (m_programCompiled) m_reach = std::make_unique<MatchReach>(m_program);
  }
  m_compiled = m_programCompiled;
  if (!m_compiled) {
    // From here on the accessors forward to the second engine, so the own copy of the subject is
    // released once it has run. With no factory, or a null engine, Execute returns false and
    // reports no matches.
    const std::wstring_view subject = m_subject;
    m_subject = {};
    if (m_secondEngineFactory) m_second = m_secondEngineFactory();
    const bool executed = m_second && m_second->Execute(pattern, subject, options);
    std::wstring().swap(m_ownSubject);
    return executed;
  }
  PikeVm vm(m_program);
  m_matches = vm.FindAll(m_subject, m_global ? PikeVm::Scope::All : PikeVm::Scope::First, *m_reach);
  m_steps = vm.Steps();
  return true;
}

const RegexMatch* BuiltinRegExp::MatchAt(long index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_matches.size()) return nullptr;
  return &m_matches[static_cast<std::size_t>(index)];
}

long BuiltinRegExp::MatchCount() {
  if (m_second) return m_second->MatchCount();
  return static_cast<long>(m_matches.size());
}

bool BuiltinRegExp::Match(long index, std::wstring& value, long& firstIndex) {
  if (m_second) return m_second->Match(index, value, firstIndex);
  const RegexMatch* match = MatchAt(index);
  if (!match) return false;
  value = GroupText(m_subject, *match, 0);
  firstIndex = match->Start();
  return true;
}

long BuiltinRegExp::SubMatchCount(long index) {
  if (m_second) return m_second->SubMatchCount(index);
  // Every group of the program counts, whether or not it took part in this match.
  return MatchAt(index) ? m_program.groupCount : 0;
}

std::wstring BuiltinRegExp::SubMatch(long index, long group) {
  if (m_second) return m_second->SubMatch(index, group);
  const RegexMatch* match = MatchAt(index);
  if (!match || group < 0 || group >= m_program.groupCount) return {};
  // Groups are counted from 0 here, so group 0 is the first capture group, slot pair 1.
  return std::wstring(GroupText(m_subject, *match, static_cast<std::size_t>(group) + 1));
}

std::wstring BuiltinRegExp::Replace(std::wstring_view subject, std::wstring_view replacement) {
  if (m_second) return m_second->Replace(subject, replacement);
  if (!m_compiled) return {};
  PikeVm vm(m_program);
  std::wstring out;
  std::size_t copied = 0;
  // Searches the subject it is given, not the executed one, with the last program and global flag:
  // for "a1b2", a global \d and "<$&>", the gaps "a" and "b" are copied around "<1>" and "<2>",
  // giving "a<1>b<2>".
  for (const RegexMatch& match : vm.FindAll(subject, m_global ? PikeVm::Scope::All : PikeVm::Scope::First, *m_reach)) {
    out += subject.substr(copied, static_cast<std::size_t>(match.Start()) - copied);
    AppendReplacement(out, subject, match, replacement, m_program.groupCount);
    copied = static_cast<std::size_t>(match.End());
  }
  out += subject.substr(copied);
  return out;
}
