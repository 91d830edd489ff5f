// Session: one run of the player from the opening of a package to the end,
// across publication switches (RunFolio). It opens the package, builds the
// publication, makes the publication's runtime and lets each subsystem add
// itself to it, decides the extraction folder, chooses the start page,
// answers the close query, and switches to another publication with a new
// runtime. It knows no widget: the window that shows the publication is
// reached through SessionWindow.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/runtime.h"
#include "package/package.h"
#include "publication/publication_model.h"
#include "startup/cmdline.h"

namespace folio {

// How the player was started.
struct StartupInfo {
  std::string exe_path;            // the executable (native path)
  std::vector<std::string> args;   // arguments after the program's own
  RunModeInfo run;                 // run mode and host window
  std::string package_path;        // native path of the package
};

// Shutdown sources ([ShutdownSource]).
enum ShutdownSource : int { kShutdownWindows = 0, kShutdownFolio = 1, kShutdownCloseButton = 2 };

// What the session needs from the window that shows the publication. The
// player's main window implements it; tests use a fake.
class SessionWindow {
 public:
  virtual ~SessionWindow() = default;
  // Colours of the screen, for the builder's colour rules.
  virtual int DisplayColors() { return 16777216; }
  // Fonts embedded in the package: register (true on success) and remove.
  virtual bool InstallFont(const std::string& path) {
    (void)path;
    return false;
  }
  virtual void RemoveFont(const std::string& path) { (void)path; }
  // A start-up error: shows `text` in the message dialog.
  virtual void ShowStartupError(const std::string& text) { (void)text; }
  // The password dialog: 6 right, 7 wrong, 2 cancelled.
  virtual int AskPassword(const std::string& password) {
    (void)password;
    return 2;
  }
  // The publication is built and its runtime installed: the window makes
  // its pages and takes its size.
  virtual void PublicationBuilt() {}
  // The package names a splash picture: show it while the script is read.
  virtual void ShowSplash(const std::string& picture) { (void)picture; }
  // Bytes of the script read so far, of `total`.
  virtual void ScriptProgress(uint64_t read, uint64_t total) {
    (void)read;
    (void)total;
  }
  // The package knows its extraction folder: the window loads what needs
  // extracted files (cursors) and applies the remaining settings.
  virtual void PackageReady() {}
  // Closing is allowed: the window ends the slide show and the page (its
  // exit action, the closing notification).
  virtual void PublicationClosing() {}
};

class Session {
 public:
  explicit Session(SessionWindow& window);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // A subsystem's part in every runtime the session makes: command modules,
  // services, observers. Runs for the current runtime at once as well.
  using Installer = std::function<void(Runtime& rt)>;
  void AddInstaller(Installer installer);

  enum class OpenResult {
    kOk,     // ready to show
    kError,  // a start-up error was shown (exit code 1)
    kQuit,   // ended without an error (wrong start password)
  };
  // Makes a new runtime (the variables of the previous publication carried
  // over when a switch asked for it), opens the package, builds the
  // publication and prepares the package. Start-up errors go to the window.
  OpenResult Open(const StartupInfo& info);

  // The start page: "Config" for the screen-saver settings, /K<page>, the
  // package's start page, else page 1 (invalid choices fall back to 1).
  int ChooseStartPage() const;

  // Runs a publication action unless everything is being aborted.
  void RunPublicationAction(const std::string& text, const std::string& name,
                            bool forbid_page_changes, int source_kind,
                            int object_type = kObjectTypeMainWindow);

  // The close query: the exit password, then SHUTDOWNACTION= with
  // [ShutdownStatus] and [ShutdownSource]. When closing is allowed the
  // window ends the page and every run is aborted; true then.
  bool CloseQuery(int shutdown_source);
  // After an allowed close: variables cleared (unless a switch keeps them),
  // the package cleaned up, the extraction folder of this run removed.
  void Close();
  // At the end of the run: the package cleaned up and this run's extraction
  // folder removed, whether or not the publication was closed.
  void Release();

  // RunFolio: the package file a publication names (a path with a folder as
  // given, else beside the current package); empty when there is none.
  std::string ResolvePublication(const std::string& file_name) const;
  // Marks a switch in progress (between the close query and the next Open)
  // and whether it clears the variables.
  void BeginSwitch(bool clear_variables);
  void EndSwitch();
  bool Switching() const { return switching_; }
  // Drops the runtimes of earlier publications whose runs have all ended.
  void ReleaseRetiredRuntimes();

  Runtime& Rt() { return *runtime_; }
  const Runtime& Rt() const { return *runtime_; }
  bool HasRuntime() const { return runtime_ != nullptr; }
  Package& Pkg() { return *package_; }
  bool HasPackage() const { return package_ != nullptr; }
  const PublicationModel& Model() const { return model_; }
  PublicationModel& MutableModel() { return model_; }
  const PublicationSettings& Settings() const { return model_.settings; }
  const StartupInfo& Startup() const { return startup_; }
  RunMode Mode() const { return startup_.run.mode; }
  const std::string& ExtractionFolder() const { return extraction_folder_; }

 private:
  void MakeRuntime();
  int OpenAndBuild();
  void PrepareRuntime();
  void DecideExtractionFolder();
  void RemoveExtractionTemp();

  SessionWindow& window_;
  std::vector<Installer> installers_;
  StartupInfo startup_;
  std::unique_ptr<Package> package_;
  PublicationModel model_;
  std::unique_ptr<Runtime> runtime_;
  // Runtimes of earlier publications, kept while runs of theirs may still
  // be on the stack (a switch starts inside an action).
  std::vector<std::unique_ptr<Runtime>> retired_;
  std::string extraction_folder_;
  std::string private_temp_;  // this run's own extraction folder
  bool switching_ = false;
  bool switch_clear_vars_ = false;
  bool in_close_query_ = false;
};

// Copies the global variables (values and types) of one store into another.
void CopyGlobalVariables(const Variables& from, Variables& to);

}  // namespace folio
