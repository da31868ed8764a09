#pragma once
// Owners of the kernel handles and system-allocated memory the settings
// file needs: one file handle, and memory the system returns for the
// caller to free with LocalFree (CryptProtectData's output).

#include <windows.h>

#include <memory>
#include <utility>

class FileHandle {
 public:
  FileHandle() = default;
  // Takes `handle`, which may be INVALID_HANDLE_VALUE (CreateFileW's failure).
  explicit FileHandle(HANDLE handle) : m_handle(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (*this) CloseHandle(m_handle);
  }

  HANDLE Get() const { return m_handle; }
  explicit operator bool() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }

 private:
  HANDLE m_handle = INVALID_HANDLE_VALUE;
};

struct LocalMemoryDeleter {
  void operator()(void* memory) const { LocalFree(memory); }
};
using LocalMemoryPtr = std::unique_ptr<void, LocalMemoryDeleter>;
