// A push button's pictures: the picture of a state with its transparent
// colour keyed out.
#pragma once

#include <cstdint>

#include <QImage>

namespace folio {

struct ButtonImage {
  QImage picture;
  int frame = -1;      // library picture: the frame to show (0 normal, 1 hot, 2 pressed)
  bool keyed = false;  // pixels were made see-through (a colour, or the picture's alpha)
};

// `source` with the pixels of `color` made see-through: the "default"
// colour keys the picture's bottom-left pixel, "none" keeps every pixel; a
// picture with an alpha channel keeps its own. Null for a null source.
QImage KeyTransparentColor(const QImage& source, int32_t color, bool* keyed = nullptr);

// The library frame of a visual state: normal for up, hot for hot, pressed
// for down.
int LibraryFrame(int state);

}  // namespace folio
