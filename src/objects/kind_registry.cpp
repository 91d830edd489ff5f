/*
 * Keeps one row pointer per object kind, indexed by the kind's value, and makes page objects from
 * those rows. The built-in registry is put together once, on first use, from each family's rows in
 * a fixed order. AddObjectKinds later changes that same registry and replaces the row of any kind
 * already present. CreateFolioObject works through a description recursively: it makes the object,
 * marks it as loading while its children are made inside it, and lets groups and containers lay
 * those children out before it sets visibility.
 */
#include "objects/kind_registry.h"

#include "objects/animator.h"
#include "objects/buttons.h"
#include "objects/folio_obj.h"
#include "objects/groups.h"
#include "objects/input_controls.h"
#include "objects/picture.h"
#include "objects/shapes.h"
#include "objects/timer_object.h"
#include "objects/text_objects.h"

namespace folio {

void ObjectKindRegistry::Add(std::span<const ObjectKindRow> rows) {
  for (const ObjectKindRow& row : rows) rows_[static_cast<size_t>(row.kind)] = &row;
}

const ObjectKindRow* ObjectKindRegistry::Find(int type) const {
  // The array is indexed only after ObjectKindOf accepts the type; a kind that was never added
  // stays a null pointer.
  return ObjectKindOf(type) ? rows_[static_cast<size_t>(type)] : nullptr;
}

namespace {
ObjectKindRegistry& Kinds() {
  static ObjectKindRegistry kinds = [] {
    ObjectKindRegistry r;
    r.Add(BaseKindRows());
    r.Add(ShapeKindRows());
    r.Add(GroupKindRows());
    r.Add(ButtonKindRows());
    r.Add(InputControlKindRows());
    r.Add(TimerKindRows());
    r.Add(TextKindRows());
    r.Add(PictureKindRows());
    r.Add(AnimatorKindRows());
    return r;
  }();
  return kinds;
}
}  // namespace

const ObjectKindRegistry& BuiltinObjectKinds() { return Kinds(); }

void AddObjectKinds(std::span<const ObjectKindRow> rows) { Kinds().Add(rows); }

TFolioObj* CreateFolioObject(const ObjectDesc& desc, QWidget* parent, QPoint origin,
                             const ObjectKindRegistry& kinds) {
  const ObjectKindRow* row = kinds.Find(desc.type);
  if (!row || !row->create) return nullptr;
  TFolioObj* obj = row->create(desc, parent, origin);
  obj->SetKindRow(row);
  obj->SetLoading(true);
  // Children get no origin because their positions are relative to the new object; a child whose
  // type has no row is skipped.
  for (const ObjectDesc& child : desc.children) CreateFolioObject(child, obj, {}, kinds);
  if (auto* repositor = qobject_cast<TFolioRepositor*>(obj)) {
    // A disabled group or container disables every object inside it.
    if (!desc.enabled)
      for (TFolioObj* child : obj->ChildObjects()) child->SetEnabledState(false);
    repositor->Realign();
  }
  // Visibility is set last, after the children and the realignment, and a never-shown row keeps
  // the object hidden whatever the description says.
  obj->setVisible(desc.visible && !row->never_shown);
  obj->SetLoading(false);
  return obj;
}

}  // namespace folio
