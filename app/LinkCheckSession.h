#pragma once
// The check of the result list's links as the main window runs it, without
// the window: the window hands over its rows' (row, link) pairs and gets
// each row's state and, at the end, the summary text; where and how it shows
// them is its own affair.
//
// The session reads the rules once, when it is made: the built-in ones, with
// the sections of the first linkrules.ini found in the settings folders put
// in their place (CheckRules.h). What is wrong in that file is kept in
// RuleProblemsText() for the window to report once; it never stops a check.
// Verdicts are cached in memory and in linkcheck-cache.txt in the first
// writable settings folder, read when the session is made and written at the
// end of each check.
//
// One check at a time, started and stopped on one thread (the UI thread).
// Every check has a generation, handed to the callbacks, so that the window
// can drop what an older check had posted before it was stopped. The
// callbacks run on worker threads (or inside Start, for rows decided at
// once) and must not wait for the UI thread: post, never send.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "linkcheck/CheckCache.h"
#include "linkcheck/LinkCheck.h"
#include "linkcheck/LinkCheckSummary.h"

// The file a user writes to override the built-in rules.
inline constexpr const char* kLinkRulesFileName = "linkrules.ini";
inline constexpr const char* kLinkCacheFileName = "linkcheck-cache.txt";
// Override files above this size are not read (a rule file is a few KB).
inline constexpr std::size_t kMaxLinkRulesFileBytes = 4u * 1024 * 1024;

struct LinkCheckSessionSettings {
  // Where linkrules.ini is looked for, in order; the cache goes to the first
  // that is writable. Empty: SettingsFolders().
  std::vector<std::string> folders;
  std::chrono::milliseconds hostSpacing{1000};  // between requests to one host
  // Empty: WebLinkFetcher.
  LinkFetcherFactory fetchers;
};

class LinkCheckSession {
 public:
  using RowCallback = std::function<void(unsigned generation, const LinkCheckResult& result)>;
  using EndCallback = std::function<void(unsigned generation, const std::string& summary)>;

  LinkCheckSession(LinkCheckSessionSettings settings, RowCallback onRow, EndCallback onEnd);
  LinkCheckSession(const LinkCheckSession&) = delete;
  LinkCheckSession& operator=(const LinkCheckSession&) = delete;
  // Stops the running check; does not wait for it.
  ~LinkCheckSession();

  // The problems of the override file, one line each ("linkrules.ini 第 3
  // 行（quark）：未知的键，该节已忽略"); empty when there are none.
  const std::string& RuleProblemsText() const { return m_problemsText; }

  // Stops the running check, if any, and checks `rows`; returns the new
  // check's generation. The rows' state is 检查中 until their verdicts come.
  unsigned Start(std::vector<LinkCheckItem> rows);
  // Ends the running check at once: no verdict and no end arrive for it
  // after this returns. Nothing when none runs.
  void Stop();
  bool Running() const;

 private:
  void OnVerdict(unsigned generation, const LinkCheckResult& result);
  void OnDone(unsigned generation);
  // A stopped check may still be inside a request (under Wine until its
  // blocking call returns): a thread of its own waits for it, so that
  // neither Stop nor the window's closing does.
  void Retire(std::unique_ptr<LinkCheck> check);

  const RowCallback m_onRow;
  const EndCallback m_onEnd;
  LinkFetcherFactory m_fetchers;
  std::chrono::milliseconds m_hostSpacing;
  std::vector<CheckRule> m_rules;
  std::string m_problemsText;
  std::string m_cachePath;  // empty: no writable folder
  // Shared with retired checks, which may outlive the session.
  std::shared_ptr<CheckCache> m_cache;

  mutable std::mutex m_mutex;  // the counts and the running flag
  LinkCheckCounts m_counts;
  bool m_running = false;
  unsigned m_generation = 0;
  std::unique_ptr<LinkCheck> m_check;
};

// The problems of a rule file as the window reports them (code page 936).
std::string DescribeRuleProblems(const std::vector<RuleProblem>& problems);
