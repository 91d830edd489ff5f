// The player process from its entry to its exit: options, run mode, the
// screen-saver entry points, the package path, the main window and the
// message loop. Returns the process exit code.
#pragma once

namespace folio {

int RunPlayer(int argc, char** argv);

}  // namespace folio
