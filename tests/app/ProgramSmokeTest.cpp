// The program itself, out of process: started as a user starts it, it shows
// its 438 x 328 main window at (50, 50) within ten seconds and ends cleanly
// (exit code 0) when the window is asked to close.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramProcess.h"

namespace {

constexpr DWORD kShowWithinMs = 10000;
constexpr DWORD kEndWithinMs = 10000;

TEST(ProgramSmokeTest, ShowsItsWindowAndEndsCleanlyWhenClosed) {
  const std::wstring program = program_test::BuiltProgramPath(L"qavlux.exe");
  ASSERT_NE(GetFileAttributesW(program.c_str()), INVALID_FILE_ATTRIBUTES) << "qavlux.exe not built";
  const program_test::ProgramProcess process(program);
  ASSERT_TRUE(process.Started());

  program_test::TopLevelWindow shown;
  const DWORD start = GetTickCount();
  while (!shown.window && GetTickCount() - start < kShowWithinMs) {
    Sleep(50);
    shown = program_test::FindTopLevelWindow(process.Id());
  }
  const DWORD shownAfter = GetTickCount() - start;
  if (shown.window) {
    EXPECT_EQ(shown.rect.left, 50);
    EXPECT_EQ(shown.rect.top, 50);
    EXPECT_EQ(shown.rect.right - shown.rect.left, 438);
    EXPECT_EQ(shown.rect.bottom - shown.rect.top, 328);
    std::printf("window shown after %lu ms\n", shownAfter);
    PostMessageW(shown.window, WM_CLOSE, 0, 0);
  } else {
    ADD_FAILURE() << "no window within " << kShowWithinMs << " ms";
  }

  const bool ended = WaitForSingleObject(process.Handle(), kEndWithinMs) == WAIT_OBJECT_0;
  EXPECT_TRUE(ended) << "the program did not end after WM_CLOSE";
  DWORD exitCode = 1;
  if (ended) {
    GetExitCodeProcess(process.Handle(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
  } else {
    TerminateProcess(process.Handle(), 1);
  }
}

}  // namespace
