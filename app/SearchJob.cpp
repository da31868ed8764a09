#include "app/SearchJob.h"

#include <algorithm>
#include <chrono>

#include "app/BuildSettings.h"
#include "app/EngineRefusal.h"
#include "app/PageText.h"
#include "app/ResultColumns.h"
#include "app/SearchPatterns.h"
#include "app/SearchQuery.h"
#include "match/RegexMatcher.h"
#include "text/Encoding.h"
#include "web/WebRequest.h"

namespace {
constexpr int kHitsPerPage = 10;
}

SearchJob::SearchJob(SearchJobControls controls, std::string engineRoot, std::string driveDomain,
                     std::string hitPattern)
    : m_controls(controls),
      m_engineRoot(std::move(engineRoot)),
      m_driveDomain(std::move(driveDomain)),
      m_hitPattern(std::move(hitPattern)),
      m_detailed(m_hitPattern == kDetailedHitPattern) {}

void SearchJob::Stop(SearchEnd why) {
  // The reason is stored before the cancellation, so a run that sees the
  // cancellation also sees why.
  if (m_stopAsked.exchange(true)) return;
  m_stopReason = why;
  m_cancel.Cancel();
}

// A page as code-page-936 text, whatever character set it declares. The
// body is handed over to the conversion, so it is gone before the text is
// matched.
SearchJob::Page SearchJob::Fetch(const std::string& address) {
  const auto start = std::chrono::steady_clock::now();
  WebRequestOptions options;
  options.cancel = &m_cancel;
  options.proxy = m_proxy;
  std::string body = WebRequest(address, options);
  m_stats.fetchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ++m_stats.fetches;
  return {PageText(std::move(body)), options.failure, options.statusCode, std::move(options.finalUrl)};
}

// The row lock keeps concurrent jobs' rows whole; the ticket's write keeps
// an older generation out. The UI thread's advance waits for a write that
// got in before it, so once the advance is over this job writes nothing.
template <typename Write>
bool SearchJob::WriteIfCurrent(Write&& write) {
  std::lock_guard lock(m_controls.resultListLock);
  if (!m_controls.ticket) {
    write();
    return true;
  }
  const SearchTicket::Write pass(*m_controls.ticket, m_controls.generation);
  if (!pass) return false;
  write();
  return true;
}

void SearchJob::Report() {
  if (!m_controls.notices) return;
  WriteIfCurrent([this] { m_controls.notices->Progressed(m_controls.generation, m_progress); });
}

void SearchJob::End(SearchEnd end) {
  m_progress.end = end;
  Report();
}

void SearchJob::Run() {
  // The matcher initialises COM for this thread and uninitialises it when
  // the job ends.
  RegexMatcher matcher;
  m_progress = {};
  if (!WriteIfCurrent([this] { m_controls.resultList.DeleteAllRows(); })) {
    m_progress.end = m_stopReason;
    return;
  }
  const int firstWantedCount = ParseCount(m_controls.wantedCountBox.Text());
  // The count is read again after the estimate page; until then the first
  // reading gives the pages the search expects.
  m_progress.pagesTotal = std::min(PageCount(firstWantedCount, firstWantedCount), kMaxResultPages);
  Report();

  const Page estimate =
      Fetch(SearchAddress(m_engineRoot, GbkToUtf8(m_driveDomain), GbkToUtf8(m_controls.keywordBox.Text())));
  if (Stopped()) return End(m_stopReason);
  matcher.Create(kEstimatePattern, estimate.text);
  WriteIfCurrent([&] { m_controls.estimateLabel.Text(std::string(kEstimateLabelPrefix) + matcher.SubMatchText(1, 1)); });
  if (IsEngineRefusal(estimate.text, estimate.finalAddress)) {
    // The result pages would be refused as well, and more queries only
    // prolong the block; the user is told instead of seeing an empty list.
    // Checked before the failure: the verification host may not answer.
    WriteIfCurrent([this] {
      if (m_controls.notices) m_controls.notices->EngineRefused();
    });
    return End(SearchEnd::Refused);
  }
  if (estimate.failure != RequestFailure::None) {
    // Without the estimate page the engine cannot be searched at all; the
    // result pages would fail the same way.
    m_progress.failure = estimate.failure;
    m_progress.statusCode = estimate.statusCode;
    return End(SearchEnd::Failed);
  }

  // However large the typed count, no more than the build's page bound: the
  // engine serves far fewer, and a count cannot make an endless run of requests.
  const int pages =
      std::min(PageCount(firstWantedCount, ParseCount(m_controls.wantedCountBox.Text())), kMaxResultPages);
  m_progress.pagesTotal = pages;
  for (int page = 1; page <= pages && !ShutOut(); ++page) {
    // Read every time: a keyword changed while the job runs counts from the next page on.
    const std::string keyword = m_controls.keywordBox.Text();
    const Page result =
        Fetch(SearchAddress(m_engineRoot, GbkToUtf8(m_driveDomain), GbkToUtf8(keyword), (page - 1) * kHitsPerPage));
    // A stopped search keeps the rows it had; the page cut off by the stop adds none.
    if (Stopped()) return End(m_stopReason);
    if (result.failure != RequestFailure::None) ++m_progress.pagesFailed;
    matcher.Create(m_hitPattern, result.text);
    AddRows(matcher);
    ++m_progress.pagesDone;
    Report();
  }
  End(ShutOut() ? m_stopReason.load() : SearchEnd::Completed);
}

void SearchJob::AddRows(RegexMatcher& matcher) {
  const int matches = matcher.MatchCount();
  for (int m = 1; m <= matches; ++m) {
    std::string title, size;
    if (m_detailed) {
      title = matcher.SubMatchText(m, 5);
      size = matcher.SubMatchText(m, 6);
    } else {
      title = matcher.SubMatchText(m, 2) + matcher.SubMatchText(m, 3) + matcher.SubMatchText(m, 4);
      size = kUnknownSize;
    }
    title = RemoveHighlight(title);
    const std::string link = matcher.SubMatchText(m, 1);

    // One row at a time under the lock: its number, its insertion and its
    // cells belong together even when another job writes to the same list.
    const bool written = WriteIfCurrent([&] {
      ListViewOperations& list = m_controls.resultList;
      const int row = list.InsertRow(FormatNumber(list.RowCount() + 1));
      list.SetCellText(row, kTitleColumn, title);
      list.SetCellText(row, kSizeColumn, size);
      list.SetCellText(row, kLinkColumn, link);
      list.SetCellText(row, kOpenHintColumn, kOpenHint);
    });
    if (!written) return;  // shut out: no later row of this page would be written either
    ++m_progress.rowsFound;
  }
}
