/*
 * Runs action text line by line. A TActionEval splits its own copy of the text into lines and
 * keeps a cached LineInfo per line. Step reads one line per call: comments and labels only go to
 * the debugger, reserved words change the skip state or jump back to a loop opener, and commands
 * have their parameters split, counted, prepared and dispatched to a handler. Parameters are
 * prepared lazily: pending bits mark those still as written, and cached templates or "unchanged"
 * records avoid repeated work. Run pushes the evaluator on the runtime's run stack and steps until
 * the end, a return, an error, an abort or a generation change. RunAction and RunSubroutine check
 * the nesting limit first.
 */
#include "actions/interpreter.h"

#include <charconv>
#include <new>
#include <system_error>

#include "actions/command_registry.h"
#include "actions/expression.h"
#include "actions/host.h"
#include "actions/interpreter_internal.h"
#include "actions/runtime.h"
#include "actions/line_grammar.h"
#include "actions/substitution_template.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "common/number_format.h"
#include "common/text.h"

namespace folio {

// What the interpreter remembers about one line of its text. Lines do not
// change during a run, so the word, the lookup, the split of the quoted
// parameters and the reading of their [name] references are worked out
// once; the lookup is redone when the action store changes. Parameters are
// still prepared on every execution.
struct LineInfo {
  // kReserved lines go to HandleReserved and kCommand lines to ExecuteCommand; the other kinds
  // execute nothing.
  enum Kind : uint8_t { kEmpty, kComment, kLabel, kReserved, kCommand };
  bool scanned = false;
  Kind kind = kEmpty;
  ReservedWord reserved = ReservedWord::kNone;
  std::string_view line;  // leading blanks removed
  std::string_view word;  // as written
  std::string upper;      // upper-cased word
  // Compared with ActionStoreVersion() by Info and ScanLine: a mismatch redoes the lookup of a
  // command line.
  uint64_t store_version = 0;
  FoundAction found;
  // Facts of the found command, taken with the lookup.
  bool builtin = false;
  bool self_preparing = false;
  bool page_changing = false;
  bool open_ended = false;
  // True for every non-built-in command, whatever its facts say.
  bool refused_from_browser = false;
  // Its handler, remembered while the handler registry is unchanged.
  uint64_t handler_version = 0;
  // Trusted only while handler_version equals CommandHandlerVersion(); ScanLine resets the version
  // to 0 after each new lookup.
  const CommandHandler* handler = nullptr;
  // The plain function inside it, when it holds one (one call instead of two).
  void (*direct)(CommandContext&) = nullptr;
  // The split is done once; a failed split is remembered, so each later execution reports the
  // unclosed quote again.
  bool split_done = false;
  bool split_ok = false;
  SplitParams split;
  // Cached backward searches from this line (-2: not searched yet, -1: none).
  int while_opener = -2;
  int loop_opener = -2;
  // Parameter texts with references, read for substitution on first use
  // (null: not read yet, or no reference, or left to the general reading).
  std::array<std::unique_ptr<SubstitutionTemplate>, kMaxParams> templates;
  std::array<bool, kMaxParams> template_checked{};
  // A parameter without references whose preparation is known to leave it
  // as written, for this kind, evaluation choice and decimal separator.
  struct Unchanged {
    // 0xFF marks "nothing recorded". A record is used only when its kind, evaluation choice and
    // separator all equal those of the current preparation.
    uint8_t kind = 0xFF;
    bool allow_eval = false;
    char separator = 0;
  };
  std::array<Unchanged, kMaxParams> unchanged;
  // Parameters the command's own preparation (by its kinds, with
  // evaluation) leaves as written, for the decimal separator noted.
  uint16_t unchanged_for_command = 0;
  char unchanged_separator = 0;
  // Lookups the line's command keeps for itself.
  std::array<VarLookupCache, 2> command_caches;

  // The text is compiled only when it contains "[". It is kept only when Usable(). The check
  // happens once per parameter, so a refused text is never compiled again and later calls get
  // null.
  SubstitutionTemplate* Template(int i) {
    if (!template_checked[i]) {
      template_checked[i] = true;
      if (split.params[i].find('[') != std::string::npos) {
        auto t = std::make_unique<SubstitutionTemplate>(
            SubstitutionTemplate::Compile(split.params[i]));
        if (t->Usable()) templates[i] = std::move(t);
      }
    }
    return templates[i].get();
  }
};

namespace {

// Index (0-based) of the first line equal to ":" + target, or -1.
int FindLabel(const std::vector<std::string_view>& lines, std::string_view target) {
  // Lines are compared case-insensitively after trailing blanks are removed; a label line with
  // leading blanks does not match.
  const std::string label = LabelLineOf(target);
  for (size_t i = 0; i < lines.size(); ++i)
    if (SameText(TrimRightBlanks(lines[i]), label)) return static_cast<int>(i);
  return -1;
}

// The commonest numeric texts in loops: whole numbers ("12", left as they
// are) and whole-number arithmetic ("12+1"), computed here when exact; the
// rest goes to the evaluator.
enum class QuickNumber { kPlainDigits, kComputed, kOther };

// "12" gives kPlainDigits and stays as written. For "12+1", da is 2, the operator is '+' and b is
// "1"; WholeNumberArithmetic writes "13" into param and kComputed is returned. A text without
// leading digits gives kOther.
QuickNumber QuickWholeNumber(std::string& param) {
  const std::string_view s = param;
  const size_t da = LeadingDigits(s);
  if (da == 0) return QuickNumber::kOther;
  if (da == s.size()) return QuickNumber::kPlainDigits;
  // da is below the size here, so s[da] is the operator character. For "12+" b is empty, and
  // WholeNumberArithmetic refuses it.
  const std::string_view b = s.substr(da + 1);
  // Written after both operands are read (they view the parameter).
  return WholeNumberArithmetic(s.substr(0, da), s[da], b, &param) ? QuickNumber::kComputed
                                                                   : QuickNumber::kOther;
}

}  // namespace

// --------------------------------------------------------------------------
// Messages

std::string ErrorMessageText(int code, std::string_view text, int number) {
  // The quoted text is used only by the page, file and function messages.
  std::string q = "\"" + std::string(text) + "\"";
  switch (code) {
    case kErrUnclosedQuote: return Message(241);
    case kErrParamCount: return FormatMessage(239, std::to_string(number));
    case kErrLoopVariable: return Message(254);
    case kErrUnknownCommand: return Message(247);
    case kErrPageChangeForbidden: return Message(255);
    case kErrPageNotFound: return q + "\r" + Message(246);
    case kErrRefusedFromBrowser: return FormatMessage(321, text);
    case kErrLabelNotFound: return Message(244);
    case kErrSubroutineNotFound: return Message(240);
    case kErrMathSyntax: return Message(323);
    case kErrMissingFile: return q + "\r\r" + Message(232);
    case kErrNoSuchFunction: return q + "\r" + Message(245);
    case kErrInvalidKey: return Message(336);
    case kErrMissingBrace: return Message(337);
    case kErrBadOperator: return FormatMessage(338, text);
    case kErrMissingOperator: return Message(339);
    case kErrBadCondition: return Message(340);
    case kErrPageChangeInPageTest: return Message(345);
    case kErrExitOutsideLoop: return Message(346);
    // Too many nested runs: the stack the runs live on is exhausted.
    case kErrNestingTooDeep: return Message(209);
    // Any code not listed gets the generic message.
    default: return Message(242);
  }
}

// --------------------------------------------------------------------------
// Run state

void ResetInterpreterState(Runtime& rt) {
  // Raising the generation makes every running evaluator stop after its current line, because Run
  // compares it with the generation it noted at construction.
  RunState& s = rt.Run();
  ++s.generation;
  s.abort = false;
  s.live = 0;
  s.suspension = 0;
}
// The back of the stack is the innermost running evaluator.
TActionEval* CurrentInterpreter(Runtime& rt) {
  auto& st = rt.Run().stack;
  return st.empty() ? nullptr : st.back();
}

void ResetInterpreterState() { ResetInterpreterState(Runtime::Current()); }
int32_t LiveInterpreters() { return Runtime::Current().Run().live; }
int32_t SuspensionCounter() { return Runtime::Current().Run().suspension; }
bool GeneralAbort() { return Runtime::Current().Run().abort; }
void SetGeneralAbort(bool on) { Runtime::Current().Run().abort = on; }
TActionEval* CurrentInterpreter() { return CurrentInterpreter(Runtime::Current()); }
int MaxRunDepth() { return Runtime::Current().Run().max_depth; }
void SetDebugMode(int mode) { Runtime::Current().SetDebugMode(mode); }
int DebugMode() { return Runtime::Current().DebugMode(); }

// sub_lines views sub_text, so the text is moved in first and split afterwards; the views made
// from any earlier text are replaced.
void SetSubroutineText(std::string text) {
  RunState& s = Runtime::Current().Run();
  s.sub_text = std::move(text);
  s.sub_lines = SplitActionLines(s.sub_text);
}

// --------------------------------------------------------------------------
// Parameter preparation

namespace {

// False when the text cannot be an arithmetic expression because its first
// token is already an error (a letter that starts no function name, or any
// other character no expression starts with). Evaluating such a text can
// only end in a syntax error, which leaves the parameter unchanged, so it is
// not handed to the evaluator at all (long texts would cost a full scan).
bool MayBeExpression(std::string_view s) {
  // "Hello" gives false; "Sqrt(4)" and "-3" give true. Any text that starts with a function name
  // gives true, so "Sine" is accepted as well.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  // A blank text is not refused here; the caller's other tests decide.
  if (i == s.size()) return true;
  char c = s[i];
  if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == '(' ||
      c == DecimalSeparator())
    return true;
  static const char* const kFunctions[] = {"ABS", "ATAN", "COS",  "EXP",   "LN",  "ROUND",
                                           "SIN", "SQRT", "SQR",  "TRUNC", "FRAC"};
  std::string_view rest = s.substr(i);
  for (const char* f : kFunctions) {
    std::string_view name(f);
    if (rest.size() >= name.size() && SameText(rest.substr(0, name.size()), name)) return true;
  }
  return false;
}

}  // namespace

namespace {

// The three file kinds skip the substitution templates and the "unchanged" records, because their
// preparation also depends on embedded-name and debug-path lookups.
bool IsFileKind(uint8_t kind) {
  return kind == kKindFileName || kind == kKindDataFile || kind == kKindFileName2;
}

// What follows substitution: the literal mark, arithmetic, the embedded
// file lookup and the data file reduction.
void FinishPreparation(Runtime& rt, std::string& param, uint8_t kind, bool allow_eval,
                       bool substituted, bool* literal) {
  bool lit = false;
  // For variable, object-name and menu-item kinds a leading "!" is kept as part of the text.
  if (kind != kKindVariable && kind != kKindObjName && kind != kKindMenuItem && !param.empty() &&
      param[0] == '!') {
    param.erase(0, 1);
    lit = true;
  }
  if (kind == kKindNumber || kind == kKindMixed) {
    // Digits alone are a plain number; whole-number arithmetic is never one
    // and always an expression.
    if (allow_eval && !lit && param.size() > 1 &&
        QuickWholeNumber(param) == QuickNumber::kOther &&
        !IsPlainNumber(param, DecimalSeparator()) && MayBeExpression(param)) {
      std::string result;
      // On a syntax error TryEvaluate returns false and the text is kept; after a math error the
      // parameter becomes "Error".
      if (TryEvaluate(param, &result)) param = std::move(result);
    }
  } else if (kind == kKindFileName || kind == kKindFileName2) {
    const Runtime::EmbeddedNameResolver& embedded = rt.EmbeddedNames();
    // Only a name written directly gets the embedded lookup: not substituted, not literal, without
    // a drive part, and only when the runtime has a resolver.
    if (!param.empty() && !substituted && !lit && !HasDrivePart(param) && embedded) {
      std::string stored;
      if (embedded(param, &stored)) param = std::move(stored);
    }
  } else if (kind == kKindDataFile) {
    // A directly written data file keeps only its file-name part.
    if (!substituted && !lit) param = std::string(FileNamePart(param));
  }
  if (literal) *literal = lit;
}

}  // namespace

void PrepareParameter(TActionEval* eval, std::string& param, uint8_t kind, bool allow_eval,
                      bool* literal) {
  // Without an evaluator the current runtime and a local buffer are used.
  Runtime& rt = eval ? eval->rt : Runtime::Current();
  bool substituted = false;
  const bool file_kind = IsFileKind(kind);
  if (param.find('[') != std::string::npos) {
    substituted = true;
    if (file_kind) {
      // File kinds are substituted on the blank-trimmed text. When the folder part is the embedded
      // prefix and the runtime maps the name to a debug path, the mapped path replaces the whole
      // parameter.
      param = rt.Vars().SubstituteVariables(TrimBlanks(param));
      std::string_view name = FileNamePart(param);
      std::string_view folder = std::string_view(param).substr(0, param.size() - name.size());
      std::string mapped;
      if (SameText(folder, "embedded:\\\\\\") && rt.DebugFilePath(name, &mapped)) param = mapped;
    } else {
      std::string local;
      // Substitution writes into a separate buffer that is then swapped in. With an evaluator, its
      // scratch buffer keeps the old parameter's storage for the next call.
      std::string& out = eval ? eval->scratch : local;
      rt.Vars().SubstituteInto(param, out, kind == kKindNumber, kind == kKindVariable);
      param.swap(out);
    }
  }
  FinishPreparation(rt, param, kind, allow_eval, substituted, literal);
}

// --------------------------------------------------------------------------
// Common error report

std::string CommonErrorText(std::exception_ptr e) {
  // A null pointer gives the generic message. Handlers are tried in order, so the specific types
  // are chosen before the std::exception handler whenever a type matches both.
  try {
    if (e) std::rethrow_exception(e);
    return Message(242);
  } catch (const FileOpenError& x) {
    return "Impossible d'ouvrir le fichier \"" + x.file() + "\". " + x.reason();
  } catch (const InOutError& x) {
    return ErrorText(x.code());
  } catch (const std::bad_alloc&) {
    return Message(209);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return Message(242);
  }
}

void ReportException(Runtime& rt, std::exception_ptr e) {
  std::string text = CommonErrorText(e);
  // Any exception from the host's report is dropped, because this runs inside catch blocks of Run,
  // Dispatch and the entry points.
  try {
    rt.Host().ErrorReport(text);
  } catch (...) {
  }
}

// --------------------------------------------------------------------------
// Error path

void ReportError(TActionEval* eval, int code, std::string_view text, int number) {
  std::string msg = ErrorMessageText(code, text, number);
  // Without an evaluator only the last-error text is set; no run is stopped.
  if (!eval) {
    Runtime::Current().Vars().SetLastError(msg);
    return;
  }
  Runtime& rt = eval->rt;
  ActionHost& host = rt.Host();
  DebuggerHooks* dbg = host.Debugger();
  // With a debugger, answer 1 stops this run, and 3 also aborts all runs and closes the main
  // window unless this is a shutdown action. Any other answer leaves error_code at 0, so the run
  // goes on.
  if (dbg) {
    rt.Vars().SetLastError(msg);
    host.PauseNotification(false);
    int answer = dbg->Report(eval->ActionText(), msg, eval->action_name, false, eval->line_number,
                             eval->source_kind);
    if (answer == 1) {
      eval->error_code = code;
    } else if (answer == 3) {
      eval->error_code = code;
      rt.Run().abort = true;
      if (eval->source_kind != kSourceShutdown) host.CloseMainWindow();
    }
    host.PauseNotification(true);
    return;
  }
  // Without a debugger the run stops. The last-error text is the command word as written, two
  // carriage returns, then the message.
  eval->error_code = code;
  std::string full(eval->CurrentWordAsWritten());
  full += "\r\r";
  full += msg;
  rt.Vars().SetLastError(full);
}

// --------------------------------------------------------------------------
// TActionEval

TActionEval::TActionEval(Runtime& runtime, std::string_view text, uint8_t flags_, uint8_t kind,
                         int type, std::string name)
    : rt(runtime), action_name(std::move(name)), flags(flags_), source_kind(kind),
      object_type(type) {
  // run_number is one more than the live count, so the first top-level run is 1 and nested runs
  // count up. The generation is noted so that ResetInterpreterState can stop this run.
  RunState& s = rt.Run();
  run_number = s.live + 1;
  s.live = run_number;
  generation = s.generation;
  text_.assign(text);
  // The lines view text_, so the text is copied first; later changes to the caller's text do not
  // affect the run.
  lines_ = SplitActionLines(text_);
  info_.resize(lines_.size());
  if (DebuggerHooks* dbg = rt.Host().Debugger()) {
    if (run_number == 1) dbg->NewTopLevelRun();
    // An action whose text begins with "DebugOff", in any case, is not announced with
    // ActionStarts.
    if (!(text_.size() >= 8 && SameText(std::string_view(text_).substr(0, 8), "DebugOff")))
      dbg->ActionStarts(run_number, action_name, object_type, source_kind);
  }
  // An object-event run sets the current object name when it differs. owns_self makes the
  // destructor clear the name again.
  if (source_kind >= 1 && source_kind <= kSourceLastObjectEvent &&
      rt.Vars().CurrentObjectName() != action_name) {
    rt.Vars().SetCurrentObjectName(action_name);
    owns_self = true;
  }
  // An immediate run holds one suspension level; Run releases it when it ends.
  if (flags & kRunImmediate) {
    suspension_holds = 1;
    ++s.suspension;
  }
}

// Locals are released first. The live count is lowered but never below 0, since
// ResetInterpreterState may already have zeroed it.
TActionEval::~TActionEval() {
  locals.reset();
  if (owns_self) rt.Vars().SetCurrentObjectName(std::string());
  RunState& s = rt.Run();
  if (s.live > 0) --s.live;
}

int TActionEval::LineCount() const { return static_cast<int>(lines_.size()); }

std::string_view TActionEval::Line(int n) const {
  // Line numbers are 1-based; any number outside 1..LineCount gives an empty view.
  return n >= 1 && n <= LineCount() ? lines_[n - 1] : std::string_view();
}

std::string TActionEval::ActionText() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += "\r\n";
    out += lines_[i];
  }
  return out;
}

std::string_view TActionEval::CurrentWordAsWritten() const { return CommandWord(current_line); }

// Gives the line's raw parameter, or an empty string when the current line has no scanned info or
// i is out of range.
const std::string& TActionEval::RawParam(int i) const {
  static const std::string kEmpty;
  int n = line_number;
  if (n < 1 || n > LineCount() || !info_[n - 1] || i < 0 || i >= kMaxParams) return kEmpty;
  return info_[n - 1]->split.params[i];
}

// filled_ marks parameters holding text for this line, which ExecuteCommand clears before a line
// with fewer parameters. A pending bit means the parameter is still as written on the line.
// Without it, the command changed params[i], which is then prepared as it stands.
void TActionEval::Prepare(int i, uint8_t kind, bool allow_eval) {
  if (i < 0 || i >= kMaxParams) return;
  const auto bit = static_cast<uint16_t>(1u << i);
  filled_ |= bit;
  if (!(pending_ & bit)) {
    // Changed by the command: prepared as it stands.
    bool lit = false;
    PrepareParameter(this, params[i], kind, allow_eval, &lit);
    literal[i] = lit;
    return;
  }
  // Still as written: the line's reading of the text serves.
  pending_ &= static_cast<uint16_t>(~bit);
  LineInfo& li = *current_info_;
  if (!IsFileKind(kind)) {
    if (SubstitutionTemplate* tpl = li.Template(i)) {
      literal[i] = false;
      // Whole-number arithmetic written with variable references is done straight from the
      // template when it is exact; otherwise full substitution and FinishPreparation follow.
      if ((kind == kKindNumber || kind == kKindMixed) && allow_eval &&
          tpl->WholeArithmetic(rt.Vars(), params[i]))
        return;
      tpl->Substitute(rt.Vars(), params[i], kind == kKindNumber, kind == kKindVariable);
      bool lit = false;
      FinishPreparation(rt, params[i], kind, allow_eval, true, &lit);
      literal[i] = lit;
      return;
    }
  }
  const LineInfo::Unchanged& u = li.unchanged[i];
  if (u.kind == kind && u.allow_eval == allow_eval && u.separator == DecimalSeparator()) {
    // Prepared, it is what is written: it stays with the line until read.
    pending_ |= bit;
    literal[i] = false;
    return;
  }
  PrepareWithoutTemplate(li, i, kind, allow_eval);
}

// Copies the raw text, prepares it, and records it as unchanged when the result equals the raw
// text, is not literal, has no "[" and is not a file kind. Example: "12" as a Number with
// evaluation is recorded; "12+1" becomes "13" and is not.
void TActionEval::PrepareWithoutTemplate(LineInfo& li, int i, uint8_t kind, bool allow_eval) {
  const std::string& raw = li.split.params[i];
  params[i] = raw;
  bool lit = false;
  PrepareParameter(this, params[i], kind, allow_eval, &lit);
  literal[i] = lit;
  // Embedded-name lookups may change between runs; other kinds depend only
  // on the text, the kind and the separator.
  if (!lit && !IsFileKind(kind) && params[i] == raw && raw.find('[') == std::string::npos)
    li.unchanged[i] = {kind, allow_eval, DecimalSeparator()};
}

// Only meaningful while a command is dispatched; at other times current_info_ is null and null is
// returned.
VarLookupCache* TActionEval::LineLookupCache(int slot) {
  if (!current_info_ || slot < 0 || slot >= static_cast<int>(current_info_->command_caches.size()))
    return nullptr;
  return &current_info_->command_caches[slot];
}

// Holds are counted so that Run releases exactly this many levels when the run ends.
void TActionEval::TakeSuspensionHold() {
  ++suspension_holds;
  ++rt.Run().suspension;
}

// True when every line after the current one is empty, a comment or a label.
bool TActionEval::RestIsInert() const {
  for (int n = line_number + 1; n <= LineCount(); ++n) {
    std::string_view w = CommandWord(lines_[n - 1]);
    if (!w.empty() && w[0] != '.' && w[0] != ':') return false;
  }
  return true;
}

// Stored info is reused, except for a command line whose lookup predates the current action store;
// other line kinds are never scanned again.
LineInfo& TActionEval::Info(int n) {
  LineInfo* known = info_[n - 1].get();
  if (known && known->scanned &&
      (known->kind != LineInfo::kCommand || known->store_version == ActionStoreVersion()))
    return *known;
  return ScanLine(n);
}

// Classification happens once per line: "." starts a comment, ":" a label; then the reserved words
// are tried, and anything else is a command. The store lookup is redone whenever the store version
// changes.
LineInfo& TActionEval::ScanLine(int n) {
  auto& p = info_[n - 1];
  if (!p) p = std::make_unique<LineInfo>();
  LineInfo& li = *p;
  if (!li.scanned) {
    li.scanned = true;
    li.line = TrimLeftBlanks(lines_[n - 1]);
    li.word = CommandWord(li.line);
    li.upper = UpperCase(li.word);
    if (li.line.empty() || li.word.empty())
      li.kind = LineInfo::kEmpty;
    else if (li.word[0] == '.')
      li.kind = LineInfo::kComment;
    else if (li.word[0] == ':')
      li.kind = LineInfo::kLabel;
    else if ((li.reserved = ReservedWordOf(li.upper)) != ReservedWord::kNone)
      li.kind = LineInfo::kReserved;
    else
      li.kind = LineInfo::kCommand;
  }
  if (li.kind == LineInfo::kCommand && li.store_version != ActionStoreVersion()) {
    li.found = rt.Store().FindUpper(li.upper);
    li.store_version = ActionStoreVersion();
    // Resetting the version makes Dispatch look up the handler again for the new action record,
    // whenever CommandHandlerVersion() is not 0.
    li.handler_version = 0;
    if (li.found) {
      const uint8_t facts = li.found.action->facts;
      // Group kind 0 marks a built-in command; the command facts are used only for built-ins.
      li.builtin = li.found.group->kind == 0;
      li.self_preparing = li.builtin && (facts & kFactSelfPreparing);
      li.page_changing = li.builtin && (facts & kFactPageChanging);
      li.open_ended = li.builtin && (facts & kFactOpenEnded);
      li.refused_from_browser = !li.builtin || (facts & kFactRefusedFromBrowser);
    }
  }
  return li;
}

namespace {

// Backward search for the opener of the block that contains line `from`
// (1-based; the search starts on the line before). Returns the opener's
// line number or -1.
int SearchOpener(TActionEval& e, int from, bool loop) {
  int depth = 0;
  for (int n = from - 1; n >= 1; --n) {
    std::string w = UpperCase(CommandWord(TrimLeftBlanks(e.Line(n))));
    bool end, open;
    if (loop) {
      end = w == "ENDLOOP";
      open = w == "LOOP";
    } else {
      end = w == "ENDWHILE" || w == "ENDWHILEEX";
      open = w == "WHILE" || w == "WHILEEX";
    }
    if (end) {
      ++depth;
    } else if (open) {
      if (depth > 0)
        --depth;
      else
        return n;
    }
  }
  return -1;
}

}  // namespace

struct InterpreterAccess {
  // The result is cached per line, including -1, so each closer searches backwards only once.
  static int Opener(TActionEval& e, bool loop) {
    LineInfo& li = e.Info(e.line_number);
    int& cached = loop ? li.loop_opener : li.while_opener;
    if (cached == -2) cached = SearchOpener(e, e.line_number, loop);
    return cached;
  }
};

int BlockOpener(TActionEval& e, bool loop) { return InterpreterAccess::Opener(e, loop); }

void TActionEval::HandleReserved(LineInfo& li) {
  // While a DebugOff is in force (depth above 0), lines are not reported to the debugger.
  DebuggerHooks* dbg = debug_off_depth <= 0 ? rt.Host().Debugger() : nullptr;
  auto hook = [&](int kind) {
    if (dbg) dbg->Line(run_number, line_number, kind);
  };
  switch (li.reserved) {
    // DebugOff and DebugOn are counted even inside a skipped block.
    case ReservedWord::kDebugOff: ++debug_off_depth; return;
    case ReservedWord::kDebugOn: --debug_off_depth; return;
    // Else with no skip means the If branch ran, so the block is skipped up to EndIf. When
    // skipping to Else or EndIf at depth 0, execution resumes here. An Else belonging to a nested
    // skipped If is passed over.
    case ReservedWord::kElse:
      if (skip_state == kSkipNone) {
        skip_state = kSkipToEndIf;
        hook(0);
      } else if (skip_state == kSkipToElseOrEndIf) {
        if (skipped_if_depth > 0) {
          hook(0);
        } else {
          skip_state = kSkipNone;
          hook(1);
        }
      } else if (skip_state == kSkipToEndIf) {
        hook(0);
      }
      return;
    // EndIf first closes the nested Ifs counted while skipping; only at depth 0 does it end the
    // skip.
    case ReservedWord::kEndIf:
      if (skip_state == kSkipNone) {
        hook(1);
      } else if (skip_state == kSkipToElseOrEndIf || skip_state == kSkipToEndIf) {
        if (skipped_if_depth > 0) {
          --skipped_if_depth;
          hook(0);
        } else {
          skip_state = kSkipNone;
          hook(1);
        }
      }
      return;
    // Without a skip, EndWhile jumps to the opener found by the backward search. When none is
    // found (-1), the run carries on past it.
    case ReservedWord::kEndWhile:
      if (skip_state == kSkipNone) {
        hook(1);
        int opener = InterpreterAccess::Opener(*this, false);
        if (opener > 0) JumpTo(opener);
      } else if (skip_state == kSkipToEndWhile) {
        if (skipped_while_depth > 0) {
          --skipped_while_depth;
          hook(0);
        } else {
          skip_state = kSkipNone;
          hook(1);
        }
      }
      return;
    case ReservedWord::kEndLoop:
      if (skip_state == kSkipNone) {
        hook(1);
        int opener = InterpreterAccess::Opener(*this, true);
        if (opener > 0) {
          JumpTo(opener);
          loop_continue = true;
        }
      } else if (skip_state == kSkipToEndLoop) {
        if (skipped_loop_depth > 0) {
          --skipped_loop_depth;
          hook(0);
        } else {
          skip_state = kSkipNone;
          hook(1);
        }
      }
      return;
    case ReservedWord::kNone:
      return;
  }
}

void TActionEval::ExecuteCommand(LineInfo& li, DebuggerHooks* dbg) {
  // An unknown command is reported before the skip state is looked at.
  if (!li.found) {
    if (dbg) dbg->Line(run_number, line_number, 1);
    ReportError(this, kErrUnknownCommand);
    return;
  }
  ActionGroupRec* g = li.found.group;
  ActionRec* a = li.found.action;
  const bool builtin = li.builtin;
  // While skipping, built-in openers of the kind being skipped raise the depth, so their own
  // closers do not end the skip. Skipping to EndIf over "If … EndIf": If raises the depth to 1,
  // and the inner EndIf lowers it back to 0.
  if (skip_state != kSkipNone) {
    if (builtin) {
      if (skip_state == kSkipToElseOrEndIf || skip_state == kSkipToEndIf) {
        if (a->id == cmd::kIf || a->id == cmd::kIfEx) ++skipped_if_depth;
      } else if (skip_state == kSkipToEndWhile) {
        if (a->id == cmd::kWhile || a->id == cmd::kWhileEx) ++skipped_while_depth;
      } else if (skip_state == kSkipToEndLoop) {
        if (a->id == cmd::kLoop) ++skipped_loop_depth;
      }
    }
    if (dbg) dbg->Line(run_number, line_number, 0);
    return;
  }
  if (dbg) dbg->Line(run_number, line_number, 1);
  current_group = g;
  current_action = a;
  // The browser restriction is checked before the parameters are split.
  if ((flags & kRunBrowserSecurity) && li.refused_from_browser) {
    ReportError(this, kErrRefusedFromBrowser, a->name);
    return;
  }
  if (!li.split_done) {
    li.split_done = true;
    li.split_ok = SplitParameters(li.line, &li.split);
  }
  if (!li.split_ok) {
    ReportError(this, kErrUnclosedQuote);
    return;
  }
  int count = li.split.count;
  // Open-ended commands take 1 to kMaxParams parameters, others a->min to a->max. The error
  // message is given a->min.
  bool count_ok = li.open_ended ? count >= 1 && count <= kMaxParams
                                : count >= a->min && count <= a->max;
  if (!count_ok) {
    ReportError(this, kErrParamCount, {}, a->min);
    return;
  }
  param_count = count;
  // Parameters are taken from the line when first read or prepared.
  const uint16_t mine = static_cast<uint16_t>((1u << count) - 1);
  // Each pass clears the lowest set bit. With filled_ 0b1111 and mine 0b0011, params[2] and
  // params[3] are cleared.
  for (unsigned stale = filled_ & ~mine; stale != 0; stale &= stale - 1)
    params[__builtin_ctz(stale)].clear();
  filled_ = mine;
  literal.fill(false);
  current_info_ = &li;
  raw_params_ = li.split.params.data();
  pending_ = mine;
  Dispatch(li);
  // Cleared after dispatch so that later Prepare calls and LineLookupCache do not use this line's
  // info.
  pending_ = 0;
  current_info_ = nullptr;
}

void TActionEval::Dispatch(LineInfo& li) {
  ActionGroupRec* g = li.found.group;
  ActionRec* a = li.found.action;
  ActionHost& host = rt.Host();
  CommandContext ctx(*this, rt, host, g, a);
  try {
    if (!li.builtin) {
      // A non-built-in command has all its parameters prepared by their kinds and goes to the
      // plugin handler; with no plugin handler nothing runs.
      for (int i = 0; i < param_count; ++i) Prepare(i, a->kinds[i], true);
      if (const CommandHandler* h = rt.Handlers().Plugin()) (*h)(ctx);
      return;
    }
    if (!li.self_preparing) {
      const char separator = DecimalSeparator();
      // Parameters known to stay as written for this separator are left pending and are not
      // prepared at all. A change of separator empties the set, and it is rebuilt from the records
      // checked below.
      const uint16_t skip = li.unchanged_separator == separator ? li.unchanged_for_command : 0;
      uint16_t unchanged = 0;
      for (int i = 0; i < param_count; ++i) {
        const auto bit = static_cast<uint16_t>(1u << i);
        if (skip & bit) continue;  // stays as written (pending), not literal
        Prepare(i, a->kinds[i], true);
        const LineInfo::Unchanged& u = li.unchanged[i];
        if (u.kind == a->kinds[i] && u.allow_eval && u.separator == separator) unchanged |= bit;
      }
      li.unchanged_for_command = static_cast<uint16_t>(skip | unchanged);
      li.unchanged_separator = separator;
    }
    if (li.page_changing) {
      // In page-test debug mode a page change is reported before the no-page-change flag is
      // checked.
      if (rt.Run().debug_mode == 1) {
        ReportError(this, kErrPageChangeInPageTest);
        return;
      }
      if (flags & kRunNoPageChange) {
        ReportError(this, kErrPageChangeForbidden);
        return;
      }
    }
    // The handler is looked up again only when the registry version changed. std::function::target
    // yields the plain function pointer when the handler wraps one, which is then called directly.
    if (li.handler_version != CommandHandlerVersion()) {
      li.handler = rt.Handlers().Find(a->id);
      li.handler_version = CommandHandlerVersion();
      auto* fn = li.handler ? li.handler->target<void (*)(CommandContext&)>() : nullptr;
      li.direct = fn ? *fn : nullptr;
    }
    if (li.direct)
      li.direct(ctx);
    else if (const CommandHandler* h = li.handler)
      (*h)(ctx);
    else
      host.UnhandledCommand(ctx);
  } catch (...) {
    ReportException(rt, std::current_exception());
    // A code already set by the handler is kept.
    if (error_code == 0) error_code = kErrHandlerException;
  }
}

void TActionEval::Step() {
  RunState& s = rt.Run();
  ActionHost& host = rt.Host();
  // BeforeLine runs before every line. Messages are handled only from the second line on; while
  // suspended, only when Escape is allowed and an Escape is pending.
  host.BeforeLine();
  if (started) {
    if (s.suspension == 0)
      host.ProcessMessages();
    else if (host.EscapeAllowed() && host.EscapePending())
      host.ProcessMessages();
  }
  started = true;
  ++line_number;
  int read = line_number;
  if (deferred_skip > 0) {
    line_number += deferred_skip;
    deferred_skip = 0;
  }
  // Past the last line the current line is cleared; Run's loop then ends because line_number
  // exceeds LineCount().
  if (read < 1 || read > LineCount()) {
    current_line = {};
    return;
  }
  LineInfo& li = Info(read);
  current_line = li.line;
  if (li.kind == LineInfo::kEmpty) return;
  current_word = li.upper;
  DebuggerHooks* dbg = debug_off_depth <= 0 ? host.Debugger() : nullptr;
  switch (li.kind) {
    case LineInfo::kComment:
    case LineInfo::kLabel:
      if (dbg) dbg->Line(run_number, line_number, 3);
      break;
    case LineInfo::kReserved:
      HandleReserved(li);
      break;
    case LineInfo::kCommand:
      ExecuteCommand(li, dbg);
      break;
    case LineInfo::kEmpty:
      break;
  }
  // LineComplete is sent for every line except DebugOff and DebugOn, and only when the debugger is
  // not switched off after the line.
  if (li.reserved != ReservedWord::kDebugOff && li.reserved != ReservedWord::kDebugOn)
    if (DebuggerHooks* d = debug_off_depth <= 0 ? host.Debugger() : nullptr)
      d->LineComplete(run_number, line_number);
}

void TActionEval::Run() {
  RunState& s = rt.Run();
  // The evaluator is on the run stack, so CurrentInterpreter reports it, for the whole loop. The
  // epoch is bumped both on entry and on exit.
  s.stack.push_back(this);
  TVarStringList::BumpEpoch();  // another local store is current
  // Step increments line_number before it reads, so the first line executed is start_line_ + 1.
  line_number = start_line_;
  try {
    for (;;) {
      Step();
      // The loop ends after the last line, after a return, after an error, on a general abort, or
      // when ResetInterpreterState changed the generation.
      if (line_number > LineCount() || return_flag || error_code != 0 || s.abort ||
          generation != s.generation)
        break;
    }
  } catch (...) {
    ReportException(rt, std::current_exception());
    if (error_code == 0) error_code = kErrHandlerException;
  }
  // The holds are released with the counter floored at 0, since ResetInterpreterState may have
  // zeroed it during the run.
  s.suspension -= suspension_holds;
  if (s.suspension < 0) s.suspension = 0;
  suspension_holds = 0;
  s.stack.pop_back();
  TVarStringList::BumpEpoch();
}

// --------------------------------------------------------------------------
// Entry points

namespace {

bool EnterRun(Runtime& rt) {
  RunState& s = rt.Run();
  // Both the stack depth and the live-run count are bounded by max_depth. The error goes to the
  // innermost running evaluator, or only to the last-error text when there is none.
  if (static_cast<int>(s.stack.size()) >= s.max_depth || s.live >= s.max_depth) {
    ReportError(CurrentInterpreter(rt), kErrNestingTooDeep);
    return false;
  }
  return true;
}

}  // namespace

void RunAction(Runtime& rt, std::string_view text, uint8_t flags, uint8_t source_kind,
               int object_type, const std::string& action_name) {
  try {
    if (!EnterRun(rt)) return;
    RunState& s = rt.Run();
    // The callback receives the run number the new run is about to take.
    if (s.run_started) s.run_started(source_kind, action_name, s.live + 1);
    TActionEval eval(rt, text, flags, source_kind, object_type, action_name);
    eval.Run();
  } catch (...) {
    ReportException(rt, std::current_exception());
  }
}

bool RunSubroutine(Runtime& rt, const std::string& label, uint8_t flags) {
  try {
    RunState& s = rt.Run();
    int index = FindLabel(s.sub_lines, label);
    // False only when the label is missing. A found label gives true, even when the nesting limit
    // refuses the run or the run fails.
    if (index < 0) return false;
    if (!EnterRun(rt)) return true;
    if (s.run_started) s.run_started(kSourceSubroutine, label, s.live + 1);
    // The run keeps its own copy of the text: a subroutine may replace the
    // subroutine text while it runs.
    TActionEval eval(rt, s.sub_text, flags, kSourceSubroutine, kObjectTypeMainWindow, label);
    // start_line_ is the label's 1-based line, so execution begins on the line after the label.
    eval.start_line_ = index + 1;
    eval.Run();
  } catch (...) {
    ReportException(rt, std::current_exception());
  }
  return true;
}

void RunAction(std::string_view text, uint8_t flags, uint8_t source_kind, int object_type,
               const std::string& action_name) {
  RunAction(Runtime::Current(), text, flags, source_kind, object_type, action_name);
}

bool RunSubroutine(const std::string& label, uint8_t flags) {
  return RunSubroutine(Runtime::Current(), label, flags);
}

// Gives the 1-based line of the label, or -1 when it is not found.
int FindLabelLine(TActionEval& e, std::string_view target) {
  std::vector<std::string_view> lines;
  lines.reserve(e.LineCount());
  for (int n = 1; n <= e.LineCount(); ++n) lines.push_back(e.Line(n));
  int i = FindLabel(lines, target);
  return i < 0 ? -1 : i + 1;
}

}  // namespace folio
