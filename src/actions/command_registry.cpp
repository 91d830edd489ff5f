/*
 * Dispatch support for one runtime: built-in identifiers index a vector sized to
 * cmd::kMaxBuiltInId + 1, any other identifier lives in a hash map, and a single plug-in handler
 * stands apart. Every registration, removal or plug-in change bumps the process-wide handler
 * version. The free functions at the end act on the handlers of Runtime::Current().
 */
#include "actions/command_registry.h"

#include "actions/interpreter.h"
#include "actions/runtime.h"

namespace folio {

void CommandContext::Error(int code, std::string_view text, int number) {
  ReportError(&eval_, code, text, number);
}

// Defers only within a page-enter action whose remaining lines are inert, and then takes the run's
// suspension hold.
bool CommandContext::DeferPageChange() {
  if (eval_.source_kind != kSourcePageEnter || !eval_.RestIsInert()) return false;
  eval_.TakeSuspensionHold();
  return true;
}

CommandHandlers::CommandHandlers() : by_id_(cmd::kMaxBuiltInId + 1) {}

void CommandHandlers::Register(int id, CommandHandler handler) {
  ++detail::command_handler_version;
  if (id >= 0 && id < static_cast<int>(by_id_.size()))
    by_id_[id] = std::move(handler);
  else if (handler)
    others_[id] = std::move(handler);
  else
    others_.erase(id);
}

const CommandHandler* CommandHandlers::Find(int id) const {
  if (id >= 0 && id < static_cast<int>(by_id_.size())) return by_id_[id] ? &by_id_[id] : nullptr;
  auto it = others_.find(id);
  return it == others_.end() ? nullptr : &it->second;
}

void CommandHandlers::SetPlugin(CommandHandler handler) {
  ++detail::command_handler_version;
  plugin_ = std::move(handler);
}

void RegisterCommandHandler(int id, CommandHandler handler) {
  Runtime::Current().Handlers().Register(id, std::move(handler));
}
void UnregisterCommandHandler(int id) { Runtime::Current().Handlers().Unregister(id); }
void SetPluginCommandHandler(CommandHandler handler) {
  Runtime::Current().Handlers().SetPlugin(std::move(handler));
}

}  // namespace folio
