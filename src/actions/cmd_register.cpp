#include "actions/cmd_register.h"

namespace folio {

void RegisterCoreCommandHandlers() {
  RegisterTextCommands();
  RegisterNumberCommands();
  RegisterSystemCommands();
  RegisterFileCommands();
  RegisterRegistryCommands();
}

}  // namespace folio
