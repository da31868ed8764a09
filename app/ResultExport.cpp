/*
 * Saves the result list as a UTF-8 CSV file. ExportResults gets a path from ChooseFile, which uses
 * the chooser set by SetSaveFileChooser or else the system save dialog. ResultsCsv builds the
 * bytes from the rows in the order shown, and ReplaceFileWhole writes them to a temporary file in
 * the target's folder, flushes and closes it, and renames it over the target. Any step's error
 * code comes back to ExportResults, which shows it after the failure prefix.
 */
#include "app/ResultExport.h"

#include <commdlg.h>

#include <utility>
#include <vector>

#include "app/ResultColumns.h"
#include "app/ResultCsv.h"
#include "text/Encoding.h"
#include "ui/controls/listview/ListView.h"
#include "ui/controls/messagebox/MessageBox.h"

namespace {

constexpr std::wstring_view kCsvExtension = L".csv";
constexpr std::string_view kUnnamedResults = "搜索结果";
constexpr std::wstring_view kForbiddenInNames = L"\\/:*?\"<>|";

// The columns written, in file order, with their header names.
struct ExportColumn {
  int column;
  std::string_view name;
};
// Column numbers are 1-based; ResultsCsv subtracts one to index RowTexts. The open-hint column is
// not written.
constexpr ExportColumn kExportColumns[] = {
    {kNumberColumn, "序号"},
    {kTitleColumn, "文件标题"},
    {kSizeColumn, "文件大小"},
    {kLinkColumn, "链接"},
};

// One owner for a file handle from CreateFileW.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : m_handle(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Close(); }
  bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return m_handle; }
  // Closes now; false when closing failed (buffered data may not be written).
  bool Close() {
    if (!Valid()) return true;
    // std::exchange marks the handle invalid before CloseHandle, so the destructor's later Close
    // does nothing, even when this close failed.
    return CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE)) != FALSE;
  }

 private:
  HANDLE m_handle;
};

SaveFileChooser& Replacement() {
  static SaveFileChooser chooser;
  return chooser;
}

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash + 1);
}

// The bytes into the open file, flushed to the disk.
DWORD WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) return GetLastError();
    // A write that succeeds but moves no bytes would loop forever, so it becomes
    // ERROR_WRITE_FAULT.
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
  }
  // Flushing before the rename makes the data reach the disk before the new file replaces the old
  // one.
  return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

DWORD WriteTemporary(const std::wstring& temporary, std::string_view bytes) {
  FileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
  if (!file.Valid()) return GetLastError();
  const DWORD written = WriteAll(file.Get(), bytes);
  if (written != ERROR_SUCCESS) return written;
  // A failed close can lose buffered data, so it counts as a failed write.
  return file.Close() ? ERROR_SUCCESS : GetLastError();
}

std::optional<std::wstring> SystemSaveDialog(HWND owner, const std::wstring& proposed) {
  // The buffer starts zero-filled and copy never touches its last element, so a proposed name too
  // long for it is cut short and still ends in a terminator.
  std::vector<wchar_t> path(MAX_PATH * 4, L'\0');
  proposed.copy(path.data(), path.size() - 1);
  static const wchar_t kFilter[] = L"CSV (*.csv)\0*.csv\0\0";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = kFilter;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrDefExt = L"csv";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
  if (!GetSaveFileNameW(&dialog)) return std::nullopt;
  return std::wstring(path.data());
}

std::optional<std::wstring> ChooseFile(HWND owner, const std::wstring& proposed) {
  return Replacement() ? Replacement()(owner, proposed) : SystemSaveDialog(owner, proposed);
}

// The system's text for an error code, as local text without the line break
// it ends with; the code's number when the system has no text.
std::string ReasonText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer ? buffer : L"", length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  if (text.empty()) return "0x" + std::to_string(error);
  return Utf16ToGbk(text);
}

}  // namespace

std::wstring ExportFileName(std::string_view keyword) {
  std::wstring name = GbkToUtf16(keyword.empty() ? kUnnamedResults : keyword, Terminator::Drop);
  for (wchar_t& c : name) {
    // Characters below space and those Windows forbids in file names become underscores. For
    // example, the keyword a/b:c gives a_b_c.csv.
    if (c < L' ' || kForbiddenInNames.find(c) != std::wstring_view::npos) c = L'_';
  }
  return name + std::wstring(kCsvExtension);
}

std::string ResultsCsv(ListView& list) {
  std::string csv(kUtf8ByteOrderMark);
  std::vector<std::string> fields;
  for (const ExportColumn& column : kExportColumns) fields.push_back(GbkToUtf8(column.name));
  csv += CsvRecord(fields);
  for (int row : list.RowsInShownOrder()) {
    const std::vector<std::string> cells = list.RowTexts(row);
    fields.clear();
    for (const ExportColumn& column : kExportColumns) {
      const auto at = static_cast<std::size_t>(column.column - 1);
      // A row with fewer cells than a column needs gets an empty field there.
      fields.push_back(at < cells.size() ? GbkToUtf8(cells[at]) : std::string());
    }
    csv += CsvRecord(fields);
  }
  return csv;
}

DWORD ReplaceFileWhole(const std::wstring& path, std::string_view bytes) {
  // Beside the target, so the rename stays on one volume and cannot turn
  // into a copy that fails half way.
  wchar_t temporary[MAX_PATH] = {};
  // With a unique number of 0, the system picks a free name and creates the empty file, which
  // WriteTemporary then overwrites with CREATE_ALWAYS.
  if (!GetTempFileNameW(FolderOf(path).c_str(), L"qvx", 0, temporary)) return GetLastError();
  DWORD result = WriteTemporary(temporary, bytes);
  if (result == ERROR_SUCCESS &&
      !MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    result = GetLastError();
  // On any failure, including a failed rename, the temporary file is removed; after a successful
  // rename it no longer exists under that name.
  if (result != ERROR_SUCCESS) DeleteFileW(temporary);
  return result;
}

void ExportResults(ListView& list, std::string_view keyword, HWND owner) {
  const std::optional<std::wstring> path = ChooseFile(owner, ExportFileName(keyword));
  if (!path) return;
  // The rows are read once the dialog is closed: what the list shows now.
  const DWORD result = ReplaceFileWhole(*path, ResultsCsv(list));
  if (result == ERROR_SUCCESS) return;
  ShowMessageBox(owner, std::string(kExportFailedPrefix) + ReasonText(result));
}

// An empty chooser brings the system dialog back, because ChooseFile tests Replacement() before
// calling it.
void SetSaveFileChooser(SaveFileChooser chooser) { Replacement() = std::move(chooser); }
