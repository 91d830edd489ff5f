// Everything the media commands start: one list of records, newest first.
// One wave file and one MIDI file play at a time, the same file never twice;
// looping items restart at their end, a "wait" start returns after the end.
// Items live on across page changes until they end, are stopped, or the list
// stops everything (the main window closing).
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QRect>

#include "media/media_backend.h"

class QWidget;

namespace folio {

class VideoView;

// "Loop" (case ignored) anywhere: loop; else "Wait": wait; else normal.
enum class PlayMode { kNormal = 0, kWait = 1, kLoop = 2 };
PlayMode PlayModeOf(std::string_view options);

// Where a video goes on the page area `page`: -1 for width or height takes
// the source's, -1 for left or top centres it.
QRect VideoPlacement(const QRect& page, QSize source, int left, int top, int width, int height);

// An error text without its first word (and the blank after it).
std::string WithoutFirstWord(const std::string& text);

struct PlayRequest {
  std::string path;  // native path of a playable file
  PlayMode mode = PlayMode::kNormal;
  QWidget* display_parent = nullptr;  // video is shown only with one
  QRect page;
  int left = -1, top = -1, width = -1, height = -1;
};

class MediaList {
 public:
  explicit MediaList(MediaBackend& backend);
  ~MediaList();
  MediaList(const MediaList&) = delete;
  MediaList& operator=(const MediaList&) = delete;

  // Starts an item: its identifier (1 for a looping wave sound), or 0 when
  // nothing started (the same file playing: nothing changes; an error:
  // `error` gets the device's text without its first word).
  int Play(const PlayRequest& request, std::string* error);

  void StopSound();  // items without video
  void StopVideo();  // items with video
  // The item whose file name part equals that of `name` (case ignored).
  void StopByName(std::string_view name);
  void StopAll();
  // Ends every "wait" under way and refuses new waits (the publication is closing).
  void Close();

  // A record played by someone else (a cartoon: kind 2, counted as video):
  // its identifier. The list calls `stop` when it stops the record; the
  // owner removes it with RemoveOwned when it ends by itself. Neither is
  // reported.
  int AddOwned(const std::string& file, std::function<void()> stop);
  void RemoveOwned(int id);
  bool Has(int id) const;

  size_t Count() const { return records_.size(); }
  // File name parts (upper case) newest first, for tests and the trace.
  std::vector<std::string> Names() const;
  int RepeatCount(std::string_view name) const;
  // The playing position of an item in ms (0 when none or a looping wave).
  int64_t Position(std::string_view name) const;

  // The level of the player's own streams, 0..65535 ("Wave").
  uint32_t WaveLevel() const { return wave_level_; }
  void SetWaveLevel(uint32_t level);

  // op: "open", "play", "stop", "end"; file: the file name part.
  std::function<void(std::string_view op, const std::string& file)> report;

 private:
  struct Record;
  using Iter = std::list<Record>::iterator;
  void Remove(Iter it, bool ended);
  void OnEnd(int id);
  void Report(std::string_view op, const std::string& file);
  void WakeWaiters();
  template <class Pred>
  void StopByPredicate(Pred pred) {
    for (auto it = records_.begin(); it != records_.end();) {
      auto next = std::next(it);
      if (pred(*it)) Remove(it, false);
      it = next;
    }
  }
  Iter FindId(int id);

  MediaBackend& backend_;
  std::list<Record> records_;
  int next_id_ = 16;
  uint32_t wave_level_ = 65535;
  bool closed_ = false;
  int waiting_ = 0;
  std::vector<std::function<void()>> wakers_;
};

}  // namespace folio
