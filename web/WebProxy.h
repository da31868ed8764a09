#pragma once
// How a web request reaches the network: directly, through the system's
// Internet Options, or through an HTTP proxy that carries both http and
// https addresses (https through CONNECT). Windows-free: the settings and
// the texts that name a proxy use it without WinINet.

#include <string>

enum class ProxyMode {
  Direct,  // no proxy at all, whatever the system is set to
  System,  // the proxy the user's Internet Options name (WinINet's preconfigured access)
  Http,    // the HTTP proxy at host:port below
};

struct WebProxy {
  ProxyMode mode = ProxyMode::Direct;
  std::string host;  // ProxyMode::Http: a host name or address, without a scheme
  int port = 0;      // ProxyMode::Http: 1..65535
  // Given to the proxy when it answers 407; both empty: none are given.
  std::string user;
  std::string password;

  bool operator==(const WebProxy&) const = default;
};

// "host:port" of an HTTP proxy; empty for any other mode.
std::string ProxyAddress(const WebProxy& proxy);

// WinINet's proxy list for an HTTP proxy, naming it for both schemes
// ("http=host:port https=host:port"); empty for any other mode.
std::string WinInetProxyList(const WebProxy& proxy);
