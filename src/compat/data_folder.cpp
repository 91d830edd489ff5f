/*
 * Chooses the player's data folder from the SetDataFolder() override, then two environment
 * variables, then the home folder. It makes the folder absolute and lexically normal, and creates
 * it when it is missing. One mutex guards both the override and every lookup, so a call to
 * DataFolder() sees either the whole old override or the whole new one.
 */
#include "compat/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace folio::compat {
namespace {

std::mutex g_mu;
std::string g_override;       // SetDataFolder()

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (home.empty()) {
    // The password database is asked only when $HOME is unset or empty; with neither source,
    // "/tmp" stands in as home.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  return home.empty() ? "/tmp" : home;
}

// Caller holds g_mu.
std::string ChooseFolder() {
  if (!g_override.empty()) return g_override;
  if (std::string d = Env("FOLIO_DATA_DIR"); !d.empty()) return d;
  // A relative $XDG_DATA_HOME, one not starting with "/", is passed over for the home-folder
  // default.
  if (std::string x = Env("XDG_DATA_HOME"); !x.empty() && x[0] == '/')
    return x + "/folio-player";
  return HomeFolder() + "/.local/share/folio-player";
}

}  // namespace

std::string DataFolder() {
  std::lock_guard lock(g_mu);
  std::error_code ec;
  std::string folder = std::filesystem::absolute(ChooseFolder(), ec).lexically_normal().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    // Mode 0700 is set only on the last folder, and only when creation succeeded; any parents made
    // on the way keep the default mode.
    if (!ec) std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                          std::filesystem::perm_options::replace, ec);
  }
  return folder;
}

void SetDataFolder(std::string_view linux_path) {
  std::lock_guard lock(g_mu);
  g_override = std::string(linux_path);
}

}  // namespace folio::compat

