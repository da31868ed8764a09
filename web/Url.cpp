#include "web/Url.h"

#include "web/Text.h"

namespace {

// Ports run from 1 to 65535.
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;

// A bracketed IPv6 literal: "[::1]" or "[::1]:8080".
bool IsBracketed(std::string_view host) { return !host.empty() && host.front() == '['; }

// The host without its port: the text inside the brackets of an IPv6
// literal, else the text before the first ":". A bracket that is never
// closed leaves the host as it is (its port then reads as 0, so nothing
// connects to it).
std::string CutPort(std::string host) {
  if (IsBracketed(host)) {
    const auto close = host.find(']');
    return close == std::string::npos ? host : host.substr(1, close - 1);
  }
  int colon = FindText(host, ":");
  if (colon != kNotFound) host.resize(static_cast<std::size_t>(colon - 1));
  return host;
}

// A port written as decimal digits only, within 1..65535; 0 for anything
// else (empty, a sign, a letter, too large), so that an address can never
// reach a port it did not name by being cut to 16 bits.
int PortNumber(std::string_view text) {
  if (text.empty()) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > kHighestPort) return 0;
  }
  return value < kLowestPort ? 0 : value;
}

// The port text of a host part kept with its port, or nullopt when it names
// none: after "]:" for an IPv6 literal, else after the only ":". Something
// that is neither (text after the bracket, a second colon) gives "" so that
// it reads as an invalid port.
std::optional<std::string_view> PortText(std::string_view host) {
  if (IsBracketed(host)) {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return std::string_view();
    const std::string_view rest = host.substr(close + 1);
    if (rest.empty()) return std::nullopt;
    return rest.front() == ':' ? rest.substr(1) : std::string_view();
  }
  const auto colon = host.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  if (host.find(':', colon + 1) != std::string_view::npos) return std::string_view();
  return host.substr(colon + 1);
}

std::string HostByLevels(std::string address, bool mainDomain, int levels) {
  address = ReplaceAll(ReplaceAll(address, "http://", ""), "https://", "");
  int slash = FindText(address, "/");
  if (slash != kNotFound) address.resize(static_cast<std::size_t>(slash - 1));
  // Each reverse search looks only at the text before the previous hit; a
  // failed search (kNotFound) makes the next one look at the whole text again.
  int p = static_cast<int>(address.size()) + 1;
  for (int i = 0; i < levels; ++i) p = FindTextReverse(address, ".", p);
  int q = FindTextReverse(address, ".", p);
  if (mainDomain) return q == kNotFound ? address : Mid(address, q + 1);
  int r = FindTextReverse(address, ".", q);
  if (q == kNotFound || r == kNotFound) return address;
  return Mid(address, r + 1);
}

}  // namespace

bool IsHttpsAddress(std::string_view address) { return LowerText(Mid(address, 1, 5)) == "https"; }

std::string UrlHost(std::string_view address, bool mainDomain, bool keepPort,
                    std::optional<int> levels) {
  std::string lower = LowerText(address);
  std::string host;
  if (levels) {
    host = HostByLevels(lower, mainDomain, *levels);
  } else {
    if (lower.empty() || lower.back() != '/') lower += '/';
    if (Mid(lower, 1, 8) == "https://") {
      host = TextBetween(lower, "https://", "/");
    } else {
      if (FindText(lower, "http://") == kNotFound) lower.insert(0, "http://");
      host = TextBetween(lower, "http://", "/");
    }
    if (mainDomain && !IsBracketed(host)) {
      auto labels = SplitText(host, ".");
      if (labels.size() > 1) host = labels[labels.size() - 2] + "." + labels.back();
    }
  }
  return keepPort ? host : CutPort(std::move(host));
}

int UrlPort(std::string_view address) {
  const std::string host = UrlHost(address, false, true);
  if (const auto text = PortText(host)) return PortNumber(*text);
  return IsHttpsAddress(address) ? 443 : 80;
}

std::string UrlPath(std::string_view address) {
  std::string host = UrlHost(address);
  // The host is looked for after the scheme: a short host name such as "h"
  // or "tp" also occurs inside "https://".
  int scheme = FindText(address, "://");
  int from = scheme == kNotFound ? 1 : scheme + 3;
  int at = FindText(address, host, from, CaseSense::Insensitive);
  int slash = FindText(address, "/", at, CaseSense::Insensitive);
  if (slash <= 0) return "/";
  return Mid(address, slash);
}
