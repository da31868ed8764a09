#pragma once
// The settings of this run of the program (Settings.h) and where they meet
// the main window: read from the settings file at start-up, shown in the
// main window's choices when it is made, taken back from them when a search
// starts and when the window closes, and written to the file then and when
// the settings window is confirmed.
//
// Before LoadRunSettings the run has the defaults and no file: nothing is
// read or written (the in-process tests drive the window that way). UI
// thread only.

#include <windows.h>

#include <string>

#include "app/Settings.h"
#include "web/WebProxy.h"

struct MainWindowControls;

Settings& RunSettings();

// Reads the file at `path` into RunSettings() and remembers the path for
// SaveRunSettings; an empty path: the defaults, and nothing is written.
void LoadRunSettings(std::wstring path);

// The path LoadRunSettings was given; empty before.
const std::wstring& RunSettingsPath();

// Writes RunSettings() to the file; false when there is none or it could not
// be written.
bool SaveRunSettings();

// Checks the drive choice, fills the custom domain and wanted-count boxes
// and, when the settings hold a position, moves `window` there, kept wholly
// on the work area of the monitor nearest to it.
void ShowChoicesInMainWindow(const Settings& settings, MainWindowControls& controls, HWND window);

// The drive choice, the custom domain, the wanted count (when the box holds
// a positive number) and the window's position, into `settings`.
void TakeChoicesFromMainWindow(Settings& settings, MainWindowControls& controls, HWND window);

// The proxy a search's requests go through: the settings' proxy with the
// password unsealed and the user name in the local code page. A password
// that cannot be unsealed (the file came from another user or machine) is
// left empty, so the proxy answers 407 and the search says so.
WebProxy RequestProxy(const ProxySettings& proxy);
