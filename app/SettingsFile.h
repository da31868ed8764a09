#pragma once
// The settings file on disk (Settings.h holds its text): where it is, and
// reading and writing it whole. Also the sealing of the proxy password with
// the user's data-protection key, so the file never holds it in the clear.
//
// Where: settings.ini beside the program when one exists there (portable
// use); otherwise %APPDATA%\Qavlux\settings.ini. When the environment
// variable QAVLUX_SETTINGS_DIR is set, the file is settings.ini in that
// folder instead, so tests never touch a user's own settings.
//
// Any thread, but the program reads and writes on the UI thread only.

#include <optional>
#include <string>
#include <string_view>

#include "app/Settings.h"

inline constexpr wchar_t kSettingsFolderVariable[] = L"QAVLUX_SETTINGS_DIR";
inline constexpr wchar_t kSettingsFileName[] = L"settings.ini";

// The full path of the settings file by the rule above; empty when neither
// the variable nor the application-data folder can be found.
std::wstring SettingsFilePath();

// The settings the file holds: the defaults when it is missing or cannot be
// read, and for every key it holds that cannot be read (Settings.h). At most
// kMaxSettingsBytes are read, however large the file.
Settings ReadSettingsFile(const std::wstring& path);

// Replaces the file whole with `settings`: the text goes to a temporary file
// beside it, which is then renamed over it, so a crash mid-write leaves
// either the old file or the new one. Creates the folder when missing.
// False when nothing could be written; the old file then stays.
bool WriteSettingsFile(const std::wstring& path, const Settings& settings);

// `password` (any bytes) sealed with CryptProtectData for the current user;
// empty for an empty password or when the system refuses.
std::string SealPassword(std::string_view password);
// The password `sealed` holds; nothing when it was not sealed by this user
// (or on this machine) or is damaged. An empty `sealed` is the empty password.
std::optional<std::string> UnsealPassword(std::string_view sealed);
