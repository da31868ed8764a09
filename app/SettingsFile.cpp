/*
 * Finds, reads and writes the settings file on Windows and seals the proxy password with the
 * data-protection API. SettingsFilePath picks the file in this order: a folder named by an
 * environment variable, then a settings file next to the program if one exists, then a folder
 * under the user's roaming application data. Reading takes at most one byte past the parse cap and
 * hands it to ParseSettings. Writing serializes to a temporary file beside the target, flushes it,
 * then renames it over the target.
 */
#include "app/SettingsFile.h"

#include <windows.h>
#include <shlobj.h>
#include <wincrypt.h>

#include <vector>

#include "app/SystemHandles.h"

namespace {

constexpr wchar_t kApplicationFolder[] = L"Qavlux";
constexpr wchar_t kTemporarySuffix[] = L".tmp";

std::wstring EnvironmentFolder() {
  const DWORD length = GetEnvironmentVariableW(kSettingsFolderVariable, nullptr, 0);
  // With no buffer the call returns the size needed including the terminating null, so 0 (unset)
  // and 1 (set but empty) both mean no chosen folder.
  if (length <= 1) return {};
  std::wstring folder(length, L'\0');
  // The second call returns the characters copied without the null, which trims the string to the
  // value.
  folder.resize(GetEnvironmentVariableW(kSettingsFolderVariable, folder.data(), length));
  return folder;
}

std::wstring ProgramFolder() {
  std::vector<wchar_t> path(MAX_PATH);
  DWORD length;
  // GetModuleFileNameW truncates silently; a full buffer may mean a longer path.
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
    path.resize(path.size() * 2);
  std::wstring program(path.data(), length);
  return program.substr(0, program.find_last_of(L"\\/"));
}

std::wstring ApplicationDataFolder() {
  wchar_t folder[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
  return std::wstring(folder) + L"\\" + kApplicationFolder;
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

// At most `limit` bytes from the start of the file; empty when it cannot be opened.
std::string ReadFileStart(const std::wstring& path, std::size_t limit) {
  // Other processes may keep reading, writing or deleting the file meanwhile; the loop stops at
  // the limit, at end of file or on a read error, keeping what came in.
  FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  std::string bytes(limit, '\0');
  std::size_t filled = 0;
  while (filled < limit) {
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data() + filled, static_cast<DWORD>(limit - filled), &read, nullptr) || read == 0)
      break;
    filled += read;
  }
  bytes.resize(filled);
  return bytes;
}

bool WriteWholeFile(const std::wstring& path, std::string_view bytes) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  // The flush makes the bytes reach the disk before the rename below makes this file the settings
  // file.
  return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size() && FlushFileBuffers(file.Get());
}

DATA_BLOB BlobOf(std::string_view bytes) {
  return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

}  // namespace

std::wstring SettingsFilePath() {
  const std::wstring chosen = EnvironmentFolder();
  if (!chosen.empty()) return chosen + L"\\" + kSettingsFileName;
  const std::wstring portable = ProgramFolder() + L"\\" + kSettingsFileName;
  if (FileExists(portable)) return portable;
  const std::wstring folder = ApplicationDataFolder();
  return folder.empty() ? std::wstring() : folder + L"\\" + kSettingsFileName;
}

Settings ReadSettingsFile(const std::wstring& path) {
  if (path.empty()) return Settings();
  // One byte past the cap lets the parser see that the file went on, so it
  // drops the line the cap cut through.
  return ParseSettings(ReadFileStart(path, kMaxSettingsBytes + 1));
}

bool WriteSettingsFile(const std::wstring& path, const Settings& settings) {
  if (path.empty()) return false;
  // SHCreateDirectoryExW makes every missing folder on the way.
  SHCreateDirectoryExW(nullptr, FolderOf(path).c_str(), nullptr);
  const std::wstring temporary = path + kTemporarySuffix;
  if (!WriteWholeFile(temporary, SerializeSettings(settings))) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  // The rename replaces the old file in one step, so a failed write leaves the previous settings
  // in place, and the temporary file is removed.
  if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  DeleteFileW(temporary.c_str());
  return false;
}

std::string SealPassword(std::string_view password) {
  // An empty password seals to empty, which the settings treat as none; a failed seal also returns
  // empty, so the password is not kept.
  if (password.empty()) return {};
  DATA_BLOB clear = BlobOf(password);
  DATA_BLOB sealed{};
  if (!CryptProtectData(&clear, L"Qavlux proxy", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &sealed))
    return {};
  const LocalMemoryPtr owner(sealed.pbData);
  return std::string(reinterpret_cast<const char*>(sealed.pbData), sealed.cbData);
}

std::optional<std::string> UnsealPassword(std::string_view sealed) {
  // An empty seal is a successful empty password, unlike a seal that cannot be opened, which gives
  // nothing.
  if (sealed.empty()) return std::string();
  DATA_BLOB input = BlobOf(sealed);
  DATA_BLOB clear{};
  if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &clear))
    return std::nullopt;
  const LocalMemoryPtr owner(clear.pbData);
  std::string password(reinterpret_cast<const char*>(clear.pbData), clear.cbData);
  // The clear copy in the API's buffer is wiped before that buffer is released.
  SecureZeroMemory(clear.pbData, clear.cbData);
  return password;
}
