// Runtime: everything the action language holds for one publication — the
// variable stores, the run state, the action store, the command handlers,
// the services commands reach (host, files, desktop, sound, registry, and
// whatever later subsystems provide) and the debug-file map. One is made per
// publication and dropped with it; switching publications makes a new one,
// so nothing of the old publication survives.
//
// The interpreter and the command handlers receive it explicitly (the
// command context carries it). Code that runs outside any action, and the
// shorthand functions of the older interface (Vars(), Host(), FindAction,
// ...), reach the installed one through Runtime::Current().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "actions/command_registry.h"
#include "actions/command_table.h"
#include "actions/host.h"
#include "actions/interpreter.h"
#include "actions/variables.h"
#include "publication/publication_model.h"

namespace folio {

class DesktopService;
class SoundService;
class Package;
namespace compat {
class Registry;
}
namespace fileio {
struct LineCache;
}

// The interpreter's state of one publication: generation, abort flag,
// suspension counter, live-run count, the stack of runs, limits, the debug
// mode and the subroutine text.
struct RunState {
  int32_t generation = 1;
  int32_t live = 0;
  int32_t suspension = 0;
  bool abort = false;
  int max_depth = 200;
  int debug_mode = 0;
  std::vector<TActionEval*> stack;
  // Subroutine text (SUBROUTINEACTION=), split once.
  std::string sub_text;
  std::vector<std::string_view> sub_lines;
  // Called as every run starts (the player's trace listens).
  RunStartObserver run_started;
};

class Runtime {
 public:
  // A fresh runtime: the built-in command group made from the command rows,
  // the control-flow and variable commands handled, no publication facts,
  // the do-nothing host (or `host`).
  explicit Runtime(ActionHost* host = nullptr);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // --- the runtime actions run against ------------------------------------
  // The installed runtime. Installing one is the job of whoever runs a
  // publication (the player's session, a tool, a test). Aborts with a
  // message when none is installed: that is a programming error.
  static Runtime& Current() {
    if (!current_) NoRuntime();
    return *current_;
  }
  static Runtime* CurrentOrNull() { return current_; }
  // Installs `rt` (nullptr: none) and returns the previous one.
  static Runtime* Install(Runtime* rt);

  // --- state ----------------------------------------------------------------
  Variables& Vars() { return vars_; }
  RunState& Run() { return run_; }
  const RunState& Run() const { return run_; }
  ActionStore& Store() { return *store_; }
  CommandHandlers& Handlers() { return *handlers_; }

  // --- services -------------------------------------------------------------
  ActionHost& Host() { return host_ ? *host_ : default_host_; }
  ActionHost* SetHost(ActionHost* host);
  DesktopService& Desktop();
  DesktopService* SetDesktop(DesktopService* desktop);
  SoundService& Sounds();
  SoundService* SetSounds(SoundService* sounds);
  // The registry store the registry commands use (the player's default
  // store unless one is set).
  compat::Registry& Registry();
  void SetRegistry(compat::Registry* registry) { registry_ = registry; }
  // The open package (embedded files); null without one.
  Package* Pkg() const { return package_; }
  void SetPackage(Package* package) { package_ = package; }
  // Kinds 5 and 10: the stored name of the embedded file a bare name
  // designates.
  using EmbeddedNameResolver = std::function<bool(std::string_view name, std::string* stored)>;
  const EmbeddedNameResolver& EmbeddedNames() const { return embedded_names_; }
  void SetEmbeddedNameResolver(EmbeddedNameResolver resolver) {
    embedded_names_ = std::move(resolver);
  }
  // Where FileRead stopped, kept between commands.
  fileio::LineCache& LineReads() { return *line_reads_; }

  // --- debug runs -------------------------------------------------------------
  // Package debug mode (0 normal run; 1 test of a single page; ...).
  int DebugMode() const { return run_.debug_mode; }
  void SetDebugMode(int mode);
  // The designer's copies of embedded files (EMBEDDEDFILES=): name -> path.
  void SetDebugFiles(EmbeddedFileMap files) { debug_files_ = std::move(files); }
  // In a debug run, the designer's copy (Windows path) of the embedded file
  // `name` (its folder part is ignored); false otherwise.
  bool DebugFilePath(std::string_view name, std::string* windows_path) const;

  // --- services of later subsystems -----------------------------------------
  // One object of each interface type, provided by the subsystem that owns
  // it (the page list, the media layer...) and found by command handlers.
  template <class T>
  void Provide(T* service) {
    SetService(Key<T>(), service);
  }
  template <class T>
  T* Find() const {
    return static_cast<T*>(GetService(Key<T>()));
  }

 private:
  template <class T>
  static const void* Key() {
    static const char key = 0;
    return &key;
  }
  void SetService(const void* key, void* service);
  void* GetService(const void* key) const;
  [[noreturn]] static void NoRuntime();

  static inline Runtime* current_ = nullptr;

  Variables vars_;
  RunState run_;
  std::unique_ptr<ActionStore> store_;
  std::unique_ptr<CommandHandlers> handlers_;
  ActionHost default_host_;
  ActionHost* host_ = nullptr;
  DesktopService* desktop_ = nullptr;
  std::unique_ptr<DesktopService> default_desktop_;
  SoundService* sounds_ = nullptr;
  std::unique_ptr<SoundService> default_sounds_;
  compat::Registry* registry_ = nullptr;
  Package* package_ = nullptr;
  EmbeddedNameResolver embedded_names_;
  std::unique_ptr<fileio::LineCache> line_reads_;
  EmbeddedFileMap debug_files_;
  std::vector<std::pair<const void*, void*>> services_;
};

inline Variables& CommandContext::Vars() { return rt.Vars(); }

// Installs a runtime for the lifetime of the scope and restores the
// previous one after it.
class RuntimeScope {
 public:
  explicit RuntimeScope(Runtime& rt) : previous_(Runtime::Install(&rt)) {}
  ~RuntimeScope() { Runtime::Install(previous_); }
  RuntimeScope(const RuntimeScope&) = delete;
  RuntimeScope& operator=(const RuntimeScope&) = delete;

 private:
  Runtime* previous_;
};

}  // namespace folio
