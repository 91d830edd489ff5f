/*
 * Fills in default cartoon points and steps a cartoon's position and frame per tick. CartoonMotion
 * keeps a fractional position that moves by a fixed step, so that going from start to end takes
 * frames × cycles advances. The rounded position is checked against the box spanned by the two
 * points. Leaving that box ends a cartoon that does not loop, or sends a looping one back to its
 * start point.
 */
#include "media/cartoon_motion.h"

#include <algorithm>
#include <cmath>

#include "common/number_format.h"

namespace folio {

CartoonPoints CartoonDefaults(CartoonPoints p, int page_width, int page_height) {
  auto limit = [](int64_t v) {
    return int(std::clamp<int64_t>(v, -kMaxCartoonCoordinate, kMaxCartoonCoordinate));
  };
  if (p.start_x == -1) p.start_x = page_width / 4;
  if (p.start_y == -1) p.start_y = page_height / 2;
  p.start_x = limit(p.start_x);
  p.start_y = limit(p.start_y);
  // The sum is formed in 64 bits so that a start near the limit plus half a wide page cannot
  // overflow before clamping.
  p.end_x = limit(p.end_x == -1 ? int64_t{p.start_x} + page_width / 2 : p.end_x);
  p.end_y = limit(p.end_y == -1 ? p.start_y : p.end_y);
  return p;
}

CartoonMotion::CartoonMotion(const CartoonPoints& p, int frames, int cycles, bool loop)
    : start_x_(p.start_x),
      start_y_(p.start_y),
      x_(p.start_x),
      y_(p.start_y),
      min_x_(std::min(p.start_x, p.end_x)),
      min_y_(std::min(p.start_y, p.end_y)),
      max_x_(std::max(p.start_x, p.end_x)),
      max_y_(std::max(p.start_y, p.end_y)),
      frames_(std::max(1, frames)),
      cycles_(std::max(1, cycles)),
      loop_(loop) {
  // Example: start x 100, end x 300, 4 frames, 5 cycles gives count 20 and step_x 10; x reaches
  // 300 after 20 advances and stays inside, and the 21st advance gives 310, which is outside.
  const double count = double(frames_) * cycles_;
  if (p.end_x != p.start_x) step_x_ = (double(p.end_x) - p.start_x) / count;
  if (p.end_y != p.start_y) step_y_ = (double(p.end_y) - p.start_y) / count;
}

// Rounded with RoundHalfEven, then clamped to the int range before the cast.
int CartoonMotion::X() const { return static_cast<int>(std::clamp<long double>(RoundHalfEven(x_), INT32_MIN, INT32_MAX)); }
int CartoonMotion::Y() const { return static_cast<int>(std::clamp<long double>(RoundHalfEven(y_), INT32_MIN, INT32_MAX)); }

bool CartoonMotion::Inside() const {
  const int x = X(), y = Y();
  return x >= min_x_ && x <= max_x_ && y >= min_y_ && y <= max_y_;
}

void CartoonMotion::Advance() {
  ++frame_;
  // The short-circuit means passes only count when the strip wraps. With 3 frames and 2 cycles,
  // the 6th advance pushes x past max_x, so Inside turns false and a still cartoon ends.
  if (!Moves() && frame_ == frames_ && ++passes_ >= cycles_) {
    x_ = double(max_x_) + 1;  // just outside: a cartoon on the spot has played
    passes_ = 0;
  }
  if (frame_ >= frames_) frame_ = 0;
  // A looping cartoon spends one advance on the reset itself, so the start point is shown again
  // without a step.
  if (loop_ && !Inside()) {
    x_ = start_x_;
    y_ = start_y_;
  } else if (Moves()) {
    x_ += step_x_;
    y_ += step_y_;
  }
}

}  // namespace folio
