/*
 * Stores a publication's variables: a global TVarStringList owned by Variables and an optional
 * local store obtained through hooks_.local_store, with system variables and "#code" character
 * names behind both. Reads go through Lookup, which searches the locals and then the globals and
 * can reuse a VarLookupCache while the store epochs are unchanged. Writes go through
 * SetNormalized, which updates an existing line (converting to its declared type), forwards to a
 * system variable, or adds a global. SubstituteInto expands [name] references, including nested
 * ones, and NormalizeName and GetVariable rely on it for bracketed names. The commands below save,
 * load, clear and scan variables, and the free functions at the end forward to the process-wide
 * Vars() instance.
 */
#include "actions/variables.h"
#include "common/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "common/codepage.h"
#include "common/datetime.h"
#include "common/locale_settings.h"
#include "common/messages.h"
#include "compat/paths.h"
#include "compat/win_errors.h"
#include "package/package.h"

namespace folio {

// ---------------------------------------------------------------------------
// TVarStringList

size_t TVarStringList::KeyHash::operator()(std::string_view s) const {
  // Upper-cases each byte through the current code page before mixing it in, so keys that KeyEq
  // finds equal under SameText also hash alike.
  const CodePage& cp = CurrentCodePage();
  uint64_t h = 1469598103934665603ull;
  for (char c : s) {
    h ^= cp.Upper(static_cast<unsigned char>(c));
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

bool TVarStringList::KeyEq::operator()(std::string_view a, std::string_view b) const {
  return SameText(a, b);
}

// Creating or destroying a store changes the global epoch, so no VarLookupCache filled earlier
// still matches.
TVarStringList::TVarStringList() { BumpEpoch(); }
TVarStringList::~TVarStringList() { BumpEpoch(); }

// index_ maps a view of each line's own name to that line, so a key lives exactly as long as its
// line.
TVarStringList::Line* TVarStringList::Find(std::string_view name) {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &*it->second;
}

const TVarStringList::Line* TVarStringList::Find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &*it->second;
}

// Adding to the store searched last cannot hide a line that Lookup already found; it can only turn
// a miss into a hit. That is why only miss_epoch_ advances there, while adding to any other store
// bumps the full epoch.
TVarStringList::Line& TVarStringList::Add(std::string_view name, std::string value) {
  if (searched_last_)
    ++miss_epoch_;
  else
    BumpEpoch();
  lines_.push_back(Line{std::string(name), std::move(value), nullptr});
  auto it = std::prev(lines_.end());
  auto [pos, inserted] = index_.emplace(std::string_view(it->name), it);
  // The key compares case-insensitively, so adding "Count" when "count" exists drops the new line
  // and returns the old one with its value unchanged.
  if (!inserted) {  // a caller's mistake: keep the first, drop the copy
    lines_.pop_back();
    return *pos->second;
  }
  return *it;
}

bool TVarStringList::Remove(std::string_view name) {
  auto it = index_.find(name);
  if (it == index_.end()) return false;
  // The index entry is erased first, while the name its key views still exists.
  BumpEpoch();
  auto line = it->second;
  index_.erase(it);
  lines_.erase(line);
  return true;
}

void TVarStringList::Clear() {
  BumpEpoch();
  index_.clear();
  lines_.clear();
}

// Returns copies, so a caller may remove lines while walking the result, as ClearVariables does.
std::vector<std::string> TVarStringList::Names() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const auto& l : lines_) out.push_back(l.name);
  return out;
}

// ---------------------------------------------------------------------------
// Variables

namespace {

// Checking the length first skips the case-insensitive comparison for most names.
bool IsLastErrorName(std::string_view name) {
  return name.size() == 9 && SameText(name, "LastError");
}

// Position of the first "[" or "]" from `from`; npos when none.
size_t FindBracket(std::string_view s, size_t from = 0) {
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] == '[' || s[i] == ']') return i;
  return std::string_view::npos;
}

// Replaces non-overlapping matches from left to right. When `what` never occurs, s is left alone
// without being copied. Replacing "\r" with "[#13]" turns "a\rb" into "a[#13]b".
void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  std::string out;
  size_t from = 0;
  for (size_t at; (at = s.find(what, from)) != std::string::npos; from = at + what.size()) {
    out.append(s, from, at - from);
    out += with;
  }
  if (from == 0) return;
  out.append(s, from, std::string::npos);
  s = std::move(out);
}

}  // namespace

// The globals are marked as the store searched last, which lets Add on them advance only the miss
// epoch.
Variables::Variables() : host_(&NullSystemVariableHost()) { globals_.SetSearchedLast(); }
Variables::~Variables() = default;

void Variables::SetHost(SystemVariableHost* host) {
  host_ = host ? host : &NullSystemVariableHost();
}

void Variables::SetNow(NowFunction now) { now_ = std::move(now); }

double Variables::Now() const { return now_ ? now_() : SystemNow(); }

// Null when no hook is set or the hook returns no store.
TVarStringList* Variables::Locals() const {
  return hooks_.local_store ? hooks_.local_store(false) : nullptr;
}

// Locals shadow globals. A cached slot is reused only when the global epoch, the owner and the
// exact name all match; for a miss the miss epoch must match as well. The name test is
// case-sensitive, so "A" and "a" fill the cache separately.
VarSlot Variables::Lookup(std::string_view name, VarLookupCache* cache) {
  // The epoch also changes whenever another run becomes the current one, so
  // an unchanged epoch means the same local store.
  if (cache && cache->epoch == TVarStringList::Epoch() && cache->owner == this &&
      (cache->slot.line || cache->miss_epoch == TVarStringList::MissEpoch()) &&
      cache->name == name)
    return cache->slot;
  TVarStringList* loc = Locals();
  VarSlot slot;
  if (loc) {
    if (auto* line = loc->Find(name)) slot = {loc, line, true};
  }
  if (!slot.line) {
    if (auto* line = globals_.Find(name)) slot = {&globals_, line, false};
  }
  // Misses are cached too, with a null line.
  if (cache) {
    cache->epoch = TVarStringList::Epoch();
    cache->miss_epoch = TVarStringList::MissEpoch();
    cache->owner = this;
    cache->name.assign(name);
    cache->slot = slot;
  }
  return slot;
}

// A stored value is appended in place; anything else falls to ReadName for system variables and
// character codes.
void Variables::AppendValue(std::string_view name, std::optional<double>& instant,
                            std::string& out, VarLookupCache* cache) {
  VarSlot slot = Lookup(name, cache);
  if (slot.line)
    out += slot.line->value;
  else
    out += ReadName(name, instant);
}


// Searches in this order: local, global, system variable, then "#n" character code; anything else
// reads as empty. The first system variable read fixes the shared instant from Now().
std::string Variables::ReadName(std::string_view name, std::optional<double>& instant) {
  if (TVarStringList* loc = Locals()) {
    if (const auto* line = loc->Find(name)) return line->value;
  }
  if (const auto* line = globals_.Find(name)) return line->value;
  int sys = FindSystemVariable(name);
  if (sys >= 0) {
    if (!instant) instant = Now();
    return ReadSystemVariable(static_cast<SysVar>(sys), *instant);
  }
  // "#65" gives the single byte 65. An unparsable number counts as 0, and results are clamped to
  // 0..255, so "#300" gives byte 255.
  if (!name.empty() && name[0] == '#') {
    int32_t code = 0;
    if (auto n = ParseWholeNumber(name.substr(1))) code = *n;
    code = std::clamp<int32_t>(code, 0, 255);
    return std::string(1, static_cast<char>(code));
  }
  return {};
}

std::string Variables::SubstituteVariables(std::string_view text, bool numeric, bool name_mode,
                                           std::optional<double> instant) {
  // Text without any bracket is returned as is, without running the parser.
  if (FindBracket(text) == std::string_view::npos) return std::string(text);
  std::string out;
  SubstituteInto(text, out, numeric, name_mode, instant);
  return out;
}

// Outer references give their names in name mode and their values otherwise, and numeric mode
// turns an empty value into "0". Inner references always give values. Take i=2: in "[a[i]]" the
// inner "i" is read as "2", the collected name becomes "a2", and the result is the value of a2, or
// "a2" in name mode.
void Variables::SubstituteInto(std::string_view text, std::string& out, bool numeric,
                               bool name_mode, std::optional<double> instant) {
  out.clear();
  // Date and time values of one substitution share one instant, taken when a
  // first one is read.
  std::optional<double> when = instant;
  auto read = [&](std::string_view name) { return ReadName(name, when); };

  out.reserve(text.size());
  auto finish_outer = [&](std::string_view name) {
    if (name_mode) {
      out += name;
    } else {
      // Values are appended in place: long texts are not copied twice.
      size_t before = out.size();
      AppendValue(name, when, out);
      if (numeric && out.size() == before) out += '0';
    }
  };
  // Names being collected, one per open reference (innermost last).
  std::vector<std::string> open;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (open.empty()) {
      if (c == '[') {
        // The usual flat reference "[name]" needs no stack.
        size_t close = FindBracket(text, i + 1);
        // If the next bracket after '[' is a ']' with at least one character between them, the
        // reference is taken whole. "[]" and references that contain '[' go through the stack.
        if (close != std::string_view::npos && text[close] == ']' && close > i + 1) {
          finish_outer(text.substr(i + 1, close - i - 1));
          i = close;
          continue;
        }
        open.reserve(4);
        open.emplace_back();
      } else if (c == ']') {
        // Substitution stops at the stray bracket, so "a]b" gives "a".
        break;  // a stray "]" ends the text
      } else {
        out += c;
      }
      continue;
    }
    if (c == '[') {
      open.emplace_back();
    } else if (c == ']') {
      // A ']' that would close an empty name is ignored, and collection continues in the same
      // reference.
      if (open.back().empty()) continue;
      std::string name = std::move(open.back());
      open.pop_back();
      if (!open.empty()) open.back() += read(name);  // inner references: always their value
      else finish_outer(name);
    } else {
      open.back() += c;
    }
  }
  // An unfinished reference at the end is dropped.
}

// Wraps the name in brackets and then adds one bracket on the shorter side. Counting starts at one
// open because position 0 is '[' by then. "a[i" becomes "[a[i]", which has opens 2 and closes 1,
// so the result is "[a[i]]". Only one bracket is added, so a larger imbalance stays.
std::string Variables::BracketName(std::string_view name) const {
  if (name.empty()) return {};
  std::string s;
  s.reserve(name.size() + 2);
  if (name.front() != '[') s += '[';
  s += name;
  if (s.back() != ']') s += ']';
  int opens = 1, closes = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '[') ++opens;
    else if (s[i] == ']') ++closes;
  }
  if (closes < opens) s += ']';
  else if (closes > opens) s.insert(s.begin(), '[');
  return s;
}

// Plain names and simple "[name]" return without substitution. Other shapes are bracketed and
// substituted in name mode, so with i=3, "a[i]" becomes "[a[i]]" and then "a3".
std::string Variables::NormalizeName(std::string_view name) {
  // Fast paths: "name" and "[name]" without other brackets.
  size_t inner = FindBracket(name);
  if (inner == std::string_view::npos) return std::string(name);
  if (inner == 0 && name.size() > 2 && name.back() == ']' &&
      FindBracket(name, 1) == name.size() - 1)
    return std::string(name.substr(1, name.size() - 2));
  return SubstituteVariables(BracketName(name), false, true);
}

// Takes the same shapes as NormalizeName but returns the value. Only the two fast paths pass
// `cache` on to Lookup.
std::string Variables::GetVariable(std::string_view name, VarLookupCache* cache) {
  if (name.empty()) return {};
  // Fast paths: "name" and "[name]" without other brackets read the name.
  size_t inner = FindBracket(name);
  std::optional<double> when;
  auto read = [&](std::string_view plain) {
    std::string out;
    AppendValue(plain, when, out, cache);
    return out;
  };
  if (inner == std::string_view::npos) return read(name);
  if (inner == 0 && name.size() > 2 && name.back() == ']' &&
      FindBracket(name, 1) == name.size() - 1)
    return read(name.substr(1, name.size() - 2));
  return SubstituteVariables(BracketName(name));
}

// Hooks receive the name bracketed and upper-cased, so "count" becomes "[COUNT]".
void Variables::SendChange(std::string_view name, const std::string& value,
                           VarNotifyScope scope) {
  std::string n;
  n.reserve(name.size() + 2);
  n += '[';
  n += UpperCase(name);
  n += ']';
  hooks_.changed(n, value, scope);
}

void Variables::SendToDebugger(std::string_view name, const std::string& value, bool local,
                               VarType type) {
  hooks_.debugger_variable(std::string(name), value, local, TypeLetter(type));
}

// An empty value removes an untyped line, while a typed line is converted and kept. A value equal
// to the current one changes nothing and notifies no one.
void Variables::WriteExisting(const Found& f, std::string_view value, std::string* donor) {
  TVarStringList::Line* line = f.line;
  const std::string& name = line->name;
  if (value.empty() && !line->info) {
    // A copy is needed because `name` refers into the line that Remove destroys.
    const std::string removed = name;  // the line goes with its name
    f.store->Remove(removed);
    ReportToDebugger(removed, {}, f.local, VarType::kUndefined);
    Notify(removed, {});
    return;
  }
  if (line->value == value) return;
  // When swapped, the donor string receives the old value.
  if (!line->info) {
    // A long text is taken over rather than copied; a short one is copied.
    if (donor && value.size() > 15)
      line->value.swap(*donor);
    else
      line->value.assign(value);
    ReportToDebugger(name, line->value, f.local, VarType::kUndefined);
    Notify(name, line->value);
    return;
  }
  // Typed: copies of the name and value, since the hooks and the error box
  // may let other actions run and remove the line.
  const std::string kept_name = name;
  // ConvertToType gives no value when the text does not fit the type.
  const VarType type = line->info->type;
  auto converted = ConvertToType(type, line->info->format, value, Now());
  if (converted) {
    line->value = std::move(*converted);
    std::string v = line->value;
    ReportToDebugger(kept_name, v, f.local, type);
    Notify(kept_name, v);
    return;
  }
  // Refused: the variable keeps its value. [LastError] is not reported on
  // itself, which would loop when it has a type that refuses the message.
  std::string kept = line->value;
  if (!IsLastErrorName(kept_name))
    SetLastError(FormatMessage(ConversionMessageId(type), value));
  Notify(kept_name, kept);
}

void Variables::SetVariable(std::string_view name_text, std::string_view value) {
  SetNormalized(NormalizeName(name_text), value, nullptr);
}

void Variables::SetNormalized(const std::string& name, std::string_view value,
                              std::string* donor, VarLookupCache* cache) {
  if (name.empty()) return;
  // A nonempty LastError shows the error box when errors are shown and no debugger is active, or
  // goes to the debugger when one is.
  if (!value.empty() && IsLastErrorName(name)) {
    std::string text(value);
    if (show_errors_ && !debugger_active_ && hooks_.show_error_box) hooks_.show_error_box(text);
    if (debugger_active_ && hooks_.debugger_error) hooks_.debugger_error(text);
  }
  // Looked up after the error box, which may have let other actions run.
  Found f = Lookup(name, cache);
  if (f.line) {
    WriteExisting(f, value, donor);
    return;
  }
  // A read-only system variable sets LastError to message 229 with the name. A writable one is
  // written and then notified with the value as given, not as read back.
  int sys = FindSystemVariable(name);
  if (sys >= 0) {
    auto id = static_cast<SysVar>(sys);
    if (!SystemVariableWritable(id)) {
      SetLastError(Message(229) + " [" + name + "].");
      return;
    }
    WriteSystemVariable(id, value);
    Notify(name, std::string(value));
    return;
  }
  // Character codes read as characters; they are not variables.
  if (name[0] == '#') return;
  // An empty value for an unknown name creates nothing but is still notified.
  if (!value.empty()) {
    globals_.Add(name, std::string(value));
    ReportToDebugger(name, std::string(value), false, VarType::kUndefined);
  }
  Notify(name, std::string(value));
}

// Returns true only when a line is created or its type or format changes. Only the chosen store is
// searched, so a local definition shadows a global of the same name. On a change, date-to-date
// values are re-read and re-written in the new format, other values go through ConvertToType, and
// a failure leaves the type's empty value.
bool Variables::DefineVariable(std::string_view name_text, std::string_view type_word,
                               std::string_view format, bool local) {
  auto type = TypeFromWord(type_word);
  if (!type) {
    SetLastError(FormatMessage(330, type_word));
    return false;
  }
  const std::string name = NormalizeName(name_text);
  if (name.empty()) return false;
  TVarStringList* store = &globals_;
  if (local && hooks_.local_store) {
    if (TVarStringList* loc = hooks_.local_store(true)) store = loc;
  }
  const bool in_locals = store != &globals_;

  if (TVarStringList::Line* line = store->Find(name)) {
    const VarType old_type = line->Type();
    const std::string old_format = line->info ? line->info->format : std::string();
    if (old_type == *type && old_format == format) return false;
    if (*type == VarType::kUndefined) line->info.reset();
    else line->info = std::make_unique<TGenericVarInfo>(TGenericVarInfo{*type, std::string(format)});
    std::optional<std::string> value;
    if (old_type == VarType::kDate && *type == VarType::kDate) {
      auto d = ReadDateText(line->value, old_format, Locale(), Now());
      if (d) value = WriteDateText(*d, format, Locale());
    } else {
      value = ConvertToType(*type, format, line->value, Now());
    }
    line->value = value ? std::move(*value) : EmptyValueOf(*type, format);
    std::string v = line->value, n = line->name;
    ReportToDebugger(n, v, in_locals, *type);
    Notify(n, v);
    return true;
  }

  // LastError and system variable names cannot be defined (message 329).
  if (IsLastErrorName(name) || FindSystemVariable(name) >= 0) {
    SetLastError(FormatMessage(329, "[" + name + "]"));
    return false;
  }
  // No untyped global is created, so an untyped global exists only while it holds a value. A local
  // one is created with an empty value.
  if (!local && *type == VarType::kUndefined) return false;
  auto& line = store->Add(name, EmptyValueOf(*type, format));
  if (*type != VarType::kUndefined)
    line.info = std::make_unique<TGenericVarInfo>(TGenericVarInfo{*type, std::string(format)});
  std::string v = line.value;
  ReportToDebugger(name, v, in_locals, *type);
  Notify(name, v);
  return true;
}

VarType Variables::VariableType(std::string_view name_text) {
  const std::string name = NormalizeName(name_text);
  if (name.empty()) return VarType::kUndefined;
  Found f = Lookup(name);
  return f.line ? f.line->Type() : VarType::kUndefined;
}

// Counts names that are the prefix, compared without regard to case, followed by a whole number,
// across both stores. With a1, a5 and a3 this gives low 1, high 5 and count 3. A name present in
// both stores is counted twice, and the bare prefix is skipped.
ArrayInfo Variables::ArrayBounds(std::string_view prefix_text) {
  ArrayInfo info;
  const std::string prefix = NormalizeName(prefix_text);
  if (prefix.empty()) return info;
  auto scan = [&](const TVarStringList& store) {
    for (const auto& line : store) {
      const std::string& n = line.name;
      if (n.size() <= prefix.size()) continue;
      if (!SameText(std::string_view(n).substr(0, prefix.size()), prefix)) continue;
      auto index = ParseWholeNumber(std::string_view(n).substr(prefix.size()));
      if (!index) continue;
      if (info.count == 0 || *index < info.low) info.low = *index;
      if (info.count == 0 || *index > info.high) info.high = *index;
      ++info.count;
    }
  };
  if (const TVarStringList* loc = Locals()) scan(*loc);
  scan(globals_);
  return info;
}

void Variables::ClearAllVariables() {
  globals_.Clear();
  if (TVarStringList* loc = Locals()) loc->Clear();
  if (debugger_active_ && hooks_.debugger_cleared) hooks_.debugger_cleared();
}

// Goes through SetVariable, so an empty text removes an untyped LastError.
void Variables::SetLastError(std::string_view text) { SetVariable("LastError", text); }

// ---------------------------------------------------------------------------
// Commands

namespace {

// The Linux path of a file name as a publication writes it.
compat::PathResult LocalPath(std::string_view windows_name) {
  return compat::ToLinuxPath(windows_name);
}

// Each message ends with the Windows error text for `code`.
std::string CannotCreate(std::string_view name, int code) {
  return "Cannot create file \"" + std::string(name) + "\". " + compat::WinErrorMessage(code);
}

std::string CannotOpen(std::string_view name, int code) {
  return "Cannot open file \"" + std::string(name) + "\". " + compat::WinErrorMessage(code);
}

// Writes data to path through a temporary file in the same folder that then
// replaces it, so that a failure never leaves a half-written file. Keeps the
// permissions of the file it replaces. Returns 0 or a Windows error code.
int WriteFileReplacing(const std::string& target, const std::string& data) {
  // A symbolic link stays a link: the file it points to is replaced.
  std::string path = target;
  // If realpath fails, path stays the link itself and the rename below replaces the link.
  struct stat lst{};
  if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  std::string folder = ".";
  std::string base = path;
  if (size_t slash = path.rfind('/'); slash != std::string::npos) {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
  // A path ending in '/' has no file name.
  if (base.empty()) return compat::winerr::kInvalidName;
  struct stat st{};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return compat::winerr::kAccessDenied;
  mode_t mode;
  if (exists) {
    // A new file gets 0666 minus the umask. The umask can only be read by setting it, so it is
    // restored at once.
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // The temporary file is hidden next to the target, so "/pub/v.txt" uses "/pub/.v.txt.XXXXXX".
  // The root folder gets no doubled slash.
  std::string tmp = (folder == "/" ? std::string() : folder) + "/." + base + ".XXXXXX";
  std::vector<char> templ(tmp.begin(), tmp.end());
  templ.push_back('\0');
  int fd = ::mkstemp(templ.data());
  if (fd < 0) return compat::WinErrorFromErrno(errno);
  tmp.assign(templ.data());
  int err = 0;
  size_t done = 0;
  // Loops over partial writes and retries when a write is interrupted.
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The fchmod applies the mode worked out above to the temporary file. The fsync comes before the
  // rename, so the renamed file already holds its data. Any failure removes the temporary file.
  if (!err && ::fchmod(fd, mode) != 0) err = errno;
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    return compat::FileErrorFromErrno(err);
  }
  return 0;
}

bool ReadWholeFile(const std::string& path, std::string* data, int* error) {
  errno = 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = compat::WinErrorFromErrno(errno);
    return false;
  }
  struct stat st{};
  // A directory can be opened read-only on Linux, so it is caught here and reported as access
  // denied.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    *error = compat::winerr::kAccessDenied;
    return false;
  }
  data->clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = compat::WinErrorFromErrno(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    data->append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// The prefix is compared without regard to case; kEmbeddedPrefix is also what the Embedded system
// variable reads.
bool IsEmbeddedName(std::string_view name) {
  return name.size() >= kEmbeddedPrefix.size() &&
         SameText(name.substr(0, kEmbeddedPrefix.size()), kEmbeddedPrefix);
}

}  // namespace

// Saves only the globals, in store order, one "name=value" line each ending in CR LF. CR and LF
// inside values become "[#13]" and "[#10]", which LoadVariables turns back.
void Variables::SaveVariables(std::string_view file_name) {
  std::string data;
  for (const auto& line : globals_) {
    std::string v = line.value;
    ReplaceAll(v, "\r", "[#13]");
    ReplaceAll(v, "\n", "[#10]");
    data += line.name;
    data += '=';
    data += v;
    data += "\r\n";
  }
  compat::PathResult p = LocalPath(file_name);
  int err = p.ok() ? WriteFileReplacing(p.path, data) : p.error;
  // Success writes an empty LastError.
  SetLastError(err ? CannotCreate(file_name, err) : std::string());
}

void Variables::LoadVariables(std::string_view file_name_text) {
  std::string file_name(file_name_text);
  if (facts_.debug_mode != 0 && hooks_.map_debug_file) file_name = hooks_.map_debug_file(file_name);
  std::string data;
  if (IsEmbeddedName(file_name)) {
    std::string error;
    // A missing read_embedded hook counts as a failure.
    bool ok = hooks_.read_embedded && hooks_.read_embedded(file_name, &data, &error);
    if (!ok) {
      SetLastError(error.empty() ? CannotOpen(file_name, compat::winerr::kFileNotFound) : error);
      return;
    }
  } else {
    compat::PathResult p = LocalPath(file_name);
    int err = p.error;
    // err starts from the path conversion result and is set by ReadWholeFile only on failure.
    if (p.ok()) ReadWholeFile(p.path, &data, &err);
    if (err) {
      SetLastError(CannotOpen(file_name, err));
      return;
    }
  }
  // Lines end with CR LF, LF or CR.
  size_t pos = 0;
  // CR LF counts as one ending, so "a=1\r\nb=2" gives two lines.
  while (pos < data.size()) {
    size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = data.size();
    std::string_view line(data.data() + pos, end - pos);
    pos = end;
    if (pos < data.size() && data[pos] == '\r') ++pos;
    if (pos < data.size() && data[pos] == '\n') ++pos;
    size_t eq = line.find('=');
    // Lines without '=' or with an empty name are skipped. Only the first '=' splits a line, so
    // values may contain '='.
    if (eq == std::string_view::npos || eq == 0) continue;
    std::string value(line.substr(eq + 1));
    ReplaceAll(value, "[#13]", "\r");
    ReplaceAll(value, "[#10]", "\n");
    // SetVariable normalizes the name, and an empty value removes an untyped variable.
    SetVariable(line.substr(0, eq), value);
  }
  // Clears LastError even when a refused conversion set it during the load.
  SetLastError({});
}

void Variables::ClearVariables(std::string_view list_text) {
  std::string list(list_text);
  std::replace(list.begin(), list.end(), ',', '|');
  // Commas and bars both separate items. A blank list clears every global instead.
  if (!TrimBlanks(list).empty()) {
    size_t from = 0;
    for (;;) {
      size_t bar = list.find('|', from);
      std::string_view item(list.data() + from,
                            (bar == std::string::npos ? list.size() : bar) - from);
      SetVariable(item, {});
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    return;
  }
  // Every global variable in store order; locals of the same name are not
  // touched.
  for (const std::string& name : globals_.Names()) {
    // Typed globals are converted from an empty value and keep their lines; untyped ones are
    // removed.
    if (auto* line = globals_.Find(name)) WriteExisting(Found{&globals_, line, false}, {});
  }
}

void Variables::DeleteArray(std::string_view prefix_text, std::string_view count) {
  const std::string prefix = NormalizeName(prefix_text);
  ArrayInfo info = ArrayBounds(prefix);
  if (info.count == 0) return;
  int32_t last = info.high;
  // "All" in any case, or a count that does not parse, keeps the highest index. Otherwise the
  // number is the last index deleted, so with a1, a2 and a7 a count of "2" deletes a1 and a2.
  if (!SameText(TrimBlanks(count), "All")) {
    if (auto n = ParseWholeNumber(count)) last = *n;
  }
  // Only indexes that exist are written: a missing element has nothing to
  // delete, and a sparse array with a huge range stays quick.
  std::set<int32_t> present;
  auto scan = [&](const TVarStringList& store) {
    for (const auto& line : store) {
      const std::string& n = line.name;
      if (n.size() <= prefix.size()) continue;
      if (!SameText(std::string_view(n).substr(0, prefix.size()), prefix)) continue;
      auto index = ParseWholeNumber(std::string_view(n).substr(prefix.size()));
      if (index && *index >= info.low && *index <= last) present.insert(*index);
    }
  };
  if (const TVarStringList* loc = Locals()) scan(*loc);
  scan(globals_);
  // Each index is written once, so where locals shadow globals only the element Lookup finds first
  // is cleared.
  for (int32_t n : present) SetVariable(prefix + std::to_string(n), {});
}

void Variables::GetArrayInfo(std::string_view prefix, std::string_view low_var,
                             std::string_view high_var, std::string_view count_var) {
  ArrayInfo info = ArrayBounds(prefix);
  // Low and high are written only when an element exists; the count is always written, as "0" when
  // there is none.
  if (info.count > 0) {
    SetVariable(low_var, std::to_string(info.low));
    SetVariable(high_var, std::to_string(info.high));
  }
  SetVariable(count_var, std::to_string(info.count));
}

// ---------------------------------------------------------------------------
// Process-wide instance


std::string SubstituteVariables(std::string_view text, bool numeric, bool name_mode,
                                std::optional<double> instant) {
  // These free functions all forward to the process-wide Vars() instance.
  return Vars().SubstituteVariables(text, numeric, name_mode, instant);
}
std::string GetVariable(std::string_view name) { return Vars().GetVariable(name); }
void SetVariable(std::string_view name, std::string_view value) { Vars().SetVariable(name, value); }
bool DefineVariable(std::string_view name, std::string_view type_word, std::string_view format,
                    bool local) {
  return Vars().DefineVariable(name, type_word, format, local);
}
VarType VariableType(std::string_view name) { return Vars().VariableType(name); }
ArrayInfo ArrayBounds(std::string_view prefix) { return Vars().ArrayBounds(prefix); }
void ClearAllVariables() { Vars().ClearAllVariables(); }
void SetLastError(std::string_view text) { Vars().SetLastError(text); }

}  // namespace folio
