#pragma once
// The checks of the settings window's input, apart from the window: the
// texts of its boxes in, the first problem (with the words the window shows)
// or the values out. Windows-free.

#include <optional>
#include <string>

#include "web/WebProxy.h"

// What the settings window's boxes hold (code-page-936 texts) and the proxy
// choice checked.
struct SettingsFormText {
  ProxyMode mode = ProxyMode::Direct;
  std::string host;
  std::string port;
  std::string pagesAtOnce;
  std::string deadlineSeconds;
};

// The box a problem is in.
enum class FormField { Host, Port, PagesAtOnce, Deadline };

struct FormProblem {
  FormField field;
  std::string message;  // code page 936, one line
};

// The values of an accepted form; host and port only with ProxyMode::Http.
struct FormValues {
  std::string host;
  int port = 0;
  int pagesAtOnce = 0;
  int deadlineSeconds = 0;
};

// Host and port are checked only for the HTTP proxy choice (an empty host,
// a host with characters no host name has, a port that is not a whole
// number within 1..65535), then the pages at once (1..3) and the deadline
// (kMinDeadlineSeconds..kMaxDeadlineSeconds seconds). The first problem in
// that order, or the values when there is none.
struct FormCheck {
  std::optional<FormProblem> problem;
  FormValues values;
};
FormCheck CheckSettingsForm(const SettingsFormText& form);
