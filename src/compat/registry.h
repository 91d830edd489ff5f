// A persistent stand-in for the Windows registry.
//
// The store is one REGEDIT4 text file:
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Maker\App]
//   @="default value"
//   "Name"="text with \\ and \" escaped"
//   "Count"=dword:0000002a
//   "Blob"=hex:01,02,ff
// It is loaded on first use, read again when another process has replaced
// it, and rewritten on every change (temporary file, then rename). A string
// holding CR, LF or NUL is written as hex(1): so that it survives the file.
// Lines that cannot be read are skipped; the file as it was is copied to
// "<store>.bad" before the first rewrite drops them. Key and value names
// compare without regard to case (code-page rules) and keep the case they
// were created with. All member functions are thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio::compat {

enum class RegRoot {
  kClassesRoot,
  kCurrentUser,
  kLocalMachine,
  kUsers,
  kCurrentConfig,
  kPerformanceData,
  kDynData,
};

// "HKEY_CURRENT_USER", ...
const char* RegRootName(RegRoot root);
// The root whose full name equals text without regard to case (surrounding
// blanks ignored); nullopt for any other text.
std::optional<RegRoot> ParseRegRoot(std::string_view text);

// Value types (numbers as the platform has them).
constexpr uint32_t kRegNone = 0;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegMultiSz = 7;
constexpr uint32_t kRegQword = 11;

struct RegValue {
  uint32_t type = kRegSz;
  // kRegSz and kRegExpandSz: the text without a terminating NUL. kRegDword:
  // 4 bytes, little-endian. Others (kRegMultiSz included): the raw bytes.
  std::string data;

  static RegValue String(std::string_view s) { return {kRegSz, std::string(s)}; }
  static RegValue Binary(std::string_view b) { return {kRegBinary, std::string(b)}; }
  static RegValue Dword(uint32_t v);
  // The 32-bit number of a kRegDword value (missing bytes count as 0).
  uint32_t AsDword() const;
  bool operator==(const RegValue&) const = default;
};

// Every operation returns 0 or a Windows error code: 2 key or value not
// found, 87 bad name (a name holding CR, LF or NUL, or deleting a root), 5
// when the store exists but cannot be read (it is then never overwritten), or
// the code of a failed write (the change is then undone in memory too).
// Key paths use "\" between keys; empty keys in a path are ignored and an
// empty path names the root itself. An empty value name is the default value.
class Registry {
 public:
  // store_path: the Linux path of the REGEDIT4 file.
  explicit Registry(std::string store_path);
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // The process-wide store: "<data folder>/registry.reg" (the data folder as
  // it is at the first call).
  static Registry& Default();

  const std::string& StorePath() const { return path_; }

  // 0 when the key exists (a root always exists), else 2.
  int OpenKey(RegRoot root, std::string_view key) const;
  // Creates the key and its missing parents; 0 when it exists already.
  int CreateKey(RegRoot root, std::string_view key);
  int ReadValue(RegRoot root, std::string_view key, std::string_view name,
                RegValue* out) const;
  // Creates the key when missing, then sets the value (its stored name keeps
  // the case of the first writer).
  int WriteValue(RegRoot root, std::string_view key, std::string_view name,
                 const RegValue& value);
  int DeleteValue(RegRoot root, std::string_view key, std::string_view name);
  // Deletes the key with all its subkeys.
  int DeleteKey(RegRoot root, std::string_view key);
  // Names of the direct subkeys / of the values, in name order (as created).
  std::vector<std::string> SubKeyNames(RegRoot root, std::string_view key) const;
  std::vector<std::string> ValueNames(RegRoot root, std::string_view key) const;

  // The file's text for the current content (what the next write stores).
  std::string Serialize() const;
  // Drops the loaded content; the next operation reads the file again.
  void Reload();

 private:
  struct Impl;
  std::string path_;
  mutable std::mutex mu_;
  mutable std::shared_ptr<Impl> impl_;
};

}  // namespace folio::compat
