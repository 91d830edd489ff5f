// The desktop as the pointer, click and icon commands see it: positions are
// relative to the page area of the main window that owns it.
#pragma once

#include "actions/cmd_system.h"

class QWidget;

namespace folio {

class TWorkForm;

class QtDesktop : public DesktopService {
 public:
  explicit QtDesktop(TWorkForm* form) : form_(form) {}

  void PointerPosition(int* x, int* y) override;
  void MovePointer(int x, int y) override;
  bool LeftButton(bool down) override;
  bool SetIcon(bool tray, const std::string& bytes, std::string* error) override;

 private:
  // The widget whose top-left corner is the page area's origin: the page
  // list when a publication is loaded, else the main window.
  QWidget* PageAreaWidget() const;

  TWorkForm* form_;
};

}  // namespace folio
