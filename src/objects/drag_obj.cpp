/*
 * Lets a page object be picked up with the left mouse button and dropped elsewhere in its parent.
 * A press arms the drag, and a move past the threshold starts it: a see-through snapshot label
 * then follows the pointer within bounds_. On release, Drop ends the drag and picks a target,
 * either by overlap with the named targets or by what lies under the pointer. It runs the drop
 * action, exchanging results through the DropAccept, DropX, DropY and DropTarget variables, and
 * then moves the object. The flags dragging_, armed_ and dropping_ keep these steps from
 * overlapping, and the stage knows the dragged object while a drag lasts.
 */
#include "objects/drag_obj.h"

#include <algorithm>
#include <cstdlib>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "actions/variables.h"
#include "common/codepage.h"
#include "objects/stage.h"
#include "objects/surface.h"
#include "publication/keywords.h"

namespace folio {
namespace {

// Top-left corner of `w` in the coordinates of `page` (one of its ancestors).
QPoint OffsetIn(const QWidget* page, const QWidget* w) {
  // mapTo needs page to be an ancestor of w.
  return w == page ? QPoint(0, 0) : w->mapTo(page, QPoint(0, 0));
}

std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t bar = names.find('|', start);
    // When no bar remains, substr takes the rest of the text; empty names are skipped, so "a||b|"
    // gives a and b.
    std::string name = names.substr(start, bar == std::string::npos ? bar : bar - start);
    if (!name.empty()) out.push_back(std::move(name));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

}  // namespace

TFolioDragObj::TFolioDragObj(const ObjectDesc& desc, QWidget* parent) : TFolioObj(desc, parent) {
  drag_mode_ = desc.Integer(KW_DRAGMODE, 0);
  drop_targets_ = std::string(desc.Text(KW_DROPTARGET));
  drop_action_ = std::string(desc.Text(KW_DROPACTION));
}

TFolioDragObj::~TFolioDragObj() {
  // Ending a live drag restores the override cursor, clears the stage's reference and deletes the
  // snapshot label.
  if (dragging_) EndDrag();
}

std::string TFolioDragObj::ClickAction() const {
  // Once SetClickAction has run, its text replaces the description's action, even when it is
  // empty.
  return click_action_ ? *click_action_ : TFolioObj::ClickAction();
}

std::string TFolioDragObj::RClickAction() const {
  return r_click_action_ ? *r_click_action_ : TFolioObj::RClickAction();
}

void TFolioDragObj::SetDragMode(int32_t mode) {
  drag_mode_ = mode;
  // CursorSlot depends on both the drag mode and the click action, so each of the two setters
  // refreshes the cursor.
  UpdateCursor();
}

void TFolioDragObj::SetClickAction(const std::string& text) {
  click_action_ = text;
  UpdateCursor();
}

int TFolioDragObj::CursorSlot() const {
  // A click action outranks draggability; slot 3 is also the cursor StartDrag shows for the whole
  // drag.
  if (!ClickAction().empty()) return 1;
  return Draggable() ? 3 : 2;
}

void TFolioDragObj::mousePressEvent(QMouseEvent* e) {
  TFolioObj::mousePressEvent(e);
  // No new drag is armed while one runs or while a drop action is still executing.
  if (e->button() == Qt::LeftButton && Draggable() && !dropping_ && !dragging_) {
    press_pos_ = e->position().toPoint();
    armed_ = true;
  }
}

void TFolioDragObj::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  if (!(e->buttons() & Qt::LeftButton)) return;
  const QPoint pos = e->position().toPoint();
  if (dragging_) {
    if (drag_image_) {
      QPoint p = mapToParent(pos);
      // The std::max keeps the clamp range valid when the object is wider or taller than its
      // parent; the image is then pinned to the left or top edge.
      p.setX(std::clamp(p.x(), bounds_.left(), std::max(bounds_.left(), bounds_.right())));
      p.setY(std::clamp(p.y(), bounds_.top(), std::max(bounds_.top(), bounds_.bottom())));
      drag_image_->move(p - hot_spot_);
    }
    return;
  }
  // Either axis reaching kDragThreshold starts the drag; smaller movement leaves the press a
  // possible click.
  if (armed_ && (std::abs(pos.x() - press_pos_.x()) >= kDragThreshold ||
                 std::abs(pos.y() - press_pos_.y()) >= kDragThreshold)) {
    armed_ = false;
    // The hot spot is where the object was taken, so that it follows the
    // whole movement of the pointer.
    StartDrag(press_pos_);
  }
}

bool TFolioDragObj::StartDrag(QPoint hot_spot) {
  QWidget* parent = parentWidget();
  if (!parent || width() <= 0 || height() <= 0) return false;
  // The object on white, white made see-through.
  QImage image(size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    PaintTo(p);
  }
  const QRgb white = qRgb(255, 255, 255);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] | 0xFF000000u) == white) row[x] = 0;
  }
  auto* label = new QLabel(parent);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setPixmap(QPixmap::fromImage(image));
  // On failure the label is deleted before any drag state is set, so the object stays undragged.
  if (label->pixmap().isNull()) {
    delete label;
    return false;
  }
  label->setGeometry(QRect(pos(), size()));
  label->raise();
  label->show();
  drag_image_ = label;
  hot_spot_ = hot_spot;
  QGuiApplication::setOverrideCursor(SlotCursor(3));
  // Lets EndDrag undo this single setOverrideCursor exactly once.
  cursor_overridden_ = true;
  dragging_ = true;
  if (drag_mode_ & kDragHide) {
    ShowFolioObject(this, false);
    // The recorded visible state stays true, which is how Drop knows to show the object again.
    SetVisibleStateFlag(true);
  }
  // The pointer positions, in parent coordinates, for which the whole object stays inside the
  // parent. For example, with a 400x300 parent, a 100x50 object and hot spot (10,20), bounds_ runs
  // from (10,20) to (310,270).
  bounds_ = QRect(QPoint(hot_spot.x(), hot_spot.y()),
                  QPoint(parent->width() - width() + hot_spot.x(),
                         parent->height() - height() + hot_spot.y()));
  if (Stage* stage = GetStage()) stage->SetDragObject(this);
  return true;
}

void TFolioDragObj::EndDrag() {
  if (cursor_overridden_) {
    QGuiApplication::restoreOverrideCursor();
    cursor_overridden_ = false;
  }
  if (Stage* stage = GetStage(); stage && stage->DragObject() == this)
    stage->SetDragObject(nullptr);
  dragging_ = false;
  // Deleting a null QPointer target does nothing, and the QPointer reads null afterwards.
  delete drag_image_.data();
}

void TFolioDragObj::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && dragging_) {
    e->accept();
    // Forgetting the press first keeps the base handler from turning this release into a click.
    ForgetPress(Qt::LeftButton);  // a drag ends in a drop, never a click
    Drop(mapToParent(e->position().toPoint()));
    return;
  }
  armed_ = false;
  TFolioObj::mouseReleaseEvent(e);
}

// The largest overlap wins; ties keep the earlier name, and zero overlap never wins, so the result
// is null and *rect unchanged when nothing overlaps. For the winner, *rect is the original
// rectangle shifted to lie inside the target.
TFolioObj* TFolioDragObj::PickDropTarget(const QWidget* page, const QWidget* parent,
                                         const std::string& names, QRect* rect,
                                         const QWidget* self) {
  if (!page || !parent) return nullptr;
  const QRect original = *rect;
  const QPoint parent_at = OffsetIn(page, parent);
  TFolioObj* winner = nullptr;
  long long best = 0;
  for (const std::string& name : SplitNames(names)) {
    TFolioObj* target = FindObjectByName(page, name);
    if (!target || target == self) continue;
    const QRect t(OffsetIn(page, target) - parent_at, target->size());
    const QRect overlap = t.intersected(original);
    const long long area = overlap.isEmpty() ? 0 : 1LL * overlap.width() * overlap.height();
    if (area <= best) continue;
    best = area;
    winner = target;
    QRect r = original;
    const int tr = t.x() + t.width(), tb = t.y() + t.height();
    // For example, with the target at x 100..300 and an 80-wide rect at x 250, the right edge 330
    // passes 300, so the rect moves to x 220. A rect wider than the target aligns to its left
    // edge.
    if (r.x() < t.x()) r.moveLeft(t.x());
    else if (r.x() + r.width() > tr) r.moveLeft(tr - r.width());
    if (r.y() < t.y()) r.moveTop(t.y());
    else if (r.y() + r.height() > tb) r.moveTop(tb - r.height());
    *rect = r;
  }
  return winner;
}

TFolioObj* TFolioDragObj::ObjectAt(const QWidget* page, QPoint pos, const QWidget* self) {
  if (!page) return nullptr;
  const QObjectList& kids = page->children();
  // Later children are checked first, since Qt stacks them above earlier ones, so the topmost hit
  // wins.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* w = qobject_cast<QWidget*>(*it);
    if (!w || w == self || w->isHidden() || !w->geometry().contains(pos)) continue;
    const QPoint inner = pos - w->pos();
    if (auto* obj = qobject_cast<TFolioObj*>(w)) {
      // The search goes into the object's children and returns the deepest object under the point.
      TFolioObj* deeper = ObjectAt(obj, inner, self);
      return deeper ? deeper : obj;
    }
    // A master page nested under the page holds page objects too.
    if (qobject_cast<TObjectSurface*>(w))
      if (TFolioObj* found = ObjectAt(w, inner, self)) return found;
  }
  return nullptr;
}

void TFolioDragObj::Drop(QPoint pointer) {
  // The drop action may destroy this object; self turns null then and the method stops touching
  // members.
  QPointer<TFolioDragObj> self = this;
  dropping_ = true;
  EndDrag();
  // The same clamp as during the drag, so rect is where the image was last shown.
  QPoint p(std::clamp(pointer.x(), bounds_.left(), std::max(bounds_.left(), bounds_.right())),
           std::clamp(pointer.y(), bounds_.top(), std::max(bounds_.top(), bounds_.bottom())));
  QRect rect(p - hot_spot_, size());
  TFolioObj* target = nullptr;
  bool accepted;
  TObjectSurface* page = PageSurface();
  if ((drag_mode_ & kDragToTargets) && !drop_targets_.empty()) {
    target = PickDropTarget(page, parentWidget(), drop_targets_, &rect, this);
    accepted = target != nullptr;
  } else {
    // A free drop: whatever lies under the pointer, never the object itself.
    TObjectSurface* surface = SurfaceOf(this);
    // The pointer is in parent coordinates, so the parent's offset converts it to surface
    // coordinates.
    if (surface) target = ObjectAt(surface, OffsetIn(surface, parentWidget()) + pointer, this);
    accepted = true;
  }
  int x = rect.x(), y = rect.y();
  if (!drop_action_.empty()) {
    const std::string target_name = target ? target->Name() : std::string();
    SetVariable("DropAccept", accepted ? "True" : "False");
    SetVariable("DropX", std::to_string(x));
    SetVariable("DropY", std::to_string(y));
    if (target) SetVariable("DropTarget", target_name);
    RunObjectActionNow(drop_action_, kObjRunNoPageChange, kEvDrop, ObjType(), Name());
    // The action may overwrite the variables: any text other than "true" in any case rejects the
    // drop, and an unreadable DropX or DropY keeps the computed value.
    accepted = UpperCase(GetVariable("DropAccept")) == "TRUE";
    if (std::optional<int32_t> v = ParseWholeNumber(GetVariable("DropX"))) x = *v;
    if (std::optional<int32_t> v = ParseWholeNumber(GetVariable("DropY"))) y = *v;
    SetVariable("DropAccept", "");
    SetVariable("DropX", "");
    SetVariable("DropY", "");
    if (target) SetVariable("DropTarget", "");
    if (!self) return;
  }
  if (drag_mode_ & kDragHide) {
    // True only when the object is hidden while its recorded state says visible, as StartDrag left
    // it.
    if (isVisible() != VisibleState() && !isVisible()) {
      setVisible(true);
      SetVisibleStateFlag(true);
    }
  }
  if (accepted) {
    if (drag_mode_ & kDragToFront) raise();
    MoveFolioObject(this, x, y);
  } else if (!(drag_mode_ & kDragHide)) {
    // A rejected drop moves the object to its own current position, so it stays where it was.
    MoveFolioObject(this, this->x(), this->y());
  }
  // dropping_ is cleared only while the object still exists.
  if (self) dropping_ = false;
}

}  // namespace folio
