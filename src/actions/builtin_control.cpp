// Handlers of the control-flow commands (blocks, jumps, subroutines, Delay,
// Suspend, ShowErrors, DebugBreakPoint), the variable commands and Math.
#include <algorithm>
#include <charconv>
#include <climits>

#include "actions/command_registry.h"
#include "actions/command_rows.h"
#include "actions/expression.h"
#include "actions/host.h"
#include "actions/interpreter.h"
#include "actions/interpreter_internal.h"
#include "actions/line_grammar.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/number_format.h"

namespace folio {
namespace {

// The text before the first '+', or all of it when there is none: "Yes+x" gives "Yes".
std::string_view BeforePlus(std::string_view s) { return s.substr(0, s.find('+')); }

// True when the operand reads as a decimal number ("." also counts as the
// decimal separator).
bool ReadsAsNumber(const std::string& s) {
  // Leading spaces are skipped; a text of only spaces is not a number.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return false;
  char sep = DecimalSeparator();
  char c = s[i];
  // Cheap rejection first: long texts are compared often.
  if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == sep)) return false;
  long double v;
  // With a separator other than '.', each '.' is replaced first, so "1.5" reads as "1,5" when the
  // separator is ','.
  if (sep == '.' || s.find('.') == std::string::npos) return TryStrToFloat(s, &v, sep);
  std::string t = s;
  for (char& ch : t)
    if (ch == '.') ch = sep;
  return TryStrToFloat(t, &v, sep);
}

// An optional "-" and 1 to 15 decimal digits, nothing else: a value every
// reading as a number gives exactly.
bool ReadShortWhole(std::string_view s, int64_t* out) {
  // A leading '-' is not counted as a digit, so "-" alone fails; "-042" gives -42.
  size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  size_t digits = s.size() - i;
  // 15 digits keep the value below 10^15, far inside int64.
  if (digits == 0 || digits > 15) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    const unsigned d = static_cast<unsigned char>(s[i]) - unsigned{'0'};
    if (d > 9) return false;
    v = v * 10 + d;
  }
  *out = s[0] == '-' ? -v : v;
  return true;
}

// Both operands 1 to 15 decimal digits without sign: compared as numbers
// without reading them (leading zeros aside, the longer is the larger).
bool CompareDigitTexts(std::string_view a, std::string_view b, int* cmp) {
  if (a.empty() || b.empty() || a.size() > 15 || b.size() > 15) return false;
  if (LeadingDigits(a) != a.size() || LeadingDigits(b) != b.size()) return false;
  while (a.size() > 1 && a[0] == '0') a.remove_prefix(1);
  while (b.size() > 1 && b[0] == '0') b.remove_prefix(1);
  // Leading zeros are stripped with one kept, so "000" becomes "0"; then "0099" against "100"
  // compares lengths 2 and 3 and gives -1.
  if (a.size() != b.size()) {
    *cmp = a.size() < b.size() ? -1 : 1;
    return true;
  }
  // At equal length, character order equals numeric order.
  int r = a.compare(b);
  *cmp = (r > 0) - (r < 0);
  return true;
}

// The comparison operator (codes 1..6) applied to a three-way result.
bool ApplyOperator(int op, int cmp) {
  // Codes 1 to 6 stand for =, <>, <, >, <=, >=; the default also takes any code above 5.
  switch (op) {
    case 1: return cmp == 0;
    case 2: return cmp != 0;
    case 3: return cmp < 0;
    case 4: return cmp > 0;
    case 5: return cmp <= 0;
    default: return cmp >= 0;
  }
}

// Text comparison by character codes, each operand upper-cased unless it is
// literal. Works on the operands in place (no upper-cased copies).
bool CompareTexts(int op, const std::string& a, bool la, const std::string& b, bool lb) {
  // Upper-casing works byte by byte and keeps lengths, so a length difference decides = and <> at
  // once.
  if ((op == 1 || op == 2) && a.size() != b.size()) return op == 2;
  const CodePage& cp = CurrentCodePage();
  int cmp = 0;
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n && cmp == 0; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (!la) x = cp.Upper(x);
    if (!lb) y = cp.Upper(y);
    if (x != y) cmp = x < y ? -1 : 1;
  }
  // On a common prefix the shorter text is smaller: "AB" < "ABC".
  if (cmp == 0 && a.size() != b.size()) cmp = a.size() < b.size() ? -1 : 1;
  return ApplyOperator(op, cmp);
}

// If / While with three prepared parameters. Reports -15 for a bad operator.
bool SimpleCondition(CommandContext& ctx) {
  // Code 0 means the operator was not recognised.
  int op = ComparisonOperatorCode(ctx.Text(2));
  if (op == 0) {
    ctx.Error(kErrBadOperator, ctx.Text(2));
    return false;
  }
  bool la = ctx.Literal(1), lb = ctx.Literal(3);
  const std::string& a = ctx.Text(1);
  const std::string& b = ctx.Text(3);
  // Upper-casing never changes whether an operand reads as a number, nor its
  // value, so numbers are compared as they stand.
  if (!la && !lb) {
    // Loop counters: short whole numbers compare exactly as integers.
    int cmp;
    // Tests run from cheapest to dearest: digit texts, then signed short wholes, then general
    // numbers; so "10" against "9" compares as numbers, whereas as texts "10" would sort first.
    if (CompareDigitTexts(a, b, &cmp)) return ApplyOperator(op, cmp);
    int64_t x, y;
    if (ReadShortWhole(a, &x) && ReadShortWhole(b, &y)) return ApplyOperator(op, (x > y) - (x < y));
    // Only when both sides read as numbers; "10" against "abc" falls through to the text
    // comparison.
    if (ReadsAsNumber(a) && ReadsAsNumber(b)) return CompareOperands(op, a, b, true);
  }
  return CompareTexts(op, a, la, b, lb);
}

// IfEx / WhileEx: the parameter as written. Reports -15/-16/-17.
bool ExCondition(CommandContext& ctx) {
  TActionEval* eval = &RunLoopOf(ctx);
  // Each operand is prepared as mixed; literal operands are returned as they are, others
  // upper-cased, so unquoted texts compare without regard to case.
  ConditionResult r = EvaluateCondition(ctx.Param(1), [eval](std::string_view raw, bool* lit) {
    std::string s(raw);
    bool l = false;
    PrepareParameter(eval, s, kKindMixed, true, &l);
    if (lit) *lit = l;
    return l ? s : UpperCase(s);
  });
  // A non-zero code is reported and the condition counts as false.
  if (r.code != 0) {
    ctx.Error(r.code, r.text);
    return false;
  }
  return r.value;
}

void StartIf(CommandContext& ctx, bool value) {
  // A true condition leaves the skip state alone, so the following lines run.
  if (!value) RunLoopOf(ctx).skip_state = kSkipToElseOrEndIf;
}
void StartWhile(CommandContext& ctx, bool value) {
  if (!value) RunLoopOf(ctx).skip_state = kSkipToEndWhile;
}
void DoIf(CommandContext& c) { StartIf(c, SimpleCondition(c)); }
void DoWhile(CommandContext& c) { StartWhile(c, SimpleCondition(c)); }

// The plain name a prepared Variable parameter designates: the text itself
// when it has no brackets (the usual case), else its normalized form.
const std::string& PlainName(Variables& vars, const std::string& prepared, std::string& storage) {
  // With no brackets this returns `prepared` itself, not a copy; DoLoop relies on that address.
  if (prepared.find_first_of("[]") == std::string::npos) return prepared;
  storage = vars.NormalizeName(prepared);
  return storage;
}

void DoLoop(CommandContext& ctx) {
  TActionEval& e = RunLoopOf(ctx);
  const std::string& var = ctx.Text(3);
  // An empty counter name clears loop_continue and reports an error.
  if (var.empty()) {
    e.loop_continue = false;
    ctx.Error(kErrLoopVariable);
    return;
  }
  Variables& vars = ctx.Vars();
  VarLookupCache* cache = e.LineLookupCache(0);
  std::string storage;
  const std::string& name = PlainName(vars, var, storage);
  // to_chars of an int32 needs at most 11 characters, so 16 always suffices.
  auto set = [&](int32_t v) {
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string text(buf, end);
    vars.SetNormalized(name, text, &text, cache);
  };
  // With loop_continue clear, the counter is only set to the start value; otherwise the flag is
  // cleared and the counter steps below.
  if (!e.loop_continue) {
    set(StrToIntDef(ctx.Text(1), 0));
    return;
  }
  e.loop_continue = false;
  int32_t from = StrToIntDef(ctx.Text(1), 0);
  int32_t to = StrToIntDef(ctx.Text(2), 0);
  // A counter named plainly and held in a store is read in place; anything
  // else (system variables, names to normalize) the general way.
  const bool named_plainly = &name == &var;
  VarSlot slot = named_plainly ? vars.Lookup(name, cache) : VarSlot{};
  // Without a store line the value is read through GetVariable.
  int32_t value = slot.line ? StrToIntDef(slot.line->value, 0)
                            : StrToIntDef(vars.GetVariable(var, cache), 0);
  // Counting up when to > from, down otherwise: Loop 1 to 3 sets 2, then 3, then skips to EndLoop;
  // Loop 5 to 3 sets 4, then 3, then skips.
  if (to > from && to > value)
    set(value + 1);
  else if (to <= from && to < value)
    set(value - 1);
  else
    e.skip_state = kSkipToEndLoop;
}

void DoGotoLine(CommandContext& ctx) {
  TActionEval& e = RunLoopOf(ctx);
  int n = 0;
  // A number jumps through JumpTo; any other text is looked up as a label.
  if (ReadClampedDecimal(ctx.Param(1), &n)) {
    e.JumpTo(n);
    return;
  }
  int label = FindLabelLine(e, ctx.Param(1));
  if (label < 0) {
    ctx.Error(kErrLabelNotFound);
    return;
  }
  // The label line is set directly here, not through JumpTo.
  e.line_number = label;  // continue on the line after the label
}

void DoDelay(CommandContext& ctx) {
  long double v = 0;
  int ms = 0;
  if (TryStrToFloat(ctx.Param(1), &v)) {
    // Clamped to plus or minus INT_MAX before the cast, because casting an out-of-range value to
    // int is undefined; 1e12 becomes INT_MAX.
    if (v > INT_MAX) v = INT_MAX;
    if (v < -static_cast<long double>(INT_MAX)) v = -static_cast<long double>(INT_MAX);
    ms = static_cast<int>(v);
  }
  // Unparsable text, zero and values that truncate to zero (0.5) do not wait.
  if (ms == 0) return;
  int32_t gen = RunLoopOf(ctx).generation;
  RunState& run = ctx.rt.Run();
  // The wait ends early on abort or once the run's generation differs from the one captured here.
  auto stop = [gen, &run] { return run.abort || run.generation != gen; };
  // A positive delay waits, passing whether the run is suspended; a negative one busy-waits for
  // its absolute value.
  if (ms > 0)
    ctx.host.Wait(ms, run.suspension > 0, stop);
  else
    ctx.host.BusyWait(-ms, stop);
}

void DoSuspend(CommandContext& ctx) {
  TActionEval& e = RunLoopOf(ctx);
  const std::string& p = ctx.Param(1);
  // A true word before any '+' takes a hold and returns.
  if (IsTrueWord(BeforePlus(p))) {
    e.TakeSuspensionHold();
    return;
  }
  // Otherwise one hold of this evaluation and one count of the run are released, neither going
  // below zero; reaching zero discards pending input unless the parameter contains NOBUFFER.
  if (e.suspension_holds > 0) --e.suspension_holds;
  int32_t& c = ctx.rt.Run().suspension;
  if (c > 0) --c;
  if (c == 0 && !ContainsText(p, "NOBUFFER")) ctx.host.DiscardPendingInput();
}

void DoBreakPoint(CommandContext& ctx) {
  // A no-op when DebugMode is 0.
  if (DebugMode() == 0) return;
  TActionEval& e = RunLoopOf(ctx);
  ActionHost& host = ctx.host;
  if (DebuggerHooks* dbg = host.Debugger()) {
    host.PauseNotification(false);
    // Answer 1 returns from this action; answer 3 also aborts the run and closes the main window
    // unless the source is shutdown; other answers continue.
    int answer = dbg->Report(e.ActionText(), ctx.Param(1), e.action_name, true, e.line_number,
                             e.source_kind);
    if (answer == 1) {
      e.return_flag = true;
    } else if (answer == 3) {
      e.return_flag = true;
      ctx.rt.Run().abort = true;
      if (e.source_kind != kSourceShutdown) host.CloseMainWindow();
    }
    // Notification is paused for the report and restored after it.
    host.PauseNotification(true);
    return;
  }
  // Without a debugger, a message dialog shows the parameter instead.
  host.MessageDialog("BreakPoint", ctx.Param(1), host.LanguageString("L_OK"),
                     host.DialogPicture("ALERTBOXIMAGE"));
}

// Values are evaluated for every type except string and date, including undefined.
bool EvaluatesFor(VarType t) { return t != VarType::kString && t != VarType::kDate; }

void DoSetVar(CommandContext& ctx) {
  // The name is prepared first because its variable's type decides whether the value is evaluated.
  ctx.Prepare(1, kKindVariable, false);
  Variables& vars = ctx.Vars();
  VarLookupCache* cache = RunLoopOf(ctx).LineLookupCache(0);
  std::string storage;
  const std::string& name = PlainName(vars, ctx.Text(1), storage);
  // An empty name counts as undefined, so its value is evaluated.
  VarType t = name.empty() ? VarType::kUndefined : vars.Lookup(name, cache).Type();
  ctx.Prepare(2, kKindMixed, EvaluatesFor(t));
  // The value is not needed afterwards: its text may move into the variable.
  std::string& value = ctx.Param(2);
  vars.SetNormalized(name, value, &value, cache);
}

void DoDefineVar(CommandContext& ctx) {
  ctx.Prepare(1, kKindVariable);
  // Type, format and scope are prepared as text; the value waits until the type is known.
  for (int i = 2; i <= 4; ++i) ctx.Prepare(i, kKindText);
  std::string_view type = TrimBlanks(ctx.Param(2));
  std::string_view format = TrimBlanks(ctx.Param(3));
  bool local = SameText(TrimBlanks(ctx.Param(4)), "Local");
  bool changed = ctx.Vars().DefineVariable(ctx.Param(1), type, format, local);
  VarType t = ctx.Vars().VariableType(ctx.Param(1));
  // The initial value is applied only when the definition changed something or the variable is
  // still undefined, and only if one was given.
  if (!changed && t != VarType::kUndefined) return;
  if (ctx.Param(5).empty()) return;
  ctx.Prepare(5, kKindMixed, EvaluatesFor(t));
  ctx.Vars().SetVariable(ctx.Param(1), ctx.Param(5));
}

void DoMath(CommandContext& ctx) {
  ctx.Vars().SetLastError("");
  // Recorded from the parameter as written, before Prepare.
  bool had_bracket = ctx.Param(1).find('[') != std::string::npos;
  ctx.Prepare(1, kKindNumber, false);
  ctx.Prepare(2, kKindNumber, true);
  ctx.Prepare(3, kKindVariable, false);
  MathOutcome out = MathCommand(ctx.Param(1), ctx.Param(2), had_bracket);
  // The result text is stored even when an error code is reported.
  ctx.Vars().SetVariable(ctx.Param(3), out.text);
  if (out.error != 0) ctx.Error(out.error);
}

void ExitWhile(CommandContext& c) {
  // BlockOpener must find an enclosing While; otherwise the exit is an error.
  if (BlockOpener(RunLoopOf(c), false) > 0)
    RunLoopOf(c).skip_state = kSkipToEndWhile;
  else
    c.Error(kErrExitOutsideLoop);
}

void ExitLoop(CommandContext& c) {
  if (BlockOpener(RunLoopOf(c), true) > 0)
    RunLoopOf(c).skip_state = kSkipToEndLoop;
  else
    c.Error(kErrExitOutsideLoop);
}

// The two numbers bound the parameter count (ClearVariables takes 0 or 1), and the letters give
// one kind per parameter, matching the kinds the self-preparing handlers pass to Prepare (Math: N,
// N, V).
constexpr CommandRow kRows[] = {
    // Control flow
    {"If", cmd::kIf, 3, 3, "MTM", 0, DoIf},
    {"IfEx", cmd::kIfEx, 1, 1, "T", kFactSelfPreparing,
     [](CommandContext& c) { StartIf(c, ExCondition(c)); }},
    {"While", cmd::kWhile, 3, 3, "MTM", 0, DoWhile},
    {"WhileEx", cmd::kWhileEx, 1, 1, "T", kFactSelfPreparing,
     [](CommandContext& c) { StartWhile(c, ExCondition(c)); }},
    {"ExitWhile", cmd::kExitWhile, 0, 0, "", 0, ExitWhile},
    {"Loop", cmd::kLoop, 3, 3, "NNV", 0, DoLoop},
    {"ExitLoop", cmd::kExitLoop, 0, 0, "", 0, ExitLoop},
    {"GotoLine", cmd::kGotoLine, 1, 1, "M", 0, DoGotoLine},
    {"GoSub", cmd::kGoSub, 1, 1, "T", 0,
     [](CommandContext& c) {
       // A false result from RunSubroutine is reported as subroutine not found.
       if (!RunSubroutine(c.rt, c.Param(1), c.RunFlags())) c.Error(kErrSubroutineNotFound);
     }},
    {"Return", cmd::kReturn, 0, 0, "", 0, [](CommandContext& c) { RunLoopOf(c).return_flag = true; }},
    {"Delay", cmd::kDelay, 1, 1, "N", 0, DoDelay},
    {"Suspend", cmd::kSuspend, 1, 1, "T", kFactRefusedFromBrowser, DoSuspend},
    {"ShowErrors", cmd::kShowErrors, 1, 1, "T", 0,
     [](CommandContext& c) { c.Vars().SetShowErrors(IsTrueWord(BeforePlus(c.Param(1)))); }},
    {"DebugBreakPoint", cmd::kDebugBreakPoint, 1, 1, "T", 0, DoBreakPoint},
    // Variables
    {"SetVar", cmd::kSetVar, 2, 2, "VM", kFactSelfPreparing, DoSetVar},
    {"DefineVar", cmd::kDefineVar, 5, 5, "VTTTM", kFactSelfPreparing, DoDefineVar},
    {"SaveVariables", cmd::kSaveVariables, 1, 1, "T", kFactRefusedFromBrowser,
     [](CommandContext& c) { c.Vars().SaveVariables(c.Param(1)); }},
    {"LoadVariables", cmd::kLoadVariables, 1, 1, "T", 0,
     [](CommandContext& c) { c.Vars().LoadVariables(c.Param(1)); }},
    {"ClearVariables", cmd::kClearVariables, 0, 1, "V", 0,
     [](CommandContext& c) { c.Vars().ClearVariables(c.Param(1)); }},
    {"DeleteArray", cmd::kDeleteArray, 2, 2, "VN", 0,
     [](CommandContext& c) { c.Vars().DeleteArray(c.Param(1), c.Param(2)); }},
    {"GetArrayInfo", cmd::kGetArrayInfo, 4, 4, "VVVV", 0,
     [](CommandContext& c) {
       c.Vars().GetArrayInfo(c.Param(1), c.Param(2), c.Param(3), c.Param(4));
     }},
    // Expressions
    {"Math", cmd::kMath, 3, 3, "NNV", kFactSelfPreparing, DoMath},
};

}  // namespace

// The array converts to CommandRows; the rows are static and live for the whole run.
CommandRows ControlCommandRows() { return kRows; }

}  // namespace folio
