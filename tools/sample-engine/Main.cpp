// sample-engine [--port N] [--hits N] [--page-bytes N] [--delay-ms N]
// Serves the sample search engine on 127.0.0.1 until its standard input
// closes (or it is killed). Prints "listening on http://127.0.0.1:<port>"
// once it accepts connections. --page-bytes pads each result page to about
// that size; --delay-ms holds every answer that long (a slow engine).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/sample-engine/SampleEngine.h"

int main(int argc, char** argv) {
  int port = 0;
  long long hits = 1230;
  long long pageBytes = 0;
  int delayMs = 0;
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
    } else {
      std::fprintf(stderr, "usage: sample-engine [--port N] [--hits N] [--page-bytes N] [--delay-ms N]\n");
      return 2;
    }
  }
  SampleEngine engine(hits);
  engine.SetPageBytes(pageBytes > 0 ? static_cast<std::size_t>(pageBytes) : 0);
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
  while (std::getchar() != EOF) {
  }
  return 0;
}
