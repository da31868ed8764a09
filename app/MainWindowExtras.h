#pragma once
// What the main window offers besides its layout and four handlers: the
// result list's context menu, Enter to search in the keyword and count
// boxes, and the notice of a search the engine refused. UI thread.

#include <windows.h>

// Binds all of it to the controls of the main window `window`; called by the
// window's creation handler once every control exists.
void InstallMainWindowExtras(HWND window);
