// Where a cartoon is and which frame it shows, without widgets: the centre
// travels in a straight line from the start to the end point while the
// frame strip plays `cycles` times; a cartoon whose points are equal plays
// the strip `cycles` times on the spot. Looping starts again at the start
// point after each crossing.
#pragma once

#include <cstdint>

namespace folio {

struct CartoonPoints {
  int start_x = -1, start_y = -1, end_x = -1, end_y = -1;
};
// -1 takes the default: the cartoon crosses the middle half of a page of
// width × height at mid-height (start x a quarter of the width, start y
// half the height, end x start x + half the width, end y start y). Every
// coordinate is then kept within ±kMaxCartoonCoordinate, so that no
// position arithmetic overflows.
inline constexpr int kMaxCartoonCoordinate = 1 << 24;
CartoonPoints CartoonDefaults(CartoonPoints p, int page_width, int page_height);

class CartoonMotion {
 public:
  // `frames` and `cycles` of at least 1 (smaller values count as 1).
  CartoonMotion(const CartoonPoints& p, int frames, int cycles, bool loop);

  // The cartoon has left its path and ends (never when looping).
  bool Over() const { return !loop_ && !Inside(); }
  // A frame is drawn at the current position.
  bool Inside() const;
  int Frame() const { return frame_; }
  int X() const;  // the rounded centre
  int Y() const;
  bool Moves() const { return step_x_ != 0 || step_y_ != 0; }
  // The next frame and position (after a frame was shown and the delay).
  void Advance();

 private:
  double start_x_, start_y_;
  double x_, y_;
  double step_x_ = 0, step_y_ = 0;
  int min_x_, min_y_, max_x_, max_y_;
  int frames_, cycles_;
  bool loop_;
  int frame_ = 0;
  int passes_ = 0;
};

}  // namespace folio
