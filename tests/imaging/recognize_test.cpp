// Recognition by content: each format by its signature, in order, and near
// misses that must not be taken for the format they resemble.
#include <gtest/gtest.h>

#include <string>

#include "imaging/image_format.h"

namespace folio {
namespace {

// Each int is narrowed to one char, so values 0 to 255 become those raw bytes. Zero bytes are
// kept, which a string literal would end on.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

// Zero bytes are added until the string is at least `size` long, and a longer head is never cut.
// For example, Padded("GIF87a", 13) gives the six letters followed by seven zeros.
std::string Padded(std::string head, size_t size) {
  head.resize(std::max(head.size(), size), '\0');
  return head;
}

// Lays out "BM", twelve zero bytes, and then info_size as a little-endian 32-bit value at offset
// 14, padded to 64 bytes. Only the low byte is written, so info_size must stay below 256, as 12,
// 40, 41 and 124 do here.
std::string BmpHead(int info_size) {
  std::string s = "BM" + std::string(12, '\0') + Bytes({info_size, 0, 0, 0});
  return Padded(s, 64);
}

// The first four header bytes are set in order (manufacturer, version, encoding, bits per pixel),
// followed by zeros up to 128 bytes.
std::string PcxHead(int manufacturer, int version, int encoding, int bits) {
  return Padded(Bytes({manufacturer, version, encoding, bits}), 128);
}

// Starts with a record type of 1 as a little-endian 32-bit value and puts the four-byte signature
// at offset 40. The rest is padded to 88 bytes.
std::string EmfHead(std::string signature) {
  std::string s = Padded(Bytes({1, 0, 0, 0}), 40) + signature;
  return Padded(s, 88);
}

struct Case {
  const char* what;
  std::string bytes;
  ImageFormat format;
};

TEST(RecognizeImage, SignaturesAndNearMisses) {
  const Case cases[] = {
      {"JPEG start of image", Bytes({0xFF, 0xD8, 0xFF, 0xE0}), ImageFormat::kJpeg},
      {"JFIF at offset 6", std::string(6, '\0') + "JFIF\1\1", ImageFormat::kJpeg},
      {"GIF87a", Padded("GIF87a", 13), ImageFormat::kGif},
      {"GIF89a", Padded("GIF89a", 13), ImageFormat::kGif},
      {"GIF88a is no GIF", Padded("GIF88a", 13), ImageFormat::kUnknown},
      {"BMP, Windows header", BmpHead(40), ImageFormat::kBmp},
      {"BMP, OS/2 core header", BmpHead(12), ImageFormat::kBmp},
      {"BMP, version 5 header", BmpHead(124), ImageFormat::kBmp},
      {"BM with no known header size", BmpHead(41), ImageFormat::kUnknown},
      {"TIFF little-endian", Bytes({'I', 'I', 42, 0, 8, 0, 0, 0}), ImageFormat::kTiff},
      {"TIFF big-endian", Bytes({'M', 'M', 0, 42, 0, 0, 0, 8}), ImageFormat::kTiff},
      {"II without 42", Bytes({'I', 'I', 43, 0, 8, 0, 0, 0}), ImageFormat::kUnknown},
      {"PNG", "\x89PNG\r\n\x1a\n" + std::string(8, '\0'), ImageFormat::kPng},
      {"PNG signature cut", "\x89PNG\r\n", ImageFormat::kUnknown},
      {"PCX version 5", PcxHead(10, 5, 1, 8), ImageFormat::kPcx},
      {"PCX version 0, raw", PcxHead(10, 0, 0, 1), ImageFormat::kPcx},
      {"PCX marker", Padded("PCX2", 16), ImageFormat::kPcx},
      {"manufacturer 10, version 6", PcxHead(10, 6, 1, 8), ImageFormat::kUnknown},
      {"manufacturer 10, 3 bits", PcxHead(10, 5, 1, 3), ImageFormat::kUnknown},
      {"manufacturer 10, header cut", Bytes({10, 5, 1, 8}), ImageFormat::kUnknown},
      {"ICO", Bytes({0, 0, 1, 0, 1, 0}), ImageFormat::kIco},
      {"cursor is no icon", Bytes({0, 0, 2, 0, 1, 0}), ImageFormat::kUnknown},
      {"icon directory without images", Bytes({0, 0, 1, 0, 0, 0}), ImageFormat::kUnknown},
      {"EMF", EmfHead(" EMF"), ImageFormat::kEmf},
      {"record 1 without the EMF signature", EmfHead("XEMF"), ImageFormat::kUnknown},
      {"placeable WMF", Padded(Bytes({0xD7, 0xCD, 0xC6, 0x9A}), 40), ImageFormat::kWmf},
      {"WMF without the placeable header", Padded(Bytes({1, 0, 9, 0, 0, 3}), 40),
       ImageFormat::kUnknown},
      {"empty", "", ImageFormat::kUnknown},
      {"text", "hello, world", ImageFormat::kUnknown},
  };
  // EXPECT_EQ does not stop the test, so every row runs even after one fails. The streamed label
  // names the failing row.
  for (const Case& c : cases) {
    EXPECT_EQ(RecognizeImage(c.bytes), c.format) << c.what;
  }
}

// The order decides between formats whose tests overlap: a file that starts
// with a JPEG marker is JPEG even if "GIF" or "BM" follows later, and PCX's
// header test comes before ICO's.
TEST(RecognizeImage, EarlierFormatsWin) {
  // The JPEG marker FF D8 FF sits at offset 0 and "GIF89a" follows at offset 3, and JPEG is
  // expected.
  EXPECT_EQ(RecognizeImage(Padded(Bytes({0xFF, 0xD8, 0xFF}) + "GIF89a", 32)), ImageFormat::kJpeg);
  // A GIF signature at offset 0 with "JFIF" at offset 6 is expected to be JPEG, so the JFIF check
  // is tried before the GIF one.
  std::string gif_and_jfif = Padded("GIF89aJFIF", 16);
  EXPECT_EQ(RecognizeImage(gif_and_jfif), ImageFormat::kJpeg);
}

}  // namespace
}  // namespace folio
