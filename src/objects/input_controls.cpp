/*
 * Supplies the registry rows for the edit field, list box, combo box and track bar kinds, each
 * made with CreatePlaced. The first three take keyboard focus on their hot key. The track bar row
 * keeps every default, so its hot key does nothing.
 */
#include "objects/input_controls.h"

#include "objects/kind_registry.h"

namespace folio {
namespace {

// OBJACTION= is their change action, not a click action.
constexpr ObjectKindRow kInputKinds[] = {
    {.kind = ObjectKind::kEdit,
     .create = CreatePlaced<TFolioEditField>,
     .hot_key = HotKeyAction::kFocus},
    {.kind = ObjectKind::kListBox,
     .create = CreatePlaced<TFolioListBox>,
     .hot_key = HotKeyAction::kFocus},
    {.kind = ObjectKind::kComboBox,
     .create = CreatePlaced<TFolioComboBox>,
     .hot_key = HotKeyAction::kFocus},
    {.kind = ObjectKind::kTrackBar, .create = CreatePlaced<TFolioTrackBar>},
};

}  // namespace

std::span<const ObjectKindRow> InputControlKindRows() { return kInputKinds; }

}  // namespace folio
