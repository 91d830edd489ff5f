// Command handlers by identifier, one registry per runtime. The modules
// that own commands register their handlers from their command rows
// (command_rows.h); the interpreter dispatches by identifier. A built-in
// command without a handler goes to ActionHost::UnhandledCommand (by
// default: does nothing).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "actions/command_table.h"
#include "actions/interpreter.h"

namespace folio {

class TActionEval;
class ActionHost;
class Runtime;
class Variables;

// What a handler sees: its parameters (as written, read or prepared), the
// result and error paths, the deferral of a page change, and the runtime
// with its host and variables. Self-preparing commands receive their
// parameters as written and prepare them with Prepare(). Only the
// control-flow commands reach the run loop (RunLoopOf in
// interpreter_internal.h).
class CommandContext {
 public:
  CommandContext(TActionEval& eval, Runtime& rt, ActionHost& host, ActionGroupRec* group,
                 ActionRec* action)
      : rt(rt), host(host), group(group), action(action), eval_(eval) {}

  Runtime& rt;
  ActionHost& host;
  ActionGroupRec* group;
  ActionRec* action;

  Variables& Vars();
  int Id() const { return action ? action->id : 0; }
  int Count() const { return eval_.param_count; }
  // Parameter i, 1-based (empty beyond the count).
  std::string& Param(int i) { return eval_.Param(i - 1); }
  // The same for reading only: cheaper, valid until the parameter is
  // prepared or written.
  const std::string& Text(int i) { return eval_.Text(i - 1); }
  // Parameter i (1-based) as written between the quotes, before preparation.
  const std::string& Written(int i) const { return eval_.RawParam(i - 1); }
  bool Literal(int i) const { return i >= 1 && i <= kMaxParams && eval_.literal[i - 1]; }
  // Prepares parameter i (1-based) in place with the given kind.
  void Prepare(int i, uint8_t kind, bool allow_eval = true) { eval_.Prepare(i - 1, kind, allow_eval); }
  // Reports an interpreter error (negative code; ends the run).
  void Error(int code, std::string_view text = {}, int number = 0);
  // For page-changing commands that name a page other than the current one:
  // true when the change must be posted to happen after this page-enter
  // action ends (the run then holds one suspension unit); false when the
  // change is to be made at once.
  bool DeferPageChange();
  // The run's flags (RunFlag bits).
  uint8_t RunFlags() const { return eval_.flags; }

 private:
  friend TActionEval& RunLoopOf(CommandContext& c);
  TActionEval& eval_;
};

using CommandHandler = std::function<void(CommandContext&)>;

// The handlers of one runtime.
class CommandHandlers {
 public:
  CommandHandlers();
  // Registers (or replaces, or with an empty handler removes) the handler of
  // a built-in command identifier.
  void Register(int id, CommandHandler handler);
  void Unregister(int id) { Register(id, nullptr); }
  // Null when the identifier has no handler.
  const CommandHandler* Find(int id) const;
  // Commands of plug-in groups, with every parameter prepared by its kind.
  // Without a handler a plug-in command does nothing.
  void SetPlugin(CommandHandler handler);
  const CommandHandler* Plugin() const { return plugin_ ? &plugin_ : nullptr; }

 private:
  std::vector<CommandHandler> by_id_;
  std::unordered_map<int, CommandHandler> others_;
  CommandHandler plugin_;
};

// Changes whenever a handler is registered or removed in any runtime (lines
// remember theirs).
namespace detail {
inline uint64_t command_handler_version = 1;
}
inline uint64_t CommandHandlerVersion() { return detail::command_handler_version; }

// --- the installed runtime's handlers (Runtime::Current().Handlers()) --------
void RegisterCommandHandler(int id, CommandHandler handler);
void UnregisterCommandHandler(int id);
void SetPluginCommandHandler(CommandHandler handler);

}  // namespace folio
