// Short PCM wave files for the fast sound path: which files it takes, what
// it reads from them, and the level scaling of each sample format.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "media/pcm_wave_file.h"

namespace folio {
namespace {

// Little-endian, low byte first: Le(0x1234, 2) gives the bytes 0x34 0x12.
std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string Chunk(const std::string& id, const std::string& body, uint32_t claimed = 0) {
  // A nonzero claimed size replaces the real body size in the header, for files whose data is cut
  // short.
  std::string c = id + Le(claimed ? claimed : static_cast<uint32_t>(body.size()), 4) + body;
  // An odd-sized body gets one pad byte that the size does not count, so chunks stay on even
  // offsets.
  if (body.size() % 2) c += '\0';
  return c;
}

std::string Fmt(int format, int channels, uint32_t rate, int bits, bool extensible = false) {
  // Bytes per frame: 2 channels of 24 bits give 6.
  const int block = channels * bits / 8;
  std::string f = Le(extensible ? 0xFFFE : static_cast<uint32_t>(format), 2) + Le(channels, 2) +
                  Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2);
  // The extensible tail is the standard cbSize of 22, valid bits, a channel mask and a 16-byte
  // sub-format. Only its first two bytes carry the real format.
  if (extensible)
    f += Le(22, 2) + Le(bits, 2) + Le(3, 4) + Le(format, 2) + std::string(14, '\x10');
  return Chunk("fmt ", f);
}

std::string Riff(const std::string& chunks) {
  // The RIFF size counts the "WAVE" tag plus all chunks.
  return "RIFF" + Le(static_cast<uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks;
}

TEST(PcmWave, TakesPcmFilesAndLeavesTheRest) {
  const std::string samples(8820, '\x01');  // 100 ms of 16-bit mono at 44.1 kHz
  struct Case {
    const char* what;
    std::string bytes;
    bool taken;
    int64_t length_ms;
    size_t data_bytes;
  };
  // Length is data bytes over byte rate, truncated. Extensible 24-bit stereo at 48 kHz gives 600 /
  // 288000 s, about 2.08 ms, so 2. The cut-short file claims 100000 bytes but holds 4002; whole
  // 4-byte frames keep 4000, or 4000 / 176400 s, about 22.7 ms, so 22. The 30-byte cut ends inside
  // the fmt body. "LIST" has a padded odd body that must be skipped.
  const Case cases[] = {
      {"16-bit mono", Riff(Fmt(1, 1, 44100, 16) + Chunk("data", samples)), true, 100, 8820},
      {"8-bit stereo", Riff(Fmt(1, 2, 22050, 8) + Chunk("data", std::string(4410, 'x'))), true,
       100, 4410},
      {"extensible PCM", Riff(Fmt(1, 2, 48000, 24, true) + Chunk("data", std::string(600, 0))),
       true, 2, 600},
      {"float", Riff(Fmt(3, 1, 8000, 32) + Chunk("data", std::string(3200, 0))), true, 100, 3200},
      {"odd chunk before the data",
       Riff(Fmt(1, 1, 44100, 16) + Chunk("LIST", "abc") + Chunk("data", samples)), true, 100,
       8820},
      {"data cut short, whole frames kept",
       Riff(Fmt(1, 2, 44100, 16) + Chunk("data", std::string(4002, 0), 100000)), true, 22, 4000},
      {"compressed", Riff(Fmt(2, 1, 44100, 4) + Chunk("data", samples)), false, 0, 0},
      {"no samples", Riff(Fmt(1, 1, 44100, 16) + Chunk("data", "")), false, 0, 0},
      {"data before its format", Riff(Chunk("data", samples) + Fmt(1, 1, 44100, 16)), false, 0,
       0},
      {"format cut short", Riff(Fmt(1, 1, 44100, 16)).substr(0, 30), false, 0, 0},
      {"not a wave", "not a sound\n", false, 0, 0},
      {"odd bit depth", Riff(Fmt(1, 1, 44100, 12) + Chunk("data", samples)), false, 0, 0},
  };
  for (const Case& c : cases) {
    std::optional<PcmWave> w = ParsePcmWave(c.bytes);
    // ASSERT here keeps the length and size checks off a file that was not taken.
    ASSERT_EQ(w.has_value(), c.taken) << c.what;
    if (!w) continue;
    EXPECT_EQ(w->LengthMs(), c.length_ms) << c.what;
    EXPECT_EQ(w->data.size(), c.data_bytes) << c.what;
  }
}

TEST(PcmWave, ScalesEverySampleFormat) {
  unsigned char u8[] = {0, 128, 255};
  ScalePcm(PcmSample::kU8, u8, 3, 0.5f);
  // 8-bit samples are scaled around 128: (0 - 128) * 0.5 + 128 = 64. 255 gives 191.5, which rounds
  // to 192.
  EXPECT_EQ(u8[0], 64);
  EXPECT_EQ(u8[1], 128);
  EXPECT_EQ(u8[2], 192);

  int16_t s16[] = {-32768, 1000, 32767};
  // The count is in bytes, hence sizeof.
  ScalePcm(PcmSample::kS16, reinterpret_cast<unsigned char*>(s16), sizeof s16, 0.5f);
  EXPECT_EQ(s16[0], -16384);
  EXPECT_EQ(s16[1], 500);
  // 32767 * 0.5 = 16383.5, which rounds to 16384.
  EXPECT_EQ(s16[2], 16384);

  unsigned char s24[] = {0x00, 0x00, 0x80, 0x10, 0x00, 0x00};  // -8388608, 16
  ScalePcm(PcmSample::kS24, s24, sizeof s24, 0.25f);
  EXPECT_EQ(s24[0], 0x00);
  EXPECT_EQ(s24[1], 0x00);
  // Samples are 3 bytes, little-endian. -8388608 * 0.25 = -2097152, so the top byte becomes 0xE0
  // and the low bytes stay 0. The second sample, 16, becomes 4.
  EXPECT_EQ(s24[2], 0xE0);  // -2097152
  EXPECT_EQ(s24[3], 0x04);

  float f32[] = {1.0f, -0.5f};
  ScalePcm(PcmSample::kF32, reinterpret_cast<unsigned char*>(f32), sizeof f32, 0.0f);
  EXPECT_EQ(f32[0], 0.0f);
  EXPECT_EQ(f32[1], 0.0f);

  int16_t full[] = {1234};
  ScalePcm(PcmSample::kS16, reinterpret_cast<unsigned char*>(full), sizeof full, 1.0f);
  // A level of 1.0 leaves samples unchanged.
  EXPECT_EQ(full[0], 1234);
}

}  // namespace
}  // namespace folio
