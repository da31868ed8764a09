// A test program for the way test programs end. Its one test passes; what
// happens as the process ends is chosen by QAVLUX_EXIT_PROBE:
//
//   (unset) or none          nothing: the run ends cleanly
//   static-destructor        a static object's destructor writes through null
//   thread-local-destructor  the main thread's thread_local object does
//   atexit-abort             an atexit handler aborts
//   threads-starting         the test starts kStartingThreads threads just
//                            before it ends, each blocked for good, as
//                            GoogleTest's own watcher thread is
//   thread-never-resumed     (Windows) the test creates a thread suspended
//                            and never resumes it: it never gets past its
//                            start, and the main's wait must give up on it
//
// tests/support/RunExitProbe.cmake runs it: the three faults must reach CTest
// as a failed run, through Wine for the Windows build, and threads still
// starting at the end must be waited for (tests/support/TestMain.cpp).
#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace {

constexpr int kStartingThreads = 100;

int* volatile g_nowhere = nullptr;

std::string_view ExitProbe() {
  const char* mode = std::getenv("QAVLUX_EXIT_PROBE");
  return mode ? mode : "";
}

struct FaultWhenDestroyed {
  std::string_view when;
  ~FaultWhenDestroyed() {
    if (ExitProbe() == when) *g_nowhere = 1;
  }
};

FaultWhenDestroyed g_staticProbe{"static-destructor"};

#ifdef _WIN32
DWORD WINAPI BlockForGood(LPVOID) {
  Sleep(INFINITE);
  return 0;
}

// Started the way GoogleTest starts its watcher thread: suspended, given the
// caller's priority, resumed and let go.
void StartThreadsThatNeverEnd() {
  for (int i = 0; i < kStartingThreads; ++i) {
    const HANDLE thread = CreateThread(nullptr, 0, BlockForGood, nullptr, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    SetThreadPriority(thread, GetThreadPriority(GetCurrentThread()));
    ResumeThread(thread);
    CloseHandle(thread);
  }
}

void CreateThreadNeverResumed() {
  const HANDLE thread = CreateThread(nullptr, 0, BlockForGood, nullptr, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(thread, nullptr);
  CloseHandle(thread);
}
#else
void StartThreadsThatNeverEnd() {
  for (int i = 0; i < kStartingThreads; ++i)
    std::thread([] { std::this_thread::sleep_for(std::chrono::hours(1)); }).detach();
}
#endif

TEST(ExitProbe, PassesBeforeTheProcessEnds) {
  thread_local FaultWhenDestroyed threadProbe{"thread-local-destructor"};
  EXPECT_EQ(threadProbe.when, "thread-local-destructor");
  if (ExitProbe() == "atexit-abort") std::atexit([] { std::abort(); });
  if (ExitProbe() == "threads-starting") StartThreadsThatNeverEnd();
#ifdef _WIN32
  if (ExitProbe() == "thread-never-resumed") CreateThreadNeverResumed();
#endif
}

}  // namespace
