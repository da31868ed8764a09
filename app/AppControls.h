#pragma once
// The main window's controls, listed once.
//
// MainWindowControls owns the toolkit's controls themselves. The globals
// table holds it (Globals.h): its objects are made before the main window
// and destroyed by the exit routine, in the order of that table.
//
// AppControls is the same controls as the application sees them: the
// operations of ControlOperations.h over each of them, the gate that closes
// them to search jobs when the window goes, and the lock that keeps each
// result row whole when several jobs fill the list at once. It is made once
// per main window and deliberately never destroyed: a job nobody waits for
// may still call an adapter (and find the gate closed) or take the row lock
// while the process runs its exit routines.

#include <memory>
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

// In the order they are made and destroyed (objects 2 to 14 of the table in
// Globals.h). UI thread.
struct MainWindowControls {
  // Defined where the control types are complete; the objects start null.
  MainWindowControls();
  ~MainWindowControls();

  std::unique_ptr<ListView> resultList;
  std::unique_ptr<Label> keywordCaption;
  std::unique_ptr<Label> wantedCountCaption;
  std::unique_ptr<RadioButton> baiduChoice;
  std::unique_ptr<RadioButton> huaweiChoice;
  std::unique_ptr<RadioButton> choice115;
  std::unique_ptr<RadioButton> customChoice;
  std::unique_ptr<EditBox> customDomainBox;
  std::unique_ptr<EditBox> keywordBox;
  std::unique_ptr<EditBox> wantedCountBox;  // how many hits a search asks for
  std::unique_ptr<Button> searchButton;
  std::unique_ptr<Label> promotionalLine;
  std::unique_ptr<Label> estimateLabel;  // the engine's estimate of the matching results

  // Makes every control object, in member order. Nothing exists on the
  // screen until the main window's creation handler creates the controls.
  void Construct();
  // Destroys every control object, in member order; the pointers are null
  // afterwards. Search jobs must be shut out first (AppControls::ShutToJobs).
  void Destroy();
};

class AppControls {
 public:
  // The adapters borrow the controls of `controls`, which must all be made.
  explicit AppControls(MainWindowControls& controls);
  AppControls(const AppControls&) = delete;
  AppControls& operator=(const AppControls&) = delete;

  // What a search job reads and writes.
  SearchJobControls JobControls() {
    return {keywordBox, wantedCountBox, estimateLabel, resultList, rowLock, &notices};
  }

  // Shuts the controls to search jobs, waiting (with the UI thread's sent
  // messages handled) until no job is inside a control operation. Called
  // when the main window closes and again by the exit routine; only the
  // first call waits. UI thread.
  void ShutToJobs();

  ControlGate gate;  // first: every adapter below passes through it
  std::mutex rowLock;
  ListViewAdapter resultList;
  RadioButtonAdapter baiduChoice;
  RadioButtonAdapter huaweiChoice;
  RadioButtonAdapter choice115;
  RadioButtonAdapter customChoice;
  EditBoxAdapter customDomainBox;
  EditBoxAdapter keywordBox;
  EditBoxAdapter wantedCountBox;
  LabelAdapter estimateLabel;
  SearchNoticeAdapter notices;  // a refused search, told through the result list
};
