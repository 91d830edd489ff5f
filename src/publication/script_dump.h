// Prints a publication script as the player reads it, one JSON object a
// recognised line (UTF-8):
// {"line":N,"keyword":"TITLE=","id":61,"kind":"text","int":0,"bool":false,"value":"..."}
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "common/byte_stream.h"

namespace folio {

// Reads `length` bytes of `stream` from its current position. Returns false
// with *error set (when error is not null) if the stream read fails.
bool DumpScriptJson(ByteStream& stream, uint64_t length, std::ostream& out,
                    std::string* error);

}  // namespace folio
