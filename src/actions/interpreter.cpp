#include "actions/interpreter.h"

#include <charconv>
#include <new>
#include <system_error>

#include "actions/command_registry.h"
#include "actions/expression.h"
#include "actions/host.h"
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
  enum Kind : uint8_t { kEmpty, kComment, kLabel, kReserved, kCommand };
  bool scanned = false;
  Kind kind = kEmpty;
  ReservedWord reserved = ReservedWord::kNone;
  std::string_view line;  // leading blanks removed
  std::string_view word;  // as written
  std::string upper;      // upper-cased word
  uint64_t store_version = 0;
  FoundAction found;
  // Facts of the found command, taken with the lookup.
  bool builtin = false;
  bool self_preparing = false;
  bool page_changing = false;
  bool open_ended = false;
  bool refused_from_browser = false;
  // Its handler, remembered while the handler registry is unchanged.
  uint64_t handler_version = 0;
  const CommandHandler* handler = nullptr;
  // The plain function inside it, when it holds one (one call instead of two).
  void (*direct)(CommandContext&) = nullptr;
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

struct RunState {
  int32_t generation = 1;
  int32_t live = 0;
  int32_t suspension = 0;
  bool abort = false;
  int max_depth = 200;
  int debug_mode = 0;
  std::vector<TActionEval*> stack;
  EmbeddedNameResolver embedded;
  DebugFileMap debug_map;
  // Subroutine text, split once.
  std::string sub_text;
  std::vector<std::string_view> sub_lines;
  bool hooks_installed = false;
  RunStartObserver run_started;
};

RunState& S() {
  static RunState s;
  return s;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Index (0-based) of the first line equal to ":" + target, or -1.
int FindLabel(const std::vector<std::string_view>& lines, std::string_view target) {
  std::string_view t = TrimBlanks(target);
  std::string label = (!t.empty() && t[0] == ':') ? std::string(t) : ":" + std::string(t);
  for (size_t i = 0; i < lines.size(); ++i)
    if (SameText(TrimRightBlanks(lines[i]), label)) return static_cast<int>(i);
  return -1;
}

void InstallHooks() {
  RunState& s = S();
  if (s.hooks_installed) return;
  s.hooks_installed = true;
  if (!FirstActionGroup()) RegisterBuiltInCommands();
  RegisterControlCommands();
  VariableHooks& h = Vars().Hooks();
  h.local_store = [](bool create) -> TVarStringList* {
    TActionEval* e = CurrentInterpreter();
    if (!e) return nullptr;
    if (!e->locals && create) e->locals = std::make_unique<TVarStringList>();
    return e->locals.get();
  };
  h.show_error_box = [](const std::string& text) {
    ActionHost& host = Host();
    host.MessageDialog(host.LanguageString("L_ERRORTITLE"), text, host.LanguageString("L_OK"),
                       host.DialogPicture("ALERTBOXIMAGE"));
  };
}

// The commonest numeric texts in loops: whole numbers ("12", left as they
// are) and whole-number arithmetic ("12+1"), computed here when exact; the
// rest goes to the evaluator.
enum class QuickNumber { kPlainDigits, kComputed, kOther };

QuickNumber QuickWholeNumber(std::string& param) {
  const std::string_view s = param;
  const size_t da = LeadingDigits(s);
  if (da == 0) return QuickNumber::kOther;
  if (da == s.size()) return QuickNumber::kPlainDigits;
  const std::string_view b = s.substr(da + 1);
  // Written after both operands are read (they view the parameter).
  return WholeNumberArithmetic(s.substr(0, da), s[da], b, &param) ? QuickNumber::kComputed
                                                                   : QuickNumber::kOther;
}

}  // namespace

// --------------------------------------------------------------------------
// Messages

std::string ErrorMessageText(int code, std::string_view text, int number) {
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
    default: return Message(242);
  }
}

// --------------------------------------------------------------------------
// Process-wide state

void ResetInterpreterState() {
  RunState& s = S();
  ++s.generation;
  s.abort = false;
  s.live = 0;
  s.suspension = 0;
}
int32_t GenerationNumber() { return S().generation; }
int32_t LiveInterpreters() { return S().live; }
int32_t SuspensionCounter() { return S().suspension; }
void SetSuspensionCounter(int32_t v) { S().suspension = v < 0 ? 0 : v; }
bool GeneralAbort() { return S().abort; }
void SetGeneralAbort(bool on) { S().abort = on; }
TActionEval* CurrentInterpreter() {
  auto& st = S().stack;
  return st.empty() ? nullptr : st.back();
}
void SetMaxRunDepth(int depth) { S().max_depth = depth < 1 ? 1 : depth; }
int MaxRunDepth() { return S().max_depth; }
void SetDebugMode(int mode) { S().debug_mode = mode; }
int DebugMode() { return S().debug_mode; }
void SetEmbeddedNameResolver(EmbeddedNameResolver r) { S().embedded = std::move(r); }
void SetDebugFileMap(DebugFileMap m) { S().debug_map = std::move(m); }

void SetSubroutineText(std::string text) {
  RunState& s = S();
  s.sub_text = std::move(text);
  s.sub_lines = SplitLines(s.sub_text);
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
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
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

bool IsFileKind(uint8_t kind) {
  return kind == kKindFileName || kind == kKindDataFile || kind == kKindFileName2;
}

// What follows substitution: the literal mark, arithmetic, the embedded
// file lookup and the data file reduction.
void FinishPreparation(std::string& param, uint8_t kind, bool allow_eval, bool substituted,
                       bool* literal) {
  bool lit = false;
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
      if (TryEvaluate(param, &result)) param = std::move(result);
    }
  } else if (kind == kKindFileName || kind == kKindFileName2) {
    RunState& s = S();
    if (!param.empty() && !substituted && !lit && !HasDrivePart(param) && s.embedded) {
      std::string stored;
      if (s.embedded(param, &stored)) param = std::move(stored);
    }
  } else if (kind == kKindDataFile) {
    if (!substituted && !lit) param = std::string(FileNamePart(param));
  }
  if (literal) *literal = lit;
}

}  // namespace

void PrepareParameter(TActionEval* eval, std::string& param, uint8_t kind, bool allow_eval,
                      bool* literal) {
  bool substituted = false;
  const bool file_kind = IsFileKind(kind);
  if (param.find('[') != std::string::npos) {
    substituted = true;
    if (file_kind) {
      param = SubstituteVariables(TrimBlanks(param));
      RunState& s = S();
      if (s.debug_mode != 0 && s.debug_map) {
        std::string_view name = FileNamePart(param);
        std::string_view folder = std::string_view(param).substr(0, param.size() - name.size());
        std::string mapped;
        if (SameText(folder, "embedded:\\\\\\") && s.debug_map(name, &mapped)) param = mapped;
      }
    } else {
      std::string local;
      std::string& out = eval ? eval->scratch : local;
      Vars().SubstituteInto(param, out, kind == kKindNumber, kind == kKindVariable);
      param.swap(out);
    }
  }
  FinishPreparation(param, kind, allow_eval, substituted, literal);
}

// --------------------------------------------------------------------------
// Common error report

std::string CommonErrorText(std::exception_ptr e) {
  try {
    if (e) std::rethrow_exception(e);
    return Message(242);
  } catch (const FileOpenError& x) {
    std::string m = x.what();
    return "Impossible d'ouvrir le fichier " + (m.size() > 17 ? m.substr(17) : std::string());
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

void ReportException(std::exception_ptr e) {
  std::string text = CommonErrorText(e);
  try {
    Host().ErrorReport(text);
  } catch (...) {
  }
}

// --------------------------------------------------------------------------
// Error path

void ReportError(TActionEval* eval, int code, std::string_view text, int number) {
  std::string msg = ErrorMessageText(code, text, number);
  if (!eval) {
    SetLastError(msg);
    return;
  }
  ActionHost& host = Host();
  DebuggerHooks* dbg = host.Debugger();
  if (dbg) {
    SetLastError(msg);
    host.PauseNotification(false);
    int answer = dbg->Report(eval->ActionText(), msg, eval->action_name, false, eval->line_number,
                             eval->source_kind);
    if (answer == 1) {
      eval->error_code = code;
    } else if (answer == 3) {
      eval->error_code = code;
      SetGeneralAbort(true);
      if (eval->source_kind != kSourceShutdown) host.CloseMainWindow();
    }
    host.PauseNotification(true);
    return;
  }
  eval->error_code = code;
  std::string full(eval->CurrentWordAsWritten());
  full += "\r\r";
  full += msg;
  SetLastError(full);
}

// --------------------------------------------------------------------------
// TActionEval

TActionEval::TActionEval(std::string_view text, uint8_t flags_, uint8_t kind, int type,
                         std::string name)
    : action_name(std::move(name)), flags(flags_), source_kind(kind), object_type(type) {
  RunState& s = S();
  run_number = s.live + 1;
  s.live = run_number;
  generation = s.generation;
  text_.assign(text);
  lines_ = SplitLines(text_);
  info_.resize(lines_.size());
  if (DebuggerHooks* dbg = Host().Debugger()) {
    if (run_number == 1) dbg->NewTopLevelRun();
    if (!(text_.size() >= 8 && SameText(std::string_view(text_).substr(0, 8), "DebugOff")))
      dbg->ActionStarts(run_number, action_name, object_type, source_kind);
  }
  if (source_kind >= 1 && source_kind <= kSourceLastObjectEvent &&
      Vars().CurrentObjectName() != action_name) {
    Vars().SetCurrentObjectName(action_name);
    owns_self = true;
  }
  if (flags & kRunImmediate) {
    suspension_holds = 1;
    ++s.suspension;
  }
}

TActionEval::~TActionEval() {
  locals.reset();
  if (owns_self) Vars().SetCurrentObjectName(std::string());
  RunState& s = S();
  if (s.live > 0) --s.live;
}

int TActionEval::LineCount() const { return static_cast<int>(lines_.size()); }

std::string_view TActionEval::Line(int n) const {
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

const std::string& TActionEval::RawParam(int i) const {
  static const std::string kEmpty;
  int n = line_number;
  if (n < 1 || n > LineCount() || !info_[n - 1] || i < 0 || i >= kMaxParams) return kEmpty;
  return info_[n - 1]->split.params[i];
}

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
      if ((kind == kKindNumber || kind == kKindMixed) && allow_eval &&
          tpl->WholeArithmetic(Vars(), params[i]))
        return;
      tpl->Substitute(Vars(), params[i], kind == kKindNumber, kind == kKindVariable);
      bool lit = false;
      FinishPreparation(params[i], kind, allow_eval, true, &lit);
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

VarLookupCache* TActionEval::LineLookupCache(int slot) {
  if (!current_info_ || slot < 0 || slot >= static_cast<int>(current_info_->command_caches.size()))
    return nullptr;
  return &current_info_->command_caches[slot];
}

void TActionEval::TakeSuspensionHold() {
  ++suspension_holds;
  ++S().suspension;
}

bool TActionEval::RestIsInert() const {
  for (int n = line_number + 1; n <= LineCount(); ++n) {
    std::string_view w = CommandWord(lines_[n - 1]);
    if (!w.empty() && w[0] != '.' && w[0] != ':') return false;
  }
  return true;
}

LineInfo& TActionEval::Info(int n) {
  LineInfo* known = info_[n - 1].get();
  if (known && known->scanned &&
      (known->kind != LineInfo::kCommand || known->store_version == ActionStoreVersion()))
    return *known;
  return ScanLine(n);
}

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
    li.found = FindActionUpper(li.upper);
    li.store_version = ActionStoreVersion();
    li.handler_version = 0;
    if (li.found) {
      const int32_t id = li.found.action->id;
      li.builtin = li.found.group->kind == 0;
      li.self_preparing = li.builtin && IsSelfPreparingCommand(id);
      li.page_changing = li.builtin && IsPageChangingCommand(id);
      li.open_ended = li.builtin && IsOpenEndedCommand(id);
      li.refused_from_browser = !li.builtin || IsRefusedFromBrowserLink(id);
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
  static int Opener(TActionEval& e, bool loop) {
    LineInfo& li = e.Info(e.line_number);
    int& cached = loop ? li.loop_opener : li.while_opener;
    if (cached == -2) cached = SearchOpener(e, e.line_number, loop);
    return cached;
  }
};

int BlockOpener(TActionEval& e, bool loop) { return InterpreterAccess::Opener(e, loop); }

void TActionEval::HandleReserved(LineInfo& li) {
  DebuggerHooks* dbg = debug_off_depth <= 0 ? Host().Debugger() : nullptr;
  auto hook = [&](int kind) {
    if (dbg) dbg->Line(run_number, line_number, kind);
  };
  switch (li.reserved) {
    case ReservedWord::kDebugOff: ++debug_off_depth; return;
    case ReservedWord::kDebugOn: --debug_off_depth; return;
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
  if (!li.found) {
    if (dbg) dbg->Line(run_number, line_number, 1);
    ReportError(this, kErrUnknownCommand);
    return;
  }
  ActionGroupRec* g = li.found.group;
  ActionRec* a = li.found.action;
  const bool builtin = li.builtin;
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
  bool count_ok = li.open_ended ? count >= 1 && count <= kMaxParams
                                : count >= a->min && count <= a->max;
  if (!count_ok) {
    ReportError(this, kErrParamCount, {}, a->min);
    return;
  }
  param_count = count;
  // Parameters are taken from the line when first read or prepared.
  const uint16_t mine = static_cast<uint16_t>((1u << count) - 1);
  for (unsigned stale = filled_ & ~mine; stale != 0; stale &= stale - 1)
    params[__builtin_ctz(stale)].clear();
  filled_ = mine;
  literal.fill(false);
  current_info_ = &li;
  raw_params_ = li.split.params.data();
  pending_ = mine;
  Dispatch(li);
  pending_ = 0;
  current_info_ = nullptr;
}

void TActionEval::Dispatch(LineInfo& li) {
  ActionGroupRec* g = li.found.group;
  ActionRec* a = li.found.action;
  ActionHost& host = Host();
  CommandContext ctx(*this, host, g, a);
  try {
    if (!li.builtin) {
      for (int i = 0; i < param_count; ++i) Prepare(i, a->kinds[i], true);
      if (const CommandHandler* h = PluginCommandHandler()) (*h)(ctx);
      return;
    }
    if (!li.self_preparing) {
      const char separator = DecimalSeparator();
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
      if (S().debug_mode == 1) {
        ReportError(this, kErrPageChangeInPageTest);
        return;
      }
      if (flags & kRunNoPageChange) {
        ReportError(this, kErrPageChangeForbidden);
        return;
      }
    }
    if (li.handler_version != CommandHandlerVersion()) {
      li.handler = FindCommandHandler(a->id);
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
    ReportException(std::current_exception());
    if (error_code == 0) error_code = kErrHandlerException;
  }
}

void TActionEval::Step() {
  RunState& s = S();
  ActionHost& host = Host();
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
  if (li.reserved != ReservedWord::kDebugOff && li.reserved != ReservedWord::kDebugOn)
    if (DebuggerHooks* d = debug_off_depth <= 0 ? host.Debugger() : nullptr)
      d->LineComplete(run_number, line_number);
}

void TActionEval::Run() {
  RunState& s = S();
  s.stack.push_back(this);
  TVarStringList::BumpEpoch();  // another local store is current
  line_number = start_line_;
  try {
    for (;;) {
      Step();
      if (line_number > LineCount() || return_flag || error_code != 0 || s.abort ||
          generation != s.generation)
        break;
    }
  } catch (...) {
    ReportException(std::current_exception());
    if (error_code == 0) error_code = kErrHandlerException;
  }
  s.suspension -= suspension_holds;
  if (s.suspension < 0) s.suspension = 0;
  suspension_holds = 0;
  s.stack.pop_back();
  TVarStringList::BumpEpoch();
}

// --------------------------------------------------------------------------
// Entry points

namespace {

bool EnterRun() {
  InstallHooks();
  RunState& s = S();
  if (static_cast<int>(s.stack.size()) >= s.max_depth || s.live >= s.max_depth) {
    ReportError(CurrentInterpreter(), kErrNestingTooDeep);
    return false;
  }
  return true;
}

}  // namespace

void RunAction(std::string_view text, uint8_t flags, uint8_t source_kind, int object_type,
               const std::string& action_name) {
  try {
    if (!EnterRun()) return;
    if (S().run_started) S().run_started(source_kind, action_name, LiveInterpreters() + 1);
    TActionEval eval(text, flags, source_kind, object_type, action_name);
    eval.Run();
  } catch (...) {
    ReportException(std::current_exception());
  }
}

void SetRunStartObserver(RunStartObserver observer) { S().run_started = std::move(observer); }

bool RunSubroutine(const std::string& label, uint8_t flags) {
  try {
    InstallHooks();
    RunState& s = S();
    int index = FindLabel(s.sub_lines, label);
    if (index < 0) return false;
    if (!EnterRun()) return true;
    if (s.run_started) s.run_started(kSourceSubroutine, label, LiveInterpreters() + 1);
    // The run keeps its own copy of the text: a subroutine may replace the
    // subroutine text while it runs.
    TActionEval eval(s.sub_text, flags, kSourceSubroutine, kObjectTypeMainWindow, label);
    eval.start_line_ = index + 1;
    eval.Run();
  } catch (...) {
    ReportException(std::current_exception());
  }
  return true;
}

int FindLabelLine(TActionEval& e, std::string_view target) {
  std::vector<std::string_view> lines;
  lines.reserve(e.LineCount());
  for (int n = 1; n <= e.LineCount(); ++n) lines.push_back(e.Line(n));
  int i = FindLabel(lines, target);
  return i < 0 ? -1 : i + 1;
}

}  // namespace folio
