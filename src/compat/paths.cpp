/*
 * Maps drive letters to Linux folders and translates paths in both directions under one mutex.
 * That mutex guards the letter choices, the set of prepared C: folders and the cached current
 * folder. Windows paths go through Parse, which resolves them against a base or the current folder
 * into a drive letter and normalised components. ToLinuxPath joins those components onto the drive
 * root, matching existing entries without regard to case, while WindowsPathLocked picks the mapped
 * root with the longest match. Helpers ending in Locked expect g_mu to be held; ToLinuxPath and
 * SetCurrentFolder release it before touching the disk.
 */
#include "compat/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

#include "common/codepage.h"
#include "compat/data_folder.h"
#include "compat/file_names.h"
#include "compat/system_info.h"
#include "compat/win_errors.h"

namespace folio::compat {
namespace {

std::mutex g_mu;
// SetDriveRoot() choices: nullopt = not chosen, "" = unmapped.
std::array<std::optional<std::string>, 26> g_roots;
// Keyed by root folder, so a C: remapped to a new folder gets its own layout the first time it is
// used.
std::set<std::string> g_set_up;  // C: folders already set up
// Filled lazily by CurrentLocked and replaced by SetCurrentFolder; ResetDriveMap clears it so it
// is taken again.
std::string g_current;           // current folder, "" = not yet taken

int LetterIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

// Absolute, lexically normal, no trailing "/" except for "/" itself.
std::string NormalLinuxFolder(std::string_view folder) {
  std::error_code ec;
  std::string s = std::filesystem::absolute(std::filesystem::path(folder), ec)
                      .lexically_normal()
                      .string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The root of a letter without setting anything up. Caller holds g_mu.
std::string RootLocked(int idx) {
  if (idx < 0) return {};
  if (g_roots[idx]) return *g_roots[idx];
  std::string var = "FOLIO_DRIVE_";
  var += static_cast<char>('A' + idx);
  // A set but empty $FOLIO_DRIVE_<L> unmaps the letter, even Z: and C:, whose defaults come below.
  // A SetDriveRoot choice was already checked above and wins over the environment. DataFolder()
  // locks its own mutex, which is separate from this file's g_mu.
  if (const char* v = std::getenv(var.c_str())) return *v ? NormalLinuxFolder(v) : std::string();
  if (idx == 'Z' - 'A') return "/";
  if (idx == 'C' - 'A') return DataFolder() + "/drive_c";
  return {};
}

void SetUpDriveC(const std::string& root) {
  // An unmapped C: gives an empty root and nothing is created. Errors from create_directories are
  // ignored, yet the root is still recorded, so a failed layout is not tried again until
  // ResetDriveMap.
  if (root.empty() || g_set_up.count(root)) return;
  std::error_code ec;
  for (const std::string& rel : DriveCLayout())
    std::filesystem::create_directories(root + "/" + rel, ec);
  g_set_up.insert(root);
}

// Drive root for path resolution (sets C: up). Caller holds g_mu.
std::string UsableRootLocked(int idx) {
  std::string root = RootLocked(idx);
  if (idx == 'C' - 'A') SetUpDriveC(root);
  return root;
}

// A Windows path taken apart: drive letter and normalised components.
struct WinPath {
  char drive = 0;
  std::vector<std::string> parts;
};

bool Parse(std::string_view path, std::string_view base, WinPath* out, int* error);

// Windows form of a normal absolute Linux path; empty when no drive maps
// it. Caller holds g_mu.
std::string WindowsPathLocked(const std::string& path) {
  size_t best = 0;
  int best_idx = -1;
  for (int i = 0; i < 26; ++i) {
    std::string root = RootLocked(i);
    if (root.empty()) continue;
    // Root "/" contains every path. Any other root must equal the path or be followed in it by
    // "/", so a root "/data/c" does not claim "/data/cx". The longest containing root wins, which
    // is why files under drive C's folder come out as C: rather than Z:.
    bool inside = root == "/" || path == root ||
                  (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                   path[root.size()] == '/');
    if (inside && (best_idx < 0 || root.size() > best)) {
      best = root.size();
      best_idx = i;
    }
  }
  if (best_idx < 0) return {};
  std::string rest = FromUtf8(std::string_view(path).substr(best == 1 ? 0 : best));
  std::string out(1, static_cast<char>('A' + best_idx));
  out += ':';
  for (char c : rest) out += c == '/' ? '\\' : c;
  if (out.size() == 2) out += '\\';
  return out;
}

// Caller holds g_mu.
std::string CurrentLocked() {
  if (g_current.empty()) {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).lexically_normal().string();
    while (cwd.size() > 1 && cwd.back() == '/') cwd.pop_back();
    // When no drive maps the working folder, "C:\" is used if C: is mapped. If C: is not mapped
    // either, g_current stays empty and the lookup is tried again on the next call.
    std::string win = cwd.empty() ? std::string() : WindowsPathLocked(cwd);
    if (!win.empty())
      g_current = IncludeTrailingBackslash(win);
    else if (!RootLocked('C' - 'A').empty())
      g_current = "C:\\";
  }
  return g_current;
}

void AddParts(std::string_view rest, std::vector<std::string>* parts, bool* bad) {
  size_t i = 0;
  // Using i <= size makes the loop visit a trailing empty part. Empty and "." parts are dropped,
  // so "a\\b" and "a\.\b" both give {a, b}. A ".." with no parts left does nothing, which keeps it
  // at the drive root. A ":" inside any component marks the whole path bad.
  while (i <= rest.size()) {
    size_t j = i;
    while (j < rest.size() && !IsPathSeparator(rest[j])) ++j;
    std::string_view part = rest.substr(i, j - i);
    if (part.find(':') != std::string_view::npos) *bad = true;
    if (part.empty() || part == ".") {
    } else if (part == "..") {
      if (!parts->empty()) parts->pop_back();
    } else {
      parts->emplace_back(part);
    }
    i = j + 1;
  }
}

// Caller holds g_mu (for the current folder).
bool Parse(std::string_view path, std::string_view base, WinPath* out, int* error) {
  *out = WinPath{};
  // Error codes: an empty name gives 2, while a NUL byte or a network name gives 3.
  if (path.empty()) return *error = winerr::kFileNotFound, false;
  if (path.find('\0') != std::string_view::npos || IsUncName(path))
    return *error = winerr::kPathNotFound, false;

  std::string_view rest = path;
  bool relative = true;
  WinPath start;
  if (HasDriveLetter(path)) {
    start.drive = static_cast<char>(UpperCase(path.substr(0, 1))[0]);
    rest = path.substr(2);
    // Traced: "X:" and "X:name" stay relative, and "X:\..." becomes absolute.
    relative = rest.empty() || !IsPathSeparator(rest[0]);
  } else if (IsPathSeparator(path[0])) {
    relative = false;
  }

  // Only a path with both its own drive and a leading separator can skip the base.
  if (relative || start.drive == 0) {
    // Needs the base folder: its drive, and its parts for a relative name.
    std::string base_text = base.empty() ? CurrentLocked() : std::string(base);
    WinPath b;
    // A base must read "X:" or "X:\..." to be parsed by itself; any other base is parsed against
    // the current folder. The base_text == cur check ends the recursion when the current folder is
    // itself not in that form.
    if (base_text.empty() || !HasDriveLetter(base_text) ||
        (base_text.size() > 2 && !IsPathSeparator(base_text[2]))) {
      // A base that is itself relative is taken in the current folder.
      std::string cur = CurrentLocked();
      if (cur.empty() || base_text == cur || !Parse(base_text, cur, &b, error))
        return *error = winerr::kPathNotFound, false;
    } else if (!Parse(base_text, {}, &b, error)) {
      return false;
    }
    if (start.drive == 0) start.drive = b.drive;
    // The base's parts are used only on the same drive: "D:name" with a base on C: starts at the
    // root of D:.
    if (relative && start.drive == b.drive) start.parts = b.parts;
  }

  bool bad = false;
  AddParts(rest, &start.parts, &bad);
  if (bad) return *error = winerr::kPathNotFound, false;
  *out = std::move(start);
  return true;
}

std::string JoinLinux(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The entry of folder whose name equals part without regard to case (first
// in name order); empty when none.
std::string FindNoCase(const std::string& folder, const std::string& part) {
  DIR* d = opendir(folder.c_str());
  if (!d) return {};
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    // Names are compared in the code page after FromUtf8. With several matches the byte-wise
    // smallest UTF-8 name is chosen, so the result does not depend on readdir order.
    if (SameText(FromUtf8(n), part)) names.push_back(std::move(n));
  }
  closedir(d);
  if (names.empty()) return {};
  return *std::min_element(names.begin(), names.end());
}

std::string NormalLinuxPath(std::string_view linux_path) {
  std::filesystem::path p(linux_path);
  std::error_code ec;
  if (!p.is_absolute()) p = std::filesystem::absolute(p, ec);
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::vector<std::string> DriveCLayout() {
  const std::string profile = "Documents and Settings/" + ToUtf8(ProfileName());
  return {
      "Windows",
      "Windows/System32",
      "Windows/Fonts",
      "Windows/Temp",
      "Program Files",
      "Program Files/Common Files",
      profile + "/My Documents/My Music",
      profile + "/My Documents/My Pictures",
      profile + "/My Documents/My Videos",
      profile + "/Desktop",
      profile + "/Application Data",
      profile + "/Local Settings/Application Data",
      profile + "/Favorites",
      profile + "/Templates",
      profile + "/Start Menu/Programs/Startup",
      "Documents and Settings/All Users/Application Data",
      "Documents and Settings/All Users/Documents",
      "Documents and Settings/All Users/Desktop",
      "Temp",
  };
}

std::string DriveRoot(char letter) {
  std::lock_guard lock(g_mu);
  return UsableRootLocked(LetterIndex(letter));
}

void SetDriveRoot(char letter, std::string_view linux_folder) {
  int idx = LetterIndex(letter);
  if (idx < 0) return;
  std::lock_guard lock(g_mu);
  // An empty string is stored rather than nullopt, so the unmapping wins over $FOLIO_DRIVE_<L> and
  // the defaults.
  g_roots[idx] = linux_folder.empty() ? std::string() : NormalLinuxFolder(linux_folder);
}

void ResetDriveMap() {
  // SetDataFolder takes the data folder's own lock and is called before g_mu is taken.
  SetDataFolder({});
  std::lock_guard lock(g_mu);
  g_roots.fill(std::nullopt);
  g_set_up.clear();
  g_current.clear();
}

std::vector<char> MappedDrives() {
  std::lock_guard lock(g_mu);
  std::vector<char> out;
  for (int i = 0; i < 26; ++i)
    if (!RootLocked(i).empty()) out.push_back(static_cast<char>('A' + i));
  return out;
}

PathResult ToLinuxPath(std::string_view windows_path, std::string_view base) {
  PathResult r;
  WinPath wp;
  std::string root;
  {
    std::lock_guard lock(g_mu);
    if (!Parse(windows_path, base, &wp, &r.error)) return r;
    root = UsableRootLocked(wp.drive - 'A');
  }
  // The root was read while locked; the disk walk below runs without the lock and keeps this root
  // even if the map changes meanwhile.
  if (root.empty()) return r.error = winerr::kPathNotFound, r;

  std::string cur = root;
  bool resolving = true;
  for (const std::string& part : wp.parts) {
    std::string name = ToUtf8(part);
    // lstat counts a symbolic link as existing without following it. Once a component has neither
    // an exact nor a case-insensitive match, matching stops and the rest is appended as written,
    // in UTF-8. Traced: "C:\Docs\new\x.txt" with only "docs" on disk gives
    // "<root>/docs/new/x.txt".
    if (resolving) {
      struct stat st;
      if (lstat(JoinLinux(cur, name).c_str(), &st) != 0) {
        std::string found = FindNoCase(cur, part);
        if (found.empty())
          resolving = false;
        else
          name = found;
      }
    }
    cur = JoinLinux(cur, name);
  }
  r.path = std::move(cur);
  return r;
}

std::string ExpandWindowsPath(std::string_view windows_path, std::string_view base) {
  WinPath wp;
  int error = 0;
  {
    std::lock_guard lock(g_mu);
    // No drive root is looked up here, so an unmapped letter still expands: "C:\a\..\b" parses to
    // drive C with parts {b} and gives "C:\b".
    if (!Parse(windows_path, base, &wp, &error)) return {};
  }
  std::string out(1, wp.drive);
  out += ":\\";
  for (size_t i = 0; i < wp.parts.size(); ++i) {
    if (i) out += '\\';
    out += wp.parts[i];
  }
  return out;
}

std::string ToWindowsPath(std::string_view linux_path) {
  std::string path = NormalLinuxPath(linux_path);
  std::lock_guard lock(g_mu);
  return WindowsPathLocked(path);
}

std::string ToWindowsFolder(std::string_view linux_path) {
  return IncludeTrailingBackslash(ToWindowsPath(linux_path));
}

std::string CurrentFolder() {
  std::lock_guard lock(g_mu);
  return CurrentLocked();
}

int SetCurrentFolder(std::string_view windows_folder) {
  if (windows_folder.empty()) return winerr::kFileNotFound;
  // The base is captured once, so ToLinuxPath and ExpandWindowsPath resolve against the same
  // folder even though the lock is dropped between the calls.
  std::string base = CurrentFolder();
  PathResult r = ToLinuxPath(windows_folder, base);
  if (!r.ok()) return winerr::kPathNotFound;
  struct stat st;
  // Here stat follows links, so a link to a folder is accepted as the current folder.
  if (stat(r.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return winerr::kPathNotFound;
  std::string expanded = ExpandWindowsPath(windows_folder, base);
  std::lock_guard lock(g_mu);
  g_current = IncludeTrailingBackslash(expanded);
  return 0;
}

}  // namespace folio::compat
