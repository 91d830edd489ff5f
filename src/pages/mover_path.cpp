/*
 * Turns the text of a movement path into points, reads its option words and delay, and computes
 * the positions of each step toward a target. A PathLeg's constructor fixes per-step increments so
 * that the longer axis moves 2 pixels a step; Step adds them to exact doubles, rounds, and clamps
 * at the target. PathWalk decides which point of the path is the current target, either once
 * through or back and forth.
 */
#include "pages/mover_path.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "actions/expression.h"
#include "common/codepage.h"
#include "common/number_format.h"
#include "common/number_read.h"
#include "common/text.h"

namespace folio {

namespace {

// A plain integer is taken first; otherwise the field is evaluated as an expression, and a failed
// evaluation, or a value that is non-finite, fractional (such as 2.5) or outside int32, gives 0.
int32_t WholeField(std::string_view field) {
  int32_t v = 0;
  if (TryStrToInt(TrimBlanks(field), &v)) return v;
  long double value = 0;
  if (EvaluateValue(field, &value) != EvalStatus::kOk) return 0;
  if (!std::isfinite(value) || value != std::trunc(value) || value < INT32_MIN || value > INT32_MAX)
    return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t PathField(std::string_view field) {
  return std::clamp(WholeField(field), -kMaxPathCoordinate, kMaxPathCoordinate);
}

// Fields alternate x then y, so "10,20,30" gives only (10,20) and the 30 is dropped; an empty text
// is one empty field read as an x with no y, giving no points.
std::vector<PathPoint> ParseMoverPath(std::string_view text) {
  std::vector<PathPoint> points;
  size_t start = 0;
  bool have_x = false;
  int32_t x = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string_view field =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (!have_x) {
      x = PathField(field);
      have_x = true;
    } else {
      points.push_back({x, PathField(field)});
      have_x = false;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return points;
}

MoverOptions MoverOptionsOf(std::string_view options) {
  MoverOptions o;
  // Loop wins when both Loop and Wait appear; with neither, the mode stays kOnce.
  if (ContainsText(options, "Loop")) o.mode = MoverMode::kLoop;
  else if (ContainsText(options, "Wait")) o.mode = MoverMode::kWait;
  o.restore = ContainsText(options, "Restore");
  o.left_top = ContainsText(options, "LeftTop");
  return o;
}

int MoverDelay(std::string_view text) { return StrToIntDef(text, 15); }

// n is the number of 2-pixel steps along the longer axis: from (0,0) to (10,4), n is 5, inc_x 2
// and inc_y 0.8. When from equals to, n is 0 and both increments stay 0, so the leg is already
// Done.
PathLeg::PathLeg(PathPoint from, PathPoint to) : pos_(from), to_(to) {
  const double dx = std::abs(double(to.x) - from.x);
  const double dy = std::abs(double(to.y) - from.y);
  const double n = std::max(dx, dy) / 2;
  if (n > 0) {
    inc_x_ = dx / n;
    inc_y_ = dy / n;
  }
  if (to.x < from.x) inc_x_ = -inc_x_;
  if (to.y < from.y) inc_y_ = -inc_y_;
  exact_x_ = from.x;
  exact_y_ = from.y;
}

namespace {

// The rounded position on one axis, never past the target.
int32_t Axis(double exact, double inc, int32_t current, int32_t target) {
  // A zero increment means this axis already equals its target, so the current value is kept
  // instead of rounding the exact value.
  if (inc == 0) return current;
  const auto rounded = static_cast<int64_t>(RoundHalfEven(exact));
  // Clamping stops a rounded value from passing the target: from x 0 to 3 the increment is 2, so
  // the steps are 2 and then 4, clamped to 3. Rounding into int64 keeps the value from overflowing
  // before the clamp.
  const int64_t limited = inc > 0 ? std::min<int64_t>(rounded, target) : std::max<int64_t>(rounded, target);
  return static_cast<int32_t>(limited);
}

}  // namespace

PathPoint PathLeg::Step() {
  // Once Done, Step keeps returning the target, so a loop that calls Step until Done ends.
  if (Done()) return pos_;
  exact_x_ += inc_x_;
  exact_y_ += inc_y_;
  pos_.x = Axis(exact_x_, inc_x_, pos_.x, to_.x);
  pos_.y = Axis(exact_y_, inc_y_, pos_.y, to_.y);
  return pos_;
}

std::vector<PathPoint> LegPositions(PathPoint from, PathPoint to) {
  std::vector<PathPoint> out;
  PathLeg leg(from, to);
  while (!leg.Done()) out.push_back(leg.Step());
  return out;
}

void PathWalk::Advance() {
  if (Over()) return;
  // With loop, reaching either end flips the direction without moving, so the end point is current
  // twice. With 3 points the walk is 0,1,2,2,1,0,0,1,... Without loop, index -1 makes Over true.
  const long next = forward_ ? index_ + 1 : index_ - 1;
  if (next >= 0 && size_t(next) < count_) {
    index_ = next;
  } else if (loop_) {
    forward_ = !forward_;  // the end point again, then back toward its neighbour
  } else {
    index_ = -1;
  }
}

}  // namespace folio
