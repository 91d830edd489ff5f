#include "media/pulse_wave_stream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include <pulse/pulseaudio.h>

#include <QCoreApplication>
#include <QTimer>

#include "common/codepage.h"
#include "media/pcm_wave_file.h"

namespace folio {

namespace {

// How long connecting to the server, or making a stream on it, may take.
constexpr auto kServerTimeout = std::chrono::seconds(2);
// The server's buffer for a stream: what playing adds before sound comes.
constexpr uint64_t kBufferUs = 40000;
// How often a playing stream looks whether it has reached its end.
constexpr int kEndCheckMs = 10;

pa_sample_format_t FormatOf(PcmSample s) {
  switch (s) {
    case PcmSample::kU8: return PA_SAMPLE_U8;
    case PcmSample::kS16: return PA_SAMPLE_S16LE;
    case PcmSample::kS24: return PA_SAMPLE_S24LE;
    case PcmSample::kS32: return PA_SAMPLE_S32LE;
    case PcmSample::kF32: return PA_SAMPLE_FLOAT32LE;
  }
  return PA_SAMPLE_S16LE;
}

}  // namespace

struct PulseConnection::State {
  pa_threaded_mainloop* loop = nullptr;
  pa_context* ctx = nullptr;
};

namespace {
class Locked {
 public:
  explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~Locked() { pa_threaded_mainloop_unlock(loop_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

// Polls `done` (under the loop's lock) until it holds or the time is up.
template <class Done>
bool WaitFor(pa_threaded_mainloop* loop, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kServerTimeout;
  for (;;) {
    {
      Locked lock(loop);
      if (std::optional<bool> d = done()) return *d;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}
}  // namespace

PulseConnection::PulseConnection() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.loop = pa_threaded_mainloop_new();
  if (!s.loop) return;
  s.ctx = pa_context_new(pa_threaded_mainloop_get_api(s.loop), "folio-sound");
  if (!s.ctx || pa_context_connect(s.ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      pa_threaded_mainloop_start(s.loop) < 0)
    return;
  WaitFor(s.loop, [&s]() -> std::optional<bool> {
    const pa_context_state_t st = pa_context_get_state(s.ctx);
    if (st == PA_CONTEXT_READY) return true;
    if (!PA_CONTEXT_IS_GOOD(st)) return false;
    return std::nullopt;
  });
}

PulseConnection::~PulseConnection() {
  State& s = *state_;
  if (!s.loop) return;
  pa_threaded_mainloop_stop(s.loop);
  if (s.ctx) {
    pa_context_disconnect(s.ctx);
    pa_context_unref(s.ctx);
  }
  pa_threaded_mainloop_free(s.loop);
}

bool PulseConnection::Ready() const {
  const State& s = *state_;
  if (!s.loop || !s.ctx) return false;
  Locked lock(s.loop);
  return pa_context_get_state(s.ctx) == PA_CONTEXT_READY;
}

namespace {

// One short wave on the server. The server's thread asks for samples
// (Feed); everything else runs on the main thread under the loop's lock.
class PulseWaveStream : public MediaStream {
 public:
  PulseWaveStream(std::shared_ptr<PulseConnection> server, PcmWave wave)
      : server_(std::move(server)), wave_(std::move(wave)) {
    end_check_.setInterval(kEndCheckMs);
    QObject::connect(&end_check_, &QTimer::timeout, [this] {
      if (Position() < Length()) return;
      end_check_.stop();
      // Told from a fresh event: the owner may free the stream then.
      QTimer::singleShot(0, &end_check_, [this] {
        if (mode_ == MediaMode::kPlaying) Ended();
      });
    });
  }
  ~PulseWaveStream() override { Disconnect(); }

  bool Open(const std::string&, std::string*) override { return stream_ != nullptr; }

  // Makes the stream, corked; the server fills its buffer at once.
  bool Connect() {
    PulseConnection::State& s = server_->Get();
    pa_sample_spec sample_format{FormatOf(wave_.sample), wave_.rate,
                        static_cast<uint8_t>(wave_.channels)};
    pa_channel_map map;
    pa_channel_map_init_auto(&map, sample_format.channels, PA_CHANNEL_MAP_WAVEEX);
    {
      Locked lock(s.loop);
      stream_ = pa_stream_new(s.ctx, "folio-wave", &sample_format, &map);
      if (!stream_) return false;
      pa_stream_set_write_callback(stream_, &PulseWaveStream::OnWritable, this);
      pa_buffer_attr attr;
      attr.maxlength = static_cast<uint32_t>(-1);
      attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kBufferUs, &sample_format));
      attr.prebuf = 0;  // uncorking starts at once, however little is buffered
      attr.minreq = static_cast<uint32_t>(-1);
      attr.fragsize = static_cast<uint32_t>(-1);
      const auto flags = static_cast<pa_stream_flags_t>(
          PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
          PA_STREAM_ADJUST_LATENCY);
      if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0)
        return false;
    }
    return WaitFor(s.loop, [this]() -> std::optional<bool> {
      const pa_stream_state_t st = pa_stream_get_state(stream_);
      if (st == PA_STREAM_READY) return true;
      if (!PA_STREAM_IS_GOOD(st)) return false;
      return std::nullopt;
    });
  }

  bool HasVideo() const override { return false; }
  QSize VideoSize() const override { return {}; }
  int64_t Length() const override { return wave_.LengthMs(); }

  // While playing: where it was started plus what the server has played
  // since; otherwise where it stopped.
  int64_t Position() const override {
    if (ended_) return Length();
    if (mode_ != MediaMode::kPlaying) return anchor_ms_;
    Locked lock(Loop());
    return std::clamp<int64_t>(anchor_ms_ + (StreamUs() - anchor_us_) / 1000, 0, Length());
  }

  void Seek(int64_t ms) override {
    ended_ = false;
    Locked lock(Loop());
    ms = std::clamp<int64_t>(ms, 0, Length());
    const size_t frame = wave_.FrameBytes();
    cursor_ = std::min(wave_.data.size(), static_cast<size_t>(ms * wave_.rate / 1000) * frame);
    if (pa_operation* o = pa_stream_flush(stream_, nullptr, nullptr)) pa_operation_unref(o);
    anchor_us_ = StreamUs();
    anchor_ms_ = ms;
  }

  bool Play() override {
    if (ended_) Seek(0);
    {
      Locked lock(Loop());
      if (pa_stream_get_state(stream_) != PA_STREAM_READY) return false;
      anchor_us_ = StreamUs();
      Cork(false);
    }
    mode_ = MediaMode::kPlaying;
    end_check_.start();
    return true;
  }

  void Pause() override {
    anchor_ms_ = Position();
    {
      Locked lock(Loop());
      Cork(true);
    }
    end_check_.stop();
    mode_ = MediaMode::kPaused;
  }

  void Stop() override {
    {
      Locked lock(Loop());
      Cork(true);
    }
    end_check_.stop();
    Seek(0);
    mode_ = MediaMode::kStopped;
  }

  MediaMode Mode() const override { return mode_; }

  void SetVolume(float level) override {
    Locked lock(Loop());
    gain_ = std::clamp(level, 0.0f, 1.0f);
  }

 private:
  pa_threaded_mainloop* Loop() const { return server_->Get().loop; }

  // The time the server has played of this stream, in microseconds.
  int64_t StreamUs() const {
    pa_usec_t us = 0;
    return pa_stream_get_time(stream_, &us) == 0 ? static_cast<int64_t>(us) : anchor_us_;
  }

  void Cork(bool cork) {
    if (pa_operation* o = pa_stream_cork(stream_, cork ? 1 : 0, nullptr, nullptr))
      pa_operation_unref(o);
  }

  static void OnWritable(pa_stream*, size_t bytes, void* self) {
    static_cast<PulseWaveStream*>(self)->Feed(bytes);
  }

  // Server thread: the next samples, at the player's level.
  void Feed(size_t bytes) {
    const size_t frame = wave_.FrameBytes();
    while (bytes >= frame && cursor_ < wave_.data.size()) {
      size_t n = std::min(bytes, wave_.data.size() - cursor_);
      void* out = nullptr;
      if (pa_stream_begin_write(stream_, &out, &n) < 0 || !out) return;
      n = std::min({n, bytes, wave_.data.size() - cursor_});
      n -= n % frame;
      if (n == 0) {
        pa_stream_cancel_write(stream_);
        return;
      }
      std::memcpy(out, wave_.data.data() + cursor_, n);
      ScalePcm(wave_.sample, static_cast<unsigned char*>(out), n, gain_);
      if (pa_stream_write(stream_, out, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
      cursor_ += n;
      bytes -= n;
    }
  }

  // The end came (the owner may free the stream in on_end).
  void Ended() {
    {
      Locked lock(Loop());
      Cork(true);
    }
    ended_ = true;
    mode_ = MediaMode::kStopped;
    if (auto f = on_end) f();
  }

  void Disconnect() {
    end_check_.stop();
    if (!stream_) return;
    Locked lock(Loop());
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }

  std::shared_ptr<PulseConnection> server_;
  const PcmWave wave_;
  pa_stream* stream_ = nullptr;
  // Under the loop's lock: shared with the server thread.
  size_t cursor_ = 0;
  float gain_ = 1.0f;
  // Main thread only.
  int64_t anchor_us_ = 0, anchor_ms_ = 0;
  MediaMode mode_ = MediaMode::kStopped;
  bool ended_ = false;
  QTimer end_check_;  // while playing: has the server played everything?
};

}  // namespace

std::unique_ptr<MediaStream> OpenPulseWave(const std::shared_ptr<PulseConnection>& server,
                                           const std::string& path) {
  if (!server || !server->Ready() || !QCoreApplication::instance()) return nullptr;
  std::optional<PcmWave> wave = ReadPcmWave(ToUtf8(path));
  if (!wave) return nullptr;
  auto stream = std::make_unique<PulseWaveStream>(server, std::move(*wave));
  if (!stream->Connect()) return nullptr;
  return stream;
}

}  // namespace folio
