/*
 * Checks the Variables module: the case-insensitive TVarStringList store, substitution of [name]
 * references, name normalization, writes and their change notifications, LastError reporting,
 * typed variables and their conversions, locals that shadow globals, array bounds and deletion,
 * clearing, and saving and loading variable files. The fixture wires the module's hooks to
 * recorders: changes go to notes_, error boxes to boxes_, and local_store lends a list made on
 * first request. Moving locals_ away makes the module run as if it had no locals. File tests add a
 * temporary folder reached through its Windows path.
 */
#include "actions/variables.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/codepage.h"
#include "common/datetime.h"
#include "common/locale_settings.h"
#include "common/messages.h"
#include "compat/paths.h"

namespace folio {
namespace {

struct Note {
  std::string name, value;
  VarNotifyScope scope;
};

// A variable module with recording hooks, English settings and a fixed
// clock (2024-03-05 14:07:09).
class VariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLocale(EnglishLocaleSettings());
    now_ = *EncodeDate(2024, 3, 5) + *EncodeTime(14, 7, 9);
    v_.SetNow([this] { return now_; });
    auto& h = v_.Hooks();
    h.changed = [this](const std::string& n, const std::string& val, VarNotifyScope s) {
      notes_.push_back({n, val, s});
    };
    h.show_error_box = [this](const std::string& t) { boxes_.push_back(t); };
    // The list is made only when the caller asks with create true. Until then, and after a test
    // moves locals_ away, the hook returns null, meaning no locals.
    h.local_store = [this](bool create) -> TVarStringList* {
      if (!locals_ && create) locals_ = std::make_unique<TVarStringList>();
      return locals_.get();
    };
  }
  void TearDown() override { SetLocale(EnglishLocaleSettings()); }

  std::string LastError() { return v_.GetVariable("LastError"); }
  // Only the global list is searched, so a local of the same name does not count.
  bool HasGlobal(const char* n) { return v_.Globals().Find(n) != nullptr; }

  Variables v_;
  double now_ = 0;
  std::vector<Note> notes_;
  std::vector<std::string> boxes_;
  std::unique_ptr<TVarStringList> locals_;
};

// Lookups fold case, including accented code-page letters, and keep the spelling first added.
// Remove reports false when the name is absent. A removed name added again takes its new spelling
// and goes to the end of Names().
TEST(VarStringList, CaseInsensitiveIndexKeepsOrderAndFirstSpelling) {
  TVarStringList s;
  s.Add("Zeta", "1");
  s.Add("\xE9t\xE9", "2");  // code-page accents fold too
  s.Add("alpha", "3");
  ASSERT_NE(s.Find("\xC9T\xC9"), nullptr);
  EXPECT_EQ(s.Find("ZETA")->name, "Zeta");
  EXPECT_TRUE(s.Remove("ZeTa"));
  EXPECT_FALSE(s.Remove("zeta"));
  s.Add("zeta", "4");
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"\xE9t\xE9", "alpha", "zeta"}));
  s.Clear();
  EXPECT_EQ(s.Find("alpha"), nullptr);
  EXPECT_TRUE(s.Empty());
}

TEST_F(VariablesTest, SubstitutionTable) {
  v_.SetVariable("x", "5");
  v_.SetVariable("Count", "7");
  v_.SetVariable("Item3", "c");
  v_.SetVariable("n", "3");
  // Name mode turns each reference into its name and leaves character codes as "#91". Numeric mode
  // turns a missing variable into 0. Codes are clamped to one byte, so 300 gives 0xFF and -5 or a
  // non-number gives NUL. Text from an unmatched bracket onward is dropped, so "a]b" and "a[b"
  // both give "a".
  struct Case {
    const char* text;
    bool numeric, name_mode;
    std::string expected;
  } cases[] = {
      {"Total: [Count]", false, false, "Total: 7"},
      {"[#34]q[#34]", false, false, "\"q\""},
      {"[#13][#10]", false, false, "\r\n"},
      {"[Item[n]]", false, false, "c"},
      {"[Item[n]]", false, true, "Item3"},
      {"[X]", false, false, "5"},
      {"a]b", false, false, "a"},
      {"a[b", false, false, "a"},
      {"[]x]", false, false, "5"},
      {"[a[x]", false, false, ""},
      {"[missing]", false, false, ""},
      {"[missing]+1", true, false, "0+1"},
      {"[Item[missing]]", true, false, "0"},
      {"[#300][#-5]", false, false, std::string("\xFF\0", 2)},
      {"[#abc]", false, false, std::string(1, '\0')},
      {"no refs", true, true, "no refs"},
      {"[x] and [#91]y[#93]", false, true, "x and #91y#93"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(v_.SubstituteVariables(c.text, c.numeric, c.name_mode), c.expected) << c.text;
}

TEST_F(VariablesTest, NamesNormalizeWithOrWithoutBrackets) {
  v_.SetVariable("Item3", "c");
  v_.SetVariable("i", "3");
  // Outer brackets are optional, even without the closing one, and inner references are resolved,
  // so each spelling normalizes to Item3.
  for (const char* n : {"Item[i]", "[Item[i]", "[Item[i]]", "Item3"}) {
    EXPECT_EQ(v_.NormalizeName(n), "Item3") << n;
    EXPECT_EQ(v_.GetVariable(n), "c") << n;
  }
  EXPECT_EQ(v_.GetVariable("[ITEM3]"), "c");
  v_.SetVariable("[x]", "5");
  EXPECT_EQ(v_.GetVariable("X"), "5");
  // A write with an empty name stores nothing; the three globals are Item3, i and x.
  v_.SetVariable("", "ignored");
  EXPECT_EQ(v_.Globals().Count(), 3u);
}

TEST_F(VariablesTest, WritesCreateChangeDeleteAndNotify) {
  v_.SetVariable("Name", "a");
  // A write that differs only in case updates the existing entry, which keeps the spelling "Name".
  v_.SetVariable("NAME", "b");
  EXPECT_EQ(v_.Globals().Find("name")->name, "Name");
  EXPECT_EQ(v_.GetVariable("name"), "b");
  notes_.clear();
  v_.SetVariable("name", "b");  // equal: nothing happens
  EXPECT_TRUE(notes_.empty());
  // An empty value deletes an untyped global and announces the deletion under "[NAME]" with an
  // empty value. Numeric substitution then gives "0".
  v_.SetVariable("[name]", "");
  EXPECT_FALSE(HasGlobal("Name"));
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].name, "[NAME]");
  EXPECT_EQ(notes_[0].value, "");
  EXPECT_EQ(v_.SubstituteVariables("[name]", true), "0");
  // Character codes cannot be written.
  v_.SetVariable("#65", "x");
  EXPECT_EQ(v_.GetVariable("#65"), "A");
  EXPECT_FALSE(HasGlobal("#65"));
}

TEST_F(VariablesTest, ReadOnlySystemVariableReportsMessage229) {
  notes_.clear();
  // The read-only Time refuses the write with message 229 plus its bracketed name. No global is
  // made and no change is announced for it, and the error box shows the same text as LastError.
  v_.SetVariable("[Time]", "12:00");
  EXPECT_EQ(LastError(), Message(229) + " [Time].");
  EXPECT_FALSE(HasGlobal("Time"));
  for (const auto& n : notes_) EXPECT_NE(n.name, "[TIME]");
  ASSERT_EQ(boxes_.size(), 1u);  // the error box shows the message
  EXPECT_EQ(boxes_[0], LastError());
}

TEST_F(VariablesTest, LastErrorBoxFollowsShowErrorsAndDebugger) {
  std::vector<std::string> debug_errors;
  v_.Hooks().debugger_error = [&](const std::string& t) { debug_errors.push_back(t); };
  // "one" shows a box. "two" is hidden because show-errors is off. With the debugger active,
  // "three" goes to debugger_error and not to a box. The empty message shows nothing and leaves no
  // LastError global.
  v_.SetLastError("one");
  v_.SetShowErrors(false);
  v_.SetLastError("two");
  v_.SetShowErrors(true);
  v_.SetDebuggerActive(true);
  v_.SetLastError("three");
  v_.SetLastError("");
  EXPECT_EQ(boxes_, std::vector<std::string>{"one"});
  EXPECT_EQ(debug_errors, std::vector<std::string>{"three"});
  EXPECT_FALSE(HasGlobal("LastError"));
}

TEST_F(VariablesTest, TypedConversions) {
  struct Case {
    const char* type;
    const char* format;
    const char* input;
    // expected null means the value is refused: the variable keeps its previous value, and
    // LastError gets the type's conversion message with the input.
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"Integer", "", "12", "12"},
      {"Integer", "", "+007", "7"},
      {"Integer", "", "-2147483648", "-2147483648"},
      {"Integer", "", "2147483648", nullptr},
      {"Integer", "", "12abc", nullptr},
      {"Integer", "", "", "0"},
      {"Currency", "", "12,5", "12.50"},
      {"Currency", "", "EUR 3.999", "4.00"},
      {"Currency", "", "abc", "0.00"},
      {"Currency", "", "1,234.5", "0.00"},
      {"Currency", "", "", "0.00"},
      {"Currency", "", "99999999999999999999", nullptr},
      {"Decimal", "3", "0.333333333333333333", "0.333"},
      {"Decimal", "3", "", "0.000"},
      {"Decimal", "x", "2.675", "2.68"},
      {"Decimal", "0", "-2.5", "-3"},
      {"Boolean", "", "yes", "True"},
      {"Boolean", "", "unchecked", "False"},
      {"Boolean", "", "maybe", nullptr},
      {"Boolean", "", "", nullptr},
      {"Date", "dd/mm/yyyy", "31-12-2024", "31/12/2024"},
      {"Date", "dd/mm/yyyy", "12/31/2024", nullptr},
      {"Date", "dd/mm/yyyy", "5\\1", "05/01/2024"},
      {"Date", "d/m/yy", "5/1/99", "5/1/99"},
      {"Date", "Default", "12-31-2024", "12/31/2024"},
      {"Date", "yyyy-mm-dd", "2024/1/5", "2024-01-05"},
      {"Date", "yyyy-mm-dd", "2024/13/5", nullptr},
      {"String", "", "anything", "anything"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.format + " " + c.input);
    // Each case starts from no variables, so "before" is the fresh variable's value in the given
    // type.
    v_.ClearAllVariables();
    ASSERT_TRUE(v_.DefineVariable("v", c.type, c.format, false));
    std::string before = v_.GetVariable("v");
    v_.SetVariable("v", c.input);
    if (c.expected) {
      EXPECT_EQ(v_.GetVariable("v"), c.expected);
      EXPECT_EQ(LastError(), "");
    } else {
      EXPECT_EQ(v_.GetVariable("v"), before);
      auto t = *TypeFromWord(c.type);
      EXPECT_EQ(LastError(), FormatMessage(ConversionMessageId(t), c.input));
    }
  }
}

TEST_F(VariablesTest, RefusedValueKeepsOldValueAndStillNotifies) {
  v_.DefineVariable("b", "Boolean", "", false);
  v_.SetVariable("b", "T");
  notes_.clear();
  // The refused "maybe" leaves b True and sets message 327. The change hook still fires with the
  // kept value "True".
  v_.SetVariable("b", "maybe");
  EXPECT_EQ(v_.GetVariable("b"), "True");
  EXPECT_EQ(LastError(), FormatMessage(327, "maybe"));
  ASSERT_FALSE(notes_.empty());
  EXPECT_EQ(notes_.back().name, "[B]");
  EXPECT_EQ(notes_.back().value, "True");
}

TEST_F(VariablesTest, TypedLastErrorRefusingItsMessageDoesNotLoop) {
  v_.SetLastError("x");
  // Defining LastError as Integer converts "x" to 0. Setting a text message is then refused, and
  // the refusal is itself reported through LastError; the call must end with the value still "0"
  // rather than recursing.
  ASSERT_TRUE(v_.DefineVariable("LastError", "Integer", "", false));
  v_.SetLastError("some message");
  EXPECT_EQ(LastError(), "0");
}

TEST_F(VariablesTest, DefineVariableRules) {
  // An unknown type word is refused with message 330. Type words are trimmed and matched in any
  // case, and the name's brackets are removed.
  EXPECT_FALSE(v_.DefineVariable("a", "Number", "", false));
  EXPECT_EQ(LastError(), FormatMessage(330, "Number"));

  EXPECT_TRUE(v_.DefineVariable("[n]", " integer ", "", false));
  EXPECT_EQ(v_.GetVariable("n"), "0");
  // Defining n again as Integer with the same format returns false, and n keeps its type.
  EXPECT_FALSE(v_.DefineVariable("n", "Integer", "", false));
  EXPECT_EQ(v_.VariableType("n"), VarType::kInteger);

  // A type change converts silently; a refused value gives the empty value.
  v_.SetVariable("s", "12abc");
  v_.SetLastError("");
  EXPECT_TRUE(v_.DefineVariable("s", "Integer", "", false));
  EXPECT_EQ(v_.GetVariable("s"), "0");
  EXPECT_EQ(LastError(), "");
  EXPECT_TRUE(v_.DefineVariable("s", "Boolean", "", false));
  EXPECT_EQ(v_.GetVariable("s"), "False");

  v_.DefineVariable("d", "Decimal", "2", false);
  v_.SetVariable("d", "1.5");
  // Changing only the Decimal places reformats the stored value. Going back to Undefined keeps the
  // text "1.500".
  EXPECT_TRUE(v_.DefineVariable("d", "Decimal", "3", false));
  EXPECT_EQ(v_.GetVariable("d"), "1.500");
  EXPECT_TRUE(v_.DefineVariable("d", "Undefined", "", false));
  EXPECT_EQ(v_.VariableType("d"), VarType::kUndefined);
  EXPECT_EQ(v_.GetVariable("d"), "1.500");

  // Date to date: read with the old format, written with the new one.
  v_.DefineVariable("t", "Date", "dd/mm/yyyy", false);
  v_.SetVariable("t", "31-12-2024");
  EXPECT_TRUE(v_.DefineVariable("t", "Date", "yyyy-mm-dd", false));
  EXPECT_EQ(v_.GetVariable("t"), "2024-12-31");

  // System variables and a missing LastError cannot be typed.
  EXPECT_FALSE(v_.DefineVariable("time", "String", "", false));
  EXPECT_EQ(LastError(), FormatMessage(329, "[time]"));
  v_.SetLastError("");
  EXPECT_FALSE(v_.DefineVariable("LastError", "String", "", true));
  EXPECT_EQ(LastError(), FormatMessage(329, "[LastError]"));

  // A global Undefined variable is not created; a local one is.
  EXPECT_FALSE(v_.DefineVariable("u", "Undefined", "", false));
  EXPECT_FALSE(HasGlobal("u"));
  EXPECT_TRUE(v_.DefineVariable("u", "Undefined", "", true));
  ASSERT_TRUE(locals_);
  EXPECT_NE(locals_->Find("u"), nullptr);
}

TEST_F(VariablesTest, DefineNotifiesAndReportsToDebugger) {
  std::vector<std::string> reports;
  v_.Hooks().debugger_variable = [&](const std::string& n, const std::string& val, bool local,
                                     char letter) {
    reports.push_back(n + "=" + val + (local ? " L " : " G ") + letter);
  };
  v_.SetDebuggerActive(true);
  notes_.clear();
  // Each report carries the name, value, local flag and a type letter, C for this Currency local:
  // first the defined empty value, then each conversion. A typed variable set to empty converts to
  // 0.00 and is not deleted.
  v_.DefineVariable("c", "Currency", "", true);
  v_.SetVariable("c", "12,5");
  v_.SetVariable("c", "");  // typed: converted, not deleted
  EXPECT_EQ(reports, (std::vector<std::string>{"c=0.00 L C", "c=12.50 L C", "c=0.00 L C"}));
  ASSERT_EQ(notes_.size(), 3u);
  EXPECT_EQ(notes_[0].name, "[C]");
}

TEST_F(VariablesTest, LocalsShadowGlobalsAndHideInNestedRuns) {
  v_.SetVariable("x", "global");
  // Defining x as a local makes a second x: reads and VariableType see the local, and the global
  // keeps "global".
  v_.DefineVariable("x", "String", "", true);
  v_.SetVariable("x", "local");
  EXPECT_EQ(v_.GetVariable("x"), "local");
  EXPECT_EQ(v_.Globals().Find("x")->value, "global");
  EXPECT_EQ(v_.VariableType("x"), VarType::kString);
  // A nested run starts without locals.
  auto caller = std::move(locals_);
  EXPECT_EQ(v_.GetVariable("x"), "global");
  EXPECT_EQ(v_.VariableType("x"), VarType::kUndefined);
  locals_ = std::move(caller);
  EXPECT_EQ(v_.GetVariable("x"), "local");
}

TEST_F(VariablesTest, ArraysBoundsInfoAndDeletion) {
  // Only names made of the prefix and an integer belong to the array. Items and Item are left out,
  // while Item01 counts as index 1. The five members give low 1, high 7 and count 5.
  for (const char* n : {"Item1", "Item2", "Item5", "Items", "Item", "Item01"}) v_.SetVariable(n, "v");
  v_.DefineVariable("Item7", "Integer", "", false);
  v_.SetVariable("Item7", "4");
  ArrayInfo info = v_.ArrayBounds("[Item]");
  EXPECT_EQ(info.low, 1);
  EXPECT_EQ(info.high, 7);
  EXPECT_EQ(info.count, 5);

  // GetArrayInfo writes the low bound, high bound and count into the three named variables.
  v_.GetArrayInfo("Item", "lo", "hi", "n");
  EXPECT_EQ(v_.GetVariable("lo"), "1");
  EXPECT_EQ(v_.GetVariable("hi"), "7");
  EXPECT_EQ(v_.GetVariable("n"), "5");

  // Deleting up to index 2 removes the names built from indexes 1 and 2; Item01 stays because its
  // name is not Item1.
  v_.DeleteArray("Item", "2");
  EXPECT_FALSE(HasGlobal("Item1"));
  EXPECT_FALSE(HasGlobal("Item2"));
  EXPECT_TRUE(HasGlobal("Item5"));
  EXPECT_TRUE(HasGlobal("Item01"));  // index 1, but its name is not Item1

  // "all" removes every member. The typed Item7 is reset to its empty conversion, 0, and names
  // without an index stay.
  v_.DeleteArray("Item", "all");
  EXPECT_FALSE(HasGlobal("Item5"));
  EXPECT_EQ(v_.GetVariable("Item7"), "0");  // typed: conversion of empty
  EXPECT_TRUE(HasGlobal("Items"));
  EXPECT_TRUE(HasGlobal("Item"));

  // With no members the bounds are not set and the count is "0".
  v_.GetArrayInfo("Nothing", "lo2", "hi2", "n2");
  EXPECT_FALSE(HasGlobal("lo2"));
  EXPECT_EQ(v_.GetVariable("n2"), "0");
}

TEST_F(VariablesTest, ArrayCountsLocalAndGlobalAndSparseRangeIsQuick) {
  // The prefix is matched in any case, and the local A5 counts with the two globals. The bounds
  // span about four billion indexes, which the test name expects to be handled quickly.
  v_.SetVariable("A-2000000000", "x");
  v_.SetVariable("A2000000000", "y");
  v_.DefineVariable("A5", "String", "", true);
  ArrayInfo info = v_.ArrayBounds("a");
  EXPECT_EQ(info.low, -2000000000);
  EXPECT_EQ(info.high, 2000000000);
  EXPECT_EQ(info.count, 3);
  v_.DeleteArray("A", "All");
  EXPECT_FALSE(HasGlobal("A-2000000000"));
  EXPECT_FALSE(HasGlobal("A2000000000"));
}

TEST_F(VariablesTest, ClearVariables) {
  for (const char* n : {"a", "b", "c", "d"}) v_.SetVariable(n, "1");
  // Names are split at ',' and '|' without trimming, so " b" matches nothing and b survives.
  v_.ClearVariables("a, b|c");  // names are taken as written: " b" is not b
  EXPECT_FALSE(HasGlobal("a"));
  EXPECT_TRUE(HasGlobal("b"));
  EXPECT_FALSE(HasGlobal("c"));

  v_.DefineVariable("i", "Integer", "", false);
  v_.SetVariable("i", "9");
  v_.DefineVariable("f", "Boolean", "", false);
  v_.SetVariable("f", "yes");
  v_.DefineVariable("s", "String", "", false);
  v_.SetVariable("s", "text");
  v_.SetVariable("x", "local shadow must stay");
  v_.DefineVariable("x", "String", "", true);
  v_.SetVariable("x", "mine");
  // A blank list clears every global. Untyped globals are deleted. Typed ones take their empty
  // conversion: Integer gives 0 and the String stays as an empty global, while Boolean refuses the
  // empty value, keeps True and sets message 327. The local x and its value are untouched.
  v_.ClearVariables("  ");
  EXPECT_FALSE(HasGlobal("b"));
  EXPECT_FALSE(HasGlobal("d"));
  EXPECT_EQ(v_.GetVariable("i"), "0");
  EXPECT_EQ(v_.GetVariable("f"), "True");
  EXPECT_EQ(LastError(), FormatMessage(327, ""));
  EXPECT_TRUE(HasGlobal("s"));
  EXPECT_EQ(v_.GetVariable("s"), "");
  EXPECT_EQ(v_.GetVariable("x"), "mine");
  EXPECT_FALSE(HasGlobal("x"));
}

TEST_F(VariablesTest, ClearAllVariablesEmptiesGlobalsAndLocals) {
  bool told = false;
  v_.Hooks().debugger_cleared = [&] { told = true; };
  v_.SetDebuggerActive(true);
  v_.SetVariable("g", "1");
  v_.DefineVariable("l", "String", "", true);
  // Both the globals and the lent local list are emptied, and with the debugger active the
  // debugger_cleared hook is called.
  v_.ClearAllVariables();
  EXPECT_TRUE(v_.Globals().Empty());
  EXPECT_TRUE(locals_->Empty());
  EXPECT_TRUE(told);
}

class VariableFilesTest : public VariablesTest {
 protected:
  void SetUp() override {
    VariablesTest::SetUp();
    char tmpl[] = "/tmp/folio-vars-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    VariablesTest::TearDown();
  }
  // Maps a file in the temporary folder to the Windows path the module expects.
  std::string Win(const std::string& leaf) { return compat::ToWindowsPath(dir_ + "/" + leaf); }
  // Reads the file's raw bytes, so CR LF pairs and escapes are compared exactly.
  std::string Slurp(const std::string& leaf) {
    std::ifstream f(dir_ + "/" + leaf, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::string dir_;
};

TEST_F(VariableFilesTest, SaveLoadRoundTripEscapesLineBreaks) {
  v_.SetVariable("a", "1");
  v_.SetVariable("Multi", "line1\r\nline2\nx");
  v_.DefineVariable("t", "Integer", "", false);  // type is not saved
  v_.DefineVariable("loc", "String", "", true);
  v_.SetVariable("loc", "not saved");
  v_.SetLastError("stale");
  // Globals are written as name=value lines ending in CR LF, in the order they were added. CR and
  // LF inside values are written as [#13] and [#10]. Locals and types are not saved, and a
  // successful save clears LastError.
  v_.SaveVariables(Win("vars.txt"));
  EXPECT_EQ(LastError(), "");
  // [LastError] is a global like any other; it is cleared after the write.
  EXPECT_EQ(Slurp("vars.txt"),
            "a=1\r\nMulti=line1[#13][#10]line2[#10]x\r\nt=0\r\nLastError=stale\r\n");

  v_.ClearAllVariables();
  v_.DefineVariable("a", "Boolean", "", false);  // typed: loaded text is converted
  {
    std::ofstream f(dir_ + "/vars.txt", std::ios::binary | std::ios::app);
    f << "no equals sign\r\n=skipped\r\nlast=z";
  }
  // Lines without '=' or with an empty name are skipped, and a last line without an end is still
  // read. Escapes are decoded, and loading into the Boolean a converts "1" to True.
  v_.LoadVariables(Win("vars.txt"));
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(v_.GetVariable("a"), "True");
  EXPECT_EQ(v_.GetVariable("Multi"), "line1\r\nline2\nx");
  EXPECT_EQ(v_.GetVariable("t"), "0");
  EXPECT_EQ(v_.GetVariable("last"), "z");
  EXPECT_FALSE(HasGlobal("no equals sign"));
}

TEST_F(VariableFilesTest, SaveReplacesAtomicallyAndKeepsPermissions) {
  {
    std::ofstream f(dir_ + "/v.txt");
    f << "old=1\r\n";
  }
  ASSERT_EQ(chmod((dir_ + "/v.txt").c_str(), 0640), 0);
  v_.SetVariable("new", "2");
  // The file is found without regard to case and replaced whole. It keeps its 0640 mode, and no
  // temporary file is left in the folder.
  v_.SaveVariables(Win("V.TXT"));  // an existing file is matched without case
  EXPECT_EQ(Slurp("v.txt"), "new=2\r\n");
  struct stat st{};
  ASSERT_EQ(stat((dir_ + "/v.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) (void)e, ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind
}

TEST_F(VariableFilesTest, SaveThroughASymbolicLinkKeepsTheLink) {
  { std::ofstream f(dir_ + "/real.txt"); }
  ASSERT_EQ(symlink("real.txt", (dir_ + "/link.txt").c_str()), 0);
  v_.SetVariable("k", "v");
  // The link stays a link, and its target gets the new content.
  v_.SaveVariables(Win("link.txt"));
  EXPECT_EQ(LastError(), "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/link.txt"));
  EXPECT_EQ(Slurp("real.txt"), "k=v\r\n");
}

TEST_F(VariableFilesTest, FileErrorsGoToLastError) {
  v_.SetVariable("a", "1");
  // A failed save or load puts a "Cannot create file" or "Cannot open file" message in LastError.
  // The failed load leaves existing variables as they were.
  v_.SaveVariables(Win("missing/dir/v.txt"));
  EXPECT_EQ(LastError().rfind("Cannot create file \"", 0), 0u) << LastError();
  v_.LoadVariables(Win("nothing.txt"));
  EXPECT_EQ(LastError().rfind("Cannot open file \"", 0), 0u) << LastError();
  EXPECT_EQ(v_.GetVariable("a"), "1");
}

TEST_F(VariablesTest, LoadVariablesFromThePackage) {
  // With no read_embedded hook, loading an embedded name only sets LastError.
  v_.LoadVariables("embedded:\\\\\\v.txt");
  EXPECT_NE(LastError(), "");  // no package reader: a clear error
  std::string asked;
  v_.Hooks().read_embedded = [&](const std::string& name, std::string* data, std::string*) {
    asked = name;
    *data = "k=v\r\n";
    return true;
  };
  // The prefix is recognized in any case, and the name is passed to the hook exactly as written.
  v_.LoadVariables("EMBEDDED:\\\\\\v.txt");
  EXPECT_EQ(asked, "EMBEDDED:\\\\\\v.txt");
  EXPECT_EQ(v_.GetVariable("k"), "v");
  EXPECT_EQ(LastError(), "");
}

}  // namespace
}  // namespace folio
