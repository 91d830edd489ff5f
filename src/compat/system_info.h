// Facts about "the system" as a Windows publication asks for them, answered
// from Linux with fixed, plausible values where Linux has no equivalent.
// Folder results are Windows paths (code-page bytes) with a trailing "\".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folio::compat {

// ---- folders and identity -----------------------------------------------------

std::string WindowsFolder();  // "C:\Windows\"
std::string SystemFolder();   // "C:\Windows\System32\"
// The Linux temporary folder ($TMPDIR, else /tmp) seen through the drive map:
// normally "Z:\tmp\".
std::string TempFolder();
// Logged-on user's login name from the OS (code-page bytes); empty when it
// cannot be read (the caller then shows its "unknown" message).
std::string UserName();

// Reported Windows version: 5.1, NT platform (2). Publications of this
// player's era test for "XP or later" and the NT family; 5.1 passes both
// tests and keeps every older-version branch off.
constexpr int kWindowsMajor = 5;
constexpr int kWindowsMinor = 1;
constexpr int kWindowsPlatformId = 2;
std::string WindowsVersionText();  // "5.1"

// Special folders, in a Windows XP layout under drive C: (see DriveCLayout()).
// The comments give each path without its trailing backslash.
enum class SpecialFolder {
  kWindows,           // C:\Windows
  kSystem,            // C:\Windows\System32
  kFonts,             // C:\Windows\Fonts
  kTemp,              // TempFolder()
  kProgramFiles,      // C:\Program Files
  kCommonFiles,       // C:\Program Files\Common Files
  kProfile,           // C:\Documents and Settings\<user>
  kMyDocuments,       // ...\<user>\My Documents
  kMyMusic,           // ...\My Documents\My Music
  kMyPictures,        // ...\My Documents\My Pictures
  kMyVideos,          // ...\My Documents\My Videos
  kDesktop,           // ...\<user>\Desktop
  kAppData,           // ...\<user>\Application Data
  kLocalAppData,      // ...\<user>\Local Settings\Application Data
  kFavorites,         // ...\<user>\Favorites
  kTemplates,         // ...\<user>\Templates
  kStartMenu,         // ...\<user>\Start Menu
  kPrograms,          // ...\<user>\Start Menu\Programs
  kStartup,           // ...\<user>\Start Menu\Programs\Startup
  kCommonAppData,     // C:\Documents and Settings\All Users\Application Data
  kCommonDocuments,   // C:\Documents and Settings\All Users\Documents
  kCommonDesktop,     // C:\Documents and Settings\All Users\Desktop
};
std::string SpecialFolderPath(SpecialFolder f);
// The name of the profile folder: the user name, or "User" when that is
// empty or not usable as a folder name.
std::string ProfileName();

// ---- drives -----------------------------------------------------------------

// Values of the Windows drive-type query.
enum class DriveType : int {
  kUnknown = 0,    // cannot be determined
  kNoRootDir = 1,  // no such drive, or its folder does not exist
  kRemovable = 2,
  kFixed = 3,
  kRemote = 4,     // network
  kCdRom = 5,
  kRamDisk = 6,
};

struct MountEntry {
  std::string mount_point;  // Linux path, octal escapes decoded
  std::string fs_type;
};
// Parses the text of a mount table (/proc/mounts form: device, mount point,
// type, ...). Malformed lines are skipped.
std::vector<MountEntry> ParseMountTable(std::string_view text);
// Reads mounts from this file instead of /proc/mounts (tests); empty restores
// /proc/mounts.
void SetMountTableSource(std::string_view linux_path);

// Drive type of a file-system type: iso9660/udf CD-ROM; nfs, cifs, smb,
// sshfs and similar network; vfat/exfat mounted under /media or /run/media
// removable; everything else fixed.
DriveType DriveTypeOfMount(const MountEntry& m);

// Drive type of a Windows path or root ("D:", "D:\", "Z:\media\cd\x"): the
// type of the mount holding the deepest existing folder of the path. An
// unmapped drive, a network name or a missing drive folder give kNoRootDir; a
// relative path uses the current folder's drive. A path on no listed mount,
// or an unreadable mount table, counts as fixed.
DriveType GetDriveType(std::string_view windows_path);

// The first drive from A to Z of this type, as "D:"; "Error" when none.
std::string FirstDriveOfType(DriveType t);
inline std::string CdRomDrive() { return FirstDriveOfType(DriveType::kCdRom); }
inline std::string NetworkDrive() { return FirstDriveOfType(DriveType::kRemote); }

// A 32-bit volume serial number of a drive (from the file system's id); 0
// when it cannot be read.
uint32_t VolumeSerialNumber(char letter);

}  // namespace folio::compat
