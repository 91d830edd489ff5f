// Registration of the core command modules: control flow and variables,
// text, numbers and dates, system, files and folders, registry, and the
// message dialogs.
#pragma once

namespace folio {

class Runtime;

// Registers the handlers of every core module in `rt` (the control module
// is registered by every runtime already).
void RegisterCoreCommandModules(Runtime& rt);
// Removes them again, control flow included (tests that need the commands
// unhandled).
void UnregisterCoreCommandModules(Runtime& rt);

}  // namespace folio
