#pragma once
// One search: from a keyword, a drive's share host, a hit pattern and a
// wanted count to rows in the result list, the engine's estimate of the
// matching results in the estimate label, and reports of how far it has
// come to the controls' notices.
//
// A job is built on the UI thread with its own copies of the drive domain and
// the pattern, so a later search cannot change what a running one reads, and
// then run on a worker thread of its own (Run). Several jobs may run at once
// over the same controls. With a SearchTicket, only the job of the current
// generation writes (SearchTicket.h); without one, every job writes and
// their rows interleave in the list.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/BuildSettings.h"
#include "app/ControlOperations.h"
#include "app/SearchStatus.h"
#include "app/SearchTicket.h"
#include "web/RequestCancel.h"
#include "web/WebProxy.h"

// The controls a job reads and writes, and the lock that keeps the rows of
// concurrent jobs whole. The lock is taken by jobs only, never by the UI
// thread, so a job may wait for the UI thread while holding it.
struct SearchJobControls {
  EditBoxOperations& keywordBox;
  EditBoxOperations& wantedCountBox;  // how many hits the user asks for
  LabelOperations& estimateLabel;     // the engine's estimate of the matching results
  ListViewOperations& resultList;     // filled in the columns of ResultColumns.h
  std::mutex& resultListLock;
  // Told when the engine refuses the search and how far the search has
  // come; none: nobody is told.
  SearchNoticeOperations* notices = nullptr;
  // Whose search the controls are now, and the generation this job carries;
  // no ticket: the job always writes.
  SearchTicket* ticket = nullptr;
  unsigned generation = 0;
};

// Figures of one run, for benchmarks and diagnosis.
struct SearchStats {
  int fetches = 0;
  // Wall time during which at least one request was inside WebRequest:
  // requests that overlap count once, so this is the floor the network sets.
  double fetchSeconds = 0;
};

// What the count query's page is used for besides the engine's estimate.
enum class CountPage {
  // Also as result page 1 when page 1's query is the count query with
  // "&pn=0" (the same page): page 1 is not asked for again.
  AsFirstResultPage,
  FetchedSeparately,  // page 1 is asked for as every other page is
};

// How a job paces its requests.
struct SearchPacing {
  // Result pages asked for at once (1 or more; below 1 counts as 1), each on
  // a connection of its own; 1 asks for them one after another.
  int pagesInFlight = kPagesInFlight;
  CountPage countPage = CountPage::AsFirstResultPage;
};

class SearchJob {
 public:
  // `engineRoot` is "http://host[:port]"; `driveDomain` the share host to
  // search; `hitPattern` kDetailedHitPattern or kPlainHitPattern (or another
  // pattern whose group 1 is the link and groups 2..4 the heading).
  SearchJob(SearchJobControls controls, std::string engineRoot, std::string driveDomain, std::string hitPattern,
            SearchPacing pacing = {});
  SearchJob(const SearchJob&) = delete;
  SearchJob& operator=(const SearchJob&) = delete;

  // Runs the whole search on the calling thread; returns after the last page
  // or once stopped. The job first empties the list and reports its start;
  // the first page fetched is the estimate page, for the engine's estimate,
  // which is also result page 1 (see CountPage); the result pages follow,
  // fetched up to pagesInFlight at once on threads of the job's own, each
  // converted and matched on the thread that fetched it, and listed and
  // reported strictly in page order on the calling thread, each when done.
  // Every request of the run goes through one internet session, so they
  // reuse their connections. When the estimate
  // page cannot be fetched the search ends as SearchEnd::Failed with the
  // reason; when it is the engine's verification page (IsEngineRefusal), the
  // job tells the controls' notices and ends as SearchEnd::Refused. A result
  // page that cannot be fetched is counted (pagesFailed) and adds the rows
  // its text holds. Every write and report is skipped once the job's
  // generation is no longer current.
  void Run();

  // Any thread, before, during or after Run: ends the search as `why`
  // (Stopped or TimedOut). Every request in progress is cancelled (on
  // Windows at once; under Wine when its blocking call returns, see
  // RequestCancel.h) and no further page is asked for. Only the first call
  // counts.
  void Stop(SearchEnd why);

  // Before Run: every request of the job goes through `proxy`.
  void UseProxy(WebProxy proxy) { m_proxy = std::move(proxy); }

  const SearchStats& Stats() const { return m_stats; }
  // How the run ended, and its figures; after Run.
  const SearchProgress& Progress() const { return m_progress; }
  SearchEnd Outcome() const { return m_progress.end; }

 private:
  struct Page {
    std::string body;  // as received; the callers convert it for matching
    RequestFailure failure = RequestFailure::None;
    int statusCode = 0;
    std::string finalAddress;  // where the request ended after redirects
  };
  // Fetches `address` through `session`, cancellable through slot `slot`'s
  // cancel object; any thread, one fetch per slot at a time.
  Page Fetch(const std::string& address, int slot, class WebSession& session);
  // The query address for the keyword the box holds now: the count query
  // without an offset, a result page's with one.
  std::string QueryAddress(std::optional<int> pageOffset);
  bool Stopped() const { return m_cancels.front()->Cancelled(); }
  // The ticket has moved on to a later search: nothing this job does would show.
  bool ShutOut() const { return m_controls.ticket && !m_controls.ticket->IsCurrent(m_controls.generation); }
  // Runs `write` under the row lock when this job's generation is current;
  // false (nothing written) when it is not.
  template <typename Write>
  bool WriteIfCurrent(Write&& write);
  void Report();
  // Ends the run as `end` and reports it.
  void End(SearchEnd end);
  // One hit of a result page as its row shows it.
  struct Hit {
    std::string title;
    std::string size;
    std::string link;
  };
  struct ResultPage {
    std::vector<Hit> hits;
    RequestFailure failure = RequestFailure::None;
  };
  // The hits of the page `matcher` (of the calling thread) was created on
  // with the hit pattern, and the page's failure; any thread.
  ResultPage ReadHits(class RegexMatcher& matcher, RequestFailure failure) const;
  // Lists a result page's rows and reports it.
  void AddPage(const ResultPage& page);
  void AddRows(const std::vector<Hit>& hits);

  SearchJobControls m_controls;
  const std::string m_engineRoot;
  const std::string m_driveDomain;
  const std::string m_hitPattern;
  const bool m_detailed;
  const SearchPacing m_pacing;
  // One per fetching slot, made with the job so that Stop reaches them all
  // whenever it comes; slot 0 also serves the count query.
  const std::vector<std::unique_ptr<RequestCancel>> m_cancels;
  WebProxy m_proxy;
  std::atomic<SearchEnd> m_stopReason{SearchEnd::Stopped};
  std::atomic<bool> m_stopAsked{false};
  std::mutex m_statsLock;  // the fetching threads add to the figures
  int m_fetchesInFlight = 0;
  std::chrono::steady_clock::time_point m_busySince;  // when the fetches in flight began
  SearchStats m_stats;
  SearchProgress m_progress;
};
