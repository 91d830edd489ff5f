// Short PCM wave files read whole into memory, for the fast sound path
// (pulse_wave_stream.h): the format and the sample bytes of a RIFF WAVE file
// with integer or float PCM samples. Anything else (compressed formats, no
// samples, too long) is left to the general media back end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace folio {

enum class PcmSample { kU8, kS16, kS24, kS32, kF32 };

struct PcmWave {
  PcmSample sample = PcmSample::kS16;
  int channels = 0;
  uint32_t rate = 0;
  std::vector<unsigned char> data;  // whole frames only

  size_t FrameBytes() const;
  int64_t LengthMs() const;
};

// Files whose samples take more bytes than this go to the general back end.
inline constexpr size_t kPcmWaveMaxBytes = 16u << 20;

// The samples of a PCM wave file held in `bytes`; nothing for anything else.
// A data chunk that claims more than the file holds is cut to what is there.
std::optional<PcmWave> ParsePcmWave(const std::string& bytes);
// The same for a file (native path); a file of more than kPcmWaveMaxBytes
// + 4 KB is not read.
std::optional<PcmWave> ReadPcmWave(const std::string& path);

// Scales `bytes` of samples in place by `gain` (0..1).
void ScalePcm(PcmSample sample, unsigned char* bytes, size_t size, float gain);

}  // namespace folio
