/*
 * Checks the texts the window shows for a search. SearchStatusText turns a SearchProgress (pages
 * done and total, rows found, pages failed, how the search ended, and for a failure its kind, HTTP
 * status and proxy) into the status line. SearchFailureMessage gives the two-line text of the
 * notice box, and FailureReasonText gives the reason alone, naming a proxy when one is passed. The
 * two helpers build progress values so that each table row sets only the fields its case reads.
 * The last test pins the bytes to code page 936 rather than UTF-8.
 */
#include "app/SearchStatus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets only the counters and the end; failure and statusCode keep their defaults, which none of
// the non-failed rows read.
SearchProgress Progress(int done, int total, int rows, int failed, SearchEnd end) {
  SearchProgress progress;
  progress.pagesDone = done;
  progress.pagesTotal = total;
  progress.rowsFound = rows;
  progress.pagesFailed = failed;
  progress.end = end;
  return progress;
}

// Pages and rows stay at zero for a failure. Per the table, a status code shows only with
// HttpStatus: the redirect kinds pass 302 and still read 网络错误.
SearchProgress FailedWith(RequestFailure failure, int statusCode = 0) {
  SearchProgress progress;
  progress.end = SearchEnd::Failed;
  progress.failure = failure;
  progress.statusCode = statusCode;
  return progress;
}

struct StatusCase {
  const char* name;
  SearchProgress progress;
  const char* text;
};

// Rows to note: Completed with zero rows reads 没有找到结果 even with failed pages. The "页未能取回" suffix
// appears only when pagesFailed > 0. TimedOut and Refused show no counts at all.
TEST(SearchStatusTest, TheStatusLineForEveryStage) {
  const StatusCase cases[] = {
      {"running", Progress(3, 10, 24, 0, SearchEnd::Running), "正在搜索：第 3/10 页，已找到 24 条"},
      {"not started", Progress(0, 10, 0, 0, SearchEnd::Running), "正在搜索：第 0/10 页，已找到 0 条"},
      {"completed", Progress(10, 10, 100, 0, SearchEnd::Completed), "搜索完成：共 100 条"},
      {"completed, pages failed", Progress(10, 10, 80, 2, SearchEnd::Completed), "搜索完成：共 80 条，2 页未能取回"},
      {"nothing found", Progress(10, 10, 0, 0, SearchEnd::Completed), "没有找到结果"},
      {"nothing found, pages failed", Progress(10, 10, 0, 3, SearchEnd::Completed), "没有找到结果"},
      {"stopped", Progress(3, 10, 24, 0, SearchEnd::Stopped), "已停止：已找到 24 条"},
      {"stopped at once", Progress(0, 10, 0, 0, SearchEnd::Stopped), "已停止：已找到 0 条"},
      {"timed out", Progress(4, 10, 30, 1, SearchEnd::TimedOut), "搜索超时"},
      {"cannot resolve", FailedWith(RequestFailure::CannotResolve), "搜索失败：无法解析搜索引擎的地址"},
      {"refused", FailedWith(RequestFailure::ConnectionRefused), "搜索失败：无法连接到搜索引擎（连接被拒绝）"},
      {"no answer", FailedWith(RequestFailure::TimedOut), "搜索失败：搜索引擎没有及时响应"},
      {"HTTP 503", FailedWith(RequestFailure::HttpStatus, 503), "搜索失败：搜索引擎返回了错误（HTTP 503）"},
      {"HTTP 404", FailedWith(RequestFailure::HttpStatus, 404), "搜索失败：搜索引擎返回了错误（HTTP 404）"},
      {"other", FailedWith(RequestFailure::Other), "搜索失败：网络错误"},
      {"redirect loop", FailedWith(RequestFailure::TooManyRedirects, 302), "搜索失败：网络错误"},
      {"bad address", FailedWith(RequestFailure::BadAddress), "搜索失败：网络错误"},
      {"bad redirect", FailedWith(RequestFailure::BadRedirect, 302), "搜索失败：网络错误"},
      {"engine refusal", Progress(0, 10, 0, 0, SearchEnd::Refused), "搜索引擎要求安全验证"},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchStatusText(c.progress), c.text) << c.name;
}

TEST(SearchStatusTest, TheFailureMessageHasTwoLines) {
  const struct {
    RequestFailure failure;
    int statusCode;
    const char* text;
  } cases[] = {
      {RequestFailure::CannotResolve, 0, "搜索没有完成。\n无法解析搜索引擎的地址。"},
      {RequestFailure::ConnectionRefused, 0, "搜索没有完成。\n无法连接到搜索引擎（连接被拒绝）。"},
      {RequestFailure::TimedOut, 0, "搜索没有完成。\n搜索引擎没有及时响应。"},
      {RequestFailure::HttpStatus, 500, "搜索没有完成。\n搜索引擎返回了错误（HTTP 500）。"},
      {RequestFailure::Other, 0, "搜索没有完成。\n网络错误。"},
  };
  // First line fixed; the reason follows and ends with a full stop.
  for (const auto& c : cases) EXPECT_EQ(SearchFailureMessage(c.failure, c.statusCode), c.text) << c.text;
}

TEST(SearchStatusTest, AFailureThroughAProxyNamesIt) {
  const struct {
    RequestFailure failure;
    int statusCode;
    const char* text;
  } cases[] = {
      {RequestFailure::ConnectionRefused, 0, "无法连接到代理服务器 127.0.0.1:3128（连接被拒绝）"},
      {RequestFailure::CannotResolve, 0, "无法解析代理服务器 127.0.0.1:3128的地址"},
      {RequestFailure::HttpStatus, 407, "代理服务器 127.0.0.1:3128 要求身份验证（HTTP 407）"},
      // Past the proxy the reason is the engine's, and the proxy is named as the way.
      {RequestFailure::HttpStatus, 503, "搜索引擎返回了错误（HTTP 503）（经代理服务器 127.0.0.1:3128）"},
      {RequestFailure::TimedOut, 0, "搜索引擎没有及时响应（经代理服务器 127.0.0.1:3128）"},
      {RequestFailure::Other, 0, "网络错误（经代理服务器 127.0.0.1:3128）"},
  };
  // With a proxy, the refused, unresolved and 407 cases make the proxy the subject; every other
  // reason is the engine's, with the proxy appended as the route. The status line is that same
  // reason after the 搜索失败： prefix.
  for (const auto& c : cases) {
    EXPECT_EQ(FailureReasonText(c.failure, c.statusCode, "127.0.0.1:3128"), c.text);
    SearchProgress failed;
    failed.end = SearchEnd::Failed;
    failed.failure = c.failure;
    failed.statusCode = c.statusCode;
    failed.proxy = "127.0.0.1:3128";
    EXPECT_EQ(SearchStatusText(failed), std::string("搜索失败：") + c.text);
  }
  // Without a proxy named, a 407 is the engine's like any other status.
  EXPECT_EQ(FailureReasonText(RequestFailure::HttpStatus, 407), "搜索引擎返回了错误（HTTP 407）");
}

// The texts are code-page-936 bytes: 搜 is CB D1 there (E6 90 9C in UTF-8).
TEST(SearchStatusTest, TextsAreCodePage936) {
  // A TimedOut status is a fixed text with no numbers, so its first character is known whatever
  // the counts.
  const std::string text = SearchStatusText(Progress(10, 10, 0, 0, SearchEnd::TimedOut));
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(0, 2), "\xCB\xD1");
}

}  // namespace
