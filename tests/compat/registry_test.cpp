/*
 * Tests a registry kept in one text file in the REGEDIT4 form. Values are written through a
 * Registry object, then read back through a fresh object on the same file to show they persisted.
 * Other tests cover name matching that ignores case, parsing of hand-written and damaged files,
 * and what happens when the file cannot be read or written. Calls return integer codes, 0 for
 * success; missing keys and values give 2, and refused names give 87. Two objects on one file, and
 * four threads on one object, check that writes are seen by others and none are lost.
 */
#include "compat/registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <thread>

#include "test_util.h"

namespace folio::compat {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;
namespace fs = std::filesystem;
// Shorthand for the root most tests use.
constexpr RegRoot kHKCU = RegRoot::kCurrentUser;

class RegistryTest : public ::testing::Test {
 protected:
  // The fixture never creates the "reg" folder, so Registry must make it on the first write.
  std::string store() const { return tmp_ / "reg/registry.reg"; }
  ScratchFolder tmp_;
};

TEST(RegRoots, NamesAndParsing) {
  struct Case {
    const char* text;
    std::optional<RegRoot> root;
  };
  // Parsing ignores case and surrounding blanks but accepts only full root names. "HKCU" and a
  // name with extra letters give nullopt.
  const Case cases[] = {
      {"HKEY_CLASSES_ROOT", RegRoot::kClassesRoot},
      {"hkey_local_machine", RegRoot::kLocalMachine},
      {"  HKEY_USERS ", RegRoot::kUsers},
      {"HKEY_CURRENT_CONFIG", RegRoot::kCurrentConfig},
      {"HKEY_PERFORMANCE_DATA", RegRoot::kPerformanceData},
      {"HKEY_DYN_DATA", RegRoot::kDynData},
      {"HKEY_CURRENT_USER", RegRoot::kCurrentUser},
      {"HKCU", std::nullopt},
      {"", std::nullopt},
      {"HKEY_USERSX", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRegRoot(c.text), c.root);
  }
  EXPECT_STREQ(RegRootName(RegRoot::kDynData), "HKEY_DYN_DATA");
}

TEST_F(RegistryTest, ValueTypesSurviveAReload) {
  // Edge content for each value type: quotes and backslashes, the default value with an empty
  // name, the largest DWORD, zero and high bytes, a 100-byte blob, an empty blob, and CR LF plus a
  // NUL kept by the explicit length of 14. Expand and multi strings are included, as is a
  // code-page byte in a name.
  const std::pair<const char*, RegValue> values[] = {
      {"Text", RegValue::String("a \"quoted\" C:\\path\\")},
      {"", RegValue::String("default")},
      {"Count", RegValue::Dword(42)},
      {"Max", RegValue::Dword(0xFFFFFFFFu)},
      {"Blob", RegValue::Binary(std::string("\x00\x01\xFF", 3))},
      {"LongBlob", RegValue::Binary(std::string(100, '\x7f'))},
      {"Empty", RegValue::Binary("")},
      {"Lines", RegValue::String(std::string("one\r\ntwo\0three", 14))},
      {"Expand", RegValue{kRegExpandSz, "%TEMP%\\x"}},
      {"Multi", RegValue{kRegMultiSz, std::string("a\0b\0\0", 5)}},
      {"Caf\xE9", RegValue::String("\xE9t\xE9")},
  };
  {
    // The scope closes the first object before reopening, so the reads see only what the file
    // holds.
    Registry reg(store());
    for (const auto& [name, v] : values) ASSERT_EQ(reg.WriteValue(kHKCU, "Software\\Test", name, v), 0);
  }
  Registry again(store());
  for (const auto& [name, v] : values) {
    SCOPED_TRACE(name);
    RegValue got;
    ASSERT_EQ(again.ReadValue(kHKCU, "Software\\Test", name, &got), 0);
    // RegValue equality compares both type and data.
    EXPECT_EQ(got, v);
  }
  RegValue got;
  EXPECT_EQ(again.ReadValue(kHKCU, "Software\\Test", "Max", &got), 0);
  EXPECT_EQ(got.AsDword(), 0xFFFFFFFFu);
  // A missing value gives 2, and so does the same key under another root, because each root is a
  // separate tree.
  EXPECT_EQ(again.ReadValue(kHKCU, "Software\\Test", "Missing", &got), 2);
  EXPECT_EQ(again.ReadValue(RegRoot::kLocalMachine, "Software\\Test", "Count", &got), 2);
}

TEST_F(RegistryTest, WritesTheRegedit4Form) {
  Registry reg(store());
  ASSERT_EQ(reg.WriteValue(kHKCU, "Software\\Maker\\App", "Name", RegValue::String("a\\b \"c\"")), 0);
  ASSERT_EQ(reg.WriteValue(kHKCU, "Software\\Maker\\App", "Count", RegValue::Dword(42)), 0);
  ASSERT_EQ(reg.WriteValue(kHKCU, "Software\\Maker\\App", "", RegValue::String("d")), 0);
  ASSERT_EQ(reg.WriteValue(kHKCU, "Software\\Maker\\App", "Bin", RegValue::Binary("\x01\x02")), 0);
  ASSERT_EQ(reg.WriteValue(kHKCU, "Software\\Maker\\App", "Nl", RegValue::String("x\ny")), 0);
  ASSERT_EQ(reg.WriteValue(RegRoot::kLocalMachine, "", "Top", RegValue::Dword(1)), 0);
  // The writes are in scrambled order, yet the file lists each parent key in its own section and
  // sorts values by name with the default "@" first. DWORDs get eight lower-case hex digits (42
  // gives 0000002a), and backslashes and quotes are escaped. A string holding a newline is stored
  // as hex(1) with a trailing NUL ("x\ny" gives 78,0a,79,00). An empty key path writes into the
  // root's section. Lines end in CR LF, and a blank line closes each section.
  const std::string expected =
      "REGEDIT4\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software]\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Maker]\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Maker\\App]\r\n"
      "@=\"d\"\r\n"
      "\"Bin\"=hex:01,02\r\n"
      "\"Count\"=dword:0000002a\r\n"
      "\"Name\"=\"a\\\\b \\\"c\\\"\"\r\n"
      "\"Nl\"=hex(1):78,0a,79,00\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE]\r\n"
      "\"Top\"=dword:00000001\r\n"
      "\r\n";
  EXPECT_EQ(ReadFile(store()), expected);
  // Serialize gives the same text that was written to the file.
  EXPECT_EQ(reg.Serialize(), expected);
  // Only the store is left in its folder: no temporary files.
  int files = 0;
  // Every write must leave only the store in its folder, with no temporary files.
  for (const auto& e : fs::directory_iterator(tmp_ / "reg")) {
    EXPECT_EQ(e.path().filename(), "registry.reg");
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheFirstCase) {
  Registry reg(store());
  // The second write, with other case, replaces the first value. Names keep the case of their
  // first writing.
  ASSERT_EQ(reg.WriteValue(kHKCU, "Software\\MyApp", "Count", RegValue::Dword(1)), 0);
  ASSERT_EQ(reg.WriteValue(kHKCU, "SOFTWARE\\myapp", "COUNT", RegValue::Dword(2)), 0);
  ASSERT_EQ(reg.WriteValue(kHKCU, "software\\MYAPP\\\xC9t\xE9", "x", RegValue::String("1")), 0);
  RegValue v;
  ASSERT_EQ(reg.ReadValue(kHKCU, "sOfTwArE\\MyApP", "count", &v), 0);
  EXPECT_EQ(v.AsDword(), 2u);
  // There is one value name, spelled as it was first written.
  EXPECT_EQ(reg.ValueNames(kHKCU, "software\\myapp"), std::vector<std::string>{"Count"});
  EXPECT_EQ(reg.SubKeyNames(kHKCU, ""), std::vector<std::string>{"Software"});
  EXPECT_EQ(reg.SubKeyNames(kHKCU, "SOFTWARE"), std::vector<std::string>{"MyApp"});
  EXPECT_EQ(reg.SubKeyNames(kHKCU, "Software\\MyApp"), std::vector<std::string>{"\xC9t\xE9"});
  EXPECT_EQ(reg.OpenKey(kHKCU, "SOFTWARE\\MYAPP\\\xE9T\xC9"), 0);  // code-page case rules
  // Extra separators do not make other keys.
  EXPECT_EQ(reg.OpenKey(kHKCU, "\\Software\\\\MyApp\\"), 0);
}

TEST_F(RegistryTest, KeysAndDeletion) {
  Registry reg(store());
  // A missing key gives 2. CreateKey makes every missing parent, and calling it again on an
  // existing key still returns 0.
  EXPECT_EQ(reg.OpenKey(kHKCU, "Software\\New"), 2);
  EXPECT_EQ(reg.OpenKey(kHKCU, ""), 0);  // a root always exists
  EXPECT_EQ(reg.CreateKey(kHKCU, "Software\\New\\Deep"), 0);
  EXPECT_EQ(reg.OpenKey(kHKCU, "Software\\New"), 0);
  EXPECT_EQ(reg.CreateKey(kHKCU, "Software\\New\\Deep"), 0);
  ASSERT_EQ(reg.WriteValue(kHKCU, "Software\\New\\Deep", "v", RegValue::String("1")), 0);
  ASSERT_EQ(reg.WriteValue(kHKCU, "Software\\New", "w", RegValue::String("2")), 0);
  // "Newer" shares the prefix "New" so deletion can be checked to match whole path components.
  ASSERT_EQ(reg.WriteValue(kHKCU, "Software\\Newer", "z", RegValue::String("3")), 0);

  // Value names match ignoring case. A second delete, or a delete in a missing key, gives 2.
  EXPECT_EQ(reg.DeleteValue(kHKCU, "Software\\New", "W"), 0);
  EXPECT_EQ(reg.DeleteValue(kHKCU, "Software\\New", "w"), 2);
  EXPECT_EQ(reg.DeleteValue(kHKCU, "Software\\Nothing", "w"), 2);
  EXPECT_EQ(reg.DeleteKey(kHKCU, "software\\new"), 0);  // with its subkeys
  EXPECT_EQ(reg.OpenKey(kHKCU, "Software\\New\\Deep"), 2);
  EXPECT_EQ(reg.OpenKey(kHKCU, "Software\\Newer"), 0);  // a sibling is not a subkey
  EXPECT_EQ(reg.DeleteKey(kHKCU, "Software\\New"), 2);
  // A root cannot be deleted, and the call returns 87.
  EXPECT_EQ(reg.DeleteKey(kHKCU, ""), 87);

  // Names that cannot live in the file are refused.
  EXPECT_EQ(reg.WriteValue(kHKCU, "Software\\A\nB", "v", RegValue::String("")), 87);
  EXPECT_EQ(reg.WriteValue(kHKCU, "Software", "v\r", RegValue::String("")), 87);
  EXPECT_EQ(reg.CreateKey(kHKCU, std::string("A\0B", 3)), 87);

  // Reopening shows that the deletions reached the file.
  Registry again(store());
  EXPECT_EQ(again.OpenKey(kHKCU, "Software\\New"), 2);
  EXPECT_EQ(again.ValueNames(kHKCU, "Software\\Newer"), std::vector<std::string>{"z"});
}

TEST_F(RegistryTest, ReadsHandWrittenFiles) {
  // The hand-written file uses LF line ends, a ";" comment, escaped backslashes, and hex continued
  // onto the next line after a trailing backslash. It also has upper-case DWORD digits, blanks
  // around "=", and a repeated section, in which the later "Path" wins.
  WriteFile(store(),
            "REGEDIT4\n"
            "; a comment\n"
            "[HKEY_CURRENT_USER\\Software\\X]\n"
            "\"Path\"=\"C:\\\\Program Files\\\\X\"\n"
            "\"Long\"=hex:01,02,03,\\\n"
            "  04,05\n"
            "\"Word\"=dword:2A\n"
            "\"Spaced\" = \"ok\"\n"
            "[HKEY_CURRENT_USER\\Software\\X]\n"
            "\"Path\"=\"again\"\n");
  Registry reg(store());
  RegValue v;
  ASSERT_EQ(reg.ReadValue(kHKCU, "Software\\X", "Path", &v), 0);
  EXPECT_EQ(v.data, "again");
  ASSERT_EQ(reg.ReadValue(kHKCU, "Software\\X", "Long", &v), 0);
  EXPECT_EQ(v, RegValue::Binary("\x01\x02\x03\x04\x05"));
  ASSERT_EQ(reg.ReadValue(kHKCU, "Software\\X", "Word", &v), 0);
  EXPECT_EQ(v.AsDword(), 42u);
  ASSERT_EQ(reg.ReadValue(kHKCU, "Software\\X", "Spaced", &v), 0);
  EXPECT_EQ(v.data, "ok");
  // A file with no bad lines gets no ".bad" copy.
  EXPECT_FALSE(fs::exists(store() + ".bad"));  // nothing was dropped
}

TEST_F(RegistryTest, CorruptLinesAreSkippedAndKept) {
  using namespace std::string_literals;
  // Each bad line is skipped on its own. The bad lines are a value before any key, a root that
  // does not exist, a nine-digit DWORD, bad hex, an unterminated string, "-", an unknown form, and
  // junk bytes whose NULs the s suffix keeps. The hex(7) line still parses, and the value after
  // the unclosed key line is not put under the previous key.
  const std::string corrupt =
      "\"Orphan\"=\"before any key\"\n"
      "[HKEY_NOWHERE\\Software]\n"
      "\"Lost\"=\"under an unknown root\"\n"
      "[HKEY_CURRENT_USER\\Software\\Good]\n"
      "\"A\"=\"1\"\n"
      "\"B\"=dword:123456789\n"
      "\"C\"=hex:zz\n"
      "\"D\"=\"unterminated\n"
      "\"E\"=-\n"
      "\"F\"=wrong\n"
      "\x01\xff\xfe binary junk \x00\x00 more\n"s
      "\"H\"=hex(7):61,00\n"
      "[HKEY_CURRENT_USER\\Software\\Good\n"
      "\"G\"=\"after a broken key line\"\n";
  WriteFile(store(), corrupt);
  Registry reg(store());
  RegValue v;
  EXPECT_EQ(reg.ReadValue(kHKCU, "Software\\Good", "A", &v), 0);
  EXPECT_EQ(reg.ReadValue(kHKCU, "Software\\Good", "H", &v), 0);
  EXPECT_EQ(v, (RegValue{kRegMultiSz, std::string("a\0", 2)}));
  for (const char* name : {"B", "C", "D", "E", "F", "G"})
    EXPECT_EQ(reg.ReadValue(kHKCU, "Software\\Good", name, &v), 2) << name;
  // "Software" exists as the parent of "Good" even though its section under the unknown root was
  // lost.
  EXPECT_EQ(reg.OpenKey(kHKCU, "Software"), 0);
  // Reading never rewrote the file.
  EXPECT_EQ(ReadFile(store()), corrupt);

  // The first write keeps the original next to the store.
  ASSERT_EQ(reg.WriteValue(kHKCU, "Software\\Good", "New", RegValue::String("n")), 0);
  // The ".bad" copy holds the exact damaged bytes, and the rewritten store keeps the values that
  // parsed.
  EXPECT_EQ(ReadFile(store() + ".bad"), corrupt);
  Registry again(store());
  EXPECT_EQ(again.ReadValue(kHKCU, "Software\\Good", "A", &v), 0);
  EXPECT_EQ(again.ReadValue(kHKCU, "Software\\Good", "New", &v), 0);
}

TEST_F(RegistryTest, AStoreThatCannotBeReadIsNeverReplaced) {
  // The store path is a folder, so the store can be neither read nor replaced. Every call returns
  // 5, and the folder's content is left as it was.
  fs::create_directories(store());  // a folder where the file should be
  WriteFile(store() + "/inside", "x");
  Registry reg(store());
  EXPECT_EQ(reg.WriteValue(kHKCU, "Software", "v", RegValue::String("1")), 5);
  EXPECT_EQ(reg.OpenKey(kHKCU, ""), 5);
  EXPECT_EQ(ReadFile(store() + "/inside"), "x");
}

TEST_F(RegistryTest, AFailedWriteChangesNothing) {
  Registry reg(store());
  ASSERT_EQ(reg.WriteValue(kHKCU, "Software\\Keep", "v", RegValue::String("old")), 0);
  const std::string before = ReadFile(store());

  // Let the file system refuse the next write (works for any user).
  rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // The size limit is eight bytes above the current file, so a full rewrite carrying 500 more
  // bytes exceeds it. SIGXFSZ is ignored so the process is not killed and the write reports an
  // error instead.
  small.rlim_cur = before.size() + 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int err = reg.WriteValue(kHKCU, "Software\\New", "big", RegValue::String(std::string(500, 'x')));
  // The second failure changes an existing value rather than adding a key.
  int err2 = reg.WriteValue(kHKCU, "Software\\Keep", "v", RegValue::String(std::string(500, 'y')));
  // The limit and the handler are restored before any assertion that could return early.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, old_handler);

  EXPECT_NE(err, 0);
  EXPECT_NE(err2, 0);
  RegValue v;
  // Neither failed write left a trace in memory, in the file, or as a temporary file.
  EXPECT_EQ(reg.OpenKey(kHKCU, "Software\\New"), 2);
  ASSERT_EQ(reg.ReadValue(kHKCU, "Software\\Keep", "v", &v), 0);
  EXPECT_EQ(v.data, "old");
  EXPECT_EQ(ReadFile(store()), before);
  for (const auto& e : fs::directory_iterator(tmp_ / "reg"))
    EXPECT_EQ(e.path().filename(), "registry.reg");
}

TEST_F(RegistryTest, SeesChangesOfAnotherWriter) {
  // Two objects share one file, and each must see the other's writes.
  Registry a(store()), b(store());
  ASSERT_EQ(a.WriteValue(kHKCU, "Software\\S", "x", RegValue::String("1")), 0);
  RegValue v;
  ASSERT_EQ(b.ReadValue(kHKCU, "Software\\S", "x", &v), 0);
  ASSERT_EQ(b.WriteValue(kHKCU, "Software\\S", "y", RegValue::String("2")), 0);
  // "a" lists "y", which only "b" wrote, and "b"'s write kept "a"'s "x".
  EXPECT_EQ(a.ValueNames(kHKCU, "Software\\S"), (std::vector<std::string>{"x", "y"}));
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  Registry reg(store());
  // Four threads each write ten values under their own key through the one shared object. Return
  // codes are not checked here; the count afterwards is.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&reg, t] {
      for (int i = 0; i < 10; ++i)
        reg.WriteValue(kHKCU, "Software\\T" + std::to_string(t), "v" + std::to_string(i),
                       RegValue::Dword(static_cast<uint32_t>(i)));
    });
  for (auto& th : threads) th.join();
  // A fresh object reads the file, so every value of every thread must have reached disk.
  Registry again(store());
  for (int t = 0; t < 4; ++t)
    EXPECT_EQ(again.ValueNames(kHKCU, "Software\\T" + std::to_string(t)).size(), 10u);
}

}  // namespace
}  // namespace folio::compat
