/*
 * Carries search-job news from any thread to the main window's element by posting element
 * messages, and shows the refusal notice on the UI thread.
 */
#include "app/RefusalNotice.h"

#include "ui/core/Element.h"

void SearchNoticeAdapter::EngineRefused() {
  ControlGate::Pass pass(m_gate);
  if (pass) m_element.PostElementMessage(kEngineRefusedEvent, 0, 0);
}

void SearchNoticeAdapter::Progressed(unsigned generation, const SearchProgress& progress) {
  {
    // The inner scope releases the lock before posting, so the report is kept even when the gate
    // then refuses the post.
    std::lock_guard lock(m_latestLock);
    m_latest = {generation, progress};
  }
  ControlGate::Pass pass(m_gate);
  if (pass) m_element.PostElementMessage(kSearchProgressEvent, 0, 0);
}

ProgressReport SearchNoticeAdapter::LatestProgress() {
  std::lock_guard lock(m_latestLock);
  return m_latest;
}

void ShowSearchNotice(HWND owner, std::string_view text, const MessageBoxOptions& options) {
  static bool open = false;
  // The flag is cleared only after ShowMessageBox returns, so a notice that arrives during its
  // modal loop is dropped, not queued.
  if (open) return;
  open = true;
  ShowMessageBox(owner, text, options);
  open = false;
}

void InstallRefusalNotice(Element& element, HWND owner) {
  element.SetEventHandler(kEngineRefusedEvent, [owner](Element*, Element*, UINT, WPARAM, LPARAM) {
    MessageBoxOptions options;
    options.icon = kIconWarning;
    ShowSearchNotice(owner, kEngineRefusedNotice, options);
  });
}
