#pragma once
// What the program remembers between runs, and the text of the settings
// file that holds it: UTF-8 "key=value" lines. Windows-free; the file
// itself, its folder and the data-protection call are SettingsFile's.
//
//   key              value                          default
//   drive            baidu | huawei | 115 | custom  baidu
//   custom_domain    the custom drive's domain      (empty)
//   wanted_count     1..kMaxWantedCount             100
//   window.x, .y     the main window's top-left     (the build's place)
//   proxy            none | system | http           none
//   proxy.host       host name or address           (read only with proxy=http)
//   proxy.port       1..65535                       (read only with proxy=http)
//   proxy.user       user name, may be empty        (read only with proxy=http)
//   proxy.password   base64 of the sealed password  (read only with proxy=http)
//   pages_at_once    kMinPagesAtOnce..kMaxPagesAtOnce  (the build's kPagesInFlight)
//   search_deadline  seconds, kMinDeadlineSeconds..kMaxDeadlineSeconds
//
// Reading never fails: a key whose value cannot be read keeps its default,
// and the keys that only make sense together (the window's x and y; the
// proxy's mode, host, port, user and password) are taken all or none, so
// nothing is half-applied. Lines of keys this program does not know are kept
// and written back after the known ones.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/WebProxy.h"

enum class DriveChoice { Baidu, Huawei, Drive115, Custom };

inline constexpr int kDefaultWantedCount = 100;
inline constexpr int kMaxWantedCount = 100000;
inline constexpr int kMinPagesAtOnce = 1;
inline constexpr int kMaxPagesAtOnce = 3;
inline constexpr int kMinDeadlineSeconds = 10;
inline constexpr int kMaxDeadlineSeconds = 3600;
inline constexpr int kMinProxyPort = 1;
inline constexpr int kMaxProxyPort = 65535;

// Bounds on what is read: a file is looked at up to kMaxSettingsBytes (the
// rest is as if absent), a longer line than kMaxSettingsLineBytes is
// skipped, and at most kMaxUnknownKeys unknown keys are kept.
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
inline constexpr std::size_t kMaxSettingsLineBytes = 4096;
inline constexpr std::size_t kMaxUnknownKeys = 64;
inline constexpr std::size_t kMaxSettingsTextBytes = 1024;  // a domain, host or user name

struct WindowPosition {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPosition&) const = default;
};

struct ProxySettings {
  ProxyMode mode = ProxyMode::Direct;
  std::string host;  // ProxyMode::Http only, as are the fields below
  int port = 0;
  std::string user;  // UTF-8
  // The password as the data-protection API sealed it (bytes); empty: none.
  // The clear password never reaches this model.
  std::string sealedPassword;
  bool operator==(const ProxySettings&) const = default;
};

struct Settings {
  DriveChoice drive = DriveChoice::Baidu;
  std::string customDomain;  // UTF-8
  int wantedCount = kDefaultWantedCount;
  std::optional<WindowPosition> windowPosition;  // none: where the build puts it
  ProxySettings proxy;
  int pagesAtOnce;      // the build's kPagesInFlight unless read
  int deadlineSeconds;  // the build's kSearchDeadlineSeconds unless read
  // Lines of keys this program does not know, as read, in file order.
  std::vector<std::pair<std::string, std::string>> unknownKeys;

  Settings();
  bool operator==(const Settings&) const = default;
};

// The settings a file's bytes hold (see the table above). Any bytes at all
// are accepted: only the first kMaxSettingsBytes are looked at, a UTF-8 byte
// order mark is skipped, lines end in LF or CR LF, lines starting with '#'
// or ';' are comments, and a line that is not valid UTF-8, holds a control
// character, is too long or has no '=' is skipped. When a key appears more
// than once, its last line counts.
Settings ParseSettings(std::string_view bytes);

// The file text for `settings`: a comment line, the known keys in table
// order (the window and proxy keys only when set), then the unknown keys.
// A text value holding a control character or not valid UTF-8 is left out.
std::string SerializeSettings(const Settings& settings);

// The value as a whole decimal number within [min, max]: ASCII digits only,
// no sign or spaces; nothing otherwise (also for a number too large to hold).
std::optional<int> ParseSettingNumber(std::string_view text, int min, int max);

// A host name or IPv4 address a proxy may be given as: 1..253 characters of
// letters, digits, '.', '-' and '_', not starting with '.' or '-'.
bool IsValidProxyHost(std::string_view host);

// A rectangle of the screen: left and top inside, right and bottom outside.
struct ScreenArea {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The top-left corner nearest to `position` at which a window of `width` x
// `height` lies wholly inside `area`; the area's top-left corner when the
// window is larger than the area (its title bar stays reachable).
WindowPosition KeepInside(WindowPosition position, int width, int height, const ScreenArea& area);

// Valid UTF-8 without control characters, at most kMaxSettingsTextBytes.
bool IsStorableText(std::string_view text);
