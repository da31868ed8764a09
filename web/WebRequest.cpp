#include "web/WebRequest.h"

#include "web/Cookies.h"
#include "web/InternetHandle.h"
#include "web/Url.h"
#include "web/WebRequestRules.h"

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

std::string ReadBody(HINTERNET request) {
  std::string body;
  char chunk[kReadChunk];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request, chunk, kReadChunk, &read) || read == 0) break;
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
// not found, connection refused, closed without an answer) leaves nothing to
// read and no headers: the caller then sees an empty body and blank raw
// headers. Not every WinINet fails the send or the header query when the
// server closes without a status line, so the status code decides as well.
Exchange SendAndReceive(HINTERNET request, const std::string& headers, const WebRequestOptions& options) {
  const DWORD headerLength = static_cast<DWORD>(headers.size());
  BOOL sent;
  if (options.method == 0) {
    sent = HttpSendRequestA(request, headers.c_str(), headerLength, nullptr, 0);
  } else {
    sent = HttpSendRequestA(request, headers.c_str(), headerLength, const_cast<char*>(options.postBytes.data()),
                            static_cast<DWORD>(options.postBytes.size()));
  }
  Exchange exchange;
  if (!sent || !HasStatusCode(request)) {
    exchange.rawHeaders.assign(kBlankHeaderLength, ' ');
    return exchange;
  }
  exchange.body = ReadBody(request);
  exchange.rawHeaders = QueryRawHeaders(request);
  return exchange;
}

}  // namespace

std::string WebRequest(const std::string& url, WebRequestOptions& options) {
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
    // No referrer and no accept list here: both travel in the header text.
    InternetHandle request(HttpOpenRequestA(connection.Get(), verb, path.c_str(), "HTTP/1.1", nullptr, nullptr,
                                            flags, 0));
    if (!request) return {};

    AppendDefaultHeaders(options.extraHeaders, url, options.cookies.value_or(std::string()));
    if (options.method != 0 && options.postBytes.empty()) options.postBytes = options.postText;
    exchange = SendAndReceive(request.Get(), options.extraHeaders, options);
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
