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

// The five components of a URI reference (RFC 3986 section 3); a missing
// component differs from an empty one ("http://a/?" has an empty query).
struct UriParts {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsSchemeCharacter(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The length of the scheme `text` opens with, before its ":", or 0 when it
// opens with none (RFC 3986 3.1).
std::size_t SchemeLength(std::string_view text) {
  if (text.empty() || !IsAsciiLetter(text.front())) return 0;
  std::size_t n = 1;
  while (n < text.size() && IsSchemeCharacter(text[n])) ++n;
  return n < text.size() && text[n] == ':' ? n : 0;
}

// Splits a reference into its components the way the regular expression of
// RFC 3986 appendix B does, with the scheme held to its grammar.
UriParts SplitUri(std::string_view text) {
  UriParts parts;
  if (const std::size_t scheme = SchemeLength(text)) {
    parts.scheme = std::string(text.substr(0, scheme));
    text.remove_prefix(scheme + 1);
  }
  if (const auto hash = text.find('#'); hash != std::string_view::npos) {
    parts.fragment = std::string(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  if (const auto question = text.find('?'); question != std::string_view::npos) {
    parts.query = std::string(text.substr(question + 1));
    text = text.substr(0, question);
  }
  if (text.substr(0, 2) == "//") {
    text.remove_prefix(2);
    const auto slash = text.find('/');
    parts.authority = std::string(text.substr(0, slash));
    text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
  }
  parts.path = std::string(text);
  return parts;
}

// Drops the last segment of `output` and the "/" before it (RFC 3986 5.2.4, 2C).
void RemoveLastSegment(std::string& output) {
  const auto slash = output.rfind('/');
  output.resize(slash == std::string::npos ? 0 : slash);
}

// RFC 3986 5.2.4: interprets "." and ".." segments, moving the path from the
// input to the output one segment at a time.
std::string RemoveDotSegments(std::string_view input) {
  std::string output;
  auto startsWith = [&](std::string_view prefix) { return input.substr(0, prefix.size()) == prefix; };
  while (!input.empty()) {
    if (startsWith("../")) {
      input.remove_prefix(3);
    } else if (startsWith("./") || startsWith("/./")) {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (startsWith("/../")) {
      input.remove_prefix(3);
      RemoveLastSegment(output);
    } else if (input == "/..") {
      input = "/";
      RemoveLastSegment(output);
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      const auto end = input.find('/', 1);
      const std::size_t length = end == std::string_view::npos ? input.size() : end;
      output += input.substr(0, length);
      input.remove_prefix(length);
    }
  }
  return output;
}

// RFC 3986 5.2.3: a relative path joined to the base's folder.
std::string MergePaths(const UriParts& base, std::string_view path) {
  if (base.authority && base.path.empty()) return "/" + std::string(path);
  const auto slash = base.path.rfind('/');
  if (slash == std::string::npos) return std::string(path);
  return base.path.substr(0, slash + 1) + std::string(path);
}

// RFC 3986 5.2.2, strict form.
UriParts Resolve(std::string_view baseText, std::string_view referenceText) {
  const UriParts base = SplitUri(baseText);
  UriParts reference = SplitUri(referenceText);
  UriParts target;
  if (reference.scheme) {
    target = std::move(reference);
    target.path = RemoveDotSegments(target.path);
    return target;
  }
  target.scheme = base.scheme;
  target.fragment = std::move(reference.fragment);
  if (reference.authority) {
    target.authority = std::move(reference.authority);
    target.path = RemoveDotSegments(reference.path);
    target.query = std::move(reference.query);
    return target;
  }
  target.authority = base.authority;
  if (reference.path.empty()) {
    target.path = base.path;
    target.query = reference.query ? std::move(reference.query) : base.query;
  } else {
    target.path = RemoveDotSegments(reference.path.front() == '/' ? reference.path
                                                                  : MergePaths(base, reference.path));
    target.query = std::move(reference.query);
  }
  return target;
}

enum class Fragment { Keep, Drop };

// RFC 3986 5.3: the components joined back into one reference.
std::string Recompose(const UriParts& parts, Fragment fragment) {
  std::string text;
  if (parts.scheme) text += *parts.scheme + ":";
  if (parts.authority) text += "//" + *parts.authority;
  text += parts.path;
  if (parts.query) text += "?" + *parts.query;
  if (parts.fragment && fragment == Fragment::Keep) text += "#" + *parts.fragment;
  return text;
}

}  // namespace

std::string ResolveReference(std::string_view base, std::string_view reference) {
  return Recompose(Resolve(base, reference), Fragment::Keep);
}

std::optional<std::string> RedirectTarget(std::string_view from, std::string_view location) {
  if (location.size() > kMaxRedirectLocation) return std::nullopt;
  const UriParts target = Resolve(from, location);
  if (!target.scheme || !target.authority || target.authority->empty()) return std::nullopt;
  const std::string scheme = LowerText(*target.scheme);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  return Recompose(target, Fragment::Drop);
}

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
