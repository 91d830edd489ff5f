/*
 * Translates POSIX errno values into Windows error codes and gives Windows message texts for
 * codes. WinErrorFromErrno is the general mapping. FileErrorFromErrno first gives some errno
 * values file-layer codes of its own or different Windows codes, and passes every other value to
 * the general mapping. LastFileError applies this to the current errno, so it must run before any
 * other call can change errno. WinErrorMessage looks codes up in a fixed table.
 */
#include "compat/win_errors.h"

#include <cerrno>

namespace folio::compat {

// Zero maps to success and any unlisted errno to kGenFailure; EISDIR counts as access denied.
int WinErrorFromErrno(int err) {
  using namespace winerr;
  switch (err) {
    case 0: return kSuccess;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case ENAMETOOLONG: return kFilenameTooLong;
    case ELOOP: return kCantResolveFilename;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return kAccessDenied;
    case EROFS: return kWriteProtect;
    case EBADF: return kInvalidHandle;
    case ENOMEM: return kNotEnoughMemory;
    case EINVAL: return kInvalidParameter;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return kDiskFull;
    case EFBIG: return kFileTooLarge;
    case EEXIST: return kFileExists;
    case ENOTEMPTY: return kDirNotEmpty;
    case EBUSY:
    case ETXTBSY: return kSharingViolation;
    case EAGAIN: return kLockViolation;
    case EXDEV: return kNotSameDevice;
    case ESPIPE: return kSeek;
    case EPIPE: return kBrokenPipe;
    case EIO: return kIoDevice;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    // ENOMEDIUM is guarded too; an empty drive reads as not ready.
    case ENOMEDIUM:
#endif
      return kNotReady;
    case ENOEXEC: return kBadExeFormat;
    case ENOTSUP: return kNotSupported;
    default: return kGenFailure;
  }
}

int FileErrorFromErrno(int err) {
  switch (err) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    // Unlike the general mapping, EFBIG is reported here as disk full rather than as file too
    // large.
    case EFBIG: return 101;   // disk full
    case EROFS: return 150;   // write-protected
    case EIO: return 100;     // disk read error
    case ESPIPE: return 156;  // seek error
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return 152;  // drive not ready
    case ENAMETOOLONG:
    // Overlong names and link loops become path not found here, not kFilenameTooLong or
    // kCantResolveFilename.
    case ELOOP: return winerr::kPathNotFound;
    case EBUSY:
    case ETXTBSY:
    // Busy files and lock conflicts become access denied instead of sharing or lock violations.
    case EAGAIN: return winerr::kAccessDenied;
    // Every other errno takes the general mapping, e.g. ENOENT gives kFileNotFound.
    default: return WinErrorFromErrno(err);
  }
}

int LastFileError() { return FileErrorFromErrno(errno); }

std::string WinErrorMessage(int code) {
  struct Entry {
    int code;
    const char* text;
  };
  // Searched linearly, so the order of entries does not matter. The "%1" in code 193 is left in
  // the text as it stands.
  static constexpr Entry kTexts[] = {
      {0, "The operation completed successfully."},
      {1, "Incorrect function."},
      {2, "The system cannot find the file specified."},
      {3, "The system cannot find the path specified."},
      {4, "The system cannot open the file."},
      {5, "Access is denied."},
      {6, "The handle is invalid."},
      {8, "Not enough storage is available to process this command."},
      {12, "The access code is invalid."},
      {15, "The system cannot find the drive specified."},
      {16, "The directory cannot be removed."},
      {17, "The system cannot move the file to a different disk drive."},
      {18, "There are no more files."},
      {19, "The media is write protected."},
      {21, "The device is not ready."},
      {23, "Data error (cyclic redundancy check)."},
      {25, "The drive cannot locate a specific area or track on the disk."},
      {29, "The system cannot write to the specified device."},
      {30, "The system cannot read from the specified device."},
      {31, "A device attached to the system is not functioning."},
      {32, "The process cannot access the file because it is being used by another process."},
      {33, "The process cannot access the file because another process has locked a portion of the file."},
      {38, "Reached the end of the file."},
      {50, "The request is not supported."},
      {53, "The network path was not found."},
      {80, "The file exists."},
      {87, "The parameter is incorrect."},
      {109, "The pipe has been ended."},
      {112, "There is not enough space on the disk."},
      {123, "The filename, directory name, or volume label syntax is incorrect."},
      {145, "The directory is not empty."},
      {170, "The requested resource is in use."},
      {183, "Cannot create a file when that file already exists."},
      {193, "%1 is not a valid Win32 application."},
      {206, "The filename or extension is too long."},
      {223, "The file size exceeds the limit allowed and cannot be saved."},
      {267, "The directory name is invalid."},
      {1117, "The request could not be performed because of an I/O device error."},
      {1921, "The name of the file cannot be resolved by the system."},
  };
  for (const auto& e : kTexts)
    if (e.code == code) return e.text;
  // A code missing from the table, e.g. 9999, gives "Unknown error 9999.".
  return "Unknown error " + std::to_string(code) + ".";
}

}  // namespace folio::compat
