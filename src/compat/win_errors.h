// Error codes as publications see them: Linux errno values become Windows
// system error codes, or the file error codes whose texts ErrorText() knows.
#pragma once

#include <string>

namespace folio::compat {

// Windows system error codes used by the layer.
namespace winerr {
constexpr int kSuccess = 0;
constexpr int kInvalidFunction = 1;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kNotEnoughMemory = 8;
constexpr int kInvalidAccess = 12;
constexpr int kInvalidDrive = 15;
constexpr int kCurrentDirectory = 16;
constexpr int kNotSameDevice = 17;
constexpr int kNoMoreFiles = 18;
constexpr int kWriteProtect = 19;
constexpr int kNotReady = 21;
constexpr int kCrc = 23;
constexpr int kSeek = 25;
constexpr int kWriteFault = 29;
constexpr int kReadFault = 30;
constexpr int kGenFailure = 31;
constexpr int kSharingViolation = 32;
constexpr int kLockViolation = 33;
constexpr int kHandleEof = 38;
constexpr int kNotSupported = 50;
constexpr int kBadNetPath = 53;
constexpr int kFileExists = 80;
constexpr int kInvalidParameter = 87;
constexpr int kBrokenPipe = 109;
constexpr int kDiskFull = 112;
constexpr int kInvalidName = 123;
constexpr int kDirNotEmpty = 145;
constexpr int kBusy = 170;
constexpr int kAlreadyExists = 183;
constexpr int kBadExeFormat = 193;
constexpr int kFilenameTooLong = 206;
constexpr int kFileTooLarge = 223;
constexpr int kDirectoryName = 267;
constexpr int kIoDevice = 1117;
constexpr int kCantResolveFilename = 1921;
}  // namespace winerr

// errno -> Windows system error code (0 for 0; an unknown errno gives
// kGenFailure).
int WinErrorFromErrno(int err);
// errno -> the code to hand to ErrorText(), chosen for the clearest of its
// messages: ENOSPC 101 (disk full), EROFS 150 (write-protected), EIO 100,
// busy files 5, otherwise the Windows code above.
int FileErrorFromErrno(int err);
// The current errno through FileErrorFromErrno().
int LastFileError();

// The platform's English text for a Windows error code, as its message
// service words it ("The system cannot find the file specified."), without a
// line break; "Unknown error <code>." for a code it does not know.
std::string WinErrorMessage(int code);

}  // namespace folio::compat
