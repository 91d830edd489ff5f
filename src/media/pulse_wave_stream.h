// The fast path for short PCM wave files: the samples are read into memory at
// open, a playback stream on the sound server is made then (corked, its
// buffer already filled), and playing only uncorks it. Starting a sound thus
// takes one round trip to the server instead of building a media pipeline.
// The connection to the server is made once and kept (PulseConnection).
#pragma once

#include <memory>
#include <string>

#include "media/media_backend.h"

namespace folio {

// One connection to the sound server with its own thread; streams share it.
class PulseConnection {
 public:
  // Connects at once (bounded wait); Ready() says whether that worked.
  PulseConnection();
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;
  bool Ready() const;

  struct State;
  State& Get() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// A stream for `path` when it is a short PCM wave file and the server is
// there; null otherwise (the caller takes the general back end).
std::unique_ptr<MediaStream> OpenPulseWave(const std::shared_ptr<PulseConnection>& server,
                                           const std::string& path);

}  // namespace folio
