// The media device layer: what the media list, the media-control strings and
// the media player object need from a sound and video back end. The player
// installs the Qt Multimedia back end (qt_media_backend.h); tests install a
// double that plays in virtual time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QSize>

class QVideoSink;

namespace folio {

enum class MediaMode { kStopped, kPlaying, kPaused };

// One open media file. Positions and lengths are in milliseconds.
class MediaStream {
 public:
  virtual ~MediaStream() = default;
  // Loads `path` (native) and waits, bounded, until its length and tracks are
  // known. False with `error` set when it is missing or not playable.
  virtual bool Open(const std::string& path, std::string* error) = 0;
  virtual bool HasVideo() const = 0;
  virtual QSize VideoSize() const = 0;
  virtual int64_t Length() const = 0;
  virtual int64_t Position() const = 0;
  virtual void Seek(int64_t ms) = 0;
  // Plays from the position; false when the device refuses.
  virtual bool Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual MediaMode Mode() const = 0;
  // 0..1: the player's own stream level ("Wave").
  virtual void SetVolume(float level) = 0;
  virtual void SetVideoSink(QVideoSink* sink) { (void)sink; }

  // Called once when playback reaches the end (the stream is then stopped).
  std::function<void()> on_end;
};

class MediaBackend {
 public:
  virtual ~MediaBackend() = default;
  virtual std::unique_ptr<MediaStream> NewStream() = 0;
  // The system sound service: one looping wave sound at a time.
  virtual bool PlayLoopingWave(const std::string& path) = 0;
  virtual void StopLoopingWave() = 0;
};

// The mixer lines, 0..65535. A line the sound server does not have answers
// nothing (reads give 0, writes are ignored).
class MixerLines {
 public:
  virtual ~MixerLines() = default;
  virtual std::optional<uint32_t> Volume(std::string_view line) = 0;
  virtual bool SetVolume(std::string_view line, uint32_t value) = 0;
};

// Which mixer line a name selects.
enum class MixerLine { kMaster, kWave, kMicrophone, kMissing };
MixerLine MixerLineOf(std::string_view name);

}  // namespace folio
