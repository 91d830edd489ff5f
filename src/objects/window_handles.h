// Window handles that actions can hold: small numbers that stand for a
// widget for as long as it exists (never its address), and lead back to it.
#pragma once

#include <cstdint>

class QWidget;

namespace folio {

// The handle of `widget`: the same number every time for the same widget,
// never reused for another one; 0 for none.
uint32_t WindowHandleOf(QWidget* widget);

// The widget a handle stands for, or nullptr once it is gone (or for a
// number that was never a handle).
QWidget* WidgetOfHandle(uint32_t handle);

}  // namespace folio
