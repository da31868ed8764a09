#include "app/MainWindowExtras.h"

#include "app/EnterToSearch.h"
#include "app/Globals.h"
#include "app/RefusalNotice.h"
#include "app/ResultListMenu.h"
#include "ui/controls/editbox/EditBox.h"
#include "ui/controls/listview/ListView.h"

void InstallMainWindowExtras(HWND window) {
  AppGlobals& g = Globals();
  InstallResultListMenu(*g.resultList);
  BindEnterToSearch(*g.keywordBox);
  BindEnterToSearch(*g.countBox);
  // The list that stays empty carries the notice of why.
  InstallRefusalNotice(*g.resultList, window);
}
