// The settings file on disk: where it is, what damaged files give, that a
// write replaces the file whole, and that the proxy password is sealed.
#include "app/SettingsFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "tests/support/ScratchFiles.h"
#include "web/Base64.h"

namespace {

using test_files::ReadFileBytes;
using test_files::ScratchFolder;

// ASSERT_TRUE needs a void function, hence this wrapper; a failed write marks the test failed but
// returns only from here, so the caller goes on.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
  ASSERT_TRUE(test_files::WriteFileBytes(path, bytes));
}

// The fixed seed gives the same bytes on every run. Only whole 4-byte words are filled, and the i
// + 4 <= size bound keeps memcpy inside the string; any last size % 4 bytes stay zero (none for 10
// MB).
std::string RandomBytes(std::size_t size) {
  std::mt19937 random(936);
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    const std::uint32_t word = random();
    std::memcpy(bytes.data() + i, &word, 4);
  }
  return bytes;
}

// Each row is written, read back and compared, then written again. The file must then equal
// SerializeSettings byte for byte and no settings.ini.tmp may remain. Per the expected values, an
// invalid UTF-8 value is dropped while the other lines survive, the later of two duplicate keys
// wins, and an out-of-range port leaves the proxy at its defaults.
TEST(SettingsFileTest, DamagedFilesGiveDefaultsAndTheNextWriteReplacesThemWhole) {
  const ScratchFolder folder(L"qavlux-file-");
  const std::wstring file = folder.File(kSettingsFileName);
  // What a damaged file should give when only its drive=huawei line counts.
  Settings proxyDefaults;
  proxyDefaults.drive = DriveChoice::Huawei;
  const struct {
    std::string bytes;
    Settings expected;
    const char* what;
  } rows[] = {
      {"", Settings(), "0 bytes"},
      {RandomBytes(10 * 1024 * 1024), Settings(), "10 MB of random bytes"},
      {"custom_domain=" + std::string(1024 * 1024, 'x') + "\n", Settings(), "a line of 1 MB"},
      {"drive=huawei\ncustom_domain=\xB0\xD9\xB6\xC8\n", proxyDefaults, "invalid UTF-8"},
      {"drive=115\ndrive=huawei\n", proxyDefaults, "duplicate keys"},
      {"drive=huawei\nproxy=http\nproxy.host=p\nproxy.port=99999\n", proxyDefaults, "port=99999"},
  };
  for (const auto& row : rows) {
    WriteBytes(file, row.bytes);
    Settings read = ReadSettingsFile(file);
    read.unknownKeys.clear();  // random bytes may hold a line that reads as one
    EXPECT_EQ(read, row.expected) << row.what;

    ASSERT_TRUE(WriteSettingsFile(file, read)) << row.what;
    EXPECT_EQ(ReadFileBytes(file), SerializeSettings(read)) << row.what;
    EXPECT_EQ(GetFileAttributesW(folder.File(L"settings.ini.tmp").c_str()), INVALID_FILE_ATTRIBUTES) << row.what;
  }
}

// The read gives the defaults even though the "deeper" folder does not exist; the write must
// create that folder before the read-back can match.
TEST(SettingsFileTest, AMissingFileOrFolderGivesTheDefaultsAndIsMadeOnWrite) {
  const ScratchFolder folder(L"qavlux-file-");
  const std::wstring file = folder.path + L"\\deeper\\settings.ini";
  EXPECT_EQ(ReadSettingsFile(file), Settings());
  Settings settings;
  settings.wantedCount = 7;
  ASSERT_TRUE(WriteSettingsFile(file, settings));
  EXPECT_EQ(ReadSettingsFile(file), settings);
  // File first, then the folder: RemoveDirectoryW removes only an empty folder.
  DeleteFileW(file.c_str());
  RemoveDirectoryW((folder.path + L"\\deeper").c_str());
}

// The file may hold the password neither in clear, nor as Base64 of the clear text, nor as the raw
// sealed bytes. Reading back must still yield sealed bytes that unseal to the original.
TEST(SettingsFileTest, ThePasswordIsSealedInTheFile) {
  const ScratchFolder folder(L"qavlux-file-");
  const std::string password = "hunter2-clear";
  Settings settings;
  settings.proxy = {ProxyMode::Http, "proxy.lan", 3128, "reader", SealPassword(password)};
  ASSERT_FALSE(settings.proxy.sealedPassword.empty()) << "CryptProtectData refused";
  ASSERT_TRUE(WriteSettingsFile(folder.File(kSettingsFileName), settings));

  const std::string bytes = ReadFileBytes(folder.File(kSettingsFileName));
  EXPECT_EQ(bytes.find(password), std::string::npos);
  EXPECT_EQ(bytes.find(Base64Encode(password)), std::string::npos);
  EXPECT_EQ(bytes.find(settings.proxy.sealedPassword), std::string::npos);
  const Settings read = ReadSettingsFile(folder.File(kSettingsFileName));
  EXPECT_EQ(UnsealPassword(read.proxy.sealedPassword), std::optional<std::string>(password));
}

TEST(SettingsFileTest, SealingRoundTripsAndRefusesDamage) {
  EXPECT_EQ(SealPassword(""), "");
  EXPECT_EQ(UnsealPassword(""), std::optional<std::string>(""));
  const std::string password("\xC3\xDC\xC2\xEB pass\0word", 15);  // 密码 in GBK, a NUL inside
  // A length-given std::string keeps the embedded NUL, so the round trip must preserve all 15
  // bytes.
  std::string sealed = SealPassword(password);
  EXPECT_EQ(UnsealPassword(sealed), std::optional<std::string>(password));
  // The sealed bytes end in their signature; a changed one is refused.
  // (Wine's CryptUnprotectData does not notice every changed byte before
  // it: one in the middle of the blob may unseal to other bytes.)
  sealed.back() ^= 0x55;
  // XOR with 0x55 always changes the byte, so the signature no longer matches.
  EXPECT_EQ(UnsealPassword(sealed), std::nullopt);
  // Half a blob is refused too, not unsealed to a shorter password.
  EXPECT_EQ(UnsealPassword(sealed.substr(0, sealed.size() / 2)), std::nullopt);
  EXPECT_EQ(UnsealPassword("not a sealed blob"), std::nullopt);
}

// Order checked: the variable's folder when it is set; otherwise a settings.ini beside the
// executable when one exists; otherwise a path ending in \Qavlux\settings.ini. The variable is
// restored only if it was set before.
TEST(SettingsFileTest, TheFolderVariableThenABesideFileThenApplicationData) {
  wchar_t saved[MAX_PATH] = {};
  const bool wasSet = GetEnvironmentVariableW(kSettingsFolderVariable, saved, MAX_PATH) > 0;

  SetEnvironmentVariableW(kSettingsFolderVariable, L"C:\\chosen");
  EXPECT_EQ(SettingsFilePath(), L"C:\\chosen\\settings.ini");

  SetEnvironmentVariableW(kSettingsFolderVariable, nullptr);
  const std::wstring byDefault = SettingsFilePath();
  EXPECT_TRUE(byDefault.ends_with(L"\\Qavlux\\settings.ini")) << std::string(byDefault.begin(), byDefault.end());

  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring beside(self);
  // find_last_of accepts either separator, so the file is placed in the executable's own folder.
  beside = beside.substr(0, beside.find_last_of(L"\\/")) + L"\\settings.ini";
  WriteBytes(beside, "wanted_count=5\n");
  EXPECT_EQ(SettingsFilePath(), beside);
  DeleteFileW(beside.c_str());

  if (wasSet) SetEnvironmentVariableW(kSettingsFolderVariable, saved);
}

}  // namespace
