// folio-pack: builds packages from a folder, compiles a publication into one
// executable (the player followed by the package), lists and extracts
// entries, dumps a script as the player reads it, and checks a publication
// for the faults the player would meet.
//
// Names are UTF-8 on the command line and in JSON; the package holds them as
// code-page bytes.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/byte_stream.h"
#include "common/codepage.h"
#include "common/json.h"
#include "package/package.h"
#include "cartoon_build.h"
#include "check.h"
#include "package/picture_header.h"
#include "publication/builder.h"
#include "publication/script_dump.h"

namespace fs = std::filesystem;

namespace folio {
namespace {

// Printed for help and appended to the "no command" failure; the check exit codes listed here are
// the ones Check returns.
const char kUsage[] =
    "usage:\n"
    "  folio-pack build SRC_DIR -o OUT.pkg [options]\n"
    "  folio-pack compile SRC_DIR -o OUT [--player PATH] [options]\n"
    "  folio-pack list PKG [--json] [--short-directory]\n"
    "  folio-pack extract PKG NAME OUTFILE\n"
    "  folio-pack dump PKG_OR_SCRIPT [--json]\n"
    "  folio-pack check PKG_OR_SRC_DIR [--json] [--werror]\n"
    "      exit 0: no errors (and no warnings with --werror), 1: there are,\n"
    "      2: the publication cannot be read\n"
    "  folio-pack cartoon build FRAMES... -o FILE.cartoon\n"
    "      the pictures side by side in one PNG strip after a cartoon header\n"
    "options of build and compile:\n"
    "  --key N --debug-mode N --start-page N --debugger-folder P\n"
    "  --function-folder P --tool-picture-folder P --icon-file P\n"
    "  --publication-kind N --single-instance --display-change WxHxBITS\n"
    "  --splash NAME --preview NAME\n"
    "  --short-directory   write the short directory (no kind, instance, display,\n"
    "                      splash or preview fields): the form a running publication\n"
    "                      reads when it switches to a \".pkg\" file with RunFolio\n";

// Carries a user-facing message up to main, or to Check, which turns it into exit status 2; Fail
// throws it so a helper at any depth can stop the command.
struct Failure {
  std::string message;
};

[[noreturn]] void Fail(const std::string& message) { throw Failure{message}; }

// Command-line arguments after the subcommand: positionals and options.
class Args {
 public:
  // An argument starting with '-' and longer than one character is an option, so a lone "-" is
  // positional. An option listed in with_value takes "--name=value" or the next argument, as in
  // "-o out.pkg". A repeated option keeps its last value, and unknown options, values on flags or
  // a value-taking option at the very end all fail.
  Args(int argc, char** argv, int first, const std::vector<std::string>& with_value,
       const std::vector<std::string>& flags) {
    for (int i = first; i < argc; ++i) {
      std::string a = argv[i];
      if (a.size() > 1 && a[0] == '-') {
        std::string name = a, value;
        bool has_value = false;
        size_t eq = a.find('=');
        // Only "--" options are split at '=', so "-o=x" stays whole and fails as unknown.
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
          name = a.substr(0, eq);
          value = a.substr(eq + 1);
          has_value = true;
        }
        bool takes = std::find(with_value.begin(), with_value.end(), name) != with_value.end();
        bool flag = std::find(flags.begin(), flags.end(), name) != flags.end();
        if (!takes && !flag) Fail("unknown option " + name);
        if (flag && has_value) Fail("option " + name + " takes no value");
        if (takes && !has_value) {
          if (i + 1 >= argc) Fail("option " + name + " needs a value");
          value = argv[++i];
        }
        // Flags are stored with an empty value, so Has works for both kinds and Get on a flag
        // gives "".
        options_[name] = value;
      } else {
        positionals_.push_back(a);
      }
    }
  }
  const std::vector<std::string>& Positionals() const { return positionals_; }
  bool Has(const std::string& name) const { return options_.count(name) != 0; }
  std::optional<std::string> Get(const std::string& name) const {
    auto it = options_.find(name);
    if (it == options_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::vector<std::string> positionals_;
  std::map<std::string, std::string> options_;
};

// The whole text must be one base-10 number within [lo, hi]; empty text, trailing characters as in
// "12x", or an out-of-range value fail with the option's name.
int64_t ParseInt(const std::string& option, const std::string& text, int64_t lo, int64_t hi) {
  // errno is cleared first so only an overflow (ERANGE) from this strtoll call counts.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
    Fail("bad value for " + option + ": " + text);
  return v;
}

// Options of build and compile that take a value; each of those commands adds its own extra
// options to a copy.
const std::vector<std::string> kSettingOptions = {
    "--key",          "--debug-mode",       "--start-page",  "--debugger-folder",
    "--function-folder", "--tool-picture-folder", "--icon-file", "--publication-kind",
    "--display-change", "--splash",         "--preview"};

// The order of reading matters because later options are checked against fields already set,
// whether by an earlier option or by default. --start-page needs debug mode 3, and the folder
// options need a nonzero debug mode. --display-change needs kind 0 and --preview kind 1. Fields
// with no option keep their PackageSettings defaults.
PackageSettings SettingsFromArgs(const Args& a) {
  PackageSettings s;
  if (auto v = a.Get("--key")) s.key = static_cast<int32_t>(ParseInt("--key", *v, INT32_MIN, INT32_MAX));
  if (auto v = a.Get("--debug-mode"))
    s.stored_debug_mode = static_cast<uint8_t>(ParseInt("--debug-mode", *v, 0, 3));
  if (auto v = a.Get("--start-page")) {
    if (s.stored_debug_mode != 3) Fail("--start-page needs --debug-mode 3");
    s.start_page = static_cast<int32_t>(ParseInt("--start-page", *v, INT32_MIN, INT32_MAX));
  }
  // The folder and icon options are converted from UTF-8 to code-page text like the other names.
  struct Folder {
    const char* option;
    std::string* field;
  } folders[] = {{"--debugger-folder", &s.debugger_folder},
                 {"--function-folder", &s.function_folder},
                 {"--tool-picture-folder", &s.tool_picture_folder},
                 {"--icon-file", &s.icon_file}};
  for (const Folder& f : folders) {
    if (auto v = a.Get(f.option)) {
      if (s.stored_debug_mode == 0) Fail(std::string(f.option) + " needs a --debug-mode other than 0");
      *f.field = FromUtf8(*v);
    }
  }
  if (auto v = a.Get("--publication-kind"))
    s.publication_kind = static_cast<uint8_t>(ParseInt("--publication-kind", *v, 0, 2));
  s.single_instance = a.Has("--single-instance");
  // The short directory has no room for these fields, so giving any of them with --short-directory
  // fails instead of dropping it.
  if (a.Has("--short-directory")) {
    for (const char* o : {"--publication-kind", "--single-instance", "--display-change", "--splash",
                          "--preview"})
      if (a.Has(o)) Fail(std::string(o) + " cannot be stored in a short directory");
    s.short_directory = true;
  }
  if (auto v = a.Get("--display-change")) {
    if (s.publication_kind != 0) Fail("--display-change needs --publication-kind 0");
    std::vector<std::string> parts;
    std::stringstream ss(*v);
    std::string part;
    while (std::getline(ss, part, 'x')) parts.push_back(part);
    if (parts.size() != 3) Fail("--display-change wants WIDTHxHEIGHTxBITS, got " + *v);
    s.display_change = true;
    s.display_width = static_cast<int32_t>(ParseInt("--display-change", parts[0], 0, INT32_MAX));
    s.display_height = static_cast<int32_t>(ParseInt("--display-change", parts[1], 0, INT32_MAX));
    s.display_bits = static_cast<uint8_t>(ParseInt("--display-change", parts[2], 0, 255));
  }
  if (auto v = a.Get("--splash")) s.splash = FromUtf8(*v);
  if (auto v = a.Get("--preview")) {
    if (s.publication_kind != 1) Fail("--preview needs --publication-kind 1");
    s.preview = FromUtf8(*v);
  }
  return s;
}

// Only ASCII letters change, so code-page bytes in a name pass through as they are.
std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Entry kind by extension: fonts 6, plug-ins 10, pictures 3 (when their header
// can be read), anything else 0.
uint8_t KindFor(const std::string& file_name, std::string_view data, PictureHeaderInfo* pic) {
  // Extensions are compared lower-cased, so "PIC.PNG" counts as a picture. A picture extension
  // whose header ReadPictureHeader cannot read becomes an ordinary entry, and PackFolder stores
  // pic's width, height and alpha with the entry.
  std::string ext = LowerAscii(fs::path(file_name).extension().string());
  static const char* const kFonts[] = {".ttf", ".otf", ".fon", ".fnt", ".ttc"};
  static const char* const kPlugins[] = {".dll", ".fpl", ".so"};
  static const char* const kPictures[] = {".png", ".jpg", ".jpeg", ".jpe", ".jfif",
                                          ".gif", ".bmp", ".dib"};
  for (const char* e : kFonts)
    if (ext == e) return kEntryFont;
  for (const char* e : kPlugins)
    if (ext == e) return kEntryPlugin;
  for (const char* e : kPictures)
    if (ext == e) return ReadPictureHeader(data, pic) ? kEntryPicture : kEntryOrdinary;
  return kEntryOrdinary;
}

// Reads the file whole in binary; an open failure reports the errno text and a later stream error
// only the path.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path + ": " + std::strerror(errno));
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) Fail("cannot read " + path);
  return ss.str();
}

// A temporary file beside `target`, renamed over it by Commit() and removed
// otherwise.
class TempOutput {
 public:
  // mkstemp makes a unique file from a template such as "out/.game.pkg.tmp-XXXXXX" in the target's
  // own folder ("." when it has none), so the later rename stays within one file system and
  // replaces the target in one step.
  explicit TempOutput(const std::string& target) : target_(target) {
    fs::path t(target);
    std::string tmpl = (t.parent_path().empty() ? fs::path(".") : t.parent_path()).string() +
                       "/." + t.filename().string() + ".tmp-XXXXXX";
    fd_ = ::mkstemp(tmpl.data());
    if (fd_ < 0) Fail("cannot create a file beside " + target + ": " + std::strerror(errno));
    path_ = tmpl;
  }
  // Without Commit the partly written file is removed, so a failed command leaves an existing
  // target untouched.
  ~TempOutput() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // The umask can only be read by setting it, so it is set and restored at once. The mode is then
  // 0777 or 0666 without the masked bits, e.g. 0755 for an executable under umask 022. fsync runs
  // before close and rename so the renamed file's data is on disk.
  void Commit(bool executable) {
    mode_t mask = ::umask(022);
    ::umask(mask);
    mode_t mode = (executable ? 0777 : 0666) & ~mask;
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) Fail("cannot write " + target_);
    // fd_ is cleared before Fail so the destructor does not close it a second time; committed_
    // stays false, so the temp file is still removed.
    if (::close(fd_) != 0) {
      fd_ = -1;
      Fail("cannot write " + target_);
    }
    fd_ = -1;
    if (::rename(path_.c_str(), target_.c_str()) != 0)
      Fail("cannot write " + target_ + ": " + std::strerror(errno));
    committed_ = true;
  }

 private:
  std::string target_;
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

// Packs RUNTIME.PUB and every other file of the folder, then the directory.
// Files in `skip` (the output being written) are left out.
void PackFolder(const std::string& src, const PackageSettings& settings, PackageWriter& w,
                const std::vector<fs::path>& skip) {
  // The walk starts from the canonical root so that relative names and the skip comparison use the
  // same form of path.
  std::error_code ec;
  if (!fs::is_directory(src, ec)) Fail(src + " is not a folder");
  fs::path root = fs::canonical(src, ec);
  if (ec) Fail("cannot open " + src);

  std::optional<fs::path> script;
  std::vector<fs::path> files;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
  if (ec) Fail("cannot list " + src + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) Fail("cannot list " + src + ": " + ec.message());
    // Only regular files are packed; folders and other entries are passed over.
    if (!it->is_regular_file(ec)) continue;
    fs::path p = it->path();
    // Comparing canonical paths leaves out the output and its temp file when they lie inside the
    // source folder.
    fs::path canon = fs::weakly_canonical(p, ec);
    if (std::find(skip.begin(), skip.end(), canon) != skip.end()) continue;
    // Only a RUNTIME.PUB directly in the root, in any letter case, is the script; one in a
    // subfolder is packed as an ordinary embedded file.
    if (p.parent_path() == root && SameText(p.filename().string(), kScriptEntryName)) {
      if (script) Fail("more than one RUNTIME.PUB in " + src);
      script = p;
      continue;
    }
    files.push_back(p);
  }
  if (!script) Fail("no RUNTIME.PUB in " + src);
  // Sorting gives the same entry order for the same folder on every run, whatever order the
  // directory listing returns.
  std::sort(files.begin(), files.end());

  // The script is added first, under its own name, before every embedded file.
  std::string error;
  if (!w.AddEntry(std::string(kScriptEntryName), kEntryOrdinary, ReadWholeFile(script->string()),
                  &error))
    Fail(error);
  for (const fs::path& f : files) {
    // Entry names are relative to the root with backslash separators, so "img/a.png" becomes
    // kEmbeddedPrefix followed by "img\a.png" in code-page text.
    std::string rel = f.lexically_relative(root).generic_string();
    std::replace(rel.begin(), rel.end(), '/', '\\');
    std::string data = ReadWholeFile(f.string());
    PictureHeaderInfo pic;
    uint8_t kind = KindFor(f.filename().string(), data, &pic);
    std::string name = std::string(kEmbeddedPrefix) + FromUtf8(rel);
    if (!w.AddEntry(name, kind, data, &error, PackageWriter::Compression::kAuto, pic.width,
                    pic.height, pic.alpha ? 1 : 0))
      Fail(rel + ": " + error);
  }
  // The directory, with its settings, is written only after every entry.
  if (!w.Finish(settings, &error)) Fail(error);
}

// Both the target and its temp file are skipped, so packing a folder that holds the output never
// packs the output into itself; errors from weakly_canonical are ignored.
std::vector<fs::path> SkipPaths(const std::string& out, const TempOutput& tmp) {
  std::error_code ec;
  return {fs::weakly_canonical(out, ec), fs::weakly_canonical(tmp.path(), ec)};
}

// Writes a package from offset zero; the target is replaced only by Commit, once packing has
// succeeded.
int Build(int argc, char** argv) {
  std::vector<std::string> with_value = kSettingOptions;
  with_value.push_back("-o");
  Args a(argc, argv, 2, with_value, {"--single-instance", "--short-directory"});
  if (a.Positionals().size() != 1 || !a.Has("-o")) Fail("build wants SRC_DIR -o OUT.pkg");
  PackageSettings settings = SettingsFromArgs(a);
  std::string out = *a.Get("-o");
  TempOutput tmp(out);
  PackageWriter w(tmp.fd(), 0);
  PackFolder(a.Positionals()[0], settings, w, SkipPaths(out, tmp));
  tmp.Commit(false);
  return 0;
}

// The path of the running program comes from /proc/self/exe, so the lookup needs /proc. When
// neither candidate exists, the path beside folio-pack is returned anyway, and Compile then
// reports that no player was found there.
std::string DefaultPlayer() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  // Beside folio-pack (an installed layout), else the build tree's bin folder.
  for (const fs::path& p : {self.parent_path() / "RIZazi5", self.parent_path().parent_path() / "bin" / "RIZazi5"})
    if (fs::is_regular_file(p, ec)) return p.string();
  return (self.parent_path() / "RIZazi5").string();
}

// The output is the player's bytes followed by the package. The writer starts at the player's size
// so its offsets count from the start of the executable, and Commit marks the result executable.
int Compile(int argc, char** argv) {
  std::vector<std::string> with_value = kSettingOptions;
  with_value.push_back("-o");
  with_value.push_back("--player");
  Args a(argc, argv, 2, with_value, {"--single-instance", "--short-directory"});
  if (a.Positionals().size() != 1 || !a.Has("-o")) Fail("compile wants SRC_DIR -o OUT");
  PackageSettings settings = SettingsFromArgs(a);
  std::string player = a.Has("--player") ? *a.Get("--player") : DefaultPlayer();
  std::error_code ec;
  if (player.empty() || !fs::is_regular_file(player, ec))
    Fail("no player found" + (player.empty() ? std::string() : " at " + player) +
         " (use --player PATH)");
  std::string out = *a.Get("-o");
  TempOutput tmp(out);
  std::string bytes = ReadWholeFile(player);
  PackageWriter w(tmp.fd(), 0);
  // The player goes first; the writer appends after it with absolute offsets.
  size_t done = 0;
  // pwrite may write fewer bytes than asked, so the loop continues from where it stopped and
  // retries a call interrupted by EINTR.
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(tmp.fd(), bytes.data() + done, bytes.size() - done,
                         static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write " + out + ": " + std::strerror(errno));
    }
    done += static_cast<size_t>(n);
  }
  w.SetPosition(bytes.size());
  PackFolder(a.Positionals()[0], settings, w, SkipPaths(out, tmp));
  tmp.Commit(true);
  return 0;
}

// as_switch: read the package as a running publication does when it switches
// to it (a ".pkg" file then has the short directory).
void OpenOrFail(Package& p, const std::string& path, bool as_switch = false) {
  // Any nonzero result from Open is reported as "not a package".
  Package::OpenOptions options;
  options.switching = as_switch;
  if (p.Open(path, options) != 0) Fail(path + " is not a package");
}

// Package text is code-page bytes; it is converted to UTF-8 before JSON quoting.
std::string JStr(std::string_view code_page_text) { return JsonString(ToUtf8(code_page_text)); }

// Entries are shown in reverse of the order Entries() holds them. A settings field that the
// directory does not carry, per the settings' Has tests, is null in JSON and left out of the text
// form.
int List(int argc, char** argv) {
  Args a(argc, argv, 2, {}, {"--json", "--short-directory"});
  if (a.Positionals().size() != 1) Fail("list wants PKG");
  Package p;
  OpenOrFail(p, a.Positionals()[0], a.Has("--short-directory"));
  const PackageSettings& s = p.Settings();
  const std::string null = "null";
  auto num = [](int64_t v) { return std::to_string(v); };
  auto boolean = [](bool v) { return std::string(v ? "true" : "false"); };
  std::vector<const PackageEntry*> entries;
  for (auto it = p.Entries().rbegin(); it != p.Entries().rend(); ++it) entries.push_back(&*it);

  if (a.Has("--json")) {
    std::string o = "{";
    o += "\"key\":" + num(s.key);
    o += ",\"debug_mode\":" + num(s.stored_debug_mode);
    o += ",\"start_page\":" + (s.HasStartPage() ? num(s.start_page) : null);
    o += ",\"debugger_folder\":" + (s.HasDebugFolders() ? JStr(s.debugger_folder) : null);
    o += ",\"function_folder\":" + (s.HasDebugFolders() ? JStr(s.function_folder) : null);
    o += ",\"tool_picture_folder\":" + (s.HasDebugFolders() ? JStr(s.tool_picture_folder) : null);
    o += ",\"icon_file\":" + (s.HasDebugFolders() ? JStr(s.icon_file) : null);
    o += ",\"publication_kind\":" + num(s.publication_kind);
    o += ",\"single_instance\":" + (s.HasKindFields() ? boolean(s.single_instance) : null);
    o += ",\"display_change\":" + (s.HasDisplayChangeField() ? boolean(s.display_change) : null);
    o += ",\"display_width\":" + (s.HasDisplaySize() ? num(s.display_width) : null);
    o += ",\"display_height\":" + (s.HasDisplaySize() ? num(s.display_height) : null);
    o += ",\"display_bits\":" + (s.HasDisplaySize() ? num(s.display_bits) : null);
    o += ",\"splash\":" + (s.HasKindFields() ? JStr(s.splash) : null);
    o += ",\"preview\":" + (s.HasPreview() ? JStr(s.preview) : null);
    o += ",\"entries\":[";
    bool first = true;
    for (const PackageEntry* e : entries) {
      if (!first) o += ",";
      first = false;
      bool pic = e->kind == kEntryPicture;
      o += "{\"name\":" + JStr(e->name);
      o += ",\"kind\":" + num(e->kind);
      o += ",\"unpacked_size\":" + num(e->unpacked_size);
      o += ",\"offset\":" + num(e->offset);
      o += ",\"stored_size\":" + num(e->stored_size);
      o += ",\"width\":" + (pic ? num(e->width) : null);
      o += ",\"height\":" + (pic ? num(e->height) : null);
      o += ",\"alpha\":" + (pic ? num(e->alpha) : null);
      o += "}";
    }
    o += "]}\n";
    std::cout << o;
  } else {
    std::ostringstream o;
    o << "key " << s.key << ", debug mode " << int(s.stored_debug_mode);
    if (s.HasStartPage()) o << ", start page " << s.start_page;
    o << ", publication kind " << int(s.publication_kind);
    if (s.HasKindFields()) o << (s.single_instance ? ", single instance" : "");
    if (s.HasDisplaySize())
      o << ", display " << s.display_width << "x" << s.display_height << "x"
        << int(s.display_bits);
    o << "\n";
    if (s.HasDebugFolders())
      o << "debugger folder: " << ToUtf8(s.debugger_folder) << "\nfunction folder: "
        << ToUtf8(s.function_folder) << "\ntool-picture folder: " << ToUtf8(s.tool_picture_folder)
        << "\nicon file: " << ToUtf8(s.icon_file) << "\n";
    // The text form prints the splash whenever it is non-empty, while JSON writes it only when the
    // settings carry kind fields.
    if (!s.splash.empty()) o << "splash: " << ToUtf8(s.splash) << "\n";
    if (s.HasPreview()) o << "preview: " << ToUtf8(s.preview) << "\n";
    // The name is written after snprintf, so a long name is never cut off by the 160-byte buffer.
    char line[160];
    std::snprintf(line, sizeof line, "%4s %10s %10s %10s %11s  %s\n", "kind", "size", "stored",
                  "offset", "picture", "name");
    o << line;
    for (const PackageEntry* e : entries) {
      std::string picture = e->kind == kEntryPicture
                                ? std::to_string(e->width) + "x" + std::to_string(e->height) +
                                      (e->alpha ? "a" : "")
                                : "";
      std::snprintf(line, sizeof line, "%4d %10llu %10d %10d %11s  ", e->kind,
                    static_cast<unsigned long long>(e->DataSize()), e->stored_size, e->offset,
                    picture.c_str());
      o << line << ToUtf8(e->name) << "\n";
    }
    std::cout << o.str();
  }
  return 0;
}

// The name is first looked up as given; if no entry matches, it is resolved as a bare name the way
// the player does, and ExtractToFile reports the error if that also fails.
int Extract(int argc, char** argv) {
  Args a(argc, argv, 2, {}, {});
  if (a.Positionals().size() != 3) Fail("extract wants PKG NAME OUTFILE");
  Package p;
  OpenOrFail(p, a.Positionals()[0]);
  std::string name = FromUtf8(a.Positionals()[1]);
  // A bare file name finds its entry as the player's resolution does.
  if (!p.FindEntry(name, Package::Lookup::kLoader)) name = p.ResolveBareName(name);
  ExtractToFileResult r = p.ExtractToFile(name, a.Positionals()[2], Package::Lookup::kLoader);
  if (!r.ok) Fail(a.Positionals()[1] + ": " + ToUtf8(r.error));
  return 0;
}

// A plain file read as a stream.
class FileStream : public ByteStream {
 public:
  // Reads a script that is not in a package: Read returns fewer bytes at end of file, throws
  // StreamError on a hard read error and counts bytes for Position.
  explicit FileStream(const std::string& path) : in_(path, std::ios::binary) {}
  bool ok() const { return static_cast<bool>(in_); }
  size_t Read(void* buf, size_t n) override {
    in_.read(static_cast<char*>(buf), static_cast<std::streamsize>(n));
    if (in_.bad()) throw StreamError("read error");
    size_t got = static_cast<size_t>(in_.gcount());
    pos_ += got;
    return got;
  }
  uint64_t Position() const override { return pos_; }

 private:
  std::ifstream in_;
  uint64_t pos_ = 0;
};

// A path that opens as a package dumps its RUNTIME.PUB entry; any other path is read as a bare
// script file with its file size as the length.
int Dump(int argc, char** argv) {
  Args a(argc, argv, 2, {}, {"--json"});
  if (a.Positionals().size() != 1) Fail("dump wants PKG_OR_SCRIPT");
  const std::string& path = a.Positionals()[0];
  std::string error;
  Package p;
  bool ok;
  if (p.Open(path) == 0) {
    StreamResult st = p.OpenEntryStream(kScriptEntryName, Package::Lookup::kLoader);
    if (st.code != 0) Fail(path + ": no RUNTIME.PUB in the package");
    ok = DumpScriptJson(*st.stream, st.length, std::cout, &error);
  } else {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) Fail("cannot read " + path);
    uint64_t length = fs::file_size(path, ec);
    FileStream in(path);
    if (ec || !in.ok()) Fail("cannot read " + path);
    ok = DumpScriptJson(in, length, std::cout, &error);
  }
  // Flushed before a possible Fail, so the JSON already written reaches stdout before the error
  // line on stderr.
  std::cout.flush();
  if (!ok) Fail(path + ": " + (error.empty() ? "cannot read the script" : error));
  return 0;
}

// A source folder is packed as build packs it, into a temporary package
// that lives as long as the returned file.
std::unique_ptr<TempOutput> OpenForCheck(Package& p, const std::string& path) {
  // A path that is not a folder is opened as a package and nullptr is returned. A folder is packed
  // with default settings into a temp file in the system temp folder. The caller must keep the
  // returned TempOutput alive while reading, since it is never committed and its destructor
  // removes the file.
  std::error_code ec;
  if (!fs::is_directory(path, ec)) {
    OpenOrFail(p, path);
    return nullptr;
  }
  auto tmp = std::make_unique<TempOutput>((fs::temp_directory_path(ec) / "folio-check.pkg").string());
  PackageWriter w(tmp->fd(), 0);
  PackFolder(path, PackageSettings{}, w, {});
  if (p.Open(tmp->path()) != 0) Fail("cannot pack " + path);
  return tmp;
}

// Exits 2 on any Failure while opening or loading, 1 when there are errors or (with --werror)
// warnings, and 0 otherwise. The text form prints findings on stdout and the counts on stderr.
int Check(int argc, char** argv) {
  Args a(argc, argv, 2, {}, {"--json", "--werror"});
  if (a.Positionals().size() != 1) Fail("check wants PKG_OR_SRC_DIR");
  const std::string& path = a.Positionals()[0];
  Package p;
  PublicationModel model;
  std::vector<Finding> findings;
  std::unique_ptr<TempOutput> packed;
  try {
    packed = OpenForCheck(p, path);
    BuildOptions options;
    // The publication kind comes from the package settings; a packed folder has the default kind.
    options.publication_kind = p.Settings().publication_kind;
    std::string error;
    if (LoadPublicationScript(p, options, &model, &error)) {
      findings = CheckPublication({&model, &p});
    } else {
      if (error.empty()) Fail(path + ": no readable RUNTIME.PUB");
      // The player stops loading here: nothing else can be checked.
      Finding f;
      if (error.find("menu item name") != std::string::npos) f.place.keyword = "MENUNAME";
      f.message = error + " (the publication does not load)";
      findings.push_back(f);
    }
  } catch (const Failure& f) {
    std::cerr << "folio-pack: " << f.message << "\n";
    return 2;
  }
  int errors = 0, warnings = 0;
  // Each finding counts as an error or a warning by its severity.
  for (const Finding& f : findings) (f.severity == Severity::kError ? errors : warnings)++;
  if (a.Has("--json")) {
    std::cout << FindingsJson(findings);
  } else {
    for (const Finding& f : findings) std::cout << FormatFinding(f) << "\n";
    std::cerr << path << ": " << errors << " error(s), " << warnings << " warning(s)\n";
  }
  std::cout.flush();
  return errors > 0 || (warnings > 0 && a.Has("--werror")) ? 1 : 0;
}

// Arguments after "cartoon build" are the frames in order, and a runtime_error from BuildCartoon
// becomes a Failure. The output is written straight to the target with truncation, not through a
// temp file.
int Cartoon(int argc, char** argv) {
  if (argc < 3 || std::string(argv[2]) != "build") Fail("cartoon wants build FRAMES... -o FILE");
  Args a(argc, argv, 3, {"-o"}, {});
  if (a.Positionals().empty() || !a.Has("-o")) Fail("cartoon build wants FRAMES... -o FILE");
  std::string bytes;
  try {
    bytes = BuildCartoon(a.Positionals());
  } catch (const std::runtime_error& e) {
    Fail(e.what());
  }
  const std::string out = *a.Get("-o");
  std::ofstream f(out, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  if (!f.flush()) Fail("cannot write " + out);
  return 0;
}

// Subcommand parsers read arguments from index 2 on; cartoon starts at 3, after its own "build"
// word.
int Run(int argc, char** argv) {
  if (argc < 2) Fail(std::string("no command\n") + kUsage);
  std::string cmd = argv[1];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (cmd == "build") return Build(argc, argv);
  if (cmd == "compile") return Compile(argc, argv);
  if (cmd == "list") return List(argc, argv);
  if (cmd == "extract") return Extract(argc, argv);
  if (cmd == "dump") return Dump(argc, argv);
  if (cmd == "check") return Check(argc, argv);
  if (cmd == "cartoon") return Cartoon(argc, argv);
  Fail("unknown command " + cmd);
}

}  // namespace
}  // namespace folio

// Every Failure or other exception exits with 1; Check returns its status 2 itself. A message
// already ending in a newline, such as the usage text, gets no extra one.
int main(int argc, char** argv) {
  try {
    return folio::Run(argc, argv);
  } catch (const folio::Failure& f) {
    std::string m = f.message;
    // One line on stderr (usage text aside).
    std::cerr << "folio-pack: " << m << (m.empty() || m.back() != '\n' ? "\n" : "");
  } catch (const std::exception& e) {
    std::cerr << "folio-pack: " << e.what() << "\n";
  }
  return 1;
}
