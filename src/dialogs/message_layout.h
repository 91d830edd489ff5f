// Where the parts of the message dialog go, from the measures of its texts:
// the picture (or icon) panel, the prompt (wrapped when the dialog would be
// wider than the screen) and the row of buttons, all of one size.
#pragma once

#include <functional>
#include <vector>

#include <QRect>
#include <QSize>

namespace folio {

struct MessageMetrics {
  int m_height = 13;                  // text height of "M" in the dialog font
  std::vector<int> caption_widths;    // one per button (at most 50)
  QSize prompt;                       // the prompt on its own lines
  std::function<int(int width)> wrapped_height;  // its height wrapped at a width
  QSize panel{32, 32};                // the picture's size, or the icon's
  int screen_width = 1024;
  int frame_width = 8;                // window width - client width
};

struct MessageLayout {
  QSize client;
  QRect panel;
  QRect prompt;
  bool wrap = false;
  std::vector<QRect> buttons;
};

MessageLayout LayOutMessage(const MessageMetrics& m);

}  // namespace folio
