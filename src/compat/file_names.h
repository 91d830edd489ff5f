// Parts of Windows-style file names, on code-page bytes. "\" and "/" are both
// folder separators; ":" ends a drive part.
#pragma once

#include <string>
#include <string_view>

namespace folio::compat {

inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Everything after the last "\", "/" or ":".
std::string ExtractFileName(std::string_view name);
// Everything up to and including the last "\", "/" or ":" (empty when none).
std::string ExtractFilePath(std::string_view name);
// From the last "." of the file-name part, with the dot; empty when none.
std::string ExtractFileExt(std::string_view name);
// "C:" for a name starting with a drive letter and colon; "\\server\share"
// (as written, either separator) for a network name; empty otherwise.
std::string ExtractFileDrive(std::string_view name);
// The name with its extension replaced by ext (which should start with "."),
// or with ext appended when the name has none.
std::string ChangeFileExt(std::string_view name, std::string_view ext);

// True when ExtractFileDrive() is not empty.
bool HasDrive(std::string_view name);
// A letter A-Z/a-z followed by ":".
bool HasDriveLetter(std::string_view name);
// Starts with two separators (a network name).
bool IsUncName(std::string_view name);
// Has a folder part (any separator or ":").
bool HasFolderPart(std::string_view name);

// Adds a "\" unless the text already ends with a separator (or is empty).
std::string IncludeTrailingBackslash(std::string_view name);
// Removes one trailing separator, if any.
std::string ExcludeTrailingBackslash(std::string_view name);

}  // namespace folio::compat
