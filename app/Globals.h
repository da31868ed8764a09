#pragma once
// The application's global objects, in the order they are made and the
// order they are destroyed (the same order):
//
//    1 main host             HostWindow    9 custom domain box  EditBox
//    2 result list           ListView     10 keyword box        EditBox
//    3 keyword caption       Label        11 wanted-count box   EditBox
//    4 wanted-count caption  Label        12 search button      Button
//    5 Baidu choice          RadioButton  13 status line        Label
//    6 Huawei choice         RadioButton  14 estimate label     Label
//    7 115 choice            RadioButton  15 progress bar       ProgressBar
//    8 custom choice         RadioButton
//   16 the edit boxes' context menu: the toolkit's EditContextMenu(), filled
//      after ToolkitStartup and emptied last.
//
// Objects 2 to 15 are the main window's controls (MainWindowControls, in
// AppControls.h). Constructing only allocates the objects; nothing exists on
// the screen until the main window's creation handler creates the controls
// on it. Everything here is used on the UI thread only; search jobs reach
// the controls through AppControls.

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/AppControls.h"
#include "app/SearchJob.h"

class HostWindow;

struct AppGlobals {
  std::unique_ptr<HostWindow> mainHost;
  MainWindowControls controls;

  // The application-wide texts a search starts from; each job takes copies.
  std::string driveDomain;
  std::string hitPattern;

  // Set by the start-up window's creation; never freed (see AppControls.h).
  HWND mainWindow = nullptr;
  AppControls* appControls = nullptr;

  // Where searches go ("http://host[:port]") and who hears of their end.
  std::string engineRoot;
  SearchFinishedObserver searchFinished;
  // How long one search may take in all; zero: kSearchDeadlineSeconds.
  std::chrono::milliseconds searchDeadline{0};
};

AppGlobals& Globals();

// Objects 1 to 15 in table order, then the edit boxes' menu (16). Run once
// before the exit routine is registered and the main window is loaded.
void ConstructGlobals();

// The exit routine. Shuts the controls to running search jobs (waiting, with
// sent messages handled, for any job inside a control operation), destroys
// objects 1 to 15 in table order, releases the two texts, then empties the
// edit boxes' context menu. Running it again does nothing more.
void DestroyGlobals();
