/*
 * Keeps this run's settings and the path they came from in one RunState that is never destroyed,
 * and moves the settings between the file and the main window's controls. SaveRunSettings writes
 * back only when LoadRunSettings was given a path. ShowChoicesInMainWindow and
 * TakeChoicesFromMainWindow walk the same kDriveButtons table, so a drive choice and its radio
 * button are paired in one place.
 */
#include "app/ProgramSettings.h"

#include <algorithm>

#include "app/AppControls.h"
#include "app/SearchQuery.h"
#include "app/SettingsFile.h"
#include "text/Encoding.h"
#include "ui/controls/editbox/EditBox.h"
#include "ui/controls/radiobutton/RadioButton.h"

namespace {

struct RunState {
  Settings settings;
  std::wstring path;
};

RunState& State() {
  // Never destroyed, like the globals table: the exit routine may still
  // read it after static destructors would have run.
  static RunState* const state = new RunState;
  return *state;
}

struct DriveButton {
  DriveChoice drive;
  // A member pointer, applied to a controls object with .*, so the constant table needs no
  // controls object of its own.
  std::unique_ptr<RadioButton> MainWindowControls::*button;
};

constexpr DriveButton kDriveButtons[] = {
    {DriveChoice::Baidu, &MainWindowControls::baiduChoice},
    {DriveChoice::Huawei, &MainWindowControls::huaweiChoice},
    {DriveChoice::Drive115, &MainWindowControls::choice115},
    {DriveChoice::Custom, &MainWindowControls::customChoice},
};

ScreenArea WorkAreaNear(const RECT& rect) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // MONITOR_DEFAULTTONEAREST gives a work area even for a rectangle that lies on no monitor, such
  // as a position saved on a monitor that is no longer attached.
  GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info);
  return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

void MoveOntoScreen(HWND window, WindowPosition position) {
  RECT now{};
  GetWindowRect(window, &now);
  // Only the position is restored. The window keeps its current size, and KeepInside uses that
  // size to fit it in the work area.
  const int width = now.right - now.left, height = now.bottom - now.top;
  const RECT wanted{position.x, position.y, position.x + width, position.y + height};
  const WindowPosition kept = KeepInside(position, width, height, WorkAreaNear(wanted));
  SetWindowPos(window, nullptr, kept.x, kept.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

Settings& RunSettings() { return State().settings; }

void LoadRunSettings(std::wstring path) {
  RunState& state = State();
  state.settings = ReadSettingsFile(path);
  state.path = std::move(path);
}

const std::wstring& RunSettingsPath() { return State().path; }

bool SaveRunSettings() {
  const RunState& state = State();
  // An empty path, because LoadRunSettings was never called or was given an empty path, skips the
  // write and returns false.
  return !state.path.empty() && WriteSettingsFile(state.path, state.settings);
}

void ShowChoicesInMainWindow(const Settings& settings, MainWindowControls& controls, HWND window) {
  for (const DriveButton& entry : kDriveButtons)
    if (entry.drive == settings.drive) (controls.*entry.button)->Checked(true);
  controls.customDomainBox->Text(Utf8ToGbk(settings.customDomain));
  controls.wantedCountBox->Text(std::to_string(settings.wantedCount));
  if (settings.windowPosition) MoveOntoScreen(window, *settings.windowPosition);
}

void TakeChoicesFromMainWindow(Settings& settings, MainWindowControls& controls, HWND window) {
  for (const DriveButton& entry : kDriveButtons)
    if ((controls.*entry.button)->Checked()) settings.drive = entry.drive;
  const std::string domain = GbkToUtf8(controls.customDomainBox->Text());
  // A domain that IsStorableText rejects leaves the stored domain as it was, rather than clearing
  // it.
  if (IsStorableText(domain)) settings.customDomain = domain;
  const int count = ParseCount(controls.wantedCountBox->Text());
  // A count that is not positive keeps the stored count, and a larger one is capped at
  // kMaxWantedCount.
  if (count > 0) settings.wantedCount = std::min(count, kMaxWantedCount);
  RECT rect{};
  // A minimised window reports a place far off the screen; it keeps the last one.
  if (window && !IsIconic(window) && GetWindowRect(window, &rect))
    settings.windowPosition = WindowPosition{rect.left, rect.top};
}

WebProxy RequestProxy(const ProxySettings& proxy) {
  WebProxy request;
  request.mode = proxy.mode;
  // Only HTTP mode carries a host, port, user and password; any other mode leaves them at their
  // defaults.
  if (proxy.mode != ProxyMode::Http) return request;
  request.host = proxy.host;
  request.port = proxy.port;
  request.user = Utf8ToGbk(proxy.user);
  request.password = UnsealPassword(proxy.sealedPassword).value_or(std::string());
  return request;
}
