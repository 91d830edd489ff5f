// The media subsystem of one player window: the media list, the
// media-control strings and the mixer over one back end, and the handler of
// the media commands. The window provides it to every runtime
// (rt.Provide<MediaService>) and stops everything when it closes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QRect>

#include "media/cartoon_player.h"
#include "media/mci_strings.h"
#include "media/media_backend.h"
#include "media/media_list.h"

class QWidget;

namespace folio {

class Runtime;
class CommandContext;

class MediaService {
 public:
  // `mixer` may be null (every line then answers nothing).
  MediaService(MediaBackend& backend, MixerLines* mixer);
  ~MediaService();

  MediaList& List() { return list_; }
  MciStrings& Mci() { return mci_; }
  MediaBackend& Backend() { return backend_; }
  MixerLines* Mixer() { return mixer_; }
  CartoonPlayers& Cartoons() { return cartoons_; }

  // Where videos go: the widget that holds the page area and the page
  // area's rectangle in it.
  std::function<QWidget*()> display_parent;
  std::function<QRect()> page_area;

  // Stops everything and ends every "wait" (the window closes).
  void Shutdown();

  // Provides this service to `rt` and registers the media commands there.
  void Install(Runtime& rt);
  void Handle(CommandContext& c);

 private:
  MediaBackend& backend_;
  MixerLines* mixer_;
  MediaList list_;
  MciStrings mci_;
  CartoonPlayers cartoons_;
};

}  // namespace folio
