// The check's scheduling against fetchers that answer from memory: per-row
// verdicts, lanes per drive, spacing per host, back-off, result links,
// stopping and the cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "linkcheck/LinkCheck.h"
#include "tests/linkcheck/LinkCheckTestSupport.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Two drives on two hosts, a third drive sharing drive a's host, a drive
// that asks nothing, and a result-link host.
constexpr std::string_view kRules = R"(
[result]
kind = result-link
match = ^https?://search\.test/link\?url=
request = GET $0
[a]
match = ^https?://a\.test/s/(\w+)
request = GET http://api.test/a/$1
limited = status == 429
dead = body ~ gone
locked = body ~ code
alive = body ~ ok
[a2]
match = ^https?://a2\.test/s/(\w+)
request = GET http://api.test/a2/$1
alive = body ~ ok
[b]
match = ^https?://b\.test/s/(\w+)
request = POST http://b-api.test/check
body = id=$1
dead = body ~ gone
alive = body ~ ok
[closed]
match = ^https?://closed\.test/
request = none
dead = always
)";

// One logged fetch; start and end let the spacing test measure the gap from one request's end to
// the next one's start on the same host.
struct Fetched {
  std::string address;
  Redirects redirects;
  Clock::time_point start, end;
};

// Answers every request from a table of address suffix to answer, after
// `delay`; records what was asked, when, and how many ran at once per host.
class FakeDrives {
 public:
  // Looked up by the whole request address. An address missing from the map gets a
  // default-constructed CheckAnswer.
  std::map<std::string, CheckAnswer> answers;  // by address
  // How long each fetch waits before answering; cancellation cuts the wait short.
  std::chrono::milliseconds delay{0};
  // When set, a fetch waits until its own fetcher is cancelled, so nothing is answered before
  // Stop.
  bool blockUntilCancelled = false;

  CheckAnswer Fetch(const PreparedRequest& request, const std::atomic<bool>& cancelled) {
    const Clock::time_point start = Clock::now();
    const std::string host = request.address.substr(0, request.address.find('/', 7));
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_inFlight;
      m_maxInFlight = std::max(m_maxInFlight, m_inFlight);
      m_maxPerHost = std::max(m_maxPerHost, ++m_hostInFlight[host]);
    }
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      // All fetchers share m_changed, so WakeAll from one Cancel wakes every waiter. The predicate
      // reads each fetch's own flag, so only a cancelled fetch leaves a blocking wait early.
      if (blockUntilCancelled) m_changed.wait(lock, [&] { return cancelled.load(); });
      else m_changed.wait_for(lock, delay, [&] { return cancelled.load(); });
    }
    CheckAnswer answer;
    const auto found = answers.find(request.address);
    // A cancelled fetch answers with a default CheckAnswer even when its address is served, as
    // does an address missing from the table.
    if (!cancelled && found != answers.end()) answer = found->second;
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_inFlight;
    --m_hostInFlight[host];
    // Every fetch is logged, cancelled ones too, which the Stop test counts on.
    m_log.push_back({request.address, request.redirects, start, Clock::now()});
    return answer;
  }
  void WakeAll() { m_changed.notify_all(); }

  std::vector<Fetched> Log() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
  }
  int MaxInFlight() { return m_maxInFlight; }
  int MaxPerHost() { return m_maxPerHost; }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Fetched> m_log;
  int m_inFlight = 0, m_maxInFlight = 0, m_maxPerHost = 0;
  std::map<std::string, int> m_hostInFlight;
};

// Each fetcher carries its own cancelled flag. Cancel sets the flag before waking the waiters in
// FakeDrives, so the woken wait sees it.
class FakeFetcher final : public LinkFetcher {
 public:
  explicit FakeFetcher(FakeDrives& drives) : m_drives(drives) {}
  CheckAnswer Fetch(const PreparedRequest& request) override { return m_drives.Fetch(request, m_cancelled); }
  void Cancel() override {
    m_cancelled = true;
    m_drives.WakeAll();
  }

 private:
  FakeDrives& m_drives;
  std::atomic<bool> m_cancelled{false};
};

// Collects verdicts by row.
struct Verdicts {
  std::mutex mutex;
  std::map<int, LinkCheckResult> byRow;
  int dones = 0;
  std::condition_variable done;

  // A second verdict for the same row fails the test, so each row may be told at most once.
  LinkVerdictCallback OnVerdict() {
    return [this](const LinkCheckResult& result) {
      std::lock_guard<std::mutex> lock(mutex);
      EXPECT_EQ(byRow.count(result.row), 0u) << "row " << result.row << " answered twice";
      byRow[result.row] = result;
    };
  }
  // Counts done calls, so tests can tell a stopped run (zero) from a finished one (one).
  LinkCheckDoneCallback OnDone() {
    return [this] {
      std::lock_guard<std::mutex> lock(mutex);
      ++dones;
      done.notify_all();
    };
  }
  // Rows without a verdict read as Checking.
  LinkState State(int row) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = byRow.find(row);
    return found == byRow.end() ? LinkState::Checking : found->second.state;
  }
};

class LinkCheckTest : public testing::Test {
 protected:
  // Spacing defaults to zero for tests that do not measure it. Every check shares m_cache, so
  // verdicts stored by one check can answer the next.
  std::unique_ptr<LinkCheck> MakeCheck(std::chrono::milliseconds spacing = 0ms) {
    return std::make_unique<LinkCheck>(
        ParseCheckRules(kRules).rules, m_cache, [this] { return std::make_unique<FakeFetcher>(m_drives); },
        LinkCheckSettings{spacing}, m_verdicts.OnVerdict(), m_verdicts.OnDone());
  }
  // The answer arrives with the requested address as its final URL, and with status 200 unless
  // another is given.
  void Serve(const std::string& address, std::string body, int status = 200) {
    m_drives.answers[address] = Answer(status, address, std::move(body));
  }

  CheckCache m_cache;
  FakeDrives m_drives;
  Verdicts m_verdicts;
};

TEST_F(LinkCheckTest, EveryRowGetsItsVerdictOnce) {
  Serve("http://api.test/a/1", "ok");
  Serve("http://api.test/a/2", "gone");
  // Drive a's conditions: "gone" gives dead, "code" gives locked and "ok" gives alive. "something
  // else" matches none of them.
  Serve("http://api.test/a/3", "enter code");
  Serve("http://api.test/a/4", "something else");
  // Drive b posts every id to the one address, so this single entry answers any b row.
  Serve("http://b-api.test/check", "ok");
  auto check = MakeCheck();
  check->Start({{1, "https://a.test/s/1"},
                {2, "https://a.test/s/2"},
                {3, "https://a.test/s/3"},
                {4, "https://a.test/s/4"},
                {5, "https://b.test/s/9"},
                {6, "http://closed.test/c0ab"},
                {7, "https://nobody.test/s/1"},
                {8, "https://a.test/s/5"}});  // the drive has no answer for it: not received
  check->Wait();
  // Row 6 is Dead by the closed rule's "always" without any request. Row 7 matches no rule. Row
  // 8's api address has no entry in the table.
  const std::map<int, LinkState> expected = {{1, LinkState::Alive},   {2, LinkState::Dead},   {3, LinkState::Locked},
                                             {4, LinkState::Unknown}, {5, LinkState::Alive},  {6, LinkState::Dead},
                                             {7, LinkState::Unknown}, {8, LinkState::Unknown}};
  for (const auto& [row, state] : expected) EXPECT_EQ(m_verdicts.State(row), state) << "row " << row;
  // done is called exactly once, and six requests were made: rows 1 to 5 and row 8 each made one.
  EXPECT_EQ(m_verdicts.dones, 1);
  // The closed drive and the link without a rule asked nothing.
  EXPECT_EQ(m_drives.Log().size(), 6u);
}

// a/2 answers 429, drive a's limited condition. Rows 3 and 4 come after it and get Unknown without
// a request. Drive b, on another host, still gets its Alive.
TEST_F(LinkCheckTest, LimitedAnswerBacksTheDriveOff) {
  Serve("http://api.test/a/1", "ok");
  Serve("http://api.test/a/2", "", 429);
  Serve("http://api.test/a/3", "ok");
  Serve("http://b-api.test/check", "ok");
  auto check = MakeCheck();
  check->Start({{1, "https://a.test/s/1"}, {2, "https://a.test/s/2"}, {3, "https://a.test/s/3"},
                {4, "https://a.test/s/4"}, {5, "https://b.test/s/1"}});
  check->Wait();
  EXPECT_EQ(m_verdicts.State(1), LinkState::Alive);
  EXPECT_EQ(m_verdicts.State(2), LinkState::Unknown);
  EXPECT_EQ(m_verdicts.State(3), LinkState::Unknown);
  EXPECT_EQ(m_verdicts.State(4), LinkState::Unknown);
  EXPECT_EQ(m_verdicts.State(5), LinkState::Alive);  // another drive goes on
  std::vector<std::string> asked;
  for (const Fetched& f : m_drives.Log()) asked.push_back(f.address);
  // a/3 was served "ok", so its absence from the log shows it was never asked.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "http://api.test/a/3"), 0);
  EXPECT_EQ(m_verdicts.dones, 1);
}

// x1 answers a 302 whose Location is a drive-a share link. x2 leads to drive b by a script call,
// and x3 has neither.
TEST_F(LinkCheckTest, ResultLinksAreResolvedThenChecked) {
  CheckAnswer redirect = Answer(302, "http://search.test/link?url=x1", "");
  redirect.location = "https://a.test/s/1";
  m_drives.answers["http://search.test/link?url=x1"] = redirect;
  Serve("http://search.test/link?url=x2", R"(<script>window.location.replace("https://b.test/s/2")</script>)");
  Serve("http://search.test/link?url=x3", "no target here");
  Serve("http://api.test/a/1", "gone");
  Serve("http://b-api.test/check", "ok");
  auto check = MakeCheck();
  check->Start({{1, "http://search.test/link?url=x1"},
                {2, "http://search.test/link?url=x2"},
                {3, "http://search.test/link?url=x3"}});
  check->Wait();
  // x1 resolved to a.test/s/1, whose api address answers "gone".
  EXPECT_EQ(m_verdicts.byRow[1].state, LinkState::Dead);
  EXPECT_EQ(m_verdicts.byRow[1].resolvedLink, "https://a.test/s/1");
  EXPECT_EQ(m_verdicts.byRow[2].state, LinkState::Alive);
  EXPECT_EQ(m_verdicts.byRow[2].resolvedLink, "https://b.test/s/2");
  EXPECT_EQ(m_verdicts.byRow[3].state, LinkState::Unknown);
  // With no target found, the row keeps an empty resolvedLink.
  EXPECT_EQ(m_verdicts.byRow[3].resolvedLink, "");
  for (const Fetched& f : m_drives.Log()) {
    const bool resolving = f.address.rfind("http://search.test/", 0) == 0;
    // Resolving requests must not follow redirects, so the Location can be read; the drive checks
    // do follow them.
    EXPECT_EQ(f.redirects, resolving ? Redirects::DoNotFollow : Redirects::Follow) << f.address;
  }
  EXPECT_EQ(m_verdicts.dones, 1);
}

// Drives a and a2 share a host: never two requests to it at once, and each
// starts the spacing after the previous one ended. Drive b's host runs
// beside them.
TEST_F(LinkCheckTest, RequestsToOneHostAreSpacedAndOtherHostsRunBeside) {
  // Each fetch lasts 30 ms. Rows 1 to 3 go to drive a and rows 11 to 13 to drive a2, both on
  // api.test; rows 21 to 23 go to drive b on b-api.test.
  m_drives.delay = 30ms;
  std::vector<LinkCheckItem> items;
  for (int i = 1; i <= 3; ++i) {
    Serve("http://api.test/a/" + std::to_string(i), "ok");
    Serve("http://api.test/a2/" + std::to_string(i), "ok");
    items.push_back({i, "https://a.test/s/" + std::to_string(i)});
    items.push_back({10 + i, "https://a2.test/s/" + std::to_string(i)});
    items.push_back({20 + i, "https://b.test/s/" + std::to_string(i)});
  }
  Serve("http://b-api.test/check", "ok");
  constexpr auto kSpacing = 40ms;
  auto check = MakeCheck(kSpacing);
  check->Start(items);
  check->Wait();
  EXPECT_EQ(m_drives.MaxPerHost(), 1);
  // At least two fetches ran at once overall, meaning b-api.test ran beside api.test.
  EXPECT_GE(m_drives.MaxInFlight(), 2);
  std::map<std::string, std::vector<Fetched>> byHost;
  // Uses the same host key as FakeDrives::Fetch.
  for (const Fetched& f : m_drives.Log()) byHost[f.address.substr(0, f.address.find('/', 7))].push_back(f);
  ASSERT_EQ(byHost["http://api.test"].size(), 6u);
  for (auto& [host, fetches] : byHost) {
    // The log is in order of ending; sorting by start pairs each request with the one before it on
    // the host.
    std::sort(fetches.begin(), fetches.end(), [](const Fetched& x, const Fetched& y) { return x.start < y.start; });
    // The gap runs from the previous end to this start. With 40 ms spacing, a request ending at
    // 100 ms lets the next start no sooner than 140 ms.
    for (std::size_t i = 1; i < fetches.size(); ++i)
      EXPECT_GE(fetches[i].start - fetches[i - 1].end, kSpacing) << host << " request " << i;
  }
  // All nine rows were answered.
  EXPECT_EQ(m_verdicts.byRow.size(), items.size());
}

// Every fetch hangs until it is cancelled, and the one-second spacing keeps each host at its first
// request during the 50 ms sleep.
TEST_F(LinkCheckTest, StopEndsAtOnceAndNothingIsToldAfterwards) {
  m_drives.blockUntilCancelled = true;
  std::vector<LinkCheckItem> items;
  for (int i = 1; i <= 5; ++i) {
    items.push_back({i, "https://a.test/s/" + std::to_string(i)});
    items.push_back({10 + i, "https://b.test/s/" + std::to_string(i)});
  }
  auto check = MakeCheck(1000ms);
  check->Start(items);
  std::this_thread::sleep_for(50ms);
  const Clock::time_point stop = Clock::now();
  check->Stop();
  // Taken after Stop and before Wait; no verdict may arrive after Stop.
  const std::size_t told = m_verdicts.byRow.size();
  check->Wait();
  EXPECT_LT(Clock::now() - stop, 500ms);
  EXPECT_EQ(m_verdicts.byRow.size(), told);
  // A stopped run never calls done.
  EXPECT_EQ(m_verdicts.dones, 0);
  EXPECT_EQ(m_drives.Log().size(), 2u);  // the first request of each drive, cancelled
}

TEST_F(LinkCheckTest, CachedVerdictsAskNothing) {
  CheckAnswer redirect = Answer(302, "http://search.test/link?url=x1", "");
  redirect.location = "https://a.test/s/1";
  m_drives.answers["http://search.test/link?url=x1"] = redirect;
  Serve("http://api.test/a/1", "gone");
  Serve("http://api.test/a/2", "ok");
  Serve("http://api.test/a/3", "something else");
  const std::vector<LinkCheckItem> items = {
      {1, "http://search.test/link?url=x1"}, {2, "https://a.test/s/2"}, {3, "https://a.test/s/3"}};
  auto first = MakeCheck();
  first->Start(items);
  first->Wait();
  // Four requests: x1 to resolve it, a/1 for its target, then a/2 and a/3.
  EXPECT_EQ(m_drives.Log().size(), 4u);
  EXPECT_EQ(m_cache.Size(), 2u);  // the unknown one is not kept

  // A new LinkCheck with its own Verdicts but the same m_cache, checking rows 1 and 2 only.
  Verdicts second;
  LinkCheck again(ParseCheckRules(kRules).rules, m_cache, [this] { return std::make_unique<FakeFetcher>(m_drives); },
                  LinkCheckSettings{0ms}, second.OnVerdict(), second.OnDone());
  again.Start({items[0], items[1]});
  again.Wait();
  // No new requests: row 1's resolution and verdict, and row 2's verdict, come from the cache.
  EXPECT_EQ(m_drives.Log().size(), 4u);
  EXPECT_EQ(second.byRow[1].state, LinkState::Dead);
  EXPECT_EQ(second.byRow[1].resolvedLink, "https://a.test/s/1");
  EXPECT_EQ(second.byRow[2].state, LinkState::Alive);
  EXPECT_EQ(second.dones, 1);
}

TEST_F(LinkCheckTest, EmptyListIsDoneAtOnce) {
  auto check = MakeCheck();
  // With no rows, done must still be called, once.
  check->Start({});
  check->Wait();
  EXPECT_EQ(m_verdicts.dones, 1);
}

}  // namespace
