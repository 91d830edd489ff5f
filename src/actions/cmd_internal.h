// Small helpers shared by the command handlers of the cmd_* units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "actions/command_registry.h"

namespace folio::cmdutil {

// A whole number from a prepared parameter: decimal or hexadecimal integer
// text, else a decimal number truncated towards zero (clamped to the 64-bit
// range), else `fallback`.
int64_t WholeNumber(std::string_view text, int64_t fallback = 0);
// The same, clamped to the 32-bit range.
int32_t WholeNumber32(std::string_view text, int32_t fallback = 0);

// Writes a result into the variable named by parameter i (kind Variable).
void SetResult(CommandContext& ctx, int i, std::string_view value);

}  // namespace folio::cmdutil
