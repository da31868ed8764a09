#include "app/LinkOpener.h"

#include <windows.h>
#include <shellapi.h>

#include "app/LinkRules.h"

namespace {

ShellOpenRoutine& Replacement() {
  static ShellOpenRoutine routine;
  return routine;
}

// The shell's open action, owned by an open browser window when one exists
// (the class of Internet Explorer's frame), so any question the shell asks
// appears over the browser.
void ShellOpen(const std::string& link) {
  HWND browser = FindWindowA("IEFrame", nullptr);
  ShellExecuteA(browser, "open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

void OpenLink(const std::string& link) {
  if (!IsWebLink(link)) return;
  if (Replacement())
    Replacement()(link);
  else
    ShellOpen(link);
}

void SetShellOpenRoutine(ShellOpenRoutine routine) { Replacement() = std::move(routine); }
