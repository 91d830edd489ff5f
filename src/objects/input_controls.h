// The input controls: edit fields, list boxes, combo boxes and track bars.
#pragma once

#include <span>

#include "objects/edit_field.h"
#include "objects/list_boxes.h"
#include "objects/track_bar.h"

namespace folio {

struct ObjectKindRow;

// The rows of the four kinds.
std::span<const ObjectKindRow> InputControlKindRows();

}  // namespace folio
