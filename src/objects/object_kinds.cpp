#include "objects/object_kinds.h"

#include "objects/kind_registry.h"
#include "publication/keywords.h"

namespace folio {

TFolioCheckBox::TFolioCheckBox(const ObjectDesc& desc, QWidget* parent)
    : TFolioButton(desc, parent) {
  SetFixedTransparency(true);
}

TFolioRadioBtn::TFolioRadioBtn(const ObjectDesc& desc, QWidget* parent)
    : TFolioButton(desc, parent) {
  SetFixedTransparency(true);
}

TFolioPolygon::TFolioPolygon(const ObjectDesc& desc, QWidget* parent)
    : TFolioDragObj(desc, parent) {
  SetFixedTransparency(true);
}

TFolioTimer::TFolioTimer(const ObjectDesc& desc, QWidget* parent) : TFolioObj(desc, parent) {
  hide();
}

// ---- kinds ----------------------------------------------------------------

namespace {

constexpr ObjectKindRow kControlKinds[] = {
    {.kind = ObjectKind::kPushButton,
     .create = CreatePlaced<TFolioPushBtn>,
     .click_keyword = KW_OBJACTION,
     .right_click_keyword = KW_OBJRACTION,
     .hot_key = HotKeyAction::kClick},
    {.kind = ObjectKind::kText, .create = CreatePlaced<TFolioText>},
    {.kind = ObjectKind::kCheckBox,
     .create = CreatePlaced<TFolioCheckBox>,
     .click_keyword = KW_OBJACTION,
     .hot_key = HotKeyAction::kClick},
    {.kind = ObjectKind::kRadioButton,
     .create = CreatePlaced<TFolioRadioBtn>,
     .click_keyword = KW_OBJACTION,
     .hot_key = HotKeyAction::kClick},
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
