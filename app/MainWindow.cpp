#include "app/MainWindow.h"

#include <chrono>

#include "app/AppControls.h"
#include "app/BuildSettings.h"
#include "app/EnterToSearch.h"
#include "app/Globals.h"
#include "app/LinkOpener.h"
#include "app/ProgramSettings.h"
#include "app/RefusalNotice.h"
#include "app/ResultColumns.h"
#include "app/ResultListMenu.h"
#include "app/ResultSortKeys.h"
#include "app/SearchJob.h"
#include "app/SearchPatterns.h"
#include "app/TitleMenu.h"
#include "ui/controls/button/Button.h"
#include "ui/controls/editbox/EditBox.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/listview/ListView.h"
#include "ui/controls/messagebox/MessageBox.h"
#include "ui/controls/progressbar/ProgressBar.h"
#include "ui/controls/radiobutton/RadioButton.h"
#include "ui/controls/sysbutton/SysButton.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/HostWindow.h"

// Sections: layout · creation · handlers.

namespace {

// ---- layout ---------------------------------------------------------------------

struct Box {
  float x, y, width, height;
  RectF Rect() const { return RectF(x, y, width, height); }
};

constexpr Box kResultListBox{10, 76, 416, 216};
constexpr Box kKeywordCaptionBox{12, 32, 80, 20};
constexpr Box kWantedCountCaptionBox{264, 32, 56, 20};
constexpr Box kBaiduChoiceBox{8, 54, 76, 20};
constexpr Box kHuaweiChoiceBox{84, 54, 76, 20};
constexpr Box kChoice115Box{160, 54, 76, 20};
constexpr Box kCustomChoiceBox{236, 54, 64, 20};
constexpr Box kCustomDomainBox{300, 54, 124, 20};
constexpr Box kKeywordBox{88, 32, 176, 20};
constexpr Box kWantedCountBox{320, 32, 40, 20};
constexpr Box kSearchButtonBox{368, 32, 56, 20};
constexpr Box kStatusLineBox{10, 300, 310, 20};
constexpr Box kEstimateLabelBox{330, 300, 90, 20};
// In the gap between the list (down to y = 292) and the status line, as
// wide as the list, so it reads as the list's own.
constexpr Box kProgressBarBox{10, 295, 416, 3};

struct ColumnSpec {
  std::string_view title;
  int width;
  std::optional<std::string> (*sortKey)(std::string_view cell);  // null: a header click does nothing
};
// In column order (ResultColumns.h), as they are appended; every column is
// added centred (the first column of an empty list is always near-aligned,
// so the numbers stay left).
constexpr ColumnSpec kColumns[kResultColumnCount] = {
    {"序号", ListView::kDefaultColumnWidth, NumberSortKey},  // kNumberColumn
    {"文件标题", 200, TitleSortKey},                          // kTitleColumn
    {"文件大小", 70, SizeSortKey},                            // kSizeColumn
    {"URL", 0, nullptr},                                      // kLinkColumn: hidden; a double click opens it
    {"地址", 70, nullptr},                                    // kOpenHintColumn
};
constexpr int kCentred = Gdiplus::StringAlignmentCenter;

constexpr std::string_view kInitialWantedCount = "100";
constexpr std::string_view kInitialEstimate = "资源数:0";

// ---- creation ---------------------------------------------------------------------

HostWindowOptions MainHostOptions() {
  HostWindowOptions options;
  options.picture = MainBackgroundJpeg();
  options.frameFlags = kMainWindowFrameFlags;
  // Asked for, though without effect on a window that is not layered.
  options.blurBehind = true;
  options.nineGridCenter = RECT{0, 0, 0, 0};  // no nine-grid stretching
  return options;
}

void CreateResultList(HWND window) {
  ListView& list = *Globals().controls.resultList;
  ListViewOptions options;
  options.singleSelection = false;  // Ctrl+A and Ctrl or Shift presses select several rows to copy
  list.Create(window, kResultListBox.Rect(), options);
  for (const ColumnSpec& column : kColumns) {
    const int index = list.InsertColumn(column.title, column.width, kCentred);
    if (column.sortKey) list.SetColumnSortKey(index, column.sortKey);
  }
}

void CreateInputs(HWND window) {
  MainWindowControls& c = Globals().controls;
  c.keywordCaption->Create(window, kKeywordCaptionBox.Rect(), "欲查找的资料");
  c.wantedCountCaption->Create(window, kWantedCountCaptionBox.Rect(), "返回数量");
  c.baiduChoice->Create(window, kBaiduChoiceBox.Rect(), "百度网盘");
  c.baiduChoice->Checked(true);
  c.huaweiChoice->Create(window, kHuaweiChoiceBox.Rect(), "华为网盘");
  c.choice115->Create(window, kChoice115Box.Rect(), "115网盘");
  c.customChoice->Create(window, kCustomChoiceBox.Rect(), "自定义");
  c.customDomainBox->Create(window, kCustomDomainBox.Rect());
  c.keywordBox->Create(window, kKeywordBox.Rect());
  EditBoxOptions wantedCountOptions;
  wantedCountOptions.text = kInitialWantedCount;
  c.wantedCountBox->Create(window, kWantedCountBox.Rect(), wantedCountOptions);
  c.searchButton->Create(window, kSearchButtonBox.Rect(), "搜索");
  c.searchButton->SetEventHandler(ELM_CLICK, [](Element*, Element*, UINT, WPARAM, LPARAM) { OnSearchClick(); });
}

void CreateStatusLine(HWND window) {
  MainWindowControls& c = Globals().controls;
  c.statusLine->Create(window, kStatusLineBox.Rect(), kPromotionalLine);
  c.estimateLabel->Create(window, kEstimateLabelBox.Rect(), kInitialEstimate);
  ProgressBarOptions barOptions;
  barOptions.visible = false;  // until a search runs
  c.progressBar->Create(window, kProgressBarBox.Rect(), barOptions);
}

// What the window offers besides its layout and handlers: the result list's
// context menu, Enter to search in the keyword and wanted-count boxes, and
// the news of the search jobs (a refused search, progress), which the list
// carries.
void BindListAndKeys(HWND window, SearchSession& search) {
  MainWindowControls& c = Globals().controls;
  InstallResultListMenu(*c.resultList, [] { return Globals().controls.keywordBox->Text(); });
  BindEnterToSearch(*c.keywordBox, OnSearchRequest);
  BindEnterToSearch(*c.wantedCountBox, OnSearchRequest);
  InstallRefusalNotice(*c.resultList, window);
  search.Install(*c.resultList);
}

// ---- handlers ---------------------------------------------------------------------

void ShowPrompt(HWND owner, std::string_view text) { ShowMessageBox(owner, text); }

// The choices a search starts from are remembered as it starts.
void RememberChoices() {
  AppGlobals& g = Globals();
  TakeChoicesFromMainWindow(RunSettings(), g.controls, g.mainWindow);
  SaveRunSettings();
}

// One search with its own copies of the drive domain and the pattern: a
// later press may change both while it runs. A deadline set on the globals
// (tests) wins over the settings'.
void StartSearch() {
  AppGlobals& g = Globals();
  RememberChoices();
  const Settings& settings = RunSettings();
  SearchRequest request{g.appControls->JobControls(),
                        g.engineRoot.empty() ? std::string(kEngineRoot) : g.engineRoot,
                        g.driveDomain,
                        g.hitPattern,
                        g.searchDeadline.count() > 0 ? g.searchDeadline : std::chrono::seconds(settings.deadlineSeconds),
                        g.searchFinished};
  request.pagesInFlight = settings.pagesAtOnce;
  request.proxy = RequestProxy(settings.proxy);
  g.appControls->search.Start(std::move(request));
}

}  // namespace

void OnMainWindowCreate(HWND window) {
  AppGlobals& g = Globals();
  g.mainWindow = window;
  HostWindow& host = *g.mainHost;
  host.Create(window, MainHostOptions());
  CreateResultList(window);
  CreateInputs(window);
  CreateStatusLine(window);
  ShowChoicesInMainWindow(RunSettings(), g.controls, window);
  g.controls.resultList->SetEventHandler(kDoubleClickHandlerCode,
                                         [](Element*, Element*, UINT, WPARAM, LPARAM) { OnResultDoubleClick(); });
  host.SetOnClick([](HWND owner, Element* element, WPARAM, LPARAM, int) { OnTitleButtonClick(owner, element); });
  host.SetCloseAnimation(kAnimationWipeLeft);  // the picture vanishes from the left edge

  AppControls* const controls = new AppControls(g.controls, window);
  g.appControls = controls;
  BindListAndKeys(window, controls->search);
  // However the window goes, the jobs are shut out before its elements are
  // destroyed (the host destroys them while handling WM_DESTROY).
  host.SetMessageHook([controls](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_DESTROY) controls->ShutToJobs();
    return kNotHandled;
  });
}

void OnMainWindowFirstActivate() { Globals().mainHost->Show(kAnimationFade, kFadeInMilliseconds); }

void OnMainWindowClose() {
  AppGlobals& g = Globals();
  if (g.mainWindow) RememberChoices();
  if (AppControls* controls = g.appControls) controls->ShutToJobs();
}

void OnSearchClick() {
  SearchSession& search = Globals().appControls->search;
  if (search.Running()) {
    search.Stop(SearchEnd::Stopped);
    return;
  }
  OnSearchRequest();
}

void OnSearchRequest() {
  AppGlobals& g = Globals();
  AppControls& c = *g.appControls;
  if (c.keywordBox.Text().empty()) {
    ShowPrompt(g.mainWindow, kEmptyKeywordPrompt);
    return;
  }
  const struct {
    RadioButtonAdapter& choice;
    std::string_view domain;
    std::string_view pattern;
  } drives[] = {
      {c.baiduChoice, kBaiduShareHost, kDetailedHitPattern},
      {c.huaweiChoice, kHuaweiShareHost, kPlainHitPattern},
      {c.choice115, k115ShareHost, kPlainHitPattern},
  };
  for (const auto& drive : drives) {
    if (!drive.choice.Checked()) continue;
    g.driveDomain = drive.domain;
    g.hitPattern = drive.pattern;
  }
  if (!c.customChoice.Checked()) {
    StartSearch();
    return;
  }
  const std::string domain = c.customDomainBox.Text();
  if (domain.empty()) {
    ShowPrompt(g.mainWindow, kEmptyDomainPrompt);
    return;
  }
  g.driveDomain = domain;
  g.hitPattern = kPlainHitPattern;
  StartSearch();
}

void OnResultDoubleClick() {
  ListViewAdapter& list = Globals().appControls->resultList;
  // Without a focused row this reads row 0, the empty text, which opens nothing.
  OpenLink(list.CellText(list.FocusedRow(), kLinkColumn));
}

void OnTitleButtonClick(HWND window, Element* element) {
  if (!element || element->Kind() != kKindSysButton) return;
  switch (static_cast<SysButton*>(element)->Type()) {
    case kSysButtonMenu:
      ShowTitleMenu(window, kProductTitle);
      break;
    case kSysButtonSettings:
      OnSettingsRequest(window);
      break;
    default:
      break;
  }
}
