/*
 * Builds and owns the per-publication runtime: its constructor checks the command rows once per
 * process, registers the built-in and control commands, and connects the variable hooks to the
 * current interpreter and host. The static current_ pointer, changed only through Install, is how
 * shorthand functions such as Host() reach it. Service getters fall back to owned defaults when
 * nothing was set, and typed services are kept in a small key list.
 */
#include "actions/runtime.h"

#include <cstdio>
#include <cstdlib>

#include "actions/cmd_files.h"
#include "actions/cmd_files_io.h"
#include "actions/cmd_system.h"
#include "actions/command_rows.h"
#include "actions/line_grammar.h"
#include "compat/registry.h"

namespace folio {
namespace {

// The command rows are checked once, as the first runtime is made: a
// missing or doubled row is a programming error.
void CheckRowsOnce() {
  // A function-local static is initialised once even when several runtimes are made, so the check
  // runs only for the first.
  static const bool checked = [] {
    std::vector<std::string> problems = CheckCommandRows();
    if (problems.empty()) return true;
    for (const std::string& p : problems) std::fprintf(stderr, "command rows: %s\n", p.c_str());
    // All problems are printed before aborting, so one run shows every bad row.
    std::abort();
  }();
  (void)checked;
}

}  // namespace

Runtime::Runtime(ActionHost* host)
    : store_(std::make_unique<ActionStore>()),
      handlers_(std::make_unique<CommandHandlers>()),
      host_(host),
      default_desktop_(std::make_unique<DesktopService>()),
      default_sounds_(std::make_unique<SoundService>()),
      line_reads_(std::make_unique<fileio::LineCache>()) {
  // The rows are checked before any are registered.
  CheckRowsOnce();
  store_->RegisterBuiltIns();
  RegisterCommandRows(*this, ControlCommandRows());
  VariableHooks& h = vars_.Hooks();
  // Locals belong to the running interpreter; with none running it returns null, and the list is
  // created only when asked to create.
  h.local_store = [this](bool create) -> TVarStringList* {
    TActionEval* e = CurrentInterpreter(*this);
    if (!e) return nullptr;
    if (!e->locals && create) e->locals = std::make_unique<TVarStringList>();
    return e->locals.get();
  };
  h.show_error_box = [this](const std::string& text) {
    ActionHost& host = Host();
    host.MessageDialog(host.LanguageString("L_ERRORTITLE"), text, host.LanguageString("L_OK"),
                       host.DialogPicture("ALERTBOXIMAGE"));
  };
  h.map_debug_file = [this](const std::string& name) {
    std::string path;
    // Only embedded names in a debug run with a mapped copy are replaced; any other name passes
    // through unchanged.
    return IsEmbeddedName(name) && DebugFilePath(name, &path) ? path : name;
  };
}

Runtime::~Runtime() {
  // Clearing the installed pointer makes Current() abort instead of returning a destroyed runtime.
  if (current_ == this) current_ = nullptr;
  // Plug-in groups unload while the rest of the runtime still stands.
  store_->FreeAll();
}

Runtime* Runtime::Install(Runtime* rt) {
  Runtime* old = current_;
  current_ = rt;
  // Bumping the epoch makes lookups remembered under the old runtime fail their check, so they are
  // looked up again.
  TVarStringList::BumpEpoch();  // remembered lookups belong to the old one
  return old;
}

void Runtime::NoRuntime() {
  std::fputs("folio: no action runtime is installed\n", stderr);
  std::abort();
}

ActionHost* Runtime::SetHost(ActionHost* host) {
  ActionHost* old = host_;
  host_ = host;
  return old;
}

// A desktop set by SetDesktop wins; after SetDesktop(nullptr) the owned default is used again.
DesktopService& Runtime::Desktop() { return desktop_ ? *desktop_ : *default_desktop_; }

DesktopService* Runtime::SetDesktop(DesktopService* desktop) {
  DesktopService* old = desktop_;
  desktop_ = desktop;
  return old;
}

SoundService& Runtime::Sounds() { return sounds_ ? *sounds_ : *default_sounds_; }

SoundService* Runtime::SetSounds(SoundService* sounds) {
  SoundService* old = sounds_;
  sounds_ = sounds;
  return old;
}

compat::Registry& Runtime::Registry() {
  return registry_ ? *registry_ : compat::Registry::Default();
}

void Runtime::SetDebugMode(int mode) {
  // The mode is kept in two places, the run state and the publication facts, and both are updated
  // together.
  run_.debug_mode = mode;
  PublicationFacts facts = vars_.Facts();
  facts.debug_mode = mode;
  vars_.SetPublicationFacts(std::move(facts));
}

bool Runtime::DebugFilePath(std::string_view name, std::string* windows_path) const {
  if (run_.debug_mode == 0) return false;
  // Only the part after the last "\" or ":" is looked up, so "dir\\a.wav" finds the entry for
  // "a.wav".
  const std::string* path = debug_files_.Find(FileNamePart(name));
  if (!path) return false;
  *windows_path = *path;
  return true;
}

void Runtime::SetService(const void* key, void* service) {
  // Linear search: a second Provide for the same type replaces the first instead of adding a row.
  for (auto& [k, s] : services_) {
    if (k == key) {
      s = service;
      return;
    }
  }
  services_.emplace_back(key, service);
}

void* Runtime::GetService(const void* key) const {
  for (const auto& [k, s] : services_)
    if (k == key) return s;
  return nullptr;
}

// The shorthands of the older interface.
Variables& Vars() { return Runtime::Current().Vars(); }
// These shorthands abort when no runtime is installed.
ActionHost& Host() { return Runtime::Current().Host(); }
ActionHost* SetHost(ActionHost* host) { return Runtime::Current().SetHost(host); }

}  // namespace folio
