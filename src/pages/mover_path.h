// The arithmetic of MoveObjectAlongPath, without widgets: the path text read
// into points, the options, and the positions of each step toward a point.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace folio {

struct PathPoint {
  int32_t x = 0, y = 0;
  bool operator==(const PathPoint&) const = default;
};

// One field of a path: a whole number, else the value of an arithmetic
// expression when that is a whole number, else 0; kept within
// ±kMaxPathCoordinate so that no position arithmetic overflows.
inline constexpr int32_t kMaxPathCoordinate = 1 << 24;
int32_t PathField(std::string_view field);

// "x1,y1,x2,y2,...": every complete pair becomes a point (a trailing x
// without y is dropped).
std::vector<PathPoint> ParseMoverPath(std::string_view text);

enum class MoverMode { kOnce = 0, kWait = 1, kLoop = 2 };

struct MoverOptions {
  MoverMode mode = MoverMode::kOnce;
  bool restore = false;   // back to the start position at the end
  bool left_top = false;  // the path gives the top-left corner, not the centre
};
// "Loop", else "Wait"; "Restore"; "LeftTop" (substrings, case ignored).
MoverOptions MoverOptionsOf(std::string_view options);

// The pause after each step in ms: the text as a whole number, 15 when it is
// not one.
int MoverDelay(std::string_view text);

// One leg of a movement, from the current position to a target: the longer
// axis advances 2 pixels a step, the other in proportion; positions are
// rounded with halves to even and never pass the target on either axis.
class PathLeg {
 public:
  PathLeg() = default;
  PathLeg(PathPoint from, PathPoint to);
  bool Done() const { return pos_ == to_; }
  PathPoint Position() const { return pos_; }
  PathPoint Target() const { return to_; }
  // The next position (the target once Done).
  PathPoint Step();

 private:
  PathPoint pos_, to_;
  double exact_x_ = 0, exact_y_ = 0;
  double inc_x_ = 0, inc_y_ = 0;
};

// Every position a leg passes through after `from`, up to `to` (tests).
std::vector<PathPoint> LegPositions(PathPoint from, PathPoint to);

// The order in which a movement visits the points of its path: first to
// last, and when looping back and forth (the point it turns at is visited
// twice, the second time without any step).
class PathWalk {
 public:
  PathWalk(size_t count, bool loop) : count_(count), loop_(loop) {}
  bool Over() const { return index_ < 0 || size_t(index_) >= count_; }
  size_t Current() const { return size_t(index_); }
  void Advance();

 private:
  size_t count_;
  bool loop_;
  long index_ = 0;
  bool forward_ = true;
};

}  // namespace folio
