/*
 * Constructs the polygon and timer objects and lists their rows for the kind registry.
 */
#include "objects/object_kinds.h"

#include "objects/kind_registry.h"
#include "publication/keywords.h"

namespace folio {

TFolioPolygon::TFolioPolygon(const ObjectDesc& desc, QWidget* parent)
    : TFolioDragObj(desc, parent) {
  // The polygon's transparency is fixed at construction.
  SetFixedTransparency(true);
}

TFolioTimer::TFolioTimer(const ObjectDesc& desc, QWidget* parent) : TFolioObj(desc, parent) {
  // The timer is hidden from the start, since it has nothing to show.
  hide();
}

// ---- kinds ----------------------------------------------------------------

namespace {

// never_shown makes the show and move routines ignore the timer.
constexpr ObjectKindRow kControlKinds[] = {
    // OBJACTION= of a timer is what it runs at each interval.
    {.kind = ObjectKind::kTimer, .create = CreatePlaced<TFolioTimer>, .never_shown = true},
    {.kind = ObjectKind::kPolygon,
     .create = CreatePlaced<TFolioPolygon>,
     .click_keyword = KW_OBJACTION,
     .right_click_keyword = KW_OBJRACTION},
};

}  // namespace

std::span<const ObjectKindRow> ControlKindRows() { return kControlKinds; }

}  // namespace folio
