// Drawing pieces shared by the controls the objects draw themselves: 3-D
// frames, the push-button frame and the wash over disabled controls.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace folio {

// A 3-D frame `width` pixels wide inside `r`: `upper` along the top and
// left, `lower` along the bottom and right.
void Frame3D(QPainter& p, const QRect& r, int width, const QColor& upper, const QColor& lower);

// A push-button frame over `r` (raised, or sunken when `pressed`) with the
// inside filled with `fill`.
void ButtonFrame(QPainter& p, const QRect& r, bool pressed, const QColor& fill);

// The light wash over a disabled control: grey 192 at 165/255.
void DisabledWash(QPainter& p, const QRect& r);

}  // namespace folio
