#include "app/AppControls.h"

#include <windows.h>

#include "ui/controls/button/Button.h"
#include "ui/controls/editbox/EditBox.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/listview/ListView.h"
#include "ui/controls/progressbar/ProgressBar.h"
#include "ui/controls/radiobutton/RadioButton.h"

namespace {

// How long the closing window, or a search ending, waits at a time for a
// job's sent message.
constexpr DWORD kSentMessageWaitMs = 5;

// Pumps only the messages other threads send to this one, so a job inside
// a control operation (or a write of a search being ended) can finish it;
// posted input and paints wait.
void HandleSentMessages() {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, kSentMessageWaitMs, QS_SENDMESSAGE);
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace

MainWindowControls::MainWindowControls() = default;
MainWindowControls::~MainWindowControls() = default;

void MainWindowControls::Construct() {
  resultList = std::make_unique<ListView>();
  keywordCaption = std::make_unique<Label>();
  wantedCountCaption = std::make_unique<Label>();
  baiduChoice = std::make_unique<RadioButton>();
  huaweiChoice = std::make_unique<RadioButton>();
  choice115 = std::make_unique<RadioButton>();
  customChoice = std::make_unique<RadioButton>();
  customDomainBox = std::make_unique<EditBox>();
  keywordBox = std::make_unique<EditBox>();
  wantedCountBox = std::make_unique<EditBox>();
  searchButton = std::make_unique<Button>();
  statusLine = std::make_unique<Label>();
  estimateLabel = std::make_unique<Label>();
  progressBar = std::make_unique<ProgressBar>();
}

void MainWindowControls::Destroy() {
  resultList.reset();
  keywordCaption.reset();
  wantedCountCaption.reset();
  baiduChoice.reset();
  huaweiChoice.reset();
  choice115.reset();
  customChoice.reset();
  customDomainBox.reset();
  keywordBox.reset();
  wantedCountBox.reset();
  searchButton.reset();
  statusLine.reset();
  estimateLabel.reset();
  progressBar.reset();
}

AppControls::AppControls(MainWindowControls& c, HWND window)
    : resultList(*c.resultList, gate),
      baiduChoice(*c.baiduChoice, gate),
      huaweiChoice(*c.huaweiChoice, gate),
      choice115(*c.choice115, gate),
      customChoice(*c.customChoice, gate),
      customDomainBox(*c.customDomainBox, gate),
      keywordBox(*c.keywordBox, gate),
      wantedCountBox(*c.wantedCountBox, gate),
      estimateLabel(*c.estimateLabel, gate),
      notices(*c.resultList, gate),
      search({*c.searchButton, *c.statusLine, *c.progressBar, *c.resultList}, notices, window, HandleSentMessages) {}

void AppControls::ShutToJobs() {
  search.Close();
  gate.Close(HandleSentMessages);
}
