// The media device layer on real components: short PCM wave files straight
// to the sound server (pulse_wave_stream.h), Qt Multimedia for other sound and
// video, FluidSynth with the system's General MIDI sound font for MIDI files
// (rendered to a temporary wave file at open), QSoundEffect for looping wave
// sounds and PulseAudio for the mixer lines.
#pragma once

#include <memory>

#include "media/media_backend.h"

class QSoundEffect;

namespace folio {

class PulseConnection;

class QtMediaBackend : public MediaBackend {
 public:
  QtMediaBackend();
  ~QtMediaBackend() override;
  std::unique_ptr<MediaStream> NewStream() override;
  bool PlayLoopingWave(const std::string& path) override;
  void StopLoopingWave() override;

 private:
  std::unique_ptr<QSoundEffect> looping_;
  std::shared_ptr<PulseConnection> pulse_;  // kept connected: sounds start sooner
};

// Master = the default sink, microphone = the default source, wave = the
// player's own streams (`wave` reads and writes it); every other named line
// is missing.
class PulseMixer : public MixerLines {
 public:
  explicit PulseMixer(std::function<uint32_t()> wave_get, std::function<void(uint32_t)> wave_set);
  std::optional<uint32_t> Volume(std::string_view line) override;
  bool SetVolume(std::string_view line, uint32_t value) override;

 private:
  std::function<uint32_t()> wave_get_;
  std::function<void(uint32_t)> wave_set_;
};

}  // namespace folio
