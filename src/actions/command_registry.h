// Command handlers by identifier. Each subsystem registers the handlers of
// its own built-in command identifiers at start-up; the interpreter
// dispatches by identifier. A built-in command without a handler goes to
// ActionHost::UnhandledCommand (by default: does nothing).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "actions/command_table.h"
#include "actions/interpreter.h"

namespace folio {

class TActionEval;
class ActionHost;

// What a handler sees: the running interpreter (its prepared parameters and
// literal marks, line number, deferred skip, return flag), the host, and
// the command entry. Self-preparing commands receive their parameters as
// written and prepare them with Prepare().
class CommandContext {
 public:
  CommandContext(TActionEval& eval, ActionHost& host, ActionGroupRec* group, ActionRec* action)
      : eval(eval), host(host), group(group), action(action) {}

  TActionEval& eval;
  ActionHost& host;
  ActionGroupRec* group;
  ActionRec* action;

  int Id() const { return action ? action->id : 0; }
  int Count() const { return eval.param_count; }
  // Parameter i, 1-based (empty beyond the count).
  std::string& Param(int i) { return eval.Param(i - 1); }
  // The same for reading only: cheaper, valid until the parameter is
  // prepared or written.
  const std::string& Text(int i) { return eval.Text(i - 1); }
  bool Literal(int i) const { return i >= 1 && i <= kMaxParams && eval.literal[i - 1]; }
  // Prepares parameter i (1-based) in place with the given kind.
  void Prepare(int i, uint8_t kind, bool allow_eval = true) { eval.Prepare(i - 1, kind, allow_eval); }
  // Reports an interpreter error (negative code; ends the run).
  void Error(int code, std::string_view text = {}, int number = 0);
  // For page-changing commands that name a page other than the current one:
  // true when the change must be posted to happen after this page-enter
  // action ends (the run then holds one suspension unit); false when the
  // change is to be made at once.
  bool DeferPageChange();
};

using CommandHandler = std::function<void(CommandContext&)>;

// Registers (or replaces) the handler of a built-in command identifier.
void RegisterCommandHandler(int id, CommandHandler handler);
void UnregisterCommandHandler(int id);
// Null when the identifier has no handler.
const CommandHandler* FindCommandHandler(int id);
// Changes whenever a handler is registered or removed (lines remember theirs).
namespace detail {
inline uint64_t command_handler_version = 1;
}
inline uint64_t CommandHandlerVersion() { return detail::command_handler_version; }

// Commands of plug-in groups, with every parameter prepared by its kind.
// Without a handler a plug-in command does nothing.
void SetPluginCommandHandler(CommandHandler handler);
const CommandHandler* PluginCommandHandler();

// The handlers of the control-flow, variable and Math commands.
void RegisterControlCommands();

}  // namespace folio
