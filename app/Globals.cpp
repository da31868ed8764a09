#include "app/Globals.h"

#include "app/AppControls.h"
#include "app/MainWindow.h"
#include "ui/controls/button/Button.h"
#include "ui/controls/editbox/EditBox.h"
#include "ui/controls/editbox/EditContextMenu.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/listview/ListView.h"
#include "ui/controls/radiobutton/RadioButton.h"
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
  g.resultList = std::make_unique<ListView>();
  g.keywordCaption = std::make_unique<Label>();
  g.countCaption = std::make_unique<Label>();
  g.baiduChoice = std::make_unique<RadioButton>();
  g.huaweiChoice = std::make_unique<RadioButton>();
  g.choice115 = std::make_unique<RadioButton>();
  g.customChoice = std::make_unique<RadioButton>();
  g.customDomainBox = std::make_unique<EditBox>();
  g.keywordBox = std::make_unique<EditBox>();
  g.countBox = std::make_unique<EditBox>();
  g.searchButton = std::make_unique<Button>();
  g.promotionalLine = std::make_unique<Label>();
  g.resourceCount = std::make_unique<Label>();
  // Object 15, the edit boxes' menu, is the toolkit's own function-local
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
  ShutControlsToJobs();
  if (g.mainWindow && IsWindow(g.mainWindow)) DestroyWindow(g.mainWindow);
  g.mainWindow = nullptr;
  g.controls = nullptr;  // left to the jobs that may still hold it

  g.mainHost.reset();
  g.resultList.reset();
  g.keywordCaption.reset();
  g.countCaption.reset();
  g.baiduChoice.reset();
  g.huaweiChoice.reset();
  g.choice115.reset();
  g.customChoice.reset();
  g.customDomainBox.reset();
  g.keywordBox.reset();
  g.countBox.reset();
  g.searchButton.reset();
  g.promotionalLine.reset();
  g.resourceCount.reset();

  g.hitPattern.clear();
  g.driveDomain.clear();
  EditContextMenu().Clear();
}
