/*
 * Runs scripts through RunAction against a console host that counts message pumps, input discards
 * and waits. Each test then inspects variables, LastError and the host's printed output. SetUp
 * installs the host with instant delays and a large line budget, registers the dialog command
 * rows, replaces AlertBox with a recorder, and turns error display on. Run also checks that no
 * interpreter is still live and that the suspension counter is back to zero after every script.
 * The cases cover parameter preparation by kind, control flow, error texts, subroutines with
 * locals, limits on recursion and run length, exceptions from handlers, page-change rules, browser
 * security, yielding and suspension.
 */
#include "actions/interpreter.h"
#include "actions/command_rows.h"
#include "actions/runtime.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "actions/command_registry.h"
#include "actions/console_host.h"
#include "actions/expression.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/locale_settings.h"
#include "common/messages.h"
#include "common/number_format.h"

namespace folio {
namespace {

// Counts the host calls the run loop makes.
class CountingHost : public ConsoleHost {
 public:
  explicit CountingHost(std::ostream* out) : ConsoleHost(out) {}
  void ProcessMessages() override { ++pumps; }
  void DiscardPendingInput() override { ++discards; }
  // The call is recorded, then passed to the base class so the console host still applies its own
  // delay, which SetUp makes instant.
  void Wait(int ms, bool suspended, const std::function<bool()>& stop) override {
    waits.push_back(ms);
    waited_suspended = suspended;
    ConsoleHost::Wait(ms, suspended, stop);
  }
  int pumps = 0;
  int discards = 0;
  std::vector<int> waits;
  bool waited_suspended = false;
};

class InterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host must be installed before any run. The budget of a million lines keeps ordinary
    // loops from triggering the general abort, and tests that want an abort lower it themselves.
    SetHost(&host);
    host.SetInstantDelay(true);
    host.SetLineBudget(1000000);
    RegisterCommandRows(Runtime::Current(), DialogCommandRows());
    // AlertBox records "title:text" instead of printing.
    RegisterCommandHandler(cmd::kAlertBox, [this](CommandContext& c) {
      shown.push_back(c.Param(1) + ":" + c.Param(2));
    });
    Vars().SetShowErrors(true);
  }
  // The host lives in the fixture, so it is detached before the fixture is destroyed.
  void TearDown() override { SetHost(nullptr); }
  // By default, a script runs as a startup action of the main window with no object name.
  void Run(const std::string& text, uint8_t flags = 0, uint8_t kind = kSourceStartup,
           const std::string& name = "") {
    RunAction(text, flags, kind, kObjectTypeMainWindow, name);
    EXPECT_EQ(LiveInterpreters(), 0);
    EXPECT_EQ(SuspensionCounter(), 0);
  }
  std::string V(const std::string& name) { return GetVariable(name); }

  std::ostringstream out;
  CountingHost host{&out};
  std::vector<std::string> shown;
};

// Builds the expected LastError text: the command word, two carriage returns, then the message,
// formatted with arg when one is given. For example, Err("GoSub", 209) is "GoSub\r\r" followed by
// Message(209).
std::string Err(const std::string& word, int msg, const std::string& arg = "") {
  return word + "\r\r" + (arg.empty() ? Message(msg) : FormatMessage(msg, arg));
}

TEST_F(InterpreterTest, PreparationByKind) {
  SetVariable("i", "3");
  SetVariable("dir", "C:\\D\\");
  // The resolver maps only logo.gif to a stored name, so other.gif passes through unchanged.
  Runtime::Current().SetEmbeddedNameResolver([](std::string_view name, std::string* stored) {
    if (name != "logo.gif") return false;
    *stored = ":pics\\logo.gif";
    return true;
  });
  struct {
    uint8_t kind;
    const char* in;
    const char* out;
    bool literal;
  } cases[] = {
      {kKindNumber, "2*3", "6", false},
      {kKindNumber, "!2*3", "2*3", true},
      {kKindNumber, "12.5", "12.5", false},
      {kKindNumber, "-3", "-3", false},
      {kKindNumber, "3-4", "-1", false},
      {kKindNumber, "[missing]", "0", false},
      {kKindNumber, "[missing]+[i]", "3", false},
      {kKindNumber, "1/0", "Error", false},  // math error replaces
      {kKindMixed, "1+", "1+", false},       // syntax error keeps
      {kKindMixed, "[missing]", "", false},
      {kKindMixed, "x", "x", false},
      {kKindVariable, "[Item[i]]", "Item3", false},
      {kKindVariable, "!x", "!x", false},
      {kKindObjName, "!Btn", "!Btn", false},
      {kKindText, "!abc", "abc", true},
      {kKindShownText, "He said [#34]hi[#34]", "He said \"hi\"", false},
      {kKindDataFile, "C:\\Data\\notes.txt", "notes.txt", false},
      {kKindDataFile, "[dir]notes.txt", "C:\\D\\notes.txt", false},
      {kKindDataFile, "!C:\\Data\\notes.txt", "C:\\Data\\notes.txt", true},
      {kKindFileName, "logo.gif", ":pics\\logo.gif", false},
      {kKindFileName2, "logo.gif", ":pics\\logo.gif", false},
      {kKindFileName, "C:\\logo.gif", "C:\\logo.gif", false},
      {kKindFileName, "!logo.gif", "logo.gif", true},
      {kKindFileName, "other.gif", "other.gif", false},
  };
  for (auto& c : cases) {
    std::string p = c.in;
    // lit starts at the opposite of the expected value, so every row proves that PrepareParameter
    // writes the flag. A leading "!" is stripped and sets the flag for number, text, data-file and
    // file-name kinds. It is kept, with the flag off, for variable and object-name kinds.
    bool lit = !c.literal;
    PrepareParameter(nullptr, p, c.kind, true, &lit);
    EXPECT_EQ(p, c.out) << int(c.kind) << " " << c.in;
    EXPECT_EQ(lit, c.literal) << c.in;
  }
  std::string p = "2*3";
  // With the fourth argument false, the text is not evaluated and no literal flag is needed.
  PrepareParameter(nullptr, p, kKindNumber, false, nullptr);
  EXPECT_EQ(p, "2*3");
}

// Scripts and the value of [r] (or of [LastError] when r is "!err") after
// running them.
TEST_F(InterpreterTest, ControlFlowTable) {
  struct {
    const char* script;
    const char* expect;
  } cases[] = {
      // If / ELSE / ENDIF, nesting, literal marks, numbers
      {"SetVar \"r\" \"a\"\nIf \"1\" \"=\" \"2\"\nSetVar \"r\" \"b\"\nENDIF", "a"},
      {"If \"1\" \"=\" \"2\"\nSetVar \"r\" \"b\"\nELSE\nSetVar \"r\" \"c\"\nENDIF", "c"},
      {"If \"1\" \"=\" \"1\"\nSetVar \"r\" \"b\"\nELSE\nSetVar \"r\" \"c\"\nENDIF", "b"},
      {"If \"1\" \"=\" \"2\"\nIf \"1\" \"=\" \"1\"\nSetVar \"r\" \"x\"\nELSE\nSetVar \"r\" \"y\"\n"
       "ENDIF\nELSE\nSetVar \"r\" \"z\"\nENDIF",
       "z"},
      {"SetVar \"x\" \"5.0\"\nIf \"[x]\" \"=\" \"5\"\nSetVar \"r\" \"t\"\nENDIF", "t"},
      {"SetVar \"x\" \"5.0\"\nSetVar \"r\" \"f\"\nIf \"[x]\" \"=\" \"!5\"\nSetVar \"r\" \"t\"\nENDIF",
       "f"},
      {"If \"abc\" \"=\" \"ABC\"\nSetVar \"r\" \"t\"\nENDIF", "t"},
      {"SetVar \"r\" \"f\"\nIf \"!abc\" \"=\" \"ABC\"\nSetVar \"r\" \"t\"\nENDIF", "f"},
      {"If \"10\" \">\" \"9\"\nSetVar \"r\" \"t\"\nENDIF", "t"},
      {"SetVar \"r\" \"f\"\nIf \"!10\" \">\" \"9\"\nSetVar \"r\" \"t\"\nENDIF", "f"},
      {"ENDIF\nSetVar \"r\" \"ok\"", "ok"},
      {"ELSE\nSetVar \"r\" \"no\"\nENDIF\nSetVar \"r\" \"[r]yes\"", "yes"},
      {"IfEx \"1 = 1 OR (1 = 2 AND 2 = 3)\"\nSetVar \"r\" \"t\"\nELSE\nSetVar \"r\" \"f\"\nENDIF",
       "t"},
      {"IfEx \"1 = 1 OR 1 = 2 AND 2 = 3\"\nSetVar \"r\" \"t\"\nELSE\nSetVar \"r\" \"f\"\nENDIF",
       "f"},
      {"SetVar \"a\" \"7\"\nSetVar \"b\" \"yes\"\n"
       "IfEx \"[a] > 5 AND [b] = [#34]YES[#34]\"\nSetVar \"r\" \"t\"\nENDIF",
       "t"},
      // While
      {"SetVar \"i\" \"0\"\nWhile \"[i]\" \"<\" \"5\"\nSetVar \"i\" \"[i]+1\"\nSetVar \"r\" "
       "\"[r][i]\"\nENDWHILE",
       "12345"},
      {"SetVar \"i\" \"0\"\nWhileEx \"[i] < 3\"\nSetVar \"i\" \"[i]+1\"\nENDWHILE\nSetVar \"r\" "
       "\"[i]\"",
       "3"},
      {"SetVar \"i\" \"0\"\nWhile \"1\" \"=\" \"1\"\nSetVar \"i\" \"[i]+1\"\nIf \"[i]\" \"=\" "
       "\"4\"\nExitWhile\nENDIF\nENDWHILE\nSetVar \"r\" \"[i]\"",
       "4"},
      {"While \"1\" \"=\" \"2\"\nWhile \"1\" \"=\" \"1\"\nENDWHILE\nSetVar \"r\" \"bad\"\n"
       "ENDWHILE\nSetVar \"r\" \"[r]ok\"",
       "ok"},
      // Loop
      {"Loop \"1\" \"3\" \"[i]\"\nSetVar \"r\" \"[r][i]\"\nENDLOOP", "123"},
      {"Loop \"3\" \"1\" \"[i]\"\nSetVar \"r\" \"[r][i]\"\nENDLOOP", "321"},
      {"Loop \"2\" \"2\" \"[i]\"\nSetVar \"r\" \"[r][i]\"\nENDLOOP", "2"},
      {"Loop \"1\" \"3\" \"[i]\"\nSetVar \"r\" \"[r][i]\"\nSetVar \"i\" \"10\"\nENDLOOP", "1"},
      {"Loop \"1\" \"2\" \"[i]\"\nLoop \"1\" \"2\" \"[j]\"\nSetVar \"r\" \"[r][i][j]\"\nENDLOOP\n"
       "ENDLOOP",
       "11122122"},
      {"Loop \"1\" \"5\" \"[i]\"\nWhile \"1\" \"=\" \"1\"\nSetVar \"r\" \"[r][i]\"\nExitLoop\n"
       "ENDWHILE\nENDLOOP\nSetVar \"r\" \"[r]x\"",
       "1x"},
      // Jumps
      {"SetVar \"r\" \"[r]x\"\nIf \"[r]\" \"=\" \"x\"\nGotoLine \"0\"\nENDIF", "xx"},
      {"SetVar \"r\" \"[r]y\"\nIf \"[r]\" \"=\" \"y\"\nGotoLine \"-7\"\nENDIF", "yy"},
      {"GotoLine \"3+2\"\nSetVar \"r\" \"2\"\nSetVar \"r\" \"3\"\nSetVar \"r\" \"4\"\nSetVar "
       "\"r\" \"[r]5\"",
       "5"},
      {"GotoLine \"End\"\nSetVar \"r\" \"skipped\"\n:end  \nSetVar \"r\" \"[r]after\"", "after"},
      {"GotoLine \"99\"\nSetVar \"r\" \"no\"", ""},
      {"SetVar \"r\" \"a\"\nReturn\nSetVar \"r\" \"b\"", "a"},
      // Comments, labels, blank lines, leading control characters
      {"\n. SetVar \"r\" \"no\"\n:label\n\t\x01 SetVar \"r\" \"yes\"\r\n\r", "yes"},
      // Errors end the run and write WORD CR CR message
      {"AlertBox \"Title\" \"Text\" \"More\"\nSetVar \"r\" \"no\"", "!err"},
  };
  // Variables are cleared before each script because several scripts append to [r]. The rows
  // marked "!err" only check that [r] was never set.
  for (auto& c : cases) {
    ClearAllVariables();
    Run(c.script);
    ASSERT_FALSE(GeneralAbort()) << c.script;
    if (std::string(c.expect) == "!err")
      EXPECT_EQ(V("r"), "") << c.script;
    else
      EXPECT_EQ(V("r"), c.expect) << c.script;
  }
}

// If compares whole numbers on a quick path; every pair and operator must
// give what the general comparison of numbers gives, with "." and "," as
// the decimal separator.
TEST_F(InterpreterTest, IfAgreesWithTheGeneralNumberComparison) {
  const char* values[] = {"0",   "-0",  "007", "7",    "-7",  "999999999999999", "1000000000000000",
                          "-999999999999999", "1E15", " 5", "5 ", "5,0", "5.0", "-", "", "12a",
                          "00", "070", "70", "69", "0100"};
  const char* ops[] = {"=", "<>", "<", ">", "<=", ">="};
  LocaleSettings saved = Locale();
  for (char sep : {'.', ','}) {
    Locale().decimal_separator = sep;
    for (const char* a : values)
      for (const char* b : values)
        for (int op = 1; op <= 6; ++op) {
          ClearAllVariables();
          Run(std::string("SetVar \"r\" \"f\"\nIf \"") + a + "\" \"" + ops[op - 1] + "\" \"" +
              b + "\"\nSetVar \"r\" \"t\"\nENDIF");
          long double x, y;
          // Only pairs that both parse as numbers under the separator are checked. Operator codes
          // run from 1 to 6 in the same order as ops, hence ops[op - 1].
          bool numeric = TryStrToFloat(a, &x, sep) && TryStrToFloat(b, &y, sep);
          if (!numeric) continue;  // texts: covered by the table above
          EXPECT_EQ(V("r"), CompareOperands(op, a, b, true) ? "t" : "f")
              << a << " " << ops[op - 1] << " " << b << " sep " << sep;
        }
  }
  // The fixture does not restore the locale, so a "," separator would otherwise leak into later
  // tests.
  SetLocale(saved);
}

// Lines remember how they read their parameters and where their variables
// live; what they read must still follow deletions, new locals and runs.
TEST_F(InterpreterTest, RememberedReadingsFollowChanges) {
  // [v] is emptied at the end of each pass, so the remembered reading of [v] in the next pass must
  // see the new value: 10, 11, 12.
  Run("SetVar \"[n]\" \"0\"\nSetVar \"[r]\" \"r\"\n"
      "While \"[n]\" \"<\" \"3\"\n"
      "SetVar \"[v]\" \"[n]\"\nSetVar \"[t]\" \"[v]+10\"\nSetVar \"[r]\" \"[r][t],\"\n"
      "SetVar \"[v]\" \"\"\nSetVar \"[n]\" \"[n]+1\"\nENDWHILE");
  EXPECT_EQ(V("r"), "r10,11,12,");
  EXPECT_EQ(V("v"), "");

  ClearAllVariables();
  // The first pass reads the global [v] = 1, giving t = 2. DefineVar then adds a local [v] = 5, so
  // the second pass gives 6.
  Run("SetVar \"[v]\" \"1\"\nSetVar \"[k]\" \"0\"\nSetVar \"[r]\" \"r\"\n"
      "While \"[k]\" \"<\" \"2\"\n"
      "SetVar \"[t]\" \"[v]+1\"\nSetVar \"[r]\" \"[r][t],\"\n"
      "DefineVar \"[v]\" \"Undefined\" \"\" \"Local\" \"5\"\n"
      "SetVar \"[k]\" \"[k]+1\"\nENDWHILE");
  EXPECT_EQ(V("r"), "r2,6,");
  EXPECT_EQ(V("v"), "1");  // the local went with the run

  ClearAllVariables();
  // The subroutine's local [v] = 100 gives s = 101. Back in the caller, [v]+1 must read the global
  // 1 again in each loop pass.
  SetSubroutineText(":sub\nDefineVar \"[v]\" \"Undefined\" \"\" \"Local\" \"100\"\n"
                    "SetVar \"[s]\" \"[v]+1\"\nReturn");
  Run("SetVar \"[v]\" \"1\"\nSetVar \"[r]\" \"r\"\n"
      "Loop \"1\" \"2\" \"[k]\"\nGoSub \"sub\"\nSetVar \"[t]\" \"[v]+1\"\n"
      "SetVar \"[r]\" \"[r]s[s]t[t],\"\nENDLOOP");
  EXPECT_EQ(V("r"), "rs101t2,s101t2,");

  // Arithmetic at the edges of the exact whole-number path agrees with the
  // evaluator.
  const char* values[] = {"0", "7", "999999999", "1000000000", "999999999999999999",
                          "1000000000000000000", "-3", "", "x", "0012"};
  for (const char* a : values) {
    for (const char* op : {"+", "-", "*"}) {
      ClearAllVariables();
      SetVariable("a", a);
      SetVariable("b", "999999999");
      std::string text = std::string("[a]") + op + "[b]";
      // The same line runs twice so that its second run goes through whatever the first run
      // remembered. Both runs must equal a fresh preparation of the text as a mixed parameter.
      Run("SetVar \"[r]\" \"" + text + "\"\nSetVar \"[r]\" \"" + text + "\"");
      std::string expect = text;
      PrepareParameter(nullptr, expect, kKindMixed, true, nullptr);
      EXPECT_EQ(V("r"), expect) << text << " with a=" << a;
    }
  }
}

TEST_F(InterpreterTest, ErrorsOfTheInterpreter) {
  struct {
    const char* script;
    std::string last_error;
  } cases[] = {
      {"AlertBox \"Title\" \"Text\" \"More\"", Err("AlertBox", 239, "2")},
      {"Balloon", Err("Balloon", 239, "1")},
      {"Balloon \"1\" \"2\" \"3\" \"4\" \"5\"", Err("Balloon", 239, "1")},
      {"AlertBox\"a\"\"b\"", Err("AlertBox\"a\"\"b\"", 247)},
      {"GotoLine 5", Err("GotoLine 5", 247)},
      {"Frobnicate \"x\"", Err("Frobnicate", 247)},
      {"If \"1\" \"=\" \"2\"\nFrobnicate\nENDIF", Err("Frobnicate", 247)},
      {"AlertBox \"a\" \"b", Err("AlertBox", 241)},
      {"If \"1\" \"=>\" \"1\"", Err("If", 338, "=>")},
      {"IfEx \"1 = 1 XOR 2 = 2\"", Err("IfEx", 338, "XOR")},
      {"IfEx \"a b\"", Err("IfEx", 339)},
      {"IfEx \"a =\"", Err("IfEx", 340)},
      {"ExitWhile", Err("ExitWhile", 346)},
      {"ExitLoop", Err("ExitLoop", 346)},
      {"Loop \"1\" \"3\" \"\"", Err("Loop", 254)},
      {"GotoLine \"nowhere\"", Err("GotoLine", 244)},
      {"GoSub \"Missing\"", Err("GoSub", 240)},
      {"Math \"1+\" \"0\" \"[r]\"", Err("Math", 323)},
  };
  for (auto& c : cases) {
    ClearAllVariables();
    // The trailing SetVar must stay unrun, which shows that each error ends the run. A command
    // word with a quote attached, or with an unquoted parameter, is reported as the whole line.
    Run(std::string(c.script) + "\nSetVar \"after\" \"ran\"");
    EXPECT_EQ(V("LastError"), c.last_error) << c.script;
    EXPECT_EQ(V("after"), "") << c.script;
  }
  // The error box shows the same text under L_ERRORTITLE.
  ClearAllVariables();
  out.str("");
  Run("Frobnicate");
  // The host prints the carriage returns of the LastError text as line breaks under the "Error"
  // title.
  EXPECT_NE(out.str().find("[dialog] Error\nFrobnicate\n\n" + Message(247)), std::string::npos)
      << out.str();
  out.str("");
  // With display off, no dialog is printed, but LastError is still written.
  Run("ShowErrors \"No\"\nFrobnicate");
  EXPECT_EQ(out.str().find("[dialog]"), std::string::npos);
  EXPECT_EQ(V("LastError"), Err("Frobnicate", 247));
  // A value beginning "yes" with more text after "+" still turns display back on.
  Run("ShowErrors \"yes+more\"");
  EXPECT_TRUE(Vars().ShowErrors());
}

TEST_F(InterpreterTest, MessagesOfEveryCode) {
  // Some codes put the quoted argument in front of the message, followed by one or two carriage
  // returns. The parameter-count code formats the count into its message instead.
  EXPECT_EQ(ErrorMessageText(kErrPageNotFound, "P2"), "\"P2\"\r" + Message(246));
  EXPECT_EQ(ErrorMessageText(kErrMissingFile, "a.bmp"), "\"a.bmp\"\r\r" + Message(232));
  EXPECT_EQ(ErrorMessageText(kErrNoSuchFunction, "F"), "\"F\"\r" + Message(245));
  EXPECT_EQ(ErrorMessageText(kErrRefusedFromBrowser, "Run"), FormatMessage(321, "Run"));
  EXPECT_EQ(ErrorMessageText(kErrParamCount, "", 3), FormatMessage(239, "3"));
  // Pairs of an error code and the message number whose plain text ErrorMessageText must return.
  const int plain[][2] = {{-1, 241}, {-3, 254}, {-4, 247}, {-5, 255}, {-8, 244}, {-9, 240},
                          {-10, 323}, {-13, 336}, {-14, 337}, {-16, 339}, {-17, 340},
                          {-18, 345}, {-19, 346}, {-99, 242}};
  for (auto& p : plain) EXPECT_EQ(ErrorMessageText(p[0]), Message(p[1])) << p[0];
}

TEST_F(InterpreterTest, VariableCommandsAreWired) {
  // Math on "[nothing]+" gives "Error" with no LastError, matching the silent bracket case of
  // MathCommand. GetArrayInfo on Item1 and Item5 yields low 1, high 5 and count 2, checked
  // together as "152".
  Run("SetVar \"[n]\" \"2+3\"\n"
      "DefineVar \"[s]\" \"String\" \"\" \"\" \"2+3\"\n"
      "SetVar \"s2\" \"He said [#34]hi[#34]\"\n"
      "Math \"10/3\" \"2\" \"[m]\"\n"
      "Math \"[nothing]+\" \"0\" \"[m2]\"\n"
      "SetVar \"Item1\" \"a\"\nSetVar \"Item5\" \"b\"\n"
      "GetArrayInfo \"[Item]\" \"[lo]\" \"[hi]\" \"[cnt]\"\n"
      "DeleteArray \"[Item]\" \"All\"\n"
      "SetVar \"gone\" \"1\"\nClearVariables \"gone\"");
  EXPECT_EQ(V("n"), "5");
  EXPECT_EQ(V("s"), "2+3");
  EXPECT_EQ(V("s2"), "He said \"hi\"");
  EXPECT_EQ(V("m"), "3.33");
  EXPECT_EQ(V("m2"), "Error");
  EXPECT_EQ(V("lo") + V("hi") + V("cnt"), "152");
  EXPECT_EQ(V("Item1"), "");
  EXPECT_EQ(V("gone"), "");
  EXPECT_EQ(V("LastError"), "");
}

TEST_F(InterpreterTest, SubroutinesHaveTheirOwnRunAndLocals) {
  // The text before the first label never runs. Add ends at Return, Fail stops at an unknown
  // command, and Last runs to the end of the text.
  SetSubroutineText(
      "SetVar \"r\" \"[r]-never\"\n"
      ":Add\nSetVar \"r\" \"[r]+sub[loc]\"\nReturn\nSetVar \"r\" \"[r]-after-return\"\n"
      ":Fail\nSetVar \"r\" \"[r]+fail\"\nFrobnicate\n"
      ":Last\nSetVar \"r\" \"[r]+last\"");
  Run("DefineVar \"[loc]\" \"String\" \"\" \"Local\" \"L\"\n"
      "GoSub \"add\"\nSetVar \"r\" \"[r]/[loc]\"\n"
      "GoSub \" Fail \"\nSetVar \"r\" \"[r]/continued\"\nGoSub \":Last\"");
  // [loc] reads empty inside Add and is L again after the return, so the caller's local is not
  // visible in the subroutine. GoSub matches labels regardless of case, surrounding spaces or a
  // leading ":". The error in Fail ends only that subroutine, and the caller goes on.
  EXPECT_EQ(V("r"), "+sub/L+fail/continued+last");
  EXPECT_EQ(V("LastError"), Err("Frobnicate", 247));
}

TEST_F(InterpreterTest, NestingIsBoundedForRunawayRecursion) {
  SetSubroutineText(":R\nSetVar \"depth\" \"[depth]+1\"\nGoSub \"R\"\nSetVar \"back\" \"[back]+1\"");
  Run("GoSub \"R\"\nSetVar \"r\" \"continued\"");
  // The deepest GoSub fails, so that level never reaches its back increment: back stays one below
  // depth.
  EXPECT_EQ(V("depth"), std::to_string(MaxRunDepth() - 1));
  EXPECT_EQ(V("back"), std::to_string(MaxRunDepth() - 2));
  EXPECT_EQ(V("r"), "continued");
  EXPECT_EQ(V("LastError"), Err("GoSub", 209));

  // Exponential recursion is stopped by the host's line budget.
  ClearAllVariables();
  // The budget is counted from the lines already run. Two calls per level grow without bound, so
  // only the budget can end the run.
  host.SetLineBudget(host.LinesRun() + 20000);
  SetSubroutineText(":R\nGoSub \"R\"\nGoSub \"R\"");
  Run("GoSub \"R\"");
  EXPECT_TRUE(GeneralAbort());
}

TEST_F(InterpreterTest, EndlessGotoLineEndsOnAbort) {
  host.SetLineBudget(host.LinesRun() + 5000);
  Run(":a\nSetVar \"n\" \"[n]+1\"\nGotoLine \"a\"");
  EXPECT_TRUE(GeneralAbort());
  // The run must have looped many times before the budget ran out.
  EXPECT_GT(std::stoi(V("n")), 1000);
  // While aborted, nothing new runs past its first line.
  SetVariable("n", "");
  Run("SetVar \"n\" \"1\"\nSetVar \"n\" \"2\"");
  EXPECT_EQ(V("n"), "1");
  // The budget is set to 0 and the interpreter state is reset before the next run, and a new
  // script then runs both of its lines again.
  host.SetLineBudget(0);
  ResetInterpreterState();
  Run("SetVar \"n\" \"1\"\nSetVar \"n\" \"2\"");
  EXPECT_EQ(V("n"), "2");
}

TEST_F(InterpreterTest, NewGenerationEndsOlderRuns) {
  // Resetting from inside a handler ends the current run once that command returns, so n stays 1.
  RegisterCommandHandler(cmd::kSoundBuzzer, [](CommandContext&) { ResetInterpreterState(); });
  Run("SetVar \"n\" \"1\"\nSoundBuzzer\nSetVar \"n\" \"2\"");
  EXPECT_EQ(V("n"), "1");
  UnregisterCommandHandler(cmd::kSoundBuzzer);
}

TEST_F(InterpreterTest, ExceptionsFromHandlersAreReportedAndEndOnlyThatRun) {
  struct {
    std::function<void()> raise;
    std::string report;
  } cases[] = {
      {[] { throw std::runtime_error("boom"); }, "boom"},
      {[] { throw FileOpenError("C:\\x.txt", "Access denied"); },
       "Impossible d'ouvrir le fichier \"C:\\x.txt\". Access denied"},
      {[] { throw std::bad_alloc(); }, Message(209)},
      {[] { throw InOutError(5); }, ErrorText(5)},
      {[] { throw 42; }, Message(242)},
  };
  for (auto& c : cases) {
    // The handler captures the row by reference, and the row outlives each run.
    RegisterCommandHandler(cmd::kSoundBuzzer, [&](CommandContext&) { c.raise(); });
    SetSubroutineText(":S\nSoundBuzzer\nSetVar \"sub\" \"no\"");
    out.str("");
    ClearAllVariables();
    Run("GoSub \"S\"\nSetVar \"r\" \"caller continues\"\nSoundBuzzer\nSetVar \"r\" \"no\"");
    std::string report = "[error report] " + ToUtf8(c.report) + "\n";
    // The exception ends the subroutine's run, and the caller continues. The second SoundBuzzer
    // then raises again and ends the caller's run, so the report is printed twice. Neither
    // exception writes LastError.
    EXPECT_EQ(out.str(), report + report);
    EXPECT_EQ(V("r"), "caller continues");
    EXPECT_EQ(V("sub"), "");
    EXPECT_EQ(V("LastError"), "");
  }
  UnregisterCommandHandler(cmd::kSoundBuzzer);
}

TEST_F(InterpreterTest, PageCommandsAreRefusedOrDeferred) {
  std::vector<bool> deferred;
  RegisterCommandHandler(cmd::kGotoNextPage, [&](CommandContext& c) {
    deferred.push_back(c.DeferPageChange());
    if (deferred.back()) {
      EXPECT_EQ(SuspensionCounter(), 1);
    }
  });
  // Both the no-page-change flag and debug mode refuse the command before the handler runs, so
  // nothing is recorded here.
  Run("GotoNextPage\nSetVar \"r\" \"no\"", kRunNoPageChange);
  EXPECT_EQ(V("LastError"), Err("GotoNextPage", 255));
  SetDebugMode(1);
  Run("GotoNextPage");
  EXPECT_EQ(V("LastError"), Err("GotoNextPage", 345));
  SetDebugMode(0);
  EXPECT_TRUE(deferred.empty());

  // Deferral is granted only to a page-enter run whose page command is followed by nothing but
  // blank lines, comments and labels. While deferred, the suspension counter is 1.
  Run("GotoNextPage\n\n. done\n:end", 0, kSourcePageEnter);
  Run("GotoNextPage\nAlertBox \"a\" \"b\"", 0, kSourcePageEnter);
  Run("GotoNextPage", 0, kSourceClick, "Btn");
  EXPECT_EQ(deferred, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(V("r"), "");
  UnregisterCommandHandler(cmd::kGotoNextPage);

  // Without a handler the console host reports the page as missing.
  Run("GotoPage \"Two\"");
  EXPECT_EQ(V("LastError"), "GotoPage\r\r\"Two\"\r" + Message(246));
}

TEST_F(InterpreterTest, BrowserLinksCannotRunRefusedCommands) {
  // The flag refuses Suspend, so the run ends after its first line.
  Run("SetVar \"r\" \"1\"\nSuspend \"True\"\nSetVar \"r\" \"2\"", kRunBrowserSecurity, 20);
  EXPECT_EQ(V("r"), "1");
  EXPECT_EQ(V("LastError"), Err("Suspend", 321, "Suspend"));
  ActionGroupRec* g = NewActionGroup("Plug", "plug.dll", nullptr, 1);
  // A plug-in command with no parameters is refused under the same flag.
  AddAction(g, 7, "PlugCmd", 0, 0, nullptr);
  Run("PlugCmd", kRunBrowserSecurity, 20);
  EXPECT_EQ(V("LastError"), Err("PlugCmd", 321, "PlugCmd"));
  // Plug-in commands get prepared parameters through the plug-in handler.
  std::string seen;
  SetPluginCommandHandler([&](CommandContext& c) { seen = c.action->name + c.Param(1); });
  uint8_t kinds[1] = {kKindNumber};
  AddAction(g, 8, "PlugNum", 1, 1, kinds);
  // With a number kind declared, the plug-in handler receives "6" rather than "2*3".
  Run("PlugNum \"2*3\"");
  EXPECT_EQ(seen, "PlugNum6");
  SetPluginCommandHandler(nullptr);
  FreeActionGroup(g);
}

TEST_F(InterpreterTest, YieldingAndSuspension) {
  Run("SetVar \"a\" \"1\"\nSetVar \"a\" \"2\"\nSetVar \"a\" \"3\"");
  // Not before the first line; the loop ends on the step after the last line.
  EXPECT_EQ(host.pumps, 3);
  host.pumps = 0;
  Run("Suspend \"True\"\nSetVar \"a\" \"1\"\nSetVar \"a\" \"2\"");
  // Suspend stops the pumping, and the end of the run releases the hold without a pump.
  EXPECT_EQ(host.pumps, 0);  // the hold is released when the run ends
  Run("Suspend \"True\"\nSuspend \"False\"\nSetVar \"a\" \"1\"");
  // Releasing the hold discards pending input once. Adding NoBuffer on the next run skips the
  // discard, so the count stays 1.
  EXPECT_EQ(host.pumps, 2);
  EXPECT_EQ(host.discards, 1);
  Run("Suspend \"T\"\nSuspend \"False+NoBuffer\"");
  EXPECT_EQ(host.discards, 1);
  host.pumps = 0;
  // An immediate run never yields to the host.
  Run("SetVar \"a\" \"1\"\nSetVar \"a\" \"2\"", kRunImmediate);
  EXPECT_EQ(host.pumps, 0);
  // Delay evaluates its parameter, so 2*10 becomes 20, and the host receives no wait for 0 or -5.
  Run("Delay \"40\"\nDelay \"2*10\"\nDelay \"0\"\nDelay \"-5\"");
  EXPECT_EQ(host.waits, (std::vector<int>{40, 20}));
  EXPECT_FALSE(host.waited_suspended);
}

TEST_F(InterpreterTest, SelfIsTheObjectOfTheEvent) {
  // The handler copies [Self] while the run is still going, because [Self] is empty again after
  // the run.
  RegisterCommandHandler(cmd::kSoundBuzzer,
                         [](CommandContext&) { SetVariable("seen", GetVariable("Self")); });
  Run("SoundBuzzer", 0, kSourceClick, "Button1");
  EXPECT_EQ(V("seen"), "Button1");
  EXPECT_EQ(V("Self"), "");
  // A page-enter run leaves [Self] empty even though an object name is passed.
  Run("SoundBuzzer", 0, kSourcePageEnter, "Page1");
  EXPECT_EQ(V("seen"), "");
  UnregisterCommandHandler(cmd::kSoundBuzzer);
}

TEST_F(InterpreterTest, CommandsWithoutHandlerGoToTheHost) {
  // Without a handler, the host prints the command with its prepared parameters, such as 2*220
  // becoming 440, and the run continues.
  Run("PlayTone \"2*220\"\nShowObject \"Btn\" \"-1\" \"0\"\nSetVar \"r\" \"ran on\"");
  EXPECT_EQ(out.str(), "[not available] PlayTone \"440\"\n[object] ShowObject \"Btn\" \"-1\" \"0\"\n");
  EXPECT_EQ(V("r"), "ran on");
}

TEST_F(InterpreterTest, DialogCommandsUseTheHost) {
  RegisterCommandRows(Runtime::Current(), DialogCommandRows());
  // The answers are used in order: 1 for AlertBox, 3 for MessageBox, which writes [b], and 2 for
  // InputBox, after which [in] is empty.
  host.QueueAnswer(1);
  host.QueueAnswer(3);
  host.QueueAnswer(2);
  Run("SetVar \"x\" \"2*3\"\nAlertBox \"T\" \"[x]\"\n"
      "MessageBox \"Q\" \"Pick\" \"a|b|c\" \"[b]\"\n"
      "SetVar \"in\" \"old\"\nInputBox \"I\" \"Name?\" \"[in]\"");
  EXPECT_EQ(V("b"), "3");
  EXPECT_EQ(V("in"), "");
  EXPECT_NE(out.str().find("[dialog] T\n6\n[buttons] OK\n[answer] 1\n"), std::string::npos);
}

TEST_F(InterpreterTest, BadInputNeverCrashes) {
  // The budget bounds any endless loop these inputs might produce. The test passes if every run
  // returns.
  host.SetLineBudget(host.LinesRun() + 20000);
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  std::string big(100000, 'x');
  const std::string scripts[] = {
      all,
      "SetVar \"[x]\" \"" + big + "\"\nSetVar \"y\" \"[x][x]\"",
      "\"\"\"\"\"",
      "If\nWhile\nLoop\nENDWHILE\nENDLOOP\nELSE\nENDIF",
      "SetVar \"[[[[[[[[a\" \"1\"\nSetVar \"]]]]\" \"2\"\nGotoLine \"-99999999999999\"",
      "DEBUGOFF\nDEBUGON\nDEBUGON\nReturn",
      std::string("SetVar \"a\0b\" \"1\"", 17),
  };
  for (const std::string& s : scripts) Run(s);
  SUCCEED();
}

}  // namespace
}  // namespace folio
