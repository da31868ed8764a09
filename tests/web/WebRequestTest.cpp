// WebRequest against the loopback server: what reaches the wire and what the
// caller's variables hold afterwards.
#include "web/WebRequest.h"

#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <optional>

#include "tests/support/LoopbackServer.h"
#include "tests/support/RunningUnderWine.h"
#include "web/RequestCancel.h"
#include "web/Url.h"
#include "web/WebRequestRules.h"

namespace {

using namespace std::chrono_literals;

const std::string kBlankHeaders(5000, ' ');

ScriptedResponse Ok(std::string body, std::vector<std::string> headers = {}) {
  ScriptedResponse response;
  response.body = std::move(body);
  response.headers = std::move(headers);
  return response;
}

ScriptedResponse Redirect(const std::string& location) {
  ScriptedResponse response;
  response.status = 302;
  response.reason = "Found";
  response.headers = {"Location: " + location};
  response.body = "moved";
  return response;
}

// Cookie names unique to this run: WinINet keeps its own cookies in the
// prefix, so fixed names could leak from one run into the next.
std::string UniqueName(const char* stem) {
  return stem + std::to_string(GetTickCount()) + "x" + std::to_string(GetCurrentProcessId());
}

class WebRequestTest : public ::testing::Test {
 protected:
  LoopbackServer server;
};

TEST_F(WebRequestTest, PlainGetSendsTheDefaultHeaders) {
  server.Enqueue(Ok("hello"));
  const std::string url = server.Url("/s?wd=1&pn=0");
  EXPECT_EQ(WebRequest(url), "hello");

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const RecordedRequest& request = requests[0];
  EXPECT_EQ(request.requestLine, "GET /s?wd=1&pn=0 HTTP/1.1");
  EXPECT_EQ(request.Header("Referer"), url);
  EXPECT_EQ(request.Header("Accept"), "*/*");
  EXPECT_EQ(request.Header("Accept-Language"), "zh-cn");
  EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.Header("User-Agent"), kDefaultUserAgent);
  EXPECT_FALSE(request.HasHeader("Cookie"));
  EXPECT_EQ(request.body, "");
  // Our four lines keep their order on the wire.
  const std::string& block = request.headerBlock;
  std::size_t referer = block.find("Referer:"), accept = block.find("Accept: */*"),
              language = block.find("Accept-Language:"), type = block.find("Content-Type:");
  ASSERT_NE(type, std::string::npos);
  EXPECT_LT(referer, accept);
  EXPECT_LT(accept, language);
  EXPECT_LT(language, type);
}

TEST_F(WebRequestTest, CallersHeaderVariableKeepsTheAppendedLines) {
  server.Enqueue(Ok("1"));
  server.Enqueue(Ok("2"));
  WebRequestOptions options;
  options.extraHeaders = "X-Test: yes";
  const std::string first = server.Url("/first");
  WebRequest(first, options);
  EXPECT_EQ(options.extraHeaders,
            "X-Test: yes\r\nReferer: " + first +
                "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded");
  // Reusing the variable sends the first call's Referer again.
  WebRequest(server.Url("/second"), options);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Header("X-Test"), "yes");
  EXPECT_EQ(requests[1].Header("Referer"), first);
}

TEST_F(WebRequestTest, UserAgentComesFromTheCallersHeaders) {
  struct Case {
    const char* headers;
    const char* agent;
  } cases[] = {
      {"User-Agent: Probe/2.0\r\nX-A: 1", "Probe/2.0"},
      {"user-agent: X", "X"},  // lower case, last line
  };
  for (const auto& c : cases) {
    server.Enqueue(Ok(""));
    WebRequestOptions options;
    options.extraHeaders = c.headers;
    WebRequest(server.Url("/ua"), options);
    ASSERT_TRUE(server.WaitForRequests(1, 0ms));
    EXPECT_EQ(server.Requests().back().Header("User-Agent"), c.agent) << c.headers;
  }
}

TEST_F(WebRequestTest, LowerCaseRefererLineGetsASecondReferer) {
  server.Enqueue(Ok(""));
  WebRequestOptions options;
  options.extraHeaders = "referer: http://mine/";
  const std::string url = server.Url("/r");
  WebRequest(url, options);
  EXPECT_NE(options.extraHeaders.find("referer: http://mine/\r\nReferer: " + url), std::string::npos);
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_TRUE(server.Requests()[0].HasHeader("Referer"));
}

TEST_F(WebRequestTest, PostSendsTheTextAndLeavesItInPostBytes) {
  server.Enqueue(Ok("posted"));
  WebRequestOptions options;
  options.method = 1;
  options.postText = "a=1";
  EXPECT_EQ(WebRequest(server.Url("/post"), options), "posted");
  EXPECT_EQ(options.postBytes, "a=1");
  auto request = server.Requests().at(0);
  EXPECT_EQ(request.Method(), "POST");
  EXPECT_EQ(request.body, "a=1");
  EXPECT_EQ(request.Header("Content-Length"), "3");
}

TEST_F(WebRequestTest, PostBytesWinOverPostTextAndMayHoldAnyByte) {
  server.Enqueue(Ok(""));
  WebRequestOptions options;
  options.method = 1;
  options.postText = "ignored";
  options.postBytes = std::string("\0\x01\xFF", 3);
  WebRequest(server.Url("/bytes"), options);
  EXPECT_EQ(server.Requests().at(0).body, std::string("\0\x01\xFF", 3));
}

TEST_F(WebRequestTest, OtherMethodValuesSendAGetWithABody) {
  server.Enqueue(Ok(""));
  WebRequestOptions options;
  options.method = 2;
  options.postText = "xyz";
  WebRequest(server.Url("/m2"), options);
  auto request = server.Requests().at(0);
  EXPECT_EQ(request.Method(), "GET");
  EXPECT_EQ(request.body, "xyz");
}

TEST_F(WebRequestTest, NoRedirectReturnsThe302AsItIs) {
  server.Enqueue(Redirect("/target?x=1"));
  WebRequestOptions options;
  options.noRedirect = true;
  EXPECT_EQ(WebRequest(server.Url("/from"), options), "moved");
  EXPECT_EQ(options.redirectTarget, "/target?x=1");
  EXPECT_NE(options.rawHeaders.find("HTTP/1.1 302"), std::string::npos);
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(WebRequestTest, RedirectsAreFollowedByDefault) {
  server.Enqueue(Redirect(server.Url("/target")));
  server.Enqueue(Ok("arrived"));
  WebRequestOptions options;
  EXPECT_EQ(WebRequest(server.Url("/from"), options), "arrived");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Target(), "/target");
  // The final response has no Location: the raw headers stand in for it.
  EXPECT_EQ(options.redirectTarget, options.rawHeaders);
  EXPECT_NE(options.rawHeaders.find("HTTP/1.1 200"), std::string::npos);
}

TEST_F(WebRequestTest, ResponseCookiesWithoutACookieVariable) {
  server.Enqueue(Ok("", {"Set-Cookie: a=1; path=/", "Set-Cookie: b=deleted; expires=Thu, 01 Jan 1970 00:00:00 GMT"}));
  WebRequestOptions options;
  WebRequest(server.Url("/c"), options);
  EXPECT_EQ(options.returnedCookies, "a=1; b=deleted");
  EXPECT_FALSE(options.cookies.has_value());
}

TEST_F(WebRequestTest, ResponseCookiesMergeIntoTheCookieVariable) {
  server.Enqueue(Ok("", {"Set-Cookie: a=1; path=/", "Set-Cookie: b=deleted; path=/"}));
  WebRequestOptions options;
  options.cookies = "b=2";
  WebRequest(server.Url("/c"), options);
  EXPECT_EQ(options.cookies, "a=1");
  EXPECT_EQ(options.returnedCookies, "a=1;b=deleted");
  EXPECT_EQ(server.Requests().at(0).Header("Cookie"), "b=2");
}

TEST_F(WebRequestTest, AnEmptySuppliedCookieVariableReceivesTheCookies) {
  server.Enqueue(Ok("", {"Set-Cookie: s=1; path=/"}));
  WebRequestOptions options;
  options.cookies = "";
  WebRequest(server.Url("/c"), options);
  EXPECT_EQ(options.cookies, "s=1");
  EXPECT_FALSE(server.Requests().at(0).HasHeader("Cookie"));
}

TEST_F(WebRequestTest, ASuppliedCookieVariableSwitchesOffWinInetCookies) {
  const std::string stored = UniqueName("wininet");
  const std::string ignored = UniqueName("ignored");
  server.SetHandler([&](const RecordedRequest& request) {
    if (request.Target() == "/set") return Ok("", {"Set-Cookie: " + stored + "=1; path=/"});
    if (request.Target() == "/set-ignored") return Ok("", {"Set-Cookie: " + ignored + "=1; path=/"});
    return Ok("");
  });
  // Without a variable WinINet stores the cookie and sends it next time.
  WebRequest(server.Url("/set"));
  WebRequest(server.Url("/plain"));
  // With a variable, even an empty one, it neither sends nor stores.
  WebRequestOptions empty;
  empty.cookies = "";
  WebRequest(server.Url("/supplied"), empty);
  WebRequestOptions another;
  another.cookies = "";
  WebRequest(server.Url("/set-ignored"), another);
  WebRequest(server.Url("/after"));

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_NE(requests[1].Header("Cookie").find(stored + "=1"), std::string::npos);
  EXPECT_FALSE(requests[2].HasHeader("Cookie"));
  EXPECT_EQ(requests[4].Header("Cookie").find(ignored), std::string::npos);
  EXPECT_EQ(another.cookies, ignored + "=1");
}

TEST_F(WebRequestTest, BodiesComeBackByteForByte) {
  std::string binary;
  for (int i = 0; i < 70000; ++i) binary.push_back(static_cast<char>(i * 7 % 256));
  std::string large(5 * 1024 * 1024 + 3, 'x');
  for (std::size_t i = 0; i < large.size(); i += 4099) large[i] = static_cast<char>('a' + i % 26);
  ScriptedResponse chunked = Ok(binary);
  chunked.chunked = true;

  server.Enqueue(Ok(binary));
  server.Enqueue(Ok(large));
  server.Enqueue(chunked);
  server.Enqueue(Ok(""));
  EXPECT_EQ(WebRequest(server.Url("/binary")), binary);
  EXPECT_EQ(WebRequest(server.Url("/large")), large);
  EXPECT_EQ(WebRequest(server.Url("/chunked")), binary);
  EXPECT_EQ(WebRequest(server.Url("/empty")), "");
}

TEST_F(WebRequestTest, ErrorPagesAreReturnedLikeAnyOtherBody) {
  ScriptedResponse missing = Ok("not here");
  missing.status = 404;
  missing.reason = "Not Found";
  server.Enqueue(missing);
  WebRequestOptions options;
  EXPECT_EQ(WebRequest(server.Url("/missing"), options), "not here");
  EXPECT_NE(options.rawHeaders.find("404"), std::string::npos);
}

TEST_F(WebRequestTest, HeadersLongerThan5000BytesAreReadWhole) {
  std::vector<std::string> headers;
  for (int i = 0; i < 80; ++i) headers.push_back("X-Filler-" + std::to_string(i) + ": " + std::string(80, 'f'));
  headers.push_back("Set-Cookie: late=1; path=/");
  headers.push_back("Location: /late");
  ScriptedResponse response = Ok("body", headers);
  server.Enqueue(response);
  WebRequestOptions options;
  options.noRedirect = true;
  EXPECT_EQ(WebRequest(server.Url("/long"), options), "body");
  EXPECT_GT(options.rawHeaders.size(), 5000u);
  EXPECT_EQ(options.redirectTarget, "/late");
  EXPECT_EQ(options.returnedCookies, "late=1");
}

// A failed exchange: empty body, blank raw headers, their copy as the target.
void ExpectFailedExchange(const std::string& body, const WebRequestOptions& options) {
  EXPECT_EQ(body, "");
  EXPECT_EQ(options.rawHeaders, kBlankHeaders);
  EXPECT_EQ(options.redirectTarget, kBlankHeaders);
  EXPECT_EQ(options.returnedCookies, "");
}

TEST(WebRequestFaultTest, ConnectionRefused) {
  WebRequestOptions options;
  options.cookies = "keep=1";
  std::string body = WebRequest("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/", options);
  ExpectFailedExchange(body, options);
  EXPECT_EQ(options.cookies, "keep=1");
}

TEST_F(WebRequestTest, CloseBeforeTheResponse) {
  ScriptedResponse response;
  response.fault = ServerFault::CloseBeforeResponse;
  // WinINet may try a second connection after an empty answer; both close.
  server.Enqueue(response);
  server.Enqueue(response);
  WebRequestOptions options;
  std::string body = WebRequest(server.Url("/close"), options);
  ExpectFailedExchange(body, options);
}

TEST_F(WebRequestTest, CloseInTheMiddleOfTheBody) {
  ScriptedResponse response = Ok(std::string(100000, 'm'));
  response.fault = ServerFault::CloseMidBody;
  response.closeAfterBodyBytes = 30000;
  server.Enqueue(response);
  WebRequestOptions options;
  std::string body = WebRequest(server.Url("/half"), options);
  // What arrived is returned; nothing beyond it.
  EXPECT_LE(body.size(), 30000u);
  EXPECT_EQ(body, std::string(body.size(), 'm'));
  EXPECT_NE(options.rawHeaders.find("200"), std::string::npos);
}

TEST_F(WebRequestTest, BlocksUntilTheResponseComes) {
  ScriptedResponse response = Ok("late");
  response.fault = ServerFault::HoldUntilReleased;
  server.Enqueue(response);
  auto pending = std::async(std::launch::async, [&] { return WebRequest(server.Url("/hold")); });
  ASSERT_TRUE(server.WaitForRequests(1, 10s));
  EXPECT_EQ(pending.wait_for(300ms), std::future_status::timeout);
  server.Release();
  EXPECT_EQ(pending.get(), "late");
}

TEST_F(WebRequestTest, ProxyServesPlainHttpRequests) {
  server.Enqueue(Ok("via proxy"));
  WebRequestOptions options;
  options.proxy = {ProxyMode::Http, "127.0.0.1", server.Port(), "", ""};
  EXPECT_EQ(WebRequest("http://far.example.invalid/page?q=1", options), "via proxy");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // A proxy is asked for the absolute address (WinINet may spell out the port).
  const std::string target = requests[0].Target();
  EXPECT_EQ(target.rfind("http://far.example.invalid", 0), 0u) << target;
  EXPECT_TRUE(target.ends_with("/page?q=1")) << target;
}

// A real proxy between WinINet and the origin: the addresses name hosts
// that do not resolve, so an answer can only have come through the proxy.
class WebRequestProxyTest : public ::testing::Test {
 protected:
  WebProxy Proxy(std::string user = {}, std::string password = {}) const {
    return {ProxyMode::Http, "127.0.0.1", proxy.Port(), std::move(user), std::move(password)};
  }

  LoopbackServer origin;
  LoopbackProxy proxy{origin};
};

TEST_F(WebRequestProxyTest, HttpAddressesGoThroughTheProxy) {
  origin.Enqueue(Ok("from the origin"));
  WebRequestOptions options;
  options.proxy = Proxy();
  EXPECT_EQ(WebRequest("http://engine.example.invalid/s?wd=1", options), "from the origin");
  EXPECT_EQ(options.failure, RequestFailure::None);
  EXPECT_EQ(proxy.Forwarded(), 1u);
  ASSERT_EQ(origin.Targets(), std::vector<std::string>{"/s?wd=1"});
  EXPECT_FALSE(proxy.Requests()[0].HasHeader("Proxy-Authorization"));
}

TEST_F(WebRequestProxyTest, HttpsAddressesAskTheProxyForATunnel) {
  WebRequestOptions options;
  options.proxy = Proxy();
  options.limits.deadline = 10s;
  EXPECT_EQ(WebRequest("https://secure.example.invalid/page", options), "");
  EXPECT_NE(options.failure, RequestFailure::None);
  const std::vector<RecordedRequest> requests = proxy.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].requestLine, "CONNECT secure.example.invalid:443 HTTP/1.1");
  EXPECT_EQ(origin.RequestCount(), 0u);
}

TEST_F(WebRequestProxyTest, CredentialsAnswerTheProxysChallenge) {
  proxy.RequireCredentials("reader", "p@ss:word");
  origin.Enqueue(Ok("let through"));
  WebRequestOptions options;
  options.proxy = Proxy("reader", "p@ss:word");
  EXPECT_EQ(WebRequest("http://engine.example.invalid/s", options), "let through");
  EXPECT_EQ(options.statusCode, 200);
  EXPECT_EQ(options.failure, RequestFailure::None);
  EXPECT_EQ(proxy.RefusedForCredentials(), 1u);
  EXPECT_EQ(proxy.Forwarded(), 1u);
  const std::vector<RecordedRequest> requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Header("Proxy-Authorization"), "Basic cmVhZGVyOnBAc3M6d29yZA==");
  // The proxy's credentials stay between WinINet and the proxy.
  EXPECT_FALSE(origin.Requests()[0].HasHeader("Proxy-Authorization"));
}

// Refused credentials end the request with the proxy's 407 after a bounded
// number of attempts (WinINet itself may try the credentials once more
// before the request is sent again), never in a loop.
TEST_F(WebRequestProxyTest, WrongOrMissingCredentialsEndWithTheProxysRefusal) {
  proxy.RequireCredentials("reader", "right");
  const struct {
    const char* user;
    const char* password;
    std::size_t mostRefusals;  // without credentials the request is not sent again
    const char* lastAuthorization;
  } rows[] = {{"", "", 1, ""}, {"reader", "wrong", 4, "Basic cmVhZGVyOndyb25n"}};
  std::size_t refusedBefore = 0;
  for (const auto& row : rows) {
    WebRequestOptions options;
    options.proxy = Proxy(row.user, row.password);
    EXPECT_EQ(WebRequest("http://engine.example.invalid/s", options), "") << row.password;
    EXPECT_EQ(options.statusCode, 407) << row.password;
    EXPECT_EQ(options.failure, RequestFailure::HttpStatus) << row.password;
    const std::size_t refusals = proxy.RefusedForCredentials() - refusedBefore;
    EXPECT_GE(refusals, 1u) << row.password;
    EXPECT_LE(refusals, row.mostRefusals) << row.password;
    EXPECT_EQ(proxy.Requests().back().Header("Proxy-Authorization"), row.lastAuthorization) << row.password;
    refusedBefore = proxy.RefusedForCredentials();
  }
  EXPECT_EQ(proxy.Forwarded(), 0u);
}

TEST(WebRequestProxyDownTest, AProxyNobodyListensOnIsARefusedConnection) {
  WebRequestOptions options;
  options.proxy = {ProxyMode::Http, "127.0.0.1", LoopbackServer::UnusedPort(), "", ""};
  EXPECT_EQ(WebRequest("http://engine.example.invalid/s", options), "");
  EXPECT_EQ(options.failure, RequestFailure::ConnectionRefused);
  EXPECT_EQ(options.statusCode, 0);
}

TEST(WebRequestHttpsTest, HttpsWithoutPortOpensATlsConnectionTo443) {
  LoopbackServer tlsPort(443);
  if (!tlsPort.Listening()) GTEST_SKIP() << "port 443 is not free to bind here";
  WebRequestOptions options;
  std::string body = WebRequest("https://127.0.0.1/secure", options);
  EXPECT_EQ(body, "");  // the handshake gets no answer
  ASSERT_TRUE(tlsPort.WaitForRequests(1, 5s));
  EXPECT_EQ(tlsPort.Requests()[0].requestLine, kTlsHandshakeLine);
}

TEST_F(WebRequestTest, ManyConcurrentRequestsKeepTheirOwnVariables) {
  server.SetHandler([](const RecordedRequest& request) {
    return Ok(request.Target(), {"Set-Cookie: id=" + request.Target().substr(1) + "; path=/"});
  });
  constexpr int kThreads = 8, kEach = 10;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string id = std::to_string(t * 100 + i);
        WebRequestOptions options;
        options.cookies = "";
        if (WebRequest(server.Url("/" + id), options) != "/" + id || options.cookies != "id=" + id) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(server.RequestCount(), static_cast<std::size_t>(kThreads * kEach));
}

TEST_F(WebRequestTest, FailuresDoNotLeakHandles) {
  ScriptedResponse closing;
  closing.fault = ServerFault::CloseBeforeResponse;
  server.SetHandler([&](const RecordedRequest&) { return closing; });
  const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/";
  auto round = [&] {
    WebRequest(refused);
    WebRequest(server.Url("/x"));
  };
  for (int i = 0; i < 5; ++i) round();  // warm up WinINet's own state
  DWORD before = 0, after = 0;
  GetProcessHandleCount(GetCurrentProcess(), &before);
  for (int i = 0; i < 40; ++i) round();
  GetProcessHandleCount(GetCurrentProcess(), &after);
  EXPECT_LT(after, before + 20) << "before " << before << ", after " << after;
}


// --- Bounded requests ------------------------------------------------------

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// "drip" a byte at a time, one every 100 ms, for minutes.
ScriptedResponse DrippingDrip() {
  ScriptedResponse drip = Ok("drip");
  drip.fault = ServerFault::Drip;
  drip.dripInterval = 100ms;
  return drip;
}

TEST_F(WebRequestTest, ADrippingServerIsCutAtTheDeadline) {
  server.Enqueue(DrippingDrip());
  WebRequestOptions options;
  options.limits.deadline = 2s;
  const auto start = std::chrono::steady_clock::now();
  const std::string body = WebRequest(server.Url("/drip"), options);
  const double seconds = SecondsSince(start);
  // Ended by the deadline, not by the server (which would go on for minutes).
  EXPECT_GE(seconds, 1.9);
  EXPECT_LT(seconds, 5.0);
  // What had come is returned as it came: about ten bytes a second.
  EXPECT_GE(body.size(), 5u);
  EXPECT_LE(body.size(), 40u);
  std::string expected;
  while (expected.size() < body.size()) expected += "drip";
  expected.resize(body.size());
  EXPECT_EQ(body, expected);
  EXPECT_NE(options.rawHeaders.find("HTTP/1.1 200"), std::string::npos);
  // A body cut by the deadline: the status arrived, the request timed out.
  EXPECT_EQ(options.statusCode, 200);
  EXPECT_EQ(options.failure, RequestFailure::TimedOut);
}

// A server that accepts the request and then says nothing: the receive
// time-out ends the wait long before the deadline, as a failed exchange.
TEST_F(WebRequestTest, ASilentServerIsLeftAtTheReceiveTimeout) {
  ScriptedResponse silent = Ok("too late");
  silent.fault = ServerFault::HoldUntilReleased;
  server.Enqueue(silent);
  server.Enqueue(silent);  // WinINet may try a second connection
  WebRequestOptions options;
  options.limits.receiveTimeout = 1s;
  // Should the time-out fail, the server speaks after 20 s, so the test ends.
  std::promise<void> returned;
  std::thread releaser([&server = server, done = returned.get_future()] {
    done.wait_for(20s);
    server.Release();
  });
  const auto start = std::chrono::steady_clock::now();
  const std::string body = WebRequest(server.Url("/silent"), options);
  const double seconds = SecondsSince(start);
  returned.set_value();
  releaser.join();
  EXPECT_EQ(body, "");
  EXPECT_EQ(options.rawHeaders, kBlankHeaders);
  EXPECT_GE(seconds, 0.9);
  EXPECT_LT(seconds, 10.0);
  EXPECT_EQ(options.failure, RequestFailure::TimedOut);
  EXPECT_EQ(options.statusCode, 0);
}

// A server that redirects `/hop<n>` to `/hop<n+1>` until `/hop<last>`, which
// answers "arrived"; with no last hop it redirects for ever (up to a guard
// that makes a client without a bound fail instead of hang).
void ServeRedirectChain(LoopbackServer& server, std::optional<int> lastHop) {
  constexpr std::size_t kGuard = 200;
  server.SetHandler([&server, lastHop](const RecordedRequest& request) {
    const int hop = std::stoi(request.Target().substr(std::string("/hop").size()));
    if (lastHop ? hop == *lastHop : server.RequestCount() > kGuard) return Ok("arrived");
    return Redirect(server.Url("/hop" + std::to_string(hop + 1)));
  });
}

struct RedirectCase {
  const char* name;
  std::optional<int> lastHop;  // redirects before the answer; none: a loop
  std::size_t requests;        // requests the server sees
  bool arrives;
};

TEST_F(WebRequestTest, RedirectsAreBoundedAtTwenty) {
  ASSERT_EQ(RequestLimits{}.maxRedirects, 20);
  const RedirectCase cases[] = {
      {"twenty redirects", 20, 21, true},
      {"twenty-one redirects", 21, 21, false},
      {"a loop", std::nullopt, 21, false},
  };
  for (const auto& c : cases) {
    LoopbackServer chain;
    ServeRedirectChain(chain, c.lastHop);
    WebRequestOptions options;
    const std::string body = WebRequest(chain.Url("/hop0"), options);
    EXPECT_EQ(chain.RequestCount(), c.requests) << c.name;
    if (c.arrives) {
      EXPECT_EQ(body, "arrived") << c.name;
      EXPECT_NE(options.rawHeaders.find("HTTP/1.1 200"), std::string::npos) << c.name;
      EXPECT_EQ(options.redirectTarget, options.rawHeaders) << c.name;
    } else {
      // Cut short like a failed send.
      EXPECT_EQ(body, "") << c.name;
      EXPECT_EQ(options.rawHeaders, kBlankHeaders) << c.name;
    }
  }
}

struct MemoryFigures {
  std::size_t workingSet = 0;
  std::size_t peakWorkingSet = 0;
};

MemoryFigures ProcessMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return {counters.WorkingSetSize, counters.PeakWorkingSetSize};
}

TEST_F(WebRequestTest, BodiesStopAtTheCap) {
  constexpr std::size_t kMegabyte = 1024 * 1024;
  ASSERT_EQ(RequestLimits{}.maxBodyBytes, 32 * kMegabyte);
  // 40 MB announced and sent: reading stops at 32 MB, like a connection
  // closed there, and the process grows by little more than the body.
  ScriptedResponse huge;
  huge.generatedBodyBytes = 40 * kMegabyte;
  server.Enqueue(huge);
  const MemoryFigures before = ProcessMemory();
  WebRequestOptions options;
  std::string body = WebRequest(server.Url("/huge"), options);
  const MemoryFigures after = ProcessMemory();
  ASSERT_EQ(body.size(), 32 * kMegabyte);
  for (std::size_t i = 0; i < body.size(); i += 4093) ASSERT_EQ(body[i], GeneratedBodyByte(i)) << i;
  EXPECT_EQ(body.back(), GeneratedBodyByte(body.size() - 1));
  EXPECT_NE(options.rawHeaders.find("HTTP/1.1 200"), std::string::npos);
  EXPECT_LT(after.peakWorkingSet, before.workingSet + 2 * body.size())
      << "peak " << after.peakWorkingSet << ", before " << before.workingSet;
  body = {};

  // A cap set by the caller, just below, at and above the body's size.
  struct CapCase {
    std::size_t cap;
    std::size_t returned;
  } caps[] = {{4999, 4999}, {5000, 5000}, {5001, 5000}, {1, 1}};
  std::string page(5000, 'p');
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<char>('a' + i % 26);
  for (const auto& c : caps) {
    server.Enqueue(Ok(page));
    WebRequestOptions capped;
    capped.limits.maxBodyBytes = c.cap;
    EXPECT_EQ(WebRequest(server.Url("/capped"), capped), page.substr(0, c.returned)) << c.cap;
  }
}

TEST(WebRequestPortTest, AnInvalidPortReachesNoServer) {
  // 83630 cut to 16 bits is 18094: listen there and see that nothing comes.
  constexpr int kTruncatedPort = 83630 - 65536;
  LoopbackServer truncated(kTruncatedPort);
  if (!truncated.Listening()) GTEST_SKIP() << "port " << kTruncatedPort << " is not free here";
  // Port 0 (and 65536 cut to 0) would let WinINet pick its default, 80; "80a"
  // once read as 80. Watch 80 too where it can be bound.
  LoopbackServer defaultPort(80);
  const char* ports[] = {"0", "65536", "83630", "80a", "-1", "", "8080x", "1:2"};
  for (const char* port : ports) {
    WebRequestOptions options;
    options.cookies = "keep=1";
    EXPECT_EQ(WebRequest(std::string("http://127.0.0.1:") + port + "/", options), "") << port;
    // Refused before anything was sent: the variables are as they were.
    EXPECT_EQ(options.rawHeaders, "") << port;
    EXPECT_EQ(options.extraHeaders, "") << port;
    EXPECT_EQ(options.cookies, "keep=1") << port;
  }
  // A request that does come, after the refused ones: the server accepts
  // connections in order, so once it is recorded any earlier one would be too.
  EXPECT_EQ(WebRequest(truncated.Url("/control")), "");
  ASSERT_TRUE(truncated.WaitForRequests(1, 5s));
  EXPECT_EQ(truncated.ConnectionCount(), 1u);
  EXPECT_EQ(truncated.Requests()[0].Target(), "/control");
  if (defaultPort.Listening()) EXPECT_EQ(defaultPort.ConnectionCount(), 0u);
}

// Many response header lines end to end: read whole, the known answer found.
// (40,000 lines are read by ReadResponseHeaders in web_text_tests; through
// Wine's WinINet, whose own header store grows one line at a time, that many
// take minutes, so this test uses fewer.)
TEST_F(WebRequestTest, ManyHeaderLines) {
  constexpr int kLines = 4000;
  std::vector<std::string> headers;
  headers.reserve(kLines);
  for (int i = 0; i < kLines; ++i) {
    if (i % 1000 == 500)
      headers.push_back("Set-Cookie: c" + std::to_string(i) + "=" + std::to_string(i) + "; path=/");
    else
      headers.push_back("X-Line-" + std::to_string(i) + ": value " + std::to_string(i));
  }
  headers.push_back("Location: /after-the-lines");
  server.Enqueue(Ok("body", headers));
  WebRequestOptions options;
  options.noRedirect = true;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WebRequest(server.Url("/many"), options), "body");
  const double seconds = SecondsSince(start);
  EXPECT_EQ(options.redirectTarget, "/after-the-lines");
  EXPECT_EQ(options.returnedCookies, "c500=500; c1500=1500; c2500=2500; c3500=3500");
  EXPECT_NE(options.rawHeaders.find("\r\nX-Line-3999: value 3999\r\n"), std::string::npos);
  std::printf("%d header lines through WebRequest: %.2f s\n", kLines, seconds);
}

// Where an exchange ended: the address itself without redirects, the last
// address requested after them, also when that one cannot be reached (a
// host that does not resolve), and the one before the bound when the chain
// is cut there. A caller can tell from it which host the engine sent it to.
TEST_F(WebRequestTest, TheFinalAddressIsTheLastOneRequested) {
  const std::string unreachable = "http://wappass.invalid:" + std::to_string(server.Port()) + "/static/captcha?x=1";
  server.SetHandler([&](const RecordedRequest& request) {
    const std::string target = request.Target();
    if (target == "/two-hops") return Redirect(server.Url("/one-hop"));
    if (target == "/one-hop") return Redirect("/arrived?y=2");  // relative: made absolute
    if (target == "/away") return Redirect(unreachable);
    return Ok("arrived");
  });
  const struct {
    const char* name;
    std::string url;
    WebRequestOptions options;
    std::string finalUrl;
    std::string body;
  } cases[] = {
      {"no redirect", server.Url("/plain"), {}, server.Url("/plain"), "arrived"},
      {"two redirects", server.Url("/two-hops"), {}, server.Url("/arrived?y=2"), "arrived"},
      {"redirects not followed", server.Url("/two-hops"), [] {
         WebRequestOptions o;
         o.noRedirect = true;
         return o;
       }(), server.Url("/two-hops"), "moved"},
      {"a host that does not resolve", server.Url("/away"), {}, unreachable, ""},
  };
  for (auto c : cases) {
    EXPECT_EQ(WebRequest(c.url, c.options), c.body) << c.name;
    EXPECT_EQ(c.options.finalUrl, c.finalUrl) << c.name;
  }

  // Cut at the bound: the last redirect's target is never requested.
  LoopbackServer chain;
  ServeRedirectChain(chain, 21);
  WebRequestOptions options;
  EXPECT_EQ(WebRequest(chain.Url("/hop0"), options), "");
  EXPECT_EQ(options.finalUrl, chain.Url("/hop20"));

  // Nothing sent (no valid port): the variable keeps what it held.
  options.finalUrl = "kept";
  EXPECT_EQ(WebRequest("http://127.0.0.1:0/x", options), "");
  EXPECT_EQ(options.finalUrl, "kept");
}

// --- Why a request failed, and stopping one ----------------------------------

std::string RefusedAddress() { return "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/"; }

ScriptedResponse WithStatus(int status, const char* reason, std::string body) {
  ScriptedResponse response = Ok(std::move(body));
  response.status = status;
  response.reason = reason;
  return response;
}

// Every way a request ends, with the status and reason it reports; the
// body keeps its documented value alongside.
TEST_F(WebRequestTest, EveryRequestSaysHowItEnded) {
  const struct {
    const char* name;
    std::optional<ScriptedResponse> response;  // queued twice (WinINet may try again)
    std::string url;                           // the server's "/x" when empty
    int statusCode;
    RequestFailure failure;
    std::string body;
  } cases[] = {
      {"200", Ok("fine"), "", 200, RequestFailure::None, "fine"},
      {"503", WithStatus(503, "Service Unavailable", "busy"), "", 503, RequestFailure::HttpStatus, "busy"},
      {"404", WithStatus(404, "Not Found", "gone"), "", 404, RequestFailure::HttpStatus, "gone"},
      // Below 400 is an answer, even when it is not a success.
      {"304", WithStatus(304, "Not Modified", ""), "", 304, RequestFailure::None, ""},
      {"a closed port", std::nullopt, RefusedAddress(), 0, RequestFailure::ConnectionRefused, ""},
      {"no status line", [] {
         ScriptedResponse r;
         r.fault = ServerFault::CloseBeforeResponse;
         return r;
       }(), "", 0, RequestFailure::Other, ""},
      {"an invalid port", std::nullopt, "http://127.0.0.1:0/", 0, RequestFailure::BadAddress, ""},
  };
  for (const auto& c : cases) {
    LoopbackServer own;
    if (c.response) {
      own.Enqueue(*c.response);
      own.Enqueue(*c.response);
    }
    WebRequestOptions options;
    // Values a previous call could have left: every call sets both.
    options.statusCode = 999;
    options.failure = RequestFailure::Cancelled;
    EXPECT_EQ(WebRequest(c.url.empty() ? own.Url("/x") : c.url, options), c.body) << c.name;
    EXPECT_EQ(options.statusCode, c.statusCode) << c.name;
    EXPECT_EQ(options.failure, c.failure) << c.name;
  }
}

TEST_F(WebRequestTest, RedirectFailuresSayWhereTheChainEnded) {
  // Cut at the bound: the last response was a redirect.
  LoopbackServer chain;
  ServeRedirectChain(chain, std::nullopt);
  WebRequestOptions looped;
  EXPECT_EQ(WebRequest(chain.Url("/hop0"), looped), "");
  EXPECT_EQ(looped.failure, RequestFailure::TooManyRedirects);
  EXPECT_EQ(looped.statusCode, 302);

  // Followed to a port nobody named: refused before it is requested.
  server.Enqueue(Redirect("http://127.0.0.1:0/elsewhere"));
  WebRequestOptions badPort;
  EXPECT_EQ(WebRequest(server.Url("/away"), badPort), "");
  EXPECT_EQ(badPort.failure, RequestFailure::BadAddress);
  EXPECT_EQ(badPort.statusCode, 302);

  // Followed to a refused port: the final request got no response.
  server.Enqueue(Redirect(RefusedAddress()));
  WebRequestOptions refused;
  EXPECT_EQ(WebRequest(server.Url("/away"), refused), "");
  EXPECT_EQ(refused.failure, RequestFailure::ConnectionRefused);
  EXPECT_EQ(refused.statusCode, 0);
}

// A path of exactly `length` characters: "/" and then digits counting
// round, so an address cut short or moved shows in the comparison.
std::string PathOfLength(std::size_t length) {
  std::string path = "/";
  while (path.size() < length) path += static_cast<char>('0' + path.size() % 10);
  return path;
}

// Redirects from "/folder/start" whose Location is around the bound
// (kMaxRedirectLocation) and at the lengths that made Wine's
// InternetCombineUrlA fault, in each form a server may write it. Those within
// the bound are followed to exactly the address named; their combined
// addresses (about 2,000 to 2,080 characters) reach where InternetCombineUrlA
// faulted. Longer ones end the exchange as BadRedirect at the redirect. Either
// way the server sees no address it did not name.
TEST_F(WebRequestTest, RedirectsGoExactlyWhereTheLocationSaysOrNowhere) {
  ASSERT_EQ(kMaxRedirectLocation, 2048u);
  const std::string start = "/folder/start";
  struct Case {
    std::string name;
    std::string location;
    std::optional<std::string> target;  // the path requested next; none: refused
  };
  std::vector<Case> cases = {
      {"a fragment is not sent", "../up?x=1#frag", "/up?x=1"},
      {"scheme-relative", "//127.0.0.1:" + std::to_string(server.Port()) + "/other", "/other"},
      {"another scheme", "ftp://127.0.0.1/file", std::nullopt},
  };
  const std::string origin = server.Url("");
  for (std::size_t length : {2000u, 2047u, 2048u, 2049u, 2070u, 2090u, 2105u, 4000u}) {
    const bool within = length <= kMaxRedirectLocation;
    const std::string path = PathOfLength(length);
    const std::string absolutePath = PathOfLength(length - origin.size());
    const std::string relative = path.substr(1) + "r";
    auto target = [&](const std::string& named) { return within ? std::optional(named) : std::nullopt; };
    const std::string size = " of " + std::to_string(length);
    cases.push_back({"absolute URL" + size, origin + absolutePath, target(absolutePath)});
    cases.push_back({"absolute path" + size, path, target(path)});
    cases.push_back({"relative path" + size, relative, target("/folder/" + relative)});
  }

  std::atomic<std::size_t> row{0};  // the case the server answers for
  server.SetHandler([&](const RecordedRequest& request) {
    return request.Target() == start ? Redirect(cases.at(row).location) : Ok("arrived");
  });
  for (const auto& c : cases) {
    row = static_cast<std::size_t>(&c - cases.data());
    const std::size_t before = server.RequestCount();
    WebRequestOptions options;
    const std::string body = WebRequest(server.Url(start), options);
    const std::vector<std::string> all = server.Targets();
    const std::vector<std::string> seen(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    if (c.target) {
      EXPECT_EQ(body, "arrived") << c.name;
      EXPECT_EQ(options.failure, RequestFailure::None) << c.name;
      EXPECT_EQ(options.statusCode, 200) << c.name;
      EXPECT_EQ(options.finalUrl, server.Url(*c.target)) << c.name;
      EXPECT_EQ(seen, (std::vector<std::string>{start, *c.target})) << c.name;
    } else {
      EXPECT_EQ(body, "") << c.name;
      EXPECT_EQ(options.failure, RequestFailure::BadRedirect) << c.name;
      EXPECT_EQ(options.statusCode, 302) << c.name;
      EXPECT_EQ(options.rawHeaders, kBlankHeaders) << c.name;
      EXPECT_EQ(options.finalUrl, server.Url(start)) << c.name;
      EXPECT_EQ(seen, std::vector<std::string>{start}) << c.name;
    }
  }
}

// ".invalid" never resolves (RFC 6761 6.4); the resolver may still take its
// time to say so, which the printed duration shows.
TEST(WebRequestFaultTest, AHostThatDoesNotResolve) {
  WebRequestOptions options;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WebRequest("http://nonexistent.invalid/", options), "");
  std::printf("resolving nonexistent.invalid failed after %.2f s\n", SecondsSince(start));
  EXPECT_EQ(options.failure, RequestFailure::CannotResolve);
  EXPECT_EQ(options.statusCode, 0);
}

TEST_F(WebRequestTest, ACancelledObjectSendsNothing) {
  RequestCancel cancel;
  cancel.Cancel();
  WebRequestOptions options;
  options.cancel = &cancel;
  options.cookies = "keep=1";
  EXPECT_EQ(WebRequest(server.Url("/never"), options), "");
  EXPECT_EQ(options.failure, RequestFailure::Cancelled);
  EXPECT_EQ(options.statusCode, 0);
  // Nothing was sent: the variables are as they were.
  EXPECT_EQ(options.extraHeaders, "");
  EXPECT_EQ(options.rawHeaders, "");
  EXPECT_EQ(options.cookies, "keep=1");
  // A request after it reaches the server, so the first would have too.
  EXPECT_EQ(WebRequest(server.Url("/control")), "");
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  EXPECT_EQ(server.ConnectionCount(), 1u);
  EXPECT_EQ(server.Requests()[0].Target(), "/control");
}

// The server holds the answer for 30 s; Cancel from another thread ends the
// blocked call at once, and the server sees its connection closed.
TEST_F(WebRequestTest, CancelEndsABlockedRequestAtOnce) {
  // Wine 8's WinINet keeps a blocked call waiting after its handle is closed
  // (seen here: the call returned after the 30 s hold, not within 1 s).
  if (RunningUnderWine()) GTEST_SKIP() << "Wine's WinINet does not end a blocked call when its handle closes";
  ScriptedResponse held = Ok("too late");
  held.fault = ServerFault::HoldWatchingClient;
  server.Enqueue(held);
  server.Enqueue(held);  // should WinINet try a second connection
  RequestCancel cancel;
  WebRequestOptions options;
  options.cancel = &cancel;
  auto pending = std::async(std::launch::async, [&] { return WebRequest(server.Url("/held"), options); });
  ASSERT_TRUE(server.WaitForRequests(1, 10s));
  EXPECT_EQ(pending.wait_for(300ms), std::future_status::timeout);
  const auto cancelledAt = std::chrono::steady_clock::now();
  cancel.Cancel();
  ASSERT_EQ(pending.wait_for(1s), std::future_status::ready) << "still blocked a second after Cancel";
  EXPECT_EQ(pending.get(), "");
  EXPECT_LT(SecondsSince(cancelledAt), 1.0);
  EXPECT_EQ(options.failure, RequestFailure::Cancelled);
  EXPECT_EQ(options.statusCode, 0);
  ASSERT_TRUE(server.WaitForClientCloses(1, 1s)) << "the server did not see the connection close";
  EXPECT_LT(std::chrono::duration<double>(server.ClientCloseTimes()[0] - cancelledAt).count(), 1.0);
  EXPECT_EQ(server.RequestCount(), 1u);
}

// Cancel while the body comes a byte at a time: the request makes no further
// read and returns what had come.
TEST_F(WebRequestTest, CancelEndsARequestBetweenReads) {
  server.Enqueue(DrippingDrip());
  RequestCancel cancel;
  WebRequestOptions options;
  options.cancel = &cancel;
  auto pending = std::async(std::launch::async, [&] { return WebRequest(server.Url("/drip"), options); });
  ASSERT_TRUE(server.WaitForRequests(1, 10s));
  std::this_thread::sleep_for(500ms);
  const auto cancelledAt = std::chrono::steady_clock::now();
  cancel.Cancel();
  ASSERT_EQ(pending.wait_for(1s), std::future_status::ready) << "still reading a second after Cancel";
  const std::string body = pending.get();
  EXPECT_LT(SecondsSince(cancelledAt), 1.0);
  EXPECT_EQ(options.failure, RequestFailure::Cancelled);
  EXPECT_EQ(options.statusCode, 200);
  EXPECT_GE(body.size(), 1u);
  EXPECT_LE(body.size(), 20u);
  EXPECT_EQ(body, std::string("dripdripdripdripdrip").substr(0, body.size()));
}

// Cancels racing requests at every stage, from several threads at once: each
// request ends, nothing crashes, and no handle leaks.
TEST_F(WebRequestTest, CancelAtAnyMomentEndsTheRequestCleanly) {
  server.SetHandler([](const RecordedRequest&) { return Ok(std::string(20000, 'c')); });
  auto round = [&](int delayMicroseconds) {
    RequestCancel cancel;
    WebRequestOptions options;
    options.cancel = &cancel;
    std::thread canceller([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
      cancel.Cancel();
    });
    const std::string body = WebRequest(server.Url("/race"), options);
    canceller.join();
    // Either it finished first or it reports the cancellation.
    if (options.failure != RequestFailure::Cancelled) {
      EXPECT_EQ(options.failure, RequestFailure::None);
      EXPECT_EQ(body, std::string(20000, 'c'));
    }
  };
  for (int i = 0; i < 5; ++i) round(i * 500);  // warm up WinINet's own state
  DWORD before = 0, after = 0;
  GetProcessHandleCount(GetCurrentProcess(), &before);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 15; ++i) round((t * 15 + i) * 300);
    });
  for (auto& thread : threads) thread.join();
  GetProcessHandleCount(GetCurrentProcess(), &after);
  EXPECT_LT(after, before + 20) << "before " << before << ", after " << after;
}

}  // namespace

namespace {

// Requests through one session to a server that keeps connections alive
// reuse one connection, one after another and from several threads in turn;
// each request still sends what it would alone: its headers and its own
// agent when its header text names one (the session is then not used).
TEST(WebSessionTest, RequestsThroughOneSessionShareTheirConnection) {
  LoopbackServer server;
  server.SetConnections(ServerConnections::KeepAlive);
  server.SetHandler([](const RecordedRequest& request) { return Ok("page " + request.Target()); });
  WebSession session;
  for (int n = 1; n <= 4; ++n) {
    WebRequestOptions options;
    options.session = &session;
    const std::string target = "/s?pn=" + std::to_string(n);
    auto answer = std::async(std::launch::async, [&] { return WebRequest(server.Url(target), options); });
    EXPECT_EQ(answer.get(), "page " + target);
    EXPECT_EQ(options.failure, RequestFailure::None);
  }
  EXPECT_EQ(server.ConnectionCount(), 1u) << "the session's requests did not share their connection";
  WebRequestOptions ownAgent;
  ownAgent.session = &session;
  ownAgent.extraHeaders = "User-Agent: Probe/1.0";
  EXPECT_EQ(WebRequest(server.Url("/agent"), ownAgent), "page /agent");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(requests[i].Header("User-Agent"), kDefaultUserAgent) << i;
    EXPECT_EQ(requests[i].Header("Referer"), server.Url(requests[i].Target())) << i;
  }
  EXPECT_EQ(requests[4].Header("User-Agent"), "Probe/1.0");

  // For comparison, printed and not judged: what WinINet does with requests
  // that each open their own session.
  LoopbackServer alone;
  alone.SetConnections(ServerConnections::KeepAlive);
  alone.SetHandler([](const RecordedRequest&) { return Ok("alone"); });
  for (int n = 1; n <= 4; ++n) WebRequest(alone.Url("/alone"));
  std::printf("4 requests without a shared session: %zu connections\n", alone.ConnectionCount());
}

}  // namespace
