// The player's own data folder: the home of drive C: and of the registry
// store. Linux paths here are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace folio::compat {

// The data folder, created (with its parents) on first use. Chosen from, in
// order: SetDataFolder(), $FOLIO_DATA_DIR, $XDG_DATA_HOME/folio-player,
// ~/.local/share/folio-player.
std::string DataFolder();

// Overrides the data folder (command-line option, tests). An empty path goes
// back to the environment's choice. Drive C: follows unless it was set itself.
void SetDataFolder(std::string_view linux_path);

}  // namespace folio::compat
