/*
 * Carries one player run through opening a package, building its publication, making and preparing
 * a runtime, choosing the extraction folder and start page, and answering the close query. `Open`
 * drives the sequence: `MakeRuntime` retires the previous runtime and runs every registered
 * installer on the new one, then `OpenAndBuild` loads the package and script, then
 * `PrepareRuntime` connects the runtime to the package. `switching_` and `switch_clear_vars_`, set
 * by `BeginSwitch`, decide whether global variables survive into the next runtime and whether
 * `Close` clears them. `Close` and `Release` both remove the private temporary folder and clear
 * its name, so calling both is harmless.
 */
#include "session/session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

#include "actions/variables.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "compat/paths.h"
#include "compat/system_info.h"
#include "publication/builder.h"

namespace fs = std::filesystem;

namespace folio {
namespace {

// A bare file name has an empty parent, so "pub.exe" gives "." rather than an empty folder.
std::string NativeFolderOf(const std::string& path) {
  std::string dir = fs::path(path).parent_path().string();
  return dir.empty() ? std::string(".") : dir;
}

}  // namespace

void CopyGlobalVariables(const Variables& from, Variables& to) {
  TVarStringList& target = to.Globals();
  for (const TVarStringList::Line& line : from.Globals()) {
    // An existing variable of the same name is overwritten in place; otherwise a new line is
    // added. Either way the value is set and the type info is deep-copied, or cleared when the
    // source has none.
    TVarStringList::Line* existing = target.Find(line.name);
    TVarStringList::Line& copy = existing ? *existing : target.Add(line.name, line.value);
    copy.value = line.value;
    copy.info = line.info ? std::make_unique<TGenericVarInfo>(*line.info) : nullptr;
  }
}

Session::Session(SessionWindow& window) : window_(window) {}

Session::~Session() {
  Release();
  // Uninstalls the runtime only when it is still the one installed, so a runtime installed by
  // someone else is left in place.
  if (runtime_ && Runtime::CurrentOrNull() == runtime_.get()) Runtime::Install(nullptr);
}

void Session::AddInstaller(Installer installer) {
  // A late installer still reaches the runtime that already exists, and is kept for every later
  // runtime.
  if (runtime_) installer(*runtime_);
  installers_.push_back(std::move(installer));
}

void Session::MakeRuntime() {
  auto next = std::make_unique<Runtime>();
  if (runtime_) {
    // Globals are copied before the old runtime is retired, and only during a switch that keeps
    // variables.
    if (switching_ && !switch_clear_vars_) CopyGlobalVariables(runtime_->Vars(), next->Vars());
    // The old runtime is kept rather than destroyed, because the switch starts inside one of its
    // actions and that run may still be on the stack.
    retired_.push_back(std::move(runtime_));
  }
  runtime_ = std::move(next);
  // Installed before the installers run, so they see the new runtime as current.
  Runtime::Install(runtime_.get());
  for (const Installer& install : installers_) install(*runtime_);
}

void Session::ReleaseRetiredRuntimes() {
  std::erase_if(retired_, [](const std::unique_ptr<Runtime>& rt) {
    // A retired runtime is dropped only when it has no stacked runs and no live count left.
    return rt->Run().stack.empty() && rt->Run().live == 0;
  });
}

int Session::OpenAndBuild() {
  package_ = std::make_unique<Package>();
  package_->install_font = [this](const std::string& path) { return window_.InstallFont(path); };
  package_->remove_font = [this](const std::string& path) { window_.RemoveFont(path); };
  Package::OpenOptions open;
  open.switching = switching_;
  int code = package_->Open(startup_.package_path, open);
  if (code != 0) return code;
  BuildOptions opts;
  opts.run_mode = startup_.run.mode;
  opts.publication_kind = package_->Settings().publication_kind;
  opts.debug_run = package_->Settings().DebuggerRequested();
  opts.display_colors = window_.DisplayColors();
  if (!package_->Settings().splash.empty()) window_.ShowSplash(package_->Settings().splash);
  // Shared by both callbacks and kept alive by them after this function returns: first is the
  // number of bytes read so far, second is the total length once known (0 until then).
  auto read = std::make_shared<std::pair<uint64_t, uint64_t>>(0, 0);
  opts.length_known = [read](uint64_t length) { read->second = length; };
  opts.progress = [this, read](uint64_t bytes) {
    read->first += bytes;
    window_.ScriptProgress(read->first, read->second);
  };
  std::string error;
  if (!LoadPublicationScript(*package_, opts, &model_, &error)) {
    if (!error.empty()) runtime_->Host().ErrorReport(error);
    // 100 marks a failed script load; the error text is reported only when the loader supplied
    // one.
    return 100;
  }
  return 0;
}

void Session::PrepareRuntime() {
  Runtime& rt = *runtime_;
  const PublicationSettings& s = model_.settings;
  // Starts from the facts already stored, so the program path, argument text and publication path
  // set by `Open` are kept.
  PublicationFacts f = rt.Vars().Facts();
  f.author = s.author;
  f.pub_version = s.version;
  f.fo_type = package_->Settings().publication_kind;
  rt.Vars().SetPublicationFacts(std::move(f));
  rt.SetDebugMode(package_->Settings().DebugMode());
  rt.SetDebugFiles(s.embedded_files);
  rt.Vars().SetShowErrors(s.show_errors);
  Package* pkg = package_.get();
  pkg->SetNameToPath([](std::string_view name) { return compat::ToLinuxPath(name).path; });
  // Commands reach the package's embedded files: file commands, and the
  // bare names of file parameters resolved while a line is prepared.
  rt.SetPackage(pkg);
  rt.SetEmbeddedNameResolver([pkg](std::string_view name, std::string* stored) {
    if (!pkg->IsOpen()) return false;
    std::string resolved = pkg->ResolveBareName(name);
    // An unchanged result means the package had nothing for that bare name, so the caller keeps
    // the name as it was written.
    if (resolved == name) return false;
    *stored = std::move(resolved);
    return true;
  });
}

Session::OpenResult Session::Open(const StartupInfo& info) {
  startup_ = info;
  model_ = PublicationModel{};
  MakeRuntime();
  {
    PublicationFacts f;
    f.program_path = startup_.exe_path;
    f.argument_text = ArgumentText(startup_.exe_path, startup_.args);
    f.publication_path = startup_.package_path;
    runtime_->Vars().SetPublicationFacts(std::move(f));
  }
  if (int code = OpenAndBuild()) {
    // A failed open during a variable-keeping switch would otherwise leave the carried variables
    // of the previous publication in place.
    if (switching_ && !switch_clear_vars_) runtime_->Vars().ClearAllVariables();
    window_.ShowStartupError(Message(236) + "\r\r" + ErrorText(code));
    return OpenResult::kError;
  }
  // Must follow the build: it reads `model_.settings`, which only the loaded script fills in.
  PrepareRuntime();
  window_.PublicationBuilt();

  const PublicationSettings& s = model_.settings;
  // The folder is decided before the window's `PackageReady`, which loads files extracted there.
  DecideExtractionFolder();
  package_->SetExtractionFolder(extraction_folder_);
  package_->SetExecutableFolder(NativeFolderOf(startup_.package_path));
  package_->SetExtractOptions(static_cast<uint8_t>(s.extract_options));
  window_.PackageReady();
  package_->InstallFonts();
  SetSubroutineText(s.subroutine_action);

  // No debugger library exists for this player: a debug run cannot start.
  if (package_->Settings().DebuggerRequested()) {
    window_.ShowStartupError(Message(322));
    return OpenResult::kError;
  }
  // 6 is the right answer; a wrong password or a cancel ends the run quietly with `kQuit`.
  if (!s.start_password.empty() && window_.AskPassword(s.start_password) != 6)
    return OpenResult::kQuit;
  if (CommandLineSwitch(startup_.args, 'B').found) model_.settings.bypass_print_dialog = true;
  return OpenResult::kOk;
}

int Session::ChooseStartPage() const {
  const int count = static_cast<int>(model_.pages.size());
  auto index_of = [&](std::string_view name) {
    for (int i = 0; i < count; ++i)
      if (SameText(model_.pages[i].name, name)) return i;
    return -1;
  };
  // Maps every index outside 1..count-1 to 1, so page 0 is never chosen. With 5 pages, an unknown
  // /K name gives -1 and then 1, and index 4 stays 4.
  auto valid = [&](int i) { return i >= 1 && i < count ? i : 1; };
  const RunMode m = startup_.run.mode;
  if (m == RunMode::kSaverSettingsNoArgs || m == RunMode::kSaverSettings)
    return valid(index_of("Config"));
  SwitchValue k = CommandLineSwitch(startup_.args, 'K');
  if (k.found && !k.value.empty()) return valid(index_of(k.value));
  return valid(package_ && package_->Settings().HasStartPage() ? package_->Settings().start_page
                                                               : 1);
}

void Session::RunPublicationAction(const std::string& text, const std::string& name,
                                   bool forbid_page_changes, int source_kind, int object_type) {
  Runtime& rt = *runtime_;
  // Nothing runs once the close has begun (abort is set) or when the action text is empty.
  if (rt.Run().abort || text.empty()) return;
  RunAction(rt, text, forbid_page_changes ? kRunNoPageChange : 0,
            static_cast<uint8_t>(source_kind), object_type, name);
}

bool Session::CloseQuery(int shutdown_source) {
  // A second close query arriving while one is already open is refused outright.
  if (in_close_query_) return false;
  in_close_query_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{in_close_query_};
  const PublicationSettings& s = model_.settings;
  if (!s.exit_password.empty() && window_.AskPassword(s.exit_password) != 6) return false;
  Runtime& rt = *runtime_;
  Variables& vars = rt.Vars();
  if (!s.shutdown_action.empty() && !rt.Run().abort) {
    static const char* const kWords[] = {"Windows", "Folio", "CloseButton"};
    // The action can veto closing by setting [ShutdownStatus] to anything other than TRUE; both
    // variables are emptied again afterwards.
    vars.SetVariable("ShutdownStatus", "TRUE");
    // Out-of-range sources are clamped, so -1 reports "Windows" and 5 reports "CloseButton".
    vars.SetVariable("ShutdownSource", kWords[std::clamp(shutdown_source, 0, 2)]);
    RunPublicationAction(s.shutdown_action, "ShutdownAction", false, kSourceShutdown);
    const bool allowed = SameText(vars.GetVariable("ShutdownStatus"), "TRUE");
    vars.SetVariable("ShutdownStatus", "");
    vars.SetVariable("ShutdownSource", "");
    if (!allowed) return false;
  }
  window_.PublicationClosing();
  // Set last, so every run still in progress stops and later actions are refused.
  rt.Run().abort = true;
  return true;
}

void Session::Close() {
  // Variables are cleared unless a switch in progress asked to keep them.
  if (!switching_ || switch_clear_vars_) runtime_->Vars().ClearAllVariables();
  if (package_) package_->Cleanup(true);
  RemoveExtractionTemp();
}

void Session::Release() {
  if (package_ && package_->IsOpen()) package_->Cleanup(true);
  RemoveExtractionTemp();
}

std::string Session::ResolvePublication(const std::string& file_name) const {
  std::error_code ec;
  compat::PathResult direct = compat::ToLinuxPath(file_name);
  // A name containing \, / or : is first tried exactly as given; this direct path is used only
  // when it is an existing regular file.
  const bool has_folder = file_name.find_first_of("\\/:") != std::string::npos;
  if (has_folder && direct.ok() && fs::is_regular_file(direct.path, ec)) return direct.path;
  std::string folder = compat::ToWindowsFolder(NativeFolderOf(startup_.package_path));
  // Otherwise the name part is looked for in the folder that holds the current package; an empty
  // result means neither place has the file.
  compat::PathResult beside = compat::ToLinuxPath(EntryFileNamePart(file_name), folder);
  if (beside.ok() && fs::is_regular_file(beside.path, ec)) return beside.path;
  return {};
}

void Session::BeginSwitch(bool clear_variables) {
  switching_ = true;
  switch_clear_vars_ = clear_variables;
}

void Session::EndSwitch() {
  switching_ = false;
  switch_clear_vars_ = false;
}

void Session::DecideExtractionFolder() {
  const PublicationSettings& s = model_.settings;
  const int op = s.extract_options;
  std::string folder;  // native
  auto temp = [this]() -> std::string {
    // Created at most once per run. If mkdtemp fails, `private_temp_` stays empty and the empty
    // name sends the caller to the next choice.
    if (private_temp_.empty()) {
      // This run's own folder under the temporary folder: extracted names are
      // fixed by the package, so they must not land in a folder that others
      // can write.
      const char* base = std::getenv("TMPDIR");
      std::string tmpl = std::string(base && *base ? base : "/tmp") + "/folio-XXXXXX";
      // mkdtemp rewrites the XXXXXX suffix in place, so it needs a writable copy of the template
      // ending in a NUL.
      std::vector<char> buf(tmpl.begin(), tmpl.end());
      buf.push_back('\0');
      if (::mkdtemp(buf.data())) private_temp_ = buf.data();
    }
    return private_temp_;
  };
  // The option bits are checked in a fixed order: 2, 4, 1, then 8. With options 6, bit 2 wins and
  // bit 4 is ignored.
  if (op & 2) {
    folder = compat::ToLinuxPath(compat::WindowsFolder()).path;
  } else if (op & 4) {
    folder = temp();
  } else if (op & 1) {
    folder = NativeFolderOf(startup_.package_path);
  } else if ((op & 8) && !s.extract_dir.empty()) {
    compat::PathResult r = compat::ToLinuxPath(s.extract_dir);
    std::error_code ec;
    // A custom folder is used only when it exists or can be created.
    if (r.ok() && (fs::is_directory(r.path, ec) || fs::create_directories(r.path, ec)))
      folder = r.path;
  }
  bool fallback = folder.empty() || folder == "Error";
  if (!fallback) {
    compat::DriveType t = compat::GetDriveType(compat::ToWindowsFolder(folder));
    // Unknown drives, drives with no root, and CD-ROM drives all fall back to the private
    // temporary folder.
    fallback = t == compat::DriveType::kUnknown || t == compat::DriveType::kNoRootDir ||
               t == compat::DriveType::kCdRom;
  }
  if (fallback) folder = temp();
  extraction_folder_ = folder;
}

void Session::RemoveExtractionTemp() {
  if (private_temp_.empty()) return;
  std::error_code ec;
  fs::remove(private_temp_, ec);  // only when empty: files are the package's to delete
  // Cleared so that the second of `Close` and `Release` does nothing.
  private_temp_.clear();
}

}  // namespace folio
