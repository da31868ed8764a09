// Sequential WebRequest GETs against the loopback server: how long a round
// trip with a 100 KB body takes, and how much memory the process peaks at.
// Prints figures only; the server runs in the same process, so the memory
// figures include it.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/LoopbackServer.h"
#include "web/WebRequest.h"

namespace {

constexpr int kRequests = 200;
constexpr std::size_t kBodySize = 100 * 1024;

struct Memory {
  double peakMb = 0;
  double currentMb = 0;
};

Memory ProcessMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  Memory memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
    memory.peakMb = counters.PeakWorkingSetSize / (1024.0 * 1024.0);
    memory.currentMb = counters.WorkingSetSize / (1024.0 * 1024.0);
  }
  return memory;
}

// A body that is not one repeated byte, so nothing along the way can shortcut it.
std::string MakeBody() {
  std::string body;
  body.reserve(kBodySize);
  for (std::size_t i = 0; body.size() < kBodySize; ++i) body += "line " + std::to_string(i) + " of the page\n";
  body.resize(kBodySize);
  return body;
}

struct Phase {
  double seconds = 0;
  int wrong = 0;  // responses that were not the served body
};

// `count` sequential GETs of the url, each answered with `body`.
Phase Run(LoopbackServer& server, const std::string& body, int count) {
  server.SetHandler([body](const RecordedRequest&) {
    ScriptedResponse response;
    response.body = body;
    response.headers = {"Content-Type: text/html"};
    return response;
  });
  const std::string url = server.Url("/page");
  Phase phase;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    if (WebRequest(url) != body) ++phase.wrong;
  }
  phase.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return phase;
}

}  // namespace

int main() {
  const Memory before = ProcessMemory();

  LoopbackServer server;
  if (!server.Listening()) {
    std::printf("ERROR: the loopback server could not listen\n");
    return 1;
  }
  const std::string body = MakeBody();
  const Phase main = Run(server, body, kRequests);
  const Memory after = ProcessMemory();
  // The same with a tiny body, to tell the cost of a request apart from the
  // cost of its bytes.
  const Phase tiny = Run(server, "tiny body 16 B..", kRequests);

  std::printf("bench_webrequest: %d sequential GETs of a %u-byte body from %s\n", kRequests,
              static_cast<unsigned>(kBodySize), server.Url("/page").c_str());
  std::printf("  total            %.3f s\n", main.seconds);
  std::printf("  per request      %.2f ms\n", main.seconds * 1000.0 / kRequests);
  std::printf("  requests/second  %.1f\n", kRequests / main.seconds);
  std::printf("  throughput       %.1f MB/s\n", kRequests * (kBodySize / (1024.0 * 1024.0)) / main.seconds);
  std::printf("  peak working set before %.1f MB, after %.1f MB (current after %.1f MB)\n", before.peakMb,
              after.peakMb, after.currentMb);
  std::printf("  for comparison, %d GETs of a 16-byte body: %.3f s, %.2f ms per request\n", kRequests,
              tiny.seconds, tiny.seconds * 1000.0 / kRequests);
  std::printf("  server saw %u requests\n", static_cast<unsigned>(server.RequestCount()));
  if (main.wrong != 0 || tiny.wrong != 0) {
    std::printf("ERROR: %d + %d of %d + %d responses were not the served body\n", main.wrong, tiny.wrong,
                kRequests, kRequests);
    return 1;
  }
  return 0;
}
