#pragma once
// The program's life on the UI thread: the global objects, the toolkit, the
// main window, the message loop and the exit routine.
//
// ProgramMain runs the steps below in order; in-process tests run the same
// steps themselves (without the message loop) to drive the real window.

#include <windows.h>

#include <string_view>

// The whole program: returns the process exit code 0 once the main window
// has been closed. `engineRoot` is where searches go; the program reads no
// command line, so a build setting chooses it (the demo build points it at
// the sample engine on loopback).
int ProgramMain(std::string_view engineRoot);

// ToolkitStartup, then the items of the edit boxes' context menu.
void StartToolkit();

// Creates the start-up window (hidden); its creation handler lays it out.
// Null when the window cannot be created.
HWND LoadMainWindow();

// Shows the start-up window; its first activation fades it in.
void ShowMainWindow(HWND window);
