#include "web/WebRequest.h"

#include "web/Cookies.h"
#include "web/InternetHandle.h"
#include "web/RequestCancel.h"
#include "web/Url.h"
#include "web/WebRequestRules.h"

#include <algorithm>
#include <chrono>
#include <optional>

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

InternetHandle OpenInternet(const std::string& agent, const WebProxy& proxy) {
  switch (proxy.mode) {
    case ProxyMode::Http: {
      // No bypass list: every address goes through the proxy, loopback
      // ones included.
      const std::string proxyList = WinInetProxyList(proxy);
      return InternetHandle(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PROXY, proxyList.c_str(), "", 0));
    }
    case ProxyMode::System:
      return InternetHandle(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    case ProxyMode::Direct:
      break;
  }
  return InternetHandle(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, "", "", 0));
}

bool HasProxyCredentials(const WebProxy& proxy) {
  return proxy.mode == ProxyMode::Http && (!proxy.user.empty() || !proxy.password.empty());
}

// WinINet answers a proxy's 407 with these only when they are set on the
// request handle itself (INTERNET_OPTION_PROXY_USERNAME and _PASSWORD).
void SetProxyCredentials(HINTERNET request, const WebProxy& proxy) {
  InternetSetOptionA(request, INTERNET_OPTION_PROXY_USERNAME, const_cast<char*>(proxy.user.c_str()),
                     static_cast<DWORD>(proxy.user.size()));
  InternetSetOptionA(request, INTERNET_OPTION_PROXY_PASSWORD, const_cast<char*>(proxy.password.c_str()),
                     static_cast<DWORD>(proxy.password.size()));
}

using Clock = std::chrono::steady_clock;

void SetTimeout(HINTERNET handle, DWORD option, std::chrono::milliseconds timeout) {
  DWORD milliseconds = static_cast<DWORD>(timeout.count());
  InternetSetOptionA(handle, option, &milliseconds, sizeof milliseconds);
}

void SetTimeouts(HINTERNET request, const RequestLimits& limits) {
  SetTimeout(request, INTERNET_OPTION_CONNECT_TIMEOUT, limits.connectTimeout);
  SetTimeout(request, INTERNET_OPTION_SEND_TIMEOUT, limits.sendTimeout);
  SetTimeout(request, INTERNET_OPTION_RECEIVE_TIMEOUT, limits.receiveTimeout);
}

// What a failed WinINet call's error code means to the caller. WinINet
// reports a refused connection as ERROR_INTERNET_CANNOT_CONNECT, a name the
// resolver does not know as ERROR_INTERNET_NAME_NOT_RESOLVED and a time-out
// as ERROR_INTERNET_TIMEOUT. Wine 8's WinINet reports a receive time-out
// while waiting for the status line as ERROR_INTERNET_CONNECTION_ABORTED
// instead, the code a reset connection also gives; a call that failed so
// only after waiting the whole receive time-out is taken as timed out.
RequestFailure FailureOf(DWORD error, std::chrono::milliseconds waited, const RequestLimits& limits) {
  switch (error) {
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
      return RequestFailure::CannotResolve;
    case ERROR_INTERNET_CANNOT_CONNECT:
      return RequestFailure::ConnectionRefused;
    case ERROR_INTERNET_TIMEOUT:
      return RequestFailure::TimedOut;
    case ERROR_INTERNET_CONNECTION_ABORTED:
      return waited >= limits.receiveTimeout ? RequestFailure::TimedOut : RequestFailure::Other;
    case ERROR_INTERNET_INVALID_URL:
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
      return RequestFailure::BadAddress;
    default:
      return RequestFailure::Other;
  }
}

struct CallResult {
  bool succeeded = false;
  RequestFailure failure = RequestFailure::None;  // when it did not succeed
};

// Runs one blocking call on the request handle, lent to the cancel object for
// its duration. A request cancelled before the call makes no call at all.
template <typename BlockingCall>
CallResult Call(RequestCancel* cancel, InternetHandle& request, const RequestLimits& limits, BlockingCall call) {
  CancellableCall lent(cancel, request);
  if (!lent.Handle()) return {false, RequestFailure::Cancelled};
  const Clock::time_point start = Clock::now();
  const bool succeeded = call(lent.Handle());
  const DWORD error = succeeded ? ERROR_SUCCESS : GetLastError();
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  if (lent.Finish() || (cancel && cancel->Cancelled())) return {false, RequestFailure::Cancelled};
  if (succeeded) return {true, RequestFailure::None};
  return {false, FailureOf(error, waited, limits)};
}

// The announced body length, if the response has one.
std::optional<std::size_t> AnnouncedBodySize(HINTERNET request) {
  DWORD length = 0, size = sizeof length;
  if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
    return std::nullopt;
  return length;
}

// Reads the body up to its end, the byte cap or the deadline, whichever comes
// first; the last two end it as a closed connection would, with what has come.
// WinINet's synchronous read waits until its whole buffer is filled, which a
// server sending a byte now and then would stretch far past the deadline, so
// each read asks only for what has already arrived. A body of announced length
// is reserved up front (sparing the copies of growing step by step) and ends
// when that much has come, without asking WinINet once more. A failed read,
// the deadline and a cancellation are reported in `failure`; the body read so
// far is returned in every case.
std::string ReadBody(InternetHandle& request, const RequestLimits& limits, Clock::time_point deadline,
                     RequestCancel* cancel, RequestFailure& failure) {
  const std::optional<std::size_t> announced = AnnouncedBodySize(request.Get());
  const std::size_t limit = std::min(announced.value_or(limits.maxBodyBytes), limits.maxBodyBytes);
  std::string body;
  if (announced) body.reserve(limit);
  char chunk[kReadChunk];
  while (body.size() < limit) {
    if (Clock::now() >= deadline) {
      failure = RequestFailure::TimedOut;
      break;
    }
    DWORD available = 0;
    CallResult asked = Call(cancel, request, limits, [&](HINTERNET handle) {
      return InternetQueryDataAvailable(handle, &available, 0, 0) != FALSE;
    });
    if (!asked.succeeded || available == 0) {
      if (!asked.succeeded) failure = asked.failure;
      break;
    }
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>({available, kReadChunk, limit - body.size()}));
    DWORD read = 0;
    CallResult got = Call(cancel, request, limits, [&](HINTERNET handle) {
      return InternetReadFile(handle, chunk, wanted, &read) != FALSE;
    });
    if (!got.succeeded || read == 0) {
      if (!got.succeeded) failure = got.failure;
      break;
    }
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

DWORD StatusCode(HINTERNET request) {
  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) return 0;
  return status;
}

// The statuses WinINet follows on its own (RFC 9110 15.4; 308 from RFC 7538).
bool IsRedirectStatus(DWORD status) {
  return status == HTTP_STATUS_MOVED || status == HTTP_STATUS_REDIRECT || status == HTTP_STATUS_REDIRECT_METHOD ||
         status == HTTP_STATUS_REDIRECT_KEEP_VERB || status == 308;
}

// After 301, 302 and 303 the next request is a GET without a body, as
// WinINet and browsers do; 307 and 308 keep the verb and the body.
bool RedirectDropsTheBody(DWORD status) { return status != HTTP_STATUS_REDIRECT_KEEP_VERB && status != 308; }

// The Location value of a redirect response; nothing when it has none.
std::optional<std::string> RedirectLocation(HINTERNET request) {
  DWORD size = 0;
  HttpQueryInfoA(request, HTTP_QUERY_LOCATION, nullptr, &size, nullptr);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
  std::string location(size, '\0');
  if (!HttpQueryInfoA(request, HTTP_QUERY_LOCATION, location.data(), &size, nullptr)) return std::nullopt;
  location.resize(size);
  return location;
}

// One exchange with one address: its connection and request handles,
// declared in opening order so they close request first.
struct Hop {
  InternetHandle connection;
  InternetHandle request;
};

std::optional<Hop> OpenHop(HINTERNET internet, const std::string& url, const char* verb, DWORD flags,
                           const RequestLimits& limits) {
  Hop hop;
  const std::string host = UrlHost(url);
  hop.connection = InternetHandle(InternetConnectA(internet, host.c_str(), static_cast<INTERNET_PORT>(UrlPort(url)),
                                                   nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  if (!hop.connection) return std::nullopt;
  const std::string path = UrlPath(url);
  // No referrer and no accept list here: both travel in the header text.
  hop.request = InternetHandle(
      HttpOpenRequestA(hop.connection.Get(), verb, path.c_str(), "HTTP/1.1", nullptr, nullptr, flags, 0));
  if (!hop.request) return std::nullopt;
  SetTimeouts(hop.request.Get(), limits);
  return hop;
}

// Sends the request with the header text and `body`, or with no body at all
// when it is null; the request handle is lent to the cancel object meanwhile.
CallResult Send(RequestCancel* cancel, InternetHandle& request, const RequestLimits& limits, const std::string& headers,
               const std::string* body) {
  const DWORD headerLength = static_cast<DWORD>(headers.size());
  return Call(cancel, request, limits, [&](HINTERNET handle) {
    if (!body) return HttpSendRequestA(handle, headers.c_str(), headerLength, nullptr, 0) != FALSE;
    return HttpSendRequestA(handle, headers.c_str(), headerLength, const_cast<char*>(body->data()),
                            static_cast<DWORD>(body->size())) != FALSE;
  });
}

// Reads what is left of a response that will not be returned, so the
// request handle can be sent again.
void DiscardBody(InternetHandle& request, RequestCancel* cancel, const RequestLimits& limits) {
  DWORD read = 0;
  char chunk[kReadChunk];
  for (;;) {
    const CallResult got = Call(cancel, request, limits, [&](HINTERNET handle) {
      return InternetReadFile(handle, chunk, sizeof chunk, &read) != FALSE;
    });
    if (!got.succeeded || read == 0) return;
  }
}

// Send, and once more when the proxy asks for credentials (407) and the
// caller gave some: a proxy names its scheme only in that answer, so WinINet
// sends the credentials on the second request (RFC 9110 11.7.1).
CallResult SendThroughProxy(RequestCancel* cancel, InternetHandle& request, const RequestLimits& limits,
                            const std::string& headers, const std::string* body, const WebProxy& proxy) {
  const bool credentials = HasProxyCredentials(proxy);
  if (credentials) SetProxyCredentials(request.Get(), proxy);
  CallResult sent = Send(cancel, request, limits, headers, body);
  if (!sent.succeeded || !credentials || StatusCode(request.Get()) != HTTP_STATUS_PROXY_AUTH_REQ) return sent;
  DiscardBody(request, cancel, limits);
  if (!request) return {false, RequestFailure::Cancelled};
  return Send(cancel, request, limits, headers, body);
}

struct Exchange {
  std::string body;
  std::string rawHeaders;
  DWORD status = 0;  // of the last response that arrived for the last address
  RequestFailure failure = RequestFailure::None;
};

// What the caller sees of an exchange that produced no usable response: an
// empty body and blank raw headers, with the reason.
Exchange FailedExchange(RequestFailure failure, DWORD status = 0) {
  return {std::string(), std::string(kBlankHeaderLength, ' '), status, failure};
}

// The failure a final response stands for on its own.
RequestFailure StatusFailure(DWORD status) {
  return status >= 400 ? RequestFailure::HttpStatus : RequestFailure::None;
}

// Ends a request that sent nothing: only the failure fields change.
std::string NothingSent(WebRequestOptions& options, RequestFailure failure) {
  options.statusCode = 0;
  options.failure = failure;
  return {};
}

}  // namespace

std::string WebRequest(const std::string& url, WebRequestOptions& options) {
  // A port outside 1..65535 or not written in digits reads as 0: refused
  // before anything is sent, so no address reaches a port it did not name.
  if (UrlPort(url) == 0) return NothingSent(options, RequestFailure::BadAddress);
  RequestCancel* cancel = options.cancel;
  if (cancel && cancel->Cancelled()) return NothingSent(options, RequestFailure::Cancelled);
  const char* verb = options.method == 1 ? "POST" : "GET";
  const std::string agent = RequestAgent(options.extraHeaders);
  const RequestLimits& limits = options.limits;
  const Clock::time_point deadline = Clock::now() + limits.deadline;
  const CookieHandling cookies = options.cookies ? CookieHandling::Caller : CookieHandling::WinInet;
  const Redirects redirects = options.noRedirect ? Redirects::DoNotFollow : Redirects::Follow;
  // Redirects are followed here rather than by WinINet, which (in Wine at
  // least) follows a redirect loop for ever and cannot be stopped from its
  // status callback: every hop is one exchange of its own, counted, timed
  // and checked like the first. Each hop sends the same header text and uses
  // the same cookie handling, so WinINet's cookie store sees every response.
  auto flagsFor = [&](const std::string& address) {
    return RequestFlags(address, cookies, redirects) | kFlagNoAutoRedirect;
  };

  Exchange exchange;
  std::string address = url;
  {
    // Declared before the hop, so it closes last; empty when the request
    // goes through the caller's session.
    InternetHandle ownInternet;
    HINTERNET internet = options.session ? options.session->HandleFor(agent, options.proxy) : nullptr;
    if (!internet) {
      ownInternet = OpenInternet(agent, options.proxy);
      internet = ownInternet.Get();
    }
    if (!internet) return NothingSent(options, RequestFailure::Other);
    std::optional<Hop> hop = OpenHop(internet, url, verb, flagsFor(url), limits);
    if (!hop) return NothingSent(options, RequestFailure::Other);

    AppendDefaultHeaders(options.extraHeaders, url, options.cookies.value_or(std::string()));
    if (options.method != 0 && options.postBytes.empty()) options.postBytes = options.postText;
    const std::string* body = options.method != 0 ? &options.postBytes : nullptr;

    for (int redirect = 0;; ++redirect) {
      const CallResult sent =
          SendThroughProxy(cancel, hop->request, limits, options.extraHeaders, body, options.proxy);
      if (!sent.succeeded) {
        exchange = FailedExchange(sent.failure);
        break;
      }
      // Not every WinINet fails the send when the server closes without a
      // status line, so the status code decides as well.
      const DWORD status = StatusCode(hop->request.Get());
      if (status == 0) {
        exchange = FailedExchange(RequestFailure::Other);
        break;
      }
      std::optional<std::string> location;
      if (redirects == Redirects::Follow && IsRedirectStatus(status)) location = RedirectLocation(hop->request.Get());
      if (!location) {
        exchange.status = status;
        exchange.failure = StatusFailure(status);
        exchange.body = ReadBody(hop->request, limits, deadline, cancel, exchange.failure);
        // A cancellation during the body leaves no handle to read the headers from.
        exchange.rawHeaders =
            hop->request ? QueryRawHeaders(hop->request.Get()) : std::string(kBlankHeaderLength, ' ');
        break;
      }
      // A redirect too many, past the deadline, to no http address or to a
      // port nobody named ends the exchange as a failed one. The target is
      // resolved by our own code, not by InternetCombineUrlA: Wine's faults
      // on write access for a combined address of about 2,070 to 2,105
      // characters and, for longer ones, yields the base's folder instead.
      if (redirect == limits.maxRedirects) {
        exchange = FailedExchange(RequestFailure::TooManyRedirects, status);
        break;
      }
      if (Clock::now() >= deadline) {
        exchange = FailedExchange(RequestFailure::TimedOut, status);
        break;
      }
      std::optional<std::string> next = RedirectTarget(address, *location);
      if (!next) {
        exchange = FailedExchange(RequestFailure::BadRedirect, status);
        break;
      }
      if (UrlPort(*next) == 0) {
        exchange = FailedExchange(RequestFailure::BadAddress, status);
        break;
      }
      if (RedirectDropsTheBody(status) && body) {
        verb = "GET";
        body = nullptr;
      }
      address = std::move(*next);
      hop.reset();
      hop = OpenHop(internet, address, verb, flagsFor(address), limits);
      if (!hop) {
        exchange = FailedExchange(RequestFailure::Other);
        break;
      }
    }
  }

  options.statusCode = static_cast<int>(exchange.status);
  options.failure = exchange.failure;
  options.finalUrl = std::move(address);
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

WebSession::WebSession(WebProxy proxy)
    : m_agent(RequestAgent(std::string_view())),
      m_proxy(std::move(proxy)),
      m_internet(OpenInternet(m_agent, m_proxy)) {}

HINTERNET WebSession::HandleFor(const std::string& agent, const WebProxy& proxy) const {
  if (agent != m_agent || proxy != m_proxy) return nullptr;
  return m_internet.Get();
}
