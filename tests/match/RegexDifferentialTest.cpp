// The built-in engine against the scripting runtime's RegExp object in the
// same run: the application's three patterns over the sample engine's pages,
// hand-made pages and thousands of generated lines, and generated small
// patterns over generated texts. Every match is compared: count, FirstIndex,
// value and every sub-match. The built-in engine runs without a second engine
// here, so every compared pattern is really its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/SearchPatterns.h"
#include "match/BuiltinRegExp.h"
#include "match/ComSupport.h"
#include "match/VbScriptRegExp.h"
#include "tools/sample-engine/SampleEngine.h"
#include "text/Encoding.h"

namespace {

struct MatchRecord {
  long firstIndex = 0;
  std::wstring value;
  std::vector<std::wstring> groups;
  bool operator==(const MatchRecord&) const = default;
};

struct Outcome {
  bool executed = false;
  std::vector<MatchRecord> matches;
  bool operator==(const Outcome&) const = default;
};

Outcome RunEngine(RegexEngine& engine, std::wstring_view pattern, std::wstring_view subject,
            const RegexEngineOptions& options) {
  Outcome outcome;
  outcome.executed = engine.Execute(pattern, subject, options);
  const long count = engine.MatchCount();
  for (long m = 0; m < count; ++m) {
    MatchRecord record;
    engine.Match(m, record.value, record.firstIndex);
    const long groups = engine.SubMatchCount(m);
    for (long g = 0; g < groups; ++g) record.groups.push_back(engine.SubMatch(m, g));
    outcome.matches.push_back(std::move(record));
  }
  return outcome;
}

// Printable ASCII as it is, everything else as \uXXXX.
std::string Escaped(std::wstring_view text, std::size_t limit = 300) {
  std::string out;
  for (wchar_t unit : text.substr(0, limit)) {
    if (unit >= 0x20 && unit < 0x7F && unit != L'\\') {
      out.push_back(static_cast<char>(unit));
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(unit));
      out += code;
    }
  }
  if (text.size() > limit) out += "...";
  return out;
}

std::string Describe(const Outcome& outcome) {
  std::string out = outcome.executed ? "executed" : "failed";
  for (const auto& m : outcome.matches) {
    out += "\n  [" + std::to_string(m.firstIndex) + "] \"" + Escaped(m.value, 80) + "\"";
    for (const auto& g : m.groups) out += " (" + Escaped(g, 40) + ")";
  }
  return out;
}

std::string OptionsText(const RegexEngineOptions& o) {
  return std::string(o.ignoreCase ? "i" : "") + (o.multiline ? "m" : "") + (o.global ? "g" : "");
}

// Both engines in one place; counts what was compared.
class EnginePair {
 public:
  // False (with a description) when the engines disagree. A pattern the
  // built-in engine does not take on counts as skipped.
  bool Compare(std::wstring_view pattern, std::wstring_view subject, const RegexEngineOptions& options,
               std::string& difference) {
    const Outcome builtin = RunEngine(m_builtin, pattern, subject, options);
    if (!builtin.executed) {
      ++skipped;
      return true;
    }
    if (HasEmptyMatch(builtin)) {
      // Wine's RegExp object cannot be asked about empty matches: with Global
      // set Execute fails as soon as one is found, and without it some
      // patterns ("[a-c]*\b") never return. Those cases are left to the
      // engine's own tests.
      ++emptyMatches;
      return true;
    }
    const Outcome reference = RunEngine(m_vbscript, pattern, subject, options);
    ++compared;
    matchesCompared += reference.matches.size();
    if (builtin == reference) return true;
    difference = "pattern /" + Escaped(pattern) + "/" + OptionsText(options) + " subject \"" + Escaped(subject) +
                 "\"\nbuilt-in: " + Describe(builtin) + "\nVBScript: " + Describe(reference);
    return false;
  }

  static bool HasEmptyMatch(const Outcome& outcome) {
    for (const auto& match : outcome.matches)
      if (match.value.empty()) return true;
    return false;
  }

  int compared = 0, skipped = 0, emptyMatches = 0;
  std::size_t matchesCompared = 0;

 private:
  BuiltinRegExp m_builtin;
  VbScriptRegExp m_vbscript;
};

class RegexDifferentialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::wstring value;
    long index = 0;
    VbScriptRegExp probe;
    ASSERT_TRUE(probe.Execute(L"a", L"a", {}) && probe.Match(0, value, index))
        << "the scripting runtime's RegExp object is needed for these comparisons";
  }

  // Compares and records; stops recording after a few differences.
  void Check(std::wstring_view pattern, std::wstring_view subject, const RegexEngineOptions& options = {}) {
    std::string difference;
    if (!engines.Compare(pattern, subject, options, difference) && ++differences <= kReported)
      ADD_FAILURE() << difference;
  }

  static constexpr int kReported = 10;
  ScopedComInitializer com;
  EnginePair engines;
  int differences = 0;
};

std::wstring Wide(std::string_view gbk) { return GbkToUtf16(std::string(gbk), Terminator::Drop); }

// A page as RegexMatcher hands it to the engine: UTF-8 -> code page 936 ->
// UTF-16 with its terminating NUL unit.
std::wstring Subject(const std::string& utf8) { return GbkToUtf16(Utf8ToGbk(utf8)); }

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

const std::vector<std::wstring>& ApplicationPatterns() {
  static const std::vector<std::wstring> patterns{Wide(kDetailedHitPattern), Wide(kPlainHitPattern),
                                                  Wide(kEstimatePattern)};
  return patterns;
}

TEST_F(RegexDifferentialTest, ApplicationPatternsOverSampleEnginePages) {
  SampleEngine engine;
  std::size_t hits = 0;
  for (const char* domain : {"pan.baidu.com", "115.com"}) {
    for (const char* keyword : {"movie", "中文", "a b", "HREF"}) {
      for (int offset : {0, 10, 1220}) {
        SampleQuery query{domain, keyword, offset, true};
        const std::wstring subject = Subject(engine.ResultPage(query));
        for (const auto& pattern : ApplicationPatterns()) Check(pattern, subject);
        BuiltinRegExp builtin;
        builtin.Execute(ApplicationPatterns()[std::string_view(domain) == "pan.baidu.com" ? 0 : 1], subject, {});
        hits += static_cast<std::size_t>(builtin.MatchCount());
      }
    }
  }
  EXPECT_EQ(engines.skipped, 0);
  // Ten hits a page, but the last page (offset 1220) holds ten as well: 24 pages.
  EXPECT_EQ(hits, 24u * 10u);
}

TEST_F(RegexDifferentialTest, ApplicationPatternsOverHandMadePages) {
  const std::string hit = U8(
      u8"<h3><a href=\"http://pan.baidu.com/s/1a\" target=\"_blank\">资料 <em>书</em> 合集</a></h3>"
      u8"<div>文件名:书.zip 文件大小:1 MB 分享者:x</div>");
  const std::vector<std::string> pages{
      // CR LF line ends.
      "<html>\r\n" + hit + "\r\n" + hit + "\r\n</html>\r\n",
      // Upper-case attribute names and tags.
      U8(u8"<A HREF=\"http://115.com/s/2\" TARGET=\"_BLANK\">上 <EM>中</EM> 下</A></H3>\n"),
      // Extra spaces (and tabs, a full-width space) around "=" and before "target".
      U8(u8"<a href \t =   \"http://x/3\"    target=\"_blank\"  >a<em>b</em>c</a></h3>\n"
         u8"<a href=\u3000\"http://x/4\"\u3000target=\"_blank\">a<em>b</em>c</a></h3>\n"),
      // A hit split over two lines: no match, on either line.
      U8(u8"<a href=\"http://x/5\" target=\"_blank\">a<em>b</em>\nc</a></h3>文件名:f\n文件大小:1 分享者\n"),
      // Full-width letters, digits and punctuation.
      U8(u8"<a href=\"ｈｔｔｐ：／／ｘ／６\" target=\"_blank\">ＡＢＣ<em>ｄｅ</em>ｆ</a></h3>>文件名:ＦＵＬＬ 文件大小:１２ ＭＢ 分享者\n"
         u8"<p>百度为您找到相关结果约１，２３０个</p>\n"),
      // Invalid UTF-8 inside a hit and the estimate (becomes U+FFFD, then "?").
      "<a href=\"http://x/7\xFF\" target=\"_blank\">a\xC3<em>b\x80</em>c</a></h3>>" + U8(u8"文件名:") + "\xE4\xB8" +
          U8(u8" 文件大小:2 分享者\n<p>百度为您找到相关结果约1\xFE") + U8(u8"个<p>\n"),
      // Two hits on one line: the greedy groups take the first and reach into the second.
      hit + hit + "\n",
      // Pinyin with tone marks, precomposed and with a combining mark.
      U8(u8"<a href=\"http://x/8\" target=\"_blank\">nǚ<em>lǘ</em>a\u0301</a></h3>>文件名:mǎ 文件大小:3 分享者\n"),
  };
  for (const auto& page : pages) {
    for (const auto& pattern : ApplicationPatterns()) Check(pattern, Subject(page));
  }
  EXPECT_EQ(engines.skipped, 0);
  EXPECT_GT(engines.matchesCompared, 8u);
}

// Lines made of the patterns' own pieces: whole hits with pieces dropped,
// doubled or put in, and random runs of pieces.
class LineGenerator {
 public:
  explicit LineGenerator(unsigned seed) : m_random(seed) {}

  std::wstring Line() {
    std::wstring line;
    if (Chance(2)) {
      for (const auto& piece : HitPieces()) {
        if (Chance(12)) continue;                   // dropped
        if (Chance(12)) line += AnyPiece();          // something put in before it
        line += piece;
        if (Chance(15)) line += piece;               // doubled
      }
    } else {
      const int count = Number(1, 30);
      for (int i = 0; i < count; ++i) line += AnyPiece();
    }
    return line;
  }

 private:
  static const std::vector<std::wstring>& HitPieces() {
    static const std::vector<std::wstring> pieces{
        L"<a ", L"href", L"=", L"\"", L"http://pan.baidu.com/s/1x", L"\"", L" ", L"target=\"_blank\"", L">",
        L"\u8D44\u6599", L"<em>", L"\u4E66", L"</em>", L"\u5408\u96C6", L"</a></h3>", L">",
        L"\u6587\u4EF6\u540D:", L"f.zip", L" ", L"\u6587\u4EF6\u5927\u5C0F:", L"1 MB", L" ", L"\u5206\u4EAB\u8005"};
    return pieces;
  }
  static const std::vector<std::wstring>& OtherPieces() {
    static const std::vector<std::wstring> pieces{
        L"HREF", L" = ", L"TARGET=\"_BLANK\"", L"<EM>", L"</EM>", L"  ", L"\t", L"\r", L"\n", L"\r\n", L"\u3000",
        L"\u4E2D\u6587", L"\u767E\u5EA6\u4E3A\u60A8\u627E\u5230\u76F8\u5173\u7ED3\u679C\u7EA6", L"1,230",
        L"\u4E2A<", L"\u4E2A", L"<", L"x", L"\uFF21\uFF42", L"</a>", L"</h3>"};
    return pieces;
  }
  std::wstring AnyPiece() {
    const auto& hit = HitPieces();
    const auto& other = OtherPieces();
    const std::size_t index = static_cast<std::size_t>(Number(0, static_cast<int>(hit.size() + other.size()) - 1));
    return index < hit.size() ? hit[index] : other[index - hit.size()];
  }
  bool Chance(int oneIn) { return Number(1, oneIn) == 1; }
  int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

  std::mt19937 m_random;
};

TEST_F(RegexDifferentialTest, ApplicationPatternsOverGeneratedLines) {
  constexpr int kTexts = 100, kLinesPerText = 40;  // 4,000 lines
  LineGenerator generator(20261213);
  for (int t = 0; t < kTexts; ++t) {
    std::wstring text;
    for (int l = 0; l < kLinesPerText; ++l) text += generator.Line() + L"\n";
    for (const auto& pattern : ApplicationPatterns()) Check(pattern, text);
  }
  EXPECT_EQ(engines.skipped, 0);
  EXPECT_EQ(engines.compared, kTexts * 3);
  std::printf("generated lines: %zu matches compared\n", engines.matchesCompared);
  EXPECT_GT(engines.matchesCompared, 200u);
}

// Small random patterns from the dialect's pieces.
class PatternGenerator {
 public:
  explicit PatternGenerator(unsigned seed) : m_random(seed) {}

  std::wstring Pattern(int depth = 0) {
    std::wstring pattern;
    const int terms = Number(1, 4);
    for (int i = 0; i < terms; ++i) pattern += Term(depth);
    if (depth < 2 && Chance(5)) pattern += L"|" + Pattern(depth + 1);
    return pattern;
  }

  std::wstring Text() {
    static const std::wstring alphabet = L"aabbcAB1_ ,\n\r\u4E2D\uFF41\u01CE\u01CD\u3000";
    std::wstring text;
    const int length = Number(0, 14);
    for (int i = 0; i < length; ++i) text.push_back(alphabet[static_cast<std::size_t>(Number(0, static_cast<int>(alphabet.size()) - 1))]);
    return text;
  }

  RegexEngineOptions Options() {
    RegexEngineOptions options;
    options.ignoreCase = Chance(2);
    options.multiline = Chance(2);
    options.global = !Chance(4);
    return options;
  }

 private:
  std::wstring Term(int depth) {
    static const std::vector<std::wstring> atoms{
        L"a", L"b", L"c", L"A", L"\u4E2D", L"\uFF21", L"\u01CE", L".", L"\\d", L"\\w", L"\\s", L"\\W", L"\\S",
        L"[abc]", L"[^a]", L"[a-c]", L"[A-Z\\d]", L"[^\\s]", L"\\n", L"\\r", L"\\x41", L"\\u4e2d", L"\\.", L" "};
    static const std::vector<std::wstring> assertions{L"^", L"$", L"\\b", L"\\B"};
    static const std::vector<std::wstring> quantifiers{L"*", L"+", L"?", L"{2}", L"{1,2}", L"{0,}", L"{0,2}"};
    std::wstring term;
    if (Chance(8)) return assertions[Pick(assertions.size())];
    if (depth < 2 && Chance(4)) {
      term = (Chance(3) ? L"(?:" : L"(") + Pattern(depth + 1) + L")";
    } else {
      term = atoms[Pick(atoms.size())];
    }
    if (Chance(3)) {
      term += quantifiers[Pick(quantifiers.size())];
      if (Chance(3)) term += L"?";
    }
    return term;
  }
  std::size_t Pick(std::size_t size) { return static_cast<std::size_t>(Number(0, static_cast<int>(size) - 1)); }
  bool Chance(int oneIn) { return Number(1, oneIn) == 1; }
  int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

  std::mt19937 m_random;
};

TEST_F(RegexDifferentialTest, GeneratedPatternsOverGeneratedTexts) {
  constexpr int kPatterns = 2500, kTextsEach = 3;
  PatternGenerator generator(1213);
  for (int p = 0; p < kPatterns; ++p) {
    const std::wstring pattern = generator.Pattern();
    const RegexEngineOptions options = generator.Options();
    if (std::getenv("QAVLUX_TRACE_PATTERNS")) std::fprintf(stderr, "%d /%s/%s\n", p, Escaped(pattern).c_str(), OptionsText(options).c_str());
    for (int t = 0; t < kTextsEach; ++t) Check(pattern, generator.Text(), options);
  }
  std::printf("generated patterns: %d compared, %d with empty matches left out, %d not taken on, "
              "%zu matches compared\n",
              engines.compared, engines.emptyMatches, engines.skipped, engines.matchesCompared);
  EXPECT_GT(engines.compared, kPatterns * kTextsEach / 2);
}

// Single units: every UTF-16 unit once, in order, through the classes,
// escapes, case folding and anchors. Compared through Replace, which marks
// each match in one text.
TEST_F(RegexDifferentialTest, EveryUnitThroughEachClass) {
  std::wstring units;
  for (int unit = 0; unit <= 0xFFFF; ++unit) units.push_back(static_cast<wchar_t>(unit));
  struct ClassCase {
    std::wstring pattern;
    bool ignoreCase;
  };
  const ClassCase cases[] = {
      {L".", false}, {L"\\s", false}, {L"\\S", false}, {L"\\w", false}, {L"\\W", false}, {L"\\d", false},
      {L"\\D", false}, {L"^.", false}, {L".$", false}, {L"\\b.", false}, {L".\\B", false}, {L"[a-z]", true},
      {L"[^a-z]", true}, {L"[^K]", true}, {L"k", true}, {L"[\\s\\d]", true}, {L"[\\u4e00-\\u9fa5]", true},
      {L"[\\x41-\\x5a\\xe0]", true}, {L"[^\\W]", false},
  };
  BuiltinRegExp builtin;
  VbScriptRegExp vbscript;
  for (const auto& c : cases) {
    RegexEngineOptions options;
    options.ignoreCase = c.ignoreCase;
    ASSERT_TRUE(builtin.Execute(c.pattern, units, options)) << Escaped(c.pattern);
    ASSERT_TRUE(vbscript.Execute(c.pattern, units, options)) << Escaped(c.pattern);
    EXPECT_GT(builtin.MatchCount(), 0) << Escaped(c.pattern);
    EXPECT_EQ(builtin.MatchCount(), vbscript.MatchCount()) << Escaped(c.pattern);
    const std::wstring ours = builtin.Replace(units, L"<$&>");
    const std::wstring theirs = vbscript.Replace(units, L"<$&>");
    if (ours != theirs) {
      std::size_t at = 0;
      while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at]) ++at;
      const std::size_t from = at > 20 ? at - 20 : 0;
      ADD_FAILURE() << Escaped(c.pattern) << " differs at " << at << ": built-in \""
                    << Escaped(std::wstring_view(ours).substr(from, 40)) << "\" VBScript \""
                    << Escaped(std::wstring_view(theirs).substr(from, 40)) << "\"";
    }
  }
}

// Every difference the comparisons above have found, kept so that it stays
// mended.
struct FoundDifference {
  std::wstring pattern;
  std::wstring subject;
  RegexEngineOptions options{};
};

TEST_F(RegexDifferentialTest, DifferencesFoundEarlier) {
  RegexEngineOptions caseSensitive;
  caseSensitive.ignoreCase = false;
  const FoundDifference cases[] = {
      // "." and the line anchors stop at CR, U+2028 and U+2029 too, not only at LF.
      {L"<(.*)>", L"<a\r>\n<b\u2028>\n<c>"},
      {L"^.|.$", L"a\rb\u2028c\u2029d"},
      {Wide(kDetailedHitPattern),
       L"<a href=\"x\" target=\"_blank\">\u8D44\r<em>\u4E66</em>\u5408</a></h3>>"
       L"\u6587\u4EF6\u540D:f \u6587\u4EF6\u5927\u5C0F:1 \u5206\u4EAB\u8005"},
      // \s takes the Unicode spaces: the ideographic space around "=" still matches.
      {Wide(kPlainHitPattern), L"<a href=\u3000\"x\"\u3000target=\"_blank\">a<em>b</em>c</a></h3>"},
      {L"\\d|\\s\\s", L"\u3000\rbAb \u00A01"},
      {L"(?:c?\\B([^\\s]))", L"\u3000a,A"},
      // Only ASCII letters have a case.
      {L"(c?|\\S+\\u4e2d\uFF21\\n)\uFF21", L"\rb\u01CDaBA\u4E2Dc \uFF41"},
      {L"[\u00E0\u01CE]", L"\u00C0\u01CD\u00E0"},
      // A new thread that dies at once (its assertion fails) must not end the search.
      {L"\\Bc\\w", L"cat scat"},
      {L"\\Ba", L"aa", caseSensitive},
  };
  for (const auto& c : cases) Check(c.pattern, c.subject, c.options);
  EXPECT_EQ(engines.skipped, 0);
}

}  // namespace

