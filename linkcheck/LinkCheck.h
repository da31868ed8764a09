#pragma once
// One check of a list of rows' links, off the caller's thread. No Windows
// dependency: the network is reached through LinkFetcher.
//
// Each link is first looked up in the cache; then the rules decide. A
// search engine's result link is resolved first (ResultLink.h) and its
// target checked. The checks of one drive (one rule section, a lane) run one
// at a time on a thread of that lane; drives run in parallel. Requests to
// the same host (with its port) start at least `hostSpacing` apart, whichever
// lanes send them. A limited answer backs its drive off: the lane's
// remaining rows are unknown without a request. Sure verdicts go into the
// cache.
//
// Verdicts arrive on `onVerdict`, one per row handed in, on the thread of
// Start (rows decided without a request: cached, no rule, a rule that asks
// nothing) or on a lane's thread. `onDone` follows the last verdict once,
// unless the check was stopped first. The callbacks must not wait for the
// thread that calls Stop (post, never send), since Stop waits for a
// callback in progress.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "linkcheck/CheckCache.h"
#include "linkcheck/CheckRules.h"
#include "linkcheck/LinkFetcher.h"
#include "linkcheck/LinkState.h"

struct LinkCheckItem {
  int row = 0;  // the caller's id of the row, handed back with its verdict
  std::string link;
};

struct LinkCheckResult {
  int row = 0;
  LinkState state = LinkState::Unknown;  // never Checking
  // The address a result link led to (what the rules checked); empty for
  // a link that was checked as it is, or a result link that led nowhere.
  std::string resolvedLink;
};

struct LinkCheckSettings {
  std::chrono::milliseconds hostSpacing{1000};  // between request starts to one host
};

using LinkVerdictCallback = std::function<void(const LinkCheckResult&)>;
using LinkCheckDoneCallback = std::function<void()>;

class LinkCheck {
 public:
  // `rules` are copied; `cache` must outlive the check.
  LinkCheck(std::vector<CheckRule> rules, CheckCache& cache, LinkFetcherFactory fetchers, LinkCheckSettings settings,
            LinkVerdictCallback onVerdict, LinkCheckDoneCallback onDone = {});
  LinkCheck(const LinkCheck&) = delete;
  LinkCheck& operator=(const LinkCheck&) = delete;
  // Stops and waits for the lanes.
  ~LinkCheck();

  // Hands over the rows; once per check. Returns once the rows decided
  // without a request have had their verdicts.
  void Start(std::vector<LinkCheckItem> items);

  // Any thread but a callback's: no request starts and no callback begins
  // after it returns; the request in progress is cancelled (see
  // RequestCancel.h for how soon under Wine). Does not wait for the lanes.
  void Stop();

  // The owner's thread: returns when every lane has ended, after the last
  // verdict or after a stop.
  void Wait();

  bool Stopped() const { return m_stopped.load(); }

 private:
  struct Job {
    int row = 0;
    std::string link;      // as the row holds it
    std::string resolved;  // where a result link led; empty until then
    int resolutions = 0;
    RuleMatch match;
  };
  struct Lane {
    std::deque<Job> jobs;
    bool backedOff = false;
    bool resolves = false;  // a result-link lane
    std::unique_ptr<LinkFetcher> fetcher;
    std::thread thread;
  };

  // Decides a job at once or queues it on its rule's lane.
  void Route(Job job);
  void RunLane(Lane& lane);
  void Process(Lane& lane, Job& job);
  void Resolve(Job& job, const CheckAnswer& answer);
  // Waits until no request to the host is in progress and the spacing since
  // the last one has passed, then claims the host; false when stopped
  // meanwhile. EndTurn releases it.
  bool WaitTurn(const std::string& host);
  void EndTurn(const std::string& host);
  // Hands the verdict to the caller; Decide also caches it.
  void Decide(const Job& job, LinkState state);
  void Deliver(const Job& job, LinkState state);

  const std::vector<CheckRule> m_rules;
  CheckCache& m_cache;
  const LinkFetcherFactory m_fetchers;
  const LinkCheckSettings m_settings;
  const LinkVerdictCallback m_onVerdict;
  const LinkCheckDoneCallback m_onDone;

  std::mutex m_mutex;  // lanes, host turns, counts
  std::condition_variable m_changed;
  std::map<std::string, std::unique_ptr<Lane>> m_lanes;
  struct HostTurn {
    bool busy = false;
    std::chrono::steady_clock::time_point free;  // the earliest start of the next request
  };
  std::map<std::string, HostTurn> m_hosts;
  // Rows that may still reach a lane: while Start routes them, and while
  // they wait on a result-link lane. A lane with an empty queue ends only
  // when there are none.
  int m_pendingRoutes = 0;
  std::atomic<bool> m_stopped{false};

  std::mutex m_deliveryMutex;  // held while a callback runs
  int m_outstanding = 0;       // verdicts not delivered yet; under m_deliveryMutex
  bool m_started = false;
};
