// The window's link check without the window: the rules read from a
// linkrules.ini in the settings folder (here pointing at the loopback drive
// server), per-row states, the summary, stopping, and the cache file that
// lets a new session answer without requests.

#include <gtest/gtest.h>

#include <windows.h>

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "app/LinkCheckSession.h"
#include "tests/linkcheck/DriveServer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A fresh settings folder under the test's temporary folder.
std::string MakeFolder(const std::string& name) {
  // The folder name is fixed, so a folder from an earlier run may still hold files; deleting the
  // rule and cache files first means every test starts with no rules and no cached states, and no
  // row can be answered from an older run's cache. Creating a folder that already exists fails,
  // and that failure is ignored.
  const std::string folder = testing::TempDir() + name + "\\";
  DeleteFileA((folder + kLinkRulesFileName).c_str());
  DeleteFileA((folder + kLinkCacheFileName).c_str());
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

void WriteFile(const std::string& path, const std::string& text) {
  // Binary mode and truncation write the text byte for byte over any old file, so the broken-rules
  // test's non-UTF-8 bytes reach the session's reader unchanged.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

// What the session told, as the window would receive it.
struct Told {
  // The callbacks fill these fields under this mutex; only OnEnd notifies changed, which is what
  // WaitForEnd sleeps on.
  std::mutex mutex;
  std::condition_variable changed;
  std::map<int, LinkCheckResult> rows;
  std::vector<std::string> ends;

  LinkCheckSession::RowCallback OnRow() {
    return [this](unsigned, const LinkCheckResult& result) {
      std::lock_guard<std::mutex> lock(mutex);
      // Keyed by row number, so a row told twice keeps its last result and the tests can look rows
      // up by number.
      rows[result.row] = result;
    };
  }
  LinkCheckSession::EndCallback OnEnd() {
    return [this](unsigned, const std::string& summary) {
      std::lock_guard<std::mutex> lock(mutex);
      ends.push_back(summary);
      changed.notify_all();
    };
  }
  // True once any end has been told, false if the timeout passes first; the predicate also catches
  // an end that arrived before the wait began.
  bool WaitForEnd(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return !ends.empty(); });
  }
};

class LinkCheckSessionTest : public testing::Test {
 protected:
  // The stop test passes 1000 ms so that few requests can happen in the time it watches.
  LinkCheckSessionSettings Settings(std::chrono::milliseconds spacing = 20ms) {
    LinkCheckSessionSettings settings;
    settings.folders = {folder};
    settings.hostSpacing = spacing;
    return settings;
  }

  DriveServer drives;
  std::string folder = MakeFolder("linkcheck-session");
};

TEST_F(LinkCheckSessionTest, ChecksRowsWithTheFolderRulesAndCachesThem) {
  WriteFile(folder + kLinkRulesFileName, drives.OverrideRules());
  const std::vector<LinkCheckItem> rows = {{1, "https://pan.quark.cn/s/alive1"},
                                           {2, "https://pan.quark.cn/s/dead2"},
                                           {3, "https://115.com/s/locked3"},
                                           {4, "https://cloud.189.cn/t/other4"},
                                           {5, "http://dl.vmall.com/c0abc"}};
  {
    Told told;
    LinkCheckSession session(Settings(), told.OnRow(), told.OnEnd());
    EXPECT_EQ(session.RuleProblemsText(), "");
    session.Start(rows);
    ASSERT_TRUE(told.WaitForEnd(20s));
    EXPECT_FALSE(session.Running());
    // Rows 2 and 5 count as dead and row 4 as unknown: 1 + 1 + 2 + 1 makes the five rows.
    EXPECT_EQ(told.ends, std::vector<std::string>{"已检查 5 个链接：有效 1，需提取码 1，已失效 2，未知 1"});
    EXPECT_EQ(told.rows[1].state, LinkState::Alive);
    EXPECT_EQ(told.rows[3].state, LinkState::Locked);
    EXPECT_EQ(told.rows[4].state, LinkState::Unknown);
  }
  const std::size_t asked = drives.RequestCount();
  // Five rows but four requests: one row gets its state without asking the drive server.
  EXPECT_EQ(asked, 4u);

  // A new session reads the cache file: only the unknown row is asked again.
  Told again;
  LinkCheckSession session(Settings(), again.OnRow(), again.OnEnd());
  session.Start(rows);
  ASSERT_TRUE(again.WaitForEnd(20s));
  // Only one more request means the first session's answers outlived it in the cache file, read
  // again by this new session.
  EXPECT_EQ(drives.RequestCount(), asked + 1);
  EXPECT_EQ(again.rows[2].state, LinkState::Dead);
}

TEST_F(LinkCheckSessionTest, StopEndsTheCheckWithoutAnEnd) {
  WriteFile(folder + kLinkRulesFileName, drives.OverrideRules());
  Told told;
  LinkCheckSession session(Settings(1000ms), told.OnRow(), told.OnEnd());
  std::vector<LinkCheckItem> rows;
  for (int i = 1; i <= 10; ++i) rows.push_back({i, "https://pan.quark.cn/s/alive" + std::to_string(i)});
  session.Start(rows);
  const Clock::time_point deadline = Clock::now() + 10s;
  while (drives.RequestCount() < 2 && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  const Clock::time_point stop = Clock::now();
  session.Stop();
  // Stop has to return within a second even though requests are spaced 1000 ms apart.
  EXPECT_LT(Clock::now() - stop, 1s);
  EXPECT_FALSE(session.Running());
  std::this_thread::sleep_for(1500ms);
  // The 1.5 s wait is longer than one spacing, so a request made after Stop would show up in this
  // count.
  EXPECT_LE(drives.RequestCount(), 2u);
  EXPECT_TRUE(told.ends.empty());
}

// A broken rule file is reported once and its broken sections ignored; the
// good ones (here the drive server's Quark) still serve.
TEST_F(LinkCheckSessionTest, BrokenRuleFileIsReportedAndIgnored) {
  // Two broken sections follow the good rules: [115] has an unknown key, and [bad-utf8] holds
  // bytes that are not UTF-8 text.
  WriteFile(folder + kLinkRulesFileName, drives.OverrideRules() +
                                             "[115]\nmatch = ^https?://115\\.com/s/(\\w+)\nrequest = none\n"
                                             "dead = always\nfrobnicate = 1\n"
                                             "[bad-utf8]\nmatch = ^x\nrequest = none\ndead = always\n\xC0\xAF\n");
  Told told;
  LinkCheckSession session(Settings(), told.OnRow(), told.OnEnd());
  const std::string problems = session.RuleProblemsText();
  EXPECT_NE(problems.find("（115）：未知的键，该节已忽略"), std::string::npos) << problems;
  EXPECT_NE(problems.find("（bad-utf8）：不是 UTF-8 文本，该节已忽略"), std::string::npos) << problems;
  session.Start({{1, "https://pan.quark.cn/s/alive1"}, {2, "https://pan.quark.cn/s/locked2"}});
  ASSERT_TRUE(told.WaitForEnd(20s));
  EXPECT_EQ(told.rows[1].state, LinkState::Alive);
  EXPECT_EQ(told.rows[2].state, LinkState::Locked);
}

}  // namespace
