#include "web/WebProxy.h"

std::string ProxyAddress(const WebProxy& proxy) {
  if (proxy.mode != ProxyMode::Http) return {};
  return proxy.host + ":" + std::to_string(proxy.port);
}

std::string WinInetProxyList(const WebProxy& proxy) {
  if (proxy.mode != ProxyMode::Http) return {};
  // A bare "host:port" would serve every scheme as well, but WinINet then
  // also sends ftp and gopher that way; the per-scheme list says exactly
  // which requests the proxy carries (InternetOpen, lpszProxy).
  const std::string address = ProxyAddress(proxy);
  return "http=" + address + " https=" + address;
}
