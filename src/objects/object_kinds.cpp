#include "objects/object_kinds.h"

#include "objects/kind_registry.h"
#include "publication/keywords.h"

namespace folio {

std::string TFolioText::Info(ObjectInfo which) const {
  if (which == ObjectInfo::kCaption) return Txt();
  return TFolioDragObj::Info(which);
}

TFolioTimer::TFolioTimer(const ObjectDesc& desc, QWidget* parent) : TFolioObj(desc, parent) {
  hide();
}

// ---- kinds ----------------------------------------------------------------

namespace {

constexpr ObjectKindRow kControlKinds[] = {
    {.kind = ObjectKind::kText, .create = CreatePlaced<TFolioText>},
    // OBJACTION= of a timer is what it runs at each interval.
    {.kind = ObjectKind::kTimer, .create = CreatePlaced<TFolioTimer>, .never_shown = true},
};

}  // namespace

std::span<const ObjectKindRow> ControlKindRows() { return kControlKinds; }

}  // namespace folio
