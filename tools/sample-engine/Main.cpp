// sample-engine [--port N] [--hits N] [--page-bytes N] [--delay-ms N]
//               [--mode results|verification|verification-host]
// Serves the sample search engine on 127.0.0.1 until its standard input
// closes (or it is killed). Prints "listening on http://127.0.0.1:<port>"
// once it accepts connections. --page-bytes pads each result page to about
// that size; --delay-ms holds every answer that long (a slow engine);
// --mode makes it refuse every query as the real engine does: with its
// verification page, or by sending it on to its verification host. A line
// "mode <name>" on standard input switches the mode while it serves, and is
// answered with "mode <name>" once it has.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/sample-engine/SampleEngine.h"

namespace {

bool ParseMode(const char* text, EngineMode& mode) {
  const struct {
    const char* name;
    EngineMode mode;
  } modes[] = {{"results", EngineMode::Results},
               {"verification", EngineMode::Verification},
               {"verification-host", EngineMode::VerificationHost}};
  for (const auto& m : modes) {
    if (std::strcmp(text, m.name) != 0) continue;
    mode = m.mode;
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  long long hits = 1230;
  long long pageBytes = 0;
  int delayMs = 0;
  EngineMode mode = EngineMode::Results;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--port") == 0 && hasValue) {
      port = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--hits") == 0 && hasValue) {
      hits = std::atoll(argv[++i]);
    } else if (std::strcmp(argv[i], "--page-bytes") == 0 && hasValue) {
      pageBytes = std::atoll(argv[++i]);
    } else if (std::strcmp(argv[i], "--delay-ms") == 0 && hasValue) {
      delayMs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--mode") == 0 && hasValue && ParseMode(argv[i + 1], mode)) {
      ++i;
    } else {
      std::fprintf(stderr,
                   "usage: sample-engine [--port N] [--hits N] [--page-bytes N] [--delay-ms N]\n"
                   "                     [--mode results|verification|verification-host]\n");
      return 2;
    }
  }
  SampleEngine engine(hits);
  engine.SetPageBytes(pageBytes > 0 ? static_cast<std::size_t>(pageBytes) : 0);
  engine.SetMode(mode);
  LoopbackServer server(port);
  if (!server.Listening()) {
    std::fprintf(stderr, "sample-engine: cannot listen on port %d\n", port);
    return 1;
  }
  server.SetHandler([&engine, delayMs](const RecordedRequest& request) {
    if (delayMs > 0) Sleep(static_cast<DWORD>(delayMs));
    return engine.Respond(request);
  });
  std::printf("listening on %s\n", server.Url("").c_str());
  std::fflush(stdout);
  char line[128];
  while (std::fgets(line, sizeof line, stdin)) {
    line[std::strcspn(line, "\r\n")] = '\0';
    if (std::strncmp(line, "mode ", 5) != 0 || !ParseMode(line + 5, mode)) continue;
    engine.SetMode(mode);
    std::printf("%s\n", line);
    std::fflush(stdout);
  }
  return 0;
}
