// The main of every test program of the Windows build: GoogleTest's main,
// which then waits, before the process ends, until no thread of the process
// is still starting.
//
// Why: GoogleTest on Windows starts a watcher thread the first time one of
// its thread-local values is set on a thread (gtest-port.cc,
// ThreadLocalRegistryImpl::StartWatcherThreadFor), and never waits for it. A
// program whose tests take a millisecond can reach ExitProcess while that
// thread is still inside Wine's thread start-up; Wine 8 then sends it the
// signal that ends a thread, its handler cannot find the thread's data yet,
// and the whole process dies of SIGSEGV after every test has passed. A thread
// that has received DLL_THREAD_ATTACH is past that start-up and is ended
// cleanly, so main waits until every other thread has.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <unordered_set>

namespace {

// How long main waits for threads still starting; a thread that takes
// longer is left to its fate, and said so on stderr.
constexpr DWORD kStartingThreadsWaitMs = 10000;

// The threads between their DLL_THREAD_ATTACH and DLL_THREAD_DETACH. Locked
// with a slim reader/writer lock, which needs nothing of the C runtime: the
// notifications come under the loader lock, where the less runs the better.
class AttachedThreads {
 public:
  void Add(DWORD id) {
    const Exclusive lock(m_lock);
    m_ids.insert(id);
  }
  void Remove(DWORD id) {
    const Exclusive lock(m_lock);
    m_ids.erase(id);
  }
  bool Contains(DWORD id) {
    const Exclusive lock(m_lock);
    return m_ids.contains(id);
  }

 private:
  struct Exclusive {
    explicit Exclusive(SRWLOCK& lock) : held(lock) { AcquireSRWLockExclusive(&held); }
    ~Exclusive() { ReleaseSRWLockExclusive(&held); }
    SRWLOCK& held;
  };
  SRWLOCK m_lock = SRWLOCK_INIT;
  std::unordered_set<DWORD> m_ids;
};

AttachedThreads& Attached() {
  // Never deleted: threads detach after static destructors have run.
  static AttachedThreads* const threads = new AttachedThreads;
  return *threads;
}

void NTAPI OnThreadNotification(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH) Attached().Add(GetCurrentThreadId());
  if (reason == DLL_THREAD_DETACH) Attached().Remove(GetCurrentThreadId());
}

struct SnapshotCloser {
  void operator()(HANDLE snapshot) const { CloseHandle(snapshot); }
};
using SnapshotHandle = std::unique_ptr<void, SnapshotCloser>;

// The number of this process's threads, other than the calling one, that
// have not received DLL_THREAD_ATTACH (or have already detached and are
// ending); -1 when the threads cannot be listed.
int ThreadsNotAttached() {
  const SnapshotHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (snapshot.get() == INVALID_HANDLE_VALUE) return -1;
  const DWORD process = GetCurrentProcessId();
  const DWORD self = GetCurrentThreadId();
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
    if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self) continue;
    if (!Attached().Contains(entry.th32ThreadID)) ++count;
  }
  return count;
}

void WaitForThreadsStillStarting() {
  const DWORD start = GetTickCount();
  int starting = ThreadsNotAttached();
  while (starting > 0 && GetTickCount() - start < kStartingThreadsWaitMs) {
    Sleep(1);
    starting = ThreadsNotAttached();
  }
  if (starting > 0)
    std::fprintf(stderr, "%d thread(s) still starting after %lu ms; the process ends anyway\n", starting,
                 static_cast<unsigned long>(kStartingThreadsWaitMs));
}

}  // namespace

// The loader calls the TLS callbacks of the program (those in the sections
// .CRT$XLA to .CRT$XLZ, which the MinGW runtime lists in its TLS directory)
// as each thread starts and ends.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK kThreadNotificationCallback =
    OnThreadNotification;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  WaitForThreadsStillStarting();
  return result;
}
