/*
 * Runs one check: Start routes each row through the cache and FindCheckRule, decides it at once
 * where it can, and otherwise queues a Job on its section's lane, whose thread and fetcher are
 * made on first use. A lane's thread takes its jobs one at a time, waits its host's turn, fetches,
 * then evaluates the markers or, on a result-link lane, resolves the target and routes the job
 * again. m_mutex guards lanes, host turns and m_pendingRoutes; m_deliveryMutex orders callbacks
 * against Stop. Each row reaches Deliver once unless the check is stopped first.
 */
#include "linkcheck/LinkCheck.h"

#include "linkcheck/CheckMarkers.h"
#include "linkcheck/ResultLink.h"
#include "web/Url.h"

namespace {

// A result link may lead to another (a search result to a short link); a
// third hop is not followed.
constexpr int kMaxResolutions = 2;

bool IsSure(LinkState state) {
  return state == LinkState::Alive || state == LinkState::Locked || state == LinkState::Dead;
}

}  // namespace

std::optional<PreparedRequest> PrepareCheckRequest(const RuleMatch& match) {
  if (!match.rule || match.rule->method == RequestMethod::None) return std::nullopt;
  const CheckRule& rule = *match.rule;
  PreparedRequest request;
  request.method = rule.method;
  request.redirects = rule.kind == RuleKind::ResultLink ? Redirects::DoNotFollow : Redirects::Follow;
  std::optional<std::string> address = FillRuleTemplate(rule.addressTemplate, match);
  std::optional<std::string> body = FillRuleTemplate(rule.bodyTemplate, match);
  // A hole in the address or the body drops the whole request, as does an address that
  // RedirectTarget does not accept.
  if (!address || !body || !RedirectTarget(*address, *address)) return std::nullopt;
  request.address = std::move(*address);
  request.body = std::move(*body);
  for (const std::string& header : rule.headerTemplates) {
    std::optional<std::string> line = FillRuleTemplate(header, match);
    if (!line) return std::nullopt;
    request.headers.push_back(std::move(*line));
  }
  return request;
}

LinkCheck::LinkCheck(std::vector<CheckRule> rules, CheckCache& cache, LinkFetcherFactory fetchers,
                     LinkCheckSettings settings, LinkVerdictCallback onVerdict, LinkCheckDoneCallback onDone)
    : m_rules(std::move(rules)),
      m_cache(cache),
      m_fetchers(std::move(fetchers)),
      m_settings(settings),
      m_onVerdict(std::move(onVerdict)),
      m_onDone(std::move(onDone)) {}

LinkCheck::~LinkCheck() {
  Stop();
  Wait();
}

void LinkCheck::Start(std::vector<LinkCheckItem> items) {
  {
    std::lock_guard<std::mutex> delivery(m_deliveryMutex);
    // A second Start is ignored. m_outstanding is set before any row is routed, so early verdicts
    // count down from the full number; with no rows, onDone fires here, since no Deliver will.
    if (m_started) return;
    m_started = true;
    m_outstanding = static_cast<int>(items.size());
    if (items.empty() && m_onDone && !m_stopped) m_onDone();
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Held through the routing loop so that a lane made for an early row does not end on an empty
    // queue before later rows reach it.
    ++m_pendingRoutes;
  }
  for (LinkCheckItem& item : items) {
    Job job;
    job.row = item.row;
    job.link = std::move(item.link);
    Route(std::move(job));
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  --m_pendingRoutes;
  m_changed.notify_all();
}

void LinkCheck::Route(Job job) {
  if (m_stopped) return;
  // Only the row's own link is looked up; a resolved hop skips the cache, and a hit restores where
  // the link led before.
  if (job.resolutions == 0) {
    if (std::optional<CachedCheck> cached = m_cache.Find(job.link, std::chrono::system_clock::now())) {
      job.resolved = cached->resolvedLink;
      return Deliver(job, cached->state);
    }
  }
  job.match = FindCheckRule(m_rules, job.resolved.empty() ? job.link : job.resolved);
  const CheckRule* rule = job.match.rule;
  if (!rule) return Deliver(job, LinkState::Unknown);
  // Example: a search result (0 resolutions) leads to a short link (1), which leads to a page (2);
  // were that page again a result link, the row would be unknown.
  if (rule->kind == RuleKind::ResultLink && job.resolutions >= kMaxResolutions) return Deliver(job, LinkState::Unknown);
  if (rule->method == RequestMethod::None) return Decide(job, StateOfVerdict(EvaluateAnswer(*rule, CheckAnswer{})));

  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_stopped) return;
  std::unique_ptr<Lane>& lane = m_lanes[rule->name];
  if (!lane) {
    lane = std::make_unique<Lane>();
    lane->resolves = rule->kind == RuleKind::ResultLink;
    lane->fetcher = m_fetchers();
    lane->thread = std::thread(&LinkCheck::RunLane, this, std::ref(*lane));
  }
  // A result-link job may route a new job later, so it stays pending until RunLane has processed
  // it.
  if (lane->resolves) ++m_pendingRoutes;
  lane->jobs.push_back(std::move(job));
  m_changed.notify_all();
}

// A lane ends when stopped, or when its queue is empty and no row is left to
// route: until then Start or a resolution may still bring it one.
void LinkCheck::RunLane(Lane& lane) {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (true) {
    m_changed.wait(lock, [&] { return m_stopped || !lane.jobs.empty() || m_pendingRoutes == 0; });
    if (m_stopped || lane.jobs.empty()) return;
    Job job = std::move(lane.jobs.front());
    lane.jobs.pop_front();
    // Unlocked for the fetch so that other lanes, Route and Stop are not held up; Resolve locks
    // again when it routes.
    lock.unlock();
    Process(lane, job);
    lock.lock();
    if (lane.resolves) {
      // Decremented only after Process, whose Resolve has by then queued any follow-up, so the
      // count cannot touch zero between two hops.
      --m_pendingRoutes;
      m_changed.notify_all();
    }
  }
}

void LinkCheck::Process(Lane& lane, Job& job) {
  if (lane.backedOff) return Deliver(job, LinkState::Unknown);
  const std::optional<PreparedRequest> request = PrepareCheckRequest(job.match);
  if (!request) return Deliver(job, LinkState::Unknown);
  const std::string host = UrlHost(request->address, false, true);
  // False only when stopped: the row then gets no verdict, since no callback may begin after Stop.
  if (!WaitTurn(host)) return;
  const CheckAnswer answer = lane.fetcher->Fetch(*request);
  EndTurn(host);
  if (m_stopped) return;
  if (lane.resolves) return Resolve(job, answer);
  const Verdict verdict = EvaluateAnswer(*job.match.rule, answer);
  // The drive has noticed us: asking on would only prolong it, and every
  // answer until it lets go would read as limited too.
  if (verdict == Verdict::Limited) lane.backedOff = true;
  Decide(job, StateOfVerdict(verdict));
}

void LinkCheck::Resolve(Job& job, const CheckAnswer& answer) {
  const std::string& from = job.resolved.empty() ? job.link : job.resolved;
  std::optional<std::string> target = ResultLinkTarget(from, answer);
  if (!target) return Deliver(job, LinkState::Unknown);
  job.resolved = std::move(*target);
  ++job.resolutions;
  Route(std::move(job));
}

bool LinkCheck::WaitTurn(const std::string& host) {
  std::unique_lock<std::mutex> lock(m_mutex);
  HostTurn& turn = m_hosts[host];
  while (true) {
    if (m_stopped) return false;
    // A new HostTurn's free is the steady clock's epoch, so a host's first request starts at once;
    // the loop rechecks after every wakeup.
    if (!turn.busy && std::chrono::steady_clock::now() >= turn.free) {
      turn.busy = true;
      return true;
    }
    if (turn.busy) m_changed.wait(lock);
    else m_changed.wait_until(lock, turn.free);
  }
}

// The spacing counts from the end of a request, so that the next one reaches
// the server at least that long after this one, however long it took.
void LinkCheck::EndTurn(const std::string& host) {
  std::lock_guard<std::mutex> lock(m_mutex);
  HostTurn& turn = m_hosts[host];
  turn.busy = false;
  turn.free = std::chrono::steady_clock::now() + m_settings.hostSpacing;
  m_changed.notify_all();
}

void LinkCheck::Decide(const Job& job, LinkState state) {
  if (IsSure(state) && !m_stopped) m_cache.Store(job.link, state, job.resolved, std::chrono::system_clock::now());
  Deliver(job, state);
}

void LinkCheck::Deliver(const Job& job, LinkState state) {
  std::lock_guard<std::mutex> delivery(m_deliveryMutex);
  // Read under the lock that Stop takes after setting the flag, so once Stop returns no callback
  // can begin.
  if (m_stopped) return;
  m_onVerdict(LinkCheckResult{job.row, state, job.resolved});
  if (--m_outstanding == 0 && m_onDone) m_onDone();
}

void LinkCheck::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The exchange makes a second Stop return at once; fetchers are cancelled under m_mutex so
    // that the lane map cannot change meanwhile.
    if (m_stopped.exchange(true)) return;
    for (auto& [name, lane] : m_lanes) lane->fetcher->Cancel();
  }
  m_changed.notify_all();
  // A callback in progress ends before Stop returns; none begins after.
  std::lock_guard<std::mutex> delivery(m_deliveryMutex);
}

void LinkCheck::Wait() {
  while (true) {
    Lane* next = nullptr;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (auto& [name, lane] : m_lanes) {
        // Joined outside m_mutex, which a lane needs in order to finish; the scan repeats because
        // lanes may be added while one is being joined.
        if (lane->thread.joinable()) {
          next = lane.get();
          break;
        }
      }
    }
    if (!next) return;
    next->thread.join();
  }
}
