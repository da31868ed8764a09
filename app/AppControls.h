#pragma once
// The main window's controls as the application sees them: the operations
// of ControlOperations.h over the real controls, the gate that closes them
// to search jobs when the window goes, and the lock that keeps each result
// row whole when several jobs fill the list at once.
//
// Made once per main window and deliberately never destroyed: a job nobody
// waits for may still call an adapter (and find the gate closed) or take the
// row lock while the process runs its exit routines.

#include <mutex>

#include "app/ControlAdapters.h"
#include "app/ControlGate.h"
#include "app/RefusalNotice.h"
#include "app/SearchJob.h"

class Button;
class EditBox;
class Label;
class ListView;
class RadioButton;

struct MainWindowControls {
  ListView& resultList;
  RadioButton& baiduChoice;
  RadioButton& huaweiChoice;
  RadioButton& choice115;
  RadioButton& customChoice;
  EditBox& customDomainBox;
  EditBox& keywordBox;
  EditBox& countBox;
  Label& resourceCount;
};

class AppControls {
 public:
  explicit AppControls(const MainWindowControls& controls);
  AppControls(const AppControls&) = delete;
  AppControls& operator=(const AppControls&) = delete;

  // What a search job reads and writes.
  SearchWindow JobWindow() { return {keywordBox, countBox, resourceCount, resultList, rowLock, &notices}; }

  ControlGate gate;  // first: every adapter below passes through it
  std::mutex rowLock;
  ListViewAdapter resultList;
  RadioButtonAdapter baiduChoice;
  RadioButtonAdapter huaweiChoice;
  RadioButtonAdapter choice115;
  RadioButtonAdapter customChoice;
  EditBoxAdapter customDomainBox;
  EditBoxAdapter keywordBox;
  EditBoxAdapter countBox;
  LabelAdapter resourceCount;
  SearchNoticeAdapter notices;  // a refused search, told through the result list
};
