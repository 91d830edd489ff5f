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

int CommandContext::Count() const { return eval.param_count; }

std::string& CommandContext::Param(int i) { return eval.Param(i - 1); }
const std::string& CommandContext::Text(int i) { return eval.Text(i - 1); }

bool CommandContext::Literal(int i) const {
  return i >= 1 && i <= kMaxParams && eval.literal[i - 1];
}

void CommandContext::Prepare(int i, uint8_t kind, bool allow_eval) {
  eval.Prepare(i - 1, kind, allow_eval);
}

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
