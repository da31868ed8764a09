// sample-engine [--port N] [--hits N]
// Serves the sample search engine on 127.0.0.1 until its standard input
// closes (or it is killed). Prints "listening on http://127.0.0.1:<port>"
// once it accepts connections.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/sample-engine/SampleEngine.h"

int main(int argc, char** argv) {
  int port = 0;
  long long hits = 1230;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--hits") == 0 && i + 1 < argc) {
      hits = std::atoll(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: sample-engine [--port N] [--hits N]\n");
      return 2;
    }
  }
  SampleEngine engine(hits);
  LoopbackServer server(port);
  if (!server.Listening()) {
    std::fprintf(stderr, "sample-engine: cannot listen on port %d\n", port);
    return 1;
  }
  server.SetHandler([&engine](const RecordedRequest& request) { return engine.Respond(request); });
  std::printf("listening on %s\n", server.Url("").c_str());
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}
