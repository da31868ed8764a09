// SearchJob end to end: in-memory controls, the loopback server and the
// sample engine (or hand-made pages).
#include "app/SearchJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "app/BuildSettings.h"
#include "app/MemoryControls.h"
#include "app/PageText.h"
#include "app/SearchPatterns.h"
#include "tests/support/DawdlingListView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RunningUnderWine.h"
#include "tools/sample-engine/SampleEngine.h"
#include "text/Encoding.h"

namespace {

using namespace std::chrono_literals;
using Row = std::vector<std::string>;

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

ScriptedResponse Page(std::string utf8) {
  ScriptedResponse response;
  response.headers = {"Content-Type: text/html;charset=utf-8"};
  response.body = std::move(utf8);
  return response;
}

// The window of one search, with its controls and a server to search.
class SearchJobTest : public ::testing::Test {
 protected:
  SearchJobTest() : keyword("movie"), wantedCount("100") {}

  void ServeSampleEngine() {
    server.SetHandler([this](const RecordedRequest& request) { return engine.Respond(request); });
  }

  SearchJobControls Controls() { return {keyword, wantedCount, label, list, listLock}; }

  SearchJob Job(std::string domain = "pan.baidu.com", std::string_view pattern = kDetailedHitPattern,
                SearchPacing pacing = {}) {
    return SearchJob(Controls(), server.Url(""), std::move(domain), std::string(pattern), pacing);
  }

  std::vector<std::string> Targets() {
    std::vector<std::string> targets;
    for (const auto& request : server.Requests()) targets.push_back(request.Target());
    return targets;
  }

  LoopbackServer server;
  SampleEngine engine;
  MemoryEditBox keyword, wantedCount;
  MemoryLabel label;
  MemoryListView list;
  std::mutex listLock;
};

const std::string kMovieQuery = "/s?ie=utf-8&wd=site%3A%28pan.baidu.com%29%20movie";

// The count query, then the result pages from `firstOffset` to 90, in order.
std::vector<std::string> MovieTargets(int firstOffset) {
  std::vector<std::string> targets{kMovieQuery};
  for (int offset = firstOffset; offset <= 90; offset += 10) targets.push_back(kMovieQuery + "&pn=" + std::to_string(offset));
  return targets;
}

// Waits up to 10 s for the list to hold `count` rows.
bool WaitForRows(MemoryListView& rows, int count) {
  for (int waited = 0; waited < 10000; waited += 5) {
    if (rows.RowCount() >= count) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

// One page in flight asks for the pages one after another in page order and
// never two at once; the count page serves as page 1 unless told otherwise.
TEST_F(SearchJobTest, OnePageInFlightAsksForThePagesOneAfterAnother) {
  std::atomic<int> answering{0}, mostAtOnce{0};
  server.SetHandler([&](const RecordedRequest& request) {
    const int now = ++answering;
    mostAtOnce = std::max(mostAtOnce.load(), now);
    std::this_thread::sleep_for(10ms);  // room for a second request to come meanwhile
    --answering;
    return engine.Respond(request);
  });
  const struct {
    CountPage countPage;
    std::vector<std::string> targets;
  } cases[] = {
      {CountPage::AsFirstResultPage, MovieTargets(10)},
      {CountPage::FetchedSeparately, MovieTargets(0)},
  };
  std::size_t seen = 0;
  for (const auto& c : cases) {
    Job("pan.baidu.com", kDetailedHitPattern, SearchPacing{1, c.countPage}).Run();
    const auto targets = Targets();
    EXPECT_EQ(std::vector<std::string>(targets.begin() + static_cast<std::ptrdiff_t>(seen), targets.end()), c.targets);
    EXPECT_EQ(label.Text(), "资源数:1,230");
    EXPECT_EQ(list.RowCount(), 100);
    seen = targets.size();
  }
  EXPECT_EQ(mostAtOnce.load(), 1);
}

// Count 100 at every pace: ten requests (the count page is page 1), and the
// rows, their order and their numbers those of the one-at-a-time search,
// although the server answers page 2 after page 3 and page 5 after page 6.
// The requests of one search share their connections: the server accepts at
// most one more than the pages in flight.
TEST_F(SearchJobTest, PagesInFlightGiveTheSameRowsFromTenRequests) {
  std::vector<Row> expected;
  for (int i = 0; i < 100; ++i) {
    const SampleHit hit = engine.Hit("pan.baidu.com", "movie", i);
    expected.push_back(Row{std::to_string(i + 1), hit.title, hit.size, hit.link, "双击打开"});
  }
  for (int inFlight : {1, 2, 3}) {
    LoopbackServer engineServer;
    engineServer.SetConnections(ServerConnections::KeepAlive);
    std::mutex answeredLock;
    std::vector<std::string> answered;  // targets in the order their answers went
    engineServer.SetHandler([&](const RecordedRequest& request) {
      const std::string target = request.Target();
      if (target.ends_with("&pn=10") || target.ends_with("&pn=40")) std::this_thread::sleep_for(150ms);
      std::lock_guard lock(answeredLock);
      answered.push_back(target);
      return engine.Respond(request);
    });
    MemoryListView rows;
    SearchJob job({keyword, wantedCount, label, rows, listLock}, engineServer.Url(""), "pan.baidu.com",
                  std::string(kDetailedHitPattern), SearchPacing{inFlight});
    job.Run();
    EXPECT_EQ(rows.Rows(), expected) << inFlight << " in flight";
    EXPECT_EQ(Sorted(engineServer.Targets()), Sorted(MovieTargets(10))) << inFlight << " in flight";
    EXPECT_EQ(job.Stats().fetches, 10) << inFlight << " in flight";
    EXPECT_LE(engineServer.ConnectionCount(), static_cast<std::size_t>(inFlight) + 1) << inFlight << " in flight";
    std::printf("%d in flight: %zu connections for %zu requests\n", inFlight, engineServer.ConnectionCount(),
                engineServer.RequestCount());
    if (inFlight > 1) {
      const auto at = [&](std::string_view offset) {
        return std::find_if(answered.begin(), answered.end(), [&](const std::string& t) { return t.ends_with(offset); });
      };
      EXPECT_LT(at("&pn=20"), at("&pn=10")) << "page 3 was answered before page 2";
    }
  }
}

struct CountCase {
  std::string countText;
  std::size_t pageRequests;
};

TEST_F(SearchJobTest, TheCountDecidesThePages) {
  ServeSampleEngine();
  const CountCase cases[] = {
      {"95", 10}, {"5", 1}, {"0", 0}, {"-5", 0}, {"abc", 0}, {"１００", 10}, {"", 0},
  };
  std::size_t seen = 0;
  for (const auto& c : cases) {
    wantedCount.SetText(c.countText);
    label.Text("");
    Job().Run();
    auto targets = Targets();
    // The count page is page 1: one request less than the pages and the count query.
    ASSERT_EQ(targets.size(), seen + std::max<std::size_t>(c.pageRequests, 1)) << c.countText;
    EXPECT_EQ(targets[seen].find("&pn="), std::string::npos) << "the estimate query comes first";
    if (c.pageRequests > 1) {
      const std::string last = "&pn=" + std::to_string((c.pageRequests - 1) * 10);
      EXPECT_EQ(std::count_if(targets.begin() + static_cast<std::ptrdiff_t>(seen), targets.end(),
                              [&](const std::string& t) { return t.ends_with(last); }),
                1)
          << c.countText;
    }
    EXPECT_EQ(list.RowCount(), static_cast<int>(c.pageRequests * 10)) << c.countText;
    EXPECT_EQ(label.Text(), "资源数:1,230") << c.countText;
    seen = targets.size();
  }
}

TEST_F(SearchJobTest, DetailedHitsGiveFileNameSizeAndLink) {
  ServeSampleEngine();
  wantedCount.SetText("20");
  Job().Run();
  const auto rows = list.Rows();
  ASSERT_EQ(rows.size(), 20u);
  // The highlighted keyword inside the file name loses its tags, not its text.
  EXPECT_EQ(rows[0], (Row{"1", "movie资料movie合集1.zip ", "1.0 MB ", "http://pan.baidu.com/s/sample1", "双击打开"}));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SampleHit hit = engine.Hit("pan.baidu.com", "movie", static_cast<long long>(i));
    EXPECT_EQ(rows[i], (Row{std::to_string(i + 1), hit.title, hit.size, hit.link, "双击打开"})) << i;
  }
}

TEST_F(SearchJobTest, PlainHitsJoinTheHeadingAndHaveNoSize) {
  ServeSampleEngine();
  wantedCount.SetText("10");
  Job("115.com", kPlainHitPattern).Run();
  const auto rows = list.Rows();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0], (Row{"1", "movie资源分享 movie 第1份", "未知", "http://115.com/s/sample1", "双击打开"}));
  EXPECT_EQ(rows[9][3], "http://115.com/s/sample10");
}

TEST_F(SearchJobTest, GroupsOfAHandMadePage) {
  // Groups 2, 3 and 4 are a, b and c; the detailed pattern is not used for
  // this domain, whatever the page holds.
  server.SetHandler([](const RecordedRequest&) {
    return Page(U8(u8"<p>百度为您找到相关结果约7个</p>\n"
                   u8"<h3><a href = \"http://x/1\" target=\"_blank\">a<em>b</em>c</a></h3>\n"
                   u8"<h3><a href=\"http://x/2\"  target=\"_blank\" >前<em>中</em>后</a></h3>\n"
                   u8"<h3>no link here</h3>\n"));
  });
  wantedCount.SetText("1");
  Job("dl.vmall.com", kPlainHitPattern).Run();
  EXPECT_EQ(label.Text(), "资源数:7");
  EXPECT_EQ(list.Rows(), (std::vector<Row>{{"1", "abc", "未知", "http://x/1", "双击打开"},
                                            {"2", "前中后", "未知", "http://x/2", "双击打开"}}));
}

// Pages padded to the size of the real engine's give the same rows.
TEST_F(SearchJobTest, PagesOfRealSizeGiveTheSameRows) {
  engine.SetPageBytes(300 * 1024);
  ServeSampleEngine();
  wantedCount.SetText("20");
  SearchJob job = Job();
  job.Run();
  const auto rows = list.Rows();
  ASSERT_EQ(rows.size(), 20u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SampleHit hit = engine.Hit("pan.baidu.com", "movie", static_cast<long long>(i));
    EXPECT_EQ(rows[i], (Row{std::to_string(i + 1), hit.title, hit.size, hit.link, "双击打开"})) << i;
  }
  for (const auto& request : server.Requests()) {
    auto query = SampleEngine::ParseTarget(request.Target());
    ASSERT_TRUE(query);
    EXPECT_GE(engine.ResultPage(*query).size(), 300u * 1024);
  }
}

TEST_F(SearchJobTest, RowsAreNumberedAcrossPages) {
  ServeSampleEngine();
  wantedCount.SetText("30");
  Job().Run();
  const auto rows = list.Rows();
  ASSERT_EQ(rows.size(), 30u);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][0], std::to_string(i + 1));
}

TEST_F(SearchJobTest, ANewJobEmptiesTheList) {
  ServeSampleEngine();
  wantedCount.SetText("20");
  Job().Run();
  wantedCount.SetText("10");
  Job().Run();
  EXPECT_EQ(list.RowCount(), 10);
  EXPECT_EQ(list.CellText(1, 1), "1");
}

TEST_F(SearchJobTest, KeywordBytesArePercentEncoded) {
  ServeSampleEngine();
  keyword.SetText("a&b #1 中文");
  wantedCount.SetText("1");
  Job().Run();
  // The keyword goes as UTF-8 (中文 is E4 B8 AD E6 96 87), and the query
  // says so. Page 1 is the count page itself.
  const std::string base = "/s?ie=utf-8&wd=site%3A%28pan.baidu.com%29%20a%26b%20%231%20%E4%B8%AD%E6%96%87";
  EXPECT_EQ(Targets(), (std::vector<std::string>{base}));
  // The engine received exactly the typed keyword.
  auto query = SampleEngine::ParseTarget(Targets()[0]);
  ASSERT_TRUE(query);
  EXPECT_EQ(query->keyword, "a&b #1 中文");
  EXPECT_EQ(query->domain, "pan.baidu.com");
  EXPECT_EQ(list.RowCount(), 10);
}

// The keyword changes while page 2 is answered: the pages asked for after
// that use the new one. One page in flight, that is page 3 on; three in
// flight, pages 3 and 4 were asked for with page 2, and page 5, asked for
// once page 2 is taken, is the first with the new keyword.
TEST_F(SearchJobTest, AKeywordChangedDuringTheJobCountsFromTheNextPageAskedFor) {
  server.SetHandler([this](const RecordedRequest& request) {
    if (request.Target().ends_with("&pn=10")) {
      std::this_thread::sleep_for(100ms);  // pages 3 and 4 are asked for meanwhile when three fly
      keyword.SetText("later");
    }
    return engine.Respond(request);
  });
  const struct {
    int inFlight;
    const char* firstLater;
  } cases[] = {{1, "later&pn=20"}, {3, "later&pn=40"}};
  wantedCount.SetText("60");
  std::size_t seen = 0;
  for (const auto& c : cases) {
    keyword.SetText("movie");
    Job("pan.baidu.com", kDetailedHitPattern, SearchPacing{c.inFlight}).Run();
    const auto all = Targets();
    const std::vector<std::string> targets(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
    seen = all.size();
    ASSERT_EQ(targets.size(), 6u) << c.inFlight;
    EXPECT_EQ(std::count_if(targets.begin(), targets.end(),
                            [](const std::string& t) { return t.ends_with("movie&pn=10"); }),
              1)
        << c.inFlight;
    EXPECT_EQ(std::count_if(targets.begin(), targets.end(),
                            [&](const std::string& t) { return t.ends_with(c.firstLater); }),
              1)
        << c.inFlight;
    EXPECT_TRUE(targets.back().find("later&pn=") != std::string::npos) << c.inFlight;
  }
}

// Without the estimate page nothing can be searched: the job ends there,
// failed, with the reason.
TEST_F(SearchJobTest, UnreachableEngineLeavesTheListEmpty) {
  list.InsertRow("old");
  SearchJob job(Controls(), "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()), "pan.baidu.com",
                std::string(kDetailedHitPattern));
  job.Run();
  EXPECT_EQ(label.Text(), "资源数:");
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(job.Stats().fetches, 1);
  EXPECT_EQ(job.Outcome(), SearchEnd::Failed);
  EXPECT_EQ(job.Progress().failure, RequestFailure::ConnectionRefused);
}

// Through a real proxy on loopback: the engine's address names a host that
// does not resolve, so every page listed came through the proxy.
class SearchJobProxyTest : public SearchJobTest {
 protected:
  std::unique_ptr<SearchJob> ProxiedJob(WebProxy via) {
    auto job = std::make_unique<SearchJob>(Controls(), "http://engine.example.invalid", "pan.baidu.com",
                                           std::string(kDetailedHitPattern));
    job->UseProxy(std::move(via));
    return job;
  }

  LoopbackProxy proxy{server};
};

TEST_F(SearchJobProxyTest, AWholeSearchGoesThroughTheProxy) {
  ServeSampleEngine();
  const auto job = ProxiedJob({ProxyMode::Http, "127.0.0.1", proxy.Port(), "", ""});
  job->Run();
  EXPECT_EQ(job->Outcome(), SearchEnd::Completed);
  EXPECT_EQ(list.RowCount(), 100);
  EXPECT_EQ(label.Text(), "资源数:1,230");
  // The estimate page, which is also result page 1, and result pages 2 to
  // 10, each once through the proxy.
  EXPECT_EQ(proxy.Forwarded(), 10u);
  EXPECT_EQ(server.RequestCount(), 10u);
  // The proxy is asked for the absolute address (WinINet may spell out the port).
  for (const RecordedRequest& request : proxy.Requests()) {
    const std::string target = request.Target();
    EXPECT_EQ(target.rfind("http://engine.example.invalid", 0), 0u) << target;
    EXPECT_NE(target.find("/s?ie=utf-8&wd="), std::string::npos) << target;
  }
}

TEST_F(SearchJobProxyTest, CredentialsAnswerTheProxysChallenges) {
  ServeSampleEngine();
  proxy.RequireCredentials("reader", "pass word");
  wantedCount.SetText("20");
  const auto job = ProxiedJob({ProxyMode::Http, "127.0.0.1", proxy.Port(), "reader", "pass word"});
  job->Run();
  EXPECT_EQ(job->Outcome(), SearchEnd::Completed);
  EXPECT_EQ(list.RowCount(), 20);
  EXPECT_EQ(proxy.Forwarded(), 2u);  // the estimate page (page 1) and page 2
  EXPECT_GE(proxy.RefusedForCredentials(), 1u);
  EXPECT_EQ(proxy.Requests().size(), proxy.Forwarded() + proxy.RefusedForCredentials());
}

TEST_F(SearchJobProxyTest, WithoutCredentialsTheSearchFailsWithTheProxysRefusal) {
  ServeSampleEngine();
  proxy.RequireCredentials("reader", "pass word");
  const auto job = ProxiedJob({ProxyMode::Http, "127.0.0.1", proxy.Port(), "", ""});
  job->Run();
  EXPECT_EQ(job->Outcome(), SearchEnd::Failed);
  EXPECT_EQ(job->Progress().failure, RequestFailure::HttpStatus);
  EXPECT_EQ(job->Progress().statusCode, 407);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(SearchJobProxyTest, AProxyThatIsDownFailsTheSearch) {
  ServeSampleEngine();
  const auto job = ProxiedJob({ProxyMode::Http, "127.0.0.1", LoopbackServer::UnusedPort(), "", ""});
  job->Run();
  EXPECT_EQ(job->Outcome(), SearchEnd::Failed);
  EXPECT_EQ(job->Progress().failure, RequestFailure::ConnectionRefused);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(SearchJobTest, MissingEstimatePhraseLeavesTheLabelBare) {
  server.SetHandler([](const RecordedRequest&) { return Page("<html><body>nothing</body></html>"); });
  Job().Run();
  EXPECT_EQ(label.Text(), "资源数:");
  EXPECT_EQ(list.RowCount(), 0);
}

TEST_F(SearchJobTest, ARunningJobKeepsItsOwnDomainAndPattern) {
  ScriptedResponse held = engine.Respond(RecordedRequest{"GET /s?ie=utf-8&wd=site%3A%28pan.baidu.com%29%20movie HTTP/1.1", "", ""});
  held.fault = ServerFault::HoldUntilReleased;
  server.Enqueue(held);
  ServeSampleEngine();
  wantedCount.SetText("10");
  auto domain = std::make_unique<std::string>("pan.baidu.com");
  auto pattern = std::make_unique<std::string>(kDetailedHitPattern);
  SearchJob job(Controls(), server.Url(""), *domain, *pattern);
  auto running = std::async(std::launch::async, [&] { job.Run(); });
  ASSERT_TRUE(server.WaitForRequests(1, 10s));
  // What the next search would do to the application's texts.
  *domain = "115.com";
  *pattern = kPlainHitPattern;
  domain.reset();
  pattern.reset();
  server.Release();
  running.get();
  EXPECT_NE(Targets().back().find("pan.baidu.com"), std::string::npos);
  EXPECT_EQ(list.CellText(1, 3), "1.0 MB ");
}

// Pages that are large, broken or cut off give the rows their text holds.
TEST_F(SearchJobTest, HugeInvalidAndCutPages) {
  const std::string hit = U8(u8"<h3><a href=\"http://h/k\" target=\"_blank\">t<em>k</em>e</a></h3>\n");
  std::string huge = U8(u8"百度为您找到相关结果约9个<\n");
  const std::string filler = "<div class=\"c\">" + std::string(200, 'x') + "</div>\n";
  while (huge.size() < 20u * 1024 * 1024) huge += filler;
  huge += hit + hit;
  std::string invalid = "\xFF\xFE\xC3(" + hit + "\x80\x80\xE4\xB8" + hit + "\xF0\x9F";
  std::string many;
  for (int i = 0; i < 5000; ++i) many += hit;
  ScriptedResponse cut = Page(hit + hit + hit + std::string(100000, ' ') + hit);
  cut.fault = ServerFault::CloseMidBody;
  cut.closeAfterBodyBytes = hit.size() * 3 + 10;

  struct Case {
    const char* name;
    ScriptedResponse page;
    int rows;
  } cases[] = {
      {"20 MB", Page(huge), 2},
      {"invalid UTF-8", Page(invalid), 2},
      {"5000 hits", Page(many), 5000},
      {"closed mid-body", cut, 3},
  };
  // Page 2, after an empty count page: the count page's own failure would
  // end the search.
  wantedCount.SetText("20");
  for (auto& c : cases) {
    server.Enqueue(Page(""));  // the count query, page 1
    server.Enqueue(c.page);
    Job("h", kPlainHitPattern).Run();
    EXPECT_EQ(list.RowCount(), c.rows) << c.name;
    EXPECT_EQ(list.CellText(c.rows, 2), "tke") << c.name;
  }
}

// A NUL byte inside a page once ended the text there, dropping that hit and
// every later one; the page is now matched whole.
TEST_F(SearchJobTest, ANulByteInAHitHidesNoHits) {
  auto hit = [](int n, std::string_view inside = "") {
    return "<h3><a href=\"http://h/" + std::to_string(n) + "\" target=\"_blank\">t" + std::string(inside) +
           "<em>k</em>e</a></h3>\n";
  };
  const std::string page = hit(1) + hit(2, std::string_view("\0", 1)) + hit(3) + hit(4);
  server.Enqueue(Page(page));  // the count query and page 1
  wantedCount.SetText("1");
  Job("h", kPlainHitPattern).Run();
  ASSERT_EQ(list.RowCount(), 4);
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(list.CellText(row, 4), "http://h/" + std::to_string(row));
  EXPECT_EQ(list.CellText(2, 2), "t ke");  // the NUL became a space
}

// However large the typed count, a search asks for a bounded number of pages;
// the count that the box's text once gave (10 pages for 100) is unchanged.
TEST_F(SearchJobTest, ACountBeyondTheBoundAsksForTheMostPages) {
  ASSERT_EQ(kMaxResultPages, 100);
  // Empty pages: only the requests matter here.
  server.SetHandler([](const RecordedRequest&) { return Page(""); });
  const CountCase cases[] = {
      {"99999999999", kMaxResultPages},  // clamps to INT_MAX first
      {"1001", kMaxResultPages},
      {"991", kMaxResultPages},
      {"990", 99},
      {"100", 10},
  };
  std::size_t seen = 0;
  for (const auto& c : cases) {
    wantedCount.SetText(c.countText);
    Job().Run();  // returns: the job ends
    auto targets = Targets();
    // The count page is page 1.
    ASSERT_EQ(targets.size(), seen + c.pageRequests) << c.countText;
    const std::string last = "&pn=" + std::to_string((c.pageRequests - 1) * 10);
    EXPECT_EQ(std::count_if(targets.begin() + static_cast<std::ptrdiff_t>(seen), targets.end(),
                            [&](const std::string& t) { return t.ends_with(last); }),
              1)
        << c.countText;
    seen = targets.size();
  }
}

// Converting a page in pieces gives exactly what one conversion gives,
// broken UTF-8 included, whatever the piece size.
TEST(PageTextTest, PiecesGiveTheWholeConversion) {
  const std::string pages[] = {
      U8(u8"纯中文没有任何ASCII字节的一段文字，然后<a>标签</a>\n"),
      "\xFF\xFE\xC3(ab\x80\x80\xE4\xB8" "c\xF0\x9F" "d\xE4\xB8\xAD\xE6\x96\x87" "e\xC0\x80" "f\xED\xA0\x80g",
      "\xE4\xB8",          // cut sequence at the very end
      "abc\xE4",           // and after ASCII
      U8(u8"e\u0301 composed, \u00E9 precomposed, 😀 outside the BMP"),
      "",
  };
  for (const auto& page : pages) {
    const std::string whole = Utf8ToGbk(page);
    for (std::size_t piece : {1u, 2u, 3u, 5u, 64u, 1u << 20}) {
      EXPECT_EQ(PageText(page, piece), whole) << "piece " << piece << " of a page of " << page.size() << " bytes";
    }
  }
}

TEST(PageTextTest, NulBytesBecomeSpaces) {
  EXPECT_EQ(PageText(std::string("a\0b\0\0c", 6), 2), "a b  c");
  EXPECT_EQ(PageText(std::string("\0", 1)), " ");
}

// Two jobs at once over one list, many times: both finish, and every row is
// whole (all five cells from one hit) and numbered in order. The list pauses
// before each operation, so without the jobs' row lock their operations
// interleave within a row in every round, not just now and then.
TEST_F(SearchJobTest, ConcurrentJobsKeepEveryRowWhole) {
  ServeSampleEngine();
  wantedCount.SetText("30");
  MemoryEditBox otherKeyword("other");
  DawdlingListView slowList(list);
  SearchJobControls firstControls{keyword, wantedCount, label, slowList, listLock};
  SearchJobControls otherControls{otherKeyword, wantedCount, label, slowList, listLock};
  constexpr int kRounds = 6;
  int interleaved = 0;
  for (int round = 0; round < kRounds; ++round) {
    SearchJob first(firstControls, server.Url(""), "pan.baidu.com", std::string(kDetailedHitPattern));
    SearchJob second(otherControls, server.Url(""), "115.com", std::string(kPlainHitPattern));
    std::thread a([&] { first.Run(); });
    std::thread b([&] { second.Run(); });
    a.join();
    b.join();
    const auto rows = list.Rows();
    ASSERT_GE(rows.size(), 30u) << "the job that emptied the list last adds all its rows";
    ASSERT_LE(rows.size(), 60u);
    bool sawFirst = false, sawSecond = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Row& row = rows[i];
      ASSERT_EQ(row.size(), 5u);
      EXPECT_EQ(row[0], std::to_string(i + 1));
      EXPECT_EQ(row[4], "双击打开");
      // The link's number and the title's number name the same hit.
      const std::string n = row[3].substr(row[3].rfind("sample") + 6);
      if (row[3].rfind("http://pan.baidu.com/", 0) == 0) {
        sawFirst = true;
        EXPECT_EQ(row[1], "movie资料movie合集" + n + ".zip ");
      } else {
        sawSecond = true;
        EXPECT_EQ(row[3].rfind("http://115.com/", 0), 0u);
        EXPECT_EQ(row[1], "other资源分享 other 第" + n + "份");
        EXPECT_EQ(row[2], "未知");
      }
    }
    if (sawFirst && sawSecond) ++interleaved;
  }
  EXPECT_GT(interleaved, 0) << "the two jobs never wrote into the list at the same time";
}

// ---- progress, failures, stopping and the generation rule ----------------------------

ScriptedResponse Status(int status, std::string reason) {
  ScriptedResponse response;
  response.status = status;
  response.reason = std::move(reason);
  return response;
}

// What the reports of a run say, one line each: "done/total rows failed end".
std::vector<std::string> Lines(const std::vector<MemorySearchNotices::Report>& reports) {
  std::vector<std::string> lines;
  for (const auto& r : reports) {
    const SearchProgress& p = r.progress;
    lines.push_back(std::to_string(p.pagesDone) + "/" + std::to_string(p.pagesTotal) + " " +
                    std::to_string(p.rowsFound) + " " + std::to_string(p.pagesFailed) + " " + SearchStatusText(p));
  }
  return lines;
}

// The job reports its start, every result page and its end, each report the
// whole record, and nothing after the end.
TEST_F(SearchJobTest, ReportsTheStartEachPageAndTheEnd) {
  ServeSampleEngine();
  wantedCount.SetText("30");
  MemorySearchNotices notices;
  SearchJobControls controls = Controls();
  controls.notices = &notices;
  SearchJob job(controls, server.Url(""), "pan.baidu.com", std::string(kDetailedHitPattern));
  job.Run();
  EXPECT_EQ(Lines(notices.Reports()), (std::vector<std::string>{
                                          "0/3 0 0 正在搜索：第 0/3 页，已找到 0 条",
                                          "1/3 10 0 正在搜索：第 1/3 页，已找到 10 条",
                                          "2/3 20 0 正在搜索：第 2/3 页，已找到 20 条",
                                          "3/3 30 0 正在搜索：第 3/3 页，已找到 30 条",
                                          "3/3 30 0 搜索完成：共 30 条",
                                      }));
  EXPECT_EQ(job.Outcome(), SearchEnd::Completed);
}

struct FailureCase {
  const char* name;
  std::function<std::optional<ScriptedResponse>(const RecordedRequest&)> fault;  // nullopt: the engine answers
  bool portClosed;
  SearchEnd end;
  RequestFailure failure;
  int statusCode;
  int rows;
  int pagesFailed;
  std::size_t requests;
  const char* status;
};

// A failed estimate request ends the search with its reason; a failed result
// page is counted, and the other pages still give their rows.
TEST_F(SearchJobTest, FailuresEndTheSearchOrAreCounted) {
  const FailureCase cases[] = {
      {"engine port closed", nullptr, true, SearchEnd::Failed, RequestFailure::ConnectionRefused, 0, 0, 0, 0,
       "搜索失败：无法连接到搜索引擎（连接被拒绝）"},
      {"HTTP 503 on the estimate page",
       [](const RecordedRequest& r) -> std::optional<ScriptedResponse> {
         if (r.Target().find("&pn=") == std::string::npos) return Status(503, "Service Unavailable");
         return std::nullopt;
       },
       false, SearchEnd::Failed, RequestFailure::HttpStatus, 503, 0, 0, 1, "搜索失败：搜索引擎返回了错误（HTTP 503）"},
      {"page 4 of 10 fails",
       [](const RecordedRequest& r) -> std::optional<ScriptedResponse> {
         if (r.Target().ends_with("&pn=30")) return Status(500, "Internal Server Error");
         return std::nullopt;
       },
       false, SearchEnd::Completed, RequestFailure::None, 0, 90, 1, 10, "搜索完成：共 90 条，1 页未能取回"},
      {"page 10 is cut off",
       [](const RecordedRequest& r) -> std::optional<ScriptedResponse> {
         if (!r.Target().ends_with("&pn=90")) return std::nullopt;
         ScriptedResponse cut = SampleEngine().Respond(r);
         cut.fault = ServerFault::CloseBeforeResponse;
         return cut;
       },
       false, SearchEnd::Completed, RequestFailure::None, 0, 90, 1, 10, "搜索完成：共 90 条，1 页未能取回"},
  };
  for (const FailureCase& c : cases) {
    LoopbackServer engineServer;
    engineServer.SetHandler([&](const RecordedRequest& r) {
      if (c.fault) {
        if (auto answer = c.fault(r)) return *answer;
      }
      return engine.Respond(r);
    });
    const std::string root =
        c.portClosed ? "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) : engineServer.Url("");
    MemoryListView rows;
    MemorySearchNotices notices;
    SearchJobControls controls{keyword, wantedCount, label, rows, listLock, &notices};
    SearchJob job(controls, root, "pan.baidu.com", std::string(kDetailedHitPattern));
    job.Run();
    const SearchProgress& end = job.Progress();
    EXPECT_EQ(end.end, c.end) << c.name;
    EXPECT_EQ(end.failure, c.failure) << c.name;
    EXPECT_EQ(end.statusCode, c.statusCode) << c.name;
    EXPECT_EQ(rows.RowCount(), c.rows) << c.name;
    EXPECT_EQ(end.rowsFound, c.rows) << c.name;
    EXPECT_EQ(end.pagesFailed, c.pagesFailed) << c.name;
    EXPECT_EQ(engineServer.RequestCount(), c.requests) << c.name;
    const auto reports = notices.Reports();
    ASSERT_FALSE(reports.empty()) << c.name;
    EXPECT_EQ(SearchStatusText(reports.back().progress), c.status) << c.name;
  }
}

// Stopped mid-request (the server holds page 3 until released), the job
// asks for no further page, keeps the rows it had and adds none from the
// page cut off or from the pages fetched behind it; stopped before it runs,
// it sends nothing. The reason given is the reason it ends with. While page
// 3 is held, three pages in flight fetch pages 4 and 5 and no more.
TEST_F(SearchJobTest, AStoppedJobKeepsItsRowsAndAsksForNothingMore) {
  for (SearchEnd why : {SearchEnd::Stopped, SearchEnd::TimedOut}) {
    LoopbackServer engineServer;
    engineServer.SetHandler([&](const RecordedRequest& r) {
      ScriptedResponse answer = engine.Respond(r);
      if (r.Target().ends_with("&pn=20")) answer.fault = ServerFault::HoldUntilReleased;
      return answer;
    });
    MemoryListView rows;
    MemorySearchNotices notices;
    SearchJobControls controls{keyword, wantedCount, label, rows, listLock, &notices};
    SearchJob job(controls, engineServer.Url(""), "pan.baidu.com", std::string(kDetailedHitPattern), SearchPacing{3});
    auto running = std::async(std::launch::async, [&] { job.Run(); });
    // The count page (page 1) and pages 2 to 5.
    ASSERT_TRUE(engineServer.WaitForRequests(5, 10s));
    ASSERT_TRUE(WaitForRows(rows, 20));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(engineServer.RequestCount(), 5u) << "more pages held than three";
    job.Stop(why);
    job.Stop(SearchEnd::Completed);  // a second stop changes nothing
    engineServer.Release();  // under Wine the blocked request ends only now
    running.get();
    EXPECT_EQ(job.Outcome(), why);
    EXPECT_EQ(rows.RowCount(), 20);
    EXPECT_EQ(job.Progress().rowsFound, 20);
    EXPECT_EQ(engineServer.RequestCount(), 5u) << "no page after the stop";
    EXPECT_EQ(notices.Reports().back().progress.end, why);
  }
  LoopbackServer untouched;
  SearchJob early(Controls(), untouched.Url(""), "pan.baidu.com", std::string(kDetailedHitPattern));
  early.Stop(SearchEnd::Stopped);
  early.Run();
  EXPECT_EQ(early.Outcome(), SearchEnd::Stopped);
  EXPECT_EQ(untouched.ConnectionCount(), 0u);
}

// Stopped while pages 2, 3 and 4 are in flight, each held by the server:
// the three requests are cancelled together and the server sees their
// connections close within a second. Under Wine 8 a blocked WinINet call
// goes on after its handle is closed (web/RequestCancel.h), so there the
// closes are only reported; the job still ends as stopped, with page 1's rows.
TEST_F(SearchJobTest, StopWithThreePagesInFlightClosesTheirConnections) {
  auto engineServer = std::make_unique<LoopbackServer>();
  engineServer->SetConnections(ServerConnections::KeepAlive);
  engineServer->SetHandler([&](const RecordedRequest& r) {
    ScriptedResponse answer = engine.Respond(r);
    if (r.Target().find("&pn=") != std::string::npos) {
      answer.fault = ServerFault::HoldWatchingClient;
      answer.holdFor = 20s;
    }
    return answer;
  });
  MemoryListView rows;
  SearchJob job({keyword, wantedCount, label, rows, listLock}, engineServer->Url(""), "pan.baidu.com",
                std::string(kDetailedHitPattern), SearchPacing{3});
  auto running = std::async(std::launch::async, [&] { job.Run(); });
  ASSERT_TRUE(engineServer->WaitForRequests(4, 10s));
  ASSERT_TRUE(WaitForRows(rows, 10));
  const auto stoppedAt = std::chrono::steady_clock::now();
  job.Stop(SearchEnd::Stopped);
  const bool closed = engineServer->WaitForClientCloses(3, 1s);
  const auto closes = engineServer->ClientCloseTimes();
  for (const auto& at : closes) {
    std::printf("the server saw a connection close %lld ms after the stop\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(at - stoppedAt).count()));
  }
  if (!closed) std::printf("the server saw %zu of 3 connections close within 1 s of the stop\n", closes.size());
  if (!RunningUnderWine()) {
    EXPECT_TRUE(closed) << "cancelled requests kept their connections";
  }
  // Under Wine the blocked calls end when the server goes.
  engineServer.reset();
  running.get();
  EXPECT_EQ(job.Outcome(), SearchEnd::Stopped);
  EXPECT_EQ(rows.RowCount(), 10);
}

// The generation rule under stress. An older job goes on while a newer one
// runs: in each round the older one is writing the rows of its first page
// over a list that pauses before every operation when the ticket moves on
// and the newer job starts; then an older job whose estimate page was held
// gets it only after the newer job is done. Afterwards the list holds the
// newer job's rows only, numbered from 1, the label its estimate, and every
// report after the newer job's start is its own. Without the check under
// the row lock, the older rows come through in every round.
TEST_F(SearchJobTest, AnOlderGenerationWritesNothingOnceTheTicketMoves) {
  SampleEngine newEngine(777);
  LoopbackServer newServer;
  newServer.SetHandler([&](const RecordedRequest& r) { return newEngine.Respond(r); });
  MemoryEditBox oldKeyword("old"), newKeyword("new");
  DawdlingListView slowList(list, 2ms);
  MemorySearchNotices notices;
  SearchTicket ticket;
  auto controlsFor = [&](MemoryEditBox& words) {
    SearchJobControls controls{words, wantedCount, label, slowList, listLock, &notices};
    controls.ticket = &ticket;
    controls.generation = ticket.Advance();
    return controls;
  };
  auto expectOnlyTheNewSearch = [&](const char* what, unsigned newGeneration) {
    const auto rows = list.Rows();
    ASSERT_EQ(rows.size(), 20u) << what;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i][0], std::to_string(i + 1)) << what;
      EXPECT_EQ(rows[i][1].rfind("new", 0), 0u) << what << ": row " << i + 1 << " is " << rows[i][1];
    }
    EXPECT_EQ(label.Text(), "资源数:777") << what;
    const auto reports = notices.Reports();
    bool newStarted = false;
    for (const auto& r : reports) {
      newStarted = newStarted || r.generation == newGeneration;
      if (newStarted) {
        EXPECT_EQ(r.generation, newGeneration) << what << ": a report of the older job came after";
      }
    }
    EXPECT_EQ(reports.back().progress.end, SearchEnd::Completed) << what;
  };
  wantedCount.SetText("20");
  ServeSampleEngine();

  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    SearchJob older(controlsFor(oldKeyword), server.Url(""), "pan.baidu.com", std::string(kDetailedHitPattern));
    std::thread olderThread([&] { older.Run(); });
    // Somewhere inside the older job's first page.
    while (list.RowCount() < 1 + round * 2) std::this_thread::sleep_for(1ms);
    SearchJob newer(controlsFor(newKeyword), newServer.Url(""), "pan.baidu.com", std::string(kDetailedHitPattern));
    const unsigned newGeneration = ticket.Current();
    newer.Run();
    olderThread.join();
    expectOnlyTheNewSearch(("round " + std::to_string(round)).c_str(), newGeneration);
  }

  LoopbackServer heldServer;
  heldServer.SetHandler([&](const RecordedRequest& r) {
    ScriptedResponse answer = engine.Respond(r);
    if (r.Target().find("&pn=") == std::string::npos) answer.fault = ServerFault::HoldUntilReleased;
    return answer;
  });
  SearchJob held(controlsFor(oldKeyword), heldServer.Url(""), "pan.baidu.com", std::string(kDetailedHitPattern));
  std::thread heldThread([&] { held.Run(); });
  ASSERT_TRUE(heldServer.WaitForRequests(1, 10s));
  SearchJob newer(controlsFor(newKeyword), newServer.Url(""), "pan.baidu.com", std::string(kDetailedHitPattern));
  const unsigned newGeneration = ticket.Current();
  newer.Run();
  heldServer.Release();
  heldThread.join();
  expectOnlyTheNewSearch("estimate held", newGeneration);
}

// The engine refuses: its verification page for the estimate query, or the
// estimate query sent on to its verification host. The job makes that one
// request only, adds no row, tells the notices once and says so; the label
// shows what the page gave, the bare prefix. A refusal of a result page only
// (not looked for), an ordinary redirect and a page that merely names the
// host change nothing.
struct RefusalCase {
  const char* name;
  std::function<ScriptedResponse(const RecordedRequest&, LoopbackServer&)> answer;
  bool refused;
  const char* label = "资源数:";
  int rows = 0;  // page 1, the count page, gives its rows when it is not refused
};

ScriptedResponse RedirectTo(std::string location) {
  ScriptedResponse response;
  response.status = 302;
  response.reason = "Found";
  response.headers = {"Location: " + std::move(location)};
  return response;
}

TEST_F(SearchJobTest, AVerificationAnswerStopsTheJobAfterTheCountPage) {
  const SampleEngine sample;
  const std::string verification = SampleEngine::VerificationPage();
  const RefusalCase cases[] = {
      {"the verification page", [&](const RecordedRequest&, LoopbackServer&) { return Page(verification); }, true},
      {"sent on to the verification host",
       [](const RecordedRequest& r, LoopbackServer&) {
         return r.Target().starts_with("/s?") ? RedirectTo(SampleEngine::VerificationAddress(r.Header("Host")))
                                              : Page("<html>captcha</html>");
       },
       true},
      {"a redirect to an ordinary host",
       [&](const RecordedRequest& r, LoopbackServer& s) {
         return r.Target().starts_with("/s?") ? RedirectTo(s.Url("/elsewhere")) : Page("<html>nothing</html>");
       },
       false},
      {"only a result page is refused",
       [&](const RecordedRequest& r, LoopbackServer&) {
         return r.Target().find("&pn=") != std::string::npos ? Page(verification) : sample.Respond(r);
       },
       false, "资源数:1,230", 10},
      {"a page that names the host", [](const RecordedRequest&, LoopbackServer&) {
         return Page("<a href=\"http://wappass.baidu.com/\">wappass.baidu.com</a>");
       }, false},
  };
  for (const RefusalCase& c : cases) {
    LoopbackServer engineServer;
    engineServer.SetHandler([&](const RecordedRequest& r) { return c.answer(r, engineServer); });
    MemoryListView rows;
    MemoryLabel estimateLabel;
    MemorySearchNotices notices;
    wantedCount.SetText("30");
    rows.InsertRow("left from an earlier search");
    SearchJobControls controls{keyword, wantedCount, estimateLabel, rows, listLock, &notices};
    SearchJob job(controls, engineServer.Url(""), "pan.baidu.com", std::string(kDetailedHitPattern));
    job.Run();

    std::size_t queries = 0;
    for (const auto& request : engineServer.Requests()) queries += request.Target().starts_with("/s?");
    EXPECT_EQ(queries, c.refused ? 1u : 3u) << c.name;  // the count page is page 1
    EXPECT_EQ(job.Outcome(), c.refused ? SearchEnd::Refused : SearchEnd::Completed) << c.name;
    EXPECT_EQ(notices.Refusals(), c.refused ? 1 : 0) << c.name;
    EXPECT_EQ(rows.RowCount(), c.rows) << c.name << ": the list is emptied first, and a refusal adds nothing";
    EXPECT_EQ(estimateLabel.Text(), c.label) << c.name;
  }
  // Without anyone to tell, a refused job still stops.
  LoopbackServer refusing;
  refusing.SetHandler([&](const RecordedRequest&) { return Page(verification); });
  SearchJob job(Controls(), refusing.Url(""), "pan.baidu.com", std::string(kDetailedHitPattern));
  job.Run();
  EXPECT_EQ(job.Outcome(), SearchEnd::Refused);
  EXPECT_EQ(refusing.RequestCount(), 1u);
}

}  // namespace
