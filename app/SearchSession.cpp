#include "app/SearchSession.h"

#include <algorithm>
#include <map>
#include <thread>

#include "app/RefusalNotice.h"
#include "ui/controls/button/Button.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/listview/ListView.h"
#include "ui/controls/messagebox/MessageBox.h"
#include "ui/controls/progressbar/ProgressBar.h"

namespace {

constexpr std::string_view kSearchCaption = "搜索";
constexpr std::string_view kStopCaption = "停止";

}  // namespace

// A thread timer that calls `elapsed` once, on this thread, after `delay`;
// killed when the owner goes. A thread timer (no window) cannot collide with
// the timer ids the host windows use, and modal loops (a message box) keep
// dispatching it.
class SearchSession::DeadlineTimer {
 public:
  DeadlineTimer(std::chrono::milliseconds delay, std::function<void()> elapsed) : m_elapsed(std::move(elapsed)) {
    const auto ms = std::max<std::chrono::milliseconds::rep>(delay.count(), USER_TIMER_MINIMUM);
    m_id = SetTimer(nullptr, 0, static_cast<UINT>(std::min<std::chrono::milliseconds::rep>(ms, USER_TIMER_MAXIMUM)),
                    &DeadlineTimer::Tick);
    if (m_id) Timers()[m_id] = this;
  }
  DeadlineTimer(const DeadlineTimer&) = delete;
  DeadlineTimer& operator=(const DeadlineTimer&) = delete;
  ~DeadlineTimer() {
    if (!m_id) return;
    KillTimer(nullptr, m_id);
    Timers().erase(m_id);
  }

 private:
  static std::map<UINT_PTR, DeadlineTimer*>& Timers() {
    static std::map<UINT_PTR, DeadlineTimer*> timers;
    return timers;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = Timers().find(id);
    if (found == Timers().end()) return;
    // Once only. `elapsed` may destroy this timer, so the routine is moved
    // out of it first and nothing of the timer is used after the call.
    DeadlineTimer& timer = *found->second;
    KillTimer(nullptr, id);
    Timers().erase(found);
    timer.m_id = 0;
    const std::function<void()> elapsed = std::move(timer.m_elapsed);
    elapsed();
  }

  UINT_PTR m_id = 0;
  std::function<void()> m_elapsed;
};

SearchSession::SearchSession(SearchSessionControls controls, SearchNoticeAdapter& notices, HWND owner,
                             std::function<void()> keepResponsive)
    : m_controls(controls), m_notices(notices), m_owner(owner), m_keepResponsive(std::move(keepResponsive)) {}

SearchSession::~SearchSession() = default;

void SearchSession::Install(Element& element) {
  element.SetEventHandler(kSearchProgressEvent, [this](Element*, Element*, UINT, WPARAM, LPARAM) { OnSearchProgress(); });
}

void SearchSession::Start(SearchRequest request) {
  if (m_closed) return;
  // The running search goes first: its request is cancelled, and once the
  // ticket has advanced it can no longer write.
  if (m_job) m_job->Stop(SearchEnd::Stopped);
  m_generation = m_ticket.Advance(m_keepResponsive);
  request.controls.ticket = &m_ticket;
  request.controls.generation = m_generation;
  m_job = std::make_shared<SearchJob>(request.controls, std::move(request.engineRoot), std::move(request.driveDomain),
                                      std::move(request.hitPattern), SearchPacing{request.pagesInFlight});
  m_proxyAddress = ProxyAddress(request.proxy);
  m_job->UseProxy(std::move(request.proxy));
  m_deadline = std::make_unique<DeadlineTimer>(request.deadline, [this] { OnDeadline(); });
  m_controls.searchButton.Text(kStopCaption);
  m_controls.progressBar.Progress(0, 0);
  m_controls.progressBar.Visible(true);
  std::thread([job = m_job, finished = std::move(request.finished)] {
    job->Run();
    if (finished) finished(job->Stats());
  }).detach();
}

void SearchSession::Stop(SearchEnd why) {
  if (!m_job || m_closed) return;
  m_job->Stop(why);
  m_ticket.Advance(m_keepResponsive);
  SearchProgress stopped;
  stopped.end = why;
  // With the advance over, the row in progress (if any) is whole and no
  // further row of the job can come: these are the rows the search keeps.
  stopped.rowsFound = m_controls.resultList.RowCount();
  Show(stopped);
}

void SearchSession::Close() {
  m_closed = true;
  m_deadline.reset();
}

void SearchSession::OnDeadline() { Stop(SearchEnd::TimedOut); }

void SearchSession::OnSearchProgress() {
  if (!m_job || m_closed) return;
  // Several events may carry one report, and an event may arrive after its
  // search has ended: only the running search's reports count.
  const ProgressReport report = m_notices.LatestProgress();
  if (report.generation != m_generation) return;
  SearchProgress progress = report.progress;
  progress.proxy = m_proxyAddress;
  Show(progress);
  if (progress.end == SearchEnd::Failed) {
    MessageBoxOptions options;
    options.icon = kIconWarning;
    ShowSearchNotice(m_owner, SearchFailureMessage(progress.failure, progress.statusCode, progress.proxy), options);
  }
}

void SearchSession::Show(const SearchProgress& progress) {
  m_controls.statusLine.Text(SearchStatusText(progress));
  if (progress.end == SearchEnd::Running) {
    m_controls.progressBar.Progress(progress.pagesDone, progress.pagesTotal);
    return;
  }
  m_job.reset();
  m_deadline.reset();
  m_controls.progressBar.Visible(false);
  m_controls.searchButton.Text(kSearchCaption);
}
