// The action interpreter: one TActionEval per run of an action, runs nesting
// as a stack, the run loop with its block (skip) state, jumps, subroutines,
// error reporting, and the run state of a runtime (generation, abort flag,
// suspension counter, live-run count).
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "actions/command_table.h"

namespace folio {

class TVarStringList;
class ActionHost;
class Runtime;
class DebuggerHooks;
struct LineInfo;
struct VarLookupCache;

// Flags of a run.
enum RunFlag : uint8_t {
  kRunNoPageChange = 1,     // page-changing commands are refused
  kRunBrowserSecurity = 2,  // requested by a web page under enhanced security
  kRunImmediate = 4,        // runs at once, without yielding
};

// Source kinds the interpreter itself acts on (1..25 are object events).
enum SourceKind : uint8_t {
  kSourceClick = 1,
  kSourceLastObjectEvent = 25,
  kSourcePageEnter = 50,
  kSourcePageExit = 51,
  kSourceStartup = 52,
  kSourceShutdown = 53,
  kSourceSubroutine = 58,
  kSourceUserFunction = 60,
  kSourcePlugin = 61,
};

// Object types handed to the debugger.
constexpr int kObjectTypePage = 25;
constexpr int kObjectTypeMainWindow = 26;
constexpr int kObjectTypePlugin = 27;

// Error codes of a run (ReportError).
enum ActionError : int {
  kErrUnclosedQuote = -1,
  kErrParamCount = -2,
  kErrLoopVariable = -3,
  kErrUnknownCommand = -4,
  kErrPageChangeForbidden = -5,
  kErrPageNotFound = -6,
  kErrRefusedFromBrowser = -7,
  kErrLabelNotFound = -8,
  kErrSubroutineNotFound = -9,
  kErrMathSyntax = -10,
  kErrMissingFile = -11,
  kErrNoSuchFunction = -12,
  kErrInvalidKey = -13,
  kErrMissingBrace = -14,
  kErrBadOperator = -15,
  kErrMissingOperator = -16,
  kErrBadCondition = -17,
  kErrPageChangeInPageTest = -18,
  kErrExitOutsideLoop = -19,
  // Runs nested too deeply: the run that would exceed the limit ends.
  kErrNestingTooDeep = -50,
  // A command handler raised an exception (already shown by the common
  // error report; [LastError] is left alone).
  kErrHandlerException = -51,
};

// The message text for an error code (text: page, file, name or operator
// of the codes that name one; number: the count of -2).
std::string ErrorMessageText(int code, std::string_view text = {}, int number = 0);

// Skip states of the block machine.
enum SkipState : uint8_t {
  kSkipNone = 0,
  kSkipToElseOrEndIf = 1,
  kSkipToEndIf = 2,
  kSkipToEndWhile = 3,
  kSkipToEndLoop = 4,
};

class TActionEval {
 public:
  TActionEval(Runtime& rt, std::string_view text, uint8_t flags, uint8_t source_kind,
              int object_type, std::string action_name);
  ~TActionEval();
  TActionEval(const TActionEval&) = delete;
  TActionEval& operator=(const TActionEval&) = delete;

  // Runs the loop until the end, Return, an error, abort or a new
  // generation. Never throws.
  void Run();

  // --- identity ------------------------------------------------------------
  Runtime& rt;
  std::string action_name;
  uint8_t flags = 0;
  uint8_t source_kind = 0;
  int object_type = 0;
  bool owns_self = false;
  int32_t run_number = 0;
  int32_t generation = 0;
  int32_t debug_off_depth = 0;

  // --- position ------------------------------------------------------------
  int32_t line_number = 0;    // 1-based; 0 before the first line
  int32_t deferred_skip = 0;  // lines to skip after the next line is read
  std::string_view current_line;  // without leading blanks
  std::string_view current_word;  // upper-cased
  bool started = false;
  bool return_flag = false;
  int32_t error_code = 0;

  // --- current line's parameters (after preparation) -----------------------
  int param_count = 0;
  // Parameter i (0-based) of the command being executed; read it through
  // Param(), which takes it from the line on first use.
  std::array<std::string, kMaxParams> params;
  std::array<bool, kMaxParams> literal{};
  // Buffer reused by parameter preparation (long values are not reallocated
  // on every line).
  std::string scratch;

  // --- block state -----------------------------------------------------------
  int32_t skipped_if_depth = 0;
  int32_t skipped_while_depth = 0;
  int32_t skipped_loop_depth = 0;
  bool loop_continue = false;
  uint8_t skip_state = kSkipNone;
  ActionGroupRec* current_group = nullptr;
  ActionRec* current_action = nullptr;

  int32_t suspension_holds = 0;
  // This run's local variables (created by the first local DefineVar).
  std::unique_ptr<TVarStringList> locals;

  // --- helpers for commands --------------------------------------------------
  int LineCount() const;
  // Line n (1-based) as stored; empty beyond the last.
  std::string_view Line(int n) const;
  // The whole action text, lines joined by CR LF.
  std::string ActionText() const;
  // The current line's command word as written.
  std::string_view CurrentWordAsWritten() const;
  // Raw parameter i (0-based) of the current line as written between quotes.
  const std::string& RawParam(int i) const;
  // Parameter i (0-based) as it stands (as written until prepared).
  std::string& Param(int i) {
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(kMaxParams)) return Outside();
    const auto bit = static_cast<uint16_t>(1u << i);
    filled_ |= bit;  // the caller may write it
    if (pending_ & bit) {
      pending_ &= static_cast<uint16_t>(~bit);
      params[i] = raw_params_[i];
    }
    return params[i];
  }
  // The same for reading only (no copy is made of a parameter as written).
  const std::string& Text(int i) {
    if (static_cast<unsigned>(i) < static_cast<unsigned>(kMaxParams) && (pending_ & (1u << i)))
      return raw_params_[i];
    return Param(i);
  }
  // Prepares one parameter (see PrepareParameter) in place.
  void Prepare(int i, uint8_t kind, bool allow_eval);
  // A lookup cache of the current line for a command's own use (slot 0 or
  // 1), kept from one execution of the line to the next; null when no line
  // runs.
  VarLookupCache* LineLookupCache(int slot);
  // Takes one unit of the global suspension counter for this run.
  void TakeSuspensionHold();
  // True when the current line is the last one that does anything (every
  // following line is empty, a comment or a label).
  bool RestIsInert() const;
  // Moves so that the next line executed is `n` (clamped to 1 at least).
  void JumpTo(int n) { line_number = (n < 1 ? 1 : n) - 1; }

 private:
  friend struct InterpreterAccess;
  void Step();
  void ExecuteCommand(LineInfo& li, DebuggerHooks* dbg);
  void Dispatch(LineInfo& li);
  bool ParseLine(LineInfo& li);
  LineInfo& Info(int n);
  LineInfo& ScanLine(int n);
  // Prepares a parameter as written that has no template to serve it.
  void PrepareWithoutTemplate(LineInfo& li, int i, uint8_t kind, bool allow_eval);
  void HandleReserved(LineInfo& li);

  std::string text_;
  std::vector<std::string_view> lines_;
  std::vector<std::unique_ptr<LineInfo>> info_;
  LineInfo* current_info_ = nullptr;  // the command line being executed
  uint16_t pending_ = 0;  // parameters not yet taken from current_info_
  const std::string* raw_params_ = nullptr;  // current_info_'s parameters as written
  uint16_t filled_ = 0;   // parameters that may hold text
  std::string outside_;   // what Param gives for an index out of range
  std::string& Outside() {
    outside_.clear();
    return outside_;
  }
  int32_t start_line_ = 0;  // set for subroutines: first line to execute - 1

  friend bool RunSubroutine(Runtime& rt, const std::string& label, uint8_t flags);
};

// Runs an action to its end. object_type goes to the debugger only. Never
// throws. Refused (nothing runs) while the nesting limit is reached: the run
// that started it then ends with kErrNestingTooDeep.
void RunAction(Runtime& rt, std::string_view text, uint8_t flags, uint8_t source_kind,
               int object_type, const std::string& action_name);
// Runs the subroutine at ":label" of the subroutine text; false (nothing
// runs) when the label does not exist.
bool RunSubroutine(Runtime& rt, const std::string& label, uint8_t flags);
// The single error path: composes the message, sets [LastError] to
// "WORD" CR CR message (or the message alone with the debugger), and ends
// the run (or lets the debugger decide). Without a run, [LastError] of the
// installed runtime.
void ReportError(TActionEval* eval, int code, std::string_view text = {}, int number = 0);

// Called as every run starts (actions and subroutines alike), before its
// first line: source kind, action name (the label for a subroutine) and the
// nesting depth the run will have. The player's trace listens here.
using RunStartObserver = std::function<void(int source_kind, const std::string& name, int depth)>;

// --- the run state of a runtime ------------------------------------------------
// Reset at main-window creation: generation + 1, abort cleared, live count
// and suspension counter 0.
void ResetInterpreterState(Runtime& rt);
// The innermost running interpreter (null when none runs).
TActionEval* CurrentInterpreter(Runtime& rt);

// --- the same on the installed runtime (Runtime::Current()) ---------------------
void RunAction(std::string_view text, uint8_t flags, uint8_t source_kind, int object_type,
               const std::string& action_name);
bool RunSubroutine(const std::string& label, uint8_t flags);
// The publication's subroutine text (SUBROUTINEACTION=).
void SetSubroutineText(std::string text);
void ResetInterpreterState();
int32_t LiveInterpreters();
int32_t SuspensionCounter();
bool GeneralAbort();
void SetGeneralAbort(bool on);
TActionEval* CurrentInterpreter();
// Nesting limit of runs (default 200).
int MaxRunDepth();
// Package debug mode (0 normal run; 1 test of a single page; ...).
void SetDebugMode(int mode);
int DebugMode();

// Prepares one parameter by its kind (substitution, literal mark, arithmetic,
// embedded file lookup, data file reduction). `literal` receives the mark.
void PrepareParameter(TActionEval* eval, std::string& param, uint8_t kind, bool allow_eval,
                      bool* literal);

// --- common error report ---------------------------------------------------------
// A file that cannot be opened (the reason is the platform's text).
class FileOpenError : public std::runtime_error {
 public:
  FileOpenError(const std::string& file, const std::string& reason)
      : std::runtime_error("Cannot open file \"" + file + "\". " + reason),
        file_(file),
        reason_(reason) {}
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};
// An input/output error with a file error code (see ErrorText).
class InOutError : public std::runtime_error {
 public:
  explicit InOutError(int code) : std::runtime_error("I/O error"), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};
// The text the common error report shows for an exception.
std::string CommonErrorText(std::exception_ptr e);
// Shows it through the host's error report.
void ReportException(Runtime& rt, std::exception_ptr e);

}  // namespace folio
