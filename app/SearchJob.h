#pragma once
// One search: from a keyword, a drive's share host, a hit pattern and a
// wanted count to rows in the result list and the engine's estimate of the
// matching results in the estimate label.
//
// A job is built on the UI thread with its own copies of the drive domain and
// the pattern, so a later search cannot change what a running one reads, and
// then run on a worker thread of its own (Run). Several jobs may run at once
// over the same controls; their rows interleave in the list.

#include <mutex>
#include <string>

#include "app/ControlOperations.h"

// The controls a job reads and writes, and the lock that keeps the rows of
// concurrent jobs whole. The lock is taken by jobs only, never by the UI
// thread, so a job may wait for the UI thread while holding it.
struct SearchJobControls {
  EditBoxOperations& keywordBox;
  EditBoxOperations& wantedCountBox;  // how many hits the user asks for
  LabelOperations& estimateLabel;     // the engine's estimate of the matching results
  ListViewOperations& resultList;     // filled in the columns of ResultColumns.h
  std::mutex& resultListLock;
  // Told when the engine refuses the search; none: nobody is told.
  SearchNoticeOperations* notices = nullptr;
};

enum class SearchOutcome {
  Completed,  // every page was fetched (whatever they held)
  Refused,    // the estimate page was the engine's verification page; no result page was fetched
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

  // Runs the whole search on the calling thread; returns after the last page.
  // The first page fetched is the estimate page, for the engine's estimate;
  // the result pages follow. A page that cannot be fetched adds no rows and
  // is not reported. When the estimate page is the engine's verification
  // page (IsEngineRefusal), the job tells the controls' notices and ends
  // there, without the result pages.
  void Run();

  const SearchStats& Stats() const { return m_stats; }
  SearchOutcome Outcome() const { return m_outcome; }

 private:
  // The page as code-page-936 text; `finalAddress`, when given, receives the
  // address the request ended on after redirects.
  std::string Fetch(const std::string& address, std::string* finalAddress = nullptr);
  void AddRows(class RegexMatcher& matcher);

  SearchJobControls m_controls;
  const std::string m_engineRoot;
  const std::string m_driveDomain;
  const std::string m_hitPattern;
  const bool m_detailed;
  SearchStats m_stats;
  SearchOutcome m_outcome = SearchOutcome::Completed;
};
