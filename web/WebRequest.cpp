#include "web/WebRequest.h"

#include "web/Cookies.h"
#include "web/InternetHandle.h"
#include "web/Url.h"
#include "web/WebRequestRules.h"

#include <algorithm>
#include <chrono>

static_assert(kFlagReload == INTERNET_FLAG_RELOAD);
static_assert(kFlagNeedFile == INTERNET_FLAG_NEED_FILE);
static_assert(kFlagNoCookies == INTERNET_FLAG_NO_COOKIES);
static_assert(kFlagNoAutoRedirect == INTERNET_FLAG_NO_AUTO_REDIRECT);
static_assert(kFlagSecure == INTERNET_FLAG_SECURE);
static_assert(kFlagIgnoreRedirectToHttps == INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS);

namespace {

// What the caller sees as raw headers when WinINet has none to report (the
// send failed): a blank text of this length.
constexpr DWORD kBlankHeaderLength = 5000;
constexpr DWORD kReadChunk = 1024;

InternetHandle OpenInternet(const std::string& agent, const std::optional<std::string>& proxy) {
  if (proxy) {
    // WinINet's per-scheme syntax: the proxy serves plain-HTTP requests only.
    const std::string proxyList = "http=" + *proxy;
    return InternetHandle(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PROXY, proxyList.c_str(), "", 0));
  }
  return InternetHandle(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, "", "", 0));
}

using Clock = std::chrono::steady_clock;

// Watches one request while WinINet works on it. WinINet follows redirects
// inside HttpSendRequest and, at least in Wine, without a bound of its own
// (a redirect to itself goes on for ever), so the watch counts the redirects
// in the request's status callback and, past the bound or the deadline,
// closes the request handle there, which WinINet documents as safe from a
// callback for the handle being closed. The send then fails and the owner of
// the handle must not close it again.
class RequestWatch {
 public:
  explicit RequestWatch(const RequestLimits& limits)
      : m_maxRedirects(limits.maxRedirects), m_deadline(Clock::now() + limits.deadline) {}
  RequestWatch(const RequestWatch&) = delete;
  RequestWatch& operator=(const RequestWatch&) = delete;

  bool TimeIsUp() const { return Clock::now() >= m_deadline; }
  // True once the callback has closed the request handle.
  bool ClosedTheRequest() const { return m_closedTheRequest; }

  // Installs the callback on the request; `request` must have been opened
  // with Context() as its context value (WinINet calls back only then).
  void Watch(HINTERNET request) { InternetSetStatusCallbackA(request, &RequestWatch::OnStatus); }
  DWORD_PTR Context() { return reinterpret_cast<DWORD_PTR>(this); }

 private:
  static void CALLBACK OnStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID, DWORD) {
    auto* watch = reinterpret_cast<RequestWatch*>(context);
    if (status != INTERNET_STATUS_REDIRECT || watch->m_closedTheRequest) return;
    if (++watch->m_redirects > watch->m_maxRedirects || watch->TimeIsUp()) {
      watch->m_closedTheRequest = true;
      InternetCloseHandle(handle);
    }
  }

  const int m_maxRedirects;
  const Clock::time_point m_deadline;
  int m_redirects = 0;
  bool m_closedTheRequest = false;
};

void SetTimeout(HINTERNET handle, DWORD option, std::chrono::milliseconds timeout) {
  DWORD milliseconds = static_cast<DWORD>(timeout.count());
  InternetSetOptionA(handle, option, &milliseconds, sizeof milliseconds);
}

void SetTimeouts(HINTERNET request, const RequestLimits& limits) {
  SetTimeout(request, INTERNET_OPTION_CONNECT_TIMEOUT, limits.connectTimeout);
  SetTimeout(request, INTERNET_OPTION_SEND_TIMEOUT, limits.sendTimeout);
  SetTimeout(request, INTERNET_OPTION_RECEIVE_TIMEOUT, limits.receiveTimeout);
}

// The announced body length, at most `cap`; 0 when none was announced.
// Reserving it up front spares the body the copies of growing step by step.
std::size_t AnnouncedBodySize(HINTERNET request, std::size_t cap) {
  DWORD length = 0, size = sizeof length;
  if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
    return 0;
  return std::min<std::size_t>(length, cap);
}

// Reads the body up to its end, the byte cap or the deadline, whichever comes
// first; the last two end it as a closed connection would, with what has come.
// WinINet's synchronous read waits until its whole buffer is filled, which a
// server sending a byte now and then would stretch far past the deadline, so
// each read asks only for what has already arrived.
std::string ReadBody(HINTERNET request, const RequestLimits& limits, const RequestWatch& watch) {
  std::string body;
  body.reserve(AnnouncedBodySize(request, limits.maxBodyBytes));
  char chunk[kReadChunk];
  while (body.size() < limits.maxBodyBytes && !watch.TimeIsUp()) {
    DWORD available = 0;
    if (!InternetQueryDataAvailable(request, &available, 0, 0) || available == 0) break;
    const DWORD wanted = static_cast<DWORD>(
        std::min<std::size_t>({available, kReadChunk, limits.maxBodyBytes - body.size()}));
    DWORD read = 0;
    if (!InternetReadFile(request, chunk, wanted, &read) || read == 0) break;
    body.append(chunk, read);
  }
  return body;
}

// The raw response headers, however long: WinINet reports the size it needs
// when the first buffer is too small, and the second query reads them all.
std::string QueryRawHeaders(HINTERNET request) {
  std::string headers(kBlankHeaderLength, ' ');
  DWORD size = kBlankHeaderLength;
  if (!HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, headers.data(), &size, nullptr)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::string(kBlankHeaderLength, ' ');
    headers.assign(size, ' ');
    if (!HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, headers.data(), &size, nullptr))
      return std::string(kBlankHeaderLength, ' ');
  }
  headers.resize(size);
  return headers;
}

bool HasStatusCode(HINTERNET request) {
  DWORD status = 0, size = sizeof status;
  return HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) &&
         status != 0;
}

struct Exchange {
  std::string body;
  std::string rawHeaders;
};

// Sends the prepared request and reads what comes back. A failed send (host
// not found, connection refused, closed without an answer, a redirect loop
// cut short) leaves nothing to read and no headers: the caller then sees an
// empty body and blank raw headers. Not every WinINet fails the send or the
// header query when the server closes without a status line, so the status
// code decides as well.
Exchange SendAndReceive(InternetHandle& request, const std::string& headers, const WebRequestOptions& options,
                        RequestWatch& watch) {
  const DWORD headerLength = static_cast<DWORD>(headers.size());
  BOOL sent;
  if (options.method == 0) {
    sent = HttpSendRequestA(request.Get(), headers.c_str(), headerLength, nullptr, 0);
  } else {
    sent = HttpSendRequestA(request.Get(), headers.c_str(), headerLength, const_cast<char*>(options.postBytes.data()),
                            static_cast<DWORD>(options.postBytes.size()));
  }
  Exchange exchange;
  if (watch.ClosedTheRequest()) {
    request.Release();  // the watch closed it already
    exchange.rawHeaders.assign(kBlankHeaderLength, ' ');
    return exchange;
  }
  if (!sent || !HasStatusCode(request.Get())) {
    exchange.rawHeaders.assign(kBlankHeaderLength, ' ');
    return exchange;
  }
  exchange.body = ReadBody(request.Get(), options.limits, watch);
  exchange.rawHeaders = QueryRawHeaders(request.Get());
  return exchange;
}

}  // namespace

std::string WebRequest(const std::string& url, WebRequestOptions& options) {
  // A port outside 1..65535 or not written in digits reads as 0: refused
  // before anything is sent, so no address reaches a port it did not name.
  if (UrlPort(url) == 0) return {};
  const char* verb = options.method == 1 ? "POST" : "GET";
  const std::string agent = RequestAgent(options.extraHeaders);

  Exchange exchange;
  {
    // Declared in opening order, so they close request, connection, internet.
    InternetHandle internet = OpenInternet(agent, options.proxy);
    if (!internet) return {};
    const std::string host = UrlHost(url);
    InternetHandle connection(InternetConnectA(internet.Get(), host.c_str(),
                                               static_cast<INTERNET_PORT>(UrlPort(url)), nullptr, nullptr,
                                               INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return {};
    const DWORD flags = RequestFlags(url, options.cookies ? CookieHandling::Caller : CookieHandling::WinInet,
                                     options.noRedirect ? Redirects::DoNotFollow : Redirects::Follow);
    const std::string path = UrlPath(url);
    RequestWatch watch(options.limits);
    // No referrer and no accept list here: both travel in the header text.
    InternetHandle request(HttpOpenRequestA(connection.Get(), verb, path.c_str(), "HTTP/1.1", nullptr, nullptr,
                                            flags, watch.Context()));
    if (!request) return {};
    SetTimeouts(request.Get(), options.limits);
    watch.Watch(request.Get());

    AppendDefaultHeaders(options.extraHeaders, url, options.cookies.value_or(std::string()));
    if (options.method != 0 && options.postBytes.empty()) options.postBytes = options.postText;
    exchange = SendAndReceive(request, options.extraHeaders, options, watch);
  }

  options.rawHeaders = std::move(exchange.rawHeaders);
  ResponseHeaderFacts facts = ReadResponseHeaders(options.rawHeaders);
  options.returnedCookies = std::move(facts.returnedCookies);
  if (facts.redirectTarget) options.redirectTarget = std::move(*facts.redirectTarget);
  if (options.cookies) MergeCookies(*options.cookies, options.returnedCookies);
  if (options.redirectTarget.empty()) options.redirectTarget = options.rawHeaders;
  return std::move(exchange.body);
}

std::string WebRequest(const std::string& url) {
  WebRequestOptions options;
  return WebRequest(url, options);
}
