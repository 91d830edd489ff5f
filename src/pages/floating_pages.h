// The floating windows that show a page, as object lookups see them: the
// floating-window subsystem provides this service to the runtime; without
// it there are none.
#pragma once

#include <string>
#include <vector>

#include <QPoint>

namespace folio {

class TObjectSurface;

struct FloatingPage {
  TObjectSurface* surface = nullptr;  // the window's page background
  std::string window_name;            // the window's own name
  QPoint client_origin;               // its left and top in the main window's client area
};

class FloatingPages {
 public:
  virtual ~FloatingPages() = default;
  // The open windows that show a page, in the order they were opened.
  virtual std::vector<FloatingPage> OpenPages() const = 0;
};

}  // namespace folio
