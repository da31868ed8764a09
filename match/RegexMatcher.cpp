/*
 * Adapts a RegexEngine to code-page-936 text and 1-based numbering. Create converts the pattern to
 * UTF-16, keeps the UTF-16 subject in m_subject and runs the engine over it. Replace and the
 * engine's in-place reading both use that subject. The query methods pass numbers minus one to the
 * engine and convert its UTF-16 results back. Positions come from LocalOffset, which searches a
 * code-page-936 copy of the subject, made when first needed, for the returned text.
 */
#include "match/RegexMatcher.h"

#include "match/BuiltinRegExp.h"
#include "match/VbScriptRegExp.h"
#include "text/Encoding.h"
#include "web/Text.h"

namespace {
constexpr int kNoPosition = -2;
}

std::unique_ptr<RegexEngine> MakeRegexEngine(RegexEngineKind kind) {
  if (kind == RegexEngineKind::VbScript) return std::make_unique<VbScriptRegExp>();
  // The built-in engine is given a factory for a VBScript engine, to hand over the patterns it
  // does not take on.
  return std::make_unique<BuiltinRegExp>([] { return std::make_unique<VbScriptRegExp>(); });
}

RegexMatcher::RegexMatcher(RegexEngineKind kind) : m_engine(MakeRegexEngine(kind)) {}

RegexMatcher::RegexMatcher(std::unique_ptr<RegexEngine> engine) : m_engine(std::move(engine)) {}

RegexMatcher::~RegexMatcher() {
  // Reset first: m_subject is declared after m_engine and would otherwise be destroyed before it,
  // while the engine may still read it in place.
  m_engine.reset();
  m_subject.clear();
}

bool RegexMatcher::Create(std::string_view pattern, std::string_view subject, const MatchOptions& options) {
  return Create(pattern, GbkToUtf16(subject), options);
}

bool RegexMatcher::Create(std::string_view pattern, std::wstring subject, const MatchOptions& options) {
  const std::string text = options.quoteMarkers ? ReplaceAll(pattern, "#引号", "\"") : std::string(pattern);
  m_subject = std::move(subject);
  // The cached code-page copy was made from the previous subject, so it is dropped here.
  m_localSubject.reset();
  RegexEngineOptions engineOptions;
  // MatchOptions speaks of case sensitivity while the engine asks whether to ignore case, hence
  // the negation.
  engineOptions.ignoreCase = !options.caseSensitive;
  engineOptions.multiline = options.multiline;
  engineOptions.global = options.global;
  // m_subject stays as it is until the next Create: the engine may read it in place.
  return m_engine->ExecuteInPlace(GbkToUtf16(text, Terminator::Drop), m_subject, engineOptions);
}

std::string RegexMatcher::Pattern() { return Utf16ToGbk(m_engine->Pattern()); }

std::string RegexMatcher::Replace(std::string_view replacement) {
  const std::wstring with = GbkToUtf16(replacement, Terminator::Drop);
  return Utf16ToGbk(m_engine->Replace(m_subject, with));
}

int RegexMatcher::MatchCount() { return static_cast<int>(m_engine->MatchCount()); }

int RegexMatcher::SubMatchCount() { return static_cast<int>(m_engine->SubMatchCount(0)); }

std::string RegexMatcher::MatchText(int match, int* position) {
  std::wstring value;
  long firstIndex = 0;
  // Checking match < 1 first keeps a negative index from reaching the engine; match 1 is engine
  // index 0.
  if (match < 1 || !m_engine->Match(match - 1, value, firstIndex)) {
    if (position) *position = kNoPosition;
    return {};
  }
  std::string text = Utf16ToGbk(value);
  if (position) *position = LocalOffset(text, firstIndex);
  return text;
}

std::string RegexMatcher::SubMatchText(int match, int group, int* position) {
  std::wstring value;
  long firstIndex = 0;
  if (match < 1 || group < 1 || !m_engine->Match(match - 1, value, firstIndex)) {
    if (position) *position = kNoPosition;
    return {};
  }
  std::string text = Utf16ToText(m_engine->SubMatch(match - 1, group - 1), kCodePageAnsi);
  if (position) *position = LocalOffset(text, firstIndex);
  return text;
}

// A character never takes fewer bytes in code page 936 than UTF-16 units, so
// the text's byte offset is never before its UTF-16 index: searching from
// there finds it.
int RegexMatcher::LocalOffset(std::string_view text, long firstIndex) {
  if (!m_localSubject) m_localSubject = Utf16ToGbk(m_subject);
  // FindText counts from 1: firstIndex 3 starts the search at byte 4, and a hit at 1-based byte 6
  // is returned as offset 5.
  int found = FindText(*m_localSubject, text, static_cast<int>(firstIndex) + 1);
  return found == kNotFound ? kNoPosition : found - 1;
}
