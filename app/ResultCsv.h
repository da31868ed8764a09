#pragma once
// Comma-separated values as spreadsheet programs read them (RFC 4180): a
// field holding a comma, a double quote, a CR or an LF is quoted, its quotes
// doubled; records end with CR LF. Text is passed through byte for byte, so
// the caller chooses the encoding. No Windows dependency.

#include <string>
#include <string_view>
#include <vector>

// Put before UTF-8 text so that spreadsheet programs read it as UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string CsvField(std::string_view text);
// The fields, quoted where needed, joined by commas and ended by CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);
