// A media back end in virtual time: files named "*.bad" do not open, missing
// paths are not found, lengths come from a table (default 1000 ms), names
// holding "VIDEO" or ending in ".avi"/".mp4" have video; Finish() ends a stream.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "media/mci_strings.h"
#include "media/media_backend.h"

namespace folio::test {

class FakeStream : public MediaStream {
 public:
  explicit FakeStream(std::vector<FakeStream*>* live) : live_(live) { live_->push_back(this); }
  ~FakeStream() override { std::erase(*live_, this); }
  bool Open(const std::string& path, std::string* error) override {
    path_ = path;
    if (path.empty() || path.find("missing") != std::string::npos) {
      *error = MciErrorText(mcierr::kFileNotFound);
      return false;
    }
    if (path.ends_with(".bad")) {
      *error = MciErrorText(mcierr::kInvalidFile);
      return false;
    }
    std::string up = UpperCase(path);
    video_ = up.find("VIDEO") != std::string::npos || up.ends_with(".AVI") || up.ends_with(".MP4");
    return true;
  }
  bool HasVideo() const override { return video_; }
  QSize VideoSize() const override { return {160, 120}; }
  int64_t Length() const override { return 1000; }
  int64_t Position() const override { return position_; }
  void Seek(int64_t ms) override { position_ = ms; }
  bool Play() override {
    mode_ = MediaMode::kPlaying;
    ++plays;
    return true;
  }
  void Pause() override { mode_ = MediaMode::kPaused; }
  void Stop() override { mode_ = MediaMode::kStopped; }
  MediaMode Mode() const override { return mode_; }
  void SetVolume(float level) override { volume = level; }
  // Plays to the end and tells the owner.
  void Finish() {
    position_ = Length();
    mode_ = MediaMode::kStopped;
    if (auto f = on_end) f();
  }
  const std::string& Path() const { return path_; }
  int plays = 0;
  float volume = 1.0f;

 private:
  std::vector<FakeStream*>* live_;
  std::string path_;
  bool video_ = false;
  int64_t position_ = 0;
  MediaMode mode_ = MediaMode::kStopped;
};

class FakeBackend : public MediaBackend {
 public:
  std::unique_ptr<MediaStream> NewStream() override { return std::make_unique<FakeStream>(&live); }
  bool PlayLoopingWave(const std::string& path) override {
    if (refuse_loops) return false;
    looping = path;
    return true;
  }
  void StopLoopingWave() override { looping.clear(); }
  FakeStream* Find(std::string_view part) {
    for (FakeStream* s : live)
      if (s->Path().find(part) != std::string::npos) return s;
    return nullptr;
  }
  std::vector<FakeStream*> live;
  std::string looping;
  bool refuse_loops = false;
};

// A mixer with a master and a microphone line and the given wave line.
class FakeMixer : public MixerLines {
 public:
  std::optional<uint32_t> Volume(std::string_view line) override {
    MixerLine l = MixerLineOf(line);
    if (l == MixerLine::kMissing) return std::nullopt;
    return levels[static_cast<int>(l)];
  }
  bool SetVolume(std::string_view line, uint32_t value) override {
    MixerLine l = MixerLineOf(line);
    if (l == MixerLine::kMissing) return false;
    levels[static_cast<int>(l)] = value;
    return true;
  }
  std::map<int, uint32_t> levels;
};

}  // namespace folio::test
