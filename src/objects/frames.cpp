/*
 * Draws the bevelled frames of self-drawn controls with plain fillRect calls: Frame3D lays
 * one-pixel rings inward, ButtonFrame stacks two such rings and fills what is left, and
 * DisabledWash lays a translucent grey over a control.
 */
#include "objects/frames.h"

#include <QPainter>

#include "objects/colors.h"

namespace folio {

void Frame3D(QPainter& p, const QRect& r, int width, const QColor& upper, const QColor& lower) {
  for (int i = 0; i < width; ++i) {
    const QRect f = r.adjusted(i, i, -i, -i);
    // Stops once the inset leaves nothing to draw, so a frame wider than half the rectangle ends
    // early; for a 6×6 rectangle with width 4, only rings 0, 1 and 2 are drawn.
    if (f.width() <= 0 || f.height() <= 0) break;
    p.fillRect(QRect(f.left(), f.bottom(), f.width(), 1), lower);
    p.fillRect(QRect(f.right(), f.top(), 1, f.height()), lower);
    // The upper edges are one pixel shorter, so the lower colour keeps the top-right and
    // bottom-left corner pixels.
    p.fillRect(QRect(f.left(), f.top(), f.width() - 1, 1), upper);
    p.fillRect(QRect(f.left(), f.top(), 1, f.height() - 1), upper);
  }
}

void ButtonFrame(QPainter& p, const QRect& r, bool pressed, const QColor& fill) {
  const QColor white(255, 255, 255);
  const QColor light = ColorFromWin(int32_t(0x80000016));   // 3-D light
  const QColor shadow = ColorFromWin(int32_t(0x80000010));  // button shadow
  const QColor dark = ColorFromWin(int32_t(0x80000015));    // 3-D dark shadow
  // Pressed swaps each colour pair, so the outer ring is dark on top and left and the button looks
  // sunken.
  if (pressed) {
    Frame3D(p, r, 1, dark, white);
    Frame3D(p, r.adjusted(1, 1, -1, -1), 1, shadow, light);
  } else {
    Frame3D(p, r, 1, white, dark);
    Frame3D(p, r.adjusted(1, 1, -1, -1), 1, light, shadow);
  }
  // The two rings took two pixels off each side.
  p.fillRect(r.adjusted(2, 2, -2, -2), fill);
}

void DisabledWash(QPainter& p, const QRect& r) { p.fillRect(r, QColor(192, 192, 192, 165)); }

}  // namespace folio
