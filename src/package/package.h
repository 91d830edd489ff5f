// The embedded file package: a publication's script and every file it embeds,
// appended to the player executable or kept in a file of its own.
//
// Layout (all integers little-endian): entry data anywhere in the file; at
// V + 213 the directory block (i32 directory length, then a zlib stream that
// inflates to that many bytes); the last four bytes of the file hold V.
//
// Entry names and every text of the directory are code-page bytes. Paths on
// the Linux side (the package file, the extraction and executable folders,
// the paths returned for extracted files) are native (UTF-8) paths.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_stream.h"

namespace folio {

// Entry kinds with a treatment of their own; any other value is an ordinary
// file.
enum PackageEntryKind : uint8_t {
  kEntryOrdinary = 0,
  kEntryPicture = 3,   // width, height and alpha are known
  kEntryFont = 6,      // extracted under a unique name and installed at start
  kEntryPlugin = 10,   // extracted under a unique name and loaded at start
  kEntrySupport = 11,  // extracted under its own name at start (stored size > 0)
  kEntryPlugin2 = 16,  // treated as kEntryPlugin
};

// Extraction option bits (EXTRACTOP=).
enum ExtractOption : uint8_t {
  kExtractToExeFolder = 1,
  kExtractToWindowsFolder = 2,
  kExtractToTempFolder = 4,
  kExtractToNamedFolder = 8,
  kExtractHidden = 64,         // no such attribute on Linux: ignored
  kExtractDeleteAtExit = 128,  // delete extracted files at clean-up
};
constexpr uint8_t kDefaultExtractOptions = kExtractToTempFolder | kExtractDeleteAtExit;

// The prefix by which a publication names an embedded file.
inline constexpr std::string_view kEmbeddedPrefix = "embedded:\\\\\\";
// The publication script's entry name.
inline constexpr std::string_view kScriptEntryName = "RUNTIME.PUB";

// One directory record.
struct PackageEntry {
  std::string name;  // code-page bytes
  uint8_t kind = kEntryOrdinary;
  int32_t unpacked_size = 0;  // > 0: zlib data inflating to this; <= 0: stored
  int32_t offset = 0;         // absolute file offset of the data
  int32_t stored_size = 0;    // bytes of data in the file
  int32_t width = 0;          // kind 3 only
  int32_t height = 0;         // kind 3 only
  uint8_t alpha = 0;          // kind 3 only; 1: four 8-bit samples per pixel

  // Set once this program wrote the file into the extraction folder.
  bool extracted = false;
  // Where it was written (native path); empty when not extracted.
  std::string extracted_path;

  bool Compressed() const { return unpacked_size > 0; }
  // Bytes the entry's data yields when read.
  uint64_t DataSize() const {
    return Compressed() ? static_cast<uint64_t>(unpacked_size)
                        : static_cast<uint64_t>(stored_size < 0 ? 0 : stored_size);
  }
};

// The settings the directory carries (its fields before the records).
struct PackageSettings {
  int32_t key = 0;
  // As stored: 0 normal, 1 single-page test, 2 debug run, 3 debug run with a
  // start page. DebugMode() gives the value the player works with.
  uint8_t stored_debug_mode = 0;
  int32_t start_page = 1;  // stored only with debug mode 3
  // Present only when the debug mode is not 0.
  std::string debugger_folder;
  std::string function_folder;
  std::string tool_picture_folder;
  std::string icon_file;
  // 0 executable, 1 screen saver, 2 tray application; 3 after a short
  // directory (treated like 0 without a display change).
  uint8_t publication_kind = 0;
  bool single_instance = false;
  // Present only for publication kind 0; width/height/bits only with a change.
  bool display_change = false;
  int32_t display_width = 0;
  int32_t display_height = 0;
  uint8_t display_bits = 0;
  std::string splash;   // empty: no splash window
  std::string preview;  // present only for publication kind 1
  // True when the directory was read in its short form (fields from the
  // publication kind on absent).
  bool short_directory = false;

  // Mode 3 is kept in memory as 2.
  uint8_t DebugMode() const { return stored_debug_mode == 3 ? 2 : stored_debug_mode; }
  bool DebuggerRequested() const { return stored_debug_mode > 0; }
  bool HasStartPage() const { return stored_debug_mode == 3; }
  bool HasDebugFolders() const { return stored_debug_mode != 0; }
  bool HasKindFields() const { return !short_directory; }
  bool HasDisplayChangeField() const { return !short_directory && publication_kind == 0; }
  bool HasDisplaySize() const { return HasDisplayChangeField() && display_change; }
  bool HasPreview() const { return !short_directory && publication_kind == 1; }
};

// Text helpers for Windows-style names (both "\" and "/" separate folders;
// ":" ends a drive).
// The part after the last "\", "/" or ":".
std::string EntryFileNamePart(std::string_view name);
// The extension of the file-name part, without its dot; empty when none.
std::string EntryExtension(std::string_view name);
// The file-name part if it is safe to create inside a folder (not empty, not
// "." or "..", no NUL byte); empty otherwise.
std::string SafeFileNamePart(std::string_view name);

struct LocateResult {
  // 1 extracted now, 2 already present (or found on disk), 0 not found or
  // incomplete, 100 failure.
  int code = 0;
  std::string path;  // native path
  int error = 0;     // with code 0: the file error code (2: not found)
};

struct ExtractResult {
  int code = 0;  // 1 extracted, 2 already present, 0 incomplete, 100 failure
  std::string path;
};

// Result of reading an entry: 0 success, 1 no such entry, 2 failure.
struct ReadResult {
  int code = 0;
  std::string data;
};

struct StreamResult {
  int code = 0;  // 0 success, 1 no such entry, 2 failure
  std::unique_ptr<ByteStream> stream;
  uint64_t length = 0;  // bytes the stream yields
};

// Extract-to-file outcome: ok, or the message the caller stores in
// [LastError] (message 303 for a missing entry).
struct ExtractToFileResult {
  bool ok = false;
  std::string error;  // code-page text
};

// Byte source behind a package (a file, or bytes in memory).
class PackageSource {
 public:
  virtual ~PackageSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads up to n bytes at offset; returns the count, or -1 on an I/O error.
  virtual int64_t ReadAt(uint64_t offset, void* buf, size_t n) const = 0;
};

class Package {
 public:
  struct OpenOptions {
    // True while the player switches to another publication: a file whose
    // name ends in ".pkg" then has the short directory.
    bool switching = false;
  };

  // Lookup scope: only the script loader may see "RUNTIME.PUB".
  enum class Lookup { kPublication, kLoader };

  Package();
  ~Package();  // closes the file; deletes nothing (see Cleanup)
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  // Opens the package at `path` and reads its directory. 0, or 100 when the
  // file holds no valid package. Any previous package is closed first (call
  // Cleanup before to delete its extracted files). Acting on the settings
  // (icon file, single-instance test, display change) is the caller's part.
  int Open(const std::string& path, const OpenOptions& options);
  int Open(const std::string& path) { return Open(path, OpenOptions{}); }
  // The same over bytes in memory (`name` plays the file name's part for the
  // ".pkg" rule).
  int OpenMemory(std::string data, const std::string& name, const OpenOptions& options);
  int OpenMemory(std::string data) { return OpenMemory(std::move(data), "", OpenOptions{}); }

  bool IsOpen() const { return open_; }
  const std::string& Path() const { return path_; }
  const PackageSettings& Settings() const { return settings_; }
  // Records newest first (the directory's last record is first).
  const std::vector<PackageEntry>& Entries() const { return entries_; }
  std::vector<PackageEntry>& MutableEntries() { return entries_; }

  // Settings decided by start-up.
  void SetExtractionFolder(std::string folder) { extraction_folder_ = std::move(folder); }
  const std::string& ExtractionFolder() const { return extraction_folder_; }
  void SetExecutableFolder(std::string folder) { executable_folder_ = std::move(folder); }
  const std::string& ExecutableFolder() const { return executable_folder_; }
  void SetExtractOptions(uint8_t options) { extract_options_ = options; }
  uint8_t ExtractOptions() const { return extract_options_; }

  // Turns a publication file name (code page, Windows style) into a native
  // path. Default: UTF-8 with "\" as "/". Start-up installs the drive map.
  using NameToPath = std::function<std::string(std::string_view name)>;
  void SetNameToPath(NameToPath f) { name_to_path_ = std::move(f); }
  std::string NameToNativePath(std::string_view name) const;

  // Hooks for the font and plug-in steps (set by the player).
  // install_font: register the file; true on success.
  std::function<bool(const std::string& path)> install_font;
  // remove_font: unregister the file before it is deleted.
  std::function<void(const std::string& path)> remove_font;
  // fonts_changed: at least one font was installed or removed.
  std::function<void()> fonts_changed;
  // load_plugin: load a plug-in from `path`; the result is reported there.
  std::function<int(const std::string& path)> load_plugin;

  // Newest record whose name equals `name` (case ignored); retried with "/"
  // replaced by "\". Null when none.
  PackageEntry* FindEntry(std::string_view name, Lookup scope = Lookup::kPublication);
  // The name of the entry whose name is ":" + name or whose file-name part
  // equals name (case ignored); otherwise name unchanged.
  std::string ResolveBareName(std::string_view name) const;
  // Package first (extracted under its own name), then the executable's
  // folder tree, then the path as given.
  LocateResult LocateFile(std::string_view name);

  // Extracts into the extraction folder, under a unique name when asked.
  ExtractResult ExtractEntry(PackageEntry& entry, bool unique_name);
  // Deletes the extracted copy of the named entry, if this program made it.
  void DeleteExtractedCopy(std::string_view name);

  // Reads the whole entry.
  ReadResult ReadEntry(std::string_view name, Lookup scope = Lookup::kPublication);
  ReadResult ReadEntry(const PackageEntry& entry);
  // Opens the entry as a stream (stored: a window of the file; compressed: an
  // inflater). Each stream reads at its own offsets and keeps the file open,
  // so streams never disturb one another.
  StreamResult OpenEntryStream(std::string_view name, Lookup scope = Lookup::kPublication);
  StreamResult OpenEntryStream(const PackageEntry& entry);
  // Reads the stored bytes of an entry from `position`: the count read; 0
  // when the position is past the end; -2 no such entry; -100 read failure.
  int64_t ReadPart(std::string_view name, int64_t position, void* buf, int64_t count);
  // Writes the entry's data to `destination` (native path; replaced through a
  // temporary file).
  ExtractToFileResult ExtractToFile(std::string_view name, const std::string& destination,
                                    Lookup scope = Lookup::kPublication);

  // Start-up steps: extract and install every font; extract support files and
  // load every plug-in.
  void InstallFonts();
  void LoadPlugins();

  // Closes the package and frees the list. Extracted files are deleted when
  // `delete_extracted` is set and option 128 is on; fonts always (removed
  // through remove_font first).
  void Cleanup(bool delete_extracted);

 private:
  int OpenSource(std::shared_ptr<PackageSource> source, const std::string& name,
                 const OpenOptions& options);
  void Close();

  // Shared with the entry streams, which keep it alive.
  std::shared_ptr<PackageSource> source_;
  bool open_ = false;
  std::string path_;
  PackageSettings settings_;
  std::vector<PackageEntry> entries_;
  std::string extraction_folder_;
  std::string executable_folder_;
  uint8_t extract_options_ = kDefaultExtractOptions;
  NameToPath name_to_path_;
};

// Writes a package: entry data (stored or compressed, whichever is smaller),
// the 213-byte gap, the directory and V. Offsets are absolute, counted from
// the start of the output, which may already hold `base_offset` bytes (a
// player executable).
class PackageWriter {
 public:
  enum class Compression { kAuto, kStore, kCompress };

  // `fd` is an open file; the writer writes at absolute positions from
  // `base_offset` on.
  PackageWriter(int fd, uint64_t base_offset);

  // Adds an entry with its data. False (and *error) on a write failure or
  // data too large for the format.
  bool AddEntry(const std::string& name, uint8_t kind, std::string_view data,
                std::string* error, Compression compression = Compression::kAuto,
                int32_t width = 0, int32_t height = 0, uint8_t alpha = 0);
  // Adds a record whose data the caller placed in the file itself.
  void AddRecord(const PackageEntry& record) { records_.push_back(record); }
  // Current end of the output (the next entry's offset).
  uint64_t Position() const { return position_; }
  // Moves the end of the output forward (after the caller wrote data itself).
  void SetPosition(uint64_t position) { position_ = position; }

  // Writes the gap, the directory and V.
  bool Finish(const PackageSettings& settings, std::string* error);

 private:
  bool WriteAll(const void* data, size_t n, std::string* error);
  int fd_;
  uint64_t position_;
  std::vector<PackageEntry> records_;
};

// The uncompressed directory for these settings and records (in directory
// order, oldest first).
std::string EncodeDirectory(const PackageSettings& settings,
                            const std::vector<PackageEntry>& records);

}  // namespace folio
