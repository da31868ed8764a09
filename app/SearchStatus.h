#pragma once
// The texts that tell the user how a search is going and how it ended, as
// code-page-936 byte strings, built from a small record of its progress.
// No Windows dependency.

#include <string>
#include <string_view>

#include "web/RequestFailure.h"

// How a search ended, or that it is still running.
enum class SearchEnd {
  Running,
  Completed,  // every page was asked for; "no results" when no row was found
  Stopped,    // the user stopped it
  TimedOut,   // the search's own deadline passed
  Failed,     // the first request failed: nothing to show at all
  Refused,    // the engine answered with its verification page (EngineRefusal.h)
};

struct SearchProgress {
  int pagesDone = 0;    // result pages asked for so far, failed ones included
  int pagesTotal = 0;   // result pages the search will ask for
  int rowsFound = 0;    // rows listed so far
  int pagesFailed = 0;  // result pages that could not be fetched
  SearchEnd end = SearchEnd::Running;
  // With SearchEnd::Failed: why the first request failed, and the HTTP
  // status it got (used with RequestFailure::HttpStatus).
  RequestFailure failure = RequestFailure::None;
  int statusCode = 0;
  // "host:port" of the HTTP proxy the requests went through; empty: none
  // named (direct access, or the system's own proxy).
  std::string proxy;
};

// The status line for the record:
//   running       正在搜索：第 3/10 页，已找到 24 条
//   completed     搜索完成：共 100 条 (", 2 页未能取回" added when pages failed)
//   no rows       没有找到结果
//   stopped       已停止：已找到 24 条
//   timed out     搜索超时
//   failed        搜索失败：<FailureReasonText> (naming the proxy, if any)
//   refused       搜索引擎要求安全验证 (the refusal notice says the rest)
std::string SearchStatusText(const SearchProgress& progress);

// A request failure in words a user understands, without punctuation at
// the end: "无法解析搜索引擎的地址", "搜索引擎返回了错误（HTTP 503）"; "网络错误"
// for the reasons a user can do nothing with. With a `proxy` ("host:port"),
// a failure to reach it names it ("无法连接到代理服务器 127.0.0.1:3128（连接被
// 拒绝）", its 407 "代理服务器 … 要求身份验证（HTTP 407）"), and any other
// reason says the request went through it.
std::string FailureReasonText(RequestFailure failure, int statusCode, std::string_view proxy = {});

// The message-box text for a search whose first request failed: two short
// lines joined by "\n", the first saying the search failed, the second why.
std::string SearchFailureMessage(RequestFailure failure, int statusCode, std::string_view proxy = {});
