/*
 * Runs the modal settings dialog. A SettingsWindow owns the toolkit window, its HostWindow and
 * every control. Run works in a fixed order: it creates and centres the window, marks it for the
 * popup hook, creates the host, calls CreateControls, fills the controls from the given settings,
 * then runs the modal loop. 确定 calls OnConfirm, which checks the boxes with CheckSettingsForm; it
 * then either shows the problem and focuses that box, or stores the accepted settings in m_result
 * and posts WM_CLOSE. 取消 only posts WM_CLOSE, so m_result stays empty.
 */
#include "app/SettingsWindow.h"

#include <memory>
#include <string>

#include "app/SettingsFile.h"
#include "app/SettingsForm.h"
#include "text/Encoding.h"
#include "ui/controls/button/Button.h"
#include "ui/controls/common/PopupWindowHook.h"
#include "ui/controls/editbox/EditBox.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/messagebox/MessageBox.h"
#include "ui/controls/radiobutton/RadioButton.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"
#include "ui/core/WindowProperties.h"

// Sections: layout · the window · ShowSettingsWindow.

namespace {

// ---- layout ---------------------------------------------------------------------

constexpr int kWidth = 360;
// The client size: Run uses it for centring, and the button rectangles count from its edges.
constexpr int kHeight = 330;

const RectF kProxyCaptionBox(20, 40, 120, 20);
const RectF kDirectChoiceBox(30, 62, 300, 20);
const RectF kSystemChoiceBox(30, 84, 300, 20);
const RectF kHttpChoiceBox(30, 106, 300, 20);
const RectF kHostCaptionBox(40, 130, 52, 20);
const RectF kHostBox(92, 130, 150, 20);
const RectF kPortCaptionBox(250, 130, 32, 20);
const RectF kPortBox(282, 130, 56, 20);
const RectF kUserCaptionBox(40, 154, 52, 20);
const RectF kUserBox(92, 154, 246, 20);
const RectF kPasswordCaptionBox(40, 178, 52, 20);
const RectF kPasswordBox(92, 178, 246, 20);
const RectF kPagesCaptionBox(20, 210, 190, 20);
const RectF kPagesBox(210, 210, 50, 20);
const RectF kDeadlineCaptionBox(20, 234, 190, 20);
const RectF kDeadlineBox(210, 234, 50, 20);
const RectF kProblemBox(20, 262, 320, 20);
// As the message box places its buttons: from the right edge, 75 apart.
const RectF kConfirmBox(kWidth - 150 - 8, kHeight - 35, 70, 24);
// With 360 x 330, the confirm button's left edge is at 202 and this one's at 277, both at y 295.
const RectF kCancelBox(kWidth - 75 - 8, kHeight - 35, 70, 24);

constexpr ARGB kProblemColor = 0xFFC00000;  // dark red, opaque
constexpr int kShortTextBytes = 253;        // a host name's most
// Six bytes hold any accepted number: 65535 needs five and 3600 needs four.
constexpr int kNumberBytes = 6;

// ---- the window ---------------------------------------------------------------

class SettingsWindow {
 public:
  SettingsWindow(HWND owner, const Settings& settings) : m_owner(owner), m_settings(settings) {}

  std::optional<Settings> Run();

 private:
  void CreateControls();
  void Fill();
  ProxyMode CheckedMode() const;
  void OnConfirm();
  EditBox& BoxOf(FormField field);

  HWND m_owner;
  Settings m_settings;
  // OnConfirm compares it with the box's text to tell whether the password was edited; it stays
  // empty unless the loaded mode is HTTP.
  std::string m_shownPassword;  // the unsealed password as filled in
  // Set only by OnConfirm on accepted input and returned by Run, so cancelling or closing yields
  // nothing.
  std::optional<Settings> m_result;
  HWND m_window = nullptr;
  // Declared before the elements: the host destroys their elements with the
  // window, and the element objects go before the host object.
  std::unique_ptr<HostWindow> m_host;
  Label m_proxyCaption, m_hostCaption, m_portCaption, m_userCaption, m_passwordCaption, m_pagesCaption,
      m_deadlineCaption, m_problem;
  RadioButton m_directChoice, m_systemChoice, m_httpChoice;
  EditBox m_hostBox, m_portBox, m_userBox, m_passwordBox, m_pagesBox, m_deadlineBox;
  Button m_confirm, m_cancel;
};

EditBox* CreateBox(EditBox& box, HWND window, const RectF& rect, int maxLength, EditMode mode = EditMode::Normal) {
  EditBoxOptions options;
  options.maxLength = maxLength;
  options.mode = mode;
  return box.Create(window, rect, options);
}

void SettingsWindow::CreateControls() {
  m_proxyCaption.Create(m_window, kProxyCaptionBox, "代理服务器：");
  m_directChoice.Create(m_window, kDirectChoiceBox, "不使用代理");
  m_systemChoice.Create(m_window, kSystemChoiceBox, "使用系统的 Internet 选项");
  m_httpChoice.Create(m_window, kHttpChoiceBox, "HTTP 代理");
  m_hostCaption.Create(m_window, kHostCaptionBox, "地址");
  CreateBox(m_hostBox, m_window, kHostBox, kShortTextBytes);
  m_portCaption.Create(m_window, kPortCaptionBox, "端口");
  CreateBox(m_portBox, m_window, kPortBox, kNumberBytes);
  m_userCaption.Create(m_window, kUserCaptionBox, "用户名");
  CreateBox(m_userBox, m_window, kUserBox, kShortTextBytes);
  m_passwordCaption.Create(m_window, kPasswordCaptionBox, "密码");
  CreateBox(m_passwordBox, m_window, kPasswordBox, kShortTextBytes, EditMode::Password);
  m_pagesCaption.Create(m_window, kPagesCaptionBox, "同时获取的页数（1-3）");
  CreateBox(m_pagesBox, m_window, kPagesBox, kNumberBytes);
  m_deadlineCaption.Create(m_window, kDeadlineCaptionBox, "整个搜索的时限（秒）");
  CreateBox(m_deadlineBox, m_window, kDeadlineBox, kNumberBytes);
  LabelOptions problemOptions;
  problemOptions.textColor = kProblemColor;
  m_problem.Create(m_window, kProblemBox, "", problemOptions);
  m_confirm.Create(m_window, kConfirmBox, "确定");
  m_cancel.Create(m_window, kCancelBox, "取消");
  // Only OnConfirm can set a result before closing; the cancel handler posts WM_CLOSE without
  // touching m_result.
  m_confirm.SetEventHandler(ELM_CLICK, [this](Element*, Element*, UINT, WPARAM, LPARAM) { OnConfirm(); });
  m_cancel.SetEventHandler(ELM_CLICK,
                           [this](Element*, Element*, UINT, WPARAM, LPARAM) { PostMessageW(m_window, WM_CLOSE, 0, 0); });
}

void SettingsWindow::Fill() {
  const ProxySettings& proxy = m_settings.proxy;
  // Any mode other than HTTP or System checks the direct choice.
  RadioButton& choice = proxy.mode == ProxyMode::Http     ? m_httpChoice
                        : proxy.mode == ProxyMode::System ? m_systemChoice
                                                          : m_directChoice;
  choice.Checked(true);
  // The proxy boxes are filled only for HTTP and stay empty otherwise. The user name is turned
  // from UTF-8 into the boxes' code page, while the host is shown as stored.
  if (proxy.mode == ProxyMode::Http) {
    m_hostBox.Text(proxy.host);
    m_portBox.Text(std::to_string(proxy.port));
    m_userBox.Text(Utf8ToGbk(proxy.user));
    // A password that cannot be unsealed shows as an empty box, and m_shownPassword is empty too,
    // so leaving it empty counts as unchanged.
    m_shownPassword = UnsealPassword(proxy.sealedPassword).value_or(std::string());
    m_passwordBox.Text(m_shownPassword);
  }
  m_pagesBox.Text(std::to_string(m_settings.pagesAtOnce));
  m_deadlineBox.Text(std::to_string(m_settings.deadlineSeconds));
}

ProxyMode SettingsWindow::CheckedMode() const {
  if (m_httpChoice.Checked()) return ProxyMode::Http;
  if (m_systemChoice.Checked()) return ProxyMode::System;
  return ProxyMode::Direct;
}

// Deadline breaks out of the switch and uses the final return, so every FormField value maps to a
// box.
EditBox& SettingsWindow::BoxOf(FormField field) {
  switch (field) {
    case FormField::Host: return m_hostBox;
    case FormField::Port: return m_portBox;
    case FormField::PagesAtOnce: return m_pagesBox;
    case FormField::Deadline: break;
  }
  return m_deadlineBox;
}

void SettingsWindow::OnConfirm() {
  // User and password are not part of the checked form; they are taken as typed.
  const SettingsFormText form{CheckedMode(), m_hostBox.Text(), m_portBox.Text(), m_pagesBox.Text(),
                              m_deadlineBox.Text()};
  const FormCheck check = CheckSettingsForm(form);
  if (check.problem) {
    m_problem.Text(check.problem->message);
    // The message stays on the problem line until another confirm replaces it or the window
    // closes.
    m_host->SetFocus(&BoxOf(check.problem->field));
    return;
  }
  Settings accepted = m_settings;
  ProxySettings& proxy = accepted.proxy;
  // Resetting to default ProxySettings means that leaving HTTP drops the host, port, user and
  // sealed password instead of keeping the old ones.
  proxy = ProxySettings();
  proxy.mode = form.mode;
  if (form.mode == ProxyMode::Http) {
    proxy.host = check.values.host;
    proxy.port = check.values.port;
    // Stored as UTF-8, the reverse of the conversion in Fill.
    proxy.user = GbkToUtf8(m_userBox.Text());
    const std::string password = m_passwordBox.Text();
    // Sealing is not deterministic: an unchanged password keeps its sealed
    // bytes, so confirming without a change rewrites nothing.
    const bool unchanged = m_settings.proxy.mode == ProxyMode::Http && password == m_shownPassword;
    proxy.sealedPassword = unchanged ? m_settings.proxy.sealedPassword : SealPassword(password);
  }
  accepted.pagesAtOnce = check.values.pagesAtOnce;
  accepted.deadlineSeconds = check.values.deadlineSeconds;
  m_result = std::move(accepted);
  PostMessageW(m_window, WM_CLOSE, 0, 0);
}

std::optional<Settings> SettingsWindow::Run() {
  ToolkitWindowOptions windowOptions;
  windowOptions.parent = m_owner;
  windowOptions.caption = kSettingsWindowTitle;
  windowOptions.width = kWidth;
  windowOptions.height = kHeight;
  RECT ownerRect{};
  // Centres the window on its owner. For example, an owner at left 100 and 438 wide gives x = 100
  // + (438 - 360) / 2 = 139. Without an owner or its rectangle, x and y keep the values
  // ToolkitWindowOptions starts with.
  if (m_owner && GetWindowRect(m_owner, &ownerRect)) {
    windowOptions.x = ownerRect.left + (ownerRect.right - ownerRect.left - kWidth) / 2;
    windowOptions.y = ownerRect.top + (ownerRect.bottom - ownerRect.top - kHeight) / 2;
  }
  m_window = CreateToolkitWindow(windowOptions);
  if (!m_window) return std::nullopt;
  // Marked as the message box is, so the popup hook closes it on Escape.
  SetPropW(m_window, kPropPopupFlags, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(kPopupMessageBox)));

  HostWindowOptions hostOptions = PopupHostLook(m_owner);
  hostOptions.frameFlags = FrameTitle | SysButtonClose;
  hostOptions.resizable = false;
  // The host must exist before CreateControls, since the elements are created on a window the host
  // already manages.
  m_host = std::make_unique<HostWindow>();
  m_host->SetOnPaintBackground(&PaintMessageBoxBackground);
  m_host->Create(m_window, hostOptions);
  m_host->SetMessageHook(&PopupWindowHook);

  CreateControls();
  Fill();
  // Focus starts on the confirm button rather than on any box.
  m_host->SetFocus(&m_confirm);
  m_host->Show(0);
  SetForegroundWindow(m_window);
  RunModalLoop(m_window);
  // A loop ended by WM_QUIT leaves the window behind; it must not outlive
  // its host object.
  if (IsWindow(m_window)) DestroyWindow(m_window);
  return m_result;
}

}  // namespace

std::optional<Settings> ShowSettingsWindow(HWND owner, const Settings& settings) {
  SettingsWindow window(owner, settings);
  return window.Run();
}
