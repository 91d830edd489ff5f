// The commands of the floating windows: one handler for their rows.
#include "actions/command_registry.h"
#include "actions/command_rows.h"
#include "actions/command_table.h"
#include "actions/runtime.h"
#include "common/number_read.h"
#include "windows/window_manager.h"

namespace folio {

namespace {

// Handles every window command row: the row id picks the WindowManager call, and parameters map by
// position, text parameters as given and numeric ones through number(). When no WindowManager has
// been provided, the command does nothing.
void WindowCommand(CommandContext& c) {
  WindowManager* windows = c.rt.Find<WindowManager>();
  if (!windows) return;
  // Parses the parameter's text, giving 0 when it is not a number, for example an empty left or
  // top.
  auto number = [&c](int i) { return StrToIntDef(c.Text(i), 0); };
  switch (c.Id()) {
    case cmd::kImageWindow:
      windows->OpenImageWindow(c.Param(1), number(2), number(3), c.Param(4));
      return;
    case cmd::kTextWindow:
      windows->OpenTextWindow(c.Param(1), number(2), number(3), number(4), number(5), c.Param(6),
                              TextWindowWraps(c.Param(7)));
      return;
    case cmd::kCustomWindow:
      windows->OpenCustomWindow(c.rt, c.Param(1), number(2), number(3), c.Param(4), c.Param(5));
      return;
    case cmd::kCloseWindow: windows->CloseWindowCommand(c.rt, c.Param(1)); return;
    case cmd::kCloseCustomWindow: windows->CloseCustomWindowCommand(c.Param(1)); return;
    default: return;
  }
}

}  // namespace

// One manager serves three lookups: the same object is provided as WindowManager, FloatingPages
// and FindTextWindows before its rows are registered.
void InstallWindowCommands(Runtime& rt, WindowManager& windows) {
  rt.Provide<WindowManager>(&windows);
  rt.Provide<FloatingPages>(&windows);
  rt.Provide<FindTextWindows>(&windows);
  RegisterCommandRows(rt, WindowCommandRows(), WindowCommand);
}

}  // namespace folio
