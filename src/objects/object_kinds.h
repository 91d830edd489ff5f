// The kinds of page object whose own behaviour comes later: thin classes
// that stand on their pages and draw as the base object does (outline and
// fill), with the base's click, enter and exit actions.
#pragma once

#include <span>

#include "objects/drag_obj.h"
#include "objects/folio_obj.h"

namespace folio {

class TFolioText : public TFolioDragObj {
  Q_OBJECT
 public:
  using TFolioDragObj::TFolioDragObj;
  // "Caption" is Txt as written.
  std::string Info(ObjectInfo which) const override;
};

// The row of the text.
std::span<const ObjectKindRow> ControlKindRows();

}  // namespace folio
