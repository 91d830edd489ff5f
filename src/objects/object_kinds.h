// The kinds of page object whose own behaviour comes later: thin classes
// that stand on their pages and draw as the base object does (outline and
// fill), with the base's click, enter and exit actions.
#pragma once

#include <span>

#include "objects/drag_obj.h"
#include "objects/folio_obj.h"

namespace folio {

class TFolioPolygon : public TFolioDragObj {
  Q_OBJECT
 public:
  TFolioPolygon(const ObjectDesc& desc, QWidget* parent);
};

// Never visible: it only runs its action at an interval.
class TFolioTimer : public TFolioObj {
  Q_OBJECT
 public:
  TFolioTimer(const ObjectDesc& desc, QWidget* parent);
  // A timer has no window to hand out.
  QWidget* HandleWidget() override { return nullptr; }
};

// The rows of the polygon and the timer.
std::span<const ObjectKindRow> ControlKindRows();

}  // namespace folio
