/*
 * Keeps, under one mutex, the last sure result of each link check (its state, resolved link and
 * time), answering only while the check is younger than m_life and not in the future. Serialize
 * writes a header line and one tab-separated line per fresh entry, newest first and capped at
 * kMaxEntries. Load reads that format back, merging into the entries already held. LoadFile and
 * SaveFile carry that text to and from disk, the save going through a temporary file renamed over
 * the target.
 */
#include "linkcheck/CheckCache.h"

#include <algorithm>
#include <cstdio>
#include <charconv>
#include <fstream>
#include <vector>

namespace {

constexpr std::string_view kHeader = "qavlux link checks 1";

char StateLetter(LinkState state) {
  switch (state) {
    case LinkState::Alive: return 'A';
    case LinkState::Locked: return 'L';
    case LinkState::Dead: return 'D';
    default: return '?';
  }
}

std::optional<LinkState> StateOfLetter(std::string_view letter) {
  if (letter == "A") return LinkState::Alive;
  if (letter == "L") return LinkState::Locked;
  if (letter == "D") return LinkState::Dead;
  return std::nullopt;
}

bool IsSure(LinkState state) {
  return state == LinkState::Alive || state == LinkState::Locked || state == LinkState::Dead;
}

// Tabs and line breaks would break the one-line, tab-separated record, so such links are refused
// rather than stored.
bool Storable(std::string_view text) { return text.find_first_of("\t\r\n") == std::string_view::npos; }

// Empty fields are kept: "a\t\tb" gives three fields and a trailing tab gives an empty last one,
// so Load's count of four stays exact.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

}  // namespace

// The life is half-open: a check exactly m_life old is already stale.
bool CheckCache::Fresh(const CachedCheck& entry, TimePoint now) const {
  // An entry from the future (the clock was set back) is not trusted either.
  return entry.checkedAt <= now && now - entry.checkedAt < m_life;
}

std::optional<CachedCheck> CheckCache::Find(std::string_view link, TimePoint now) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto found = m_entries.find(std::string(link));
  if (found == m_entries.end() || !Fresh(found->second, now)) return std::nullopt;
  return found->second;
}

void CheckCache::Store(std::string_view link, LinkState state, std::string_view resolvedLink, TimePoint now) {
  // Only Alive, Locked and Dead are kept, so every stored entry has a letter that Load can read
  // back.
  if (!IsSure(state) || link.empty() || !Storable(link) || !Storable(resolvedLink)) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries[std::string(link)] = CachedCheck{state, std::string(resolvedLink), now};
}

std::size_t CheckCache::Size() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_entries.size();
}

std::string CheckCache::Serialize(TimePoint now) const {
  std::vector<std::pair<std::string, CachedCheck>> fresh;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_entries)
      if (Fresh(entry.second, now)) fresh.push_back(entry);
  }
  // Newest first, so the cut keeps the most recent checks.
  std::sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) { return a.second.checkedAt > b.second.checkedAt; });
  if (fresh.size() > kMaxEntries) fresh.resize(kMaxEntries);
  std::string text(kHeader);
  text += '\n';
  for (const auto& [link, entry] : fresh) {
    // Whole seconds since the clock's epoch; the fraction is dropped, and Load rebuilds the time
    // from the same count.
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(entry.checkedAt.time_since_epoch()).count();
    text += std::to_string(seconds) + '\t' + StateLetter(entry.state) + '\t' + link + '\t' + entry.resolvedLink + '\n';
  }
  return text;
}

void CheckCache::Load(std::string_view text, TimePoint now) {
  const std::size_t headerEnd = text.find('\n');
  // A header without a following newline is refused, even when the text equals the header.
  if (text.substr(0, headerEnd) != kHeader || headerEnd == std::string_view::npos) return;
  text.remove_prefix(headerEnd + 1);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline is still read.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::vector<std::string_view> fields = SplitTabs(line);
    if (fields.size() != 4 || fields[2].empty()) continue;
    long long seconds = 0;
    const auto [parsedEnd, error] = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), seconds);
    const std::optional<LinkState> state = StateOfLetter(fields[1]);
    // The whole time field must be a number, so "12x" or an empty field skips the line.
    if (error != std::errc{} || parsedEnd != fields[0].data() + fields[0].size() || !state) continue;
    const CachedCheck entry{*state, std::string(fields[3]), TimePoint(std::chrono::seconds(seconds))};
    if (!Fresh(entry, now)) continue;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto& slot = m_entries[std::string(fields[2])];
    // When the link is already held, the newer of the two checks wins, and at equal times the
    // loaded one wins.
    if (slot.checkedAt <= entry.checkedAt) slot = entry;
  }
}

bool CheckCache::LoadFile(const std::string& path, TimePoint now) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  // The file is small by construction; one with more than the cap's worth
  // of text is not ours.
  constexpr std::size_t kMaxFileBytes = kMaxEntries * 4096;
  std::string text;
  char buffer[8192];
  // The last partial read fails yet sets gcount, so the condition keeps that tail. Past the cap,
  // the file is rejected before Load sees any of it.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxFileBytes) return false;
  }
  Load(text, now);
  return true;
}

bool CheckCache::SaveFile(const std::string& path, TimePoint now) const {
  const std::string text = Serialize(now);
  // Written beside and renamed over, so a crash mid-write leaves the old file.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file || !file.write(text.data(), static_cast<std::streamsize>(text.size()))) return false;
  }
  // Removing first because std::rename's handling of an existing target is implementation-defined.
  std::remove(path.c_str());
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}
