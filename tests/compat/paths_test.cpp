/*
 * Tests the translation between Windows-style paths and Linux paths through a drive map that ties
 * drive letters to host folders. Each fixture test resets the map, points the data folder and
 * drives C and D into a scratch folder, and lays out files whose names differ only by case or by
 * encoding. ToLinuxPath consults the disk so that existing parts take their on-disk case, while
 * ExpandWindowsPath only normalises text. ToWindowsPath goes back by finding the drive folder that
 * holds a Linux path. The drive map and current folder persist between calls, so the fixture
 * resets them in SetUp and TearDown.
 */
#include "compat/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/codepage.h"
#include "compat/data_folder.h"
#include "test_util.h"

namespace folio::compat {
namespace {

using testing::ScopedEnv;
using testing::ScratchFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset first so drive roots and a current folder left by an earlier test cannot leak into
    // this one.
    ResetDriveMap();
    // Without an explicit root, drive C would live under this data folder (see
    // DriveCIsSetUpOnFirstUse); the SetDriveRoot call below overrides that.
    SetDataFolder(tmp_ / "data");
    SetDriveRoot('C', tmp_ / "c");
    SetDriveRoot('D', tmp_ / "d");
    WriteFile(tmp_ / "c/Data/Notes.TXT", "n");
    // Two names that differ only by case give a case-insensitive lookup more than one match. The
    // cases below expect the exact match first, else the first in name order: "CASE" sorts before
    // "Case" because 'A' is below 'a'.
    WriteFile(tmp_ / "c/Data/CASE.txt", "1");
    WriteFile(tmp_ / "c/Data/Case.txt", "2");
    WriteFile(tmp_ / "c/Data/Caf\xC3\xA9.txt", "e");  // UTF-8 name on disk
    fs::create_directories(tmp_ / "c/Data/Sub");
    // D gets an empty root, so any name on D is absent from disk and must be kept as written.
    fs::create_directories(tmp_ / "d");
  }
  void TearDown() override { ResetDriveMap(); }

  ScratchFolder tmp_;
};

TEST_F(PathsTest, WindowsToLinux) {
  struct Case {
    const char* win;
    const char* base;
    const char* linux;  // relative to the temporary folder, or absolute
  };
  const Case cases[] = {
      {"C:\\Data\\Notes.TXT", "", "c/Data/Notes.TXT"},
      {"c:/data/notes.txt", "", "c/Data/Notes.TXT"},               // either separator, any case
      {"C:\\\\Data//notes.txt", "", "c/Data/Notes.TXT"},           // repeated separators
      {"C:\\DATA\\sub\\New.txt", "", "c/Data/Sub/New.txt"},        // new file, folder of other case
      {"C:\\data\\Missing\\x\\..\\y.TXT", "", "c/Data/Missing/y.TXT"},  // rest kept as written
      {"C:\\..\\..\\Data\\.\\notes.txt", "", "c/Data/Notes.TXT"},  // ".." stops at the drive
      {"C:\\Data\\CASE.txt", "", "c/Data/CASE.txt"},               // exact match first
      {"C:\\Data\\case.TXT", "", "c/Data/CASE.txt"},               // else first in name order
      {"C:\\Data\\CAF\xC9.TXT", "", "c/Data/Caf\xC3\xA9.txt"},     // code page in, UTF-8 out
      {"C:\\Data\\\xE9t\xE9.txt", "", "c/Data/\xC3\xA9t\xC3\xA9.txt"},
      {"notes.txt", "C:\\Data\\", "c/Data/Notes.TXT"},
      {"..\\notes.txt", "C:\\Data\\Sub", "c/Data/Notes.TXT"},
      {"\\Data\\notes.txt", "C:\\Windows\\", "c/Data/Notes.TXT"},
      {"C:notes.txt", "c:\\data", "c/Data/Notes.TXT"},             // drive-relative, same drive
      {"D:notes.txt", "C:\\Data", "d/notes.txt"},                  // other drive: its root
      {"Sub\\x.txt", "Data", "c/Data/Sub/x.txt"},                  // relative base, in C:\ below
      {"Z:\\", "", "/"},
      {"z:\\usr\\..\\tmp", "", "/tmp"},
  };
  ASSERT_EQ(SetCurrentFolder("C:\\"), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.win);
    PathResult r = ToLinuxPath(c.win, c.base);
    ASSERT_TRUE(r.ok()) << r.error;
    // Relative expectations are joined onto the scratch folder; ScratchFolder's operator/ returns
    // a std::string.
    std::string expected = c.linux[0] == '/' ? std::string(c.linux) : tmp_ / c.linux;
    EXPECT_EQ(r.path, expected);
  }
}

TEST_F(PathsTest, WindowsToLinuxFailures) {
  struct Case {
    const char* win;
    int error;
  };
  // Empty input gives 2. Unmapped drives, UNC names, and a colon inside a component all give 3.
  const Case cases[] = {
      {"", 2},
      {"Q:\\file.txt", 3},  // unmapped drive
      {"\\\\server\\share\\file.txt", 3},
      {"//server/share", 3},
      {"C:\\Data\\a:b", 3},
      {"C:\\Data\\name.txt:stream", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.win);
    PathResult r = ToLinuxPath(c.win);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.path.empty());
  }
  // The explicit length of 7 keeps the NUL inside the std::string. The call must fail rather than
  // treat the path as cut short at the NUL.
  EXPECT_EQ(ToLinuxPath(std::string("C:\\a\0b", 7)).error, 3);
}

TEST_F(PathsTest, LinuxToWindows) {
  struct Case {
    std::string linux;
    const char* win;
  };
  // Both the bare drive folder and the same folder with a trailing slash give "C:\". ".." is
  // folded, UTF-8 names come back as code-page bytes, and host folders outside every drive map
  // through Z:.
  const Case cases[] = {
      {tmp_ / "c/Data/Notes.TXT", "C:\\Data\\Notes.TXT"},
      {tmp_ / "c", "C:\\"},
      {tmp_ / "c/", "C:\\"},
      {tmp_ / "d/x/../y", "D:\\y"},
      {tmp_ / "c/Data/Caf\xC3\xA9.txt", "C:\\Data\\Caf\xE9.txt"},
      {"/", "Z:\\"},
      {"/usr/bin", "Z:\\usr\\bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.linux);
    EXPECT_EQ(ToWindowsPath(c.linux), c.win);
  }
  // A folder that only shares the first letters of a drive's folder is not on it.
  std::string sibling = tmp_ / "cc/file";
  // "cc" starts with the letters of drive C's folder "c" but lies outside it. It therefore maps
  // through Z:, whose root is "/", giving "Z:" plus the whole path with backslashes.
  std::string expected = "Z:" + sibling;
  for (char& ch : expected) ch = ch == '/' ? '\\' : ch;
  EXPECT_EQ(ToWindowsPath(sibling), expected);
  // ToWindowsFolder always ends in a backslash, for "/" as well.
  EXPECT_EQ(ToWindowsFolder(tmp_ / "c/Data"), "C:\\Data\\");
  EXPECT_EQ(ToWindowsFolder("/"), "Z:\\");

  // The longest drive folder wins, whatever the letter order.
  SetDriveRoot('B', tmp_ / "c/Data");
  // B's root lies inside C's. The longer matching root is chosen, so the path comes back relative
  // to B.
  EXPECT_EQ(ToWindowsPath(tmp_ / "c/Data/Notes.TXT"), "B:\\Notes.TXT");

  // With Z: unmapped, a folder outside the scratch drives has no drive, and both conversions
  // return an empty string.
  SetDriveRoot('Z', "");
  EXPECT_EQ(ToWindowsPath("/usr/bin"), "");
  EXPECT_EQ(ToWindowsFolder("/usr/bin"), "");
}

TEST_F(PathsTest, RoundTripThroughLinux) {
  // Mixed case, forward slashes, a file that does not exist yet, a bare drive, and a path on Z:.
  const char* names[] = {"c:\\data\\notes.txt", "C:/DATA/SUB", "C:\\Data\\new\\file.txt",
                         "D:\\", "Z:\\usr\\share"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    PathResult r = ToLinuxPath(name);
    ASSERT_TRUE(r.ok());
    // The comparison ignores case because ToLinuxPath takes the on-disk case for existing parts.
    EXPECT_TRUE(SameText(ToWindowsPath(r.path), ExpandWindowsPath(name)));
  }
  // The disk's case survives the round trip: "c:\data\notes.txt" comes back as
  // "C:\Data\Notes.TXT".
  EXPECT_EQ(ToWindowsPath(ToLinuxPath("c:\\data\\notes.txt").path), "C:\\Data\\Notes.TXT");
}

TEST_F(PathsTest, ExpandWithoutTouchingTheDisk) {
  // This is text work only. Mixed separators, "." and ".." fold, so "a\..\b" leaves "C:\b" before
  // "c" is added, and the trailing separator is dropped.
  EXPECT_EQ(ExpandWindowsPath("c:\\a\\..\\b/./c\\"), "C:\\b\\c");
  // Q: is unmapped, yet expansion succeeds because neither the disk nor the drive map is
  // consulted.
  EXPECT_EQ(ExpandWindowsPath("x.txt", "Q:\\Far\\Away"), "Q:\\Far\\Away\\x.txt");
  EXPECT_EQ(ExpandWindowsPath("C:"), "C:\\");
  // A UNC name and an empty name both expand to an empty string.
  EXPECT_EQ(ExpandWindowsPath("\\\\srv\\share\\x"), "");
  EXPECT_EQ(ExpandWindowsPath(""), "");
}

TEST_F(PathsTest, CurrentFolder) {
  EXPECT_EQ(SetCurrentFolder("c:\\data"), 0);
  // The current folder keeps the case it was given ("data"), while a relative lookup still finds
  // the on-disk "Data".
  EXPECT_EQ(CurrentFolder(), "C:\\data\\");
  EXPECT_EQ(ToLinuxPath("notes.txt").path, tmp_ / "c/Data/Notes.TXT");
  // A relative argument is resolved against the current folder.
  EXPECT_EQ(SetCurrentFolder("Sub"), 0);
  EXPECT_EQ(CurrentFolder(), "C:\\data\\Sub\\");
  EXPECT_EQ(SetCurrentFolder("C:\\Nowhere"), 3);
  EXPECT_EQ(SetCurrentFolder("C:\\Data\\Notes.TXT"), 3);  // a file is no folder
  EXPECT_EQ(SetCurrentFolder(""), 2);
  EXPECT_EQ(CurrentFolder(), "C:\\data\\Sub\\");

  // At first the current folder is the process's working folder.
  ResetDriveMap();
  SetDriveRoot('C', tmp_ / "c");
  std::string cwd = fs::current_path().string();
  EXPECT_EQ(CurrentFolder(), ToWindowsFolder(cwd));
}

TEST_F(PathsTest, DriveCIsSetUpOnFirstUse) {
  // Only the data folder is set, so C: gets no explicit root and falls back to it.
  ResetDriveMap();
  SetDataFolder(tmp_ / "data");
  // This file exists before first use, to show that setting up drive C keeps existing content.
  WriteFile(tmp_ / "data/drive_c/Windows/keep.ini", "mine");
  // The first lookup of C, with a lower-case letter, creates "drive_c" under the data folder along
  // with every folder DriveCLayout names.
  EXPECT_EQ(DriveRoot('c'), tmp_ / "data/drive_c");
  for (const std::string& rel : DriveCLayout())
    EXPECT_TRUE(fs::is_directory(tmp_ / ("data/drive_c/" + rel))) << rel;
  EXPECT_EQ(testing::ReadFile(tmp_ / "data/drive_c/Windows/keep.ini"), "mine");
  // "WINDOWS\system32" resolves to the case the layout created, "Windows/System32".
  EXPECT_EQ(ToLinuxPath("C:\\WINDOWS\\system32").path, tmp_ / "data/drive_c/Windows/System32");
}

TEST_F(PathsTest, DriveMapFromEnvironment) {
  ResetDriveMap();
  fs::create_directories(tmp_ / "e");
  {
    // FOLIO_DRIVE_<letter> gives a drive's root, and the trailing slash is dropped. The variables
    // are set after the reset and still take effect on the first DriveRoot call.
    ScopedEnv e("FOLIO_DRIVE_E", tmp_ / "e/");
    ScopedEnv c("FOLIO_DRIVE_C", tmp_ / "other_c");
    ScopedEnv z("FOLIO_DRIVE_Z", "");  // empty: unmapped
    EXPECT_EQ(DriveRoot('E'), tmp_ / "e");
    EXPECT_EQ(DriveRoot('C'), tmp_ / "other_c");
    // A drive C taken from the environment still gets the layout folders made.
    EXPECT_TRUE(fs::is_directory(tmp_ / "other_c/Windows/System32"));
    EXPECT_EQ(DriveRoot('Z'), "");
    // Letters are listed in order. Z:, emptied by its variable, is absent, and so is D, which the
    // reset unmapped.
    EXPECT_EQ(MappedDrives(), (std::vector<char>{'C', 'E'}));
    EXPECT_EQ(ToLinuxPath("Z:\\usr").error, 3);
    // A setter wins over the environment.
    SetDriveRoot('E', tmp_ / "d");
    EXPECT_EQ(DriveRoot('E'), tmp_ / "d");
    SetDriveRoot('E', "");
    EXPECT_EQ(DriveRoot('E'), "");
  }
  // With the variables gone and the map reset, the defaults return: Z: at "/", other letters
  // unmapped, and a non-letter gives an empty root.
  ResetDriveMap();
  EXPECT_EQ(DriveRoot('Z'), "/");
  EXPECT_EQ(DriveRoot('E'), "");
  EXPECT_EQ(DriveRoot('1'), "");
}

// This test has no fixture, so it resets the drive map by hand.
TEST(DataFolder, ChosenFromTheEnvironment) {
  ScratchFolder tmp;
  ResetDriveMap();
  struct Case {
    std::optional<std::string> data_dir, xdg, home;
    std::string expected;
  };
  // The order of preference is FOLIO_DATA_DIR, then XDG_DATA_HOME plus "folio-player", then HOME's
  // ".local/share/folio-player". A relative XDG_DATA_HOME is ignored, and the chosen folder is
  // created each time.
  const Case cases[] = {
      {tmp / "explicit", tmp / "xdg", tmp / "home", tmp / "explicit"},
      {std::nullopt, tmp / "xdg", tmp / "home", tmp / "xdg/folio-player"},
      {std::nullopt, std::nullopt, tmp / "home", tmp / "home/.local/share/folio-player"},
      {std::nullopt, "relative", tmp / "home", tmp / "home/.local/share/folio-player"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // A nullopt value unsets the variable for the loop iteration.
    ScopedEnv a("FOLIO_DATA_DIR", c.data_dir), x("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
    EXPECT_EQ(DataFolder(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
  SetDataFolder(tmp / "set");
  EXPECT_EQ(DataFolder(), tmp / "set");
  // C's default root follows the data folder that was set.
  EXPECT_EQ(DriveRoot('C'), tmp / "set/drive_c");
  // Cleared so later tests do not inherit this data folder.
  SetDataFolder("");
  ResetDriveMap();
}

}  // namespace
}  // namespace folio::compat
