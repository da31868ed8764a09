// close_stress [--cycles N] [--seed N]
//
// Closing the main window while searches run, as separate processes: each
// cycle starts the demo build of the program (qavlux-demo.exe, next to this
// program's folder in app/), waits for its window, types a keyword into the
// keyword box and presses 搜索, 停止 and 搜索 again with real input messages,
// waits a random time after the second job has started (while it fetches
// from a slow sample engine on loopback, matches pages or inserts rows, and
// the stopped job may still be ending) and posts WM_CLOSE. The process must end within 5
// seconds of the close with exit code 0.
//
// Prints one line per cycle and ends with "cycles=N crashes=C hangs=H
// failures=F"; the exit code is 0 only when every cycle ended cleanly.
// scripts/close-stress also scans the output for Wine's crash reports.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "tests/app/ProgramProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tools/sample-engine/SampleEngine.h"

namespace {

constexpr DWORD kWindowWaitMs = 15000;
constexpr DWORD kExitWaitMs = 5000;
// Client-area centres of the keyword box and the search button.
constexpr POINT kKeywordBox{88 + 176 / 2, 32 + 10};
constexpr POINT kSearchButton{368 + 56 / 2, 32 + 10};

constexpr SIZE kMainWindowSize{438, 328};

// The main window once it is shown and its fade-in is over (the host makes
// the window layered only while the animation runs); null on time-out.
HWND WaitForMainWindow(DWORD processId, HANDLE process) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kWindowWaitMs) {
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return nullptr;
    const HWND window = program_test::FindTopLevelWindow(processId, kMainWindowSize).window;
    if (window && !(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED)) return window;
    Sleep(20);
  }
  return nullptr;
}

// The real pointer goes to the same place first: the host tracks the
// pointer leaving its window, and a leave between press and release would
// cancel the click.
void PostClick(HWND window, POINT at) {
  POINT screen = at;
  ClientToScreen(window, &screen);
  SetCursorPos(screen.x, screen.y);
  const LPARAM where = MAKELPARAM(at.x, at.y);
  PostMessageW(window, WM_MOUSEMOVE, 0, where);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  PostMessageW(window, WM_LBUTTONUP, 0, where);
}

void PostText(HWND window, const char* text) {
  for (const char* c = text; *c; ++c) PostMessageW(window, WM_CHAR, static_cast<unsigned char>(*c), 1);
}

enum class Outcome { Clean, Crash, Hang, NoWindow };

const char* Name(Outcome outcome) {
  switch (outcome) {
    case Outcome::Clean: return "clean";
    case Outcome::Crash: return "CRASH";
    case Outcome::Hang: return "HANG";
    case Outcome::NoWindow: return "NO WINDOW";
  }
  return "?";
}

struct CycleResult {
  Outcome outcome = Outcome::Clean;
  DWORD exitCode = 0;
  int jobsStarted = 0;
  int pressesRepeated = 0;
  DWORD pressGapMs = 0;    // between the two presses
  DWORD closeAfterMs = 0;  // from the second job's start to WM_CLOSE
  DWORD endedAfterMs = 0;  // from WM_CLOSE to the process's end
};

CycleResult RunCycle(const std::wstring& program, std::mt19937& random, const std::atomic<int>& countQueries) {
  CycleResult result;
  const program_test::ProgramProcess process(program);
  if (!process.Started()) {
    result.outcome = Outcome::NoWindow;
    return result;
  }
  HWND window = WaitForMainWindow(process.Id(), process.Handle());
  if (!window) {
    result.outcome = Outcome::NoWindow;
    TerminateProcess(process.Handle(), 1);
  } else {
    PostClick(window, kKeywordBox);
    PostText(window, "movie");
    // Each job's first request is its estimate query: it shows a search
    // started. The button stops a running search and starts one otherwise,
    // so the presses after the first (停止, then 搜索) go on until a second
    // search has started: a press that was lost (posted input from another
    // process is now and then lost to the pointer's own movement) is made up
    // by the next, and a first search that ended before the second press
    // needs no third.
    const int before = countQueries.load();
    PostClick(window, kSearchButton);
    result.pressGapMs = std::uniform_int_distribution<DWORD>(0, 300)(random);
    Sleep(result.pressGapMs);
    for (int press = 0; press < 4 && countQueries.load() < before + 2; ++press) {
      if (press > 1) ++result.pressesRepeated;
      PostClick(window, kSearchButton);
      for (int i = 0; i < 50 && countQueries.load() < before + 2; ++i) Sleep(10);
    }
    result.jobsStarted = countQueries.load() - before;
    result.closeAfterMs = std::uniform_int_distribution<DWORD>(0, 900)(random);
    Sleep(result.closeAfterMs);
    PostMessageW(window, WM_CLOSE, 0, 0);
    const DWORD closedAt = GetTickCount();
    if (WaitForSingleObject(process.Handle(), kExitWaitMs) != WAIT_OBJECT_0) {
      result.outcome = Outcome::Hang;
      TerminateProcess(process.Handle(), 1);
    } else {
      result.endedAfterMs = GetTickCount() - closedAt;
      GetExitCodeProcess(process.Handle(), &result.exitCode);
      if (result.exitCode != 0) result.outcome = Outcome::Crash;
    }
  }
  WaitForSingleObject(process.Handle(), kExitWaitMs);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  int cycles = 200;
  unsigned seed = GetTickCount();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc) cycles = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) seed = static_cast<unsigned>(std::atoll(argv[++i]));
    else {
      std::fprintf(stderr, "usage: close_stress [--cycles N] [--seed N]\n");
      return 2;
    }
  }

  // The slow engine: every answer waits 5 to 60 ms, and pages are of the
  // real engine's size, so the jobs spend time fetching and matching too.
  SampleEngine engine;
  engine.SetPageBytes(100 * 1024);
  LoopbackServer server(QAVLUX_DEMO_ENGINE_PORT);
  if (!server.Listening()) {
    std::fprintf(stderr, "close_stress: cannot listen on port %d\n", QAVLUX_DEMO_ENGINE_PORT);
    return 1;
  }
  std::mt19937 serverRandom(seed + 1);
  std::mutex randomLock;
  std::atomic<int> countQueries{0};
  server.SetHandler([&](const RecordedRequest& request) {
    if (request.Target().find("&pn=") == std::string::npos) ++countQueries;
    DWORD delay;
    {
      std::lock_guard lock(randomLock);
      delay = std::uniform_int_distribution<DWORD>(5, 60)(serverRandom);
    }
    Sleep(delay);
    return engine.Respond(request);
  });

  const std::wstring program = program_test::BuiltProgramPath(L"qavlux-demo.exe");
  std::mt19937 random(seed);
  std::printf("close_stress: %d cycles, seed %u\n", cycles, seed);
  int crashes = 0, hangs = 0, failures = 0;
  DWORD slowestEnd = 0;
  const DWORD start = GetTickCount();
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    const std::size_t requestsBefore = server.RequestCount();
    const CycleResult r = RunCycle(program, random, countQueries);
    if (r.outcome == Outcome::Crash) ++crashes;
    if (r.outcome == Outcome::Hang) ++hangs;
    if (r.outcome == Outcome::NoWindow) ++failures;
    if (r.endedAfterMs > slowestEnd) slowestEnd = r.endedAfterMs;
    std::printf("cycle %3d: %-9s presses %3lu ms apart, close after %4lu ms, ended %4lu ms later, exit code 0x%lx, "
                "requests %zu, jobs %d%s\n",
                cycle, Name(r.outcome), r.pressGapMs, r.closeAfterMs, r.endedAfterMs, r.exitCode,
                server.RequestCount() - requestsBefore, r.jobsStarted,
                r.pressesRepeated ? " (a press repeated)" : "");
    std::fflush(stdout);
  }
  std::printf("slowest end after close: %lu ms; total %.1f s\n", slowestEnd, (GetTickCount() - start) / 1000.0);
  std::printf("cycles=%d crashes=%d hangs=%d failures=%d\n", cycles, crashes, hangs, failures);
  std::fflush(stdout);
  // Ends here without the server's orderly stop: connections of programs
  // that were closed mid-request can keep its threads waiting.
  ExitProcess(crashes == 0 && hangs == 0 && failures == 0 ? 0 : 1);
}
