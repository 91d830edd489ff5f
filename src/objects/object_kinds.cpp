#include "objects/object_kinds.h"

namespace folio {

TFolioCheckBox::TFolioCheckBox(const ObjectDesc& desc, QWidget* parent)
    : TFolioButton(desc, parent) {
  SetFixedTransparency(true);
}

TFolioRadioBtn::TFolioRadioBtn(const ObjectDesc& desc, QWidget* parent)
    : TFolioButton(desc, parent) {
  SetFixedTransparency(true);
}

TFolioPolygon::TFolioPolygon(const ObjectDesc& desc, QWidget* parent)
    : TFolioDragObj(desc, parent) {
  SetFixedTransparency(true);
}

TFolioTimer::TFolioTimer(const ObjectDesc& desc, QWidget* parent) : TFolioObj(desc, parent) {
  hide();
}

}  // namespace folio
