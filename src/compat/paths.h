// Drive letters and the translation between the Windows paths publications
// use and Linux paths.
//
// Drive map: Z: is "/", C: is "<data folder>/drive_c"; every other letter is
// unmapped. $FOLIO_DRIVE_<L> (any letter, e.g. FOLIO_DRIVE_C, FOLIO_DRIVE_D)
// maps or, when set to an empty text, unmaps a letter; SetDriveRoot() wins
// over the environment. The folder of C: is set up on first use with a small
// Windows-like tree (see DriveCLayout()); existing content is never touched.
//
// Windows paths are code-page bytes; Linux paths are UTF-8. Every function is
// thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio::compat {

// ---- drive map ----------------------------------------------------------

// Linux folder of a drive letter (either case), without a trailing "/" (except
// for "/" itself); empty when the letter is unmapped. Sets up C: on first use.
std::string DriveRoot(char letter);
// Maps a letter to a Linux folder (made absolute); an empty folder unmaps it.
void SetDriveRoot(char letter, std::string_view linux_folder);
// Forgets SetDriveRoot()/SetDataFolder() choices and the current folder, and
// reads the environment again (tests).
void ResetDriveMap();
// Mapped letters, upper case, in order A..Z.
std::vector<char> MappedDrives();
// Folders created inside C: on first use, relative, with "/" separators.
std::vector<std::string> DriveCLayout();

// ---- Windows -> Linux -------------------------------------------------------

struct PathResult {
  std::string path;  // Linux path, UTF-8 (empty on failure)
  int error = 0;     // 0, or a Windows error code (2, 3, ...)
  bool ok() const { return error == 0; }
};

// Translates a Windows path to a Linux path.
// - "\" and "/" are both separators; repeated separators count as one.
// - "X:\..." uses the drive map; "\..." takes the drive of base; a relative
//   name (or "X:name") is taken in base, the Windows folder to resolve against
//   (CurrentFolder() when base is empty).
// - "." and ".." are handled on the text; ".." never climbs above the drive.
// - Each component of the part that exists is matched without regard to case
//   (an exact match first, else the first match in name order of the folder
//   listing); the rest, which does not exist yet, is kept as written.
// Failures: empty name 2; unmapped drive, network name ("\\server\share"),
// a misplaced ":" or a NUL byte 3.
PathResult ToLinuxPath(std::string_view windows_path, std::string_view base = {});

// The absolute, normalised Windows form of a path ("C:\a\..\b" -> "C:\b"),
// without touching the disk; separators become "\". Empty on the failures
// listed for ToLinuxPath (the drive need not be mapped).
std::string ExpandWindowsPath(std::string_view windows_path, std::string_view base = {});

// ---- Linux -> Windows -------------------------------------------------------

// The Windows path of a Linux path (a relative one is taken in the process's
// working folder): the mapped drive with the longest root containing it wins,
// so a file under drive C's folder gives "C:\..." and anything else "Z:\...".
// Separators are "\". Characters the code page lacks become "?". Empty when
// no drive maps the path.
std::string ToWindowsPath(std::string_view linux_path);
// Same, with one trailing "\" ("Z:\home\user\pubs\").
std::string ToWindowsFolder(std::string_view linux_path);

// ---- current folder ---------------------------------------------------------

// The publication's current folder as a Windows path with a trailing "\".
// Starts as the process's working folder. It is kept here, not in the process,
// so that relative Linux paths elsewhere are not affected.
std::string CurrentFolder();
// Changes the current folder; returns 0, or 3 when it is not an existing
// folder (2 for an empty name). Relative names are taken in the current
// folder.
int SetCurrentFolder(std::string_view windows_folder);

}  // namespace folio::compat
