// File, folder and file-name commands: FileCopy, FileErase, FileExists,
// FileSize, FolderExists, CreateFolder, RemoveFolder, ExtractFile, FileList,
// FileRead, FileWrite, FileInsLine, FileDelLine, FileLen, FileToVar,
// ExtractFilePath, ExtractFileName, ExtractFileExt, ExtractFileDrive and
// ChangeFileExt, with the pieces they share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace folio {

// The commands reach the open package and, in a debug run, the designer's
// copies of embedded files through the installed runtime (Runtime::Pkg,
// Runtime::DebugFilePath).

// ---- names as the original platform splits them ("\" and ":" only) -------
namespace winname {
std::string ExtractFilePath(std::string_view name);
std::string ExtractFileName(std::string_view name);
std::string ExtractFileExt(std::string_view name);
std::string ExtractFileDrive(std::string_view name);
std::string ChangeFileExt(std::string_view name, std::string_view ext);
}  // namespace winname

// ---- paths ----------------------------------------------------------------
// The publication-relative form of a name: a bare name is taken in [PubDir],
// a name with a folder but no drive gets the drive of [PubDir]; a name with a
// drive or network prefix is returned unchanged. Windows style.
std::string ResolvePublicationPath(std::string_view name, std::string_view pub_dir);
std::string ResolvePublicationPath(std::string_view name);  // the current [PubDir]
// True when the folder part of the name is "embedded:\\\" (any case, either
// separator).
bool IsEmbeddedName(std::string_view name);
// Reads a whole file for FileToVar and LoadIcon: an embedded file from the
// package (in a debug run from the designer's copy), any other name from
// disk relative to the current folder. False with the platform's message in
// *error.
bool ReadFileForCommand(std::string_view name, std::string* bytes, std::string* error);

// Windows wildcard match ("*", "?"), without regard to case; a name without
// a dot also matches as if it ended with one, so "*.*" matches it.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The Linux device behind LPT1..LPT4 and COM1..COM4 (any case): from
// $FOLIO_DEVICE_<NAME>, else /dev/lp0..3 and /dev/ttyS0..3. Empty for any
// other name.
std::string DevicePath(std::string_view name);

// ---- line reads -------------------------------------------------------------
// Forgets where FileRead stopped (start-up does this).
void ClearLineReadCache();
// Bytes that line reads (FileRead with a line number) have read from disk
// since the runtime started: a loop over lines 1, 2, 3 ... reads each byte
// once.
uint64_t LineReadBytesFromDisk();

// Write attempts on a file that another process holds: this many, this far
// apart.
constexpr int kWriteAttempts = 11;
constexpr int kWriteRetryMs = 250;

}  // namespace folio
