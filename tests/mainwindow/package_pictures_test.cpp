/*
 * PackagePictures::Read returns the bytes of a named picture, looking first in the package given
 * to SetPackage and then on disk. An empty result means the picture was not found. Names are
 * matched in the package without regard to case. A name prefixed "embedded:\\\" is looked up only
 * in the package, never on disk. The fixture writes a two-entry package with PackageWriter and
 * opens it, and TearDown closes it before removing the directory.
 */
#include "mainwindow/package_pictures.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "package/package.h"

namespace folio {
namespace {

// A package holding the script and "logo.png" (bytes "in the package"),
// and a file on disk, "disk.png" (bytes "on disk"), beside it.
class PackagePicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps concurrent test runs from sharing a directory.
    dir_ = ::testing::TempDir() + "folio_pictures_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ + "/disk.png", std::ios::binary) << "on disk";
    const std::string pkg = dir_ + "/pub.pkg";
    int fd = ::open(pkg.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    PackageWriter w(fd, 0);
    std::string err;
    ASSERT_TRUE(w.AddEntry("RUNTIME.PUB", 0, "script", &err)) << err;
    // The entry is stored under its prefixed name, and the cases below expect the bare name
    // "logo.png" to find it too.
    ASSERT_TRUE(w.AddEntry("embedded:\\\\\\logo.png", 0, "in the package", &err)) << err;
    ASSERT_TRUE(w.Finish({}, &err)) << err;
    ::close(fd);
    // Open reports success as 0.
    ASSERT_EQ(package_.Open(pkg), 0);
  }
  void TearDown() override {
    package_.Cleanup(false);
    std::filesystem::remove_all(dir_);
  }

  std::string dir_;
  Package package_;
};

TEST_F(PackagePicturesTest, PackageFirstThenDiskUnlessEmbeddedWasAsked) {
  PackagePictures pictures;
  pictures.SetPackage(&package_);
  const std::string disk = dir_ + "/disk.png";
  struct Case {
    std::string name;
    const char* bytes;
  } cases[] = {
      {"logo.png", "in the package"},
      {"LOGO.PNG", "in the package"},
      {"embedded:\\\\\\logo.png", "in the package"},
      {"EMBEDDED:\\\\\\logo.png", "in the package"},
      {disk, "on disk"},
      {"embedded:\\\\\\" + disk, ""},  // an embedded file is never read from disk
      {"embedded:\\\\\\none.png", ""},
      {dir_ + "/none.png", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(pictures.Read(c.name), c.bytes) << c.name;
}

TEST_F(PackagePicturesTest, WithoutAnOpenPackageEverythingButEmbeddedComesFromDisk) {
  PackagePictures pictures;
  EXPECT_EQ(pictures.Read(dir_ + "/disk.png"), "on disk");
  EXPECT_EQ(pictures.Read("logo.png"), "");
  // After Cleanup the package behaves as if none were set: disk files are still read, and embedded
  // names find nothing.
  package_.Cleanup(false);
  pictures.SetPackage(&package_);
  EXPECT_EQ(pictures.Read(dir_ + "/disk.png"), "on disk");
  EXPECT_EQ(pictures.Read("embedded:\\\\\\logo.png"), "");
}

}  // namespace
}  // namespace folio
