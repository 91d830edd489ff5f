// The kinds of page object whose own behaviour comes later: thin classes
// that stand on their pages and draw as the base object does (outline and
// fill), with the base's click, enter and exit actions.
#pragma once

#include <span>

#include "objects/drag_obj.h"
#include "objects/folio_obj.h"

namespace folio {

class TFolioButton : public TFolioObj {
  Q_OBJECT
 public:
  using TFolioObj::TFolioObj;
};

class TFolioPushBtn : public TFolioButton {
  Q_OBJECT
 public:
  using TFolioButton::TFolioButton;
};

class TFolioCheckBox : public TFolioButton {
  Q_OBJECT
 public:
  TFolioCheckBox(const ObjectDesc& desc, QWidget* parent);
};

class TFolioRadioBtn : public TFolioButton {
  Q_OBJECT
 public:
  TFolioRadioBtn(const ObjectDesc& desc, QWidget* parent);
};

class TFolioText : public TFolioDragObj {
  Q_OBJECT
 public:
  using TFolioDragObj::TFolioDragObj;
};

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
};

// The rows of the buttons, the text, the polygon and the timer.
std::span<const ObjectKindRow> ControlKindRows();

}  // namespace folio
