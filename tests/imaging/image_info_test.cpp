// Image info from a file reads only the header: a JPEG whose frame header
// lies past large metadata is measured all the same, a missing file is none.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "imaging/image_library.h"
#include "reference.h"

namespace folio {
namespace {

TEST(ImageInfoFile, FrameHeaderPastLargeMetadata) {
  const std::optional<std::string> jpeg = ReadImageBytes(testing::FixturePath("jpeg_rgb.jpg"));
  ASSERT_TRUE(jpeg);
  // Two full APP1 segments after the start marker push the frame header past
  // the first read.
  std::string segment = "\xFF\xE1\xFF\xFF" + std::string(65533, 'x');
  const std::string padded = jpeg->substr(0, 2) + segment + segment + jpeg->substr(2);
  const std::string path = ::testing::TempDir() + "/padded.jpg";
  std::ofstream(path, std::ios::binary) << padded;
  const std::optional<ImageInfo> info = ReadImageInfoFile(path);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->format, ImageFormat::kJpeg);
  EXPECT_EQ(info->width, 13);
  EXPECT_EQ(info->height, 9);
  EXPECT_TRUE(DecodeImageFile(path));
}

TEST(ImageInfoFile, MissingOrNoPicture) {
  EXPECT_FALSE(ReadImageInfoFile(::testing::TempDir() + "/no-such-file.png"));
  EXPECT_FALSE(DecodeImageFile(::testing::TempDir() + "/no-such-file.png"));
  const std::string text = ::testing::TempDir() + "/text.bmp";
  std::ofstream(text) << "not a picture at all";
  EXPECT_FALSE(ReadImageInfoFile(text));
  std::string error;
  EXPECT_FALSE(DecodeImageFile(text, {}, &error));
  EXPECT_EQ(error, "not a picture");
}

}  // namespace
}  // namespace folio
