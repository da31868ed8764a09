// The whole check through WinINet against a loopback server that answers
// like the drives, with the built-in rules pointed at it by an override text:
// rows from a real search, result links, the spacing per host as the server
// sees it, stopping and the cache.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "app/MemoryControls.h"
#include "app/ResultColumns.h"
#include "app/SearchJob.h"
#include "app/SearchPatterns.h"
#include "linkcheck/DefaultCheckRules.h"
#include "linkcheck/LinkCheck.h"
#include "linkcheck/WebLinkFetcher.h"
#include "tests/linkcheck/DriveServer.h"
#include "tools/sample-engine/SampleEngine.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Spacing for the tests that do not measure it.
constexpr auto kShortSpacing = 20ms;

// Fixture around a DriveServer. Every check it builds shares the one CheckCache and reports into
// results and done. The verdict and done callbacks may run off the test thread, so results is read
// and written under mutex and done is atomic.
class LinkCheckLoopbackTest : public testing::Test {
 protected:
  // The server's override text must parse without problems. It is merged with the parsed built-in
  // rules text, passed after the defaults, so the drive rules reach the loopback server.
  std::vector<CheckRule> Rules() {
    const ParsedRules overrides = ParseCheckRules(drives.OverrideRules());
    EXPECT_TRUE(overrides.problems.empty());
    return MergeCheckRules(ParseCheckRules(DefaultCheckRulesText()).rules, overrides.rules);
  }

  // Each fetch gets a fresh WebLinkFetcher from the factory, and only the spacing is set in
  // LinkCheckSettings. A second verdict for a row overwrites the first in results. The done
  // callback only raises the flag, so tests read done after Wait.
  std::unique_ptr<LinkCheck> MakeCheck(std::chrono::milliseconds spacing) {
    return std::make_unique<LinkCheck>(
        Rules(), cache, [] { return std::make_unique<WebLinkFetcher>(); }, LinkCheckSettings{spacing},
        [this](const LinkCheckResult& result) {
          std::lock_guard<std::mutex> lock(mutex);
          results[result.row] = result;
        },
        [this] { done = true; });
  }

  // A row with no verdict yet reads as Checking, so a missing answer fails the comparison with the
  // expected state instead of failing the lookup.
  LinkState State(int row) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = results.find(row);
    return found == results.end() ? LinkState::Checking : found->second.state;
  }

  DriveServer drives;
  // Lives as long as the test, so a later check built by MakeCheck can answer rows from verdicts
  // an earlier one stored.
  CheckCache cache;
  std::mutex mutex;
  std::map<int, LinkCheckResult> results;
  std::atomic<bool> done{false};
};

// Searches the sample engine for each drive's hits, then checks every row
// of the list.
TEST_F(LinkCheckLoopbackTest, SearchThenCheckGivesEachRowItsState) {
  // The sample engine stands behind a second loopback server, and the search job asks it for the
  // hits of one drive at a time.
  LoopbackServer engineServer;
  SampleEngine engine;
  engineServer.SetHandler([&](const RecordedRequest& request) { return engine.Respond(request); });
  // The wanted count of 8 is why each domain must yield at least eight rows below.
  MemoryEditBox keyword("movie"), wantedCount("8");
  MemoryLabel label;
  MemoryListView list;
  std::mutex listLock;
  // Baidu hits are read with the detailed hit pattern; the other drives use the plain one.
  for (const char* domain : {"pan.quark.cn", "115.com", "www.123pan.com", "pan.baidu.com"}) {
    SearchJob job({keyword, wantedCount, label, list, listLock}, engineServer.Url(""), domain,
                  std::string(std::string_view(domain) == "pan.baidu.com" ? kDetailedHitPattern : kPlainHitPattern));
    job.Run();
    const std::vector<std::vector<std::string>> rows = list.Rows();
    ASSERT_GE(rows.size(), 8u) << domain;

    std::vector<LinkCheckItem> items;
    // Item rows are numbered from 1, one more than the list index.
    for (std::size_t i = 0; i < rows.size(); ++i) items.push_back({static_cast<int>(i + 1), rows[i][kLinkColumn - 1]});
    // Results and done outlive each pass of the domain loop, so they are reset here and each
    // drive's check is judged alone. The cache is not reset and carries over.
    results.clear();
    done = false;
    auto check = MakeCheck(kShortSpacing);
    check->Start(items);
    check->Wait();
    EXPECT_TRUE(done);
    for (const LinkCheckItem& item : items) {
      const std::string id = item.link.substr(item.link.rfind('/') + 1);
      // The sample engine's Baidu hits lack the "1" of a real share: no rule.
      const LinkState expected = std::string_view(domain) == "pan.baidu.com" ? LinkState::Unknown
                                                                             : ExpectedState(ShareStateOfId(id));
      EXPECT_EQ(State(item.row), expected) << item.link;
    }
  }
}

TEST_F(LinkCheckLoopbackTest, EveryDriveAnswersLikeItself) {
  struct Row {
    std::string link;
    LinkState expected;
  };
  const Row rows[] = {
      {"https://pan.baidu.com/s/1alive-x", LinkState::Alive},
      {"https://pan.baidu.com/s/1locked-x", LinkState::Locked},   // redirected to the code prompt
      {"https://pan.baidu.com/s/1dead-x", LinkState::Dead},       // redirected to the error page
      {"https://pan.quark.cn/s/alive1", LinkState::Alive},
      {"https://pan.quark.cn/s/locked1", LinkState::Locked},      // a 400 answer read all the same
      {"https://pan.quark.cn/s/dead1", LinkState::Dead},          // a 404 answer
      {"https://pan.quark.cn/s/other1", LinkState::Unknown},
      {"https://www.alipan.com/s/alive2", LinkState::Alive},
      {"https://www.aliyundrive.com/s/dead2", LinkState::Dead},
      {"https://cloud.189.cn/t/alive3", LinkState::Alive},
      {"https://cloud.189.cn/web/share?code=locked3", LinkState::Locked},
      {"https://cloud.189.cn/t/dead3", LinkState::Dead},
      {"https://115.com/s/alive4", LinkState::Alive},
      {"https://www.123pan.com/s/locked5", LinkState::Locked},
      {"http://dl.dbank.com/c0dead6", LinkState::Dead},
      {"https://pan.xunlei.com/s/alive7", LinkState::Unknown},
  };
  std::vector<LinkCheckItem> items;
  for (std::size_t i = 0; i < std::size(rows); ++i) items.push_back({static_cast<int>(i + 1), rows[i].link});
  auto check = MakeCheck(kShortSpacing);
  check->Start(items);
  check->Wait();
  // Every row must have its verdict once Wait returns; a missing one reads as Checking and fails.
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(State(static_cast<int>(i + 1)), rows[i].expected) << rows[i].link;
  EXPECT_TRUE(done);
}

TEST_F(LinkCheckLoopbackTest, ResultLinksAreResolvedByRedirectAndByScript) {
  // The first result link is made with the default lead and must resolve by redirect; the second
  // leads by script.
  const std::string byRedirect = drives.ResultLink("https://pan.quark.cn/s/dead9");
  const std::string byScript = drives.ResultLink("https://pan.baidu.com/s/1alive9", DriveServer::Leads::ByScript);
  // A /link address not made by ResultLink; its row must end Unknown.
  const std::string nowhere = drives.Url("/link?url=77r");
  auto check = MakeCheck(kShortSpacing);
  check->Start({{1, byRedirect}, {2, byScript}, {3, nowhere}});
  check->Wait();
  // Wait has returned, but the lock still keeps these reads in step with the callbacks' writes.
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(results[1].state, LinkState::Dead);
  // resolvedLink holds the share link the result link led to.
  EXPECT_EQ(results[1].resolvedLink, "https://pan.quark.cn/s/dead9");
  EXPECT_EQ(results[2].state, LinkState::Alive);
  EXPECT_EQ(results[2].resolvedLink, "https://pan.baidu.com/s/1alive9");
  EXPECT_EQ(results[3].state, LinkState::Unknown);
}

// A limited answer leaves the drive's later rows Unknown without asking. Row 3 follows row 2 on
// Aliyun, and row 5 follows row 4 on Baidu. Row 1 was asked before the limit and keeps its
// verdict.
TEST_F(LinkCheckLoopbackTest, LimitedDriveIsLeftAloneForTheRestOfTheRun) {
  auto check = MakeCheck(kShortSpacing);
  // Aliyun's flow control and Baidu's verification page are limited answers.
  check->Start({{1, "https://www.alipan.com/s/alive1"},
                {2, "https://www.alipan.com/s/limited1"},
                {3, "https://www.alipan.com/s/alive2"},
                {4, "https://pan.baidu.com/s/1limited"},
                {5, "https://pan.baidu.com/s/1dead"}});
  check->Wait();
  EXPECT_EQ(State(1), LinkState::Alive);
  EXPECT_EQ(State(2), LinkState::Unknown);
  EXPECT_EQ(State(3), LinkState::Unknown);
  EXPECT_EQ(State(4), LinkState::Unknown);  // the verification page
  EXPECT_EQ(State(5), LinkState::Unknown);
  // No arrival may name a row listed after its drive's limited answer.
  for (const ArrivedRequest& request : drives.Arrivals()) {
    EXPECT_EQ(request.target.find("alive2"), std::string::npos);
    EXPECT_EQ(request.target.find("1dead"), std::string::npos);
  }
}

// With the default spacing, as the server sees the requests arrive.
TEST_F(LinkCheckLoopbackTest, RequestsToOneHostArriveAtLeastASecondApart) {
  // Default-constructed settings; the assertion pins the default to one second, so the measured
  // gaps mean what the test name says.
  const LinkCheckSettings defaults;
  ASSERT_EQ(defaults.hostSpacing, 1000ms);
  auto check = MakeCheck(defaults.hostSpacing);
  // Gaps are taken between consecutive arrivals whatever the drive. The four requests over three
  // drives are therefore expected to be spaced as one host, since all reach the one loopback
  // server.
  check->Start({{1, "https://pan.quark.cn/s/alive1"},
                {2, "https://pan.quark.cn/s/dead1"},
                {3, "https://115.com/s/alive2"},
                {4, "https://www.123pan.com/s/alive3"}});
  check->Wait();
  const std::vector<ArrivedRequest> arrivals = drives.Arrivals();
  // Exactly one arrival per link, or the gaps below are not read at all.
  ASSERT_EQ(arrivals.size(), 4u);
  for (std::size_t i = 1; i < arrivals.size(); ++i) {
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(arrivals[i].at - arrivals[i - 1].at);
    EXPECT_GE(gap, 1000ms) << "between requests " << i << " and " << i + 1;
    // Printed for reading in the test log; not checked.
    std::printf("gap %zu: %lld ms\n", i, static_cast<long long>(gap.count()));
  }
}

TEST_F(LinkCheckLoopbackTest, StopEndsTheChecksWithinASecond) {
  std::vector<LinkCheckItem> items;
  // Ten links on one host with one second of spacing. The second request comes about a second
  // after the first, and a third would need another second.
  for (int i = 1; i <= 10; ++i) items.push_back({i, "https://pan.quark.cn/s/alive" + std::to_string(i)});
  auto check = MakeCheck(1000ms);
  check->Start(items);
  // Polls every 10 ms, for up to ten seconds, until the second arrival.
  const Clock::time_point deadline = Clock::now() + 10s;
  while (drives.RequestCount() < 2 && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(drives.RequestCount(), 2u);
  const Clock::time_point stop = Clock::now();
  // Stop is timed from here. Wait must return within a second, shorter than the spacing, so Stop
  // may not sit out the wait for the next request.
  check->Stop();
  check->Wait();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stop);
  std::printf("stop to end: %lld ms\n", static_cast<long long>(took.count()));
  EXPECT_LT(took, 1000ms);
  const std::size_t told = results.size();
  // Longer than the spacing, so a request or verdict that slipped past Stop would show in the
  // counts below.
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(drives.RequestCount(), 2u);
  EXPECT_EQ(results.size(), told);
  // At most the two rows already asked can have verdicts.
  EXPECT_LE(told, 2u);
  // A stopped check never calls the done callback.
  EXPECT_FALSE(done);
}

TEST_F(LinkCheckLoopbackTest, CacheAnswersASecondCheckWithoutRequests) {
  const std::string resultLink = drives.ResultLink("https://pan.quark.cn/s/locked4");
  const std::vector<LinkCheckItem> items = {{1, "https://pan.quark.cn/s/alive1"},
                                            {2, "https://115.com/s/dead2"},
                                            {3, resultLink},
                                            {4, "https://pan.quark.cn/s/other4"}};
  auto first = MakeCheck(kShortSpacing);
  first->Start(items);
  first->Wait();
  const std::size_t asked = drives.RequestCount();
  // Five requests: one each for rows 1, 2 and 4, and two for the result link, one to resolve it
  // and one to check the share link it leads to.
  EXPECT_EQ(asked, 5u);

  // Again, from memory and from the cache's file.
  const std::string path = testing::TempDir() + "linkcheck-loopback-cache.txt";
  // Saved with the current time, and loaded with the current time in round 1.
  ASSERT_TRUE(cache.SaveFile(path, std::chrono::system_clock::now()));
  for (int round = 0; round < 2; ++round) {
    // Round 0 reuses the fixture's cache; round 1 uses a fresh CheckCache filled only from the
    // saved file.
    SCOPED_TRACE(round == 0 ? "memory" : "file");
    CheckCache fromFile;
    if (round == 1) ASSERT_TRUE(fromFile.LoadFile(path, std::chrono::system_clock::now()));
    std::map<int, LinkCheckResult> again;
    // No done callback is given here; verdicts go into a local map, and only rows 1 to 3 are
    // checked again.
    LinkCheck second(Rules(), round == 0 ? cache : fromFile, [] { return std::make_unique<WebLinkFetcher>(); },
                     LinkCheckSettings{kShortSpacing},
                     [&](const LinkCheckResult& result) { again[result.row] = result; });
    second.Start({items[0], items[1], items[2]});
    second.Wait();
    // No new arrivals: all three verdicts, the result link's target included, came from the cache.
    EXPECT_EQ(drives.RequestCount(), asked);
    EXPECT_EQ(again[1].state, LinkState::Alive);
    EXPECT_EQ(again[2].state, LinkState::Dead);
    EXPECT_EQ(again[3].state, LinkState::Locked);
    EXPECT_EQ(again[3].resolvedLink, "https://pan.quark.cn/s/locked4");
  }
  // Deletes the cache file so later runs start without it.
  std::remove(path.c_str());
}

}  // namespace
