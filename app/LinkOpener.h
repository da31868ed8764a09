#pragma once
// Opening a result's link in the user's browser. UI thread.

#include <functional>
#include <string>

// Hands `link` to the shell's "open" action when it is a web address
// (IsWebLink); anything else, the empty text included, is dropped. Nothing
// is waited for and no failure is reported.
void OpenLink(const std::string& link);

// Replaces the shell call, so tests can record the links handed to it
// without starting a browser. An empty routine puts the shell back.
using ShellOpenRoutine = std::function<void(const std::string& link)>;
void SetShellOpenRoutine(ShellOpenRoutine routine);
