// Hostile and damaged input gives "no image" cleanly: headers claiming huge
// sizes fail before any allocation, cut and corrupted fixtures never crash,
// and an endless animation stops at the limits.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "imaging/image_library.h"
#include "reference.h"

namespace folio {
namespace {

void PutLe16(std::string* s, size_t at, uint32_t v) {
  (*s)[at] = static_cast<char>(v & 255);
  (*s)[at + 1] = static_cast<char>(v >> 8 & 255);
}
void PutLe32(std::string* s, size_t at, uint32_t v) {
  PutLe16(s, at, v & 0xFFFF);
  PutLe16(s, at + 2, v >> 16);
}
void PutBe32(std::string* s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>(v >> (24 - 8 * i) & 255);
}

std::string HugeBmp() {
  std::string s(14 + 40 + 64, '\0');
  s[0] = 'B';
  s[1] = 'M';
  PutLe32(&s, 10, 54);
  PutLe32(&s, 14, 40);
  PutLe32(&s, 18, 100000);
  PutLe32(&s, 22, 100000);
  PutLe16(&s, 26, 1);
  PutLe16(&s, 28, 24);
  return s;
}

std::string HugePng() {
  std::string s = "\x89PNG\r\n\x1a\n";
  std::string ihdr(4 + 4 + 13 + 4, '\0');
  PutBe32(&ihdr, 0, 13);
  std::memcpy(ihdr.data() + 4, "IHDR", 4);
  PutBe32(&ihdr, 8, 100000);
  PutBe32(&ihdr, 12, 100000);
  ihdr[16] = 8;
  ihdr[17] = 2;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(ihdr.data() + 4), 17);
  PutBe32(&ihdr, 21, static_cast<uint32_t>(crc));
  return s + ihdr + std::string(64, '\0');
}

// A baseline frame header of 65500 x 65500 (over the side limit) and no data.
std::string HugeJpeg() {
  const unsigned char b[] = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0xFF, 0xDC, 0xFF, 0xDC, 1, 1, 0x11, 0,
                             0xFF, 0xD9};
  return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

std::string HugeGif() {
  std::string s = "GIF89a" + std::string(7 + 6, '\0');
  PutLe16(&s, 6, 65535);
  PutLe16(&s, 8, 65535);
  s[10] = static_cast<char>(0x80);  // two-colour global table
  return s + ",";
}

// One IFD: 100000 x 100000, 8-bit RGB, one strip.
std::string HugeTiff() {
  std::string s(8 + 2 + 8 * 12 + 4, '\0');
  s[0] = s[1] = 'I';
  s[2] = 42;
  PutLe32(&s, 4, 8);
  PutLe16(&s, 8, 8);
  const uint32_t entries[8][3] = {{256, 4, 100000}, {257, 4, 100000}, {258, 3, 8}, {259, 3, 1},
                                  {262, 3, 2},      {273, 4, 8},      {277, 3, 3}, {279, 4, 100}};
  for (int i = 0; i < 8; ++i) {
    const size_t at = 10 + 12 * i;
    PutLe16(&s, at, entries[i][0]);
    PutLe16(&s, at + 2, entries[i][1]);
    PutLe32(&s, at + 4, 1);
    PutLe32(&s, at + 8, entries[i][2]);
  }
  return s + std::string(100, '\0');
}

std::string HugePcx() {
  std::string s(128 + 16, '\0');
  s[0] = 10;
  s[1] = 5;
  s[2] = 1;
  s[3] = 8;
  PutLe16(&s, 8, 65535);
  PutLe16(&s, 10, 65535);
  s[65] = 3;
  PutLe16(&s, 66, 65535);
  return s;
}

std::string HugeIco() {
  std::string s(6 + 16 + 40 + 16, '\0');
  PutLe16(&s, 2, 1);
  PutLe16(&s, 4, 1);
  PutLe32(&s, 6 + 8, 56);
  PutLe32(&s, 6 + 12, 22);
  PutLe32(&s, 22, 40);
  PutLe32(&s, 26, 100000);
  PutLe32(&s, 30, 200000);
  PutLe16(&s, 34, 1);
  PutLe16(&s, 36, 32);
  return s;
}

// A placeable WMF whose box is 65535 units at one unit an inch.
std::string HugeWmf() {
  std::string s(22 + 18 + 6, '\0');
  PutLe32(&s, 0, 0x9AC6CDD7u);
  PutLe16(&s, 6, 0x8000);
  PutLe16(&s, 8, 0x8000);
  PutLe16(&s, 10, 0x7FFF);
  PutLe16(&s, 12, 0x7FFF);
  PutLe16(&s, 14, 1);
  return s;
}

std::string HugeEmf() {
  std::string s(88 + 20, '\0');
  PutLe32(&s, 0, 1);
  PutLe32(&s, 4, 88);
  PutLe32(&s, 32, 0x7FFFFFFF);
  PutLe32(&s, 36, 0x7FFFFFFF);
  std::memcpy(s.data() + 40, " EMF", 4);
  return s;
}

TEST(BadInput, HugeHeadersFailBeforeAllocating) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"BMP", HugeBmp()}, {"PNG", HugePng()}, {"JPEG", HugeJpeg()},
               {"GIF", HugeGif()}, {"TIFF", HugeTiff()}, {"PCX", HugePcx()},
               {"ICO", HugeIco()}, {"WMF", HugeWmf()},   {"EMF", HugeEmf()}};
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    EXPECT_FALSE(DecodeImage(c.bytes, {}, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_FALSE(DecodeAnimation(c.bytes)) << c.what;
    EXPECT_FALSE(RenderMetafile(c.bytes, -1, -1)) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.what;
  }
  // The header itself is readable: the size is what it claims.
  const std::optional<ImageInfo> info = ReadImageInfo(HugeBmp());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 100000);
}

// Every fixture cut at several lengths and with bytes overwritten: decoding
// either fails or gives a picture of a sane size, and never crashes.
TEST(BadInput, CutAndCorruptedFixturesNeverCrash) {
  DecodeLimits limits;
  limits.max_pixels = 1 << 20;
  DecodeOptions options;
  options.limits = limits;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(testing::FixturePath(""))) {
    const std::optional<std::string> bytes = ReadImageBytes(entry.path().string());
    ASSERT_TRUE(bytes);
    ++files;
    std::vector<std::string> variants;
    for (size_t cut : {size_t{0}, size_t{1}, size_t{16}, bytes->size() / 4, bytes->size() / 2,
                       bytes->size() - 1}) {
      variants.push_back(bytes->substr(0, std::min(cut, bytes->size())));
    }
    for (int k = 0; k < 24; ++k) {
      std::string damaged = *bytes;
      for (int n = 0; n < 1 + k % 4; ++n) {
        damaged[next() % damaged.size()] = static_cast<char>(next());
      }
      variants.push_back(std::move(damaged));
    }
    for (const std::string& v : variants) {
      ReadImageInfo(v);
      if (const std::optional<ImageBuffer> image = DecodeImage(v, options)) {
        EXPECT_LE(int64_t{image->width} * image->height, limits.max_pixels);
        EXPECT_EQ(image->rgb.size(), size_t(image->width) * image->height * 3);
      }
      DecodeAnimation(v, limits);
    }
  }
  EXPECT_GT(files, 30);
}

// A dashed ellipse a thousand million units wide would keep the renderer
// busy for minutes; the drawing is refused at once.
TEST(BadInput, FarReachingMetafileDrawingIsRefused) {
  std::optional<std::string> emf = ReadImageBytes(testing::FixturePath("emf_shapes.emf"));
  ASSERT_TRUE(emf);
  ASSERT_EQ(emf->substr(224, 1), std::string(1, 42));  // the ellipse record
  PutLe32(&*emf, 240, 0x40000000);                    // its right edge
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  EXPECT_FALSE(RenderMetafile(*emf, 64, 32, {}, &error));
  EXPECT_EQ(error, "SVG: drawing reaches too far");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A GIF of `frames` one-pixel frames on a size × size canvas.
std::string GifOfFrames(int size, int frames) {
  std::string s = "GIF89a";
  s += static_cast<char>(size);
  s += '\0';
  s += static_cast<char>(size);
  s += '\0';
  s += std::string("\x80\0\0", 3) + std::string("\0\0\0\xff\xff\xff", 6);
  for (int i = 0; i < frames; ++i) {
    // Image descriptor at (0,0), 1 x 1; LZW minimum code size 2; clear, 0, end.
    s += std::string(",\0\0\0\0\x01\0\x01\0\0", 10);
    s += std::string("\x02\x02\x44\x01\0", 5);
  }
  return s + ";";
}

TEST(BadInput, EndlessAnimationStopsAtTheLimits) {
  DecodeLimits limits;
  limits.max_frames = 100;
  std::optional<Animation> a = DecodeAnimation(GifOfFrames(4, 1000), limits);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->frames.size(), 100u);

  limits.max_frames = 5000;
  limits.max_animation_pixels = 100 * 100 * 30;  // thirty canvases
  a = DecodeAnimation(GifOfFrames(100, 1000), limits);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->frames.size(), 30u);
}

// Frames that spill over the canvas are clipped; a frame that never ends
// (the stream cut inside it) ends the animation with the frames before it.
TEST(BadInput, DamagedLastFrameKeepsTheOthers) {
  std::string gif = GifOfFrames(4, 3);
  gif.resize(gif.size() - 6);  // into the third frame's data
  const std::optional<Animation> a = DecodeAnimation(gif);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->frames.size(), 2u);
}

}  // namespace
}  // namespace folio
