// Objects that hold other objects: groups (which draw nothing themselves)
// and containers. Both pass the notifications and their enabled state on
// to their members, and dock the members that have an anchor.
#pragma once

#include <span>

#include <QSize>

#include "objects/folio_obj.h"

namespace folio {

// Anchor values (ANCHOR=): where a child docks inside its parent.
enum ObjectAnchor : int32_t {
  kAnchorNone = 0,
  kAnchorTop = 1,
  kAnchorBottom = 2,
  kAnchorLeft = 3,
  kAnchorRight = 4,
  kAnchorClient = 5,
};

// Docks the page objects directly under `parent` that have an anchor inside
// `client` (parent coordinates): top ones first (by their top), then bottom,
// left and right ones, each taking a strip off the space left, and the
// client ones fill what remains.
void AlignObjects(QWidget* parent, const QRect& client);

class TFolioRepositor : public TFolioObj {
  Q_OBJECT
 public:
  TFolioRepositor(const ObjectDesc& desc, QWidget* parent);
  void SetEnabledState(bool enabled) override;
  // The group first, then each member.
  void Deliver(const ObjectNotice& notice) override;
  // The rectangle the members dock in: the object less its outline.
  virtual QRect AlignRect() const;
  // Docks the anchored members.
  void Realign() { AlignObjects(this, AlignRect()); }

  void OnRealign() override { Realign(); }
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
  // Changing a margin realigns the members.
  void SetVertMargin(int32_t margin);
  void SetHorzMargin(int32_t margin);
  const std::string& SizeAction() const { return size_action_; }
  void SetSizeAction(const std::string& text) { size_action_ = text; }
  // The size remembered at initialisation and after each size action.
  QSize LastSize() const { return last_size_; }

  QRect AlignRect() const override;
  void OnInitialize() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int32_t vert_margin_ = 0;
  int32_t horz_margin_ = 0;
  std::string size_action_;
  QSize last_size_;
};

// The rows of the group and the container.
std::span<const ObjectKindRow> GroupKindRows();

}  // namespace folio
