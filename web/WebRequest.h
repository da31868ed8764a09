#pragma once
// One complete HTTP or HTTPS exchange through WinINet.
//
// Blocking; may run on any thread, several at once, as long as each caller
// uses its own options record. Opens its own internet (unless given a
// WebSession), connection and request handles and closes them before
// returning. Failures are silent: the result is
// then the empty byte string, and the options say why (failure, statusCode).
// Another thread may end a request early through a RequestCancel.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "web/InternetHandle.h"
#include "web/RequestFailure.h"
#include "web/WebProxy.h"

class RequestCancel;
class WebSession;

// How far one request may go. Every request is bounded: a server that drips,
// a body without end or a redirect loop cannot hold a caller for ever. The
// defaults are far above what any result page needs; tests shorten them.
struct RequestLimits {
  std::chrono::milliseconds connectTimeout{15000};  // for each connection attempt
  std::chrono::milliseconds sendTimeout{30000};     // for each send on the socket
  std::chrono::milliseconds receiveTimeout{30000};  // for each wait for bytes
  // The whole request, redirects included. When it passes while the body is
  // read, the request ends as if the server had closed the connection there:
  // the body read so far is returned.
  std::chrono::milliseconds deadline{60000};
  // Reading stops at this many body bytes, the same way.
  std::size_t maxBodyBytes = 32u * 1024 * 1024;
  // A request redirected more often than this ends as a failed exchange.
  int maxRedirects = 20;
};

// The optional arguments of a request. Fields marked in/out are changed in
// place, so a caller that reuses one record sees what earlier calls left.
struct WebRequestOptions {
  int method = 0;        // 1 sends a POST; any other non-zero value a GET with a body
  std::string postText;  // the body as text, used when postBytes is empty
  // Cookie pairs "a=1; b=2" to send and afterwards merged with what the
  // response set (in/out). Supplying it at all, even empty, stops WinINet
  // from sending or storing cookies of its own.
  std::optional<std::string> cookies;
  // out: pairs the response set, "; "-separated; when a cookies variable was
  // supplied, the merge leaves them without spaces ("a=1;b=deleted").
  std::string returnedCookies;
  // in/out: extra request header lines joined by CR LF without a trailing
  // CR LF; the default header lines are appended to this very text.
  std::string extraHeaders;
  // out: the Location value of the response; without one, the raw headers.
  std::string redirectTarget;
  bool noRedirect = false;  // when true WinINet does not follow redirects
  std::string postBytes;    // in/out: the body; filled from postText when empty
  // in: how the request reaches the server (WebProxy.h); direct by default.
  // An HTTP proxy carries http and https addresses alike; when it answers
  // 407 and a user name or password is given, the request is sent once more
  // with them, and a second 407 is the final response (HttpStatus).
  WebProxy proxy;
  std::string rawHeaders;  // out: the raw response headers, lines joined by CR LF
  // out: the address the exchange ended on, after every redirect followed:
  // the last one requested, whether it answered or not (a redirect to a host
  // that cannot be reached ends there). The address itself when no redirect
  // was followed; untouched when nothing was sent.
  std::string finalUrl;
  RequestLimits limits;    // in: time-outs, deadline, body cap and redirect bound
  // in: when set, another thread may end the request through it; it must
  // outlive the call. A request given one already cancelled sends nothing.
  RequestCancel* cancel = nullptr;
  // in: when set, the request goes through this session's internet handle
  // instead of opening one of its own, so that requests made one after
  // another (or at once) reuse their connections to a server (HTTP
  // keep-alive). Used only when the session was opened with the agent and
  // proxy the request would open its own with; otherwise ignored. It must
  // outlive the call.
  WebSession* session = nullptr;
  // out, set by every call: the status code of the final response, the one
  // to the last address requested (a redirect's own status when the chain
  // was cut after it); 0 when that request got no response.
  int statusCode = 0;
  // out, set by every call: why the request did not end with a usable
  // answer; None when the final response's status is below 400 and its body
  // was read to its end (or to the byte cap). A body cut short by the
  // deadline, a failed read or a cancellation is still returned as far as it
  // came, with TimedOut, the read's reason or Cancelled here.
  RequestFailure failure = RequestFailure::None;
};

// `url` begins with "http://" or "https://". Returns the response body exactly
// as received (no character conversion); empty on failure. When a handle
// cannot be opened, the address names no valid port (see UrlPort; failure
// BadAddress) or the cancel object was cancelled before the call (Cancelled),
// nothing is sent and the options are left untouched but for failure and
// statusCode.
std::string WebRequest(const std::string& url, WebRequestOptions& options);
std::string WebRequest(const std::string& url);

// One WinINet internet handle that several requests share (through
// WebRequestOptions::session), from any threads at once. WinINet keeps the
// connections that a response leaves open (HTTP/1.1 keep-alive) and hands
// them to later requests to the same server, so requests through one session
// need far fewer connections than requests that each open their own.
class WebSession {
 public:
  // Opens the session with the agent a request sends when its header text
  // names none, and `proxy` as WebRequestOptions::proxy means it. A session
  // that could not be opened is not used (requests open their own).
  explicit WebSession(WebProxy proxy = {});
  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  // The session's internet handle for a request that would open its own
  // with `agent` and `proxy`; null when it cannot serve that request.
  HINTERNET HandleFor(const std::string& agent, const WebProxy& proxy) const;

 private:
  const std::string m_agent;
  const WebProxy m_proxy;
  InternetHandle m_internet;  // empty when the session could not be opened
};
