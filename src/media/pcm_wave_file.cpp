/*
 * Reads a RIFF WAVE image by walking its chunks from byte 12, taking the format from "fmt " and
 * the samples from the first "data" chunk after it. ReadPcmWave loads the whole file under a size
 * cap and then parses it. ScalePcm lowers the volume of sample bytes in place, one sample width at
 * a time.
 */
#include "media/pcm_wave_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace folio {

namespace {

constexpr uint16_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;

// Little-endian reads; the caller must make sure that the bytes at `at` onward exist.
uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}

// Float is accepted only at 32 bits, and integer PCM only at 8, 16, 24 or 32 bits.
std::optional<PcmSample> SampleOf(uint16_t format, uint16_t bits) {
  if (format == kFormatFloat) return bits == 32 ? std::optional(PcmSample::kF32) : std::nullopt;
  if (format != kFormatPcm) return std::nullopt;
  switch (bits) {
    case 8: return PcmSample::kU8;
    case 16: return PcmSample::kS16;
    case 24: return PcmSample::kS24;
    case 32: return PcmSample::kS32;
    default: return std::nullopt;
  }
}

size_t SampleBytes(PcmSample s) {
  switch (s) {
    case PcmSample::kU8: return 1;
    case PcmSample::kS16: return 2;
    case PcmSample::kS24: return 3;
    case PcmSample::kS32:
    case PcmSample::kF32: return 4;
  }
  return 2;
}

}  // namespace

size_t PcmWave::FrameBytes() const { return SampleBytes(sample) * static_cast<size_t>(channels); }

// Whole frames times 1000 divided by the rate, truncated. At 44100 Hz stereo 16-bit, 176400 bytes
// make 44100 frames, which is 1000 ms.
int64_t PcmWave::LengthMs() const {
  if (rate == 0 || channels == 0) return 0;
  return static_cast<int64_t>(data.size() / FrameBytes()) * 1000 / rate;
}

std::optional<PcmWave> ParsePcmWave(const std::string& b) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    return std::nullopt;
  std::optional<PcmSample> sample;
  PcmWave wave;
  // Each chunk has an 8-byte header, a four-letter id followed by a 32-bit size. The loop stops
  // once fewer than 8 bytes remain.
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = U32(b, at + 4);
    const size_t body = at + 8;
    if (b.compare(at, 4, "fmt ") == 0) {
      if (size < 16 || body + 16 > b.size()) return std::nullopt;
      uint16_t format = U16(b, body);
      // For the extensible tag the real format sits at body+24. In a chunk shorter than 40 bytes
      // the tag stays as it is, and SampleOf rejects it.
      if (format == kFormatExtensible && size >= 40 && body + 40 <= b.size())
        format = U16(b, body + 24);  // the sub-format's first two bytes
      wave.channels = U16(b, body + 2);
      wave.rate = U32(b, body + 4);
      sample = SampleOf(format, U16(b, body + 14));
      if (!sample || wave.channels < 1 || wave.channels > 8 || wave.rate < 1000 ||
          wave.rate > 384000)
        return std::nullopt;
      wave.sample = *sample;
    } else if (b.compare(at, 4, "data") == 0) {
      // A "data" chunk that comes before any "fmt " chunk is rejected.
      if (!sample) return std::nullopt;
      // Cut to the bytes present, then to whole frames. If the chunk claims 1000 bytes but 999 are
      // present, 4-byte frames give 996.
      size_t n = std::min<size_t>(size, b.size() - body);
      n -= n % wave.FrameBytes();
      if (n == 0 || n > kPcmWaveMaxBytes) return std::nullopt;
      wave.data.assign(b.begin() + static_cast<std::ptrdiff_t>(body),
                       b.begin() + static_cast<std::ptrdiff_t>(body + n));
      return wave;
    }
    // Odd-sized chunks carry a pad byte, so a size of 5 moves to body+6.
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

std::optional<PcmWave> ReadPcmWave(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // The extra 4096 bytes allow room for headers and other chunks.
  if (ec || size > kPcmWaveMaxBytes + 4096) return std::nullopt;  // not a short sound
  std::ifstream f(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return ParsePcmWave(bytes);
}

void ScalePcm(PcmSample sample, unsigned char* p, size_t size, float gain) {
  // A gain of 1 or more leaves the data untouched, and a negative gain acts as 0.
  if (gain >= 1.0f) return;
  gain = std::max(gain, 0.0f);
  switch (sample) {
    case PcmSample::kU8:
      for (size_t i = 0; i < size; ++i)
        p[i] = static_cast<unsigned char>(std::lround((p[i] - 128) * gain) + 128);
      return;
    case PcmSample::kS16:
      // A trailing partial sample is left as it is.
      for (size_t i = 0; i + 2 <= size; i += 2) {
        int16_t v;
        std::memcpy(&v, p + i, 2);
        v = static_cast<int16_t>(std::lround(v * gain));
        std::memcpy(p + i, &v, 2);
      }
      return;
    case PcmSample::kS24:
      for (size_t i = 0; i + 3 <= size; i += 3) {
        // Placing the three bytes at the top of the word and shifting right by 8 carries the sign.
        // Bytes 00 00 80 give -8388608.
        int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[i]) << 8 |
                                         static_cast<uint32_t>(p[i + 1]) << 16 |
                                         static_cast<uint32_t>(p[i + 2]) << 24) >> 8;
        v = static_cast<int32_t>(std::lround(v * gain));
        p[i] = static_cast<unsigned char>(v), p[i + 1] = static_cast<unsigned char>(v >> 8);
        p[i + 2] = static_cast<unsigned char>(v >> 16);
      }
      return;
    case PcmSample::kS32:
      for (size_t i = 0; i + 4 <= size; i += 4) {
        int32_t v;
        std::memcpy(&v, p + i, 4);
        // Multiplies in double, because float cannot hold every 32-bit value exactly.
        v = static_cast<int32_t>(std::llround(static_cast<double>(v) * gain));
        std::memcpy(p + i, &v, 4);
      }
      return;
    case PcmSample::kF32:
      for (size_t i = 0; i + 4 <= size; i += 4) {
        float v;
        std::memcpy(&v, p + i, 4);
        v *= gain;
        std::memcpy(p + i, &v, 4);
      }
      return;
  }
}

}  // namespace folio
