/*
 * Handles one window's media commands by turning command parameters into requests for the media
 * list, the media-control strings, the mixer and the cartoon players. File names are resolved to a
 * playable native path, either on disk or through the runtime's package, before anything is
 * played. Install must run on a runtime first; each command then reaches Handle through the
 * registered rows, which look the service up on that runtime. Failures are reported through
 * SetLastError, and the media-control command also writes its reply into variables.
 */
#include "media/media_service.h"

#include <algorithm>
#include <filesystem>

#include "actions/command_registry.h"
#include "actions/command_rows.h"
#include "actions/command_table.h"
#include "actions/host.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/number_read.h"
#include "compat/paths.h"
#include "package/package.h"

namespace folio {

namespace {

// Text after the last slash or backslash, or the whole path when there is none: "a\b.wav" gives
// "b.wav".
std::string NamePart(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A file on disk by its Windows-style name (empty when there is none).
std::string OnDisk(const std::string& name) {
  // Empty both when the name has no Linux form and when that path is not a regular file; the
  // error_code overload keeps is_regular_file from throwing.
  compat::PathResult r = compat::ToLinuxPath(name);
  if (!r.ok()) return {};
  std::error_code ec;
  return std::filesystem::is_regular_file(r.path, ec) ? r.path : std::string();
}

// The playable file for a file parameter: on disk first when it was marked
// literal, else the package's (an embedded file is extracted).
std::string PlayableFile(Runtime& rt, const std::string& name, bool literal) {
  // A literal name tries disk first, then the package, and stays empty if both fail. Any other
  // name tries the package first and falls back to disk.
  if (literal)
    if (std::string p = OnDisk(name); !p.empty()) return p;
  if (Package* pkg = rt.Pkg()) {
    LocateResult r = pkg->LocateFile(name);
    if (r.code == 1 || r.code == 2) return r.path;
  }
  return literal ? std::string() : OnDisk(name);
}

int Number(const std::string& text) { return static_cast<int>(WholeOrTruncated32(text, 0)); }

}  // namespace

MixerLine MixerLineOf(std::string_view name) {
  if (SameText(name, "Wave")) return MixerLine::kWave;
  if (SameText(name, "Microphone")) return MixerLine::kMicrophone;
  for (const char* missing : {"Aux", "Midi", "CD", "LineIn", "DAT", "Auxiliary"})
    if (SameText(name, missing)) return MixerLine::kMissing;
  return MixerLine::kMaster;
}

MediaService::MediaService(MediaBackend& backend, MixerLines* mixer)
    : backend_(backend),
      mixer_(mixer),
      list_(backend),
      mci_(backend, [](const std::string& name) {
        std::string p = OnDisk(name);
        if (p.empty())
          if (Runtime* rt = Runtime::CurrentOrNull())
            if (Package* pkg = rt->Pkg()) {
              LocateResult r = pkg->LocateFile(name);
              if (r.code == 1 || r.code == 2) p = r.path;
            }
        return p;
      }),
      cartoons_(list_) {}

MediaService::~MediaService() { Shutdown(); }

void MediaService::Shutdown() {
  list_.Close();
  list_.StopAll();
  mci_.CloseAll();
}

void MediaService::Install(Runtime& rt) {
  rt.Provide<MediaService>(this);
  RegisterCommandRows(rt, MediaCommandRows(), [](CommandContext& c) {
    // The service is found again on each call, so a runtime that was never given one ignores these
    // commands.
    if (MediaService* media = c.rt.Find<MediaService>()) media->Handle(c);
  });
}

void MediaService::Handle(CommandContext& c) {
  switch (c.Id()) {
    case cmd::kPlaySoundFile:
    case cmd::kPlayVideoFile: {
      const bool video = c.Id() == cmd::kPlayVideoFile;
      // A video takes its rectangle from parameters 1 to 4, its file from 5 and its mode from 6. A
      // sound takes its file from 1 and its mode from 2.
      const int file_at = video ? 5 : 1;
      const std::string name = c.Param(file_at);
      PlayRequest req;
      req.path = PlayableFile(c.rt, name, c.Literal(file_at));
      if (req.path.empty()) {
        // The message is the bare file name, a "|" and the language string.
        SetLastError(NamePart(name) + "|" + c.host.LanguageString("L_EXTRACTERROR"));
        return;
      }
      req.mode = PlayModeOf(c.Param(file_at + 1));
      if (video) {
        req.display_parent = display_parent ? display_parent() : nullptr;
        req.page = page_area ? page_area() : QRect();
        req.left = Number(c.Param(1));
        req.top = Number(c.Param(2));
        req.width = Number(c.Param(3));
        req.height = Number(c.Param(4));
      }
      std::string error;
      // An error is reported only when Play returns 0 and also filled in a message.
      if (list_.Play(req, &error) == 0 && !error.empty()) SetLastError(error);
      return;
    }
    case cmd::kStopMedia: {
      const std::string& what = c.Text(1);
      // An empty parameter stops everything; "SOUND" and "VIDEO" match in any case, and any other
      // text is taken as a name.
      if (what.empty()) list_.StopAll();
      else if (SameText(what, "SOUND")) list_.StopSound();
      else if (SameText(what, "VIDEO")) list_.StopVideo();
      else list_.StopByName(what);
      return;
    }
    case cmd::kMCICommand: {
      MciReply r = mci_.Send(c.Text(1));
      // MCIResult holds the numeric error, and a zero error clears the last error.
      c.Vars().SetVariable("MCIResult", std::to_string(r.error));
      c.Vars().SetVariable("MCIResponse", r.response);
      SetLastError(r.error ? MciErrorText(r.error) : std::string());
      return;
    }
    case cmd::kGetVolume: {
      std::optional<uint32_t> v = mixer_ ? mixer_->Volume(c.Text(1)) : std::nullopt;
      // The mixer's 0..65535 range is shown as 0..255: 25700 / 257 = 100. A missing mixer or line
      // gives 0.
      c.Vars().SetVariable(c.Param(2), std::to_string(v ? *v / 257 : 0));
      return;
    }
    case cmd::kSetVolume: {
      const int64_t level = WholeOrTruncated(c.Text(2), 0);
      // Scales the reverse way and clamps: 100 gives 25700, while 300 gives 77100 and is cut to
      // 65535.
      const int64_t value = std::clamp<int64_t>(level * 257, 0, 65535);
      if (mixer_) mixer_->SetVolume(c.Text(1), static_cast<uint32_t>(value));
      return;
    }
    case cmd::kPlayCartoonFile: {
      CartoonRequest req;
      req.points = {StrToIntDef(c.Text(1), 0), StrToIntDef(c.Text(2), 0), StrToIntDef(c.Text(3), 0),
                    StrToIntDef(c.Text(4), 0)};
      req.file = c.Param(5);
      req.cycles = StrToIntDef(c.Text(6), 0);
      req.delay = StrToIntDef(c.Text(7), 0);
      req.mode = PlayModeOf(c.Param(8));
      req.display_parent = display_parent ? display_parent() : nullptr;
      req.page = page_area ? page_area() : QRect();
      Runtime& rt = c.rt;
      try {
        // The cartoon player polls these two callbacks for a run abort and for suspension. Any
        // exception it throws is swallowed.
        cartoons_.Play(req, [&rt] { return rt.Run().abort; },
                       [&rt] { return rt.Run().suspension > 0; });
      } catch (...) {
      }
      return;
    }
    default: return;
  }
}

}  // namespace folio
