/*
 * Runs the program on the UI thread. ProgramMain builds the globals, records the engine root,
 * reads the settings file, registers DestroyGlobals for exit, starts the toolkit, then creates,
 * shows and pumps the main window until WM_DESTROY posts the quit message. MainWindowProc hands
 * creation, first activation and closing to the OnMainWindow handlers. g_firstActivationSeen lets
 * the first-activation handler run once per window, and LoadMainWindow resets it so a window made
 * again gets its own first activation.
 */
#include "app/Program.h"

#include <cstdlib>

#include "app/Globals.h"
#include "app/MainWindow.h"
#include "app/ProgramSettings.h"
#include "app/SettingsFile.h"
#include "ui/controls/editbox/EditContextMenu.h"
#include "ui/core/Toolkit.h"

namespace {

constexpr const char* kMainWindowClass = "QavluxMain";
constexpr DWORD kMainWindowStyle = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

bool g_firstActivationSeen = false;

// The start-up window's own procedure. Once the main host has adopted the
// window it sees the messages the host passes on.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnMainWindowCreate(window);
      return 0;
    case WM_ACTIVATE:
      // Only the first activation that is not a deactivation counts; later activations go straight
      // on to DefWindowProcW.
      if (LOWORD(wParam) != WA_INACTIVE && !g_firstActivationSeen) {
        g_firstActivationSeen = true;
        OnMainWindowFirstActivate();
      }
      break;
    case WM_CLOSE:
      // The host has run its closing animation and hidden the window.
      OnMainWindowClose();
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RunMessageLoop() {
  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 on error, and the loop ends on both, so a failing
  // call cannot make it spin.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

void StartToolkit() {
  ToolkitStartup();
  FillEditContextMenu();
}

HWND LoadMainWindow() {
  WindowClassOptions windowClass;
  windowClass.name = kMainWindowClass;
  windowClass.procedure = MainWindowProc;
  RegisterWindowClass(windowClass);
  g_firstActivationSeen = false;

  ToolkitWindowOptions options;
  options.caption = std::string(kProductTitle);
  options.x = kMainWindowX;
  options.y = kMainWindowY;
  options.width = kMainWindowWidth;
  options.height = kMainWindowHeight;
  options.className = kMainWindowClass;
  options.style = kMainWindowStyle;
  return CreateToolkitWindow(options);
}

void ShowMainWindow(HWND window) { ShowWindow(window, SW_SHOWNORMAL); }

int ProgramMain(std::string_view engineRoot) {
  ConstructGlobals();
  Globals().engineRoot = engineRoot;
  LoadRunSettings(SettingsFilePath());
  // Registered only once the globals are built and the settings read, so the exit routine never
  // meets globals that do not exist yet.
  std::atexit(DestroyGlobals);
  StartToolkit();
  HWND window = LoadMainWindow();
  // A window that could not be made still ends the run with exit code 0, and nothing is shown.
  if (!window) return 0;
  ShowMainWindow(window);
  RunMessageLoop();
  return 0;
}
