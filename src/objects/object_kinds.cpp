#include "objects/object_kinds.h"

#include "objects/kind_registry.h"
#include "publication/keywords.h"

namespace folio {

std::string TFolioText::Info(ObjectInfo which) const {
  if (which == ObjectInfo::kCaption) return Txt();
  return TFolioDragObj::Info(which);
}

// ---- kinds ----------------------------------------------------------------

namespace {

constexpr ObjectKindRow kControlKinds[] = {
    {.kind = ObjectKind::kText, .create = CreatePlaced<TFolioText>},
};

}  // namespace

std::span<const ObjectKindRow> ControlKindRows() { return kControlKinds; }

}  // namespace folio
