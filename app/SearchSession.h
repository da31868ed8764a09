#pragma once
// The main window's search as the user follows it, on the UI thread: it
// starts each search job on a worker thread of its own, stops it, ends it at
// its deadline, and shows how far it has come: the search button's caption
// ("停止" while it runs, "搜索" otherwise), the status line and the progress
// bar under the result list.
//
// One search at a time: starting a search ends the running one first, and
// every end advances the SearchTicket, so nothing an older job does
// afterwards reaches the window (SearchTicket.h); the advance waits only for
// a write already in progress (a row), handling the job's sent messages. Stopping does not wait for
// the job: a request blocked on a silent server may not return for a while
// (under Wine a cancelled request ends only when its blocking call does), so
// the window shows the stopped search at once and the job, shut out, ends by
// itself and writes nothing.
//
//   event                       button  status line               bar
//   start                       停止    (the job's start report)   shown, empty
//   job reports a page          停止    正在搜索：第 3/10 页，…    done/total
//   job reports its end         搜索    搜索完成… / 搜索失败：…    hidden
//   press 停止 / deadline        搜索    已停止：… / 搜索超时        hidden
//
// A search whose first request failed also shows a notice box with the
// reason (ShowSearchNotice, so boxes do not stack).

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/SearchJob.h"
#include "app/SearchStatus.h"
#include "app/SearchTicket.h"
#include "web/WebProxy.h"

class Button;
class Label;
class ListView;
class ProgressBar;
class SearchNoticeAdapter;

// Called on a job's worker thread when its Run has returned (tests and
// benchmarks; the window itself learns of the end from the job's report).
using SearchFinishedObserver = std::function<void(const SearchStats&)>;

// The toolkit controls the session shows its search on; borrowed.
struct SearchSessionControls {
  Button& searchButton;
  Label& statusLine;
  ProgressBar& progressBar;
  ListView& resultList;  // the rows a stopped search keeps are counted here
};

// What one search is started with.
struct SearchRequest {
  SearchJobControls controls;  // ticket and generation are filled in by Start
  std::string engineRoot;
  std::string driveDomain;
  std::string hitPattern;
  std::chrono::milliseconds deadline;  // for the whole search
  SearchFinishedObserver finished;     // may be empty
  // Result pages the job asks for at once (SearchPacing); a user's setting
  // may give 1..3.
  int pagesInFlight = kPagesInFlight;
  WebProxy proxy;                      // how the job's requests reach the engine
};

class SearchSession {
 public:
  // `notices` is the adapter the jobs report through; `owner` the window
  // notice boxes stand over; `keepResponsive` handles the UI thread's sent
  // messages while an advance of the ticket waits for a job's write to end.
  // UI thread.
  SearchSession(SearchSessionControls controls, SearchNoticeAdapter& notices, HWND owner,
                std::function<void()> keepResponsive);
  SearchSession(const SearchSession&) = delete;
  SearchSession& operator=(const SearchSession&) = delete;
  ~SearchSession();

  // Binds the session's progress handler to `element`, the element the
  // notice adapter posts to. Once, after the element exists.
  void Install(class Element& element);

  bool Running() const { return m_job != nullptr; }

  // Ends the running search, if any, without showing its end, then starts a
  // job for `request` on a new thread and shows the search as running.
  void Start(SearchRequest request);

  // Ends the running search as `why` (SearchEnd::Stopped or TimedOut): the
  // job is stopped and shut out, the rows listed so far stay, and the
  // window shows the end at once. Nothing when no search runs.
  void Stop(SearchEnd why);

  // The window is closing: the deadline is dropped and nothing is shown
  // any more. Running jobs are left to the control gate (AppControls).
  void Close();

  // The ticket the jobs are checked against (for tests that start jobs by hand).
  SearchTicket& Ticket() { return m_ticket; }

 private:
  class DeadlineTimer;
  void OnSearchProgress();
  void OnDeadline();
  // Shows `progress` as the search's state; an end also hides the bar,
  // restores the button and forgets the job.
  void Show(const SearchProgress& progress);

  SearchSessionControls m_controls;
  SearchNoticeAdapter& m_notices;
  HWND m_owner;
  const std::function<void()> m_keepResponsive;
  SearchTicket m_ticket;
  unsigned m_generation = 0;  // of the running search
  std::string m_proxyAddress;  // the running search's HTTP proxy, named in its failure
  std::shared_ptr<SearchJob> m_job;  // the running search's job; null when none runs
  std::unique_ptr<DeadlineTimer> m_deadline;
  bool m_closed = false;
};
