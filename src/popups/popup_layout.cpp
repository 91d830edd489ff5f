/*
 * Geometry for the pop-ups without widgets: placing a window on a work area or a page, sizing and
 * shaping the balloon and its stem, sizing and placing the sticky note, sizing the menu, and
 * blending colours. The widget classes pass in measured text sizes and screen rectangles, so each
 * result depends on the arguments alone.
 */
#include "popups/popup_layout.h"

#include <algorithm>

namespace folio {

QPoint PlaceOnWorkArea(QPoint at, QSize size, const QRect& work) {
  int left = std::max(at.x(), work.left());
  int top = std::max(at.y(), work.top());
  const int work_right = work.left() + work.width();
  const int work_bottom = work.top() + work.height();
  // A window that overflows on the right or bottom is pushed back inside, but never past the left
  // or top edge, so one wider than the work area starts at its left. Example: work 0..800, width
  // 300 at x 600 gives left 500.
  if (left + size.width() > work_right) left = std::max(work.left(), work_right - size.width());
  if (top + size.height() > work_bottom) top = std::max(work.top(), work_bottom - size.height());
  return {left, top};
}

QPoint PageRelativePosition(int left, int top, QSize size, const QRect& page_area) {
  // -1 centres on the page area. Example: page 600 wide, window 200 wide gives x 200 from the
  // page's left.
  const int x = left == -1 ? page_area.width() / 2 - size.width() / 2 : left;
  const int y = top == -1 ? page_area.height() / 2 - size.height() / 2 : top;
  return page_area.topLeft() + QPoint(x, y);
}

// ---- balloon --------------------------------------------------------------------

int ClampStemOffset(int offset, int side_length) {
  // Keeps the stem's point at least 10 pixels from each end of the side, measured from its middle.
  // Example: side 100 with offset 45 gives 50+45 > 90, so the offset becomes 40; offset -45 gives
  // 5 < 10, so it becomes -40. On a side shorter than 20 the second rule wins.
  const int half = side_length / 2;
  if (half + offset > side_length - 10) offset = side_length - 10 - half;
  if (half + offset < 10) offset = 10 - half;
  return offset;
}

BalloonPlacement PlaceBalloon(QSize text, QPoint tip, QSize screen, const BalloonMetrics& m) {
  const int width = std::max(25, text.width() + 2 * m.x_offset);
  const int height = text.height() + 2 * m.y_offset + m.stem_size;
  BalloonPlacement p;
  int top = tip.y() - height;
  // The balloon sits above the tip; with no room above, it goes below the tip with its stem on
  // top. The else branch applies only when the tip itself is below the screen.
  if (top < 0) {
    p.stem = StemSide::kTop;
    top = tip.y();
  } else if (top + height > screen.height()) {
    top = screen.height() - height;
  }
  int left = tip.x() - width / 2;
  if (left + width > screen.width())
    left = screen.width() - width;
  else if (left < 0)
    left = 0;
  p.window = QRect(left, top, width, height);
  // The stem offset is the tip's distance from the window's middle, clamped. Example: width 120
  // and tip x 30 give left -30, set to 0; the offset is 30-0-60 = -30, which the clamp keeps.
  p.stem_offset = ClampStemOffset(tip.x() - left - width / 2, width);
  return p;
}

BalloonShape ShapeBalloon(QSize size, StemSide side, int stem_offset, const BalloonMetrics& m) {
  const int w = size.width(), h = size.height(), s = m.stem_size;
  // An even stem width is made odd by adding one; the value is the distance from the point to each
  // base corner along the side.
  const int half_width = m.stem_width % 2 == 0 ? m.stem_width + 1 : m.stem_width;
  const bool horizontal = side == StemSide::kTop || side == StemSide::kBottom;
  const int along = ClampStemOffset(stem_offset, horizontal ? w : h) + (horizontal ? w : h) / 2;
  BalloonShape shape;
  switch (side) {
    case StemSide::kLeft:
      shape.body = QRect(s, 0, w - s, h);
      shape.stem << QPoint(0, along) << QPoint(s, along - half_width) << QPoint(s, along + half_width);
      break;
    case StemSide::kTop:
      shape.body = QRect(0, s, w, h - s);
      shape.stem << QPoint(along, 0) << QPoint(along - half_width, s) << QPoint(along + half_width, s);
      break;
    case StemSide::kRight:
      shape.body = QRect(0, 0, w - s, h);
      // Right and bottom stems put their point on the last pixel and their base at w-s-2 or h-s-2,
      // one pixel inside the body's last column or row, so the stem overlaps the border.
      shape.stem << QPoint(w - 1, along) << QPoint(w - 1 - s - 1, along - half_width)
                 << QPoint(w - 1 - s - 1, along + half_width);
      break;
    case StemSide::kBottom:
      shape.body = QRect(0, 0, w, h - s);
      shape.stem << QPoint(along, h - 1) << QPoint(along - half_width, h - 1 - s - 1)
                 << QPoint(along + half_width, h - 1 - s - 1);
      break;
  }
  return shape;
}

// ---- sticky note ------------------------------------------------------------------

NoteSize MeasureNote(QSize text, int screen_width, const std::function<int(int)>& wrapped_height,
                     const NoteMetrics& m) {
  NoteSize n;
  int width = text.width() + 2 * m.x_offset;
  int text_height = text.height();
  n.text_width = text.width();
  // The note may be as wide as the screen less its shadow and 10 pixels. Example: screen 800,
  // shadow 4, x_offset 6: widest 786, so a 900-wide text wraps at 774.
  const int widest = screen_width - m.shadow - 10;
  if (width > widest) {
    width = widest;
    n.wraps = true;
    // Laid out at the note's own text width, so the last line is not cut.
    n.text_width = std::max(1, width - 2 * m.x_offset);
    text_height = wrapped_height ? wrapped_height(n.text_width) : text_height;
  }
  // The client height includes the shadow strip below the note.
  n.client = QSize(std::max(1, width), text_height + 2 * m.y_offset + m.shadow);
  return n;
}

QPoint PlaceNote(int left, int top, QSize client, const QRect& page_area, QSize screen) {
  QPoint p = PageRelativePosition(left, top, client, page_area);
  // Bottom overflow is checked first; when it applies, the top is not clamped afterwards.
  if (p.y() + client.height() > screen.height())
    p.setY(screen.height() - client.height());
  else if (p.y() < 0)
    p.setY(0);
  if (p.x() + client.width() > screen.width())
    p.setX(screen.width() - client.width());
  else if (p.x() < 0)
    p.setX(0);
  return p;
}

// ---- menu -------------------------------------------------------------------------

MenuSize MeasureMenu(int widest, int items, int separators, int work_height, int scroll_bar_width) {
  MenuSize m;
  // Item and separator heights are summed; the 2 and 4 added below are the frame around the list.
  const int list_height = items * kMenuItemHeight + separators * kMenuSeparatorHeight;
  m.client = QSize(2 * kMenuTextMargin + widest + 4, list_height + 2);
  // A work height of 0 sets no limit; a taller menu takes the work height and widens by the scroll
  // bar.
  if (work_height > 0 && work_height < m.client.height()) {
    m.client = QSize(m.client.width() + scroll_bar_width, work_height);
    m.scrolls = true;
  }
  return m;
}

// ---- colours ----------------------------------------------------------------------

QColor Blend(const QColor& c1, const QColor& c2, int percent) {
  // Mixes percent of c1 into c2, rounded; 100 or more returns c1 and a negative percent counts as
  // 0. Example: Blend(white, black, 40) gives (255*40+50)/100 = 102 per channel.
  if (percent >= 100) return c1;
  const int p = std::max(0, percent);
  auto mix = [p](int a, int b) { return (b * (100 - p) + a * p + 50) / 100; };
  return QColor(mix(c1.red(), c2.red()), mix(c1.green(), c2.green()), mix(c1.blue(), c2.blue()));
}

int AlphaChannel(int over, int under, int alpha) {
  if (alpha <= 0) return under;
  if (alpha >= 255) return over;
  // Alphas of 128 and above are raised by one so that the 0..255 range maps onto a 256 divisor.
  // Example: alpha 128, over 255, under 0 gives (255*129+128)/256 = 128.
  const int a = alpha >= 128 ? alpha + 1 : alpha;
  return (over * a + under * (256 - a) + 128) / 256;
}

QColor AlphaPixel(const QColor& over, const QColor& under, int alpha) {
  return QColor(AlphaChannel(over.red(), under.red(), alpha),
                AlphaChannel(over.green(), under.green(), alpha),
                AlphaChannel(over.blue(), under.blue(), alpha));
}

}  // namespace folio
