#include "objects/groups.h"

#include "publication/keywords.h"

namespace folio {

TFolioRepositor::TFolioRepositor(const ObjectDesc& desc, QWidget* parent)
    : TFolioObj(desc, parent) {}

void TFolioRepositor::SetEnabledState(bool enabled) {
  TFolioObj::SetEnabledState(enabled);
  for (TFolioObj* child : ChildObjects()) child->SetEnabledState(enabled);
}

void TFolioRepositor::HandleNotification(int message, const std::string& text,
                                         const std::string& data) {
  TFolioObj::HandleNotification(message, text, data);
  for (TFolioObj* child : ChildObjects()) child->HandleNotification(message, text, data);
}

TFolioGroup::TFolioGroup(const ObjectDesc& desc, QWidget* parent)
    : TFolioRepositor(desc, parent) {
  SetFixedTransparency(true);
}

void TFolioGroup::PaintObject(QPainter&, double) {}

TFolioContainer::TFolioContainer(const ObjectDesc& desc, QWidget* parent)
    : TFolioRepositor(desc, parent) {
  vert_margin_ = desc.Integer(KW_VMARGIN, 0);
  horz_margin_ = desc.Integer(KW_HMARGIN, 0);
}

}  // namespace folio
