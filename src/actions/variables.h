// Variables of the action language: the global, local and system stores,
// reading and writing by name, typed variables, substitution of [name]
// references in text, [LastError], and the variable file commands.
//
// All texts are code-page bytes. Everything here runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "actions/system_variables.h"
#include "common/number_read.h"

namespace folio {

// ---------------------------------------------------------------------------
// Types

enum class VarType : uint8_t {
  kUndefined = 0,
  kString = 1,
  kInteger = 2,
  kCurrency = 3,
  kDecimal = 4,
  kBoolean = 5,
  kDate = 6,
};

// Type information attached to a variable whose type is not Undefined.
struct TGenericVarInfo {
  VarType type = VarType::kUndefined;
  // Decimal: the number of decimals as text; Date: the date format or
  // "Default"; empty otherwise.
  std::string format;
};

// "Undefined", "String", ... compared without regard to case after trimming.
std::optional<VarType> TypeFromWord(std::string_view word);
const char* TypeWord(VarType t);
// One letter per type for the debugger: U S I C P B D.
char TypeLetter(VarType t);

// "True", "T", "Yes", "Checked", "OK", "1" (any case).
bool IsTrueWord(std::string_view s);
// "False", "F", "No", "UnChecked", "Cancel", "0" (any case).
bool IsFalseWord(std::string_view s);

// ---------------------------------------------------------------------------
// One store: lines name=value in creation order, with a case-insensitive
// hash index of the names (code-page upper case).

class TVarStringList {
 public:
  struct Line {
    std::string name;  // as first written
    std::string value;
    std::unique_ptr<TGenericVarInfo> info;  // null when untyped

    VarType Type() const { return info ? info->type : VarType::kUndefined; }
  };

  TVarStringList();
  ~TVarStringList();
  TVarStringList(const TVarStringList&) = delete;
  TVarStringList& operator=(const TVarStringList&) = delete;

  // Remembered lookups (VarLookupCache) check these. Epoch changes whenever
  // a variable may have gone (removal, clearing, a store destroyed), a store
  // is created, another run becomes the current one (its local store is
  // searched first), or a store searched before another gains a variable
  // (it may hide one). MissEpoch also changes whenever any store gains a
  // variable: a name that was not found may now be.
  static uint64_t Epoch() { return epoch_; }
  static uint64_t MissEpoch() { return miss_epoch_; }
  static void BumpEpoch() {
    ++epoch_;
    ++miss_epoch_;
  }
  // The store searched last (the globals): what it gains hides nothing.
  void SetSearchedLast() { searched_last_ = true; }

  size_t Count() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }

  Line* Find(std::string_view name);
  const Line* Find(std::string_view name) const;

  // Appends a new line; the name must not be present (use Find first).
  Line& Add(std::string_view name, std::string value);
  // Removes the line of that name; false when absent.
  bool Remove(std::string_view name);
  // Removes every line and its type information.
  void Clear();

  // Lines in store order. Do not add or remove while iterating.
  std::list<Line>::const_iterator begin() const { return lines_.begin(); }
  std::list<Line>::const_iterator end() const { return lines_.end(); }
  // Names in store order (a copy, safe to use while the store changes).
  std::vector<std::string> Names() const;

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const;
  };
  struct KeyEq {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  static inline uint64_t epoch_ = 1;
  static inline uint64_t miss_epoch_ = 1;
  bool searched_last_ = false;
  std::list<Line> lines_;
  // Keys view the names inside lines_ (list nodes never move).
  std::unordered_map<std::string_view, std::list<Line>::iterator, KeyHash, KeyEq> index_;
};

// Where a plain variable name was found: its store and line (both null when
// no store holds it).
struct VarSlot {
  TVarStringList* store = nullptr;
  TVarStringList::Line* line = nullptr;
  bool local = false;

  VarType Type() const { return line ? line->Type() : VarType::kUndefined; }
};

// The last lookup of one exact name at one place of an action (a line's
// reference, a command's target). A name found stays valid while Epoch is
// unchanged (lines never move), a name not found while MissEpoch is too.
class Variables;
struct VarLookupCache {
  uint64_t epoch = 0;  // 0: nothing remembered
  uint64_t miss_epoch = 0;
  const Variables* owner = nullptr;
  std::string name;
  VarSlot slot;

  // The line found for the remembered name while the lookup holds; null
  // when it does not hold or the name was not found.
  TVarStringList::Line* HeldLine(const Variables& in) const {
    return slot.line && epoch == TVarStringList::Epoch() && owner == &in ? slot.line : nullptr;
  }
};

// ---------------------------------------------------------------------------
// Hooks set by the interpreter and the player.

// Where a change notification goes.
enum class VarNotifyScope : uint8_t {
  kEverywhere,   // floating windows, menus, objects of every page
  kCurrentPage,  // objects of the current page and its master page only
};

struct VariableHooks {
  // The running action's local store; null when there is none. With
  // create set, the store is created when the action has none yet.
  std::function<TVarStringList*(bool create)> local_store;

  // Change notification (object message 1226): "[" + upper-cased name +
  // "]" and the new value.
  std::function<void(const std::string& bracketed_upper_name, const std::string& value,
                     VarNotifyScope scope)>
      changed;

  // The error box for a non-empty [LastError] (title, button and picture
  // are the player's); called only while errors are shown and the debugger
  // is not active.
  std::function<void(const std::string& text)> show_error_box;

  // Debugger: a non-empty [LastError] as an error line of the current run.
  std::function<void(const std::string& text)> debugger_error;
  // Debugger: a variable was created, changed or deleted.
  std::function<void(const std::string& name, const std::string& value, bool local,
                     char type_letter)>
      debugger_variable;
  // Debugger: every variable was cleared.
  std::function<void()> debugger_cleared;

  // Reads an embedded file of the package (a name under "embedded:\\\").
  // Returns false with a message in *error when it cannot.
  std::function<bool(const std::string& name, std::string* data, std::string* error)>
      read_embedded;
  // Debug runs: maps an embedded file name to the designer's copy; returns
  // the name unchanged when there is no mapping.
  std::function<std::string(const std::string& name)> map_debug_file;
};

// Facts about the running publication that system variables show. Paths
// are the local (Linux) paths; they are shown Windows-style.
struct PublicationFacts {
  std::string program_path;      // the player's executable
  std::string argument_text;     // command-line argument text (CR-joined)
  std::string publication_path;  // the executable or the package file
  std::string author;            // AUTHOR=
  std::string pub_version;       // PUBVERSION=
  int fo_type = 0;               // publication kind 0..3
  int debug_mode = 0;            // package debug mode
};

// Lowest and highest index and count of an array (variables prefix + n).
struct ArrayInfo {
  int32_t low = 0;
  int32_t high = 0;
  int count = 0;
};

// Current local date and time as a day number (see common/datetime.h).
using NowFunction = std::function<double()>;

// ---------------------------------------------------------------------------
// The variable module. Each runtime owns one (Vars() is the installed
// runtime's); tests may create their own.

class Variables {
 public:
  Variables();
  ~Variables();
  Variables(const Variables&) = delete;
  Variables& operator=(const Variables&) = delete;

  // --- set-up --------------------------------------------------------------
  // Changing a hook (the local store above all) forgets remembered lookups.
  VariableHooks& Hooks() {
    TVarStringList::BumpEpoch();
    return hooks_;
  }
  void SetHost(SystemVariableHost* host);  // null: the null host
  SystemVariableHost& Host() { return *host_; }
  void SetPublicationFacts(PublicationFacts facts) { facts_ = std::move(facts); }
  const PublicationFacts& Facts() const { return facts_; }
  // The clock for date and time values; null restores the system clock.
  void SetNow(NowFunction now);
  double Now() const;

  // Whether a non-empty [LastError] shows the error box (ShowErrors).
  void SetShowErrors(bool on) { show_errors_ = on; }
  bool ShowErrors() const { return show_errors_; }
  // Whether the debugger is attached and listening.
  void SetDebuggerActive(bool on) { debugger_active_ = on; }
  bool DebuggerActive() const { return debugger_active_; }

  // The current-object name (system variable Self).
  void SetCurrentObjectName(std::string name) { self_ = std::move(name); }
  const std::string& CurrentObjectName() const { return self_; }

  // Whether the publication chose a current folder (written [CurrentDir]).
  bool CurrentDirChosen() const { return current_dir_chosen_; }

  // --- stores --------------------------------------------------------------
  TVarStringList& Globals() { return globals_; }
  const TVarStringList& Globals() const { return globals_; }
  // The running action's local store, null when none (never creates).
  TVarStringList* Locals() const;

  // --- operations ----------------------------------------------------------
  // Replaces [name] references. numeric: a missing or empty value reads as
  // "0"; name_mode: outermost references give their name, not their value.
  // instant: the date and time base (the clock when not given).
  std::string SubstituteVariables(std::string_view text, bool numeric = false,
                                  bool name_mode = false,
                                  std::optional<double> instant = std::nullopt);

  // Reads "x", "[x]" or "[Arr[i]]".
  std::string GetVariable(std::string_view name, VarLookupCache* cache = nullptr);
  // Where a plain name (no brackets) lives, locals first. With a cache, a
  // lookup of the same name is free while the cache holds.
  VarSlot Lookup(std::string_view plain_name, VarLookupCache* cache = nullptr);
  // Appends the value of a plain name (stores, then system variables and
  // [#NNN]) to out. instant: as for ReadName.
  void AppendValue(std::string_view plain_name, std::optional<double>& instant, std::string& out,
                   VarLookupCache* cache = nullptr);
  // The plain variable name a name text designates ("[Arr[i]]" -> "Arr3").
  std::string NormalizeName(std::string_view name);

  void SetVariable(std::string_view name, std::string_view value);
  // SetVariable for a name NormalizeName already gave. donor, when given,
  // holds `value` and its text may be taken over (swapped with the old
  // value's): the caller must not rely on what it holds afterwards.
  void SetNormalized(const std::string& name, std::string_view value, std::string* donor,
                     VarLookupCache* cache = nullptr);
  // SubstituteVariables into `out` (cleared first; must not be `text`), so
  // that its buffer can be reused.
  void SubstituteInto(std::string_view text, std::string& out, bool numeric = false,
                      bool name_mode = false, std::optional<double> instant = std::nullopt);
  // Gives whether something was created or changed.
  bool DefineVariable(std::string_view name, std::string_view type_word,
                      std::string_view format, bool local);
  // Type as seen from the running action (locals, then globals).
  VarType VariableType(std::string_view name);
  ArrayInfo ArrayBounds(std::string_view prefix);
  // Empties the global store and the running action's local store.
  void ClearAllVariables();
  void SetLastError(std::string_view text);

  // --- commands (parameters already prepared) ------------------------------
  void SaveVariables(std::string_view file_name);
  void LoadVariables(std::string_view file_name);
  void ClearVariables(std::string_view list);
  void DeleteArray(std::string_view prefix, std::string_view count);
  void GetArrayInfo(std::string_view prefix, std::string_view low_var,
                    std::string_view high_var, std::string_view count_var);

  // Value of a system variable by index (no store lookup).
  std::string ReadSystemVariable(SysVar id, double instant);

 private:
  using Found = VarSlot;
  Found FindVariable(std::string_view name) { return Lookup(name); }
  // instant: filled from the clock when a date or time value is read first.
  std::string ReadName(std::string_view name, std::optional<double>& instant);
  std::string BracketName(std::string_view name) const;
  void WriteExisting(const Found& f, std::string_view value, std::string* donor = nullptr);
  void WriteSystemVariable(SysVar id, std::string_view value);
  // Both are called on every write: the checks are inline.
  void Notify(std::string_view name, const std::string& value,
              VarNotifyScope scope = VarNotifyScope::kEverywhere) {
    if (hooks_.changed) SendChange(name, value, scope);
  }
  void ReportToDebugger(std::string_view name, const std::string& value, bool local,
                        VarType type) {
    if (debugger_active_ && hooks_.debugger_variable) SendToDebugger(name, value, local, type);
  }
  void SendChange(std::string_view name, const std::string& value, VarNotifyScope scope);
  void SendToDebugger(std::string_view name, const std::string& value, bool local,
                      VarType type);

  VariableHooks hooks_;
  SystemVariableHost* host_;
  PublicationFacts facts_;
  NowFunction now_;
  TVarStringList globals_;
  bool show_errors_ = true;
  bool debugger_active_ = false;
  bool current_dir_chosen_ = false;
  std::string self_;
};

// The installed runtime's variable module (Runtime::Current().Vars()).
Variables& Vars();

// Shorthands on Vars().
std::string SubstituteVariables(std::string_view text, bool numeric = false,
                                bool name_mode = false,
                                std::optional<double> instant = std::nullopt);
std::string GetVariable(std::string_view name);
void SetVariable(std::string_view name, std::string_view value);
bool DefineVariable(std::string_view name, std::string_view type_word, std::string_view format,
                    bool local);
VarType VariableType(std::string_view name);
ArrayInfo ArrayBounds(std::string_view prefix);
void ClearAllVariables();
void SetLastError(std::string_view text);

// ---------------------------------------------------------------------------
// Typed conversions (also used by DateToNum and the debugger).

// Converts a value to a type, with the current decimal separator and date
// settings. format is the variable's format; now (the clock when not given)
// supplies the year of a date written without one. Nothing when the type
// refuses the value.
std::optional<std::string> ConvertToType(VarType type, std::string_view format,
                                         std::string_view value,
                                         std::optional<double> now = std::nullopt);
// The value a type gives an empty text (Integer "0", Decimal "0.00", ...).
std::string EmptyValueOf(VarType type, std::string_view format);
// Message id (324..328) for a refused value of that type; 0 for none.
int ConversionMessageId(VarType type);

}  // namespace folio
