/*
 * Keeps the runtime's action groups in an owning vector whose groups are also chained through next
 * pointers, rebuilt by Relink after every insertion or removal; each group owns its actions and
 * effects and chains them first to last. Action names are looked up through an upper-cased index
 * that is built lazily and discarded by Changed, which also bumps the store version.
 * RegisterBuiltIns rebuilds the built-in group from the command rows, and the free functions at
 * the end forward to the store of Runtime::Current().
 */
#include "actions/command_table.h"

#include <unordered_map>

#include "actions/command_rows.h"
#include "actions/runtime.h"
#include "common/codepage.h"

namespace folio {
namespace {

// Strips spaces only, so "Str Len" becomes "StrLen".
std::string RemoveBlanks(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name)
    if (c != ' ') out += c;
  return out;
}

ActionStore& TheStore() { return Runtime::Current().Store(); }

}  // namespace

// --------------------------------------------------------------------------
// ActionStore

ActionStore::~ActionStore() { FreeAll(); }

void ActionStore::Relink() {
  for (size_t i = 0; i < groups_.size(); ++i)
    groups_[i]->next = i + 1 < groups_.size() ? groups_[i + 1].get() : nullptr;
}

void ActionStore::Changed() {
  index_valid_ = false;
  ++detail::action_store_version;
}

// Hidden actions are left out, and try_emplace keeps the first action of a name, so earlier groups
// win over later ones.
void ActionStore::BuildIndex() {
  index_.clear();
  for (auto& g : groups_)
    for (ActionRec* a = g->first_action; a; a = a->next)
      if (!a->hidden) index_.try_emplace(UpperCase(a->name), FoundAction{g.get(), a});
  index_valid_ = true;
}

void ActionStore::RegisterBuiltIns() {
  // Frees every group first, loaded ones included, so the built-in group ends up alone and first.
  FreeAll();
  ActionGroupRec* g = NewGroup(kBuiltInGroupName, "", nullptr, 0);
  for (const CommandModule& m : BuiltInCommandModules()) {
    for (const CommandRow& row : m.rows) {
      uint8_t kinds[kMaxParams] = {};
      // Letters past kMaxParams are ignored; slots without a letter stay 0.
      for (int i = 0; row.kinds[i] && i < kMaxParams; ++i) kinds[i] = KindOfLetter(row.kinds[i]);
      // A command without parameters keeps one placeholder kind 0.
      if (ActionRec* a = AddAction(g, row.id, row.name, row.min, row.max, kinds))
        a->facts = row.facts;
    }
  }
}

ActionGroupRec* ActionStore::NewGroup(std::string_view name, std::string_view file_name,
                                      void* module, uint8_t kind) {
  auto g = std::make_unique<ActionGroupRec>();
  g->name = std::string(name);
  g->file_name = std::string(file_name);
  g->module = module;
  g->kind = kind;
  ActionGroupRec* raw = g.get();
  // Appended last, so its actions lose name clashes with every earlier group.
  groups_.push_back(std::move(g));
  Relink();
  Changed();
  return raw;
}

ActionRec* ActionStore::AddAction(ActionGroupRec* group, int32_t id, std::string_view name,
                                  uint8_t min, uint8_t max, const uint8_t* kinds) {
  if (!group) return nullptr;
  auto a = std::make_unique<ActionRec>();
  a->name = RemoveBlanks(name);
  a->id = id;
  a->min = min;
  // Counts above kMaxParams are clamped, and only that many entries are copied from kinds.
  a->max = max > kMaxParams ? kMaxParams : max;
  if (kinds)
    for (int i = 0; i < a->max; ++i) a->kinds[i] = kinds[i];
  ActionRec* raw = a.get();
  if (group->last_action)
    group->last_action->next = raw;
  else
    group->first_action = raw;
  group->last_action = raw;
  group->action_storage.push_back(std::move(a));
  ++group->action_count;
  // A valid index is extended in place rather than discarded; readers still see a new version.
  if (index_valid_) {
    // Registration appends, so an existing entry keeps precedence.
    index_.try_emplace(UpperCase(raw->name), FoundAction{group, raw});
    ++detail::action_store_version;
  } else {
    Changed();
  }
  return raw;
}

void ActionStore::SetHidden(ActionRec* action, bool hidden) {
  if (!action) return;
  action->hidden = hidden ? 1 : 0;
  // The index is rebuilt at the next lookup, dropping or restoring the action.
  Changed();
}

// Expects an upper-cased word; an unknown word gives an empty FoundAction.
FoundAction ActionStore::FindUpper(const std::string& upper_word) {
  if (!index_valid_) BuildIndex();
  auto it = index_.find(upper_word);
  return it == index_.end() ? FoundAction{} : it->second;
}

// Effects have no index: a scan in group order returns the first match.
FoundEffect ActionStore::FindEffect(std::string_view name) const {
  for (auto& g : groups_)
    for (EffectRec* e = g->first_effect; e; e = e->next)
      if (SameText(e->name, name)) return {g.get(), e};
  return {};
}

ActionGroupRec* ActionStore::FindGroup(std::string_view name) const {
  for (auto& g : groups_)
    if (SameText(g->name, name)) return g.get();
  return nullptr;
}

ActionGroupRec* ActionStore::FindGroupByFile(std::string_view file_name) const {
  for (auto& g : groups_)
    if (SameText(g->file_name, file_name)) return g.get();
  return nullptr;
}

ActionGroupRec* ActionStore::BuiltIn() const {
  for (auto& g : groups_)
    if (g->kind == 0) return g.get();
  return nullptr;
}

void ActionStore::Free(ActionGroupRec* group) {
  for (auto it = groups_.begin(); it != groups_.end(); ++it) {
    if (it->get() != group) continue;
    // The group is taken out of the vector before unload runs, so it is already unlinked and the
    // index discarded when its module is unloaded.
    std::unique_ptr<ActionGroupRec> owned = std::move(*it);
    groups_.erase(it);
    Relink();
    Changed();
    // Only non-built-in groups with a module and an unload hook are unloaded; a pointer not in the
    // store is ignored.
    if (owned->kind != 0 && owned->module && owned->unload) owned->unload(*owned);
    return;
  }
}

void ActionStore::FreeAll() {
  while (!groups_.empty()) Free(groups_.front().get());
}

void ActionStore::Keywords(std::vector<std::string>& list) const {
  list.clear();
  // Six fixed keywords come first, then every visible action name, with duplicates kept.
  for (const char* w : {"ELSE", "ENDIF", "ENDWHILE", "ENDLOOP", "DEBUGOFF", "DEBUGON"})
    list.emplace_back(w);
  for (auto& g : groups_)
    for (ActionRec* a = g->first_action; a; a = a->next)
      if (!a->hidden) list.push_back(a->name);
}

// --------------------------------------------------------------------------
// The installed runtime's store

void RegisterBuiltInCommands() { TheStore().RegisterBuiltIns(); }

ActionGroupRec* NewActionGroup(std::string_view name, std::string_view file_name, void* module,
                               uint8_t kind) {
  return TheStore().NewGroup(name, file_name, module, kind);
}

ActionRec* AddAction(ActionGroupRec* group, int32_t id, std::string_view name, uint8_t min,
                     uint8_t max, const uint8_t* kinds) {
  return TheStore().AddAction(group, id, name, min, max, kinds);
}

// Effects are appended without touching the index or version, since FindEffect scans.
EffectRec* AddEffect(ActionGroupRec* group, int32_t id, std::string_view name) {
  if (!group) return nullptr;
  auto e = std::make_unique<EffectRec>();
  e->name = RemoveBlanks(name);
  e->id = id;
  EffectRec* raw = e.get();
  if (group->last_effect)
    group->last_effect->next = raw;
  else
    group->first_effect = raw;
  group->last_effect = raw;
  group->effect_storage.push_back(std::move(e));
  return raw;
}

void SetActionHidden(ActionRec* action, bool hidden) { TheStore().SetHidden(action, hidden); }
FoundAction FindActionUpper(const std::string& upper_word) {
  return TheStore().FindUpper(upper_word);
}
// Upper-cases the word for the index lookup.
FoundAction FindAction(std::string_view word) { return FindActionUpper(UpperCase(word)); }
FoundEffect FindEffect(std::string_view name) { return TheStore().FindEffect(name); }
ActionGroupRec* FindActionGroup(std::string_view name) { return TheStore().FindGroup(name); }
ActionGroupRec* FindActionGroupByFile(std::string_view file_name) {
  return TheStore().FindGroupByFile(file_name);
}
ActionGroupRec* FirstActionGroup() { return TheStore().First(); }
void FreeActionGroup(ActionGroupRec* group) { TheStore().Free(group); }
void FreeAllActionGroups() { TheStore().FreeAll(); }
void ActionKeywords(std::vector<std::string>& list) { TheStore().Keywords(list); }

// Facts of the built-in row; 0 for identifiers without one.
uint8_t CommandFacts(int32_t id) {
  const CommandRow* row = FindCommandRow(id);
  return row ? row->facts : 0;
}

}  // namespace folio
