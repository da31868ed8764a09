#pragma once
// Where the program keeps its files of settings: %APPDATA%\Qavlux\ first,
// then the folder of the program itself. Paths are code-page-936 text with a
// trailing backslash.

#include <string>
#include <vector>

// The folders in the order they are looked in; a folder that cannot be
// named (no APPDATA) is left out. Any thread.
std::vector<std::string> SettingsFolders();

// The first of `folders` that exists or can be created; empty when none can.
std::string WritableSettingsFolder(const std::vector<std::string>& folders);
