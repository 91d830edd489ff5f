// Feeds arbitrary action texts to the interpreter with a silent console
// host: delays return at once and a line budget stops runaway loops.
#include <cstddef>
#include <cstdint>
#include <string>

#include "actions/command_registry.h"
#include "actions/command_table.h"
#include "actions/console_host.h"
#include "actions/interpreter.h"
#include "actions/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static folio::ConsoleHost* host = [] {
    auto* h = new folio::ConsoleHost(nullptr);
    h->SetInstantDelay(true);
    folio::SetHost(h);
    folio::RegisterBuiltInCommands();
    folio::RegisterControlCommands();
    folio::RegisterDialogCommands();
    // No files are written or read from fuzz inputs.
    folio::UnregisterCommandHandler(folio::cmd::kSaveVariables);
    folio::UnregisterCommandHandler(folio::cmd::kLoadVariables);
    return h;
  }();
  if (size > 4096) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  // The text doubles as the subroutine text, so GoSub finds its labels.
  folio::SetSubroutineText(text);
  folio::ResetInterpreterState();
  host->SetLineBudget(host->LinesRun() + 5000);
  folio::RunAction(text, 0, folio::kSourceStartup, folio::kObjectTypeMainWindow, "");
  folio::ClearAllVariables();
  return 0;
}
