/*
 * Holds the drag object through a QPointer, so a deleted drag object reads back as nullptr.
 */
#include "objects/stage.h"

#include "objects/drag_obj.h"

namespace folio {

Stage::~Stage() = default;

TFolioDragObj* Stage::DragObject() const { return qobject_cast<TFolioDragObj*>(drag_object_); }

void Stage::SetDragObject(TFolioDragObj* obj) { drag_object_ = obj; }

}  // namespace folio
