/*
 * Tests RegistryWrite and RegistryRead against a file-backed registry store that each test creates
 * in the scratch folder and hands to the runtime. Scripts are run as action lines. Their outcome
 * is checked in [LastError] and the target variable, and also by reading the store directly
 * through Value. TearDown detaches the store from the runtime before freeing it, so the runtime
 * never holds a pointer to a freed registry.
 */
#include "actions/cmd_registry.h"

#include "cmd_fixture.h"
#include "common/messages.h"
#include "compat/registry.h"

namespace folio::cmdtest {
namespace {

using compat::RegRoot;
using compat::RegValue;

class RegistryCommands : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // The store file sits inside the scratch folder, so the base TearDown deletes it with the
    // folder.
    reg_ = std::make_unique<compat::Registry>(Path("store.reg"));
    rt().SetRegistry(reg_.get());
  }
  void TearDown() override {
    rt().SetRegistry(nullptr);
    reg_.reset();
    CommandTest::TearDown();
  }
  // Reads a value that must exist: a nonzero return from ReadValue fails the test, naming the key
  // and the value, and a default RegValue is returned.
  RegValue Value(RegRoot root, const std::string& key, const std::string& name) {
    RegValue v;
    EXPECT_EQ(reg_->ReadValue(root, key, name, &v), 0) << key << "\\" << name;
    return v;
  }
  std::unique_ptr<compat::Registry> reg_;
};

// The last part of the key argument is the value name: "Software\Test\Count" writes Count under
// Software\Test. A new value becomes a string. An existing DWORD stays a DWORD while the text is a
// whole number: -2 wraps to 0xFFFFFFFE and empty gives 0. Otherwise it becomes a string. An
// existing binary value takes the text's bytes, and empty text is written as one zero byte.
TEST_F(RegistryCommands, WriteTypesFollowTheExistingValue) {
  ASSERT_EQ(reg_->WriteValue(RegRoot::kCurrentUser, "Software\\Test", "Int",
                             RegValue::Dword(7)), 0);
  ASSERT_EQ(reg_->WriteValue(RegRoot::kCurrentUser, "Software\\Test", "Bin",
                             RegValue::Binary(std::string("\x01\x00\x02", 3))), 0);
  struct Case {
    const char* script;
    const char* name;
    RegValue expect;
  } cases[] = {
      {"RegistryWrite \"HKEY_CURRENT_USER\" \"Software\\Test\\Count\" \"5\"", "Count",
       RegValue::String("5")},
      {"RegistryWrite \"HKEY_CURRENT_USER\" \"Software\\Test\\Int\" \"5\"", "Int", RegValue::Dword(5)},
      {"RegistryWrite \"HKEY_CURRENT_USER\" \"Software\\Test\\Int\" \"-2\"", "Int",
       RegValue::Dword(0xFFFFFFFEu)},
      {"RegistryWrite \"HKEY_CURRENT_USER\" \"Software\\Test\\Int\" \"\"", "Int", RegValue::Dword(0)},
      {"RegistryWrite \"hkey_current_user\" \"Software\\Test\\Int\" \"five\"", "Int",
       RegValue::String("five")},  // not a whole number: now a string
      {"RegistryWrite \"HKEY_CURRENT_USER\" \"Software\\Test\\Bin\" \"AB\"", "Bin",
       RegValue::Binary("AB")},
      {"RegistryWrite \"HKEY_CURRENT_USER\" \"Software\\Test\\Bin\" \"\"", "Bin",
       RegValue::Binary(std::string(1, '\0'))},
      {"RegistryWrite \"  Anything  \" \"  Software\\Test\\Other \" \"v\"", "Other",
       RegValue::String("v")},  // unknown root: current user; both trimmed
  };
  for (auto& c : cases) {
    // A stale [LastError] before each write shows that a successful write clears it.
    SeedError();
    Run(c.script);
    EXPECT_EQ(V("LastError"), "") << c.script;
    EXPECT_EQ(Value(RegRoot::kCurrentUser, "Software\\Test", c.name), c.expect) << c.script;
  }
  Run("RegistryWrite \"HKEY_LOCAL_MACHINE\" \"Software\\Maker\\App\\Path\" \"C:\\x\"\n"
      "RegistryWrite \"HKEY_CLASSES_ROOT\" \"Top\" \"t\"");
  EXPECT_EQ(Value(RegRoot::kLocalMachine, "Software\\Maker\\App", "Path"), RegValue::String("C:\\x"));
  EXPECT_EQ(Value(RegRoot::kClassesRoot, "", "Top"), RegValue::String("t"));
  // The writes to other roots must not have created Software\Maker under the current user; OpenKey
  // reports 2 for that absent key.
  EXPECT_EQ(reg_->OpenKey(RegRoot::kCurrentUser, "Software\\Maker"), 2);
}

// Traced from the cases: a DWORD of 0xFFFFFFFF reads back signed as -1. Binary "A\0B\0" reads as
// "AB". Key and value names match without regard to case, and an unknown root falls back to the
// current user. A missing value empties [v] without an error, while a missing key leaves [v] alone
// and sets [LastError] to Message(253).
TEST_F(RegistryCommands, ReadRules) {
  reg_->WriteValue(RegRoot::kCurrentUser, "Software\\Test", "Int", RegValue::Dword(0xFFFFFFFFu));
  reg_->WriteValue(RegRoot::kCurrentUser, "Software\\Test", "Bin",
                   RegValue::Binary(std::string("A\0B\0", 4)));
  reg_->WriteValue(RegRoot::kCurrentUser, "Software\\Test", "Str", RegValue::String("text"));
  // The empty name is the key's default value, read back by ending the key argument with "\".
  reg_->WriteValue(RegRoot::kUsers, "Sub", "", RegValue::String("default"));
  struct Case {
    const char* script;
    const char* expect;  // [v]
    std::string error;
  } cases[] = {
      {"RegistryRead \"HKEY_CURRENT_USER\" \"Software\\Test\\Int\" \"[v]\"", "-1", ""},
      {"RegistryRead \"HKEY_CURRENT_USER\" \"Software\\TEST\\bin\" \"[v]\"", "AB", ""},
      {"RegistryRead \"whatever\" \"Software\\Test\\Str\" \"[v]\"", "text", ""},
      {"RegistryRead \"HKEY_CURRENT_USER\" \"Software\\Test\\Missing\" \"[v]\"", "", ""},
      {"RegistryRead \"HKEY_USERS\" \"Sub\\\" \"[v]\"", "default", ""},
      {"RegistryRead \"HKEY_CURRENT_USER\" \"Software\\NoKey\\Str\" \"[v]\"", "old", Message(253)},
      {"RegistryRead \"HKEY_CURRENT_USER\" \"  \" \"[v]\"", "old", "stale"},  // does nothing
  };
  for (auto& c : cases) {
    SeedError();
    SetVariable("v", "old");
    Run(c.script);
    EXPECT_EQ(V("v"), c.expect) << c.script;
    EXPECT_EQ(V("LastError"), c.error) << c.script;
  }
  // A blank key makes RegistryWrite do nothing, just as it does for RegistryRead. A key containing
  // [#10] fails and sets Message(253).
  SeedError();
  Run("RegistryWrite \"HKEY_CURRENT_USER\" \"\" \"x\"");
  EXPECT_EQ(V("LastError"), "stale");
  Run("RegistryWrite \"HKEY_CURRENT_USER\" \"Bad[#10]Key\\Name\" \"x\"");
  EXPECT_EQ(V("LastError"), Message(253));
}

}  // namespace
}  // namespace folio::cmdtest
