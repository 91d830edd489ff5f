// What a run of the player reports as it happens, for whoever runs it (the
// automation layer writes it to the trace). Every event does nothing by
// default. Texts are code-page bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folio {

class PlayerObserver {
 public:
  virtual ~PlayerObserver() = default;

  // The page list's current page changed.
  virtual void PageChanged(int /*index*/, const std::string& /*name*/) {}
  // A variable change was broadcast to the objects; `name` as broadcast
  // (with brackets, any case).
  virtual void VariableBroadcast(const std::string& /*name*/, const std::string& /*value*/) {}
  // A dialog was answered: `kind` "message", "input" or "password"; `answer`
  // the button (input forms: 1 OK, 0 Cancel). A password is never reported.
  virtual void DialogAnswered(std::string_view /*kind*/, const std::string& /*title*/,
                              const std::string& /*text*/,
                              const std::vector<std::string>& /*buttons*/, int /*answer*/) {}
  // A media item of the media commands: `op` "open", "play", "stop" or
  // "end"; `file` its file name part.
  virtual void MediaEvent(std::string_view /*op*/, const std::string& /*file*/) {}
  // A floating window opened or closed: `op` "open" or "close"; `name` the
  // name it is found by (its file or its object).
  virtual void WindowEvent(std::string_view /*op*/, const std::string& /*name*/) {}
  // A pop-up closed: `kind` "balloon", "note", "image" or "menu"; its text
  // (an image: the file name); a menu's items and the chosen item (0: none).
  virtual void PopupClosed(std::string_view /*kind*/, const std::string& /*text*/,
                           const std::vector<std::string>& /*items*/, int /*answer*/) {}
  // A cartoon: `op` "start" or "end"; `file` its file name part.
  virtual void CartoonEvent(std::string_view /*op*/, const std::string& /*file*/) {}
};

}  // namespace folio
