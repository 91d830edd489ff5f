/*
 * Turns measured text sizes into the message dialog's rectangles without touching any widget:
 * picture panel and prompt side by side, centred on each other vertically, then one row of
 * equal-width buttons below, and whichever of text or button row is narrower is centred in the
 * client width.
 */
#include "dialogs/message_layout.h"

#include <algorithm>

namespace folio {

MessageLayout LayOutMessage(const MessageMetrics& m) {
  MessageLayout out;
  int w = 45;
  const int h = std::max(25, m.m_height + 4);
  // One width for all buttons: the widest caption plus 16, never under 45.
  for (int cw : m.caption_widths) w = std::max(w, cw + 16);
  const int count = int(m.caption_widths.size());

  QRect panel(12, 16, m.panel.width(), m.panel.height());
  QRect prompt(panel.left() + panel.width() + 8, 14, m.prompt.width(), m.prompt.height());
  // The shorter part is centred on the taller: a 32-high panel at 16 and a 13-high prompt put the
  // prompt at 26.
  if (prompt.height() < panel.height())
    prompt.moveTop(panel.top() + panel.height() / 2 - prompt.height() / 2);
  else
    panel.moveTop(16 + prompt.height() / 2 - panel.height() / 2);

  // Too wide for the screen: the prompt is narrowed to fit and its height taken from
  // wrapped_height.
  if (m.screen_width - m.frame_width < prompt.left() + prompt.width() + 12) {
    out.wrap = true;
    prompt.setWidth(std::max(1, m.screen_width - m.frame_width - prompt.left() - 12));
    if (m.wrapped_height) prompt.setHeight(m.wrapped_height(prompt.width()));
  }

  const int bottom = std::max(panel.top() + panel.height(), prompt.top() + prompt.height());
  int row_width = 0;
  if (count > 0) {
    out.client.setHeight(bottom + h + 40);
    int x = 12;
    for (int i = 0; i < count; ++i) {
      out.buttons.emplace_back(x, bottom + 24, w, h);
      x += w + 8;
    }
    row_width = 12 + count * (w + 8) + 12;
  } else {
    out.client.setHeight(bottom + 16);
  }

  const int text_width = prompt.left() + prompt.width() + 12;
  out.client.setWidth(std::max(row_width, text_width));
  if (text_width < out.client.width()) {
    const int shift = (out.client.width() - text_width) / 2;
    panel.translate(shift, 0);
    prompt.translate(shift, 0);
  } else if (count > 0 && row_width < out.client.width()) {
    const int shift = out.client.width() / 2 - row_width / 2;
    for (QRect& b : out.buttons) b.translate(shift, 0);
  }
  out.panel = panel;
  out.prompt = prompt;
  return out;
}

}  // namespace folio
