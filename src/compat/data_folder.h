// The player's own data folder: the home of drive C: and of the registry
// store. Linux paths here are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace folio::compat {

// The data folder, created (with its parents) on first use. Chosen from, in
// order: SetDataFolder(), $FOLIO_DATA_DIR, $XDG_DATA_HOME/folio-player,
// ~/.local/share/folio-player. Under a test run ($FOLIO_TEST set and no
// $FOLIO_DATA_DIR) a private temporary folder is used instead, removed when
// the process ends, so that tests never touch the user's own data.
std::string DataFolder();

// Overrides the data folder (command-line option, tests). An empty path goes
// back to the environment's choice. Drive C: follows unless it was set itself.
void SetDataFolder(std::string_view linux_path);

}  // namespace folio::compat
