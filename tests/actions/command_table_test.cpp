/*
 * Tests the global command table: the built-in group built by RegisterBuiltInCommands, lookup of
 * actions and effects by name across a chain of groups, hiding and freeing groups, the keyword
 * list, and the attribute tests by command id. The fixture registers the built-ins before each
 * test and again after it. Each test therefore starts with the built-in group alone, whose next is
 * null, and the table is rebuilt even after FreeAllActionGroups empties it.
 */
#include "actions/command_table.h"

#include <gtest/gtest.h>

#include <set>

namespace folio {
namespace {

class CommandTableTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterBuiltInCommands(); }
  void TearDown() override { RegisterBuiltInCommands(); }
};

// Every parameter kind up to max must be set, ids and names must be distinct, no id may be 0 or
// 32, and the largest id must be 202.
TEST_F(CommandTableTest, BuiltInGroupHoldsEveryCommandOnceWithUniqueIds) {
  ActionGroupRec* g = FirstActionGroup();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->name, "_FOK");
  EXPECT_EQ(g->kind, 0);
  EXPECT_EQ(g->next, nullptr);
  EXPECT_EQ(g->action_count, kBuiltInCommandCount);
  std::set<int> ids;
  std::set<std::string> names;
  for (ActionRec* a = g->first_action; a; a = a->next) {
    ids.insert(a->id);
    names.insert(a->name);
    EXPECT_LE(a->min, a->max) << a->name;
    for (int i = 0; i < a->max; ++i) EXPECT_NE(a->kinds[i], kKindNone) << a->name;
  }
  EXPECT_EQ(ids.size(), static_cast<size_t>(kBuiltInCommandCount));
  EXPECT_EQ(names.size(), static_cast<size_t>(kBuiltInCommandCount));
  EXPECT_EQ(ids.count(0), 0u);
  EXPECT_EQ(ids.count(32), 0u);
  EXPECT_EQ(*ids.rbegin(), 202);
}

// Lookup ignores case ("if", "SETVAR"). Each row gives the id, the minimum and maximum parameter
// counts and the kind of each parameter. An unknown word or an empty word finds nothing.
TEST_F(CommandTableTest, RowsCarryIdentifierCountsAndKinds) {
  struct Row {
    const char* word;
    int id, min, max;
    std::vector<uint8_t> kinds;
  } rows[] = {
      {"if", 23, 3, 3, {kKindMixed, kKindText, kKindMixed}},
      {"SETVAR", 46, 2, 2, {kKindVariable, kKindMixed}},
      {"ClearVariables", 75, 0, 1, {kKindVariable}},
      {"Balloon", 2, 1, 4, {kKindShownText, kKindNumber, kKindNumber, kKindNumber}},
      {"FileRead", 13, 3, 3, {kKindDataFile, kKindNumber, kKindVariable}},
      {"SetObjectFileName", 160, 2, 2, {kKindObjName, kKindFileName}},
      {"ShowMenuItem", 181, 1, 1, {kKindMenuItem}},
      {"Return", 119, 0, 0, {}},
      {"PlayCartoonFile", 31, 8, 8,
       {kKindNumber, kKindNumber, kKindNumber, kKindNumber, kKindFileName, kKindNumber,
        kKindNumber, kKindText}},
      {"SendMail", 115, 5, 6,
       {kKindText, kKindText, kKindShownText, kKindShownText, kKindText, kKindText}},
      {"FileSize", 202, 2, 2, {kKindText, kKindVariable}},
  };
  for (const Row& r : rows) {
    FoundAction f = FindAction(r.word);
    ASSERT_TRUE(f) << r.word;
    EXPECT_EQ(f.action->id, r.id) << r.word;
    EXPECT_EQ(f.action->min, r.min) << r.word;
    EXPECT_EQ(f.action->max, r.max) << r.word;
    for (size_t i = 0; i < r.kinds.size(); ++i) EXPECT_EQ(f.action->kinds[i], r.kinds[i]) << r.word;
  }
  EXPECT_FALSE(FindAction("NoSuchCommand"));
  EXPECT_FALSE(FindAction(""));
}

// Lookup drops blanks, so "Alert Box" loses to the built-in AlertBox with id 1. Across plugin
// groups the first registered action wins until it is hidden. An action added with no group is
// never found. Group, file and effect lookups ignore case and blanks too. Freeing a group unlinks
// it, so the built-in group's next becomes the other group.
TEST_F(CommandTableTest, FirstRegisteredWinsAndHiddenActionsAreSkipped) {
  ActionGroupRec* p1 = NewActionGroup("One", "one.dll", nullptr, 1);
  ActionGroupRec* p2 = NewActionGroup("Two", "two.dll", nullptr, 1);
  uint8_t kinds[2] = {kKindText, kKindText};
  AddAction(p1, 900, "Alert Box", 0, 2, kinds);  // blanks removed: shadowed by AlertBox
  ActionRec* mine = AddAction(p1, 901, "MyCmd", 0, 2, kinds);
  AddAction(p2, 902, "mycmd", 0, 1, kinds);
  AddAction(nullptr, 903, "Lost", 0, 0, nullptr);

  EXPECT_EQ(FindAction("alertbox").action->id, 1);
  EXPECT_EQ(FindAction("MYCMD").action->id, 901);
  EXPECT_EQ(FindAction("MYCMD").group, p1);
  SetActionHidden(mine, true);
  EXPECT_EQ(FindAction("MyCmd").action->id, 902);
  EXPECT_FALSE(FindAction("Lost"));

  EXPECT_EQ(FindActionGroup("two"), p2);
  EXPECT_EQ(FindActionGroupByFile("ONE.DLL"), p1);
  AddEffect(p2, 5, "Fade In");
  FoundEffect e = FindEffect("fadein");
  ASSERT_TRUE(e);
  EXPECT_EQ(e.group, p2);
  EXPECT_EQ(e.effect->id, 5);

  FreeActionGroup(p1);
  EXPECT_EQ(FindActionGroup("One"), nullptr);
  EXPECT_EQ(FindAction("MyCmd").group, p2);
  EXPECT_EQ(FirstActionGroup()->next, p2);
}

// FreeAllActionGroups calls each group's unload hook with that group, whose module is the pointer
// given to NewActionGroup. It leaves the chain empty, so even If is gone until TearDown registers
// the built-ins again.
TEST_F(CommandTableTest, FreeingAPluginGroupUnloadsItsModule) {
  int unloaded = 0;
  int module = 0;
  ActionGroupRec* p = NewActionGroup("P", "p.dll", &module, 1);
  p->unload = [&](ActionGroupRec& g) {
    EXPECT_EQ(g.module, &module);
    ++unloaded;
  };
  FreeAllActionGroups();
  EXPECT_EQ(unloaded, 1);
  EXPECT_EQ(FirstActionGroup(), nullptr);
  EXPECT_FALSE(FindAction("If"));
}

// The list holds six reserved words followed by every built-in command name, starting with If.
TEST_F(CommandTableTest, KeywordsStartWithReservedWords) {
  std::vector<std::string> list;
  ActionKeywords(list);
  ASSERT_EQ(list.size(), 6u + kBuiltInCommandCount);
  std::vector<std::string> head(list.begin(), list.begin() + 7);
  EXPECT_EQ(head, (std::vector<std::string>{"ELSE", "ENDIF", "ENDWHILE", "ENDLOOP", "DEBUGOFF",
                                            "DEBUGON", "If"}));
}

// Each predicate takes a command id; the listed ids must have the attribute, and the named command
// on each EXPECT_FALSE line must not.
TEST_F(CommandTableTest, Attributes) {
  for (int id : {26, 46, 70, 142, 155, 167}) EXPECT_TRUE(IsSelfPreparingCommand(id)) << id;
  EXPECT_FALSE(IsSelfPreparingCommand(cmd::kIf));
  for (int id : {17, 193, 18, 19, 20, 21, 43, 161, 195, 162})
    EXPECT_TRUE(IsPageChangingCommand(id)) << id;
  EXPECT_FALSE(IsPageChangingCommand(cmd::kGotoLine));
  EXPECT_TRUE(IsRefusedFromBrowserLink(cmd::kSuspend));
  EXPECT_TRUE(IsRefusedFromBrowserLink(cmd::kRunFolio));
  EXPECT_FALSE(IsRefusedFromBrowserLink(cmd::kSetVar));
  EXPECT_TRUE(IsOpenEndedCommand(cmd::kCall));
}

}  // namespace
}  // namespace folio
