#include "app/SearchJob.h"

#include <algorithm>
#include <chrono>

#include "app/EngineRefusal.h"
#include "app/PagesAhead.h"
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

namespace {

std::vector<std::unique_ptr<RequestCancel>> CancelsFor(int slots) {
  std::vector<std::unique_ptr<RequestCancel>> cancels;
  for (int slot = 0; slot < std::max(slots, 1); ++slot) cancels.push_back(std::make_unique<RequestCancel>());
  return cancels;
}

}  // namespace

SearchJob::SearchJob(SearchJobControls controls, std::string engineRoot, std::string driveDomain,
                     std::string hitPattern, SearchPacing pacing)
    : m_controls(controls),
      m_engineRoot(std::move(engineRoot)),
      m_driveDomain(std::move(driveDomain)),
      m_hitPattern(std::move(hitPattern)),
      m_detailed(m_hitPattern == kDetailedHitPattern),
      m_pacing(pacing),
      m_cancels(CancelsFor(pacing.pagesInFlight)) {}

void SearchJob::Stop(SearchEnd why) {
  // The reason is stored before the cancellations, so a run that sees one
  // also sees why. Slot 0's comes first: Stopped() reads it.
  if (m_stopAsked.exchange(true)) return;
  m_stopReason = why;
  for (const auto& cancel : m_cancels) cancel->Cancel();
}

// One page's exchange. The caller converts the body on the fetching thread,
// beside the listing of earlier pages, and hands it over to the conversion,
// so that it is gone before the text is matched.
SearchJob::Page SearchJob::Fetch(const std::string& address, int slot, WebSession& session) {
  using Clock = std::chrono::steady_clock;
  {
    std::lock_guard lock(m_statsLock);
    if (m_fetchesInFlight++ == 0) m_busySince = Clock::now();
  }
  WebRequestOptions options;
  options.cancel = m_cancels[static_cast<std::size_t>(slot)].get();
  options.session = &session;
  options.proxy = m_proxy;
  std::string body = WebRequest(address, options);
  {
    std::lock_guard lock(m_statsLock);
    ++m_stats.fetches;
    if (--m_fetchesInFlight == 0)
      m_stats.fetchSeconds += std::chrono::duration<double>(Clock::now() - m_busySince).count();
  }
  return {std::move(body), options.failure, options.statusCode, std::move(options.finalUrl)};
}

// Read every time: a keyword changed while the job runs counts from the next
// page asked for on.
std::string SearchJob::QueryAddress(std::optional<int> pageOffset) {
  return SearchAddress(m_engineRoot, GbkToUtf8(m_driveDomain), GbkToUtf8(m_controls.keywordBox.Text()), pageOffset);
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

  // The search's one internet session: its requests share connections, and
  // it closes after the last of them.
  WebSession session(m_proxy);
  const std::string countAddress = QueryAddress(std::nullopt);
  Page estimate = Fetch(countAddress, 0, session);
  if (Stopped()) return End(m_stopReason);
  // The estimate page is read as code-page-936 text: the refusal check reads it too.
  const std::string estimateText = PageText(std::move(estimate.body));
  matcher.Create(kEstimatePattern, estimateText);
  WriteIfCurrent([&] { m_controls.estimateLabel.Text(std::string(kEstimateLabelPrefix) + matcher.SubMatchText(1, 1)); });
  if (IsEngineRefusal(estimateText, estimate.finalAddress)) {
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
  // The engine answers the count query and page 1's query ("&pn=0") with the
  // same page, so the one it gave already serves as page 1. The keyword is
  // read again for page 1 first: changed meanwhile, page 1 is a query of its own.
  const bool countPageIsFirst = pages >= 1 && m_pacing.countPage == CountPage::AsFirstResultPage &&
                                QueryAddress(0) == countAddress + "&pn=0";
  // Each page is converted and matched on the thread that fetched it, while
  // this thread lists the pages before it; a matcher belongs to its thread.
  // Declared after the session: the fetches end before the session closes.
  PagesAhead<ResultPage> ahead(countPageIsFirst ? 2 : 1, pages, m_pacing.pagesInFlight, [&](int page, int slot) {
    Page fetched = Fetch(QueryAddress((page - 1) * kHitsPerPage), slot, session);
    if (Stopped()) return ResultPage{};
    // Straight to the UTF-16 text the matcher reads, which it takes over.
    RegexMatcher pageMatcher;
    pageMatcher.Create(m_hitPattern, PageUnits(std::move(fetched.body)));
    return ReadHits(pageMatcher, fetched.failure);
  });
  if (countPageIsFirst) {
    matcher.Create(m_hitPattern, estimateText);
    AddPage(ReadHits(matcher, estimate.failure));
  }
  while (!ShutOut()) {
    const std::optional<ResultPage> result = ahead.Next();
    if (!result) break;
    // A stopped search keeps the rows it had; a page that comes after the
    // stop (cut off or whole) adds none.
    if (Stopped()) return End(m_stopReason);
    AddPage(*result);
  }
  End(ShutOut() ? m_stopReason.load() : SearchEnd::Completed);
}

SearchJob::ResultPage SearchJob::ReadHits(RegexMatcher& matcher, RequestFailure failure) const {
  ResultPage result;
  result.failure = failure;
  const int matches = matcher.MatchCount();
  result.hits.reserve(static_cast<std::size_t>(std::max(matches, 0)));
  for (int m = 1; m <= matches; ++m) {
    Hit hit;
    if (m_detailed) {
      hit.title = matcher.SubMatchText(m, 5);
      hit.size = matcher.SubMatchText(m, 6);
    } else {
      hit.title = matcher.SubMatchText(m, 2) + matcher.SubMatchText(m, 3) + matcher.SubMatchText(m, 4);
      hit.size = kUnknownSize;
    }
    hit.title = RemoveHighlight(hit.title);
    hit.link = matcher.SubMatchText(m, 1);
    result.hits.push_back(std::move(hit));
  }
  return result;
}

void SearchJob::AddPage(const ResultPage& page) {
  if (page.failure != RequestFailure::None) ++m_progress.pagesFailed;
  AddRows(page.hits);
  ++m_progress.pagesDone;
  Report();
}

void SearchJob::AddRows(const std::vector<Hit>& hits) {
  for (const Hit& hit : hits) {
    // One row at a time under the lock: its number, its insertion and its
    // cells belong together even when another job writes to the same list.
    const bool written = WriteIfCurrent([&] {
      ListViewOperations& list = m_controls.resultList;
      const std::string number = FormatNumber(list.RowCount() + 1);
      std::string_view cells[kOpenHintColumn];
      cells[kNumberColumn - 1] = number;
      cells[kTitleColumn - 1] = hit.title;
      cells[kSizeColumn - 1] = hit.size;
      cells[kLinkColumn - 1] = hit.link;
      cells[kOpenHintColumn - 1] = kOpenHint;
      list.AppendRow(cells);
    });
    if (!written) return;  // shut out: no later row of this page would be written either
    ++m_progress.rowsFound;
  }
}
