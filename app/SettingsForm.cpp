/*
 * Turns the settings window's box texts into checked values, stopping at the first failure.
 * CheckSettingsForm trims each box with Trimmed. It checks host and port only for the HTTP choice,
 * then checks pages and deadline through ParseSettingNumber with the ranges from Settings.h. It
 * returns either a problem that names the box and the message, or the filled values.
 */
#include "app/SettingsForm.h"

#include "app/Settings.h"

namespace {

// The boxes' texts may carry blanks around a number typed or pasted; they
// are not part of it.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // "  80\t" gives first 2 and last 3, so substr(2, 2) is "80"; a text of nothing but blanks
  // becomes empty.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

FormCheck CheckSettingsForm(const SettingsFormText& form) {
  FormCheck check;
  FormValues& values = check.values;
  // For the direct and system choices, host stays empty and port stays 0.
  if (form.mode == ProxyMode::Http) {
    values.host = Trimmed(form.host);
    if (values.host.empty()) {
      check.problem = FormProblem{FormField::Host, "请填写 HTTP 代理服务器的地址。"};
      return check;
    }
    if (!IsValidProxyHost(values.host)) {
      check.problem = FormProblem{FormField::Host, "代理服务器的地址只能含字母、数字、点、连字符和下划线。"};
      return check;
    }
    // The host is already stored when the port is refused, so a refused check can carry partly
    // filled values.
    const std::optional<int> port = ParseSettingNumber(Trimmed(form.port), kMinProxyPort, kMaxProxyPort);
    if (!port) {
      check.problem = FormProblem{FormField::Port, "端口必须是 1 到 65535 之间的整数。"};
      return check;
    }
    values.port = *port;
  }
  const std::optional<int> pages = ParseSettingNumber(Trimmed(form.pagesAtOnce), kMinPagesAtOnce, kMaxPagesAtOnce);
  if (!pages) {
    check.problem = FormProblem{FormField::PagesAtOnce, "同时获取的页数必须是 1 到 3 之间的整数。"};
    return check;
  }
  values.pagesAtOnce = *pages;
  const std::optional<int> deadline =
      ParseSettingNumber(Trimmed(form.deadlineSeconds), kMinDeadlineSeconds, kMaxDeadlineSeconds);
  if (!deadline) {
    check.problem = FormProblem{FormField::Deadline, "搜索时限必须是 10 到 3600 之间的整数（秒）。"};
    return check;
  }
  values.deadlineSeconds = *deadline;
  return check;
}
