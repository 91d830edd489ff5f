/*
 * Feeds ReadPictureHeader minimal hand-made PNG, JPEG, GIF and BMP headers. A known format must
 * return true with width, height and alpha. Truncated, unknown or empty input must return false.
 */
#include "package/picture_header.h"

#include <gtest/gtest.h>

#include <string>

namespace folio {
namespace {

// The explicit length keeps embedded zero bytes that a plain C string would cut off.
std::string S(const char* bytes, size_t n) { return std::string(bytes, n); }

TEST(PictureHeader, Formats) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    int32_t w, h;
    bool alpha;
  };
  const std::string png_sig = S("\x89PNG\r\n\x1a\n", 8);
  // The PNG signature is followed by the start of IHDR, and the colour-type byte is appended last.
  // Types 6 and 4 are expected to report alpha, while 2 and 3 are not.
  auto png = [&](char colour) {
    return png_sig + S("\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\xc8\x08", 17) + colour;
  };
  // SOI, an APP0 segment to skip, then SOF2 (progressive) with 300x200.
  const std::string jpeg = S("\xff\xd8\xff\xe0\x00\x04xx\xff\xc2\x00\x11\x08\x00\xc8\x01\x2c", 17);
  // The width bytes are the same in both forms. top_down writes the height in the form BMP uses
  // for top-down rows, and both forms must read back as the same positive height. 32 bits is
  // expected to give alpha, 24 not.
  auto bmp = [](int bits, bool top_down) {
    std::string b = S("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x2c\x01\0\0", 22);
    b += top_down ? S("\x38\xff\xff\xff", 4) : S("\xc8\0\0\0", 4);
    b += S("\x01\0", 2);
    b += static_cast<char>(bits);
    b += '\0';
    return b;
  };
  Case cases[] = {
      {"png rgba", png(6), true, 300, 200, true},
      {"png grey+alpha", png(4), true, 300, 200, true},
      {"png rgb", png(2), true, 300, 200, false},
      {"png palette", png(3), true, 300, 200, false},
      {"png cut short", png(6).substr(0, 20), false, 0, 0, false},
      {"jpeg", jpeg, true, 300, 200, false},
      {"jpeg without frame header", S("\xff\xd8\xff\xda\x00\x02", 6), false, 0, 0, false},
      {"jpeg cut short", jpeg.substr(0, 12), false, 0, 0, false},
      {"gif", S("GIF89a\x2c\x01\xc8\x00", 10), true, 300, 200, false},
      {"bmp 24-bit", bmp(24, false), true, 300, 200, false},
      {"bmp 32-bit top-down", bmp(32, true), true, 300, 200, true},
      {"bmp core header", S("BM\0\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\x2c\x01\xc8\0\x01\0\x18\0", 26),
       true, 300, 200, false},
      {"not a picture", "hello world, not a picture", false, 0, 0, false},
      {"empty", "", false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureHeaderInfo info;
    ASSERT_EQ(ReadPictureHeader(c.bytes, &info), c.ok);
    // For failing cases only the return value is checked, not info.
    if (!c.ok) continue;
    EXPECT_EQ(info.width, c.w);
    EXPECT_EQ(info.height, c.h);
    EXPECT_EQ(info.alpha, c.alpha);
  }
}

}  // namespace
}  // namespace folio
