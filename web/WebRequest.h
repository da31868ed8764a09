#pragma once
// One complete HTTP or HTTPS exchange through WinINet.
//
// Blocking; may run on any thread, several at once, as long as each caller
// uses its own options record. Opens its own internet, connection and request
// handles and closes them before returning. Failures are silent: the result is
// then the empty byte string.

#include <optional>
#include <string>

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
  // "host:port" of a proxy for plain-HTTP requests; only whether it is set counts.
  std::optional<std::string> proxy;
  std::string rawHeaders;  // out: the raw response headers, lines joined by CR LF
};

// `url` begins with "http://" or "https://". Returns the response body exactly
// as received (no character conversion); empty on failure. When a handle
// cannot be opened the options are left untouched.
std::string WebRequest(const std::string& url, WebRequestOptions& options);
std::string WebRequest(const std::string& url);
