/*
 * Keeps every item started by media commands in records_, newest at the front; a Record holds its
 * own MediaStream, stands for the back end's single looping wave sound, or is owned by another
 * player through AddOwned. Play refuses a file whose name part is already listed, stops other wave
 * or MIDI items, then opens and starts the stream, whose on_end leads to OnEnd, which restarts a
 * looping item or removes it. Every removal passes through Remove, which stops the stream, hides
 * and deletes any video view, reports or calls the owner back, and wakes each "wait" under way in
 * Play. Close sets closed_ so those waits end.
 */
#include "media/media_list.h"

#include <algorithm>

#include <QEventLoop>
#include <QWidget>

#include "common/codepage.h"
#include "media/video_view.h"

namespace folio {

namespace {

// The text after the last slash or backslash, or the whole path when neither occurs: "C:\A\B.WAV"
// gives "B.WAV".
std::string NamePart(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Taken from the name part only, so a dot in a folder name is ignored; the dot is kept and the
// text upper-cased, e.g. "a.mid" gives ".MID".
std::string Extension(std::string_view path) {
  std::string name = NamePart(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : UpperCase(name.substr(dot));
}

bool IsMidi(const std::string& ext) { return ext == ".MID" || ext == ".RMI"; }

// The text the device gives when the system sound service refuses a sound.
constexpr const char* kDeviceRefused = "MCI error 3: the sound could not be played.";

}  // namespace

// Substring search in which "LOOP" wins, so "WaitLoop" gives kLoop.
PlayMode PlayModeOf(std::string_view options) {
  std::string up = UpperCase(options);
  if (up.find("LOOP") != std::string::npos) return PlayMode::kLoop;
  if (up.find("WAIT") != std::string::npos) return PlayMode::kWait;
  return PlayMode::kNormal;
}

// Left and top are relative to the page: for a 640x480 page at (100,50) and a 320x240 source with
// all -1, left is 320-160 = 160 and top 240-120 = 120, giving QRect(260,170,320,240).
QRect VideoPlacement(const QRect& page, QSize source, int left, int top, int width, int height) {
  if (width == -1) width = source.width();
  if (height == -1) height = source.height();
  if (left == -1) left = page.width() / 2 - width / 2;
  if (top == -1) top = page.height() / 2 - height / 2;
  return QRect(page.left() + left, page.top() + top, width, height);
}

std::string WithoutFirstWord(const std::string& text) {
  size_t blank = text.find(' ');
  return blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

// One started item; `file` is the whole upper-case path, but duplicate checks and stops compare
// only its name part.
struct MediaList::Record {
  int id = 0;
  PlayMode mode = PlayMode::kNormal;
  std::string file;  // upper case path
  bool looping_wave = false;
  bool has_video = false;
  int repeats = 0;
  std::unique_ptr<MediaStream> stream;
  QPointer<VideoView> view;
  bool owned = false;  // played by its owner (AddOwned)
  std::function<void()> stop_owned;
};

MediaList::MediaList(MediaBackend& backend) : backend_(backend) {}

// report is cleared first so shutdown removals are not reported; Close wakes the waits before
// StopAll removes the records.
MediaList::~MediaList() {
  report = nullptr;
  Close();
  StopAll();
}

void MediaList::Report(std::string_view op, const std::string& file) {
  if (report) report(op, NamePart(file));
}

MediaList::Iter MediaList::FindId(int id) {
  for (auto it = records_.begin(); it != records_.end(); ++it)
    if (it->id == id) return it;
  return records_.end();
}

int MediaList::Play(const PlayRequest& request, std::string* error) {
  const std::string file = UpperCase(request.path);
  const std::string name = NamePart(file);
  // Compares name parts, so the same file name in another folder counts as already playing; 0 is
  // returned and `error` is left untouched.
  for (const Record& r : records_)
    if (NamePart(r.file) == name) return 0;
  const std::string ext = Extension(file);
  // A new wave stops every listed wave, a looping one included; .MID and .RMI stop each other the
  // same way.
  if (ext == ".WAV")
    StopByPredicate([](const Record& r) { return Extension(r.file) == ".WAV"; });
  if (IsMidi(ext)) StopByPredicate([](const Record& r) { return IsMidi(Extension(r.file)); });

  // Inserted before anything is opened so "open" is reported first; each failure path pops it
  // again.
  records_.push_front(Record{});
  Record& rec = records_.front();
  rec.mode = request.mode;
  rec.file = file;
  Report("open", file);
  // A looping wave goes to the system sound service with no stream and always gets identifier 1,
  // which next_id_, starting at 16, never produces.
  if (request.mode == PlayMode::kLoop && ext == ".WAV") {
    if (!backend_.PlayLoopingWave(request.path)) {
      records_.pop_front();
      if (error) *error = WithoutFirstWord(kDeviceRefused);
      return 0;
    }
    rec.id = 1;
    rec.looping_wave = true;
    Report("play", file);
    return 1;
  }

  rec.id = next_id_++;
  rec.stream = backend_.NewStream();
  std::string text;
  if (!rec.stream || !rec.stream->Open(request.path, &text)) {
    records_.pop_front();
    // The stream's own error text, empty when no stream could be made.
    if (error) *error = WithoutFirstWord(text);
    return 0;
  }
  // Starts at the current wave level scaled to 0..1, e.g. 32768 gives about 0.5.
  rec.stream->SetVolume(static_cast<float>(wave_level_) / 65535.0f);
  // MP3 is always counted as sound, even when the stream reports video.
  rec.has_video = ext != ".MP3" && rec.stream->HasVideo();
  // Video is shown only with a display parent; the view stays hidden while it is placed and given
  // the sink, then appears on top.
  if (rec.has_video && request.display_parent) {
    auto* view = new VideoView(request.display_parent);
    view->hide();
    view->setGeometry(VideoPlacement(request.page, rec.stream->VideoSize(), request.left,
                                     request.top, request.width, request.height));
    rec.stream->SetVideoSink(view->Sink());
    view->show();
    view->raise();
    rec.view = view;
  }
  const int id = rec.id;
  // Captures the identifier, not an iterator; OnEnd looks it up again and ignores it once the
  // record is gone.
  rec.stream->on_end = [this, id] { OnEnd(id); };
  if (!rec.stream->Play()) {
    // The item was already reported as opened, so a refused Play is reported as "stop".
    Remove(records_.begin(), false);
    if (error) *error = WithoutFirstWord("Device error: the media could not be played.");
    return 0;
  }
  Report("play", file);
  // Each Remove wakes every loop; a loop whose record is still listed runs again. wakers_ is
  // pushed and popped in nested order, so an inner wait never pops an outer one's waker.
  if (request.mode == PlayMode::kWait && !closed_) {
    QEventLoop loop;
    wakers_.push_back([&loop] { loop.quit(); });
    ++waiting_;
    while (!closed_ && FindId(id) != records_.end()) loop.exec();
    --waiting_;
    wakers_.pop_back();
  }
  // The identifier is returned even when the item already ended during the wait.
  return id;
}

void MediaList::WakeWaiters() {
  for (auto& wake : wakers_) wake();
}

// A looping item rewinds, restarts and counts a repeat; when the restart is refused it is removed
// as ended.
void MediaList::OnEnd(int id) {
  Iter it = FindId(id);
  if (it == records_.end()) return;
  if (it->mode == PlayMode::kLoop) {
    it->stream->Seek(0);
    if (it->stream->Play()) {
      ++it->repeats;
      return;
    }
  }
  Remove(it, true);
}

void MediaList::Remove(Iter it, bool ended) {
  // Taken out of the list before anything is stopped, so woken waits and FindId no longer see it.
  Record rec = std::move(*it);
  records_.erase(it);
  if (rec.looping_wave) backend_.StopLoopingWave();
  if (rec.view) rec.view->hide();
  if (rec.stream) {
    rec.stream->on_end = nullptr;
    if (rec.stream->Mode() != MediaMode::kStopped) rec.stream->Stop();
    rec.stream->SetVideoSink(nullptr);
  }
  // Deleted only after the stream has left the view's sink.
  delete rec.view.data();
  // An owned record calls its owner back only when the list stops it, not when RemoveOwned ends
  // it, and is never reported.
  if (rec.owned) {
    if (!ended && rec.stop_owned) rec.stop_owned();
  } else {
    Report(ended ? "end" : "stop", rec.file);
  }
  WakeWaiters();
}

// Has no stream and counts as video, so StopVideo, StopByName and StopAll reach it but StopSound
// does not.
int MediaList::AddOwned(const std::string& file, std::function<void()> stop) {
  records_.push_front(Record{});
  Record& rec = records_.front();
  rec.id = next_id_++;
  rec.file = UpperCase(file);
  rec.has_video = true;
  rec.owned = true;
  rec.stop_owned = std::move(stop);
  return rec.id;
}

// Removes only owned records, as ended, so the owner's stop callback is not called.
void MediaList::RemoveOwned(int id) {
  Iter it = FindId(id);
  if (it != records_.end() && it->owned) Remove(it, true);
}

bool MediaList::Has(int id) const {
  return std::any_of(records_.begin(), records_.end(), [id](const Record& r) { return r.id == id; });
}

void MediaList::StopSound() {
  StopByPredicate([](const Record& r) { return !r.has_video; });
}

void MediaList::StopVideo() {
  StopByPredicate([](const Record& r) { return r.has_video; });
}

void MediaList::StopByName(std::string_view name) {
  const std::string part = UpperCase(NamePart(name));
  StopByPredicate([&part](const Record& r) { return NamePart(r.file) == part; });
}

void MediaList::StopAll() {
  StopByPredicate([](const Record&) { return true; });
}

void MediaList::Close() {
  closed_ = true;
  WakeWaiters();
}

std::vector<std::string> MediaList::Names() const {
  std::vector<std::string> names;
  for (const Record& r : records_) names.push_back(NamePart(r.file));
  return names;
}

int MediaList::RepeatCount(std::string_view name) const {
  const std::string part = UpperCase(NamePart(name));
  for (const Record& r : records_)
    if (NamePart(r.file) == part) return r.repeats;
  return 0;
}

int64_t MediaList::Position(std::string_view name) const {
  const std::string part = UpperCase(NamePart(name));
  for (const Record& r : records_)
    if (NamePart(r.file) == part && r.stream) return r.stream->Position();
  return 0;
}

// Clamped, e.g. 70000 becomes 65535, and applied to every listed stream at once; new items take it
// in Play. The looping wave has no stream and is not affected.
void MediaList::SetWaveLevel(uint32_t level) {
  wave_level_ = std::min<uint32_t>(level, 65535);
  for (Record& r : records_)
    if (r.stream) r.stream->SetVolume(static_cast<float>(wave_level_) / 65535.0f);
}

}  // namespace folio
