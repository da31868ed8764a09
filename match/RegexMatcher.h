#pragma once
// One regular expression run over one subject, with 1-based numbering of
// matches and groups. Texts are code-page-936 byte strings.
//
// The program's own engine (BuiltinRegExp) runs the patterns, in time linear
// in the subject and without any optional Windows feature; the scripting
// runtime's RegExp object takes only the patterns the built-in engine does not
// (back-references, look-ahead) and can also be chosen outright.
//
// A matcher belongs to the thread that constructs it: construction initialises
// COM for that thread and destruction uninitialises it. Failures are silent:
// a missing engine, an invalid pattern or a number out of range gives false,
// 0 or the empty text.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "match/ComSupport.h"
#include "match/RegexEngine.h"

struct MatchOptions {
  bool caseSensitive = false;
  bool multiline = true;
  bool global = true;
  // Read each "#引号" in the pattern as a double quote, for patterns kept in
  // places that cannot hold one.
  bool quoteMarkers = false;
};

enum class RegexEngineKind {
  Builtin,   // the built-in engine, handing over to VBScript what it does not take on
  VbScript,  // the scripting runtime's "VBScript.RegExp" for every pattern
};

// A new engine of that kind (for RegexMatcher and for tools that compare).
std::unique_ptr<RegexEngine> MakeRegexEngine(RegexEngineKind kind);

class RegexMatcher {
 public:
  explicit RegexMatcher(RegexEngineKind kind = RegexEngineKind::Builtin);
  // Uses the given engine instead.
  explicit RegexMatcher(std::unique_ptr<RegexEngine> engine);
  RegexMatcher(const RegexMatcher&) = delete;
  RegexMatcher& operator=(const RegexMatcher&) = delete;
  ~RegexMatcher();

  // Runs `pattern` over `subject`, replacing the previous pattern and matches.
  // True when a match collection was obtained.
  bool Create(std::string_view pattern, std::string_view subject, const MatchOptions& options = {});
  // The same over a subject already in UTF-16: the units GbkToUtf16 gives for
  // the code-page-936 subject (terminator kept), e.g. PageUnits' result. The
  // units are taken over and matched in place, so a large page is held once.
  bool Create(std::string_view pattern, std::wstring subject, const MatchOptions& options = {});
  std::string Pattern();
  // The subject with the matches replaced; "$1" in `replacement` names group 1.
  std::string Replace(std::string_view replacement);
  int MatchCount();
  // Text of match `match` (1-based). With `position`, also its 0-based byte
  // offset in the subject, or -2 when it cannot be placed.
  std::string MatchText(int match, int* position = nullptr);
  // Text of group `group` of match `match` (both 1-based); empty for a group
  // that took no part. `position` as for MatchText: the first place at or after
  // the match's start where the group's text occurs.
  std::string SubMatchText(int match, int group, int* position = nullptr);
  // Number of groups of the first match; 0 without matches.
  int SubMatchCount();

 private:
  int LocalOffset(std::string_view text, long firstIndex);

  // Declared first, destroyed last: COM stays initialised until the engine
  // has released its objects.
  ScopedComInitializer m_com;
  std::unique_ptr<RegexEngine> m_engine;
  std::wstring m_subject;
  std::optional<std::string> m_localSubject;  // the subject back in code page 936, made on demand
};
