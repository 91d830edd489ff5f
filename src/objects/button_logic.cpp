/*
 * Holds the widget-free rules for buttons: the press, hold and release functions take a style, the
 * state saved at press and whether the pointer is inside, and return the next visual state and
 * whether Click runs. The sizing and layout functions turn measured caption, glyph and image sizes
 * into sizes and rectangles. Nothing here keeps state, so callers pass the saved state back in.
 */
#include "objects/button_logic.h"

#include <algorithm>

namespace folio {

int StateOnPress(int style) { return IsMomentary(style) ? kBtnDown : kBtnHot; }

// Dragging outside shows the state saved at press until the pointer comes back.
int StateWhileHeld(int style, int saved_state, bool inside) {
  if (!inside) return saved_state;
  return IsMomentary(style) ? kBtnDown : kBtnHot;
}

// Toggle flips between up and down; radio always ends down but clicks only if it was up. Momentary
// styles go back to the saved state inside and to up outside. A release outside never clicks.
ReleaseOutcome StateOnRelease(int style, int saved_state, bool inside) {
  switch (style) {
    case bsToggle:
      if (!inside) return {saved_state, false};
      return {saved_state == kBtnUp ? kBtnDown : kBtnUp, true};
    case bsRadio:
      if (!inside) return {saved_state, false};
      return {kBtnDown, saved_state == kBtnUp};
    default:
      return {inside ? saved_state : kBtnUp, inside};
  }
}

// Caption 40x14 below the glyph (alignment 2) gives 40x31, then 43x34 after the +3. With no
// caption, an "X" height of 14 gives 13x14, then 16x17. Each side is at least 13.
QSize ButtonAutoSize(QSize caption, bool has_caption, QSize x_size, int alignment) {
  int w, h;
  if (has_caption) {
    w = caption.width();
    h = caption.height();
    if (alignment == 2) h += 17;
    else w += 17;
  } else {
    w = 13;
    h = x_size.height();
  }
  return QSize(std::max(13, w + 3), std::max(13, h + 3));
}

// Overlay centres the image, or insets it by line plus spacing on the aligned side, and leaves the
// caption rectangle empty. Otherwise image and caption form one centred block.
ImageLayout LayOutImageAndCaption(const ImageLayoutInput& in) {
  const QRect& c = in.content;
  const int w = in.image.width(), h = in.image.height();
  const bool caption = !in.overlay && !in.caption.isEmpty();
  const int cw = caption ? in.caption.width() : 0;
  const int ch = caption ? in.caption.height() : 0;
  const int s = caption ? in.spacing : 0;
  const int mid_y = c.top() + c.height() / 2;
  ImageLayout out;
  if (in.overlay) {
    int x = c.left() + (c.width() - w) / 2;
    if (in.alignment == 1) x = c.left() + in.line + in.spacing;
    else if (in.alignment == 4) x = c.right() + 1 - in.line - in.spacing - w;
    out.image = QPoint(x, mid_y - h / 2);
    return out;
  }
  if (in.alignment == 2) {
    const int top = c.top() + (c.height() - (h + s + ch)) / 2;
    out.image = QPoint(c.left() + (c.width() - w) / 2, top);
    out.caption = QRect(c.left() + (c.width() - cw) / 2, top + h + s, cw, ch);
  } else if (in.alignment == 4) {
    const int block = cw + s + w;
    const int centre = c.left() + c.width() / 2;
    // Content 100 wide from x 0, caption 30, spacing 4, image 20: block 54, image_left = 50 + 27 -
    // 20 + 1 = 58, caption from 24.
    const int image_left = centre + block / 2 - w + 1;
    out.image = QPoint(image_left, mid_y - h / 2);
    out.caption = QRect(image_left - s - cw, mid_y - ch / 2, cw, ch);
  } else {
    const int left = c.left() + (c.width() - (w + s + cw)) / 2;
    out.image = QPoint(left, mid_y - h / 2);
    out.caption = QRect(left + w + s, mid_y - ch / 2, cw, ch);
  }
  return out;
}

QRect CaptionOnlyBox(const QRect& content, int alignment, int line, int spacing) {
  QRect box = content.adjusted(line, 0, -line, 0);
  if (alignment == 1) box.setLeft(box.left() + spacing);
  else if (alignment == 4) box.setRight(box.right() - spacing);
  return box;
}

// The glyph sits at the left edge, or the right for 4, instead of centring the block; only
// alignment 2 centres.
GlyphLayout LayOutGlyphAndCaption(const QRect& r, int g, QSize caption, int alignment,
                                  int spacing) {
  const int cw = caption.width(), ch = caption.height();
  const int mid_y = r.top() + r.height() / 2;
  GlyphLayout out;
  if (alignment == 2) {
    const int top = r.top() + (r.height() - (g + spacing + ch)) / 2;
    out.glyph = QRect(r.left() + (r.width() - g) / 2, top, g, g);
    out.caption = QRect(r.left() + (r.width() - cw) / 2, top + g + spacing, cw, ch);
  } else if (alignment == 4) {
    out.glyph = QRect(r.right() + 1 - g, mid_y - g / 2, g, g);
    out.caption = QRect(out.glyph.left() - spacing - cw, mid_y - ch / 2, cw, ch);
  } else {
    out.glyph = QRect(r.left(), mid_y - g / 2, g, g);
    out.caption = QRect(r.left() + g + spacing, mid_y - ch / 2, cw, ch);
  }
  return out;
}

}  // namespace folio
