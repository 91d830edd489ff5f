/*
 * Keeps registry keys and values in memory and stores them in a REGEDIT4-format text file. Each
 * public Registry call takes the mutex and calls EnsureLoaded, which rereads the file when its
 * stat signature has changed, then works on the Impl map keyed by upper-cased full path. Changing
 * calls record the prior state of every key they touch in an Undo list; when Save fails, that list
 * puts the map back. Save writes through a temporary file and a rename, first copying the loaded
 * text to "<store>.bad" when Parse met lines it could not read. Names compare without case but
 * keep their first-written spelling.
 */
#include "compat/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>

#include "common/codepage.h"
#include "compat/data_folder.h"
#include "compat/win_errors.h"

namespace folio::compat {
namespace {

constexpr const char* kRootNames[] = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",      "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_CURRENT_CONFIG", "HKEY_PERFORMANCE_DATA", "HKEY_DYN_DATA",
};
// A store larger than this is not a registry file we wrote: refuse it.
constexpr off_t kMaxStoreSize = 64 << 20;

struct ValueEntry {
  std::string name;  // as first written
  RegValue value;
};

struct KeyData {
  std::string path;                          // full path with root, as created
  std::map<std::string, ValueEntry> values;  // by upper-cased name
};

bool HasBadChar(std::string_view s) {
  // The view is given length 3 so the NUL is part of the set; CR, LF or NUL would break the
  // line-based file.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A CR is stripped only from the end, where a CRLF line leaves it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Splits a key path into its non-empty keys.
std::vector<std::string> SplitKey(std::string_view key) {
  std::vector<std::string> parts;
  size_t i = 0;
  // Empty parts are skipped: "a\\b\" gives {a, b}. Both "" and "\" give no parts, which means the
  // root itself.
  while (i <= key.size()) {
    size_t j = key.find('\\', i);
    if (j == std::string_view::npos) j = key.size();
    if (j > i) parts.emplace_back(key.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    // Only "\" and the quote are escaped; ParseQuoted reverses this by taking the character after
    // any "\" literally.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

const char kHex[] = "0123456789abcdef";

void AppendHexBytes(std::string* out, std::string_view bytes) {
  // col starts as the length of out after its last newline. DataText passes only the type prefix,
  // so "hex:" starts it at 4. After each comma, once col reaches 76 the line goes on with "\",
  // CRLF and two spaces, and col restarts at 2. No comma follows the last byte.
  size_t col = out->size() - (out->rfind('\n') == std::string::npos ? 0 : out->rfind('\n') + 1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    *out += kHex[b >> 4];
    *out += kHex[b & 15];
    col += 2;
    if (i + 1 < bytes.size()) {
      *out += ',';
      ++col;
      if (col >= 76) {
        *out += "\\\r\n  ";
        col = 2;
      }
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses a quoted text at the start of s; returns the rest after the closing
// quote, or nullopt.
std::optional<std::string_view> ParseQuoted(std::string_view s, std::string* out) {
  if (s.empty() || s[0] != '"') return std::nullopt;
  out->clear();
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') return s.substr(i + 1);
    // An escaped quote does not close the text. A text with no closing quote gives nullopt.
    if (c == '\\' && i + 1 < s.size()) c = s[++i];
    *out += c;
  }
  return std::nullopt;
}

bool ParseHexBytes(std::string_view s, std::string* out) {
  out->clear();
  s = Trim(s);
  // Nothing after "hex:" is a valid empty value.
  if (s.empty()) return true;
  size_t i = 0;
  while (true) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    int v = 0, digits = 0;
    while (i < s.size() && HexDigit(s[i]) >= 0 && digits < 2) v = v * 16 + HexDigit(s[i++]), ++digits;
    if (digits == 0) return false;
    out->push_back(static_cast<char>(v));
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i == s.size()) return true;
    if (s[i++] != ',') return false;
  }
}

// Parses the data after "=" of a value line.
bool ParseData(std::string_view s, RegValue* out) {
  s = Trim(s);
  if (!s.empty() && s[0] == '"') {
    std::string text;
    auto rest = ParseQuoted(s, &text);
    if (!rest || !Trim(*rest).empty()) return false;
    *out = RegValue::String(text);
    return true;
  }
  if (s.substr(0, 6) == "dword:") {
    std::string_view digits = s.substr(6);
    // At most 8 hex digits, so the value fits in 32 bits: "dword:ff" gives 255.
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t v = 0;
    for (char c : digits) {
      if (HexDigit(c) < 0) return false;
      v = v * 16 + HexDigit(c);
    }
    *out = RegValue::Dword(v);
    return true;
  }
  uint32_t type = kRegBinary;
  if (s.substr(0, 4) == "hex:") {
    s.remove_prefix(4);
  } else if (s.substr(0, 4) == "hex(") {
    size_t close = s.find("):");
    // The type needs 1 to 8 hex digits between "hex(" and "):". close == 4 means there are none,
    // and close > 12 means there are more than 8.
    if (close == std::string_view::npos || close == 4 || close > 12) return false;
    type = 0;
    for (char c : s.substr(4, close - 4)) {
      if (HexDigit(c) < 0) return false;
      type = type * 16 + HexDigit(c);
    }
    s.remove_prefix(close + 2);
  } else {
    return false;
  }
  RegValue v{type, {}};
  if (!ParseHexBytes(s, &v.data)) return false;
  // Text types carry their terminating NUL in the file.
  if ((type == kRegSz || type == kRegExpandSz) && !v.data.empty() && v.data.back() == '\0')
    v.data.pop_back();
  *out = std::move(v);
  return true;
}

std::string DataText(const RegValue& v) {
  std::string out;
  switch (v.type) {
    case kRegSz:
      // A text holding CR, LF or NUL cannot be quoted on one line, so it is written as hex(1) with
      // its NUL.
      if (!HasBadChar(v.data)) return Quote(v.data);
      out = "hex(1):";
      AppendHexBytes(&out, v.data + std::string(1, '\0'));
      return out;
    case kRegExpandSz:
      out = "hex(2):";
      AppendHexBytes(&out, v.data + std::string(1, '\0'));
      return out;
    case kRegDword:
      // The dword: form is used only for exactly 4 bytes; other sizes fall through to the generic
      // hex(<type>) form below.
      if (v.data.size() == 4) {
        char buf[16];
        snprintf(buf, sizeof buf, "dword:%08x", v.AsDword());
        return buf;
      }
      break;
    case kRegBinary:
      out = "hex:";
      AppendHexBytes(&out, v.data);
      return out;
  }
  char buf[24];
  // The type number is written in hex, which is what ParseData reads, so any type and size can be
  // written and read back.
  snprintf(buf, sizeof buf, "hex(%x):", v.type);
  out = buf;
  AppendHexBytes(&out, v.data);
  return out;
}

struct FileSig {
  bool exists = false;
  int error = 0;  // errno of the failed stat
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  // Device, inode, size and modification time identify one version of the file; the errno field is
  // not compared.
  bool operator==(const FileSig& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

FileSig Signature(const std::string& path) {
  FileSig s;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
  } else {
    s.error = errno;
  }
  return s;
}

// Writes bytes to path through a temporary file in the same folder and a
// rename; returns 0 or a Windows error code.
int WriteAtomically(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // mkstemp replaces the six X's. The file sits in the store's own folder, so the rename stays on
  // one file system and swaps the name in one step.
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return WinErrorFromErrno(errno);
  size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // fsync comes before the rename so the new text is on disk before it takes the store's name. On
  // any failure the temporary file is removed and the old store stays in place.
  if (!err && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && !err) err = errno;
  if (!err && rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (err) {
    unlink(tmp.c_str());
    return WinErrorFromErrno(err);
  }
  return 0;
}

}  // namespace

RegValue RegValue::Dword(uint32_t v) {
  std::string d(4, '\0');
  // Little-endian: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) d[i] = static_cast<char>((v >> (8 * i)) & 0xff);
  return {kRegDword, d};
}

uint32_t RegValue::AsDword() const {
  uint32_t v = 0;
  // Data shorter than 4 bytes gives zero for the missing high bytes.
  for (size_t i = 0; i < 4 && i < data.size(); ++i)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
  return v;
}

// The enum value is used directly as an index into kRootNames, so the enum's order and the table's
// order go together.
const char* RegRootName(RegRoot root) { return kRootNames[static_cast<int>(root)]; }

std::optional<RegRoot> ParseRegRoot(std::string_view text) {
  text = Trim(text);
  // Matches one of the seven root names, without case, after trimming.
  for (int i = 0; i < 7; ++i)
    if (SameText(text, kRootNames[i])) return static_cast<RegRoot>(i);
  return std::nullopt;
}

struct Registry::Impl {
  std::map<std::string, KeyData> keys;  // by upper-cased full path
  bool loaded = false;
  // Set when the file exists but could not be read. Every call then returns 5 until the signature
  // changes, and because each changing call returns before Save, such a store is never
  // overwritten.
  bool unreadable = false;
  FileSig sig;
  std::string bad_original;  // file text when it had lines we could not read
  // Set once ".bad" is written, so it is written at most once per load.
  bool bad_saved = false;

  using Undo = std::vector<std::pair<std::string, std::optional<KeyData>>>;

  // Joins the first n parts: root HKEY_CURRENT_USER with parts {Software, X} and n = 1 gives
  // "HKEY_CURRENT_USER\Software".
  static std::string FullPath(RegRoot root, const std::vector<std::string>& parts, size_t n) {
    std::string p = RegRootName(root);
    for (size_t i = 0; i < n; ++i) p += "\\" + parts[i];
    return p;
  }

  // Only the first snapshot of each key is kept, so a rollback restores the state from before the
  // whole operation. A nullopt snapshot marks a key that did not exist and is to be erased.
  void Remember(Undo* undo, const std::string& upper) {
    for (const auto& u : *undo)
      if (u.first == upper) return;
    auto it = keys.find(upper);
    undo->emplace_back(upper, it == keys.end() ? std::nullopt : std::optional<KeyData>(it->second));
  }

  void Rollback(Undo& undo) {
    // Snapshots are undone in reverse order of recording.
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
      if (it->second)
        keys[it->first] = std::move(*it->second);
      else
        keys.erase(it->first);
    }
  }

  // Creates the key and its parents; returns its data.
  KeyData& Create(RegRoot root, const std::vector<std::string>& parts, Undo* undo) {
    KeyData* last = nullptr;
    // n starts at 1 when there are parts, so the bare root entry is created only for an empty
    // path. Traced: {A, B} creates "ROOT\A" and then "ROOT\A\B". The returned reference stays
    // valid because std::map insertions move no elements.
    for (size_t n = (parts.empty() ? 0 : 1); n <= parts.size(); ++n) {
      std::string path = FullPath(root, parts, n);
      std::string upper = UpperCase(path);
      auto it = keys.find(upper);
      if (it == keys.end()) {
        Remember(undo, upper);
        it = keys.emplace(upper, KeyData{path, {}}).first;
      }
      last = &it->second;
    }
    return *last;
  }

  void Parse(std::string_view text) {
    keys.clear();
    bool bad = false;
    KeyData* current = nullptr;
    bool header_seen = false;
    size_t pos = 0;
    // next_line splits on LF and drops one trailing CR; after the last line pos lies past the end.
    auto next_line = [&](std::string_view* line) {
      if (pos >= text.size()) return false;
      size_t eol = text.find('\n', pos);
      if (eol == std::string_view::npos) eol = text.size();
      *line = text.substr(pos, eol - pos);
      if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
      pos = eol + 1;
      return true;
    };
    std::string_view raw;
    while (next_line(&raw)) {
      std::string_view line = Trim(raw);
      if (line.empty() || line[0] == ';') continue;
      // The first line that is neither blank nor a comment must be "REGEDIT4". Otherwise the file
      // is marked bad, but that line is still read as a key or value line.
      if (!header_seen) {
        header_seen = true;
        if (line == "REGEDIT4") continue;
        bad = true;
      }
      if (line[0] == '[') {
        current = nullptr;
        size_t close = line.rfind(']');
        std::string_view path = close == std::string_view::npos ? "" : line.substr(1, close - 1);
        size_t slash = path.find('\\');
        auto root = ParseRegRoot(path.substr(0, slash));
        // A header must start with a known root and end with "]". When it does not, current stays
        // null, so the value lines under it are counted bad too.
        if (!root || close != line.size() - 1) {
          bad = true;
          continue;
        }
        std::vector<std::string> parts =
            SplitKey(slash == std::string_view::npos ? "" : path.substr(slash + 1));
        Undo ignored;
        // Parents are created as well. The undo list is thrown away because loading never saves.
        current = &Create(*root, parts, &ignored);
        continue;
      }
      // A value line: "name"=data or @=data; hex data may go on over lines
      // that end in "\".
      std::string joined(line);
      // Continuation lines are joined only for hex data, and joining stops at the end of the text.
      while (!joined.empty() && joined.back() == '\\' && joined.find("=hex") != std::string::npos) {
        joined.pop_back();
        std::string_view more;
        if (!next_line(&more)) break;
        joined += Trim(more);
      }
      std::string_view l = joined;
      std::string name;
      // "@" is the default value, stored under an empty name; Serialize writes an empty name back
      // as "@".
      if (l[0] == '@') {
        l.remove_prefix(1);
      } else {
        auto rest = ParseQuoted(l, &name);
        if (!rest) {
          bad = true;
          continue;
        }
        l = *rest;
      }
      l = Trim(l);
      RegValue value;
      if (!current || l.empty() || l[0] != '=' || !ParseData(l.substr(1), &value)) {
        bad = true;
        continue;
      }
      // When a key repeats a value name, the later line's data wins and the first spelling stays.
      std::string upper = UpperCase(name);
      auto it = current->values.find(upper);
      if (it == current->values.end())
        current->values.emplace(upper, ValueEntry{name, std::move(value)});
      else
        it->second.value = std::move(value);
    }
    // The whole text is kept when any line was bad, so Save can copy it to ".bad" before the
    // rewrite drops those lines.
    bad_original = bad ? std::string(text) : std::string();
    bad_saved = false;
  }

  // Loads the store when it is not loaded or the file changed. Returns 0, or
  // 5 when the file is there but cannot be read.
  int EnsureLoaded(const std::string& path) {
    FileSig now = Signature(path);
    // An unchanged signature returns the cached result, including a cached unreadable state.
    if (loaded && now == sig) return unreadable ? winerr::kAccessDenied : 0;
    loaded = true;
    sig = now;
    unreadable = false;
    keys.clear();
    bad_original.clear();
    if (!now.exists) {
      // A store that exists but cannot be looked at must not be replaced.
      unreadable = now.error != ENOENT;
      return unreadable ? winerr::kAccessDenied : 0;
    }
    std::string text;
    bool ok = now.size <= kMaxStoreSize;
    int fd = ok ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    ok = fd >= 0;
    if (ok) {
      size_t done = 0;
      // The buffer is one byte larger than the stat size so growth is noticed; it grows by 4096
      // when full. Going past kMaxStoreSize counts as a failed read.
      text.resize(static_cast<size_t>(now.size) + 1);
      while (true) {
        if (done == text.size()) text.resize(done + 4096);
        ssize_t n = read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
        if (done > static_cast<size_t>(kMaxStoreSize)) {
          ok = false;
          break;
        }
      }
      text.resize(done);
      close(fd);
    }
    if (!ok) {
      unreadable = true;
      return winerr::kAccessDenied;
    }
    Parse(text);
    return 0;
  }

  std::string Serialize() const {
    // Keys come out in the map's order of upper-cased paths, so a parent, being a prefix, always
    // comes before its children.
    std::string out = "REGEDIT4\r\n\r\n";
    for (const auto& [upper, key] : keys) {
      out += "[" + key.path + "]\r\n";
      for (const auto& [vupper, v] : key.values) {
        out += v.name.empty() ? std::string("@") : Quote(v.name);
        out += '=';
        out += DataText(v.value);
        out += "\r\n";
      }
      out += "\r\n";
    }
    return out;
  }

  // Writes the store; on failure the changes in undo are taken back.
  int Save(const std::string& path, Undo& undo) {
    int err = 0;
    if (!bad_original.empty() && !bad_saved) {
      // Keep what the rewrite is about to drop.
      err = WriteAtomically(path + ".bad", bad_original);
      if (!err) bad_saved = true;
    }
    if (!err) err = WriteAtomically(path, Serialize());
    if (err) {
      Rollback(undo);
      return err;
    }
    // The signature is taken after our own write, so the next EnsureLoaded does not reread the
    // file just written.
    sig = Signature(path);
    return 0;
  }

  const KeyData* Find(RegRoot root, std::string_view key) const {
    // The key text is normalised through SplitKey, so "a\\b\" and "A\B" find the same entry.
    auto it = keys.find(UpperCase(FullPath(root, SplitKey(key), SplitKey(key).size())));
    return it == keys.end() ? nullptr : &it->second;
  }
};

namespace {

bool BadKey(const std::vector<std::string>& parts) {
  for (const auto& p : parts)
    if (HasBadChar(p)) return true;
  return false;
}

}  // namespace

Registry::Registry(std::string store_path)
    : path_(std::move(store_path)), impl_(std::make_shared<Impl>()) {}

Registry& Registry::Default() {
  // A function-local static built on first use, from the data folder chosen at that moment; a
  // later SetDataFolder does not move it.
  static Registry registry(DataFolder() + "/registry.reg");
  return registry;
}

int Registry::OpenKey(RegRoot root, std::string_view key) const {
  std::lock_guard lock(mu_);
  if (int e = impl_->EnsureLoaded(path_)) return e;
  // An empty key path names the root and opens even when no entry exists for it.
  if (SplitKey(key).empty()) return 0;
  return impl_->Find(root, key) ? 0 : winerr::kFileNotFound;
}

int Registry::CreateKey(RegRoot root, std::string_view key) {
  std::vector<std::string> parts = SplitKey(key);
  if (BadKey(parts)) return winerr::kInvalidParameter;
  std::lock_guard lock(mu_);
  if (int e = impl_->EnsureLoaded(path_)) return e;
  // Nothing is saved when the key already exists or the path is empty.
  if (parts.empty() || impl_->Find(root, key)) return 0;
  Impl::Undo undo;
  impl_->Create(root, parts, &undo);
  return impl_->Save(path_, undo);
}

int Registry::ReadValue(RegRoot root, std::string_view key, std::string_view name,
                        RegValue* out) const {
  std::lock_guard lock(mu_);
  if (int e = impl_->EnsureLoaded(path_)) return e;
  const KeyData* k = impl_->Find(root, key);
  if (!k) return winerr::kFileNotFound;
  auto it = k->values.find(UpperCase(name));
  if (it == k->values.end()) return winerr::kFileNotFound;
  if (out) *out = it->second.value;
  return 0;
}

int Registry::WriteValue(RegRoot root, std::string_view key, std::string_view name,
                         const RegValue& value) {
  std::vector<std::string> parts = SplitKey(key);
  if (BadKey(parts) || HasBadChar(name)) return winerr::kInvalidParameter;
  std::lock_guard lock(mu_);
  if (int e = impl_->EnsureLoaded(path_)) return e;
  Impl::Undo undo;
  KeyData& k = impl_->Create(root, parts, &undo);
  // For a key that already existed this records its values before the change. For a new key,
  // Create already recorded nullopt, so this call adds nothing.
  impl_->Remember(&undo, UpperCase(k.path));
  std::string upper = UpperCase(name);
  auto it = k.values.find(upper);
  if (it == k.values.end())
    k.values.emplace(upper, ValueEntry{std::string(name), value});
  else
    it->second.value = value;
  return impl_->Save(path_, undo);
}

int Registry::DeleteValue(RegRoot root, std::string_view key, std::string_view name) {
  std::lock_guard lock(mu_);
  if (int e = impl_->EnsureLoaded(path_)) return e;
  const KeyData* found = impl_->Find(root, key);
  if (!found) return winerr::kFileNotFound;
  std::string kupper = UpperCase(found->path);
  // The key is known to exist, so operator[] only returns a writable reference to it.
  KeyData& k = impl_->keys[kupper];
  auto it = k.values.find(UpperCase(name));
  if (it == k.values.end()) return winerr::kFileNotFound;
  Impl::Undo undo;
  impl_->Remember(&undo, kupper);
  k.values.erase(it);
  return impl_->Save(path_, undo);
}

int Registry::DeleteKey(RegRoot root, std::string_view key) {
  if (SplitKey(key).empty()) return winerr::kInvalidParameter;
  std::lock_guard lock(mu_);
  if (int e = impl_->EnsureLoaded(path_)) return e;
  const KeyData* found = impl_->Find(root, key);
  if (!found) return winerr::kFileNotFound;
  std::string upper = UpperCase(found->path);
  std::string prefix = upper + "\\";
  Impl::Undo undo;
  impl_->Remember(&undo, upper);
  // Sub-keys at every depth start with upper + "\" and lie next to each other in the map from
  // lower_bound onward. They are erased only after the loop so the iteration stays valid.
  for (auto it = impl_->keys.lower_bound(prefix);
       it != impl_->keys.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
    impl_->Remember(&undo, it->first);
  for (const auto& u : undo) impl_->keys.erase(u.first);
  return impl_->Save(path_, undo);
}

std::vector<std::string> Registry::SubKeyNames(RegRoot root, std::string_view key) const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  // A load failure gives an empty list, the same as a key with no sub-keys.
  if (impl_->EnsureLoaded(path_)) return out;
  std::vector<std::string> parts = SplitKey(key);
  std::string prefix = UpperCase(Impl::FullPath(root, parts, parts.size())) + "\\";
  for (auto it = impl_->keys.lower_bound(prefix);
       it != impl_->keys.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    // Entries with another "\" after the prefix are deeper sub-keys and are skipped. Names come
    // from each key's stored path, so they keep their first spelling, in upper-cased order.
    if (it->first.find('\\', prefix.size()) != std::string::npos) continue;
    out.push_back(it->second.path.substr(it->second.path.rfind('\\') + 1));
  }
  return out;
}

std::vector<std::string> Registry::ValueNames(RegRoot root, std::string_view key) const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  if (impl_->EnsureLoaded(path_)) return out;
  if (const KeyData* k = impl_->Find(root, key))
    for (const auto& [upper, v] : k->values) out.push_back(v.name);
  return out;
}

std::string Registry::Serialize() const {
  std::lock_guard lock(mu_);
  // A load error is ignored, and whatever the map holds is written out: only the header when
  // loading failed.
  impl_->EnsureLoaded(path_);
  return impl_->Serialize();
}

void Registry::Reload() {
  std::lock_guard lock(mu_);
  // Only the flag is cleared; the next call rereads the file whatever its signature.
  impl_->loaded = false;
}

}  // namespace folio::compat

