#pragma once
// What the main window's 菜单 and 设置 title buttons open. UI thread.
//
//   菜单   a popup menu at the pointer:
//            "设置…"           the settings window, as 设置 opens it
//            "打开设置文件夹"   the folder of the settings file, in the shell
//            "关于"             a message box: the program's name, version
//                               and build date
//   设置   the settings window (SettingsWindow.h); once confirmed, the
//          run's settings take its values and are written to the file

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

inline constexpr std::string_view kSettingsMenuItem = "设置…";
inline constexpr std::string_view kOpenSettingsFolderMenuItem = "打开设置文件夹";
inline constexpr std::string_view kAboutMenuItem = "关于";
inline constexpr std::string_view kAboutTitle = "关于";

// Opens the menu owned by `owner` and returns once it has closed (and the
// chosen item has done its part); the about box names the program `name`.
void ShowTitleMenu(HWND owner, std::string_view name);

// The settings window over `owner` with the run's settings.
void OnSettingsRequest(HWND owner);

// The about box's text: `name`, then "版本 <version>" and "构建日期 <date>"
// on lines of their own.
std::string AboutText(std::string_view name);

// Replaces the shell call that opens the settings folder, so tests can
// record the folder without starting a file manager. An empty routine puts
// the shell back.
using FolderOpenRoutine = std::function<void(const std::wstring& folder)>;
void SetFolderOpenRoutine(FolderOpenRoutine routine);
