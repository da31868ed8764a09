// The settings window's checks: what is refused, in which box, and what an
// accepted form gives.
#include "app/SettingsForm.h"

#include <gtest/gtest.h>

namespace {

// Form fills the five boxes in order: mode, host, port, pages and deadline. Pages defaults to "1"
// and deadline to "300", both inside the accepted ranges (pages 1 is accepted below, and deadlines
// from 10 to 3600 pass), so a row that sets only host and port can fail only in those boxes.
SettingsFormText Form(ProxyMode mode, std::string host, std::string port, std::string pages = "1",
                      std::string deadline = "300") {
  return {mode, std::move(host), std::move(port), std::move(pages), std::move(deadline)};
}

// Each row holds a form and the one box its refusal must name. The deadline rows mark the accepted
// range at 10 to 3600 seconds by refusing 9 and 3601, and the pages rows refuse 0 and 4.
TEST(SettingsFormTest, RefusedInputNamesItsBox) {
  const struct {
    SettingsFormText form;
    FormField field;
    const char* why;
  } rows[] = {
      {Form(ProxyMode::Http, "", "3128"), FormField::Host, "empty host"},
      {Form(ProxyMode::Http, "   ", "3128"), FormField::Host, "blank host"},
      {Form(ProxyMode::Http, "http://proxy", "3128"), FormField::Host, "a scheme in the host"},
      {Form(ProxyMode::Http, "proxy", "99999"), FormField::Port, "port above 65535"},
      {Form(ProxyMode::Http, "proxy", "65536"), FormField::Port, "port one above 65535"},
      {Form(ProxyMode::Http, "proxy", "0"), FormField::Port, "port 0"},
      {Form(ProxyMode::Http, "proxy", "-1"), FormField::Port, "negative port"},
      {Form(ProxyMode::Http, "proxy", "31a"), FormField::Port, "not a number"},
      {Form(ProxyMode::Http, "proxy", ""), FormField::Port, "empty port"},
      {Form(ProxyMode::Http, "proxy", "\xA3\xB1"), FormField::Port, "a full-width digit"},
      {Form(ProxyMode::Direct, "", "", "4"), FormField::PagesAtOnce, "4 pages"},
      {Form(ProxyMode::Direct, "", "", "0"), FormField::PagesAtOnce, "0 pages"},
      {Form(ProxyMode::Direct, "", "", "two"), FormField::PagesAtOnce, "pages in words"},
      {Form(ProxyMode::Direct, "", "", "2", "9"), FormField::Deadline, "deadline below 10 s"},
      {Form(ProxyMode::Direct, "", "", "2", "3601"), FormField::Deadline, "deadline above an hour"},
      {Form(ProxyMode::Direct, "", "", "2", "1.5"), FormField::Deadline, "a fraction"},
      // The first problem counts: the host before the port.
      {Form(ProxyMode::Http, "", "99999", "9", "0"), FormField::Host, "every box wrong"},
  };
  // ASSERT_TRUE inside the loop ends the whole test at the first row that is not refused, so later
  // rows go unchecked until that row passes.
  for (const auto& row : rows) {
    const FormCheck check = CheckSettingsForm(row.form);
    ASSERT_TRUE(check.problem) << row.why;
    EXPECT_EQ(check.problem->field, row.field) << row.why;
    // Each refusal must carry some text for the window to show, not only the box it names.
    EXPECT_FALSE(check.problem->message.empty()) << row.why;
  }
}

// Under Http, an empty host and port 99999 would be refused. With the other two modes they are
// ignored and port reads as 0, while pages (3) and deadline (60) are still checked and returned.
TEST(SettingsFormTest, TheProxyBoxesCountOnlyForTheHttpChoice) {
  for (const ProxyMode mode : {ProxyMode::Direct, ProxyMode::System}) {
    const FormCheck check = CheckSettingsForm(Form(mode, "", "99999", "3", "60"));
    EXPECT_FALSE(check.problem);
    EXPECT_EQ(check.values.port, 0);
    EXPECT_EQ(check.values.pagesAtOnce, 3);
    EXPECT_EQ(check.values.deadlineSeconds, 60);
  }
}

TEST(SettingsFormTest, AcceptedValuesAreTrimmedNumbers) {
  const FormCheck check = CheckSettingsForm(Form(ProxyMode::Http, " proxy.lan ", " 65535 ", "1", "3600"));
  // The streamed message is evaluated only when the assertion fails, that is only when problem is
  // set, so the dereference never touches an empty problem.
  ASSERT_FALSE(check.problem) << check.problem->message;
  EXPECT_EQ(check.values.host, "proxy.lan");
  EXPECT_EQ(check.values.port, 65535);
  EXPECT_EQ(check.values.deadlineSeconds, 3600);
  // The lower bounds are accepted too: a one-letter host, port 1, pages 1 and a deadline of 10
  // seconds.
  EXPECT_FALSE(CheckSettingsForm(Form(ProxyMode::Http, "h", "1", "1", "10")).problem);
}

}  // namespace
