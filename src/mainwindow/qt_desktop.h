// The desktop as the pointer, click and icon commands see it: positions are
// relative to the page area of the main window.
#pragma once

#include "actions/cmd_system.h"

namespace folio {

class QtDesktop : public DesktopService {
 public:
  void PointerPosition(int* x, int* y) override;
  void MovePointer(int x, int y) override;
  bool LeftButton(bool down) override;
  bool SetIcon(bool tray, const std::string& bytes, std::string* error) override;
};

// Installs the Qt desktop service for the commands (once per process).
void InstallQtDesktop();

}  // namespace folio
