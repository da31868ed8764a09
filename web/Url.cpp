#include "web/Url.h"

#include "web/Text.h"

namespace {

std::string CutPort(std::string host) {
  int colon = FindText(host, ":");
  if (colon != kNotFound) host.resize(static_cast<std::size_t>(colon - 1));
  return host;
}

// The value of the leading decimal digits; 0 when there are none.
int LeadingNumber(std::string_view text) {
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > 0x7FFFFFFF) return 0;  // no real port; treat as not a number
  }
  return static_cast<int>(value);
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
    if (mainDomain) {
      auto labels = SplitText(host, ".");
      if (labels.size() > 1) host = labels[labels.size() - 2] + "." + labels.back();
    }
  }
  return keepPort ? host : CutPort(std::move(host));
}

int UrlPort(std::string_view address) {
  std::string host = UrlHost(address, false, true);
  int colon = FindTextReverse(host, ":");
  if (colon != kNotFound) return LeadingNumber(std::string_view(host).substr(colon));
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
