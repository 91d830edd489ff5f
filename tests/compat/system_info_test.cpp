/*
 * Tests the system facts reported in Windows form: drive types taken from a mount table, fixed
 * folder names and version text, the user name, the temporary and special folders, and volume
 * serials. The drive type fixture writes its own mount table, including an encoded blank and
 * malformed lines, and points the mount table source at it so results depend only on that file.
 * Drive letters map into a scratch folder through the same drive map the path code uses, so each
 * test resets that map.
 */
#include "compat/system_info.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>

#include "compat/data_folder.h"
#include "compat/paths.h"
#include "test_util.h"

namespace folio::compat {
namespace {

using testing::ScopedEnv;
using testing::ScratchFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

class DriveTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDriveMap();
    SetDataFolder(tmp_ / "data");
    // "cd rom" has a blank in its name to exercise the escaping the mount table uses.
    for (const char* d : {"cd rom/sub", "net/share", "disk", "c"}) fs::create_directories(tmp_ / d);
    // The mount table as the kernel writes it: blanks in names as \040.
    std::string cd = tmp_ / "cd\\040rom";
    // The bare word and the empty line must be skipped. The entry for "/" makes Z: and anything
    // outside the other mounts fixed.
    WriteFile(tmp_ / "mounts",
              "/dev/vda / ext4 rw,relatime 0 0\n"
              "garbage\n"
              "\n"
              "server:/export " + tmp_ / "net" + " nfs4 rw 0 0\n"
              "/dev/sr0 " + cd + " iso9660 ro 0 0\n"
              "tmpfs " + tmp_ / "disk" + " tmpfs rw 0 0\n");
    SetMountTableSource(tmp_ / "mounts");
    SetDriveRoot('C', tmp_ / "c");
  }
  void TearDown() override {
    // An empty source returns to the default table.
    SetMountTableSource({});
    ResetDriveMap();
  }
  ScratchFolder tmp_;
};

TEST_F(DriveTypeTest, TypesFromTheMountTable) {
  SetDriveRoot('E', tmp_ / "cd rom");
  SetDriveRoot('N', tmp_ / "net/share");
  // M maps to a folder that is never created.
  SetDriveRoot('M', tmp_ / "missing");
  struct Case {
    std::string path;
    DriveType type;
  };
  // A bare "E:" and any letter case are accepted. A path below the root that does not exist uses
  // its deepest existing folder. A folder inside a mount takes that mount's type, as "net/share"
  // does.
  const Case cases[] = {
      {"C:\\", DriveType::kFixed},
      {"E:", DriveType::kCdRom},
      {"e:\\", DriveType::kCdRom},
      {"E:\\sub\\not\\there.txt", DriveType::kCdRom},  // the deepest folder that exists
      {"N:\\", DriveType::kRemote},
      {"Z:\\", DriveType::kFixed},
      {ToWindowsFolder(tmp_ / "disk"), DriveType::kFixed},
      {ToWindowsFolder(tmp_ / "net"), DriveType::kRemote},
      {"M:\\", DriveType::kNoRootDir},  // drive folder does not exist
      {"Q:\\", DriveType::kNoRootDir},  // unmapped
      {"\\\\server\\share", DriveType::kNoRootDir},
      {"", DriveType::kNoRootDir},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GetDriveType(c.path), c.type);
  }
  // The first drive of each type is reported as its letter plus a colon.
  EXPECT_EQ(CdRomDrive(), "E:");
  EXPECT_EQ(NetworkDrive(), "N:");
  ASSERT_EQ(SetCurrentFolder("E:\\sub"), 0);
  // A relative name is resolved against the current folder first.
  EXPECT_EQ(GetDriveType("file.txt"), DriveType::kCdRom);
}

TEST_F(DriveTypeTest, NoDriveOfTheTypeGivesError) {
  // With no CD or network drive mapped, both calls return the text "Error".
  EXPECT_EQ(CdRomDrive(), "Error");
  EXPECT_EQ(NetworkDrive(), "Error");
  // Without a readable mount table a mapped folder counts as a fixed disk.
  SetMountTableSource(tmp_ / "no-such-file");
  SetDriveRoot('E', tmp_ / "cd rom");
  EXPECT_EQ(GetDriveType("E:\\"), DriveType::kFixed);
  EXPECT_EQ(CdRomDrive(), "Error");
}

TEST(MountTable, ParseAndClassify) {
  // The parser turns \040 and \134 into the characters seen in "/x y\z" and splits on blanks or
  // tabs, even after a leading blank. It drops the two-field line and the line starting with "#".
  auto m = ParseMountTable("a /x\\040y\\134z vfat rw 0 0\nshort line\n b  /tab\tnfs rw\n#c /c ext4\n");
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].mount_point, "/x y\\z");
  EXPECT_EQ(m[0].fs_type, "vfat");
  EXPECT_EQ(m[1].mount_point, "/tab");
  EXPECT_EQ(m[1].fs_type, "nfs");

  struct Case {
    const char* point;
    const char* type;
    DriveType expected;
  };
  // iso9660 and udf count as CD-ROM, and nfs, cifs and fuse.sshfs as remote. vfat and exfat count
  // as removable under /media or /run/media but as fixed elsewhere; "/mediaX" shows the prefix
  // must end at a separator.
  const Case cases[] = {
      {"/mnt/cd", "iso9660", DriveType::kCdRom},   {"/mnt/dvd", "udf", DriveType::kCdRom},
      {"/srv", "nfs", DriveType::kRemote},        {"/srv", "cifs", DriveType::kRemote},
      {"/srv", "fuse.sshfs", DriveType::kRemote}, {"/media/stick", "vfat", DriveType::kRemovable},
      {"/run/media/u/key", "exfat", DriveType::kRemovable},
      {"/boot/efi", "vfat", DriveType::kFixed},   {"/", "ext4", DriveType::kFixed},
      {"/tmp", "tmpfs", DriveType::kFixed},       {"/mediaX", "vfat", DriveType::kFixed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.point) + " " + c.type);
    EXPECT_EQ(DriveTypeOfMount({c.point, c.type}), c.expected);
  }
}

TEST(SystemFacts, FixedValues) {
  EXPECT_EQ(WindowsFolder(), "C:\\Windows\\");
  EXPECT_EQ(SystemFolder(), "C:\\Windows\\System32\\");
  EXPECT_EQ(WindowsVersionText(), "5.1");
  EXPECT_EQ(kWindowsPlatformId, 2);

  // Both names are the effective user's account name.
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(UserName(), pw->pw_name);
  EXPECT_EQ(ProfileName(), pw->pw_name);
}

TEST(SystemFacts, TempFolderThroughTheDriveMap) {
  ScratchFolder tmp;
  ResetDriveMap();
  SetDriveRoot('C', tmp / "c");
  {
    // Without TMPDIR, /tmp is used, shown through Z:.
    ScopedEnv t("TMPDIR", std::nullopt);
    EXPECT_EQ(TempFolder(), "Z:\\tmp\\");
  }
  {
    // A TMPDIR inside drive C gives a C: path. After Z: is unmapped, a TMPDIR outside every drive
    // gives C:'s own folder.
    ScopedEnv t("TMPDIR", tmp / "c/Temp");
    EXPECT_EQ(TempFolder(), "C:\\Temp\\");
    SetDriveRoot('Z', "");
    ScopedEnv t2("TMPDIR", "/var/tmp");
    EXPECT_EQ(TempFolder(), "C:\\Temp\\");  // unmapped: C:'s own
  }
  ResetDriveMap();
}

TEST(SystemFacts, SpecialFoldersExistOnDriveC) {
  ScratchFolder tmp;
  ResetDriveMap();
  SetDriveRoot('C', tmp / "c");
  // Profile folders sit under "Documents and Settings" and the profile name.
  const std::string profile = "C:\\Documents and Settings\\" + ProfileName() + "\\";
  EXPECT_EQ(SpecialFolderPath(SpecialFolder::kMyDocuments), profile + "My Documents\\");
  EXPECT_EQ(SpecialFolderPath(SpecialFolder::kProgramFiles), "C:\\Program Files\\");
  EXPECT_EQ(SpecialFolderPath(SpecialFolder::kFonts), "C:\\Windows\\Fonts\\");
  // The loop walks enum values from 0 through kCommonDesktop. Each folder except kTemp must end in
  // a backslash and exist on disk once its path is asked for.
  for (int f = 0; f <= static_cast<int>(SpecialFolder::kCommonDesktop); ++f) {
    auto folder = static_cast<SpecialFolder>(f);
    if (folder == SpecialFolder::kTemp) continue;
    std::string win = SpecialFolderPath(folder);
    SCOPED_TRACE(win);
    ASSERT_EQ(win.back(), '\\');
    PathResult r = ToLinuxPath(win);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(fs::is_directory(r.path));
  }
  ResetDriveMap();
}

TEST(SystemFacts, VolumeSerial) {
  ScratchFolder tmp;
  ResetDriveMap();
  SetDriveRoot('C', tmp.path());
  // The serial ignores letter case, and an unmapped drive gives 0.
  EXPECT_EQ(VolumeSerialNumber('C'), VolumeSerialNumber('c'));
  EXPECT_EQ(VolumeSerialNumber('Q'), 0u);
  ResetDriveMap();
}

}  // namespace
}  // namespace folio::compat
