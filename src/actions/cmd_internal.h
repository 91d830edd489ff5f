// Small helpers shared by the command handlers of the cmd_* units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "actions/command_registry.h"

namespace folio::cmdutil {

// Writes a result into the variable named by parameter i (kind Variable).
void SetResult(CommandContext& ctx, int i, std::string_view value);

}  // namespace folio::cmdutil
