#pragma once
// The regular-expression engine behind RegexMatcher. Works in UTF-16 with
// 0-based indexes, as the scripting runtime's RegExp object does; the matcher
// does the conversions and the 1-based numbering. Another engine can stand in
// by implementing this interface.

#include <string>
#include <string_view>

struct RegexEngineOptions {
  bool ignoreCase = true;
  bool multiline = true;
  bool global = true;  // all non-overlapping matches instead of the first
};

class RegexEngine {
 public:
  virtual ~RegexEngine() = default;

  // Drops the previous pattern and matches, compiles `pattern` and runs it over
  // `subject`. True when a match collection was obtained (false for an invalid
  // pattern or a missing engine).
  virtual bool Execute(std::wstring_view pattern, std::wstring_view subject, const RegexEngineOptions& options) = 0;
  // Execute over a subject the engine may read in place instead of copying
  // it: the caller keeps `subject` alive and unchanged until the next
  // Execute or ExecuteInPlace, or the engine's destruction. Engines that copy
  // anyway need not override it.
  virtual bool ExecuteInPlace(std::wstring_view pattern, std::wstring_view subject,
                              const RegexEngineOptions& options) {
    return Execute(pattern, subject, options);
  }
  // The current pattern; empty before the first Execute.
  virtual std::wstring Pattern() = 0;
  virtual long MatchCount() = 0;
  // Text of match `index` (0-based) and its 0-based position in UTF-16 units;
  // false when there is no such match.
  virtual bool Match(long index, std::wstring& value, long& firstIndex) = 0;
  // Number of groups of match `index`; 0 when there is no such match.
  virtual long SubMatchCount(long index) = 0;
  // Group `group` (0-based) of match `index`; empty when either is out of
  // range or the group took no part in the match.
  virtual std::wstring SubMatch(long index, long group) = 0;
  // `subject` with the matches replaced (Global decides how many); the
  // replacement may refer to groups as $1, $2, ...
  virtual std::wstring Replace(std::wstring_view subject, std::wstring_view replacement) = 0;
};
