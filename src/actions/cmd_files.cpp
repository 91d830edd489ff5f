// Handlers of the file, folder and file-name commands.
#include "actions/cmd_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "actions/cmd_files_io.h"
#include "actions/cmd_internal.h"
#include "actions/cmd_register.h"
#include "actions/interpreter.h"
#include "actions/line_grammar.h"
#include "actions/runtime.h"
#include "actions/command_rows.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "common/number_format.h"
#include "compat/file_names.h"
#include "compat/paths.h"
#include "compat/system_info.h"
#include "compat/win_errors.h"
#include "package/package.h"

namespace folio {

namespace {

// The runtime that every helper below uses for the package, the debug mode and the line-read
// cache.
Runtime& Rt() { return Runtime::Current(); }

// Both backslash and slash count as separators here, unlike the winname functions, which treat
// only backslash and colon as separators.
bool IsSep(char c) { return c == '\\' || c == '/'; }

// The text for an errno through the file error codes (messages 203..227).
std::string ErrnoText(int err) { return ErrorText(compat::FileErrorFromErrno(err)); }

// The platform's message for a file that cannot be opened.
std::string CannotOpen(std::string_view name, int win_code) {
  // Gives the quoted name followed by the platform's text for win_code.
  return "Cannot open file \"" + std::string(name) + "\". " + compat::WinErrorMessage(win_code);
}

// The path is usable only when error is 0.
struct Resolved {
  std::string path;  // Linux path
  int error = 0;     // Windows code when the name cannot be translated
};

// Publication-relative name to a Linux path.
Resolved ResolveToLinux(std::string_view name) {
  // Names are first anchored to the PubDir variable by ResolvePublicationPath and then translated.
  // CurrentToLinux below skips the anchoring, so relative names stay relative to the current
  // folder.
  compat::PathResult r = compat::ToLinuxPath(ResolvePublicationPath(name));
  return {r.path, r.error};
}

// Name relative to the current folder to a Linux path.
Resolved CurrentToLinux(std::string_view name) {
  compat::PathResult r = compat::ToLinuxPath(name);
  return {r.path, r.error};
}

// Uses stat, so links are followed; the result is true only when stat succeeds.
bool StatPath(const std::string& path, struct stat* st) { return ::stat(path.c_str(), st) == 0; }

}  // namespace


// ---------------------------------------------------------------------------
// Names

namespace winname {
namespace {
// Index of the last of `chars` in name; npos when none.
size_t LastOf(std::string_view name, std::string_view chars) { return name.find_last_of(chars); }
}  // namespace

// Keeps everything up to and including the last backslash or colon; slashes are not separators
// here. Examples: "C:\a\b.txt" gives "C:\a\", "C:x" gives "C:", and "b.txt" gives "".
std::string ExtractFilePath(std::string_view name) {
  size_t i = LastOf(name, "\\:");
  return i == std::string_view::npos ? std::string() : std::string(name.substr(0, i + 1));
}

std::string ExtractFileName(std::string_view name) { return std::string(FileNamePart(name)); }

// Whichever of '.', '\' or ':' comes last decides the result. "x.tar.gz" gives ".gz", but "a.b\c"
// gives "" because the backslash comes after the dot.
std::string ExtractFileExt(std::string_view name) {
  size_t i = LastOf(name, ".\\:");
  if (i == std::string_view::npos || name[i] != '.') return {};
  return std::string(name.substr(i));
}

// "C:\x" gives "C:". For "\\srv\share\dir" the scan starts at index 2, meets backslashes at 5 and
// 11, and stops at 11, giving "\\srv\share". A UNC name with no second backslash is returned
// whole.
std::string ExtractFileDrive(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') return std::string(name.substr(0, 2));
  if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') {
    // "\\server\share": up to (not including) the second "\" after the prefix.
    int seen = 0;
    size_t i = 2;
    for (; i < name.size(); ++i) {
      if (name[i] == '\\' && ++seen == 2) break;
    }
    return std::string(name.substr(0, i));
  }
  return {};
}

// The extension is located the same way as in ExtractFileExt, and ext is appended verbatim, so the
// caller supplies the dot. "a\b.txt" with ".bak" gives "a\b.bak", and "a\b" with ".bak" also gives
// "a\b.bak".
std::string ChangeFileExt(std::string_view name, std::string_view ext) {
  size_t i = LastOf(name, ".\\:");
  if (i == std::string_view::npos || name[i] != '.') i = name.size();
  std::string out(name.substr(0, i));
  out += ext;
  return out;
}

}  // namespace winname

// ---------------------------------------------------------------------------
// Paths, embedded files, devices, wildcards

std::string ResolvePublicationPath(std::string_view name, std::string_view pub_dir) {
  // A bare name is joined onto pub_dir, and a name with a drive is kept unchanged. A folder name
  // without a drive is rooted at pub_dir's drive, not inside pub_dir: with pub_dir "D:\pub", the
  // name "data\x.txt" becomes "D:\data\x.txt".
  if (!compat::HasFolderPart(name)) return compat::IncludeTrailingBackslash(pub_dir) + std::string(name);
  if (compat::HasDrive(name)) return std::string(name);
  std::string out = compat::ExtractFileDrive(pub_dir);
  if (!IsSep(name[0])) out += '\\';
  out += name;
  return out;
}

std::string ResolvePublicationPath(std::string_view name) {
  return ResolvePublicationPath(name, GetVariable("PubDir"));
}

// The whole folder part, with slashes turned into backslashes, must equal kEmbeddedPrefix ignoring
// case. A subfolder below the prefix therefore does not count as embedded.
bool IsEmbeddedName(std::string_view name) {
  std::string folder = compat::ExtractFilePath(name);
  std::replace(folder.begin(), folder.end(), '/', '\\');
  return SameText(folder, kEmbeddedPrefix);
}

namespace {

// The designer's copy of an embedded file in a debug run (Windows path).
bool DebugMapped(std::string_view name, std::string* windows_path) {
  // Only the file-name part is looked up, so the folder in name plays no part in the mapping.
  return Rt().DebugFilePath(compat::ExtractFileName(name), windows_path);
}

// The same as a Linux path.
bool DebugCopy(std::string_view name, std::string* linux_path) {
  // Fails when there is no mapping or when the mapped Windows path cannot be translated.
  std::string mapped;
  if (!DebugMapped(name, &mapped)) return false;
  compat::PathResult r = compat::ToLinuxPath(mapped);
  if (!r.ok()) return false;
  *linux_path = r.path;
  return true;
}

PackageEntry* FindEmbedded(std::string_view name) {
  Package* p = Rt().Pkg();
  // Gives null when no package is loaded or the package is not open.
  return p && p->IsOpen() ? p->FindEntry(name) : nullptr;
}

}  // namespace

// Sources are tried in order: the designer's disk copy (debug mode only), then the package entry,
// and for non-embedded names the disk, relative to the current folder rather than PubDir. error is
// written only on failure.
bool ReadFileForCommand(std::string_view name, std::string* bytes, std::string* error) {
  bytes->clear();
  if (IsEmbeddedName(name)) {
    std::string path;
    // In debug mode an embedded name with no disk copy falls through to the package.
    if (Rt().DebugMode() != 0 && DebugCopy(name, &path)) {
      int err = fileio::ReadAll(path, bytes);
      if (err) *error = CannotOpen(name, compat::WinErrorFromErrno(err));
      return err == 0;
    }
    Package* p = Rt().Pkg();
    if (!p || !p->IsOpen()) {
      *error = CannotOpen(name, compat::winerr::kFileNotFound);
      return false;
    }
    ReadResult r = p->ReadEntry(name);
    // Code 0 is success, code 1 is reported as file not found, and any other code as a read fault.
    if (r.code == 0) {
      *bytes = std::move(r.data);
      return true;
    }
    *error = CannotOpen(name, r.code == 1 ? compat::winerr::kFileNotFound
                                          : compat::winerr::kReadFault);
    return false;
  }
  Resolved r = CurrentToLinux(name);
  if (r.error) {
    *error = CannotOpen(name, r.error);
    return false;
  }
  int err = fileio::ReadAll(r.path, bytes);
  if (err) *error = CannotOpen(name, compat::WinErrorFromErrno(err));
  return err == 0;
}

// Both sides are upper-cased, so matching ignores case. '?' matches one character and '*' any run.
// On a mismatch after a '*', the pattern restarts just past that star and the star swallows one
// more name character (mark). With "*.TXT" and "A.B.TXT", the star first stops at the first dot,
// fails at "B", and retries until it reaches the last dot.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::string p = UpperCase(pattern);
  auto match = [&p](const std::string& n) {
    size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
    while (ni < n.size()) {
      if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
        ++pi, ++ni;
      } else if (pi < p.size() && p[pi] == '*') {
        star = pi++;
        mark = ni;
      } else if (star != std::string::npos) {
        pi = star + 1;
        ni = ++mark;
      } else {
        return false;
      }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
  };
  std::string n = UpperCase(name);
  if (match(n)) return true;
  // A name without a dot is also tried with one appended. "*.*" fails on "README" because its dot
  // never matches, but it matches "README.", so dotless names still pass "*.*".
  return n.find('.') == std::string::npos && match(n + ".");
}

// The name must equal one of the eight device names exactly, ignoring case, so "LPT1.txt" is not a
// device. A non-empty FOLIO_DEVICE_<name> environment value overrides the default path. An empty
// result means the name is not a device.
std::string DevicePath(std::string_view name) {
  static const char* const kNames[] = {"LPT1", "LPT2", "LPT3", "LPT4",
                                       "COM1", "COM2", "COM3", "COM4"};
  static const char* const kDefaults[] = {"/dev/lp0",   "/dev/lp1",   "/dev/lp2",   "/dev/lp3",
                                          "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
  std::string upper = UpperCase(name);
  for (int i = 0; i < 8; ++i) {
    if (upper != kNames[i]) continue;
    std::string var = std::string("FOLIO_DEVICE_") + kNames[i];
    const char* v = std::getenv(var.c_str());
    return v && *v ? std::string(v) : std::string(kDefaults[i]);
  }
  return {};
}

void ClearLineReadCache() { fileio::DropLineCache(Rt().LineReads()); }
uint64_t LineReadBytesFromDisk() { return Rt().LineReads().bytes_read; }

// ---------------------------------------------------------------------------
// Commands

namespace {

using cmdutil::SetResult;

// Either name empty fails with message 301. A bare src is anchored to PubDir. A bare dst goes into
// src's folder, and a dst ending in a separator gets src's file name. With PubDir "C:\pub",
// "a.txt" copied to "b.txt" becomes "C:\pub\a.txt" to "C:\pub\b.txt".
void DoFileCopy(std::string src, std::string dst) {
  if (src.empty() || dst.empty()) {
    SetLastError(Message(301));
    return;
  }
  if (!compat::HasFolderPart(src)) src = ResolvePublicationPath(src);
  if (!compat::HasFolderPart(dst))
    dst = compat::ExtractFilePath(src) + dst;
  else if (IsSep(dst.back()))
    dst += compat::ExtractFileName(src);
  Resolved from = CurrentToLinux(src);
  if (from.error) {
    SetLastError(ErrorText(from.error));
    return;
  }
  struct stat sst;
  // The source must exist before the destination is even translated, so a missing source reports
  // its own errno.
  if (!StatPath(from.path, &sst)) {
    SetLastError(ErrnoText(errno));
    return;
  }
  Resolved to = CurrentToLinux(dst);
  if (to.error) {
    SetLastError(Message(207));
    return;
  }
  // The same file by name, or by identity (other spelling, "." and "..", links).
  struct stat dst_st;
  // The identity test applies only when the destination already exists. It catches copies onto the
  // same file under another spelling or through a link, which would otherwise truncate the source.
  if (SameText(compat::ExpandWindowsPath(src), compat::ExpandWindowsPath(dst)) ||
      (StatPath(to.path, &dst_st) && dst_st.st_dev == sst.st_dev && dst_st.st_ino == sst.st_ino)) {
    SetLastError(Message(300));
    return;
  }
  if (fileio::CopyFileReplacing(from.path, to.path) != 0) {
    SetLastError(Message(207));
    return;
  }
  // A file that may sit in the line-read cache has changed, so the cache is dropped; the empty
  // last error marks success.
  fileio::DropLineCache(Rt().LineReads());
  SetLastError("");
}

// The name is anchored to PubDir. lstat is used so that a link is removed itself rather than its
// target, and folders are refused as access denied.
void FileErase(CommandContext& c) {
  const std::string& name = c.Param(1);
  if (name.empty()) {
    SetLastError(ErrorText(compat::winerr::kFileNotFound));
    return;
  }
  Resolved r = ResolveToLinux(name);
  if (r.error) {
    SetLastError(ErrorText(r.error));
    return;
  }
  struct stat st;
  if (::lstat(r.path.c_str(), &st) != 0) {
    SetLastError(ErrnoText(errno));
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ErrorText(compat::winerr::kAccessDenied));
    return;
  }
  if (::unlink(r.path.c_str()) != 0) {
    SetLastError(ErrnoText(errno));
    return;
  }
  fileio::DropLineCache(Rt().LineReads());
  SetLastError("");
}

void FileExists(CommandContext& c) {
  const std::string& name = c.Param(1);
  bool exists = false;
  struct stat st;
  // In debug mode an embedded file exists only if its disk copy is a regular file. Otherwise only
  // the package entry's presence counts, and the last error is never touched.
  if (IsEmbeddedName(name)) {
    std::string path;
    if (Rt().DebugMode() != 0)
      exists = DebugCopy(name, &path) && StatPath(path, &st) && S_ISREG(st.st_mode);
    else
      exists = FindEmbedded(name) != nullptr;
  } else {
    Resolved r = ResolveToLinux(name);
    // Folders, and links to folders, answer False because the stat result must be a regular file.
    exists = !r.error && StatPath(r.path, &st) && S_ISREG(st.st_mode);
  }
  SetResult(c, 2, exists ? "True" : "False");
}

void FileSize(CommandContext& c) {
  const std::string& name = c.Param(1);
  std::string path;
  // Outside debug mode an embedded file's size comes from the package entry without touching the
  // disk.
  if (IsEmbeddedName(name) && Rt().DebugMode() == 0) {
    if (PackageEntry* e = FindEmbedded(name)) {
      SetResult(c, 2, std::to_string(e->DataSize()));
      SetLastError("");
    } else {
      SetResult(c, 2, "");
      SetLastError(ErrorText(compat::winerr::kFileNotFound));
    }
    return;
  }
  int error = 0;
  if (IsEmbeddedName(name)) {
    if (!DebugCopy(name, &path)) error = compat::winerr::kFileNotFound;
  } else {
    Resolved r = ResolveToLinux(name);
    path = r.path;
    error = r.error;
  }
  struct stat st;
  if (!error && !StatPath(path, &st)) error = compat::FileErrorFromErrno(errno);
  // A folder is reported as file not found. Every failure leaves an empty result as well as the
  // error.
  if (!error && !S_ISREG(st.st_mode)) error = compat::winerr::kFileNotFound;
  if (error) {
    SetResult(c, 2, "");
    SetLastError(ErrorText(error));
    return;
  }
  SetResult(c, 2, std::to_string(static_cast<uint64_t>(st.st_size)));
  SetLastError("");
}

void FolderExists(CommandContext& c) {
  const std::string& name = c.Param(1);
  bool exists = false;
  // An empty name answers False without being resolved.
  if (!name.empty()) {
    Resolved r = ResolveToLinux(name);
    struct stat st;
    exists = !r.error && StatPath(r.path, &st) && S_ISDIR(st.st_mode);
  }
  SetResult(c, 2, exists ? "True" : "False");
}

// "C:" or "C:\" (either separator): a drive and nothing else.
bool IsDriveOnly(std::string_view name) {
  if (!compat::HasDriveLetter(name)) return false;
  return name.size() == 2 || (name.size() == 3 && IsSep(name[2]));
}

void CreateFolder(CommandContext& c) {
  std::string name = c.Param(1);
  // A wildcard pattern is cut back to its folder, so "C:\new\*.txt" creates "C:\new\".
  if (name.find_first_of("*?") != std::string::npos) name = compat::ExtractFilePath(name);
  if (name.empty()) {
    SetLastError(Message(205));
    return;
  }
  // A bare drive creates nothing; it succeeds only when the drive type is known and has a root.
  if (IsDriveOnly(name)) {
    compat::DriveType t = compat::GetDriveType(name);
    bool known = t != compat::DriveType::kUnknown && t != compat::DriveType::kNoRootDir;
    SetLastError(known ? "" : Message(205));
    return;
  }
  Resolved r = CurrentToLinux(name);
  std::error_code ec;
  // The comma operator runs create_directories and then tests ec. An already existing folder
  // passes because the is_directory check must hold afterwards. Missing parent levels are created
  // too, relative to the current folder.
  if (r.error || (std::filesystem::create_directories(r.path, ec), ec) ||
      !std::filesystem::is_directory(r.path, ec)) {
    SetLastError(Message(205));
    return;
  }
  SetLastError("");
}

void RemoveFolder(CommandContext& c) {
  const std::string& name = c.Param(1);
  Resolved r = CurrentToLinux(name);
  // rmdir removes only an empty folder. Any failure gives message 316, prefixed by the quoted name
  // and "||".
  if (r.error || ::rmdir(r.path.c_str()) != 0) {
    SetLastError("\"" + name + "\"||" + Message(316));
    return;
  }
  SetLastError("");
}

void ExtractFile(CommandContext& c) {
  std::string src = c.Param(1), dst = c.Param(2);
  // In debug mode a mapped embedded name is replaced by the designer's copy, and everything then
  // goes through DoFileCopy. An unmapped source is copied as given.
  if (Rt().DebugMode() != 0) {
    std::string mapped;
    if (IsEmbeddedName(src) && DebugMapped(src, &mapped)) {
      if (!compat::HasFolderPart(dst)) dst = compat::IncludeTrailingBackslash(GetVariable("PubDir")) + dst;
      if (IsSep(dst.back())) dst += compat::ExtractFileName(src);
      src = mapped;
    }
    DoFileCopy(src, dst);
    return;
  }
  if (src.empty()) {
    SetLastError(ErrorText(compat::winerr::kFileNotFound));
    return;
  }
  if (!compat::HasFolderPart(dst)) dst = compat::IncludeTrailingBackslash(GetVariable("PubDir")) + dst;
  // Here a destination ending in ':' also receives the file name, so "D:" becomes "D:" followed by
  // src's file name.
  if (IsSep(dst.back()) || dst.back() == ':') dst += compat::ExtractFileName(src);
  Resolved to = CurrentToLinux(dst);
  if (to.error) {
    SetLastError(ErrorText(to.error));
    return;
  }
  Package* p = Rt().Pkg();
  if (!p || !p->IsOpen()) {
    SetLastError(Message(303));
    return;
  }
  // The package's own error text becomes the last error when extraction fails.
  ExtractToFileResult r = p->ExtractToFile(src, to.path);
  if (r.ok) fileio::DropLineCache(Rt().LineReads());
  SetLastError(r.ok ? std::string() : r.error);
}

// FOLDERS lists folders, and files are listed unless FOLDERS is given without FILES. Masks after
// the folder part are split on '|'. Each mask rescans the same folder, and its sorted matches are
// appended in turn. With "C:\d\*.txt|*.ini", the .txt names come first and then the .ini names,
// all separated by '\r'.
void FileList(CommandContext& c) {
  const std::string& pattern = c.Param(1);
  const std::string& options = c.Param(2);
  const bool folders = ContainsText(options, "FOLDERS");
  const bool files = !folders || ContainsText(options, "FILES");
  const bool no_ext = ContainsText(options, "NOEXT");
  const std::string folder = compat::ExtractFilePath(pattern);
  std::string rest = pattern.substr(folder.size());

  std::string list;
  bool first = true;
  size_t start = 0;
  for (;;) {
    size_t bar = rest.find('|', start);
    std::string mask = rest.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    Resolved dir = CurrentToLinux(folder.empty() ? compat::CurrentFolder() : folder);
    DIR* d = dir.error ? nullptr : ::opendir(dir.path.c_str());
    // A missing folder or an untranslatable name gives an empty list. Any other open error returns
    // early, leaving the result variable untouched.
    if (!d && !dir.error && errno != ENOENT && errno != ENOTDIR) {
      SetLastError(ErrnoText(errno));
      return;
    }
    if (d && !mask.empty()) {
      std::vector<std::string> names;
      while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string cp = FromUtf8(n);
        if (!WildcardMatch(mask, cp)) continue;
        struct stat st;
        bool is_dir = ::stat((dir.path + "/" + n).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (is_dir ? !folders : !files) continue;
        names.push_back(std::move(cp));
      }
      std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int r = CompareText(a, b);
        // Ties under the case-blind comparison fall back to byte order, so the order is fixed.
        return r != 0 ? r < 0 : a < b;
      });
      for (std::string& n : names) {
        if (no_ext) n.resize(n.size() - compat::ExtractFileExt(n).size());
        if (!first) list += '\r';
        first = false;
        list += n;
      }
    }
    if (d) ::closedir(d);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  SetLastError("");
  SetResult(c, 3, list);
}

// "ALL" -1, "APPEND" (when allowed) 0, else a whole number (0 when not one).
int64_t LineParameter(const std::string& text, bool append_word) {
  if (SameText(text, "ALL")) return -1;
  if (append_word && SameText(text, "APPEND")) return 0;
  return WholeOrTruncated(text, 0);
}

void FileRead(CommandContext& c) {
  const std::string& name = c.Param(1);
  int64_t line = LineParameter(c.Param(2), false);
  Resolved r = ResolveToLinux(name);
  // A line number below 1 (ALL, 0, a negative value or a non-number) reads the whole file
  // unchanged. Reading a single line goes through the cache instead.
  if (line < 1) {
    std::string data;
    int err = r.error ? 0 : fileio::ReadAll(r.path, &data);
    if (r.error || err) {
      SetResult(c, 3, "");
      SetLastError(CannotOpen(name, r.error ? r.error : compat::WinErrorFromErrno(err)));
      return;
    }
    SetResult(c, 3, data);
    SetLastError("");
    return;
  }
  std::string text;
  bool found = false;
  int err = r.error ? 0 : fileio::ReadLineCached(Rt().LineReads(), r.path, line, &text, &found);
  if (r.error || err) {
    SetResult(c, 3, "");
    SetLastError(r.error ? ErrorText(r.error) : ErrnoText(err));
    return;
  }
  std::string value;
  // Each '|' becomes CRLF, undoing the CRLF-to-'|' conversion that line writes apply.
  for (char ch : text) {
    if (ch == '|')
      value += "\r\n";
    else
      value += ch;
  }
  SetResult(c, 3, value);
  SetLastError("");
}

enum class WriteMode { kWrite, kInsert, kDelete };

// Opens in append mode without acquiring a controlling terminal. Text plus CRLF is written, with
// partial writes continued and EINTR retried.
void WriteToDevice(const std::string& name, const std::string& device, const std::string& text) {
  int fd = ::open(device.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(CannotOpen(name, compat::WinErrorFromErrno(errno)));
    return;
  }
  std::string data = text + "\r\n";
  const char* p = data.data();
  size_t n = data.size();
  int err = 0;
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  ::close(fd);
  SetLastError(err ? ErrnoText(err) : std::string());
}

// An empty file gets no separator, and a one-byte file always gets CRLF before text. A longer file
// gets CRLF only if its last two bytes are not already CRLF; "abc" ends in "bc", so CRLF is added.
// Nothing follows text, so the next append adds the separator.
int AppendText(int fd, const std::string& text) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  std::string data;
  if (st.st_size == 1) {
    data = "\r\n";
  } else if (st.st_size >= 2) {
    char tail[2];
    if (::pread(fd, tail, 2, st.st_size - 2) != 2) return errno ? errno : EIO;
    if (!(tail[0] == '\r' && tail[1] == '\n')) data = "\r\n";
  }
  data += text;
  if (::lseek(fd, 0, SEEK_END) < 0) return errno;
  const char* p = data.data();
  size_t n = data.size();
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return 0;
}

// Rewrites the file with one line written, inserted or deleted.
int ChangeLine(int fd, const std::string& path, int64_t line, const std::string& text,
               WriteMode mode) {
  std::string content;
  {
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    content.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < content.size()) {
      ssize_t n = ::pread(fd, content.data() + got, content.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    content.resize(got);
  }
  std::vector<std::string> lines = fileio::SplitLines(content);
  const size_t index = static_cast<size_t>(line - 1);
  if (mode == WriteMode::kDelete) {
    // Deleting past the last line leaves the file untouched and reports success.
    if (lines.size() < static_cast<size_t>(line)) return 0;
    lines.erase(lines.begin() + static_cast<ptrdiff_t>(index));
  } else {
    // Bounded by the line number a publication asks for; refuse absurd ones.
    if (line > 10'000'000) return EFBIG;
    while (lines.size() < static_cast<size_t>(line)) lines.emplace_back();
    if (mode == WriteMode::kInsert)
      lines.insert(lines.begin() + static_cast<ptrdiff_t>(index), text);
    else
      lines[index] = text;
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return fileio::ReplaceContent(fd, path, out);
}

// Unless literal, whole-file text (-1) has '|' turned into CRLF. For the other cases CRLF becomes
// '|', so the text stays a single line. Devices are tried before any file path.
void WriteFileCommand(const std::string& name, int64_t line, std::string text, bool literal,
                      WriteMode mode) {
  if (!literal) {
    std::string converted;
    if (line == -1) {
      for (char ch : text) {
        if (ch == '|')
          converted += "\r\n";
        else
          converted += ch;
      }
    } else {
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
          converted += '|';
          ++i;
        } else {
          converted += text[i];
        }
      }
    }
    text = std::move(converted);
  }
  std::string device = DevicePath(name);
  if (!device.empty()) {
    WriteToDevice(name, device, text);
    return;
  }
  // Inserting or deleting acts on a line of the file; never on the whole file.
  if (mode == WriteMode::kDelete && line < 1) {
    SetLastError("");
    return;
  }
  if (mode == WriteMode::kInsert && line < 1) line = 0;

  Resolved r = ResolveToLinux(name);
  if (r.error) {
    SetLastError(Message(207));
    return;
  }
  // A failure to open or lock, within the retry limits, gives message 207.
  int fd = fileio::OpenLockedForWrite(r.path, kWriteAttempts, kWriteRetryMs);
  if (fd < 0) {
    SetLastError(Message(207));
    return;
  }
  int err;
  if (line == -1)
    err = fileio::ReplaceContent(fd, r.path, text);
  else if (line > 0)
    err = ChangeLine(fd, r.path, line, text, mode);
  else
    err = AppendText(fd, text);
  ::close(fd);
  // The cache is dropped even when the write failed, since the file may be partly changed.
  fileio::DropLineCache(Rt().LineReads());
  SetLastError(err ? ErrnoText(err) : std::string());
}

void FileLen(CommandContext& c) {
  Resolved r = ResolveToLinux(c.Param(1));
  // An untranslatable name or a negative count reports 0.
  int64_t n = r.error ? -1 : fileio::CountLines(r.path);
  SetResult(c, 2, std::to_string(n < 0 ? 0 : n));
}

// Non-embedded names are read relative to the current folder, not PubDir. On failure the variable
// keeps its old value and only the last error is set.
void FileToVar(CommandContext& c) {
  std::string data, error;
  if (ReadFileForCommand(c.Param(1), &data, &error)) {
    SetResult(c, 2, data);
    SetLastError("");
  } else {
    SetLastError(error);
  }
}

// As in the dialog rows, each row's counts equal the length of its letter string.
constexpr CommandRow kRows[] = {
    {"FileCopy", cmd::kFileCopy, 2, 2, "TT", kFactRefusedFromBrowser,
     [](CommandContext& c) { DoFileCopy(c.Param(1), c.Param(2)); }},
    {"FileErase", cmd::kFileErase, 1, 1, "T", kFactRefusedFromBrowser, FileErase},
    {"FileExists", cmd::kFileExists, 2, 2, "TV", 0, FileExists},
    {"FileSize", cmd::kFileSize, 2, 2, "TV", 0, FileSize},
    {"FolderExists", cmd::kFolderExists, 2, 2, "TV", 0, FolderExists},
    {"CreateFolder", cmd::kCreateFolder, 1, 1, "T", kFactRefusedFromBrowser, CreateFolder},
    {"RemoveFolder", cmd::kRemoveFolder, 1, 1, "T", kFactRefusedFromBrowser, RemoveFolder},
    {"ExtractFile", cmd::kExtractFile, 2, 2, "FT", kFactRefusedFromBrowser, ExtractFile},
    {"FileList", cmd::kFileList, 3, 3, "TTV", 0, FileList},
    {"FileRead", cmd::kFileRead, 3, 3, "DNV", kFactRefusedFromBrowser, FileRead},
    {"FileWrite", cmd::kFileWrite, 3, 3, "DNT", kFactRefusedFromBrowser,
     [](CommandContext& c) {
       // Only FileWrite accepts "APPEND", and Literal(3) decides whether its text is converted.
       WriteFileCommand(c.Param(1), LineParameter(c.Param(2), true), c.Param(3), c.Literal(3),
                        WriteMode::kWrite);
     }},
    {"FileInsLine", cmd::kFileInsLine, 2, 2, "DN", kFactRefusedFromBrowser,
     [](CommandContext& c) {
       // The inserted line is empty. A non-number gives 0 here and so appends an empty line.
       WriteFileCommand(c.Param(1), WholeOrTruncated(c.Param(2), 0), "", false, WriteMode::kInsert);
     }},
    {"FileDelLine", cmd::kFileDelLine, 2, 2, "DN", kFactRefusedFromBrowser,
     [](CommandContext& c) {
       // A line below 1, including any non-number, deletes nothing and succeeds.
       WriteFileCommand(c.Param(1), WholeOrTruncated(c.Param(2), 0), "", false, WriteMode::kDelete);
     }},
    {"FileLen", cmd::kFileLen, 2, 2, "DV", 0, FileLen},
    {"FileToVar", cmd::kFileToVar, 2, 2, "DV", 0, FileToVar},
    {"ExtractFilePath", cmd::kExtractFilePath, 2, 2, "TV", 0,
     [](CommandContext& c) { SetResult(c, 2, winname::ExtractFilePath(c.Param(1))); }},
    {"ExtractFileName", cmd::kExtractFileName, 2, 2, "TV", 0,
     [](CommandContext& c) { SetResult(c, 2, winname::ExtractFileName(c.Param(1))); }},
    {"ExtractFileExt", cmd::kExtractFileExt, 2, 2, "TV", 0,
     [](CommandContext& c) { SetResult(c, 2, winname::ExtractFileExt(c.Param(1))); }},
    {"ExtractFileDrive", cmd::kExtractFileDrive, 2, 2, "TV", 0,
     [](CommandContext& c) { SetResult(c, 2, winname::ExtractFileDrive(c.Param(1))); }},
    {"ChangeFileExt", cmd::kChangeFileExt, 3, 3, "TTV", 0,
     [](CommandContext& c) { SetResult(c, 3, winname::ChangeFileExt(c.Param(1), c.Param(2))); }},
};

}  // namespace

CommandRows FileCommandRows() { return kRows; }

}  // namespace folio
