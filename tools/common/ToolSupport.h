#pragma once
// Small helpers shared by the console tools: the command line as
// code-page-936 text, whole-file reading and writing, and raw output.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/Encoding.h"

// The program's arguments (without the program name) in code page 936. They
// are taken from the wide command line, so Chinese text arrives intact
// whatever the ANSI code page of the process is.
inline std::vector<std::string> GbkArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf16ToGbk(wide[i]));
  LocalFree(wide);
  return arguments;
}

// The whole file as bytes; nothing when it cannot be opened. The path is
// code-page-936 text and is opened through its UTF-16 form.
inline std::optional<std::string> ReadFileBytes(const std::string& path) {
  const std::wstring widePath = GbkToUtf16(path);
  HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char chunk[64 * 1024];
  DWORD read = 0;
  bool ok = true;
  for (;;) {
    if (!ReadFile(file, chunk, sizeof chunk, &read, nullptr)) {
      ok = false;
      break;
    }
    if (read == 0) break;
    bytes.append(chunk, read);
  }
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return bytes;
}

// Writes the bytes to a new (or truncated) file; false on any failure.
inline bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  const std::wstring widePath = GbkToUtf16(path);
  HANDLE file = CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

// Output text is code page 936; a console shows it as such.
inline void UseGbkConsoleOutput() { SetConsoleOutputCP(kCodePageGbk); }

// Output goes straight to the standard handles with WriteFile, bytes as they
// are: the C runtime's text mode would turn LF into CR LF inside a body, and
// Wine's C runtime reads narrow console output in its own "C" locale, which
// garbles code-page-936 text.
inline void WriteTo(DWORD standardHandle, std::string_view bytes) {
  HANDLE handle = GetStdHandle(standardHandle);
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    if (!WriteFile(handle, bytes.data() + done, want, &written, nullptr) || written == 0) break;
    done += written;
  }
}

inline void Out(std::string_view bytes) { WriteTo(STD_OUTPUT_HANDLE, bytes); }
inline void OutLine(std::string_view text = {}) {
  Out(text);
  Out("\r\n");
}
inline void ErrLine(std::string_view text) {
  WriteTo(STD_ERROR_HANDLE, text);
  WriteTo(STD_ERROR_HANDLE, "\r\n");
}
