// The program itself, out of process: started as a user starts it, it shows
// its 438 x 328 main window at (50, 50) within ten seconds and ends cleanly
// (exit code 0) when the window is asked to close.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr DWORD kShowWithinMs = 10000;
constexpr DWORD kEndWithinMs = 10000;

std::wstring ProgramPath() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  path = path.substr(0, path.find_last_of(L"\\/"));  // .../tests
  path = path.substr(0, path.find_last_of(L"\\/"));  // the build folder
  return path + L"\\app\\qavlux.exe";
}

struct Search {
  DWORD processId;
  HWND window = nullptr;
  RECT rect{};
};

BOOL CALLBACK FindTopLevelWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search->processId || !IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
  search->window = window;
  GetWindowRect(window, &search->rect);
  return FALSE;
}

TEST(ProgramSmokeTest, ShowsItsWindowAndEndsCleanlyWhenClosed) {
  const std::wstring program = ProgramPath();
  ASSERT_NE(GetFileAttributesW(program.c_str()), INVALID_FILE_ATTRIBUTES) << "qavlux.exe not built";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + program + L"\"";
  ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));

  Search search{process.dwProcessId};
  const DWORD start = GetTickCount();
  while (!search.window && GetTickCount() - start < kShowWithinMs) {
    Sleep(50);
    EnumWindows(&FindTopLevelWindow, reinterpret_cast<LPARAM>(&search));
  }
  const DWORD shownAfter = GetTickCount() - start;
  if (search.window) {
    EXPECT_EQ(search.rect.left, 50);
    EXPECT_EQ(search.rect.top, 50);
    EXPECT_EQ(search.rect.right - search.rect.left, 438);
    EXPECT_EQ(search.rect.bottom - search.rect.top, 328);
    std::printf("window shown after %lu ms\n", shownAfter);
    PostMessageW(search.window, WM_CLOSE, 0, 0);
  } else {
    ADD_FAILURE() << "no window within " << kShowWithinMs << " ms";
  }

  const bool ended = WaitForSingleObject(process.hProcess, kEndWithinMs) == WAIT_OBJECT_0;
  EXPECT_TRUE(ended) << "the program did not end after WM_CLOSE";
  DWORD exitCode = 1;
  if (ended) {
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace
