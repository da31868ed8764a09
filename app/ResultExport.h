#pragma once
// Saving the result list as a CSV file. UI thread.
//
// The user picks the file in the system's save dialog (GetSaveFileNameW),
// which proposes the search keyword with ".csv". The file holds the header
// 序号,文件标题,文件大小,链接 and every row in the order shown, in UTF-8 with a
// byte-order mark (spreadsheet programs then read the Chinese correctly). It
// is written to a temporary file in the target's folder and renamed over the
// target only when complete, so a failure leaves no partial file and an old
// file as it was; the failure is shown in a message box: "导出失败：" and the
// system's reason.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class ListView;

inline constexpr std::string_view kExportFailedPrefix = "导出失败：";

// The file name the save dialog proposes for `keyword` (code-page-936 text):
// the keyword with ".csv", characters that no file name may hold replaced by
// "_"; "搜索结果.csv" for an empty keyword.
std::wstring ExportFileName(std::string_view keyword);

// The whole CSV file for the list's rows in the order shown, as bytes.
std::string ResultsCsv(ListView& list);

// Writes `bytes` to `path`: to a new temporary file beside it first, then
// renamed over it. Returns ERROR_SUCCESS, or the system's error code with no
// temporary file left and the old file (if any) untouched.
DWORD ReplaceFileWhole(const std::wstring& path, std::string_view bytes);

// Asks for the file (nothing happens when the user cancels) and writes it;
// a failure shows the message box over `owner`.
void ExportResults(ListView& list, std::string_view keyword, HWND owner);

// Stands in for the save dialog: gets the owner and the proposed file name,
// gives the chosen path or nothing for a cancel. An empty routine brings the
// system's dialog back. For tests.
using SaveFileChooser = std::function<std::optional<std::wstring>(HWND owner, const std::wstring& proposed)>;
void SetSaveFileChooser(SaveFileChooser chooser);
