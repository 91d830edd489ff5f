// The runtime of a publication: what one holds stays its own, command
// modules register from their tables, and one debug-file map serves every
// place that reads an embedded file in a debug run.
#include "actions/runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "actions/cmd_register.h"
#include "actions/cmd_system.h"
#include "actions/command_rows.h"
#include "actions/console_host.h"
#include "compat/paths.h"

namespace folio {
namespace {

TEST(Runtime, TwoRuntimesShareNothing) {
  Runtime a, b;
  a.Vars().SetVariable("x", "from a");
  // The handler goes only into a's table; RunAction(a, ...) dispatches SoundBuzzer through it, so
  // y is set in a's variables.
  a.Handlers().Register(cmd::kSoundBuzzer, [](CommandContext& c) { c.Vars().SetVariable("y", "1"); });
  ActionGroupRec* plugin = a.Store().NewGroup("P", "p.so", nullptr, 1);
  // The plugin group and its action live in a's store alone, so only a finds "MINE" by its
  // upper-cased name.
  a.Store().AddAction(plugin, 900, "Mine", 0, 0, nullptr);
  DesktopService desktop;
  a.SetDesktop(&desktop);
  a.Provide<DesktopService>(&desktop);
  a.SetDebugMode(2);
  RunAction(a, "SoundBuzzer", 0, kSourceStartup, kObjectTypeMainWindow, "");

  EXPECT_EQ(a.Vars().GetVariable("y"), "1");
  EXPECT_EQ(b.Vars().GetVariable("x"), "");
  EXPECT_EQ(b.Handlers().Find(cmd::kSoundBuzzer), nullptr);
  EXPECT_FALSE(b.Store().FindUpper("MINE"));
  EXPECT_TRUE(a.Store().FindUpper("MINE"));
  // b was never given a desktop, so its Desktop() is some other object and its
  // Find<DesktopService>() is null.
  EXPECT_NE(&b.Desktop(), &desktop);
  EXPECT_EQ(b.Find<DesktopService>(), nullptr);
  EXPECT_EQ(a.Find<DesktopService>(), &desktop);
  EXPECT_EQ(b.DebugMode(), 0);
  // The control commands are there from the start.
  RunAction(b, "SetVar \"z\" \"2+3\"", 0, kSourceStartup, kObjectTypeMainWindow, "");
  // No registration call was made on b, yet SetVar works and its value "2+3" is evaluated to 5.
  // The control commands are therefore present in a new Runtime.
  EXPECT_EQ(b.Vars().GetVariable("z"), "5");
}

// RuntimeScope makes mine the current runtime for the length of the block. Free functions such as
// SetVariable act on the current runtime. When the scope ends, whatever was current before,
// possibly null, is current again.
TEST(Runtime, InstallingOneMakesItTheCurrentOne) {
  Runtime* before = Runtime::CurrentOrNull();
  {
    Runtime mine;
    RuntimeScope scope(mine);
    EXPECT_EQ(&Runtime::Current(), &mine);
    SetVariable("seen", "yes");
    EXPECT_EQ(mine.Vars().GetVariable("seen"), "yes");
  }
  EXPECT_EQ(Runtime::CurrentOrNull(), before);
}

// CheckCommandRows returns one string per problem, so an empty vector means the tables are
// consistent. The row total across modules must equal kBuiltInCommandCount. Looking a row's name
// up with FindAction must give back the same id and the same facts.
TEST(CommandRows, EveryBuiltInIdentifierHasExactlyOneRow) {
  EXPECT_EQ(CheckCommandRows(), std::vector<std::string>{});
  int rows = 0;
  for (const CommandModule& m : BuiltInCommandModules()) rows += static_cast<int>(m.rows.size());
  EXPECT_EQ(rows, kBuiltInCommandCount);
  for (int id : {cmd::kIf, cmd::kFileSize, cmd::kGotoPage, cmd::kPrintSetup}) {
    const CommandRow* row = FindCommandRow(id);
    ASSERT_NE(row, nullptr) << id;
    FoundAction found = FindAction(row->name);
    ASSERT_TRUE(found) << row->name;
    EXPECT_EQ(found.action->id, id);
    EXPECT_EQ(found.action->facts, row->facts) << row->name;
  }
  // Identifier 32 has no row, so the lookup yields null.
  EXPECT_EQ(FindCommandRow(32), nullptr);
}

TEST(CommandRows, AModuleRegistersAndUnregistersFromItsTable) {
  Runtime& rt = Runtime::Current();
  // Before its rows are registered, none of the text commands has a handler, so StrLen would not
  // run.
  for (const CommandRow& row : TextCommandRows()) EXPECT_EQ(rt.Handlers().Find(row.id), nullptr);
  RegisterCommandRows(rt, TextCommandRows());
  for (const CommandRow& row : TextCommandRows()) EXPECT_NE(rt.Handlers().Find(row.id), nullptr);
  RunAction(rt, "StrLen \"abc\" \"[n]\"", 0, kSourceStartup, kObjectTypeMainWindow, "");
  EXPECT_EQ(GetVariable("n"), "3");
  UnregisterCommandRows(rt, TextCommandRows());
  for (const CommandRow& row : TextCommandRows()) EXPECT_EQ(rt.Handlers().Find(row.id), nullptr);

  // Rows without a handler of their own take the module's handler; rows
  // with one keep theirs.
  RegisterCommandRows(rt, DialogCommandRows(), [](CommandContext& c) {
    c.Vars().SetVariable("module", std::to_string(c.Id()));
  });
  RunAction(rt, "FindNext\nAlertBox \"t\" \"p\"", 0, kSourceStartup, kObjectTypeMainWindow, "");
  EXPECT_EQ(GetVariable("module"), std::to_string(cmd::kFindNext));
  // Unregistering the core modules also removes the control commands, such as If, that a Runtime
  // has from the start.
  UnregisterCoreCommandModules(rt);
  EXPECT_EQ(rt.Handlers().Find(cmd::kIf), nullptr);
}

TEST(Runtime, OneDebugFileMapServesEveryReader) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("folio-rt-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "vars.txt") << "Loaded=from designer\r\n";
  std::ofstream(dir / "text.txt") << "designer text";

  Runtime& rt = Runtime::Current();
  RegisterCoreCommandModules(rt);
  EmbeddedFileMap files;
  files.Add("vars.txt", compat::ToWindowsPath((dir / "vars.txt").string()));
  files.Add("text.txt", compat::ToWindowsPath((dir / "text.txt").string()));
  // The map ties embedded names to real files, but it is read only when debug mode is nonzero. The
  // first run, in mode 0, leaves Loaded empty; after SetDebugMode(2) both the file load and
  // FileToVar read the real files.
  rt.SetDebugFiles(files);
  const std::string script =
      "SetVar \"e\" \"embedded:\\\\\\\"\n"
      "LoadVariables \"embedded:\\\\\\vars.txt\"\n"
      "FileToVar \"[e]text.txt\" \"[t]\"\n";
  // Outside a debug run the map is not used.
  RunAction(rt, script, 0, kSourceStartup, kObjectTypeMainWindow, "");
  EXPECT_EQ(GetVariable("Loaded"), "");
  rt.SetDebugMode(2);
  RunAction(rt, script, 0, kSourceStartup, kObjectTypeMainWindow, "");
  EXPECT_EQ(GetVariable("Loaded"), "from designer");
  EXPECT_EQ(GetVariable("t"), "designer text");
  // A file parameter that names an embedded file through a variable.
  std::string param = "[e]text.txt";
  // With kKindFileName, PrepareParameter first substitutes [e] and then maps the resulting
  // embedded name to the real path from the map.
  PrepareParameter(nullptr, param, kKindFileName, true, nullptr);
  EXPECT_EQ(param, compat::ToWindowsPath((dir / "text.txt").string()));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace folio
