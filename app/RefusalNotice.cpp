#include "app/RefusalNotice.h"

#include "ui/controls/messagebox/MessageBox.h"
#include "ui/core/Element.h"

void SearchNoticeAdapter::EngineRefused() {
  ControlGate::Pass pass(m_gate);
  if (pass) m_element.PostElementMessage(kEngineRefusedEvent, 0, 0);
}

void InstallRefusalNotice(Element& element, HWND owner) {
  element.SetEventHandler(kEngineRefusedEvent, [owner](Element*, Element*, UINT, WPARAM, LPARAM) {
    // The box runs a modal loop that keeps handling posted element
    // messages; a refusal arriving meanwhile is already being told.
    static bool open = false;
    if (open) return;
    open = true;
    MessageBoxOptions options;
    options.icon = kIconWarning;
    ShowMessageBox(owner, kEngineRefusedNotice, options);
    open = false;
  });
}
