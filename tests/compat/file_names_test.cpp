/*
 * Tests splitting file names into folder, name, extension and drive, where both '\\' and '/' count
 * as separators. It also tests swapping extensions and adding or removing a trailing separator.
 */
#include "compat/file_names.h"

#include <gtest/gtest.h>

namespace folio::compat {
namespace {

struct NameCase {
  const char* name;
  const char* path;
  const char* file;
  const char* ext;
  const char* drive;
};

TEST(FileNames, PartsOfNames) {
  const NameCase cases[] = {
      {"C:\\Data\\notes.txt", "C:\\Data\\", "notes.txt", ".txt", "C:"},
      {"c:/data/notes.txt", "c:/data/", "notes.txt", ".txt", "c:"},
      {"C:notes.txt", "C:", "notes.txt", ".txt", "C:"},
      {"notes", "", "notes", "", ""},
      {"archive.tar.gz", "", "archive.tar.gz", ".gz", ""},
      {"C:\\my.folder\\readme", "C:\\my.folder\\", "readme", "", "C:"},
      {"C:\\Data\\", "C:\\Data\\", "", "", "C:"},
      {"\\\\server\\share\\dir\\f.doc", "\\\\server\\share\\dir\\", "f.doc", ".doc", "\\\\server\\share"},
      {"//server/share", "//server/", "share", "", "//server/share"},
      {"\\root.ini", "\\", "root.ini", ".ini", ""},
      {"embedded:\\\\\\logo.gif", "embedded:\\\\\\", "logo.gif", ".gif", ""},
      {"", "", "", "", ""},
  };
  // The folder part keeps its trailing separator. The extension starts at the last dot in the name
  // alone, so a dot in a folder name does not count. A drive is either a letter with a colon or a
  // UNC server and share, and "embedded:" is not a drive.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractFilePath(c.name), c.path);
    EXPECT_EQ(ExtractFileName(c.name), c.file);
    EXPECT_EQ(ExtractFileExt(c.name), c.ext);
    EXPECT_EQ(ExtractFileDrive(c.name), c.drive);
    EXPECT_EQ(HasDrive(c.name), *c.drive != 0);
  }
}

TEST(FileNames, ChangeExtensionAndTrailingSeparators) {
  EXPECT_EQ(ChangeFileExt("C:\\a\\b.txt", ".bak"), "C:\\a\\b.bak");
  EXPECT_EQ(ChangeFileExt("C:\\a.dir\\b", ".bak"), "C:\\a.dir\\b.bak");
  // An empty new extension removes only the last extension.
  EXPECT_EQ(ChangeFileExt("b.tar.gz", ""), "b.tar");
  EXPECT_EQ(IncludeTrailingBackslash("C:\\a"), "C:\\a\\");
  // A trailing '/' already counts as a separator, and an empty name stays empty.
  EXPECT_EQ(IncludeTrailingBackslash("C:\\a/"), "C:\\a/");
  EXPECT_EQ(IncludeTrailingBackslash(""), "");
  EXPECT_EQ(ExcludeTrailingBackslash("C:\\a\\"), "C:\\a");
  EXPECT_EQ(ExcludeTrailingBackslash("C:\\a"), "C:\\a");
  EXPECT_TRUE(HasFolderPart("a\\b"));
  // A drive with no separator, as in "C:b", still counts as a folder part.
  EXPECT_TRUE(HasFolderPart("C:b"));
  EXPECT_FALSE(HasFolderPart("b.txt"));
  EXPECT_FALSE(HasDriveLetter("1:\\x"));
  // Separators of either kind can be mixed in the leading pair of a UNC name.
  EXPECT_TRUE(IsUncName("\\/x"));
}

}  // namespace
}  // namespace folio::compat
