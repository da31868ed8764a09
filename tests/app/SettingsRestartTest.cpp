// The settings survive a restart of the program: run as a user runs it, it
// shows the window where the settings file says, keeps the file's other
// keys, and writes back where the window was moved, which the next run
// shows again.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/Settings.h"
#include "tests/app/ProgramProcess.h"
#include "tests/support/ScratchFiles.h"

namespace {

constexpr DWORD kShowWithinMs = 10000;
constexpr DWORD kEndWithinMs = 10000;
constexpr SIZE kMainWindowSize{438, 328};

// One run of the program: waits for its window, lets `whileShown` act on
// it, closes it and waits for a clean end. Returns where the window first stood.
template <typename WhileShown>
RECT RunOnce(WhileShown whileShown) {
  const program_test::ProgramProcess process(program_test::BuiltProgramPath(L"qavlux.exe"));
  EXPECT_TRUE(process.Started());
  program_test::TopLevelWindow shown;
  const DWORD start = GetTickCount();
  while (!shown.window && GetTickCount() - start < kShowWithinMs) {
    Sleep(50);
    shown = program_test::FindTopLevelWindow(process.Id(), kMainWindowSize);
  }
  if (!shown.window) {
    ADD_FAILURE() << "no window within " << kShowWithinMs << " ms";
    TerminateProcess(process.Handle(), 1);
    return {};
  }
  whileShown(shown.window);
  PostMessageW(shown.window, WM_CLOSE, 0, 0);
  const bool ended = WaitForSingleObject(process.Handle(), kEndWithinMs) == WAIT_OBJECT_0;
  EXPECT_TRUE(ended) << "the program did not end after WM_CLOSE";
  DWORD exitCode = 1;
  if (ended) GetExitCodeProcess(process.Handle(), &exitCode);
  else TerminateProcess(process.Handle(), 1);
  EXPECT_EQ(exitCode, 0u);
  return shown.rect;
}

TEST(SettingsRestartTest, ChoicesAndPlaceSurviveARestart) {
  const test_files::ScratchFolder folder(L"qavlux-restart-");
  const std::wstring file = folder.File(L"settings.ini");
  // The program started below inherits the variable: it reads and writes
  // only the test's file.
  SetEnvironmentVariableW(L"QAVLUX_SETTINGS_DIR", folder.path.c_str());

  ASSERT_TRUE(test_files::WriteFileBytes(file,
                                         "drive=custom\r\ncustom_domain=pan.example.cn\r\nwanted_count=30\r\nwindow.x=200\r\nwindow.y=150\r\n"
             "proxy=system\r\npages_at_once=2\r\nsearch_deadline=90\r\nlater.feature=kept\r\n"));
  const RECT first = RunOnce([](HWND window) {
    SetWindowPos(window, nullptr, 321, 234, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(200);
  });
  EXPECT_EQ(first.left, 200);
  EXPECT_EQ(first.top, 150);

  const Settings written = ParseSettings(test_files::ReadFileBytes(file));
  EXPECT_EQ(written.windowPosition, (WindowPosition{321, 234}));
  EXPECT_EQ(written.drive, DriveChoice::Custom);
  EXPECT_EQ(written.customDomain, "pan.example.cn");
  EXPECT_EQ(written.wantedCount, 30);
  EXPECT_EQ(written.proxy.mode, ProxyMode::System);
  EXPECT_EQ(written.pagesAtOnce, 2);
  EXPECT_EQ(written.deadlineSeconds, 90);
  const std::vector<std::pair<std::string, std::string>> unknown{{"later.feature", "kept"}};
  EXPECT_EQ(written.unknownKeys, unknown);

  const RECT second = RunOnce([](HWND) {});
  EXPECT_EQ(second.left, 321);
  EXPECT_EQ(second.top, 234);

  SetEnvironmentVariableW(L"QAVLUX_SETTINGS_DIR", nullptr);
}

}  // namespace
