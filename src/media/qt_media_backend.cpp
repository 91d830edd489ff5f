/*
 * Implements the media back end. Each new stream first offers its file to the sound-server wave
 * path; otherwise it plays the file through a Qt media player, and MIDI is first rendered to a
 * temporary wave file by FluidSynth. Opening blocks only in bounded event-pumping waits, so a back
 * end that never answers costs at most the timeout. The back end owns one QSoundEffect for looping
 * sounds. Mixer lines map the server's default sink and source onto a 0–65535 scale, each request
 * over its own short synchronous connection, and the wave line is handed to caller-supplied
 * callbacks.
 */
#include "media/qt_media_backend.h"

#include <algorithm>

#include <fluidsynth.h>
#include <pulse/pulseaudio.h>

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "common/codepage.h"
#include "media/mci_strings.h"
#include "media/pulse_wave_stream.h"

namespace folio {

namespace {

// How long opening a file may wait for the back end to load it.
constexpr int kLoadTimeoutMs = 5000;

// Lets events run until `done` or `ms` have passed: a bounded wait that a
// back end that never answers cannot turn into a hang.
template <class Done>
void WaitUntil(Done done, int ms) {
  QElapsedTimer clock;
  clock.start();
  // Each pass runs events for at most 5 ms and then sleeps 1 ms, so the wait neither spins nor
  // blocks event delivery, and it returns as soon as the condition holds.
  while (!done() && clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

// When both fonts exist, RenderMidi takes the later entry, because its loop keeps overwriting the
// choice.
const char* const kSoundFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                   "/usr/share/sounds/sf2/FluidR3_GM.sf2"};

// A ".RMI" file is a MIDI file in a RIFF wrapper: its "data" chunk.
QByteArray StripRiff(const QByteArray& bytes) {
  // Input that is not RIFF, or is shorter than the 12-byte RIFF header (tag, size, form type),
  // comes back unchanged; the first chunk starts at offset 12.
  if (!bytes.startsWith("RIFF") || bytes.size() < 12) return bytes;
  qsizetype at = 12;
  while (at + 8 <= bytes.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at + 4);
    // A chunk header is a 4-byte tag followed by a little-endian 4-byte body size.
    const qsizetype size = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<qsizetype>(p[3]) << 24);
    if (bytes.mid(at, 4) == "data") return bytes.mid(at + 8, size);
    // Bodies are padded to an even length, so a chunk with a 5-byte body advances 8 + 5 + 1 = 14
    // bytes.
    at += 8 + size + (size & 1);
  }
  // With no data chunk the whole input is handed back, and it is rendered as it stands.
  return bytes;
}

// Renders a MIDI file to a wave file with the General MIDI sound font.
bool RenderMidi(const QString& midi, const QString& wave) {
  const char* font = nullptr;
  for (const char* f : kSoundFonts)
    if (QFileInfo::exists(f)) font = f;
  // With no sound font installed, rendering fails and Open reports an invalid file.
  if (!font) return false;
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_settings_t* settings = new_fluid_settings();
  const QByteArray out = QFile::encodeName(wave);
  fluid_settings_setstr(settings, "audio.file.name", out.constData());
  // Sample-based timing lets the player advance as fast as blocks are rendered, so rendering takes
  // processing time rather than the length of the music.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  bool ok = false;
  if (synth && fluid_synth_sfload(synth, font, 1) != FLUID_FAILED) {
    fluid_player_t* player = new_fluid_player(synth);
    const QByteArray in = QFile::encodeName(midi);
    if (player && fluid_player_add(player, in.constData()) == FLUID_OK) {
      fluid_file_renderer_t* renderer = new_fluid_file_renderer(synth);
      if (renderer && fluid_player_play(player) == FLUID_OK) {
        // Renders block by block until the player leaves the playing state; a failed block ends
        // the loop but still counts as rendered, and Rendered then checks the file size.
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING)
          if (fluid_file_renderer_process_block(renderer) != FLUID_OK) break;
        ok = true;
      }
      // Teardown runs in reverse order of creation: renderer, player, synth, then settings.
      if (renderer) delete_fluid_file_renderer(renderer);
    }
    if (player) {
      fluid_player_stop(player);
      delete_fluid_player(player);
    }
  }
  if (synth) delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return ok;
}

class QtStream : public MediaStream {
 public:
  QtStream() {
    player_.setAudioOutput(&audio_);
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_,
                     [this](QMediaPlayer::MediaStatus status) {
                       // Only the end of media matters. ended_ pins Position at the length and
                       // makes the next Play start over.
                       if (status != QMediaPlayer::EndOfMedia) return;
                       ended_ = true;
                       // Told after the back end's signal: the stream may be freed then.
                       QTimer::singleShot(0, &player_, [this] {
                         if (auto f = on_end) f();
                       });
                     });
  }

  bool Open(const std::string& path, std::string* error) override {
    const QString file = QString::fromStdString(ToUtf8(path));
    // A missing file is reported as not found before any load is tried.
    if (!QFileInfo(file).isFile()) {
      *error = MciErrorText(mcierr::kFileNotFound);
      return false;
    }
    QString playable = file;
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext == "mid" || ext == "rmi" || ext == "midi") {
      // MIDI is played through its rendered wave file; an .rmi file is unwrapped first, and an
      // empty result means rendering failed.
      playable = Rendered(file, ext == "rmi");
      if (playable.isEmpty()) {
        *error = MciErrorText(mcierr::kInvalidFile);
        return false;
      }
    }
    player_.setSource(QUrl::fromLocalFile(playable));
    // Blocks for up to kLoadTimeoutMs. Any result other than LoadedMedia without an error,
    // including a timeout while still loading, counts as an invalid file.
    WaitUntil([this] { return Settled(); }, kLoadTimeoutMs);
    if (player_.mediaStatus() != QMediaPlayer::LoadedMedia || player_.error() != QMediaPlayer::NoError) {
      player_.setSource(QUrl());
      *error = MciErrorText(mcierr::kInvalidFile);
      return false;
    }
    // Reset on every open, so a reopened audio file does not keep an earlier video's frame.
    first_frame_ = QVideoFrame();
    if (player_.hasVideo()) {
      ReadFirstFrame();
      video_size_ = ReadVideoSize();
    }
    return true;
  }
  bool HasVideo() const override { return player_.hasVideo(); }
  QSize VideoSize() const override { return video_size_; }
  int64_t Length() const override { return player_.duration(); }
  int64_t Position() const override { return ended_ ? player_.duration() : player_.position(); }
  void Seek(int64_t ms) override {
    ended_ = false;
    player_.setPosition(ms);
    // A stopped video sent back to its start shows its first frame again.
    QVideoSink* sink = player_.videoSink();
    // The frame is restored only for a seek to 0 while stopped, the state in which the first frame
    // is what should show.
    if (ms == 0 && sink && first_frame_.isValid() && Mode() == MediaMode::kStopped)
      sink->setVideoFrame(first_frame_);
  }
  bool Play() override {
    // After the end, playing starts again from 0 rather than doing nothing at the end position.
    if (ended_) Seek(0);
    player_.play();
    return player_.error() == QMediaPlayer::NoError;
  }
  void Pause() override { player_.pause(); }
  void Stop() override { player_.stop(); }
  MediaMode Mode() const override {
    switch (player_.playbackState()) {
      case QMediaPlayer::PlayingState: return MediaMode::kPlaying;
      case QMediaPlayer::PausedState: return MediaMode::kPaused;
      // The stopped state falls through to the common return.
      case QMediaPlayer::StoppedState: break;
    }
    return MediaMode::kStopped;
  }
  void SetVolume(float level) override { audio_.setVolume(level); }
  void SetVideoSink(QVideoSink* sink) override {
    player_.setVideoSink(sink);
    // A sink attached while the stream is stopped at the start gets the first frame at once,
    // before anything plays.
    if (sink && first_frame_.isValid() && Mode() == MediaMode::kStopped && player_.position() == 0)
      sink->setVideoFrame(first_frame_);
  }

 private:
  // The source size: from the stream's facts, else from the first frame.
  QSize ReadVideoSize() {
    // Sources are tried in order: track metadata, container metadata, the first frame, then a
    // fixed 320×240 default.
    for (const QMediaMetaData& track : player_.videoTracks()) {
      QSize s = track.value(QMediaMetaData::Resolution).toSize();
      if (s.isValid()) return s;
    }
    QSize s = player_.metaData().value(QMediaMetaData::Resolution).toSize();
    if (s.isValid()) return s;
    return first_frame_.isValid() ? first_frame_.size() : QSize(320, 240);
  }
  // Keeps the first frame of a paused (prerolled) pipeline, shown before
  // the video plays.
  void ReadFirstFrame() {
    // The probe is local, so it is detached again before this returns and the player keeps no
    // pointer to it.
    QVideoSink probe;
    QObject::connect(&probe, &QVideoSink::videoFrameChanged, [this](const QVideoFrame& f) {
      if (f.isValid() && !first_frame_.isValid()) first_frame_ = f;
    });
    player_.setVideoSink(&probe);
    audio_.setMuted(true);
    // Pausing prerolls the pipeline muted. The wait lasts at most kLoadTimeoutMs / 5 = 1000 ms,
    // then stop and position 0 leave playback at the start.
    player_.pause();
    WaitUntil([this] { return first_frame_.isValid(); }, kLoadTimeoutMs / 5);
    player_.stop();
    player_.setPosition(0);
    player_.setVideoSink(nullptr);
    audio_.setMuted(false);
  }
  bool Settled() const {
    // A loaded state, an invalid state or any error ends the wait in Open.
    auto st = player_.mediaStatus();
    return st == QMediaPlayer::LoadedMedia || st == QMediaPlayer::InvalidMedia ||
           player_.error() != QMediaPlayer::NoError;
  }
  QString Rendered(const QString& file, bool riff) {
    QString midi = file;
    if (riff) {
      QFile in(file);
      if (!in.open(QIODevice::ReadOnly)) return {};
      // The unwrapped MIDI file is a member, so it lasts as long as the stream; QTemporaryFile
      // removes it when the stream is destroyed.
      midi_.setFileTemplate(QDir::tempPath() + "/folio-XXXXXX.mid");
      if (!midi_.open()) return {};
      midi_.write(StripRiff(in.readAll()));
      midi_.flush();
      midi = midi_.fileName();
    }
    wave_.setFileTemplate(QDir::tempPath() + "/folio-XXXXXX.wav");
    // The file is opened and closed only to reserve a unique name, which FluidSynth then writes
    // to; it is removed with the stream.
    if (!wave_.open()) return {};
    wave_.close();
    // The output must be larger than the 44-byte header of a canonical wave file, so a render that
    // wrote no samples counts as a failure.
    return RenderMidi(midi, wave_.fileName()) && QFileInfo(wave_.fileName()).size() > 44
               ? wave_.fileName()
               : QString();
  }

  QMediaPlayer player_;
  QAudioOutput audio_;
  QTemporaryFile midi_, wave_;
  bool ended_ = false;
  QSize video_size_;
  QVideoFrame first_frame_;
};

// Picks the stream for a file at open: the fast path for a short PCM wave
// when the sound server is there, the media pipeline for everything else.
class ChoosingStream : public MediaStream {
 public:
  explicit ChoosingStream(std::shared_ptr<PulseConnection> server) : server_(std::move(server)) {}
  bool Open(const std::string& path, std::string* error) override {
    // A failed fast-path attempt reports nothing: only the Qt stream's Open can fill in `error`.
    impl_ = OpenPulseWave(server_, path);
    if (!impl_) {
      impl_ = std::make_unique<QtStream>();
      if (!impl_->Open(path, error)) return false;
    }
    // Volume and sink are remembered and replayed onto each new implementation, so they can be set
    // before Open or carried across a reopen.
    impl_->SetVolume(level_);
    // The inner stream's end is forwarded to this stream's own listener.
    impl_->on_end = [this] {
      if (auto f = on_end) f();
    };
    if (sink_) impl_->SetVideoSink(sink_);
    return true;
  }
  // Before a successful open, queries answer with empty values: no video, zero length and
  // position, and the stopped mode.
  bool HasVideo() const override { return impl_ && impl_->HasVideo(); }
  QSize VideoSize() const override { return impl_ ? impl_->VideoSize() : QSize(); }
  int64_t Length() const override { return impl_ ? impl_->Length() : 0; }
  int64_t Position() const override { return impl_ ? impl_->Position() : 0; }
  void Seek(int64_t ms) override {
    if (impl_) impl_->Seek(ms);
  }
  bool Play() override { return impl_ && impl_->Play(); }
  void Pause() override {
    if (impl_) impl_->Pause();
  }
  void Stop() override {
    if (impl_) impl_->Stop();
  }
  MediaMode Mode() const override { return impl_ ? impl_->Mode() : MediaMode::kStopped; }
  void SetVolume(float level) override {
    level_ = level;
    if (impl_) impl_->SetVolume(level);
  }
  void SetVideoSink(QVideoSink* sink) override {
    sink_ = sink;
    if (impl_) impl_->SetVideoSink(sink);
  }

 private:
  std::shared_ptr<PulseConnection> server_;
  std::unique_ptr<MediaStream> impl_;
  float level_ = 1.0f;
  QVideoSink* sink_ = nullptr;
};

// ---- PulseAudio ----------------------------------------------------------

// One connection for one request, driven synchronously.
class PulseSession {
 public:
  PulseSession() {
    loop_ = pa_mainloop_new();
    ctx_ = pa_context_new(pa_mainloop_get_api(loop_), "folio-mixer");
    // Connects without spawning a server, then blocks iterating the loop until the context is
    // ready or has failed; Ready() is false after any failure.
    if (!ctx_ || pa_context_connect(ctx_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
    for (;;) {
      pa_context_state_t st = pa_context_get_state(ctx_);
      if (st == PA_CONTEXT_READY) {
        ready_ = true;
        return;
      }
      if (!PA_CONTEXT_IS_GOOD(st)) return;
      pa_mainloop_iterate(loop_, 1, nullptr);
    }
  }
  ~PulseSession() {
    // The context is disconnected and released before the loop it runs on is freed.
    if (ctx_) {
      pa_context_disconnect(ctx_);
      pa_context_unref(ctx_);
    }
    pa_mainloop_free(loop_);
  }
  bool Ready() const { return ready_; }
  pa_context* Ctx() { return ctx_; }
  void Wait(pa_operation* op) {
    if (!op) return;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_mainloop_iterate(loop_, 1, nullptr);
    pa_operation_unref(op);
  }

 private:
  pa_mainloop* loop_ = nullptr;
  pa_context* ctx_ = nullptr;
  bool ready_ = false;
};

struct DeviceVolume {
  bool found = false;
  pa_cvolume volume{};
};

template <class Info>
void TakeVolume(pa_context*, const Info* info, int eol, void* data) {
  // The end-of-list call and a null entry are ignored, so `found` stays false when no device
  // answered.
  if (eol || !info) return;
  auto* v = static_cast<DeviceVolume*>(data);
  v->found = true;
  v->volume = info->volume;
}

std::optional<pa_cvolume> ReadDevice(PulseSession& s, bool source) {
  DeviceVolume v;
  // "@DEFAULT_SOURCE@" and "@DEFAULT_SINK@" name the server's current default devices.
  s.Wait(source ? pa_context_get_source_info_by_name(s.Ctx(), "@DEFAULT_SOURCE@",
                                                     TakeVolume<pa_source_info>, &v)
                : pa_context_get_sink_info_by_name(s.Ctx(), "@DEFAULT_SINK@",
                                                   TakeVolume<pa_sink_info>, &v));
  if (!v.found) return std::nullopt;
  return v.volume;
}

uint32_t ToMixer(pa_volume_t v) {
  // Rounds to nearest and clamps at 65535. PA_VOLUME_NORM (65536) gives 65535, half of it gives
  // 32768, and anything above it stays 65535.
  uint64_t m = (static_cast<uint64_t>(v) * 65535 + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM;
  return static_cast<uint32_t>(std::min<uint64_t>(m, 65535));
}

pa_volume_t FromMixer(uint32_t m) {
  // The inverse mapping: 65535 gives PA_VOLUME_NORM, so the mixer scale never sets a device above
  // its normal volume.
  return static_cast<pa_volume_t>((static_cast<uint64_t>(m) * PA_VOLUME_NORM + 65535 / 2) / 65535);
}

}  // namespace

// ---- back end --------------------------------------------------------------

QtMediaBackend::QtMediaBackend() : pulse_(std::make_shared<PulseConnection>()) {}
QtMediaBackend::~QtMediaBackend() = default;

std::unique_ptr<MediaStream> QtMediaBackend::NewStream() {
  // Every stream shares the single kept connection.
  return std::make_unique<ChoosingStream>(pulse_);
}

bool QtMediaBackend::PlayLoopingWave(const std::string& path) {
  const QString file = QString::fromStdString(ToUtf8(path));
  if (!QFileInfo(file).isFile()) return false;
  // Any earlier looping sound is replaced; destroying it stops it.
  looping_ = std::make_unique<QSoundEffect>();
  looping_->setSource(QUrl::fromLocalFile(file));
  looping_->setLoopCount(QSoundEffect::Infinite);
  // The wait lasts while the sound loads; any status other than Ready drops it and reports
  // failure.
  WaitUntil([this] { return looping_->status() != QSoundEffect::Loading; }, kLoadTimeoutMs);
  if (looping_->status() != QSoundEffect::Ready) {
    looping_.reset();
    return false;
  }
  looping_->play();
  return true;
}

void QtMediaBackend::StopLoopingWave() {
  if (looping_) looping_->stop();
  looping_.reset();
}

PulseMixer::PulseMixer(std::function<uint32_t()> wave_get, std::function<void(uint32_t)> wave_set)
    : wave_get_(std::move(wave_get)), wave_set_(std::move(wave_set)) {}

std::optional<uint32_t> PulseMixer::Volume(std::string_view line) {
  MixerLine which = MixerLineOf(line);
  if (which == MixerLine::kMissing) return std::nullopt;
  // The wave line is read through the callback; without a callback it is missing.
  if (which == MixerLine::kWave) return wave_get_ ? std::optional(wave_get_()) : std::nullopt;
  PulseSession s;
  if (!s.Ready()) return std::nullopt;
  auto v = ReadDevice(s, which == MixerLine::kMicrophone);
  if (!v) return std::nullopt;
  // The loudest channel stands for the device, so channels at half and full norm read as 65535.
  return ToMixer(pa_cvolume_max(&*v));
}

bool PulseMixer::SetVolume(std::string_view line, uint32_t value) {
  MixerLine which = MixerLineOf(line);
  if (which == MixerLine::kMissing) return false;
  // Values above the mixer range are clamped to 65535 first.
  value = std::min<uint32_t>(value, 65535);
  if (which == MixerLine::kWave) {
    if (wave_set_) wave_set_(value);
    // Succeeds only when a setter was supplied.
    return wave_set_ != nullptr;
  }
  PulseSession s;
  if (!s.Ready()) return false;
  const bool source = which == MixerLine::kMicrophone;
  auto v = ReadDevice(s, source);
  if (!v) return false;
  pa_cvolume cv;
  // Every channel gets the same value, keeping the device's channel count but not its balance.
  pa_cvolume_set(&cv, v->channels, FromMixer(value));
  s.Wait(source ? pa_context_set_source_volume_by_name(s.Ctx(), "@DEFAULT_SOURCE@", &cv, nullptr, nullptr)
                : pa_context_set_sink_volume_by_name(s.Ctx(), "@DEFAULT_SINK@", &cv, nullptr, nullptr));
  return true;
}

}  // namespace folio
