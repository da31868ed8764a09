#pragma once
// RegexEngine on the scripting runtime's "VBScript.RegExp" COM object, called
// by member name through IDispatch. COM must be initialised on the calling
// thread (RegexMatcher does it); use from that thread only.

#include "match/ComSupport.h"
#include "match/RegexEngine.h"

class VbScriptRegExp final : public RegexEngine {
 public:
  bool Execute(std::wstring_view pattern, std::wstring_view subject, const RegexEngineOptions& options) override;
  std::wstring Pattern() override;
  long MatchCount() override;
  bool Match(long index, std::wstring& value, long& firstIndex) override;
  long SubMatchCount(long index) override;
  std::wstring SubMatch(long index, long group) override;
  std::wstring Replace(std::wstring_view subject, std::wstring_view replacement) override;

 private:
  ComPtr<IDispatch> MatchObject(long index);
  ComPtr<IDispatch> SubMatches(long index);

  ComPtr<IDispatch> m_regExp;   // the object of the last Execute
  ComPtr<IDispatch> m_matches;  // its match collection
};
