// Program entry. The program reads no command line: where its searches go is
// a build setting (the demo build points at the sample engine on loopback).
#include <windows.h>

#include "app/BuildSettings.h"
#include "app/Program.h"

#ifdef QAVLUX_DEMO_ENGINE_ROOT
static constexpr std::string_view kProgramEngineRoot = QAVLUX_DEMO_ENGINE_ROOT;
#else
static constexpr std::string_view kProgramEngineRoot = kEngineRoot;
#endif

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return ProgramMain(kProgramEngineRoot); }
