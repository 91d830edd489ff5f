#include "actions/command_registry.h"

#include <unordered_map>
#include <vector>

#include "actions/interpreter.h"

namespace folio {
namespace {

struct Registry {
  std::vector<CommandHandler> by_id = std::vector<CommandHandler>(cmd::kMaxBuiltInId + 1);
  std::unordered_map<int, CommandHandler> others;
  CommandHandler plugin;
};

Registry& R() {
  static Registry r;
  return r;
}

}  // namespace

void CommandContext::Error(int code, std::string_view text, int number) {
  ReportError(&eval, code, text, number);
}

bool CommandContext::DeferPageChange() {
  if (eval.source_kind != kSourcePageEnter || !eval.RestIsInert()) return false;
  eval.TakeSuspensionHold();
  return true;
}

void RegisterCommandHandler(int id, CommandHandler handler) {
  Registry& r = R();
  ++detail::command_handler_version;
  if (id >= 0 && id < static_cast<int>(r.by_id.size()))
    r.by_id[id] = std::move(handler);
  else if (handler)
    r.others[id] = std::move(handler);
  else
    r.others.erase(id);
}

void UnregisterCommandHandler(int id) { RegisterCommandHandler(id, nullptr); }

const CommandHandler* FindCommandHandler(int id) {
  Registry& r = R();
  if (id >= 0 && id < static_cast<int>(r.by_id.size()))
    return r.by_id[id] ? &r.by_id[id] : nullptr;
  auto it = r.others.find(id);
  return it == r.others.end() ? nullptr : &it->second;
}

void SetPluginCommandHandler(CommandHandler handler) {
  Registry& r = R();
  ++detail::command_handler_version;
  r.plugin = std::move(handler);
}

const CommandHandler* PluginCommandHandler() {
  Registry& r = R();
  return r.plugin ? &r.plugin : nullptr;
}

}  // namespace folio
