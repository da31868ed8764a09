#pragma once
// The main window's controls, listed once.
//
// MainWindowControls owns the toolkit's controls themselves. The globals
// table holds it (Globals.h): its objects are made before the main window
// and destroyed by the exit routine, in the order of that table.
//
// AppControls is the same controls as the application sees them: the
// operations of ControlOperations.h over each of them, the gate that closes
// them to search jobs when the window goes, the lock that keeps each result
// row whole when several jobs fill the list at once, and the search session
// (whose ticket says which job may write). It is made once per main window
// and deliberately never destroyed: a job nobody waits for may still call an
// adapter (and find the gate closed), read the ticket or take the row lock
// while the process runs its exit routines.

#include <memory>
#include <mutex>

#include "app/ControlAdapters.h"
#include "app/ControlGate.h"
#include "app/RefusalNotice.h"
#include "app/SearchJob.h"
#include "app/SearchSession.h"

class Button;
class EditBox;
class Label;
class ListView;
class ProgressBar;
class RadioButton;

// In the order they are made and destroyed (objects 2 to 15 of the table in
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
  std::unique_ptr<Button> searchButton;  // "搜索", or "停止" while a search runs
  // The promotional line at start-up; the search's status once one started.
  std::unique_ptr<Label> statusLine;
  std::unique_ptr<Label> estimateLabel;  // the engine's estimate of the matching results
  std::unique_ptr<ProgressBar> progressBar;  // under the list, shown while a search runs

  // Makes every control object, in member order. Nothing exists on the
  // screen until the main window's creation handler creates the controls.
  void Construct();
  // Destroys every control object, in member order; the pointers are null
  // afterwards. Search jobs must be shut out first (AppControls::ShutToJobs).
  void Destroy();
};

class AppControls {
 public:
  // The adapters and the session borrow the controls of `controls`, which
  // must all be made; notice boxes stand over `window`.
  AppControls(MainWindowControls& controls, HWND window);
  AppControls(const AppControls&) = delete;
  AppControls& operator=(const AppControls&) = delete;

  // What a search job reads and writes (the session adds its generation).
  SearchJobControls JobControls() {
    return {keywordBox, wantedCountBox, estimateLabel, resultList, rowLock, &notices};
  }

  // Closes the search session and shuts the controls to search jobs,
  // waiting (with the UI thread's sent messages handled) until no job is
  // inside a control operation. Called when the main window closes and again
  // by the exit routine; only the first call waits. UI thread.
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
  SearchNoticeAdapter notices;  // a refused search and progress, told through the result list
  SearchSession search;         // last: it shows what the jobs report
};
