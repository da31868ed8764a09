#include "app/Globals.h"

#include "ui/controls/editbox/EditContextMenu.h"
#include "ui/core/HostWindow.h"

AppGlobals& Globals() {
  // Never destroyed: the exit routine empties it, and a C++ destructor
  // running after it at process end would have nothing left to do.
  static AppGlobals* const globals = new AppGlobals;
  return *globals;
}

void ConstructGlobals() {
  AppGlobals& g = Globals();
  g.mainHost = std::make_unique<HostWindow>();
  g.controls.Construct();
  // Object 16, the edit boxes' menu, is the toolkit's own function-local
  // static: touching it now makes it exist before the exit routine is
  // registered, so its destructor runs after that routine, not before it
  // (exit handlers run in reverse order of registration). Emptied by a
  // routine that ran after its destructor, the menu's items would be
  // destroyed twice, and a search job still running at exit may already
  // have reused their memory.
  EditContextMenu();
}

void DestroyGlobals() {
  AppGlobals& g = Globals();
  // Whatever way the process ends, no job may be inside a control while the
  // controls go.
  if (g.appControls) g.appControls->ShutToJobs();
  if (g.mainWindow && IsWindow(g.mainWindow)) DestroyWindow(g.mainWindow);
  g.mainWindow = nullptr;
  g.appControls = nullptr;  // left to the jobs that may still hold it

  g.mainHost.reset();
  g.controls.Destroy();

  g.hitPattern.clear();
  g.driveDomain.clear();
  EditContextMenu().Clear();
}
