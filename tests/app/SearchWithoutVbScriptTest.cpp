// A whole search on a system without the scripting runtime's RegExp object,
// an optional Windows feature that may be missing or turned off. The CTest
// entry app_search_without_vbscript runs this with Wine's vbscript.dll
// disabled and says so through QAVLUX_EXPECT_NO_VBSCRIPT; in the ordinary
// run, where the object exists, the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

#include "app/MemoryControls.h"
#include "app/SearchJob.h"
#include "app/SearchPatterns.h"
#include "match/RegexMatcher.h"
#include "match/VbScriptRegExp.h"
#include "tests/support/LoopbackServer.h"
#include "tools/sample-engine/SampleEngine.h"

namespace {

bool VbScriptDisabled() { return std::getenv("QAVLUX_EXPECT_NO_VBSCRIPT") != nullptr; }

TEST(SearchWithoutVbScriptTest, TheSearchStillFindsEveryHit) {
  if (!VbScriptDisabled()) GTEST_SKIP() << "run by app_search_without_vbscript, with vbscript.dll disabled";
  {
    ScopedComInitializer com;
    VbScriptRegExp vbscript;
    ASSERT_FALSE(vbscript.Execute(L"a", L"a", {})) << "VBScript.RegExp can still be created";
    // Only what the built-in engine hands over (a back-reference) is lost.
    RegexMatcher matcher;
    EXPECT_FALSE(matcher.Create("(a)\\1", "aa"));
    EXPECT_TRUE(matcher.Create("(a)a", "aa"));
  }

  LoopbackServer server;
  SampleEngine engine;
  server.SetHandler([&engine](const RecordedRequest& request) { return engine.Respond(request); });
  MemoryEditBox keyword("movie"), count("20");
  MemoryLabel label;
  std::mutex listLock;
  struct Search {
    std::string domain;
    std::string_view pattern;
  };
  for (const Search& search : {Search{"pan.baidu.com", kDetailedHitPattern}, Search{"115.com", kPlainHitPattern}}) {
    MemoryListView list;
    SearchJob job({keyword, count, label, list, listLock}, server.Url(""), search.domain, std::string(search.pattern));
    job.Run();
    EXPECT_EQ(label.Text(), "资源数:1,230");
    const auto rows = list.Rows();
    ASSERT_EQ(rows.size(), 20u) << search.domain;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const SampleHit hit = engine.Hit(search.domain, "movie", static_cast<long long>(i));
      EXPECT_EQ(rows[i][3], hit.link) << i;
      if (!hit.size.empty()) {
        EXPECT_EQ(rows[i][1], hit.title) << i;
        EXPECT_EQ(rows[i][2], hit.size) << i;
      }
    }
  }
}

}  // namespace
