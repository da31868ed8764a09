#include "app/MainWindow.h"

#include <memory>
#include <thread>

#include "app/AppControls.h"
#include "app/BuildSettings.h"
#include "app/Globals.h"
#include "app/LinkOpener.h"
#include "app/MainWindowExtras.h"
#include "app/SearchJob.h"
#include "app/SearchPatterns.h"
#include "ui/controls/button/Button.h"
#include "ui/controls/editbox/EditBox.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/listview/ListView.h"
#include "ui/controls/messagebox/MessageBox.h"
#include "ui/controls/radiobutton/RadioButton.h"
#include "ui/controls/sysbutton/SysButton.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/HostWindow.h"

// Sections: layout · creation · handlers · closing.

namespace {

// ---- layout ---------------------------------------------------------------------

struct Box {
  float x, y, width, height;
  RectF Rect() const { return RectF(x, y, width, height); }
};

constexpr Box kResultListBox{10, 76, 416, 216};
constexpr Box kKeywordCaptionBox{12, 32, 80, 20};
constexpr Box kCountCaptionBox{264, 32, 56, 20};
constexpr Box kBaiduChoiceBox{8, 54, 76, 20};
constexpr Box kHuaweiChoiceBox{84, 54, 76, 20};
constexpr Box kChoice115Box{160, 54, 76, 20};
constexpr Box kCustomChoiceBox{236, 54, 64, 20};
constexpr Box kCustomDomainBox{300, 54, 124, 20};
constexpr Box kKeywordBox{88, 32, 176, 20};
constexpr Box kCountBox{320, 32, 40, 20};
constexpr Box kSearchButtonBox{368, 32, 56, 20};
constexpr Box kPromotionalLineBox{10, 300, 310, 20};
constexpr Box kResourceCountBox{330, 300, 90, 20};

struct ColumnSpec {
  std::string_view title;
  int width;
};
// In the order they are appended; every column is added centred (the first
// column of an empty list is always near-aligned, so the numbers stay left).
constexpr ColumnSpec kColumns[] = {
    {"序号", ListView::kDefaultColumnWidth},
    {"文件标题", 200},
    {"文件大小", 70},
    {"URL", 0},  // the link, hidden; a double click opens it
    {"地址", 70},
};
constexpr int kCentred = Gdiplus::StringAlignmentCenter;

constexpr std::string_view kInitialCount = "100";
constexpr std::string_view kInitialResourceCount = "资源数:0";

// How long the closing window waits at a time for a job's sent message.
constexpr DWORD kSentMessageWaitMs = 5;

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
  ListView& list = *Globals().resultList;
  list.Create(window, kResultListBox.Rect());
  for (const ColumnSpec& column : kColumns) list.InsertColumn(column.title, column.width, kCentred);
}

void CreateInputs(HWND window) {
  AppGlobals& g = Globals();
  g.keywordCaption->Create(window, kKeywordCaptionBox.Rect(), "欲查找的资料");
  g.countCaption->Create(window, kCountCaptionBox.Rect(), "返回数量");
  g.baiduChoice->Create(window, kBaiduChoiceBox.Rect(), "百度网盘");
  g.baiduChoice->Checked(true);
  g.huaweiChoice->Create(window, kHuaweiChoiceBox.Rect(), "华为网盘");
  g.choice115->Create(window, kChoice115Box.Rect(), "115网盘");
  g.customChoice->Create(window, kCustomChoiceBox.Rect(), "自定义");
  g.customDomainBox->Create(window, kCustomDomainBox.Rect());
  g.keywordBox->Create(window, kKeywordBox.Rect());
  EditBoxOptions countOptions;
  countOptions.text = kInitialCount;
  g.countBox->Create(window, kCountBox.Rect(), countOptions);
  g.searchButton->Create(window, kSearchButtonBox.Rect(), "搜索");
  g.searchButton->SetEventHandler(ELM_CLICK, [](Element*, Element*, UINT, WPARAM, LPARAM) { OnSearchClick(); });
}

void CreateStatusLine(HWND window) {
  AppGlobals& g = Globals();
  g.promotionalLine->Create(window, kPromotionalLineBox.Rect(), kPromotionalLine);
  g.resourceCount->Create(window, kResourceCountBox.Rect(), kInitialResourceCount);
}

// ---- handlers ---------------------------------------------------------------------

void ShowPrompt(HWND owner, std::string_view text) { ShowMessageBox(owner, text); }

// One job on a thread of its own, with its own copies of the drive domain
// and the pattern: a later press may change both while it runs.
void StartSearchJob() {
  AppGlobals& g = Globals();
  const std::string engineRoot = g.engineRoot.empty() ? std::string(kEngineRoot) : g.engineRoot;
  auto job = std::make_unique<SearchJob>(g.controls->JobWindow(), engineRoot, g.driveDomain, g.hitPattern);
  std::thread([job = std::move(job), finished = g.searchFinished] {
    job->Run();
    if (finished) finished(job->Stats());
  }).detach();
}

// Pumps only the messages other threads send to this one, so a job inside
// a control operation can finish it; posted input and paints wait.
void HandleSentMessages() {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, kSentMessageWaitMs, QS_SENDMESSAGE);
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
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
  g.resultList->SetEventHandler(kDoubleClickHandlerCode,
                                [](Element*, Element*, UINT, WPARAM, LPARAM) { OnResultDoubleClick(); });
  host.SetOnClick([](HWND owner, Element* element, WPARAM, LPARAM, int) { OnTitleButtonClick(owner, element); });
  host.SetCloseAnimation(kAnimationWipeLeft);  // the picture vanishes from the left edge
  InstallMainWindowExtras(window);

  g.controls = new AppControls({*g.resultList, *g.baiduChoice, *g.huaweiChoice, *g.choice115, *g.customChoice,
                                *g.customDomainBox, *g.keywordBox, *g.countBox, *g.resourceCount});
  // However the window goes, the jobs are shut out before its elements are
  // destroyed (the host destroys them while handling WM_DESTROY).
  host.SetMessageHook([](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_DESTROY) ShutControlsToJobs();
    return kNotHandled;
  });
}

void OnMainWindowFirstActivate() { Globals().mainHost->Show(kAnimationFade, kFadeInMilliseconds); }

void OnSearchClick() {
  AppGlobals& g = Globals();
  AppControls& c = *g.controls;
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
    StartSearchJob();
    return;
  }
  const std::string domain = c.customDomainBox.Text();
  if (domain.empty()) {
    ShowPrompt(g.mainWindow, kEmptyDomainPrompt);
    return;
  }
  g.driveDomain = domain;
  g.hitPattern = kPlainHitPattern;
  StartSearchJob();
}

void OnResultDoubleClick() {
  ListViewAdapter& list = Globals().controls->resultList;
  // Without a focused row this reads row 0, the empty text, which opens nothing.
  OpenLink(list.CellText(list.FocusedRow(), kLinkColumn));
}

void OnTitleButtonClick(HWND window, Element* element) {
  if (!element || element->Kind() != kKindSysButton) return;
  switch (static_cast<SysButton*>(element)->Type()) {
    case kSysButtonMenu:
      ShowPrompt(window, kMenuAnswer);
      break;
    case kSysButtonSettings:
      ShowPrompt(window, kSettingsAnswer);
      break;
    default:
      break;
  }
}

void ShutControlsToJobs() {
  if (AppControls* controls = Globals().controls) controls->gate.Close(HandleSentMessages);
}
