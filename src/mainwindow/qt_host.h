// The Qt host of the action interpreter: yielding runs Qt's event loop,
// Delay waits on it, dialogs are the runtime's simple dialogs, and the
// system variables of the window and the pages come from the main window.
#pragma once

#include <string>

#include "actions/host.h"
#include "actions/system_variables.h"

namespace folio {

class Runtime;
class TWorkForm;

class QtActionHost : public ActionHost, public SystemVariableHost {
 public:
  explicit QtActionHost(TWorkForm* form) : form_(form) {}

  // ActionHost
  void ProcessMessages() override;
  bool EscapePending() override;
  void DiscardPendingInput() override;
  void Wait(int ms, bool suspended, const std::function<bool()>& stop) override;
  int MessageDialog(const std::string& title, const std::string& prompt,
                    const std::string& buttons, const std::string& picture) override;
  bool InputDialog(const std::string& title, const std::string& prompt,
                   const std::string& initial, const std::string& cancel_caption,
                   const std::string& ok_caption, std::string* text) override;
  void ErrorReport(const std::string& text) override;
  std::string LanguageString(std::string_view key) override;
  std::string DialogPicture(std::string_view key) override;
  bool EscapeAllowed() override;
  void CloseMainWindow() override;

  // SystemVariableHost
  std::string ReadSystemVariable(SysVar id) override;
  void WriteSystemVariable(SysVar id, const std::string& value) override;

  // True while DiscardPendingInput drops the mouse and key input already
  // queued.
  bool Discarding() const { return discarding_; }

 private:
  TWorkForm* form_;
  bool discarding_ = false;
};

// The language string of a key such as "L_OK" in the settings (empty when
// none or unknown).
std::string LanguageStringOf(const struct PublicationSettings& s, std::string_view key);

// Handlers of the commands the main window carries out, in `rt`: the page
// commands (on the page list the window provides) and RunFolio.
void InstallMainWindowCommands(Runtime& rt, TWorkForm* form);

}  // namespace folio

