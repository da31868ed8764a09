/*
 * Builds the title-bar popup menu and carries out its three items. OnSettingsRequest hands the
 * run's settings to the settings window; only on confirm does it replace them and save them.
 * OpenSettingsFolder takes the folder from the run's file path, makes the folder, and opens it
 * through the shell or through the routine that SetFolderOpenRoutine stored in Replacement.
 */
#include "app/TitleMenu.h"

#include <shellapi.h>
#include <shlobj.h>

#include "app/BuildSettings.h"
#include "app/ProgramSettings.h"
#include "app/SettingsFile.h"
#include "app/SettingsWindow.h"
#include "ui/controls/messagebox/MessageBox.h"
#include "ui/controls/popupmenu/PopupMenu.h"

namespace {

// A function-local static made on first use; it stays empty until SetFolderOpenRoutine gives it a
// routine.
FolderOpenRoutine& Replacement() {
  static FolderOpenRoutine routine;
  return routine;
}

// The file this run reads and writes; before any was loaded, where the
// program would look for one.
std::wstring SettingsFolder() {
  std::wstring path = RunSettingsPath();
  if (path.empty()) path = SettingsFilePath();
  // Cuts at the last separator, so "D:\q\settings.ini" gives "D:\q". A path with no separator is
  // kept whole because find_last_of returns npos, and an empty path stays empty.
  return path.substr(0, path.find_last_of(L"\\/"));
}

void OpenSettingsFolder() {
  const std::wstring folder = SettingsFolder();
  if (folder.empty()) return;
  // The folder exists only once settings were written; the user asked to
  // see where they go, so it is made now.
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  // A non-empty routine takes the place of ShellExecuteW.
  if (Replacement())
    Replacement()(folder);
  else
    ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void ShowAboutBox(HWND owner, std::string_view name) {
  MessageBoxOptions options;
  options.title = std::string(kAboutTitle);
  options.icon = kIconInformation;
  options.beep = false;
  options.centreOnOwner = true;
  ShowMessageBox(owner, AboutText(name), options);
}

}  // namespace

std::string AboutText(std::string_view name) {
  return std::string(name) + "\n版本 " + std::string(kProgramVersion) + "\n构建日期 " +
         std::string(kBuildDate);
}

void ShowTitleMenu(HWND owner, std::string_view name) {
  PopupMenu menu;
  MenuItemOptions settings;
  settings.routine = [owner] { OnSettingsRequest(owner); };
  menu.AddItem(kSettingsMenuItem, settings);
  MenuItemOptions folder;
  folder.routine = [] { OpenSettingsFolder(); };
  menu.AddItem(kOpenSettingsFolderMenuItem, folder);
  MenuItemOptions about;
  // The lambda keeps its own copy of name, so it does not depend on the storage behind the
  // caller's string_view.
  about.routine = [owner, name = std::string(name)] { ShowAboutBox(owner, name); };
  menu.AddItem(kAboutMenuItem, about);
  menu.Popup(owner);
}

void OnSettingsRequest(HWND owner) {
  std::optional<Settings> changed = ShowSettingsWindow(owner, RunSettings());
  if (!changed) return;
  // The run's settings change only on confirm, and they are written to the file straight after.
  RunSettings() = std::move(*changed);
  SaveRunSettings();
}

void SetFolderOpenRoutine(FolderOpenRoutine routine) { Replacement() = std::move(routine); }
