/*
 * Builds the rule set and the verdict cache for link checks, and runs one LinkCheck at a time,
 * passing its verdicts and its end to the window's callbacks. The constructor parses the built-in
 * rules, merges the first override file it finds and loads the cache. Start retires any running
 * check, raises the generation under the mutex, then starts a LinkCheck whose callbacks carry that
 * generation. OnVerdict and OnDone drop the reports of a generation that is no longer current.
 */
#include "app/LinkCheckSession.h"

#include <fstream>
#include <thread>

#include "app/SettingsFolder.h"
#include "linkcheck/DefaultCheckRules.h"
#include "linkcheck/WebLinkFetcher.h"

namespace {

// A value outside the listed kinds falls through to the generic text after the switch.
std::string_view ProblemDescription(RuleProblemKind kind) {
  switch (kind) {
    case RuleProblemKind::UnknownKey: return "未知的键";
    case RuleProblemKind::BadPattern: return "匹配式有误";
    case RuleProblemKind::BadRequest: return "请求有误";
    case RuleProblemKind::BadMarker: return "判定条件有误";
    case RuleProblemKind::BadKind: return "类型有误";
    case RuleProblemKind::MissingMatch: return "缺少 match";
    case RuleProblemKind::MissingRequest: return "缺少 request";
    case RuleProblemKind::InvalidUtf8: return "不是 UTF-8 文本";
    case RuleProblemKind::LineTooLong: return "行太长";
    case RuleProblemKind::TextOutsideSection: return "不在任何节内";
    case RuleProblemKind::BadSectionName: return "节名有误";
  }
  return "有误";
}

// The whole file when it exists and is not too large; nothing otherwise.
std::optional<std::string> ReadRuleFile(const std::string& path, bool& tooLarge) {
  std::ifstream file(path, std::ios::binary);
  // A missing or unopenable file leaves tooLarge as it was, and the caller moves on to the next
  // folder.
  if (!file) return std::nullopt;
  std::string text;
  char buffer[8192];
  // A final short read fails the stream but leaves gcount above zero, so the tail is still
  // appended. The size test runs after each chunk, so at most the limit plus one buffer is held.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxLinkRulesFileBytes) {
      tooLarge = true;
      return std::nullopt;
    }
  }
  return text;
}

}  // namespace

std::string DescribeRuleProblems(const std::vector<RuleProblem>& problems) {
  std::string text;
  for (const RuleProblem& problem : problems) {
    if (!text.empty()) text += "\r\n";
    text += std::string(kLinkRulesFileName) + " 第 " + std::to_string(problem.line) + " 行";
    // Section names are ASCII (the parser refuses others), so they need no
    // conversion from the file's UTF-8.
    if (!problem.section.empty()) text += "（" + problem.section + "）";
    text += "：" + std::string(ProblemDescription(problem.kind)) + "，该节已忽略";
  }
  return text;
}

LinkCheckSession::LinkCheckSession(LinkCheckSessionSettings settings, RowCallback onRow, EndCallback onEnd)
    : m_onRow(std::move(onRow)),
      m_onEnd(std::move(onEnd)),
      m_fetchers(std::move(settings.fetchers)),
      m_hostSpacing(settings.hostSpacing),
      m_cache(std::make_shared<CheckCache>()) {
  if (!m_fetchers) m_fetchers = [] { return std::make_unique<WebLinkFetcher>(); };
  const std::vector<std::string> folders = settings.folders.empty() ? SettingsFolders() : settings.folders;
  // Any problems in the built-in text are discarded; only the override file's problems are
  // reported.
  m_rules = ParseCheckRules(DefaultCheckRulesText()).rules;
  for (const std::string& folder : folders) {
    bool tooLarge = false;
    const std::optional<std::string> text = ReadRuleFile(folder + kLinkRulesFileName, tooLarge);
    if (tooLarge) {
      m_problemsText = std::string(kLinkRulesFileName) + " 太大，已忽略";
      break;
    }
    if (!text) continue;
    const ParsedRules overrides = ParseCheckRules(*text);
    m_rules = MergeCheckRules(std::move(m_rules), overrides.rules);
    m_problemsText = DescribeRuleProblems(overrides.problems);
    // The first folder that holds the file ends the search, even when every section in it was
    // refused. A file that is too large also ends the search, and the built-in rules then stay as
    // they are.
    break;
  }
  const std::string cacheFolder = WritableSettingsFolder(folders);
  // With no writable folder the cache lives only in memory and is never saved.
  if (!cacheFolder.empty()) {
    m_cachePath = cacheFolder + kLinkCacheFileName;
    m_cache->LoadFile(m_cachePath, std::chrono::system_clock::now());
  }
}

LinkCheckSession::~LinkCheckSession() { Stop(); }

unsigned LinkCheckSession::Start(std::vector<LinkCheckItem> rows) {
  Stop();
  unsigned generation = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The generation is raised under the mutex before the new check exists. Its callbacks may run
    // inside m_check->Start, so a late report from the old check already compares unequal, and
    // rows decided at once count toward the reset counts.
    generation = ++m_generation;
    m_counts = {};
    m_running = true;
  }
  m_check = std::make_unique<LinkCheck>(
      m_rules, *m_cache, m_fetchers, LinkCheckSettings{m_hostSpacing},
      [this, generation](const LinkCheckResult& result) { OnVerdict(generation, result); },
      [this, generation] { OnDone(generation); });
  m_check->Start(std::move(rows));
  return generation;
}

void LinkCheckSession::Stop() {
  if (!m_check) return;
  m_check->Stop();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = false;
  }
  Retire(std::move(m_check));
}

bool LinkCheckSession::Running() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_running;
}

void LinkCheckSession::OnVerdict(unsigned generation, const LinkCheckResult& result) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (generation != m_generation) return;
    m_counts.Add(result.state);
  }
  m_onRow(generation, result);
}

void LinkCheckSession::OnDone(unsigned generation) {
  LinkCheckCounts counts;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (generation != m_generation) return;
    counts = m_counts;
    m_running = false;
  }
  if (!m_cachePath.empty()) m_cache->SaveFile(m_cachePath, std::chrono::system_clock::now());
  m_onEnd(generation, LinkCheckSummaryText(counts));
}

void LinkCheckSession::Retire(std::unique_ptr<LinkCheck> check) {
  // The check's lanes use the cache until they end; the thread keeps both.
  std::thread([check = std::move(check), cache = m_cache]() mutable { check.reset(); }).detach();
}
