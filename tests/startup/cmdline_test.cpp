/*
 * Tests the command-line parsing of the player: how the run mode and host window follow from the
 * program's extension and its first arguments, how one switch letter is looked up, and how the
 * argument text is joined. Each test checks a table of cases or single calls against
 * `DetermineRunMode`, `CommandLineSwitch` and `ArgumentText`. The tests keep no state between
 * them.
 */
#include "startup/cmdline.h"

#include <gtest/gtest.h>

namespace folio {
namespace {

TEST(RunMode, FromExtensionAndFirstArgument) {
  // The extension is compared without regard to case. A ".exe" stays kNormal even with "/S". A
  // ".scr" gives kSaverSettingsNoArgs with no arguments or a bare "/", and kSaverSettings for
  // "/c:1234" with host 0. "-S" and "xQ" both give kSaverRunning. "/p" and "xA" take the host
  // window from the second argument; it is 0 when that argument is missing or, as with "abc", not
  // a number.
  struct Case {
    const char* exe;
    std::vector<std::string> args;
    RunMode mode;
    int64_t host;
  } cases[] = {
      {"/opt/pub.exe", {"/S"}, RunMode::kNormal, 0},
      {"/opt/pub.scr", {}, RunMode::kSaverSettingsNoArgs, 0},
      {"/opt/PUB.SCR", {"/"}, RunMode::kSaverSettingsNoArgs, 0},
      {"/opt/pub.Scr", {"/c:1234"}, RunMode::kSaverSettings, 0},
      {"/opt/pub.scr", {"-S"}, RunMode::kSaverRunning, 0},
      {"/opt/pub.scr", {"xQ"}, RunMode::kSaverRunning, 0},
      {"/opt/pub.scr", {"/p", "4711"}, RunMode::kSaverPreview, 4711},
      {"/opt/pub.scr", {"/p"}, RunMode::kSaverPreview, 0},
      {"/opt/pub.scr", {"xA", "12"}, RunMode::kSaverPassword, 12},
      {"/opt/pub.scr", {"/a", "abc"}, RunMode::kSaverPassword, 0},
  };
  for (const auto& c : cases) {
    RunModeInfo info = DetermineRunMode(c.exe, c.args);
    EXPECT_EQ(info.mode, c.mode) << c.exe;
    EXPECT_EQ(info.host_window, c.host) << c.exe;
  }
}

// Both "-kintro" and "/KMain page" name K, so the later one wins. Either '/' or '-' starts a
// switch, the letter matches in either case, and the value comes back upper-cased. A switch with
// no value is found with an empty value.
TEST(CommandLine, SwitchesTakeTheLastMatch) {
  std::vector<std::string> args = {"/R", "x.pkg", "-kintro", "/b", "/KMain page"};
  SwitchValue k = CommandLineSwitch(args, 'K');
  EXPECT_TRUE(k.found);
  EXPECT_EQ(k.value, "MAIN PAGE");
  SwitchValue b = CommandLineSwitch(args, 'b');
  EXPECT_TRUE(b.found);
  EXPECT_EQ(b.value, "");
  EXPECT_FALSE(CommandLineSwitch(args, 'Z').found);
}

TEST(CommandLine, ArgumentTextSkipsThePackageOfTheStandalonePlayer) {
  // Arguments are joined with '\r'. For the standalone player's own name, with or without ".EXE"
  // and in any case, the first two arguments ("/R" and the package) are left out. Any other
  // program keeps all of them. No arguments give an empty text.
  std::vector<std::string> args = {"/R", "demo.pkg", "one", "two"};
  EXPECT_EQ(ArgumentText("/usr/bin/RIZazi5", args), "one\rtwo");
  EXPECT_EQ(ArgumentText("C:\\x\\rizazi5.EXE", args), "one\rtwo");
  EXPECT_EQ(ArgumentText("/opt/mypub", args), "/R\rdemo.pkg\rone\rtwo");
  EXPECT_EQ(ArgumentText("/opt/mypub", {}), "");
}

}  // namespace
}  // namespace folio
