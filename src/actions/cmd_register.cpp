/*
 * Keeps one table of the core modules' row functions and walks it in order, registering or
 * unregistering each module's command rows with a runtime; both directions use the same list.
 */
#include "actions/cmd_register.h"

#include "actions/command_rows.h"
#include "actions/runtime.h"

namespace folio {
namespace {

// The core modules with handlers, control flow first.
constexpr CommandRows (*kCoreModules[])() = {
    ControlCommandRows, TextCommandRows,     NumberCommandRows, SystemCommandRows,
    FileCommandRows,    RegistryCommandRows, DialogCommandRows,
};

}  // namespace

void RegisterCoreCommandModules(Runtime& rt) {
  for (auto rows : kCoreModules) RegisterCommandRows(rt, rows());
}

void UnregisterCoreCommandModules(Runtime& rt) {
  for (auto rows : kCoreModules) UnregisterCommandRows(rt, rows());
}

}  // namespace folio
