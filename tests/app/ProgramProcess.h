// Starting the built program as a separate process and finding its window,
// for the tests and tools that drive it from outside.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace program_test {

// A program built beside the tests: <build folder>\app\<fileName>.
inline std::wstring BuiltProgramPath(const wchar_t* fileName) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  path = path.substr(0, path.find_last_of(L"\\/"));  // .../tests
  path = path.substr(0, path.find_last_of(L"\\/"));  // the build folder
  return path + L"\\app\\" + fileName;
}

// A started process; owns its process and thread handles and closes them.
class ProgramProcess {
 public:
  explicit ProgramProcess(const std::wstring& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring commandLine = L"\"" + program + L"\"";
    m_started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &m_info) != FALSE;
  }
  ~ProgramProcess() {
    if (!m_started) return;
    CloseHandle(m_info.hThread);
    CloseHandle(m_info.hProcess);
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  bool Started() const { return m_started; }
  DWORD Id() const { return m_info.dwProcessId; }
  HANDLE Handle() const { return m_info.hProcess; }

 private:
  PROCESS_INFORMATION m_info{};
  bool m_started = false;
};

struct TopLevelWindow {
  HWND window = nullptr;
  RECT rect{};
};

namespace detail {

struct WindowSearch {
  DWORD processId;
  std::optional<SIZE> size;
  TopLevelWindow found;
};

inline BOOL CALLBACK MatchTopLevelWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search->processId || !IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
  RECT rect{};
  GetWindowRect(window, &rect);
  if (search->size && (rect.right - rect.left != search->size->cx || rect.bottom - rect.top != search->size->cy))
    return TRUE;
  search->found = {window, rect};
  return FALSE;
}

}  // namespace detail

// The process's first visible top-level window without an owner; with
// `size`, the first one of that outer size. None: a null window.
inline TopLevelWindow FindTopLevelWindow(DWORD processId, std::optional<SIZE> size = std::nullopt) {
  detail::WindowSearch search{processId, size, {}};
  EnumWindows(&detail::MatchTopLevelWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace program_test
