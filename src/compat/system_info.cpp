/*
 * Answers Windows system queries from Linux: fixed XP-style folder paths built from the profile
 * name, the login name from the password database or the environment, and drive types taken from
 * the Linux mount table. GetDriveType maps a Windows path to a Linux one, walks up to the deepest
 * existing folder, resolves links, then picks the mount with the longest matching mount point from
 * the table that ReadMounts reads. The only shared state is the mount-table path, which is guarded
 * by g_mu. FirstDriveOfType probes the letters MappedDrives returns, in that order, through
 * GetDriveType.
 */
#include "compat/system_info.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "common/codepage.h"
#include "compat/file_names.h"
#include "compat/paths.h"

namespace folio::compat {
namespace {

std::mutex g_mu;
// Set by SetMountTableSource and read only by ReadMounts, both under g_mu.
std::string g_mount_source;  // empty: /proc/mounts

// Decodes the octal escapes (\040 for a blank) of a mount-table field.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The first digit is limited to 0-3 so the value fits in one byte (at most \377 = 255), and i
    // + 3 < size keeps all three digits inside the field. A backslash without three such digits is
    // kept as it is. Example: "\040" gives 0*64 + 4*8 + 0 = 32, a blank.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' &&
        s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      // Skips the three digits; the loop's ++i then steps past the last one.
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<MountEntry> ReadMounts() {
  std::string source;
  {
    std::lock_guard lock(g_mu);
    // The path is copied under the lock so that the file is read without holding g_mu.
    source = g_mount_source.empty() ? "/proc/mounts" : g_mount_source;
  }
  std::ifstream in(source, std::ios::binary);
  // An unreadable table yields no entries, and GetDriveType then reports kFixed.
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseMountTable(text.str());
}

bool StartsWithFolder(const std::string& path, const std::string& folder) {
  // The root folder holds every absolute path; the general rule below would wrongly demand a '/'
  // after the leading one.
  if (folder == "/") return !path.empty() && path[0] == '/';
  // The prefix must end at a '/' boundary: folder "/media" matches "/media" and "/media/cd" but
  // not "/media2/x".
  return path == folder || (path.size() > folder.size() &&
                            path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

bool IsUsableFolderName(const std::string& name) {
  // Rejects names Windows cannot use as a folder: empty, dot names, bytes below 32 and the
  // reserved characters.
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 32 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
      return false;
  return true;
}

std::string UserFolder(std::string_view rest) {
  // ProfileName is looked up again on each call, so a changed login is seen at once.
  return "C:\\Documents and Settings\\" + ProfileName() + "\\" + std::string(rest) + "\\";
}

}  // namespace

std::string WindowsFolder() { return "C:\\Windows\\"; }
std::string SystemFolder() { return "C:\\Windows\\System32\\"; }

std::string TempFolder() {
  const char* t = std::getenv("TMPDIR");
  // TMPDIR is used only when it is an absolute path; relative or empty values fall back to /tmp.
  std::string linux = (t && *t == '/') ? t : "/tmp";
  std::string win = ToWindowsFolder(linux);
  // Without a drive for the temporary folder, C:'s own one stands in.
  return win.empty() || win == "\\" ? "C:\\Temp\\" : win;
}

std::string UserName() {
  std::string name;
  std::vector<char> buf(16384);
  passwd pw;
  passwd* result = nullptr;
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result &&
      result->pw_name)
    name = result->pw_name;
  // When the password-database lookup fails or gives no name, USER and then LOGNAME are tried,
  // taking the first non-empty one.
  if (name.empty()) {
    for (const char* var : {"USER", "LOGNAME"}) {
      const char* v = std::getenv(var);
      if (v && *v) {
        name = v;
        break;
      }
    }
  }
  // The OS name is UTF-8; FromUtf8 turns it into the code-page bytes callers expect.
  return FromUtf8(name);
}

std::string ProfileName() {
  std::string name = UserName();
  return IsUsableFolderName(name) ? name : "User";
}

std::string WindowsVersionText() {
  return std::to_string(kWindowsMajor) + "." + std::to_string(kWindowsMinor);
}

std::string SpecialFolderPath(SpecialFolder f) {
  switch (f) {
    case SpecialFolder::kWindows: return WindowsFolder();
    case SpecialFolder::kSystem: return SystemFolder();
    case SpecialFolder::kFonts: return "C:\\Windows\\Fonts\\";
    case SpecialFolder::kTemp: return TempFolder();
    case SpecialFolder::kProgramFiles: return "C:\\Program Files\\";
    case SpecialFolder::kCommonFiles: return "C:\\Program Files\\Common Files\\";
    case SpecialFolder::kProfile: return "C:\\Documents and Settings\\" + ProfileName() + "\\";
    case SpecialFolder::kMyDocuments: return UserFolder("My Documents");
    case SpecialFolder::kMyMusic: return UserFolder("My Documents\\My Music");
    case SpecialFolder::kMyPictures: return UserFolder("My Documents\\My Pictures");
    case SpecialFolder::kMyVideos: return UserFolder("My Documents\\My Videos");
    case SpecialFolder::kDesktop: return UserFolder("Desktop");
    case SpecialFolder::kAppData: return UserFolder("Application Data");
    case SpecialFolder::kLocalAppData: return UserFolder("Local Settings\\Application Data");
    case SpecialFolder::kFavorites: return UserFolder("Favorites");
    case SpecialFolder::kTemplates: return UserFolder("Templates");
    case SpecialFolder::kStartMenu: return UserFolder("Start Menu");
    case SpecialFolder::kPrograms: return UserFolder("Start Menu\\Programs");
    case SpecialFolder::kStartup: return UserFolder("Start Menu\\Programs\\Startup");
    case SpecialFolder::kCommonAppData:
      return "C:\\Documents and Settings\\All Users\\Application Data\\";
    case SpecialFolder::kCommonDocuments: return "C:\\Documents and Settings\\All Users\\Documents\\";
    case SpecialFolder::kCommonDesktop: return "C:\\Documents and Settings\\All Users\\Desktop\\";
  }
  // Reached only for a value outside the enumerators; gives an empty path.
  return {};
}

std::vector<MountEntry> ParseMountTable(std::string_view text) {
  std::vector<MountEntry> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    // A last line without '\n' ends at the text's end, and pos then passes the size, ending the
    // loop.
    pos = eol + 1;
    std::vector<std::string_view> fields;
    size_t i = 0;
    // Only device, mount point and type are split out; later fields are ignored.
    while (i < line.size() && fields.size() < 3) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
      if (j > i) fields.push_back(line.substr(i, j - i));
      i = j;
    }
    // Fields are never empty, so [0] is valid. Comment lines and relative mount points are
    // skipped. Example: "/dev/sr0 /media/my\040cd iso9660 ro 0 0" gives {"/media/my cd",
    // "iso9660"}; the type is not unescaped.
    if (fields.size() < 3 || fields[0][0] == '#' || fields[1][0] != '/') continue;
    out.push_back({Unescape(fields[1]), std::string(fields[2])});
  }
  return out;
}

void SetMountTableSource(std::string_view linux_path) {
  std::lock_guard lock(g_mu);
  g_mount_source = std::string(linux_path);
}

DriveType DriveTypeOfMount(const MountEntry& m) {
  static constexpr std::string_view kCd[] = {"iso9660", "udf"};
  static constexpr std::string_view kNet[] = {
      "nfs", "nfs4", "cifs", "smb", "smb3", "smbfs", "sshfs", "fuse.sshfs",
      "9p", "afs", "ncpfs", "ceph", "glusterfs", "fuse.glusterfs", "davfs", "fuse.davfs2",
      "fuse.rclone", "fuse.smbnetfs", "fuse.curlftpfs"};
  static constexpr std::string_view kRemovable[] = {"vfat", "msdos", "exfat", "fuseblk"};
  for (auto t : kCd)
    if (m.fs_type == t) return DriveType::kCdRom;
  for (auto t : kNet)
    if (m.fs_type == t) return DriveType::kRemote;
  // A removable file-system type counts only under /media or /run/media; a vfat mount such as
  // /boot/efi stays kFixed.
  for (auto t : kRemovable)
    if (m.fs_type == t && (StartsWithFolder(m.mount_point, "/media") ||
                           StartsWithFolder(m.mount_point, "/run/media")))
      return DriveType::kRemovable;
  return DriveType::kFixed;
}

DriveType GetDriveType(std::string_view windows_path) {
  if (windows_path.empty() || IsUncName(windows_path)) return DriveType::kNoRootDir;
  std::string path(windows_path);
  if (HasDriveLetter(path)) {
    std::string root = DriveRoot(path[0]);
    // An empty root means the letter has no mapped folder.
    if (root.empty()) return DriveType::kNoRootDir;
    struct stat st;
    if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DriveType::kNoRootDir;
    // A bare "D:" becomes "D:\" so that it names the drive's root.
    if (path.size() == 2) path += '\\';
  }
  PathResult r = ToLinuxPath(path);
  if (!r.ok()) return DriveType::kNoRootDir;
  // The deepest folder of the path that exists.
  std::string linux = r.path;
  struct stat st;
  // Missing folders are stripped from the end, e.g. "/a/b/c" to "/a/b" to "/a", stopping at "/".
  while (linux.size() > 1 && stat(linux.c_str(), &st) != 0) {
    size_t slash = linux.rfind('/');
    linux = slash == 0 ? "/" : linux.substr(0, slash);
  }
  // Links are resolved so that a link into another mount is matched to the mount it leads to; on
  // failure the unresolved path is kept.
  char* real = realpath(linux.c_str(), nullptr);
  if (real) {
    linux = real;
    std::free(real);
  }
  const MountEntry* best = nullptr;
  std::vector<MountEntry> mounts = ReadMounts();
  // Later lines of the table hide earlier ones mounted on the same folder.
  for (const MountEntry& m : mounts)
    if (StartsWithFolder(linux, m.mount_point) &&
        (!best || m.mount_point.size() >= best->mount_point.size()))
      best = &m;
  return best ? DriveTypeOfMount(*best) : DriveType::kFixed;
}

std::string FirstDriveOfType(DriveType t) {
  for (char letter : MappedDrives()) {
    std::string root(1, letter);
    root += ":\\";
    // Returns "D:" without the backslash.
    if (GetDriveType(root) == t) return root.substr(0, 2);
  }
  return "Error";
}

uint32_t VolumeSerialNumber(char letter) {
  std::string root = DriveRoot(letter);
  struct statvfs sv;
  if (root.empty() || statvfs(root.c_str(), &sv) != 0) return 0;
  // The 64-bit id is folded by XORing its halves: 0x0000000100000002 gives 3. A fold that comes
  // out 0 cannot be told apart from failure.
  uint64_t id = sv.f_fsid;
  return static_cast<uint32_t>(id ^ (id >> 32));
}

}  // namespace folio::compat
