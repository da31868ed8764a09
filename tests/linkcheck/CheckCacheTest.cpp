// The verdict cache: what it keeps, for how long, and its file.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "linkcheck/CheckCache.h"

namespace {

using namespace std::chrono_literals;
using TimePoint = CheckCache::TimePoint;

// A fixed clock value is passed in place of the real clock, so every age in these tests is an
// exact offset from it.
const TimePoint kNow = TimePoint(std::chrono::seconds(1'800'000'000));

// Only Alive and Dead are kept here, so the size is 2. Unknown, Checking and a link holding a tab
// are dropped. A stored verdict is found 23 hours later and is gone at 24 hours, and a lookup with
// a clock earlier than the store time misses too.
TEST(CheckCacheTest, KeepsSureVerdictsForADay) {
  CheckCache cache;
  cache.Store("https://a.test/1", LinkState::Alive, "", kNow);
  cache.Store("https://a.test/2", LinkState::Dead, "https://b.test/2", kNow);
  cache.Store("https://a.test/3", LinkState::Unknown, "", kNow);
  cache.Store("https://a.test/4", LinkState::Checking, "", kNow);
  // Tabs separate the fields of the cache's file text (see LoadSkipsWhatDoesNotRead), so a link
  // containing one is refused rather than stored.
  cache.Store("https://a.test/5\tx", LinkState::Alive, "", kNow);
  EXPECT_EQ(cache.Size(), 2u);
  ASSERT_TRUE(cache.Find("https://a.test/2", kNow + 23h).has_value());
  EXPECT_EQ(cache.Find("https://a.test/2", kNow + 23h)->resolvedLink, "https://b.test/2");
  EXPECT_FALSE(cache.Find("https://a.test/2", kNow + 24h).has_value());
  EXPECT_FALSE(cache.Find("https://a.test/1", kNow - 1s).has_value());  // stored "in the future"
  EXPECT_FALSE(cache.Find("https://a.test/3", kNow).has_value());
}

// Serialize(kNow) writes only entries still fresh at that clock. The 25-hour-old one is left out,
// which leaves 3, and Locked survives as a kept verdict. The resolved link and the checkedAt time
// come back unchanged through the text.
TEST(CheckCacheTest, FileTextRoundTripsFreshEntriesOnly) {
  CheckCache cache;
  cache.Store("https://a.test/old", LinkState::Alive, "", kNow - 25h);
  cache.Store("https://a.test/alive", LinkState::Alive, "", kNow - 1h);
  cache.Store("https://a.test/locked", LinkState::Locked, "", kNow);
  cache.Store("https://www.baidu.com/link?url=x", LinkState::Dead, "https://pan.baidu.com/s/1x", kNow);
  const std::string text = cache.Serialize(kNow);

  CheckCache loaded;
  loaded.Load(text, kNow);
  EXPECT_EQ(loaded.Size(), 3u);
  EXPECT_EQ(loaded.Find("https://a.test/locked", kNow)->state, LinkState::Locked);
  EXPECT_EQ(loaded.Find("https://www.baidu.com/link?url=x", kNow)->resolvedLink, "https://pan.baidu.com/s/1x");
  EXPECT_EQ(loaded.Find("https://a.test/alive", kNow)->checkedAt, kNow - 1h);
  // Read a day later, nothing is left.
  CheckCache later;
  // Load judges age by its own clock argument. At kNow + 25h even the entries stored at kNow are
  // 25 hours old, so none are taken.
  later.Load(text, kNow + 25h);
  EXPECT_EQ(later.Size(), 0u);
}

// The text is a header line, then one line per entry: seconds, a state letter, the link and the
// resolved link, separated by tabs. Each unreadable line is skipped on its own, so only the first
// entry loads.
TEST(CheckCacheTest, LoadSkipsWhatDoesNotRead) {
  const std::string header = "qavlux link checks 1\n";
  const std::string seconds = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kNow.time_since_epoch()).count());
  CheckCache cache;
  cache.Load(header + seconds + "\tA\thttps://ok.test/\t\n" +     // kept
                 seconds + "\tU\thttps://unknown.test/\t\n" +      // no such state
                 "x" + seconds + "\tA\thttps://bad-time.test/\t\n" +
                 seconds + "\tA\thttps://three-fields.test/\n" +
                 seconds + "\tD\t\t\n" +                           // no link
                 "\n\t\t\t\n",
             kNow);
  EXPECT_EQ(cache.Size(), 1u);
  CheckCache other;
  // When the first line is not the expected header, nothing is loaded, not even the well-formed
  // entry after it.
  other.Load("something else\n" + seconds + "\tA\thttps://ok.test/\t\n", kNow);
  EXPECT_EQ(other.Size(), 0u);
}

TEST(CheckCacheTest, FileRoundTrip) {
  const std::string path = testing::TempDir() + "linkcheck-cache-test.txt";
  // The file is removed first so that the first LoadFile meets a missing file and must return
  // false.
  std::remove(path.c_str());
  CheckCache cache;
  EXPECT_FALSE(cache.LoadFile(path, kNow));
  cache.Store("https://a.test/1", LinkState::Dead, "", kNow);
  ASSERT_TRUE(cache.SaveFile(path, kNow));
  cache.Store("https://a.test/2", LinkState::Alive, "", kNow);
  // SaveFile must replace a file that already exists. The load an hour later still finds both
  // entries, well inside their day.
  ASSERT_TRUE(cache.SaveFile(path, kNow));  // over an existing file
  CheckCache loaded;
  ASSERT_TRUE(loaded.LoadFile(path, kNow + 1h));
  EXPECT_EQ(loaded.Size(), 2u);
  std::remove(path.c_str());
}

}  // namespace
