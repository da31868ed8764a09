// The built-in regular-expression engine on arbitrary patterns and subjects,
// with every option. Checks what must hold for any pattern: an invalid or
// unsupported pattern fails cleanly (there is no second engine here), and
// the matches of a compiled one lie in the subject, in order, without
// overlap, hold their groups' texts, agree with Replace and with the first-only search, and every
// question about a match that does not exist has the neutral answer.
//
// Input: one byte of options, then the pattern as a length-prefixed text,
// then the replacement likewise, the rest being the subject. Texts become
// UTF-16 units as the engine's callers give them (RegexMatcher converts code
// page 936 to UTF-16): an ASCII byte is its unit, a byte from 0x80 picks one
// of the units below that matter to the engine, and 0xFF takes the next two
// bytes as any unit at all. Units stay below 0x10000 even where wchar_t is
// wider, as the engine's input contract asks.
#include <cstdint>
#include <string>

#include "fuzz/FuzzInput.h"
#include "match/BuiltinRegExp.h"

namespace {

// Units the engine treats specially: line terminators, spaces of \s,
// letters that have or lack a case, surrogates and the ends of the range.
constexpr char16_t kSpecialUnits[] = {
    0x0085, 0x00A0, 0x00C0, 0x00E0, 0x017F, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F,
    0x212A, 0x3000, 0x4E2D, 0xD800, 0xDC00, 0xFEFF, 0xFF21, 0xFF41, 0xFFFD, 0xFFFF,
};

std::wstring ToUnits(const std::string& bytes) {
  std::wstring units;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      units.push_back(static_cast<wchar_t>(byte));
    } else if (byte == 0xFF && i + 2 < bytes.size()) {
      units.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                           static_cast<unsigned char>(bytes[i + 2])));
      i += 2;
    } else {
      units.push_back(static_cast<wchar_t>(kSpecialUnits[byte % std::size(kSpecialUnits)]));
    }
  }
  return units;
}

struct Found {
  long firstIndex;
  std::wstring value;
};

// Reads every match and checks it against the subject and its neighbours.
std::vector<Found> CheckedMatches(BuiltinRegExp& engine, const std::wstring& subject, const RegexEngineOptions& options) {
  const long count = engine.MatchCount();
  FuzzCheck(count >= 0, "a match count is never negative");
  FuzzCheck(options.global || count <= 1, "without Global there is at most one match");
  std::vector<Found> found;
  const long groups = count > 0 ? engine.SubMatchCount(0) : 0;
  for (long m = 0; m < count; ++m) {
    Found match{-1, {}};
    FuzzCheck(engine.Match(m, match.value, match.firstIndex), "every counted match can be read");
    FuzzCheck(match.firstIndex >= 0 && static_cast<std::size_t>(match.firstIndex) + match.value.size() <= subject.size(),
              "a match lies inside the subject");
    FuzzCheck(subject.compare(static_cast<std::size_t>(match.firstIndex), match.value.size(), match.value) == 0,
              "a match's text is the subject's text at its position");
    if (!found.empty()) {
      const Found& previous = found.back();
      const auto previousEnd = previous.firstIndex + static_cast<long>(previous.value.size());
      FuzzCheck(match.firstIndex >= previousEnd, "matches do not overlap");
      FuzzCheck(match.firstIndex > previous.firstIndex, "matches move on, also after an empty one");
    }
    FuzzCheck(engine.SubMatchCount(m) == groups, "every match has the pattern's groups");
    for (long g = 0; g < groups; ++g) {
      const std::wstring group = engine.SubMatch(m, g);
      FuzzCheck(match.value.find(group) != std::wstring::npos, "a group's text lies in its match");
    }
    found.push_back(match);
  }
  std::wstring value;
  long firstIndex = 0;
  FuzzCheck(!engine.Match(-1, value, firstIndex) && !engine.Match(count, value, firstIndex),
            "a match outside the collection cannot be read");
  FuzzCheck(engine.SubMatchCount(count) == 0 && engine.SubMatch(count, 0).empty() && engine.SubMatch(0, -1).empty() &&
                engine.SubMatch(0, groups).empty(),
            "groups outside the collection read as empty");
  return found;
}

// The subject with each match replaced by `marker`, from the matches' own
// positions: what Replace must give for a replacement without "$".
std::wstring ReplacedByHand(const std::wstring& subject, const std::vector<Found>& matches, const std::wstring& marker) {
  std::wstring out;
  std::size_t copied = 0;
  for (const Found& match : matches) {
    out.append(subject, copied, static_cast<std::size_t>(match.firstIndex) - copied);
    out += marker;
    copied = static_cast<std::size_t>(match.firstIndex) + match.value.size();
  }
  out.append(subject, copied);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t flags = input.TakeByte();
  RegexEngineOptions options;
  options.ignoreCase = flags & 1;
  options.multiline = flags & 2;
  options.global = flags & 4;
  const std::wstring pattern = ToUnits(input.TakeText(255));
  const std::wstring replacement = ToUnits(input.TakeText(32));
  const std::wstring subject = ToUnits(input.TakeRest());

  BuiltinRegExp engine;
  const bool executed = engine.Execute(pattern, subject, options);
  FuzzCheck(engine.Pattern() == pattern, "the engine keeps the pattern it was given");
  FuzzCheck(!engine.HandedOver(), "without a second engine nothing is handed over");
  if (!executed) {
    FuzzCheck(engine.MatchCount() == 0 && engine.Replace(subject, L"x").empty(),
              "a pattern that failed has no matches and replaces nothing");
    return 0;
  }
  const std::vector<Found> matches = CheckedMatches(engine, subject, options);
  const std::wstring marker = L"<>";
  FuzzCheck(engine.Replace(subject, marker) == ReplacedByHand(subject, matches, marker),
            "Replace replaces exactly the matches found");
  engine.Replace(subject, replacement);  // "$" forms of any kind must be read safely

  if (options.global && !matches.empty()) {
    RegexEngineOptions firstOnly = options;
    firstOnly.global = false;
    FuzzCheck(engine.Execute(pattern, subject, firstOnly), "a pattern that compiled once compiles again");
    std::wstring value;
    long firstIndex = -1;
    FuzzCheck(engine.MatchCount() == 1 && engine.Match(0, value, firstIndex) &&
                  firstIndex == matches.front().firstIndex && value == matches.front().value,
              "the first-only search finds the first of all matches");
  }
  return 0;
}
