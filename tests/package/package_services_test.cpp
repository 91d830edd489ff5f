/*
 * Tests Package services on a package opened from disk. Covered areas are name lookup in the
 * publication and loader scopes, bare-name resolution, extraction into the extraction folder and
 * its result codes, cleanup rules, locating files on disk, partial reads, copying to a chosen
 * file, and font and plugin handling at startup. The PackageServices fixture writes a package with
 * WritePackage, opens it and sets the extraction folder before each test. The other tests build
 * and open their own packages.
 */
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "package/package.h"
#include "package_fixture.h"

namespace folio {
namespace {

using test::Exists;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct Item {
  std::string name;
  uint8_t kind;
  std::string data;
};

// Writes a package holding `items` (in directory order) to `path`.
void WritePackage(const std::string& path, const std::vector<Item>& items,
                  PackageSettings settings = {}) {
  // The file is created empty first because the open below lacks O_CREAT. The writer starts at
  // offset 0, so this package has no player bytes.
  WriteFile(path, "");
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  PackageWriter w(fd, 0);
  std::string err;
  for (const Item& it : items) ASSERT_TRUE(w.AddEntry(it.name, it.kind, it.data, &err)) << err;
  ASSERT_TRUE(w.Finish(settings, &err)) << err;
  ::close(fd);
}

class PackageServices : public ::testing::Test {
 protected:
  void SetUp() override {
    pkg_path_ = tmp_ / "pub.pkg";
    // Besides ordinary entries, the list holds the loader script and several names that try to
    // point outside the extraction folder.
    WritePackage(pkg_path_, {
                                {"RUNTIME.PUB", 0, "script"},
                                {"embedded:\\\\\\Photos\\Photo.JPG", 3, "jpegbytes"},
                                {"embedded:\\\\\\readme.txt", 0, std::string(3000, 'r')},
                                {":logo.png", 0, "logo"},
                                {"embedded:\\\\\\..\\..\\evil.txt", 0, "x"},
                                {"C:\\Windows\\evil2.txt", 0, "x"},
                                {"/etc/evil3.txt", 0, "x"},
                                {"embedded:\\\\\\a/../../evil4.txt", 0, "x"},
                                {"embedded:\\\\\\sub\\..", 0, "x"},
                            });
    extract_ = tmp_ / "extract";
    std::filesystem::create_directory(extract_);
    ASSERT_EQ(p_.Open(pkg_path_), 0);
    p_.SetExtractionFolder(extract_);
  }

  TempDir tmp_;
  std::string pkg_path_;
  std::string extract_;
  Package p_;
};

TEST_F(PackageServices, FindEntryRules) {
  struct Case {
    const char* name;
    Package::Lookup scope;
    const char* found;  // nullptr: none
  };
  const auto pub = Package::Lookup::kPublication;
  const auto loader = Package::Lookup::kLoader;
  // Matching ignores case and treats "/" and "\" alike, but the full stored name must match, so a
  // bare "readme.txt" finds nothing. The script is hidden from the publication scope under any
  // spelling and found only with kLoader.
  Case cases[] = {
      {"embedded:\\\\\\readme.txt", pub, "embedded:\\\\\\readme.txt"},
      {"EMBEDDED:\\\\\\README.TXT", pub, "embedded:\\\\\\readme.txt"},
      {"embedded:///readme.txt", pub, "embedded:\\\\\\readme.txt"},
      {"embedded:\\\\\\photos/photo.jpg", pub, "embedded:\\\\\\Photos\\Photo.JPG"},
      {"readme.txt", pub, nullptr},
      {"RUNTIME.PUB", pub, nullptr},
      {"runtime.pub", pub, nullptr},
      {"RUNTIME.PUB", loader, "RUNTIME.PUB"},
      {"Runtime.Pub", loader, "RUNTIME.PUB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackageEntry* e = p_.FindEntry(c.name, c.scope);
    if (!c.found) {
      EXPECT_EQ(e, nullptr);
    } else {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->name, c.found);
    }
  }
  // A publication can neither read nor extract the script.
  EXPECT_EQ(p_.ReadEntry("RUNTIME.PUB").code, 1);
  EXPECT_EQ(p_.OpenEntryStream("RUNTIME.PUB").code, 1);
  EXPECT_EQ(p_.ReadPart("RUNTIME.PUB", 0, nullptr, 0), -2);
  EXPECT_FALSE(p_.ExtractToFile("RUNTIME.PUB", tmp_ / "out.pub").ok);
  EXPECT_EQ(p_.LocateFile("RUNTIME.PUB").code, 0);
  EXPECT_FALSE(Exists(extract_ + "/RUNTIME.PUB"));
}

TEST_F(PackageServices, ResolveBareName) {
  // A bare name is matched against the file-name part of each entry, ignoring case, and the stored
  // full name is returned. The script and unknown names come back unchanged.
  EXPECT_EQ(p_.ResolveBareName("logo.png"), ":logo.png");
  EXPECT_EQ(p_.ResolveBareName("photo.jpg"), "embedded:\\\\\\Photos\\Photo.JPG");
  EXPECT_EQ(p_.ResolveBareName("README.TXT"), "embedded:\\\\\\readme.txt");
  EXPECT_EQ(p_.ResolveBareName("RUNTIME.PUB"), "RUNTIME.PUB");
  EXPECT_EQ(p_.ResolveBareName("other.txt"), "other.txt");
}

TEST_F(PackageServices, ExtractUnderOwnNameThenAlreadyPresent) {
  PackageEntry* e = p_.FindEntry("embedded:\\\\\\readme.txt");
  ASSERT_NE(e, nullptr);
  // The first extraction writes under the entry's own file name with code 1 and sets extracted.
  // The second call finds the file, returns 2 and writes nothing new.
  ExtractResult x = p_.ExtractEntry(*e, false);
  EXPECT_EQ(x.code, 1);
  EXPECT_EQ(x.path, extract_ + "/readme.txt");
  EXPECT_EQ(ReadFile(x.path), std::string(3000, 'r'));
  EXPECT_TRUE(e->extracted);

  ExtractResult again = p_.ExtractEntry(*e, false);
  EXPECT_EQ(again.code, 2);
  EXPECT_EQ(again.path, x.path);

  // Deletion looks the entry up ignoring case, then removes the copy and clears the flag.
  p_.DeleteExtractedCopy("EMBEDDED:\\\\\\README.TXT");
  EXPECT_FALSE(Exists(x.path));
  EXPECT_FALSE(e->extracted);
}

TEST_F(PackageServices, ExistingFileIsLeftAloneAndNeverDeleted) {
  // A file that is already present is reported with code 2, is not overwritten, and is not marked
  // as the package's, so Cleanup(true) leaves it alone.
  WriteFile(extract_ + "/readme.txt", "user's own file");
  LocateResult r = p_.LocateFile("embedded:\\\\\\readme.txt");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.path, extract_ + "/readme.txt");
  EXPECT_EQ(ReadFile(r.path), "user's own file");

  LocateResult logo = p_.LocateFile(":logo.png");
  EXPECT_EQ(logo.code, 1);

  p_.SetExtractOptions(kDefaultExtractOptions);
  p_.Cleanup(true);
  // Cleanup also closes the package.
  EXPECT_FALSE(p_.IsOpen());
  EXPECT_EQ(ReadFile(extract_ + "/readme.txt"), "user's own file");
  EXPECT_FALSE(Exists(logo.path));  // extracted by us: deleted with option 128
}

TEST_F(PackageServices, CleanupKeepsFilesWithoutOption128OrFlag) {
  LocateResult a = p_.LocateFile(":logo.png");
  ASSERT_EQ(a.code, 1);
  // With these options Cleanup(true) keeps the extracted logo. The second package uses default
  // options, but Cleanup(false) keeps its copy too.
  p_.SetExtractOptions(kExtractToTempFolder);
  p_.Cleanup(true);
  EXPECT_TRUE(Exists(a.path));

  Package q;
  ASSERT_EQ(q.Open(pkg_path_), 0);
  q.SetExtractionFolder(extract_);
  LocateResult b = q.LocateFile("embedded:\\\\\\readme.txt");
  ASSERT_EQ(b.code, 1);
  q.Cleanup(false);
  EXPECT_TRUE(Exists(b.path));
}

TEST_F(PackageServices, UniqueNamesDiffer) {
  PackageEntry* e = p_.FindEntry("embedded:\\\\\\Photos\\Photo.JPG");
  ASSERT_NE(e, nullptr);
  // Each call with the unique flag writes a new file named with eight uppercase hex digits plus
  // the entry's extension.
  ExtractResult a = p_.ExtractEntry(*e, true);
  ExtractResult b = p_.ExtractEntry(*e, true);
  ASSERT_EQ(a.code, 1);
  ASSERT_EQ(b.code, 1);
  EXPECT_NE(a.path, b.path);
  for (const std::string& path : {a.path, b.path}) {
    std::string name = std::filesystem::path(path).filename().string();
    EXPECT_EQ(std::filesystem::path(path).parent_path().string(), extract_);
    ASSERT_EQ(name.size(), 12u) << name;
    EXPECT_EQ(name.substr(8), ".JPG");
    for (char c : name.substr(0, 8)) EXPECT_TRUE(std::isdigit(c) || (c >= 'A' && c <= 'F')) << name;
    EXPECT_EQ(ReadFile(path), "jpegbytes");
  }
}

// Names that would lead outside the extraction folder are reduced to their
// file-name part; names without a usable file-name part are refused.
TEST_F(PackageServices, UnsafeNamesStayInsideTheExtractionFolder) {
  struct Case {
    const char* name;
    int code;
    const char* file;  // expected file in the extraction folder
  };
  // The first four names keep only their file-name part. The last one's file-name part is "..",
  // which is refused with 100.
  Case cases[] = {
      {"embedded:\\\\\\..\\..\\evil.txt", 1, "evil.txt"},
      {"C:\\Windows\\evil2.txt", 1, "evil2.txt"},
      {"/etc/evil3.txt", 1, "evil3.txt"},
      {"embedded:\\\\\\a/../../evil4.txt", 1, "evil4.txt"},
      {"embedded:\\\\\\sub\\..", 100, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackageEntry* e = p_.FindEntry(c.name);
    ASSERT_NE(e, nullptr);
    ExtractResult x = p_.ExtractEntry(*e, false);
    EXPECT_EQ(x.code, c.code);
    if (c.file) {
      EXPECT_EQ(x.path, extract_ + "/" + c.file);
    }
  }
  // Walks the whole temp folder. rfind(extract_, 0) is a prefix test, so any file outside the
  // extraction folder other than the package counts as an escape.
  std::vector<std::string> outside;
  for (const auto& f : std::filesystem::recursive_directory_iterator(tmp_.path())) {
    std::string p = f.path().string();
    if (p.rfind(extract_, 0) != 0 && p != pkg_path_) outside.push_back(p);
  }
  EXPECT_TRUE(outside.empty()) << outside.front();
}

TEST_F(PackageServices, LocateFileOnDisk) {
  // The executable's folder tree: found depth first, dot folders skipped.
  std::string exe = tmp_ / "app";
  WriteFile(exe + "/.hidden/target.dat", "hidden");
  WriteFile(exe + "/media/deep/Target.DAT", "deep");
  WriteFile(exe + "/direct.txt", "direct");
  WriteFile(tmp_ / "elsewhere/given.txt", "given");
  p_.SetExecutableFolder(exe);

  struct Case {
    std::string name;
    int code;
    std::string path;
  };
  // An absent path is searched by file name alone, ignoring case, depth first under the executable
  // folder. .hidden is skipped, so its lowercase match loses to media/deep. Existing paths come
  // back as given, and a miss gives code 0, an empty path and error 2.
  Case cases[] = {
      {"C:\\anything\\target.dat", 2, exe + "/media/deep/Target.DAT"},
      {exe + "/direct.txt", 2, exe + "/direct.txt"},
      {"direct.txt", 2, exe + "/direct.txt"},
      {tmp_ / "elsewhere/given.txt", 2, tmp_ / "elsewhere/given.txt"},
      {"missing.txt", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocateResult r = p_.LocateFile(c.name);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.path, c.path);
    if (c.code == 0) {
      EXPECT_EQ(r.error, 2);
    }
  }
}

TEST_F(PackageServices, ReadPartOfStoredEntry) {
  struct Case {
    int64_t pos, count, result;
    const char* bytes;
  };
  // The entry holds the 9 bytes "jpegbytes". A count past the end is clipped (5 + 4 = 9), a
  // position at or beyond 9 reads 0 bytes, and a negative position gives -100.
  Case cases[] = {
      {0, 4, 4, "jpeg"}, {5, 100, 4, "ytes"}, {9, 5, 0, ""}, {50, 5, 0, ""}, {-1, 2, -100, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    // Zero-filled, so std::string(buf) sees exactly the bytes written.
    char buf[100] = {};
    EXPECT_EQ(p_.ReadPart("embedded:\\\\\\photos\\photo.jpg", c.pos, buf, c.count), c.result);
    EXPECT_EQ(std::string(buf), c.bytes);
  }
  EXPECT_EQ(p_.ReadPart("nope", 0, nullptr, 1), -2);
}

TEST_F(PackageServices, ExtractToFile) {
  std::string dest = tmp_ / "copy.txt";
  WriteFile(dest, "old content");
  // An existing destination is replaced.
  ExtractToFileResult r = p_.ExtractToFile("embedded:\\\\\\readme.txt", dest);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(ReadFile(dest), std::string(3000, 'r'));

  ExtractToFileResult missing = p_.ExtractToFile("embedded:\\\\\\nothing.txt", dest);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, Message(303));

  ExtractToFileResult bad_dir = p_.ExtractToFile(":logo.png", tmp_ / "no/such/folder/x.png");
  EXPECT_FALSE(bad_dir.ok);
  EXPECT_FALSE(bad_dir.error.empty());

  // No temporary file is left beside the destination.
  int files = 0;
  for (const auto& f : std::filesystem::directory_iterator(tmp_.path()))
    if (f.is_regular_file()) ++files;
  EXPECT_EQ(files, 2);  // the package and copy.txt
}

// A truncated compressed entry: the partial copy is removed, so that a later
// lookup does not take it for the real file.
TEST(PackageExtraction, ShortDataLeavesNoPartialFile) {
  TempDir tmp;
  std::string z = test::Deflate(std::string(100000, 'q'));
  // The record claims 100000 bytes, but only half the stream is stored.
  std::string dir = test::Bytes{}
                        .i32(0).u8(0).u8(0).u8(0).u8(0).str("")
                        .record("cut.txt", 0, 100000, 0, static_cast<int32_t>(z.size() / 2))
                        .s;
  Package p;
  ASSERT_EQ(p.OpenMemory(test::Assemble(z, dir)), 0);
  p.SetExtractionFolder(tmp.path());
  LocateResult r = p.LocateFile("cut.txt");
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(Exists(tmp / "cut.txt"));
  // A second lookup still returns 0. A leftover partial file would have been reported as present
  // with code 2.
  EXPECT_EQ(p.LocateFile("cut.txt").code, 0);
}

TEST(PackageStartup, FontsAndPlugins) {
  TempDir tmp;
  std::string pkg = tmp / "pub.pkg";
  // Kinds used here: 6 is the font, 11 is a support file (one of them empty), and 10 is a plugin
  // to extract. The kind 16 "beside.fpl" resolves next to the package rather than being extracted.
  WritePackage(pkg, {
                        {"embedded:\\\\\\fonts\\Nice.ttf", 6, "font data"},
                        {"embedded:\\\\\\helper.dat", 11, "support"},
                        {"embedded:\\\\\\empty.dat", 11, ""},
                        {"embedded:\\\\\\tool.fpl", 10, "plugin data"},
                        {"beside.fpl", 16, ""},
                        {"embedded:\\\\\\readme.txt", 0, "r"},
                    });
  std::string out = tmp / "x";
  std::filesystem::create_directory(out);

  // Two copies of the publication at once get two different font files.
  Package a, b;
  std::vector<std::string> installed, removed, plugins;
  int changes = 0;
  for (Package* p : {&a, &b}) {
    ASSERT_EQ(p->Open(pkg), 0);
    p->SetExtractionFolder(out);
    // The callbacks are plain members and must be set before InstallFonts and LoadPlugins call
    // them.
    p->install_font = [&](const std::string& path) {
      installed.push_back(path);
      return true;
    };
    p->remove_font = [&](const std::string& path) { removed.push_back(path); };
    p->fonts_changed = [&] { ++changes; };
    p->load_plugin = [&](const std::string& path) {
      plugins.push_back(path);
      return 0;
    };
  }
  // Each package writes its own font copy and calls fonts_changed once per install.
  a.InstallFonts();
  b.InstallFonts();
  ASSERT_EQ(installed.size(), 2u);
  EXPECT_NE(installed[0], installed[1]);
  EXPECT_EQ(ReadFile(installed[0]), "font data");
  EXPECT_EQ(ReadFile(installed[1]), "font data");
  EXPECT_EQ(changes, 2);

  // Support files are written under their own names, except the empty one, which leaves no file.
  // Plugins are loaded newest record first.
  a.LoadPlugins();
  EXPECT_EQ(ReadFile(out + "/helper.dat"), "support");
  EXPECT_FALSE(Exists(out + "/empty.dat"));
  ASSERT_EQ(plugins.size(), 2u);
  // Directory order is oldest first; the list walks newest first.
  EXPECT_EQ(plugins[0], tmp / "beside.fpl");
  EXPECT_NE(plugins[1].find(out + "/"), std::string::npos);
  EXPECT_EQ(plugins[1].substr(plugins[1].size() - 4), ".fpl");
  EXPECT_EQ(ReadFile(plugins[1]), "plugin data");

  // Fonts are always removed and deleted, even without deleting the rest.
  a.Cleanup(false);
  EXPECT_EQ(removed, std::vector<std::string>{installed[0]});
  EXPECT_FALSE(Exists(installed[0]));
  EXPECT_TRUE(Exists(installed[1]));
  EXPECT_TRUE(Exists(out + "/helper.dat"));
  EXPECT_TRUE(Exists(plugins[1]));
  EXPECT_EQ(changes, 3);
  b.Cleanup(true);
  EXPECT_FALSE(Exists(installed[1]));
}

}  // namespace
}  // namespace folio
