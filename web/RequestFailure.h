#pragma once
// Why a web request did not end with a usable answer. Windows-free, so that
// the texts a search shows (app/SearchStatus) can name the reason without
// pulling in WinINet.

enum class RequestFailure {
  None,               // a final response with a status below 400 arrived
  BadAddress,         // the address names no valid port or cannot be parsed
  CannotResolve,      // the host name could not be resolved
  ConnectionRefused,  // no server accepted the connection
  // A connect, send or receive time-out passed, or the request's deadline
  // (redirects included) did.
  TimedOut,
  HttpStatus,        // the final response's status is 400 or more
  TooManyRedirects,  // redirected more often than the request's bound allows
  // A redirect whose Location is longer than kMaxRedirectLocation (web/Url.h)
  // or leads to no http or https address with a host; it is not followed.
  BadRedirect,
  Cancelled,         // ended through its RequestCancel
  Other,             // any other failure: a closed connection, a broken answer
};
