/*
 * Parses the settings file text into a Settings value and writes one back as text. ParseSettings
 * caps the bytes and splits them into well-formed key=value lines, with the last occurrence of
 * each key winning. It then reads each known setting from that map, keeping the default whenever a
 * value fails its check; the window and proxy groups are taken whole or not at all. Keys it does
 * not know are kept in first-seen order, and SerializeSettings writes them after the known ones,
 * mapping enums to names through the same tables the reader uses.
 */
#include "app/Settings.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "app/BuildSettings.h"
#include "web/Base64.h"
#include "web/Utf8.h"

// Sections: values · reading · writing.

namespace {

// ---- values --------------------------------------------------------------------------

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeaderComment = "# Qavlux settings: UTF-8, one key=value a line";
constexpr int kMinWindowCoordinate = -32768;
constexpr int kMaxWindowCoordinate = 32767;
constexpr std::size_t kMaxKeyBytes = 64;
constexpr std::size_t kMaxHostBytes = 253;

struct Name {
  std::string_view text;
  int value;
};

// Name tables shared by reading and writing, so a value written as a name reads back as the same
// enumerator.
constexpr Name kDriveNames[] = {
    {"baidu", static_cast<int>(DriveChoice::Baidu)},
    {"huawei", static_cast<int>(DriveChoice::Huawei)},
    {"115", static_cast<int>(DriveChoice::Drive115)},
    {"custom", static_cast<int>(DriveChoice::Custom)},
};
constexpr Name kProxyNames[] = {
    {"none", static_cast<int>(ProxyMode::Direct)},
    {"system", static_cast<int>(ProxyMode::System)},
    {"http", static_cast<int>(ProxyMode::Http)},
};

template <std::size_t N>
std::optional<int> ValueOfName(const Name (&names)[N], std::string_view text) {
  for (const Name& name : names)
    if (name.text == text) return name.value;
  return std::nullopt;
}

template <std::size_t N>
std::string_view NameOfValue(const Name (&names)[N], int value) {
  for (const Name& name : names)
    if (name.value == value) return name.text;
  // An enumerator missing from the table is written as the first name, so such a value reads back
  // as the table's first entry.
  return names[0].text;
}

// Valid UTF-8 with no C0 control character but tab, and no DEL.
bool IsCleanUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) return false;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    // Control checks apply to single-byte sequences only; a tab passes, so values may hold tabs
    // inside, though TrimBlanks strips them from the ends.
    if (length == 1 && ((first < 0x20 && first != '\t') || first == 0x7F)) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsValidKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyBytes) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    // Only lowercase letters, digits, '.' and '_': a key such as 'Window.X', or one with a space
    // inside, is not a key, and its line is dropped.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
  });
}

// ---- reading ---------------------------------------------------------------------------

// The last value of every well-formed line, and the order keys first came in.
struct KeyValues {
  std::map<std::string, std::string, std::less<>> values;
  std::vector<std::string> order;

  const std::string* Find(std::string_view key) const {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
  }
};

// The bytes up to the cap; a line the cap cuts through is left out whole.
std::string_view CappedText(std::string_view bytes) {
  if (bytes.size() <= kMaxSettingsBytes) return bytes;
  const std::string_view capped = bytes.substr(0, kMaxSettingsBytes);
  const std::size_t lastBreak = capped.rfind('\n');
  // Example: a 70 000-byte input is cut to 65 536 bytes and then back to just after the last LF
  // within them; with no LF at all inside the cap, nothing is read.
  return lastBreak == std::string_view::npos ? std::string_view() : capped.substr(0, lastBreak + 1);
}

KeyValues ReadLines(std::string_view text) {
  KeyValues read;
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  while (!text.empty()) {
    // find gives npos on a last line without LF; min turns that into the rest of the text, and the
    // +1 below is clamped for the same reason.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    // The length and cleanness checks see the untrimmed line, and a stray CR inside it counts as a
    // control character, so the whole line is skipped.
    if (line.size() > kMaxSettingsLineBytes || !IsCleanUtf8(line)) continue;
    line = TrimBlanks(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = TrimBlanks(line.substr(0, equals));
    if (!IsValidKey(key)) continue;
    const std::string_view value = TrimBlanks(line.substr(equals + 1));
    // insert_or_assign lets a later line overwrite an earlier value, while order keeps the key's
    // first position.
    auto [place, inserted] = read.values.insert_or_assign(std::string(key), std::string(value));
    if (inserted) read.order.push_back(place->first);
  }
  return read;
}

template <typename Apply>
void ReadNumber(const KeyValues& read, std::string_view key, int min, int max, Apply apply) {
  if (const std::string* value = read.Find(key))
    if (std::optional<int> number = ParseSettingNumber(*value, min, max)) apply(*number);
}

// A window coordinate may be negative (a monitor left of or above the primary one).
std::optional<int> ParseCoordinate(const std::string* value) {
  if (!value) return std::nullopt;
  std::string_view text = *value;
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  // The magnitude may reach 32768 so that -32768 parses; the check below rejects +32768. E.g.
  // '-120' gives -120, '32768' gives nothing, and '--5' gives nothing because the digits check
  // fails.
  const std::optional<int> magnitude = ParseSettingNumber(text, 0, -kMinWindowCoordinate);
  if (!magnitude) return std::nullopt;
  const int coordinate = negative ? -*magnitude : *magnitude;
  if (coordinate > kMaxWindowCoordinate) return std::nullopt;
  return coordinate;
}

std::optional<WindowPosition> ReadWindowPosition(const KeyValues& read) {
  const std::optional<int> x = ParseCoordinate(read.Find("window.x"));
  const std::optional<int> y = ParseCoordinate(read.Find("window.y"));
  // Either coordinate failing drops both, so a window is never placed with one read coordinate and
  // one default.
  if (!x || !y) return std::nullopt;
  return WindowPosition{*x, *y};
}

// The proxy is taken whole or not at all: an HTTP proxy whose host, port,
// user or password cannot be read would otherwise send the searches
// somewhere the user never named.
std::optional<ProxySettings> ReadProxy(const KeyValues& read) {
  const std::string* modeName = read.Find("proxy");
  if (!modeName) return std::nullopt;
  const std::optional<int> mode = ValueOfName(kProxyNames, *modeName);
  if (!mode) return std::nullopt;
  ProxySettings proxy;
  proxy.mode = static_cast<ProxyMode>(*mode);
  // none and system need no further keys; their host, port, user and password stay empty even if
  // the file has them.
  if (proxy.mode != ProxyMode::Http) return proxy;

  const std::string* host = read.Find("proxy.host");
  const std::string* port = read.Find("proxy.port");
  if (!host || !port || !IsValidProxyHost(*host)) return std::nullopt;
  const std::optional<int> portNumber = ParseSettingNumber(*port, kMinProxyPort, kMaxProxyPort);
  if (!portNumber) return std::nullopt;
  proxy.host = *host;
  proxy.port = *portNumber;
  if (const std::string* user = read.Find("proxy.user")) {
    if (user->size() > kMaxSettingsTextBytes) return std::nullopt;
    proxy.user = *user;
  }
  // An empty or absent password means none; a value that does not decode as base64 drops the whole
  // proxy back to the default.
  if (const std::string* password = read.Find("proxy.password"); password && !password->empty()) {
    std::optional<std::string> sealed = Base64Decode(*password);
    if (!sealed) return std::nullopt;
    proxy.sealedPassword = std::move(*sealed);
  }
  return proxy;
}

bool IsKnownKey(std::string_view key) {
  // Every key the reader consumes; anything else read from the file is carried along as unknown.
  static constexpr std::string_view kKnown[] = {
      "drive",      "custom_domain", "wanted_count", "window.x",       "window.y",      "proxy",
      "proxy.host", "proxy.port",    "proxy.user",   "proxy.password", "pages_at_once", "search_deadline",
  };
  return std::find(std::begin(kKnown), std::end(kKnown), key) != std::end(kKnown);
}

// ---- writing ----------------------------------------------------------------------------

void WriteLine(std::string& text, std::string_view key, std::string_view value) {
  // A value over 4032 bytes, or one that is not clean, is dropped with its key, so on the next
  // read that key keeps its default.
  if (!IsCleanUtf8(value) || value.size() > kMaxSettingsLineBytes - kMaxKeyBytes) return;
  text.append(key).append("=").append(value).append("\r\n");
}

}  // namespace

// The build's kPagesInFlight is clamped into the range the reader accepts, so the default never
// falls outside what the file may hold.
Settings::Settings()
    : pagesAtOnce(std::clamp(kPagesInFlight, kMinPagesAtOnce, kMaxPagesAtOnce)),
      deadlineSeconds(kSearchDeadlineSeconds) {}

std::optional<int> ParseSettingNumber(std::string_view text, int min, int max) {
  // The digits-only test rejects a '-' that from_chars would accept; leading zeros pass, so '007'
  // reads as 7.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports result_out_of_range for a number beyond int, which ends here as nothing
  // rather than a wrapped value.
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
  return value;
}

bool IsValidProxyHost(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostBytes || host.front() == '.' || host.front() == '-') return false;
  // No ':' is allowed, so a bracketed IPv6 address or a host with a port attached is refused.
  return std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
  });
}

WindowPosition KeepInside(WindowPosition position, int width, int height, const ScreenArea& area) {
  // std::clamp needs low <= high; a window larger than the area keeps its
  // top-left corner (and so its title bar) at the area's.
  const auto fit = [](int value, int low, int length, int high) {
    // Example: area 0..1920, width 800, x 1500: min(1500, 1120) gives 1120. With width 2000, min
    // gives -80 and max lifts it to 0, the area's left edge.
    return std::max(low, std::min(value, high - length));
  };
  return {fit(position.x, area.left, width, area.right), fit(position.y, area.top, height, area.bottom)};
}

bool IsStorableText(std::string_view text) { return text.size() <= kMaxSettingsTextBytes && IsCleanUtf8(text); }

Settings ParseSettings(std::string_view bytes) {
  const KeyValues read = ReadLines(CappedText(bytes));
  Settings settings;
  if (const std::string* drive = read.Find("drive"))
    if (std::optional<int> value = ValueOfName(kDriveNames, *drive)) settings.drive = static_cast<DriveChoice>(*value);
  // Lines are already clean UTF-8 from ReadLines, so only the length is checked here; a longer
  // domain keeps the empty default.
  if (const std::string* domain = read.Find("custom_domain"); domain && domain->size() <= kMaxSettingsTextBytes)
    settings.customDomain = *domain;
  ReadNumber(read, "wanted_count", 1, kMaxWantedCount, [&](int n) { settings.wantedCount = n; });
  settings.windowPosition = ReadWindowPosition(read);
  if (std::optional<ProxySettings> proxy = ReadProxy(read)) settings.proxy = std::move(*proxy);
  ReadNumber(read, "pages_at_once", kMinPagesAtOnce, kMaxPagesAtOnce, [&](int n) { settings.pagesAtOnce = n; });
  ReadNumber(read, "search_deadline", kMinDeadlineSeconds, kMaxDeadlineSeconds,
             [&](int n) { settings.deadlineSeconds = n; });
  for (const std::string& key : read.order) {
    // Once 64 unknown keys are kept, the rest are skipped; Find cannot return null here because
    // every key in order was inserted into values.
    if (IsKnownKey(key) || settings.unknownKeys.size() == kMaxUnknownKeys) continue;
    settings.unknownKeys.emplace_back(key, *read.Find(key));
  }
  return settings;
}

std::string SerializeSettings(const Settings& settings) {
  std::string text(kHeaderComment);
  text += "\r\n";
  WriteLine(text, "drive", NameOfValue(kDriveNames, static_cast<int>(settings.drive)));
  WriteLine(text, "custom_domain", settings.customDomain);
  WriteLine(text, "wanted_count", std::to_string(settings.wantedCount));
  if (settings.windowPosition) {
    WriteLine(text, "window.x", std::to_string(settings.windowPosition->x));
    WriteLine(text, "window.y", std::to_string(settings.windowPosition->y));
  }
  const ProxySettings& proxy = settings.proxy;
  WriteLine(text, "proxy", NameOfValue(kProxyNames, static_cast<int>(proxy.mode)));
  // Host, port, user and password are written only in HTTP mode, matching ReadProxy, which looks
  // at them only then.
  if (proxy.mode == ProxyMode::Http) {
    WriteLine(text, "proxy.host", proxy.host);
    WriteLine(text, "proxy.port", std::to_string(proxy.port));
    WriteLine(text, "proxy.user", proxy.user);
    WriteLine(text, "proxy.password", Base64Encode(proxy.sealedPassword));
  }
  WriteLine(text, "pages_at_once", std::to_string(settings.pagesAtOnce));
  WriteLine(text, "search_deadline", std::to_string(settings.deadlineSeconds));
  // unknownKeys may have been filled by code rather than read, so each key is checked again; one
  // that is invalid or names a known key is not written.
  for (const auto& [key, value] : settings.unknownKeys)
    if (IsValidKey(key) && !IsKnownKey(key)) WriteLine(text, key, value);
  return text;
}
