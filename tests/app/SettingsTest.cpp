// The settings file's text: what a well-formed file gives, what survives a
// write and a read, and what damaged or hostile bytes leave (the defaults
// for whatever cannot be read, never half a proxy or half a position).
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "app/BuildSettings.h"

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

Settings FullSettings() {
  Settings settings;
  settings.drive = DriveChoice::Custom;
  settings.customDomain = U8(u8"盘.example.cn");
  settings.wantedCount = 250;
  settings.windowPosition = WindowPosition{-1200, 35};
  settings.proxy = {ProxyMode::Http, "proxy.lan", 3128, U8(u8"读者"), std::string("\x01\x00\xFF=\r\n", 6)};
  settings.pagesAtOnce = 3;
  settings.deadlineSeconds = 45;
  settings.unknownKeys = {{"later.feature", "on"}, {"theme", "dark = blue"}};
  return settings;
}

TEST(SettingsTest, DefaultsAreTheBuildsAndNoPosition) {
  const Settings settings = ParseSettings("");
  EXPECT_EQ(settings.drive, DriveChoice::Baidu);
  EXPECT_EQ(settings.wantedCount, 100);
  EXPECT_FALSE(settings.windowPosition);
  EXPECT_EQ(settings.proxy.mode, ProxyMode::Direct);
  EXPECT_EQ(settings.pagesAtOnce, kPagesInFlight);
  EXPECT_EQ(settings.deadlineSeconds, kSearchDeadlineSeconds);
}

TEST(SettingsTest, EverythingSurvivesAWriteAndARead) {
  const Settings settings = FullSettings();
  const std::string text = SerializeSettings(settings);
  EXPECT_EQ(ParseSettings(text), settings) << text;
  // Writing what was read gives the same bytes: nothing drifts run after run.
  EXPECT_EQ(SerializeSettings(ParseSettings(text)), text);
}

TEST(SettingsTest, TheSealedPasswordIsNotWrittenAsItsBytes) {
  Settings settings = FullSettings();
  settings.proxy.sealedPassword = "sealed-secret";
  const std::string text = SerializeSettings(settings);
  EXPECT_EQ(text.find("sealed-secret"), std::string::npos);
  EXPECT_NE(text.find("proxy.password=c2VhbGVkLXNlY3JldA==\r\n"), std::string::npos) << text;
}

TEST(SettingsTest, WellFormedLinesAndTheirVariants) {
  const struct {
    const char* text;
    int wantedCount;  // what wanted_count reads as
  } rows[] = {
      {"wanted_count=7", 7},
      {"\xEF\xBB\xBFwanted_count=7\r\n", 7},        // byte order mark, CR LF
      {"  wanted_count \t=  7  \n", 7},              // blanks around key and value
      {"# wanted_count=7\n; wanted_count=8\n", 100},  // comments
      {"wanted_count=7\nwanted_count=9\n", 9},        // the last of duplicate keys counts
      {"wanted_count=9\nwanted_count=x\n", 100},      // ... even when it cannot be read
      {"Wanted_Count=7", 100},                        // keys are lower case
      {"wanted_count 7", 100},                        // no '='
      {"wanted_count=0", 100},                        // below 1
      {"wanted_count=100001", 100},                   // above the bound
      {"wanted_count=+7", 100},                       // a sign
      {"wanted_count=7x", 100},                       // trailing text
      {"wanted_count=99999999999999999999", 100},     // beyond int
      {"wanted_count=\xEF\xBC\x97", 100},             // a full-width digit
  };
  for (const auto& row : rows) EXPECT_EQ(ParseSettings(row.text).wantedCount, row.wantedCount) << row.text;
}

TEST(SettingsTest, TheProxyIsTakenWholeOrNotAtAll) {
  const std::string http = "proxy=http\nproxy.host=proxy.lan\nproxy.port=3128\n";
  const struct {
    std::string text;
    ProxyMode mode;
  } rows[] = {
      {http, ProxyMode::Http},
      {http + "proxy.user=reader\nproxy.password=c2VhbGVk\n", ProxyMode::Http},
      {"proxy=system\n", ProxyMode::System},
      {"proxy=system\nproxy.port=99999\n", ProxyMode::System},  // the port of no HTTP proxy is not read
      {http + "proxy.port=99999\n", ProxyMode::Direct},
      {http + "proxy.port=0\n", ProxyMode::Direct},
      {http + "proxy.port=80a\n", ProxyMode::Direct},
      {"proxy=http\nproxy.port=3128\n", ProxyMode::Direct},                // no host
      {http + "proxy.host=\n", ProxyMode::Direct},                         // an empty host
      {http + "proxy.host=a b\n", ProxyMode::Direct},                      // a space
      {http + "proxy.host=a;https=evil:1\n", ProxyMode::Direct},          // a proxy-list separator
      {http + "proxy.host=-x\n", ProxyMode::Direct},
      {http + "proxy.password=not*base64\n", ProxyMode::Direct},
      {"proxy=socks\nproxy.host=proxy.lan\nproxy.port=1080\n", ProxyMode::Direct},
  };
  for (const auto& row : rows) {
    const ProxySettings proxy = ParseSettings(row.text).proxy;
    EXPECT_EQ(proxy.mode, row.mode) << row.text;
    if (row.mode != ProxyMode::Http) {
      // Nothing of a refused proxy stays behind.
      ProxySettings bare;
      bare.mode = row.mode;
      EXPECT_EQ(proxy, bare) << row.text;
    }
  }
}

TEST(SettingsTest, TheWindowPositionNeedsBothCoordinates) {
  const struct {
    const char* text;
    std::optional<WindowPosition> position;
  } rows[] = {
      {"window.x=10\nwindow.y=20", WindowPosition{10, 20}},
      {"window.x=-32768\nwindow.y=32767", WindowPosition{-32768, 32767}},
      {"window.x=10", std::nullopt},
      {"window.x=10\nwindow.y=", std::nullopt},
      {"window.x=32768\nwindow.y=0", std::nullopt},
      {"window.x=-32769\nwindow.y=0", std::nullopt},
      {"window.x=--1\nwindow.y=0", std::nullopt},
      {"window.x=-\nwindow.y=0", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(ParseSettings(row.text).windowPosition, row.position) << row.text;
}

TEST(SettingsTest, DamagedLinesAreSkippedAndTheRestIsRead) {
  const struct {
    std::string damaged;
    const char* why;
  } rows[] = {
      {"custom_domain=\xC0\xAF", "an overlong form"},
      {"custom_domain=\xED\xA0\x80", "a surrogate"},
      {"custom_domain=\xF4\x90\x80\x80", "above U+10FFFF"},
      {"custom_domain=\xE4\xB8", "a cut sequence"},
      {"custom_domain=\xB1\xE0", "GBK bytes"},
      {std::string("custom_domain=a\0b", 17), "a NUL byte"},
      {"custom_domain=a\x1B[2Jb", "an escape"},
      {"custom_domain=a\rb", "a lone CR"},
      {"custom_domain=" + std::string(kMaxSettingsLineBytes, 'x'), "a line too long"},
  };
  for (const auto& row : rows) {
    const Settings settings = ParseSettings("drive=huawei\n" + row.damaged + "\nwanted_count=42\n");
    EXPECT_EQ(settings.customDomain, "") << row.why;
    EXPECT_EQ(settings.drive, DriveChoice::Huawei) << row.why;
    EXPECT_EQ(settings.wantedCount, 42) << row.why;
  }
}

TEST(SettingsTest, HostileFilesGiveTheDefaults) {
  std::mt19937 random(20261213);
  std::string noise(10 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < noise.size(); i += 4) {
    const std::uint32_t word = random();
    std::memcpy(noise.data() + i, &word, 4);
  }
  const struct {
    std::string bytes;
    const char* what;
  } rows[] = {
      {std::string(), "0 bytes"},
      {noise, "10 MB of random bytes"},
      {"drive=huawei" + std::string(1024 * 1024, 'x') + "\nwanted_count=5\n", "a line of 1 MB"},
      {std::string(1024 * 1024, '\n'), "a million empty lines"},
      {std::string(1024 * 1024, '='), "a line of '='"},
  };
  const Settings defaults;
  for (const auto& row : rows) {
    Settings settings = ParseSettings(row.bytes);
    EXPECT_LE(settings.unknownKeys.size(), kMaxUnknownKeys) << row.what;
    settings.unknownKeys.clear();
    EXPECT_EQ(settings, defaults) << row.what;
  }
}

TEST(SettingsTest, OnlyTheFirstBytesAreRead) {
  // A key within the cap is read; one past it is not, and neither is the
  // line the cap cuts through.
  std::string text = "wanted_count=5\n";
  const std::string filler = "# " + std::string(1000, 'f') + "\n";
  while (text.size() + filler.size() < kMaxSettingsBytes - 2000) text += filler;
  // A comment that ends 10 bytes before the cap.
  text += "# " + std::string(kMaxSettingsBytes - 10 - text.size() - 3, 'p') + "\n";
  ASSERT_EQ(text.size(), kMaxSettingsBytes - 10);
  text += "drive=huawei" + std::string(40, ' ') + "\n";
  text += "pages_at_once=2\n";
  const Settings settings = ParseSettings(text);
  EXPECT_EQ(settings.wantedCount, 5);
  EXPECT_EQ(settings.drive, DriveChoice::Baidu);
  EXPECT_EQ(settings.pagesAtOnce, Settings().pagesAtOnce);
}

TEST(SettingsTest, UnknownKeysAreKeptInOrderAndBounded) {
  std::string text = "zeta=1\ndrive=115\nalpha=two words\nzeta=3\n";
  Settings settings = ParseSettings(text);
  const std::vector<std::pair<std::string, std::string>> expected = {{"zeta", "3"}, {"alpha", "two words"}};
  EXPECT_EQ(settings.unknownKeys, expected);
  EXPECT_EQ(ParseSettings(SerializeSettings(settings)).unknownKeys, expected);

  std::string many;
  for (std::size_t i = 0; i < kMaxUnknownKeys + 10; ++i) many += "k" + std::to_string(i) + "=v\n";
  settings = ParseSettings(many);
  ASSERT_EQ(settings.unknownKeys.size(), kMaxUnknownKeys);
  EXPECT_EQ(settings.unknownKeys.back().first, "k" + std::to_string(kMaxUnknownKeys - 1));
}

TEST(SettingsTest, AValueCannotWriteALineOfItsOwn) {
  Settings settings;
  settings.customDomain = "pan.example.cn\r\nproxy=http\r\nproxy.host=evil\r\nproxy.port=1";
  settings.unknownKeys = {{"note", "a\nwanted_count=1"}, {"bad key", "x"}, {"drive", "custom"}};
  const Settings read = ParseSettings(SerializeSettings(settings));
  EXPECT_EQ(read.customDomain, "");
  EXPECT_EQ(read.proxy.mode, ProxyMode::Direct);
  EXPECT_EQ(read.wantedCount, kDefaultWantedCount);
  EXPECT_EQ(read.drive, DriveChoice::Baidu);
  EXPECT_TRUE(read.unknownKeys.empty());
}

TEST(SettingsTest, NumbersHostsAndTexts) {
  EXPECT_EQ(ParseSettingNumber("65535", 1, 65535), 65535);
  EXPECT_EQ(ParseSettingNumber("065535", 1, 65535), 65535);
  EXPECT_EQ(ParseSettingNumber("65536", 1, 65535), std::nullopt);
  EXPECT_EQ(ParseSettingNumber(" 1", 1, 65535), std::nullopt);
  EXPECT_EQ(ParseSettingNumber("", 1, 65535), std::nullopt);
  EXPECT_TRUE(IsValidProxyHost("127.0.0.1"));
  EXPECT_TRUE(IsValidProxyHost("proxy_1.corp-net.example"));
  EXPECT_FALSE(IsValidProxyHost("http://proxy"));
  EXPECT_FALSE(IsValidProxyHost(std::string(254, 'a')));
  EXPECT_TRUE(IsStorableText(U8(u8"读者")));
  EXPECT_FALSE(IsStorableText("\xB6\xC1"));  // GBK, not UTF-8
  EXPECT_FALSE(IsStorableText(std::string(kMaxSettingsTextBytes + 1, 'a')));
}

TEST(SettingsTest, AWindowIsKeptInsideTheArea) {
  const ScreenArea area{0, 0, 1920, 1040};
  const struct {
    WindowPosition from, to;
  } rows[] = {
      {{50, 50}, {50, 50}},          // inside: unchanged
      {{1482, 712}, {1482, 712}},    // touching the right and bottom edges
      {{1483, 713}, {1482, 712}},    // one pixel beyond them
      {{-5000, 300}, {0, 300}},      // a monitor that is gone, to the left
      {{3000, -20}, {1482, 0}},      // above and right
  };
  for (const auto& row : rows) EXPECT_EQ(KeepInside(row.from, 438, 328, area), row.to) << row.from.x << "," << row.from.y;
  // Larger than the area: the top-left corner, so the title bar stays reachable.
  EXPECT_EQ(KeepInside({700, 500}, 800, 600, ScreenArea{100, 50, 740, 530}), (WindowPosition{100, 50}));
  // An area not at the origin (a second monitor).
  EXPECT_EQ(KeepInside({-100, 10}, 438, 328, ScreenArea{-1280, 0, 0, 1024}), (WindowPosition{-438, 10}));
}

}  // namespace
