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

// A page as code-page-936 text, whatever character set it declares. The
// body is handed over to the conversion, so it is gone before the text is
// matched.
std::string SearchJob::Fetch(const std::string& address, std::string* finalAddress) {
  const auto start = std::chrono::steady_clock::now();
  WebRequestOptions options;
  std::string body = WebRequest(address, options);
  if (finalAddress) *finalAddress = std::move(options.finalUrl);
  m_stats.fetchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ++m_stats.fetches;
  return PageText(std::move(body));
}

void SearchJob::Run() {
  // The matcher initialises COM for this thread and uninitialises it when
  // the job ends.
  RegexMatcher matcher;
  {
    std::lock_guard lock(m_controls.resultListLock);
    m_controls.resultList.DeleteAllRows();
  }
  const int firstWantedCount = ParseCount(m_controls.wantedCountBox.Text());

  std::string estimateEndedAt;
  const std::string estimatePage = Fetch(
      SearchAddress(m_engineRoot, GbkToUtf8(m_driveDomain), GbkToUtf8(m_controls.keywordBox.Text())), &estimateEndedAt);
  matcher.Create(kEstimatePattern, estimatePage);
  m_controls.estimateLabel.Text(std::string(kEstimateLabelPrefix) + matcher.SubMatchText(1, 1));
  if (IsEngineRefusal(estimatePage, estimateEndedAt)) {
    // The result pages would be refused as well, and more queries only
    // prolong the block; the user is told instead of seeing an empty list.
    m_outcome = SearchOutcome::Refused;
    if (m_controls.notices) m_controls.notices->EngineRefused();
    return;
  }

  // However large the typed count, no more than the build's page bound: the
  // engine serves far fewer, and a count cannot make an endless run of requests.
  const int pages =
      std::min(PageCount(firstWantedCount, ParseCount(m_controls.wantedCountBox.Text())), kMaxResultPages);
  for (int page = 1; page <= pages; ++page) {
    // Read every time: a keyword changed while the job runs counts from the next page on.
    const std::string keyword = m_controls.keywordBox.Text();
    const std::string text =
        Fetch(SearchAddress(m_engineRoot, GbkToUtf8(m_driveDomain), GbkToUtf8(keyword), (page - 1) * kHitsPerPage));
    matcher.Create(m_hitPattern, text);
    AddRows(matcher);
  }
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
    std::lock_guard lock(m_controls.resultListLock);
    ListViewOperations& list = m_controls.resultList;
    const int row = list.InsertRow(FormatNumber(list.RowCount() + 1));
    list.SetCellText(row, kTitleColumn, title);
    list.SetCellText(row, kSizeColumn, size);
    list.SetCellText(row, kLinkColumn, link);
    list.SetCellText(row, kOpenHintColumn, kOpenHint);
  }
}
