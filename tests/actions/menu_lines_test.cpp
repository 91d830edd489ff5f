#include "actions/menu_lines.h"

#include <gtest/gtest.h>

#include <sstream>

#include "actions/command_registry.h"
#include "actions/console_host.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"

namespace folio {
namespace {

TEST(MenuItems, CountingRules) {
  struct {
    const char* list;
    std::vector<std::string> items;
  } cases[] = {
      {"", {}},
      {"One", {"One"}},
      {"One|-|Three", {"One", "-", "Three"}},
      {"One|", {"One"}},                // a trailing break gives no item
      {"One||", {"One", ""}},           // an empty item in the middle counts
      {"|", {""}},
      {"A\r\nB\rC\nD", {"A", "B", "C", "D"}},
      {"-|-|-", {"-", "-", "-"}},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(MenuItems(t.list), t.items) << t.list;
    EXPECT_EQ(MenuItemCount(t.list), static_cast<int>(t.items.size())) << t.list;
  }
  EXPECT_EQ(MenuItemCount(std::string(9999, '|') + "x"), 10000);
}

// A Menu whose handler picks the item given by [choice]: only that line of
// the following block runs, then the run goes on after the block.
class MenuLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHost(&host);
    host.SetInstantDelay(true);
    RegisterCommandHandler(cmd::kMenu, [](CommandContext& c) {
      const int count = MenuItemCount(c.Param(3));
      RunChosenMenuLine(c, count, std::stoi(c.Vars().GetVariable("choice")));
    });
  }
  void TearDown() override { SetHost(nullptr); }
  std::string RunWith(int choice, const std::string& text) {
    SetVariable("choice", std::to_string(choice));
    SetVariable("out", "");
    RunAction(text, 0, kSourceStartup, kObjectTypeMainWindow, "");
    return GetVariable("out");
  }

  std::ostringstream out;
  ConsoleHost host{&out};
};

TEST_F(MenuLinesTest, OnlyTheChosenLineRuns) {
  const std::string text =
      "SetVar \"[out]\" \"[out]<\"\r\n"
      "Menu \"-1\" \"-1\" \"One|-|Three\"\r\n"
      "SetVar \"[out]\" \"[out]1\"\r\n"
      "SetVar \"[out]\" \"[out]2\"\r\n"
      "SetVar \"[out]\" \"[out]3\"\r\n"
      "SetVar \"[out]\" \"[out]>\"";
  EXPECT_EQ(RunWith(3, text), "<3>");
  EXPECT_EQ(RunWith(1, text), "<1>");
  EXPECT_EQ(RunWith(0, text), "<>");  // Esc: none of the three
  EXPECT_EQ(RunWith(7, text), "<>");
}

TEST_F(MenuLinesTest, ChosenLineMayJumpAndLastLineEndsTheRun) {
  // A GotoLine on the chosen line is taken after the block was skipped.
  EXPECT_EQ(RunWith(1,
                    "Menu \"0\" \"0\" \"A|B\"\r\n"
                    "GotoLine \"end\"\r\n"
                    "SetVar \"[out]\" \"B\"\r\n"
                    "SetVar \"[out]\" \"after\"\r\n"
                    ":end\r\n"
                    "SetVar \"[out]\" \"[out]end\""),
            "end");
  // A menu at the end of the action whose block is cut short.
  EXPECT_EQ(RunWith(2, "Menu \"0\" \"0\" \"A|B|C\"\r\nSetVar \"[out]\" \"A\""), "");
}

}  // namespace
}  // namespace folio
