// Objects that can be dragged with the mouse and dropped, freely or onto
// named target objects (texts and polygons).
#pragma once

#include <optional>

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include "objects/folio_obj.h"

namespace folio {

// DRAGMODE= bits.
enum DragModeBit : int32_t {
  kDragFree = 1,        // drag anywhere in the parent
  kDragToTargets = 2,   // drop onto one of DROPTARGET=
  kDragToFront = 4,     // bring to the front when dropped
  kDragHide = 8,        // hide the object while it is dragged
};

// The pointer must move this far (in x or in y) before a press becomes a drag.
inline constexpr int kDragThreshold = 3;

class TFolioDragObj : public TFolioObj {
  Q_OBJECT
 public:
  TFolioDragObj(const ObjectDesc& desc, QWidget* parent);
  ~TFolioDragObj() override;

  int32_t DragMode() const { return drag_mode_; }
  void SetDragMode(int32_t mode);
  bool Draggable() const { return drag_mode_ & (kDragFree | kDragToTargets); }
  const std::string& DropTargets() const { return drop_targets_; }
  void SetDropTargets(const std::string& names) { drop_targets_ = names; }
  const std::string& DropAction() const { return drop_action_; }
  void SetDropAction(const std::string& text) { drop_action_ = text; }
  // The kind's click actions until they are set.
  std::string ClickAction() const override;
  std::string RClickAction() const override;
  void SetClickAction(const std::string& text);
  void SetRClickAction(const std::string& text) { r_click_action_ = text; }

  int CursorSlot() const override;
  bool Dragging() const { return dragging_; }
  // The image that follows the pointer while a drag is under way.
  QLabel* DragImage() const { return drag_image_; }
  // Allowed positions of the hot spot (parent coordinates; right and bottom
  // included).
  QRect DragBounds() const { return bounds_; }

  // The drop target among `names` ("|"-separated, looked up on `page`) that
  // overlaps `rect` (in the coordinates of `parent`) the most; a later
  // target must overlap strictly more. `rect` is pushed inside each new
  // winner. nullptr when none overlaps.
  static TFolioObj* PickDropTarget(const QWidget* page, const QWidget* parent,
                                   const std::string& names, QRect* rect,
                                   const QWidget* self = nullptr);
  // The page object under `pos` (coordinates of `page`), the deepest one,
  // topmost first; `self` and what it holds never count.
  static TFolioObj* ObjectAt(const QWidget* page, QPoint pos, const QWidget* self);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool StartDrag(QPoint hot_spot);
  void Drop(QPoint pointer_in_parent);
  void EndDrag();

  int32_t drag_mode_ = 0;
  std::string drop_targets_;
  std::string drop_action_;
  std::optional<std::string> click_action_;
  std::optional<std::string> r_click_action_;
  QPoint press_pos_;
  QPoint hot_spot_;
  QRect bounds_;
  bool armed_ = false;
  bool dragging_ = false;
  bool dropping_ = false;
  bool cursor_overridden_ = false;
  QPointer<QLabel> drag_image_;
};

}  // namespace folio
