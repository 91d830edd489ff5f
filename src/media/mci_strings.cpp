/*
 * Interprets media-control command strings against a set of open devices, each an alias bound to a
 * MediaStream made by the back end. Send splits the string with SplitMciWords, handles "open" and
 * "sysinfo" first, then takes the second word as an alias (or "all") and runs the verb on that
 * device, answering an MciReply that holds an error number or a text. Devices live in devices_
 * under their upper-case alias, while order_ keeps the aliases in opening order for sysinfo; Open,
 * close and CloseAll update both together. A per-device timer polls the position so that playback
 * halts at a "to" limit.
 */
#include "media/mci_strings.h"

#include <QEventLoop>
#include <QTimer>

#include "common/codepage.h"
#include "common/number_read.h"

namespace folio {

namespace {

// Pairs an error number with its text; MciErrorText scans kErrorTexts in order, so the first row
// for a number wins.
struct ErrorText {
  int error;
  const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {mcierr::kUnrecognizedKeyword, "The driver cannot recognize the specified command parameter."},
    {mcierr::kUnrecognizedCommand, "The driver cannot recognize the specified command."},
    {mcierr::kInvalidDeviceName, "The specified device is not open or is not recognized by MCI."},
    {mcierr::kMissingCommandString, "No command was given."},
    {mcierr::kBadInteger, "The specified integer is invalid for this command."},
    {mcierr::kMissingParameter, "The specified command requires a parameter. Please supply one."},
    {mcierr::kUnsupportedFunction,
     "The MCI device the system is using does not support the specified command."},
    {mcierr::kFileNotFound,
     "Cannot find the specified file. Make sure the path and filename are correct."},
    {mcierr::kCannotUseAll, "The device name \"all\" is not allowed for this command."},
    {mcierr::kOutOfRange, "The specified parameter is out of range for the specified command."},
    {mcierr::kDuplicateAlias,
     "The specified alias is already being used in this application. Use a unique alias."},
    {mcierr::kBadTimeFormat,
     "The specified value for the time format is invalid. Refer to the MCI documentation for "
     "valid formats."},
    {mcierr::kNoClosingQuote, "A closing quotation mark is missing."},
    {mcierr::kInvalidFile,
     "The specified file cannot be played on the specified MCI device. The file may be corrupt, "
     "or not in the correct format."},
};

// Case-insensitive comparison through SameText, used alike for verbs, aliases and option words.
bool Is(const std::string& word, std::string_view keyword) { return SameText(word, keyword); }

// Accepts only a nonempty run of decimal digits before converting with WholeOrTruncated, so "-5",
// "+5", "1.5" and "" all fail here and callers report a bad integer.
bool ReadNumber(const std::string& word, int64_t* value) {
  if (word.empty()) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  *value = WholeOrTruncated(word, 0);
  return true;
}

// An error reply carries an empty response; a success reply carries error 0 and an optional text.
MciReply Error(int error) { return {error, {}}; }
MciReply Ok(std::string response = {}) { return {0, std::move(response)}; }

// Falls through to "stopped" for kStopped and for any value outside the listed enumerators.
const char* ModeText(MediaMode mode) {
  switch (mode) {
    case MediaMode::kPlaying: return "playing";
    case MediaMode::kPaused: return "paused";
    case MediaMode::kStopped: break;
  }
  return "stopped";
}

}  // namespace

// Any number without a row, 0 included, gets the generic text rather than an empty string.
std::string MciErrorText(int error) {
  for (const ErrorText& e : kErrorTexts)
    if (e.error == error) return e.text;
  return "An unknown problem occurred with the MCI device.";
}

// Blanks and tabs separate words; a word that starts with a double quote runs to the next quote
// and loses both quotes, so `open "a b.wav" alias s` gives open, a b.wav, alias, s. A quote inside
// an unquoted word stays part of it, and "" yields an empty word. On an unclosed quote it returns
// false and leaves the words already found in `words`.
bool SplitMciWords(std::string_view text, std::vector<std::string>* words) {
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    if (text[i] == '"') {
      size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      words->emplace_back(text.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    size_t end = text.find_first_of(" \t", i);
    if (end == std::string_view::npos) end = text.size();
    words->emplace_back(text.substr(i, end - i));
    i = end;
  }
  return true;
}

// The state of one open alias; owned through unique_ptr in devices_, so its address stays fixed
// while it is open.
struct MciStrings::Device {
  int id = 0;
  std::string alias;
  std::unique_ptr<MediaStream> stream;
  int64_t stop_at = -1;  // "play ... to N"
  bool held = false;     // stopped by "stop" or at "to": paused, but reported as stopped
  bool muted = false;
  int volume = 1000;  // setaudio, 0..1000
  // Runs only while a "to" limit is pending; being a member, it and the connection made in Open go
  // away with the Device.
  QTimer stop_check;
  // Maps the 0..1000 setaudio level to 0..1, e.g. 250 gives 0.25; muting sends 0 but keeps
  // `volume`, so "set ... audio on" restores the earlier level.
  void ApplyVolume() { stream->SetVolume(muted ? 0.0f : static_cast<float>(volume) / 1000.0f); }
};

MciStrings::MciStrings(MediaBackend& backend,
                       std::function<std::string(const std::string&)> to_path)
    : backend_(backend), to_path_(std::move(to_path)) {}

// Stops and frees every device still open.
MciStrings::~MciStrings() { CloseAll(); }

// Clears each on_end before stopping, so nothing stored there runs for a device that the following
// clear destroys.
void MciStrings::CloseAll() {
  for (auto& [alias, d] : devices_) {
    d->stream->on_end = nullptr;
    d->stream->Stop();
  }
  devices_.clear();
  order_.clear();
}

// Keys are upper-case aliases, so the lookup ignores case; an unknown alias gives null.
MciStrings::Device* MciStrings::Find(const std::string& alias) {
  auto it = devices_.find(UpperCase(alias));
  return it == devices_.end() ? nullptr : it->second.get();
}

// w[1] is both the file and the default alias; "alias X" replaces the alias, "type X" consumes its
// value and drops it, and wait, notify and shareable are accepted with no effect. For `open
// c:\a.wav alias snd wait`, file is c:\a.wav and alias is snd. Any other word gives an
// unrecognized keyword.
MciReply MciStrings::Open(const std::vector<std::string>& w) {
  if (w.size() < 2) return Error(mcierr::kMissingParameter);
  if (Is(w[1], "all")) return Error(mcierr::kCannotUseAll);
  std::string file = w[1];
  std::string alias = w[1];
  for (size_t i = 2; i < w.size(); ++i) {
    if (Is(w[i], "alias") || Is(w[i], "type")) {
      if (i + 1 >= w.size()) return Error(mcierr::kMissingParameter);
      if (Is(w[i], "alias")) alias = w[i + 1];
      ++i;
    } else if (!Is(w[i], "wait") && !Is(w[i], "notify") && !Is(w[i], "shareable")) {
      return Error(mcierr::kUnrecognizedKeyword);
    }
  }
  // Checked before any stream is made, ignoring case: opening alias "Snd" while "SND" is open
  // fails.
  if (Find(alias)) return Error(mcierr::kDuplicateAlias);
  // With no conversion function the file name is used unchanged as the path.
  const std::string path = to_path_ ? to_path_(file) : file;
  auto d = std::make_unique<Device>();
  d->stream = backend_.NewStream();
  std::string text;
  if (!d->stream) return Error(mcierr::kUnsupportedFunction);
  // A failure counts as file-not-found when the stream's text equals the interface's own not-found
  // text or the path came out empty; every other failure is reported as an invalid file.
  if (!d->stream->Open(path, &text))
    return Error(text == MciErrorText(mcierr::kFileNotFound) || path.empty()
                     ? mcierr::kFileNotFound
                     : mcierr::kInvalidFile);
  // Identifiers start at 1 and increase for the life of this object, so a closed device's number
  // is not given again.
  d->id = next_id_++;
  d->alias = alias;
  Device* dev = d.get();
  // Every 10 ms the check compares the position with stop_at; at the limit it pauses rather than
  // stops, keeping the position, and sets held so status reports "stopped" and "resume" leaves it
  // alone.
  dev->stop_check.setInterval(10);
  // Captures the raw Device pointer; this is sound only because the timer is a member of that same
  // Device.
  QObject::connect(&dev->stop_check, &QTimer::timeout, [dev] {
    if (dev->stop_at >= 0 && dev->stream->Position() >= dev->stop_at) {
      dev->stream->Pause();
      dev->held = true;
      dev->stop_at = -1;
      dev->stop_check.stop();
    }
  });
  const int id = d->id;
  // The map key is upper-case, while order_ keeps the alias as typed for sysinfo names.
  devices_[UpperCase(alias)] = std::move(d);
  order_.push_back(alias);
  // The reply text is the new device's identifier, e.g. "1" for the first open.
  return Ok(std::to_string(id));
}

// Unknown verbs are rejected before the alias is looked up, so "foo nosuch" answers unrecognized
// command, not invalid device name; open and sysinfo are the only verbs that need no open device.
MciReply MciStrings::Send(std::string_view command) {
  std::vector<std::string> w;
  if (!SplitMciWords(command, &w)) return Error(mcierr::kNoClosingQuote);
  if (w.empty()) return Error(mcierr::kMissingCommandString);
  const std::string& verb = w[0];
  if (Is(verb, "open")) return Open(w);
  if (Is(verb, "sysinfo")) {
    if (w.size() < 3) return Error(mcierr::kMissingParameter);
    // "all" counts the open devices; any other second word answers 1.
    if (Is(w[2], "quantity")) return Ok(Is(w[1], "all") ? std::to_string(order_.size()) : "1");
    // The name index is 1-based into order_: after opening a then b, "sysinfo all name 2" answers
    // b, while 0 or 3 is out of range. "name" with no number falls through to unrecognized
    // keyword.
    if (Is(w[2], "name") && w.size() > 3) {
      int64_t n = 0;
      if (!ReadNumber(w[3], &n)) return Error(mcierr::kBadInteger);
      if (n < 1 || static_cast<size_t>(n) > order_.size()) return Error(mcierr::kOutOfRange);
      return Ok(order_[static_cast<size_t>(n - 1)]);
    }
    if (Is(w[2], "installname")) return Ok("mciavi.drv");
    return Error(mcierr::kUnrecognizedKeyword);
  }
  const bool known = Is(verb, "play") || Is(verb, "pause") || Is(verb, "resume") ||
                     Is(verb, "stop") || Is(verb, "seek") || Is(verb, "close") ||
                     Is(verb, "status") || Is(verb, "set") || Is(verb, "setaudio") ||
                     Is(verb, "window") || Is(verb, "put") || Is(verb, "where");
  if (!known) return Error(mcierr::kUnrecognizedCommand);
  if (w.size() < 2) return Error(mcierr::kMissingParameter);
  // "all" is accepted only for close and stop; "stop all" calls Stop on each stream and does not
  // set held, unlike "stop" on one alias.
  if (Is(w[1], "all")) {
    if (!Is(verb, "close") && !Is(verb, "stop")) return Error(mcierr::kCannotUseAll);
    if (Is(verb, "close")) CloseAll();
    else
      for (auto& [a, d] : devices_) d->stream->Stop();
    return Ok();
  }
  Device* d = Find(w[1]);
  if (!d) return Error(mcierr::kInvalidDeviceName);
  MediaStream& s = *d->stream;
  // Gives the index of the first matching option word from the third word on, or 0 when absent; 0
  // can mean "none" because indices 0 and 1 hold the verb and alias.
  auto has = [&w](std::string_view k) {
    for (size_t i = 2; i < w.size(); ++i)
      if (Is(w[i], k)) return i;
    return size_t{0};
  };
  // Reads the word after index i and returns an error number or 0, so the result can be tested
  // directly: an absent keyword (0) or one at the end gives missing parameter, a non-digit word
  // gives bad integer.
  auto number_after = [&w](size_t i, int64_t* v) {
    if (i == 0 || i + 1 >= w.size()) return mcierr::kMissingParameter;
    return ReadNumber(w[i + 1], v) ? 0 : mcierr::kBadInteger;
  };

  if (Is(verb, "play")) {
    // "notify" is taken: the end is told to the player's window, which acts
    // only on the devices its media commands opened, so nothing follows here.
    for (size_t i = 2; i < w.size(); ++i) {
      if (Is(w[i], "from") || Is(w[i], "to")) ++i;
      else if (!Is(w[i], "wait") && !Is(w[i], "notify")) return Error(mcierr::kUnrecognizedKeyword);
    }
    int64_t from = -1, to = -1;
    if (size_t i = has("from")) {
      if (int e = number_after(i, &from)) return Error(e);
      // Above the length is out of range, equal is allowed; negative values cannot arrive since
      // ReadNumber takes digits only.
      if (from > s.Length()) return Error(mcierr::kOutOfRange);
    }
    if (size_t i = has("to")) {
      if (int e = number_after(i, &to)) return Error(e);
      if (to > s.Length()) return Error(mcierr::kOutOfRange);
    }
    // Without "from" playback continues from the current position, e.g. after a seek.
    if (from >= 0) s.Seek(from);
    // Set before Play, to the limit or back to -1, so a limit from an earlier play does not apply
    // to a play without "to".
    d->stop_at = to;
    if (!s.Play()) return Error(mcierr::kUnsupportedFunction);
    // held is cleared only once Play has succeeded; on refusal it keeps its old value.
    d->held = false;
    if (to >= 0) d->stop_check.start();
    // A nested event loop polls every 10 ms and quits once the alias no longer finds this Device
    // (closed or replaced) or the stream leaves playing mode, which includes the pause at a "to"
    // limit. The pointer test comes first, so a destroyed Device is never touched.
    if (has("wait")) {
      QEventLoop loop;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        Device* again = Find(w[1]);
        if (again != d || d->stream->Mode() != MediaMode::kPlaying) loop.quit();
      });
      poll.start(10);
      loop.exec();
    }
    return Ok();
  }
  if (Is(verb, "pause")) {
    // Does not set held, so a later resume restarts it.
    s.Pause();
    return Ok();
  }
  if (Is(verb, "resume")) {
    // Restarts only a paused device not held by stop or a "to" limit; in every other case it does
    // nothing and still answers success.
    if (s.Mode() == MediaMode::kPaused && !d->held) s.Play();
    return Ok();
  }
  if (Is(verb, "stop")) {
    // Pauses instead of stopping so the position is kept; held makes status report "stopped" and
    // blocks resume, and the limit timer is cancelled.
    s.Pause();
    d->held = true;
    d->stop_check.stop();
    return Ok();
  }
  if (Is(verb, "seek")) {
    // Needs "to" followed by start, end or digits: "seek s to end" moves to Length(), "seek s to
    // 500" to 500 ms.
    size_t i = has("to");
    if (!i || i + 1 >= w.size()) return Error(mcierr::kMissingParameter);
    int64_t pos = 0;
    if (Is(w[i + 1], "start")) pos = 0;
    else if (Is(w[i + 1], "end")) pos = s.Length();
    else if (!ReadNumber(w[i + 1], &pos)) return Error(mcierr::kBadInteger);
    if (pos > s.Length()) return Error(mcierr::kOutOfRange);
    // Seeking stops playback.
    if (s.Mode() == MediaMode::kPlaying) s.Pause();
    s.Seek(pos);
    return Ok();
  }
  if (Is(verb, "close")) {
    // Clears on_end and stops, drops the first alias in order_ that matches ignoring case, then
    // erases the map entry, which destroys the Device with its timer and stream.
    s.on_end = nullptr;
    s.Stop();
    for (auto it = order_.begin(); it != order_.end(); ++it)
      if (SameText(*it, d->alias)) {
        order_.erase(it);
        break;
      }
    devices_.erase(UpperCase(w[1]));
    return Ok();
  }
  if (Is(verb, "status")) {
    // Length and position come from the stream in milliseconds; mode reports stopped while held
    // although the stream is paused; ready, time format and track count answer fixed texts; volume
    // is the stored 0..1000 setaudio level.
    if (w.size() < 3) return Error(mcierr::kMissingParameter);
    const std::string& item = w[2];
    if (Is(item, "length")) return Ok(std::to_string(s.Length()));
    if (Is(item, "position")) return Ok(std::to_string(s.Position()));
    if (Is(item, "mode")) return Ok(d->held ? "stopped" : ModeText(s.Mode()));
    if (Is(item, "ready")) return Ok("true");
    if (Is(item, "time") && w.size() > 3 && Is(w[3], "format")) return Ok("milliseconds");
    if (Is(item, "number") && w.size() > 4 && Is(w[3], "of") && Is(w[4], "tracks"))
      return Ok("1");
    if (Is(item, "volume")) return Ok(std::to_string(d->volume));
    return Error(mcierr::kUnrecognizedKeyword);
  }
  if (Is(verb, "set")) {
    // Options are found anywhere from the third word on: door is refused, "time format" accepts
    // only milliseconds or ms, and "audio" with on or off sets muting.
    if (has("door")) return Error(mcierr::kUnsupportedFunction);
    if (size_t i = has("time")) {
      if (i + 2 >= w.size() || !Is(w[i + 1], "format")) return Error(mcierr::kMissingParameter);
      if (Is(w[i + 2], "milliseconds") || Is(w[i + 2], "ms")) return Ok();
      return Error(mcierr::kBadTimeFormat);
    }
    if (size_t i = has("audio")) {
      // Tested first, so a command holding both "off" and "on" mutes.
      if (has("off")) d->muted = true;
      else if (has("on")) d->muted = false;
      else return Error(mcierr::kMissingParameter);
      (void)i;
      d->ApplyVolume();
      return Ok();
    }
    return Error(mcierr::kUnrecognizedKeyword);
  }
  if (Is(verb, "setaudio")) {
    // Needs "volume" anywhere and "to N": "setaudio s volume to 500" stores 500 and gives the
    // stream 0.5; with no "to", i is 0 and number_after answers missing parameter; over 1000 is
    // out of range.
    size_t i = has("to");
    int64_t v = 0;
    if (!has("volume")) return Error(mcierr::kUnrecognizedKeyword);
    if (int e = number_after(i, &v)) return Error(e);
    if (v > 1000) return Error(mcierr::kOutOfRange);
    d->volume = static_cast<int>(v);
    d->ApplyVolume();
    return Ok();
  }
  // window, put, where: the video goes where the player shows it; a device
  // without video answers that it cannot.
  if (!s.HasVideo()) return Error(mcierr::kUnsupportedFunction);
  // The rectangle is the origin 0 0 and the video's pixel size, e.g. "0 0 320 240"; window and put
  // on a video device succeed with no effect here.
  if (Is(verb, "where")) {
    QSize v = s.VideoSize();
    return Ok("0 0 " + std::to_string(v.width()) + " " + std::to_string(v.height()));
  }
  return Ok();
}

}  // namespace folio
