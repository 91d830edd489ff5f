// The publication builder: one pass over the keyword lines of the
// publication script that fills a PublicationModel (settings, pages and
// their objects with groups and containers, main and tray menus).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/byte_stream.h"
#include "publication/publication_model.h"
#include "startup/cmdline.h"

namespace folio {

class Package;

struct BuildOptions {
  // Run mode: overrides of WINDOWSTYLE=, WINDOWORDER=, WINDOWPROPS=,
  // MOUSEEXIT= and NOCTRLALTDEL=.
  RunMode run_mode = RunMode::kNormal;
  // Publication kind of the package (2: tray application, the only kind
  // that gets a tray menu).
  uint8_t publication_kind = 0;
  // Debug run: EMBEDDEDFILES= is used.
  bool debug_run = false;
  // The display's colour count: the default of the design colour count.
  int32_t display_colors = 16777216;
  // Called after each block of the script is read, with its byte count.
  std::function<void(uint64_t bytes)> progress;
  // Called once the script's length is known, before it is read.
  std::function<void(uint64_t length)> length_known;
};

// Reads `length` bytes of `stream` from its current position and builds the
// publication into *out (which is reset first; page 0, the master page, is
// always present). Returns false when the load must fail: a menu item name
// that is not a valid identifier or is already used, or a read error of the
// stream; *error (when not null) then holds the reason. Unknown keywords and
// bad values never fail the load.
bool BuildPublication(ByteStream& stream, uint64_t length, const BuildOptions& options,
                      PublicationModel* out, std::string* error);

// Finds the script entry "RUNTIME.PUB" in the package (the loader's lookup,
// which sees that normally hidden entry), opens it as a stream and builds
// it. False when the entry is missing or cannot be opened (*error is then
// empty) or the build fails (*error holds the reason). The caller reports
// *error, when not empty, and then message 236 with the text of code 100.
// A second MENUBEGIN (or TRAYMENUBEGIN) at the top level adds its items to
// the menu already read.
bool LoadPublicationScript(Package& package, const BuildOptions& options,
                           PublicationModel* out, std::string* error);

// Helpers of the build, exposed for the player and for tests.

// The name a new page gets: `name` itself when it is not empty and no page
// has it (case ignored); otherwise the name without its trailing blanks and
// digits (plus one blank when it contains a blank) followed by the first of
// 1, 2, ... up to the page count that no page has; `name` when all are taken.
std::string UniquePageName(std::string_view name, const PublicationModel& model);

// A menu item name must be a valid identifier: ASCII letters, digits and
// underscores, not starting with a digit.
bool IsValidIdentifier(std::string_view name);

// Names the main window uses for its own parts; a menu item may not take
// one of them.
bool IsReservedComponentName(std::string_view name);

// Parses an EMBEDDEDFILES= value into *map: items separated by "\xB6", each
// a name, "=" and a path; an item in double quotes may contain blanks
// (a doubled quote inside stands for one). Items without "=" or with an
// empty name are skipped; the first item of a name counts.
void ParseEmbeddedFiles(std::string_view value, EmbeddedFileMap* map);

}  // namespace folio
