// Objects that hold other objects: groups (which draw nothing themselves)
// and containers. Both pass notifications and their enabled state on to
// their members.
#pragma once

#include "objects/folio_obj.h"

namespace folio {

class TFolioRepositor : public TFolioObj {
  Q_OBJECT
 public:
  TFolioRepositor(const ObjectDesc& desc, QWidget* parent);
  void SetEnabledState(bool enabled) override;
  void HandleNotification(int message, const std::string& text,
                          const std::string& data) override;
};

class TFolioGroup : public TFolioRepositor {
  Q_OBJECT
 public:
  TFolioGroup(const ObjectDesc& desc, QWidget* parent);
  void PaintObject(QPainter& painter, double scale) override;
};

class TFolioContainer : public TFolioRepositor {
  Q_OBJECT
 public:
  TFolioContainer(const ObjectDesc& desc, QWidget* parent);
  int32_t VertMargin() const { return vert_margin_; }
  int32_t HorzMargin() const { return horz_margin_; }

 private:
  int32_t vert_margin_ = 0;
  int32_t horz_margin_ = 0;
};

}  // namespace folio
