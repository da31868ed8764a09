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
#include <mutex>
#include <string>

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
  double fetchSeconds = 0;  // time spent inside WebRequest
};

class SearchJob {
 public:
  // `engineRoot` is "http://host[:port]"; `driveDomain` the share host to
  // search; `hitPattern` kDetailedHitPattern or kPlainHitPattern (or another
  // pattern whose group 1 is the link and groups 2..4 the heading).
  SearchJob(SearchJobControls controls, std::string engineRoot, std::string driveDomain, std::string hitPattern);
  SearchJob(const SearchJob&) = delete;
  SearchJob& operator=(const SearchJob&) = delete;

  // Runs the whole search on the calling thread; returns after the last page
  // or once stopped. The job first empties the list and reports its start;
  // the first page fetched is the estimate page, for the engine's estimate;
  // the result pages follow, each reported when done. When the estimate
  // page cannot be fetched the search ends as SearchEnd::Failed with the
  // reason; when it is the engine's verification page (IsEngineRefusal), the
  // job tells the controls' notices and ends as SearchEnd::Refused. A result
  // page that cannot be fetched is counted (pagesFailed) and adds the rows
  // its text holds. Every write and report is skipped once the job's
  // generation is no longer current.
  void Run();

  // Any thread, before, during or after Run: ends the search as `why`
  // (Stopped or TimedOut). The request in progress is cancelled (on Windows
  // at once; under Wine when its blocking call returns, see RequestCancel.h)
  // and no further page is asked for. Only the first call counts.
  void Stop(SearchEnd why);

  // Before Run: every request of the job goes through `proxy`.
  void UseProxy(WebProxy proxy) { m_proxy = std::move(proxy); }

  const SearchStats& Stats() const { return m_stats; }
  // How the run ended, and its figures; after Run.
  const SearchProgress& Progress() const { return m_progress; }
  SearchEnd Outcome() const { return m_progress.end; }

 private:
  struct Page {
    std::string text;  // code-page-936 text
    RequestFailure failure = RequestFailure::None;
    int statusCode = 0;
    std::string finalAddress;  // where the request ended after redirects
  };
  Page Fetch(const std::string& address);
  bool Stopped() const { return m_cancel.Cancelled(); }
  // The ticket has moved on to a later search: nothing this job does would show.
  bool ShutOut() const { return m_controls.ticket && !m_controls.ticket->IsCurrent(m_controls.generation); }
  // Runs `write` under the row lock when this job's generation is current;
  // false (nothing written) when it is not.
  template <typename Write>
  bool WriteIfCurrent(Write&& write);
  void Report();
  // Ends the run as `end` and reports it.
  void End(SearchEnd end);
  void AddRows(class RegexMatcher& matcher);

  SearchJobControls m_controls;
  const std::string m_engineRoot;
  const std::string m_driveDomain;
  const std::string m_hitPattern;
  const bool m_detailed;
  WebProxy m_proxy;
  RequestCancel m_cancel;
  std::atomic<SearchEnd> m_stopReason{SearchEnd::Stopped};
  std::atomic<bool> m_stopAsked{false};
  SearchStats m_stats;
  SearchProgress m_progress;
};
