#include "match/CaseFolding.h"

#include <array>

namespace {

constexpr int kUnits = 0x10000;

using FoldTable = std::array<char16_t, kUnits>;

// Runs of letters whose lower case is `offset` above their upper case.
struct OffsetRun {
  char16_t upperFirst, upperLast;
  int offset;
};
constexpr OffsetRun kOffsetRuns[] = {
    {u'A', u'Z', 0x20},
    {0x00C0, 0x00D6, 0x20},  // Latin-1 capitals (the multiplication sign 0xD7 lies between)
    {0x00D8, 0x00DE, 0x20},
    {0x0391, 0x03A1, 0x20},  // Greek capitals (0x03A2 is unassigned)
    {0x03A3, 0x03A9, 0x20},
    {0x0410, 0x042F, 0x20},  // Cyrillic
    {0x0400, 0x040F, 0x50},
    {0xFF21, 0xFF3A, 0x20},  // full-width Latin
};

// Runs where each capital is followed by its small letter (Latin Extended-A
// and -B pairs, among them the pinyin vowels with tone marks).
struct PairRun {
  char16_t first, last;  // first capital, last small letter
};
constexpr PairRun kPairRuns[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x0139, 0x0148}, {0x014A, 0x0177}, {0x0179, 0x017E},
    {0x01CD, 0x01DC}, {0x01DE, 0x01EF}, {0x01F8, 0x021F}, {0x0460, 0x0481}, {0x048A, 0x04BF},
};

FoldTable BuildFoldTable() {
  FoldTable table{};
  for (int unit = 0; unit < kUnits; ++unit) table[unit] = static_cast<char16_t>(unit);
  for (const auto& run : kOffsetRuns) {
    for (int upper = run.upperFirst; upper <= run.upperLast; ++upper) table[upper + run.offset] = static_cast<char16_t>(upper);
  }
  for (const auto& run : kPairRuns) {
    // Pairs start on the run's first unit: capital, small, capital, small...
    for (int capital = run.first; capital + 1 <= run.last; capital += 2) table[capital + 1] = static_cast<char16_t>(capital);
  }
  table[0x00FF] = 0x0178;  // y with diaeresis
  table[0x03C2] = 0x03A3;  // final sigma
  return table;
}

const FoldTable& Table() {
  static const FoldTable table = BuildFoldTable();
  return table;
}

}  // namespace

char16_t FoldCase(char16_t unit) { return Table()[unit]; }
