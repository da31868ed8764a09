#pragma once
// Verdicts remembered for a while (24 hours by default), keyed by the link
// as the row holds it, so that a second check of the same rows asks nothing.
// Only sure verdicts are kept (alive, locked, dead): an unknown one is asked
// again next time. The cache lives in memory and in a small text file.
// Every operation may be called from any thread. No Windows dependency.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "linkcheck/LinkState.h"

struct CachedCheck {
  LinkState state = LinkState::Unknown;
  std::string resolvedLink;  // where a result link led; empty for other links
  std::chrono::system_clock::time_point checkedAt;
};

class CheckCache {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  // The file keeps at most this many entries, the newest.
  static constexpr std::size_t kMaxEntries = 20000;

  explicit CheckCache(std::chrono::seconds life = std::chrono::hours(24)) : m_life(life) {}
  CheckCache(const CheckCache&) = delete;
  CheckCache& operator=(const CheckCache&) = delete;

  // The verdict for `link` when one was stored less than the cache's life
  // before `now`.
  std::optional<CachedCheck> Find(std::string_view link, TimePoint now) const;
  // Remembers a sure verdict; unknown and checking are not stored. Links
  // with a tab or a line end are not stored either (the file could not
  // hold them).
  void Store(std::string_view link, LinkState state, std::string_view resolvedLink, TimePoint now);
  std::size_t Size() const;

  // The file's text: a header line, then one "seconds TAB state TAB link TAB
  // resolved" line per entry still alive at `now`.
  std::string Serialize(TimePoint now) const;
  // Adds the entries of a file's text that are still alive at `now`; lines
  // that do not read (or a text without the header) are skipped.
  void Load(std::string_view text, TimePoint now);

  // The same through a file at `path` (code page 936); false when it cannot
  // be read or written.
  bool LoadFile(const std::string& path, TimePoint now);
  bool SaveFile(const std::string& path, TimePoint now) const;

 private:
  bool Fresh(const CachedCheck& entry, TimePoint now) const;

  const std::chrono::seconds m_life;
  mutable std::mutex m_mutex;
  std::unordered_map<std::string, CachedCheck> m_entries;
};
