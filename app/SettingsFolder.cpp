#include "app/SettingsFolder.h"

#include <windows.h>

#include <shlobj.h>

namespace {

// Adds the separator only when it is missing, so "C:\Data" and "C:\Data\" both become "C:\Data\";
// an empty folder stays empty.
std::string WithBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

std::string AppDataFolder() {
  char path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)) || path[0] == 0) return {};
  return WithBackslash(path) + "Qavlux\\";
}

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A path cut at MAX_PATH names no file; no folder then.
  if (length == 0 || length >= MAX_PATH) return {};
  std::string folder(path, length);
  // "C:\Apps\q.exe" gives "C:\Apps\"; with no backslash, rfind gives npos, npos + 1 wraps to 0,
  // and the folder is empty.
  return folder.substr(0, folder.rfind('\\') + 1);
}

}  // namespace

std::vector<std::string> SettingsFolders() {
  std::vector<std::string> folders;
  for (std::string folder : {AppDataFolder(), ProgramFolder()})
    if (!folder.empty()) folders.push_back(std::move(folder));
  return folders;
}

std::string WritableSettingsFolder(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return folder;
    // A name already taken by a file fails both tests, so the next folder is tried.
    if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
  }
  return {};
}
