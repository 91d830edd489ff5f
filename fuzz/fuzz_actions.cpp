// Feeds arbitrary action texts to the interpreter with a silent console
// host: delays return at once and a line budget stops runaway loops.
#include <cstddef>
#include <cstdint>
#include <string>

#include "actions/command_registry.h"
#include "actions/command_table.h"
#include "actions/console_host.h"
#include "actions/interpreter.h"
#include "actions/command_rows.h"
#include "actions/runtime.h"
#include "actions/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  folio::ConsoleHost host(nullptr);
  host.SetInstantDelay(true);
  host.SetLineBudget(5000);
  // A fresh runtime per input: nothing one input leaves reaches the next.
  folio::Runtime rt(&host);
  folio::RuntimeScope installed(rt);
  folio::RegisterCommandRows(rt, folio::DialogCommandRows());
  // No files are written or read from fuzz inputs.
  rt.Handlers().Unregister(folio::cmd::kSaveVariables);
  rt.Handlers().Unregister(folio::cmd::kLoadVariables);
  std::string text(reinterpret_cast<const char*>(data), size);
  // The text doubles as the subroutine text, so GoSub finds its labels.
  folio::SetSubroutineText(text);
  folio::RunAction(rt, text, 0, folio::kSourceStartup, folio::kObjectTypeMainWindow, "");
  return 0;
}
