// The settings survive a restart of the program: run as a user runs it, it
// shows the window where the settings file says, keeps the file's other
// keys, and writes back where the window was moved, which the next run
// shows again.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/Settings.h"
#include "tests/app/ProgramProcess.h"

namespace {

constexpr DWORD kShowWithinMs = 10000;
constexpr DWORD kEndWithinMs = 10000;
constexpr SIZE kMainWindowSize{438, 328};

std::string ReadBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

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
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"qavlux-restart-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring file = folder + L"\\settings.ini";
  // The program started below inherits the variable: it reads and writes
  // only the test's file.
  SetEnvironmentVariableW(L"QAVLUX_SETTINGS_DIR", folder.c_str());

  WriteBytes(file,
             "drive=custom\r\ncustom_domain=pan.example.cn\r\nwanted_count=30\r\nwindow.x=200\r\nwindow.y=150\r\n"
             "proxy=system\r\npages_at_once=2\r\nsearch_deadline=90\r\nlater.feature=kept\r\n");
  const RECT first = RunOnce([](HWND window) {
    SetWindowPos(window, nullptr, 321, 234, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(200);
  });
  EXPECT_EQ(first.left, 200);
  EXPECT_EQ(first.top, 150);

  const Settings written = ParseSettings(ReadBytes(file));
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
  DeleteFileW(file.c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
