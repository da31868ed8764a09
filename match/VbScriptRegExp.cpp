/*
 * Implements RegexEngine over the scripting runtime's RegExp object through late-bound COM calls.
 * Execute creates a fresh object, sets its options and pattern, and keeps the resulting match
 * collection in m_matches. The other methods read that collection's Item, Value, FirstIndex and
 * SubMatches properties, or call Replace on the kept object. Any failed call becomes false, 0 or
 * the empty text.
 */
#include "match/VbScriptRegExp.h"

bool VbScriptRegExp::Execute(std::wstring_view pattern, std::wstring_view subject,
                             const RegexEngineOptions& options) {
  // Cleared first so that any early return leaves no matches from the previous pattern behind.
  m_matches.Reset();
  m_regExp = CreateDispatchObject(L"VBScript.RegExp");
  if (!m_regExp) return false;
  // The property writes return nothing to check here; an invalid pattern only shows when Execute
  // is called below.
  DispatchPut(m_regExp.Get(), L"IgnoreCase", ScopedVariant(options.ignoreCase).Ref());
  DispatchPut(m_regExp.Get(), L"Multiline", ScopedVariant(options.multiline).Ref());
  DispatchPut(m_regExp.Get(), L"Global", ScopedVariant(options.global).Ref());
  DispatchPut(m_regExp.Get(), L"Pattern", ScopedVariant(pattern).Ref());
  ScopedVariant text(subject);
  ScopedVariant result;
  if (FAILED(DispatchCall(m_regExp.Get(), L"Execute", result, {text.Get()}))) return false;
  m_matches = result.AsDispatch();
  return static_cast<bool>(m_matches);
}

std::wstring VbScriptRegExp::Pattern() {
  ScopedVariant value;
  if (!m_regExp || FAILED(DispatchGet(m_regExp.Get(), L"Pattern", value))) return {};
  return value.AsText();
}

long VbScriptRegExp::MatchCount() {
  ScopedVariant count;
  if (!m_matches || FAILED(DispatchGet(m_matches.Get(), L"Count", count))) return 0;
  return count.AsLong();
}

ComPtr<IDispatch> VbScriptRegExp::MatchObject(long index) {
  // A negative index is turned away here, so it never reaches Item; SubMatches goes through this
  // too.
  if (!m_matches || index < 0) return {};
  ScopedVariant position(index);
  ScopedVariant item;
  if (FAILED(DispatchGet(m_matches.Get(), L"Item", item, {position.Get()}))) return {};
  return item.AsDispatch();
}

ComPtr<IDispatch> VbScriptRegExp::SubMatches(long index) {
  ComPtr<IDispatch> match = MatchObject(index);
  ScopedVariant subMatches;
  if (!match || FAILED(DispatchGet(match.Get(), L"SubMatches", subMatches))) return {};
  return subMatches.AsDispatch();
}

bool VbScriptRegExp::Match(long index, std::wstring& value, long& firstIndex) {
  ComPtr<IDispatch> match = MatchObject(index);
  if (!match) return false;
  ScopedVariant text, position;
  // Both properties are read before either output is written, so on failure the caller's value and
  // firstIndex stay as they were.
  if (FAILED(DispatchGet(match.Get(), L"Value", text)) || FAILED(DispatchGet(match.Get(), L"FirstIndex", position)))
    return false;
  value = text.AsText();
  firstIndex = position.AsLong();
  return true;
}

long VbScriptRegExp::SubMatchCount(long index) {
  ComPtr<IDispatch> subMatches = SubMatches(index);
  ScopedVariant count;
  if (!subMatches || FAILED(DispatchGet(subMatches.Get(), L"Count", count))) return 0;
  return count.AsLong();
}

std::wstring VbScriptRegExp::SubMatch(long index, long group) {
  ComPtr<IDispatch> subMatches = SubMatches(index);
  if (!subMatches || group < 0) return {};
  ScopedVariant position(group);
  ScopedVariant item;
  if (FAILED(DispatchGet(subMatches.Get(), L"Item", item, {position.Get()}))) return {};
  return item.AsText();
}

std::wstring VbScriptRegExp::Replace(std::wstring_view subject, std::wstring_view replacement) {
  // Runs with the pattern and options of the last Execute, over the subject passed in rather than
  // the one matched.
  if (!m_regExp) return {};
  ScopedVariant source(subject), with(replacement), result;
  if (FAILED(DispatchCall(m_regExp.Get(), L"Replace", result, {source.Get(), with.Get()}))) return {};
  return result.AsText();
}
