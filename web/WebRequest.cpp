#include "web/WebRequest.h"

#include "web/Cookies.h"
#include "web/InternetHandle.h"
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

InternetHandle OpenInternet(const std::string& agent, const std::optional<std::string>& proxy) {
  if (proxy) {
    // WinINet's per-scheme syntax: the proxy serves plain-HTTP requests only.
    const std::string proxyList = "http=" + *proxy;
    return InternetHandle(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PROXY, proxyList.c_str(), "", 0));
  }
  return InternetHandle(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, "", "", 0));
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
// when that much has come, without asking WinINet once more.
std::string ReadBody(HINTERNET request, const RequestLimits& limits, Clock::time_point deadline) {
  const std::optional<std::size_t> announced = AnnouncedBodySize(request);
  const std::size_t limit = std::min(announced.value_or(limits.maxBodyBytes), limits.maxBodyBytes);
  std::string body;
  if (announced) body.reserve(limit);
  char chunk[kReadChunk];
  while (body.size() < limit && Clock::now() < deadline) {
    DWORD available = 0;
    if (!InternetQueryDataAvailable(request, &available, 0, 0) || available == 0) break;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>({available, kReadChunk, limit - body.size()}));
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

// Where a redirect response points, made absolute against the address it
// answered; nothing when it has no Location.
std::optional<std::string> RedirectAddress(HINTERNET request, const std::string& from) {
  DWORD size = 0;
  HttpQueryInfoA(request, HTTP_QUERY_LOCATION, nullptr, &size, nullptr);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
  std::string location(size, '\0');
  if (!HttpQueryInfoA(request, HTTP_QUERY_LOCATION, location.data(), &size, nullptr)) return std::nullopt;
  location.resize(size);
  // The combined address is never longer than both texts together.
  DWORD combinedSize = static_cast<DWORD>(from.size() + location.size() + 16);
  std::string combined(combinedSize, '\0');
  if (!InternetCombineUrlA(from.c_str(), location.c_str(), combined.data(), &combinedSize, ICU_NO_ENCODE))
    return std::nullopt;
  combined.resize(combinedSize);
  return combined;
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
// when it is null.
bool Send(HINTERNET request, const std::string& headers, const std::string* body) {
  const DWORD headerLength = static_cast<DWORD>(headers.size());
  if (!body) return HttpSendRequestA(request, headers.c_str(), headerLength, nullptr, 0);
  return HttpSendRequestA(request, headers.c_str(), headerLength, const_cast<char*>(body->data()),
                          static_cast<DWORD>(body->size()));
}

struct Exchange {
  std::string body;
  std::string rawHeaders;
};

// What the caller sees of an exchange that produced no response: an empty
// body and blank raw headers.
Exchange FailedExchange() { return {std::string(), std::string(kBlankHeaderLength, ' ')}; }

}  // namespace

std::string WebRequest(const std::string& url, WebRequestOptions& options) {
  // A port outside 1..65535 or not written in digits reads as 0: refused
  // before anything is sent, so no address reaches a port it did not name.
  if (UrlPort(url) == 0) return {};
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
    // Declared before the hop, so it closes last.
    InternetHandle internet = OpenInternet(agent, options.proxy);
    if (!internet) return {};
    std::optional<Hop> hop = OpenHop(internet.Get(), url, verb, flagsFor(url), limits);
    if (!hop) return {};

    AppendDefaultHeaders(options.extraHeaders, url, options.cookies.value_or(std::string()));
    if (options.method != 0 && options.postBytes.empty()) options.postBytes = options.postText;
    const std::string* body = options.method != 0 ? &options.postBytes : nullptr;

    for (int redirect = 0;; ++redirect) {
      // Not every WinINet fails the send when the server closes without a
      // status line, so the status code decides as well.
      const DWORD status = Send(hop->request.Get(), options.extraHeaders, body) ? StatusCode(hop->request.Get()) : 0;
      if (status == 0) {
        exchange = FailedExchange();
        break;
      }
      std::optional<std::string> next;
      if (redirects == Redirects::Follow && IsRedirectStatus(status)) next = RedirectAddress(hop->request.Get(), address);
      if (!next) {
        exchange.body = ReadBody(hop->request.Get(), limits, deadline);
        exchange.rawHeaders = QueryRawHeaders(hop->request.Get());
        break;
      }
      // A redirect too many, past the deadline or to a port nobody named
      // ends the exchange as a failed one.
      if (redirect == limits.maxRedirects || Clock::now() >= deadline || UrlPort(*next) == 0) {
        exchange = FailedExchange();
        break;
      }
      if (RedirectDropsTheBody(status) && body) {
        verb = "GET";
        body = nullptr;
      }
      address = std::move(*next);
      hop.reset();
      hop = OpenHop(internet.Get(), address, verb, flagsFor(address), limits);
      if (!hop) {
        exchange = FailedExchange();
        break;
      }
    }
  }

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
