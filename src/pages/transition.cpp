/*
 * Plans and draws the frames of each built-in page transition by copying, scaling or blending
 * 32-bit pixels of an old and a new image. The TransitionFrames constructor converts both images
 * to RGB32 at the old image's size and calls Plan. Plan fills pauses_ with one pause per frame
 * plus a closing zero-pause frame, and sets the state each effect needs (growth steps, block
 * order, page-turn steps). Draw takes a canvas that holds the previous frame and paints frame k
 * onto it, so frames must be drawn in order starting from a copy of the old image. Frame replays
 * that order when a single frame is needed. The free functions turn names and option text into
 * effect numbers and speeds.
 */
#include "pages/transition.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>

#include <QPainter>
#include <QPainterPath>

#include "common/codepage.h"
#include "common/number_read.h"

namespace folio {

namespace {

// Indexed by the TransitionEffect values, so entry i must stay the name of effect i;
// BuiltinEffectIndex and BuiltinEffectName both rely on this order.
const char* const kEffectNames[kBuiltinEffectCount] = {
    "None",          "Dissolve",       "Slide Left",       "Slide Right",      "Slide Up",
    "Slide Down",    "Explode",        "Implode",          "Weave Horizontal", "Weave Vertical",
    "Split Horizontal", "Split Vertical", "Wipe Left",     "Wipe Right",       "Wipe Up",
    "Wipe Down",     "Circle",         "Grow",             "Blocks",           "Checkerboard",
    "Block Dissolve", "Fade",          "Transparent",      "Page Turn",
};

// Indexed as [set][step][row]. Draw reads step k of the set for Dissolve or Block Dissolve, and
// DitherPattern hands out one step's eight row bytes.
const unsigned char kDither[2][8][8] = {
    {
        {0xFF, 0xFF, 0x77, 0xFF, 0xFF, 0xFF, 0x77, 0xFF},
        {0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF},
        {0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF},
        {0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55, 0xEE},
        {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
        {0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11, 0xAA},
        {0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA},
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    },
    {
        {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x3F, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x0F, 0x0F, 0x0F, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x07, 0x07, 0x07, 0x07, 0x07, 0xFF, 0xFF, 0xFF},
        {0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0xFF, 0xFF},
        {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF},
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    },
};

// Rounds up, for example CeilDiv(17, 8) = (17 + 7) / 8 = 3. A non-positive divisor gives 0 steps
// instead of dividing by zero.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

// Copies `r` (clipped to the canvas) from `src` into `dst` at the same place.
void CopyRect(QImage& dst, const QImage& src, QRect r) {
  // Clips to the destination only, so `src` must be at least as large as `dst`. Here both are the
  // frames' images at the same size.
  r &= dst.rect();
  if (r.isEmpty()) return;
  // Four bytes per pixel, which holds because Draw keeps the canvas in Format_RGB32 and both
  // stored images are converted to it.
  const size_t bytes = size_t(r.width()) * 4;
  for (int y = r.top(); y <= r.bottom(); ++y)
    std::memcpy(reinterpret_cast<QRgb*>(dst.scanLine(y)) + r.left(),
                reinterpret_cast<const QRgb*>(src.constScanLine(y)) + r.left(), bytes);
}

// Copies the `src_x`.. columns of `src` row `src_y` to `dst` row `dst_y` at `dst_x`.
void CopyRun(QImage& dst, int dst_x, int dst_y, const QImage& src, int src_x, int src_y,
             int width) {
  // Does no clipping; callers pass columns and rows already inside both images.
  if (width <= 0) return;
  std::memcpy(reinterpret_cast<QRgb*>(dst.scanLine(dst_y)) + dst_x,
              reinterpret_cast<const QRgb*>(src.constScanLine(src_y)) + src_x,
              size_t(width) * 4);
}

// Draws the columns [sx, sx + sw) of `src` squeezed or stretched into the
// columns [dx, dx + dw) of `dst` (whole height).
void ScaleColumns(QImage& dst, int dx, int dw, const QImage& src, int sx, int sw) {
  if (dw <= 0 || sw <= 0) return;
  // Builds the nearest-neighbour column map once and uses it on every row. For example, with dw =
  // 299 and sw = 320, output column 298 reads source column sx + 298 * 320 / 299 = sx + 318.
  std::vector<int> map(static_cast<size_t>(dw));
  for (int i = 0; i < dw; ++i) map[size_t(i)] = sx + int((int64_t(i) * sw) / dw);
  // Walks the rows of `dst`, so `src` needs at least as many rows.
  for (int y = 0; y < dst.height(); ++y) {
    QRgb* out = reinterpret_cast<QRgb*>(dst.scanLine(y)) + dx;
    const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int i = 0; i < dw; ++i) out[i] = in[map[size_t(i)]];
  }
}

}  // namespace

// Linear search that returns the first entry SameText matches, so the result is always a valid
// TransitionEffect value or -1.
int BuiltinEffectIndex(std::string_view name) {
  for (int i = 0; i < kBuiltinEffectCount; ++i)
    if (SameText(name, kEffectNames[i])) return i;
  return -1;
}

const char* BuiltinEffectName(int effect) {
  return effect >= 0 && effect < kBuiltinEffectCount ? kEffectNames[effect] : "";
}

// Returns 5 when the option text is no number. Otherwise it clamps to 0..10 and then truncates, so
// "3.7" gives 3, "12" gives 10 and "-2" gives 0.
int EffectSpeed(std::string_view options) {
  double v = 0;
  if (!ReadDecimalFloat(options, &v)) return 5;
  return static_cast<int>(std::clamp(v, 0.0, 10.0));
}

GrowthSteps ComputeGrowthSteps(int width, int height, int speed) {
  GrowthSteps g;
  // The vertical step runs from 4 pixels (speed 10) to 14 pixels (speed 0).
  g.vertical = 14 - std::clamp(speed, 0, 10);
  // Counts whole vertical steps in the height. For example, height 300 at speed 5 gives step 9 and
  // 33 rows.
  const int rows = height / g.vertical;
  // With height 8 at speed 5, rows is 0 and `ok` stays false. Growth effects then cannot run, and
  // this also keeps the next line from dividing by zero.
  if (width <= 0 || rows <= 0) return g;  // lower than one step: no division
  // Continuing the example, width 400 gives 400 / 33 = 12 pixels per step. Both axes then need
  // about the same number of steps.
  g.horizontal = std::max(1, width / rows);
  g.ok = true;
  return g;
}

const unsigned char* DitherPattern(int set, int step) {
  // Anything outside the two sets or the eight steps gives nullptr rather than reading past the
  // table.
  if (set < 0 || set > 1 || step < 0 || step > 7) return nullptr;
  return kDither[set][step];
}

// ---- TransitionFrames ----------------------------------------------------------

TransitionFrames::TransitionFrames(int effect, int speed, int direction, const QImage& old_image,
                                   const QImage& new_image)
    : effect_(effect), speed_(std::clamp(speed, 0, 10)), direction_(direction) {
  // With either image null, ok_ stays false and pauses_ stays empty, so Count() is 0 and nothing
  // is drawn.
  if (old_image.isNull() || new_image.isNull()) return;
  old_ = old_image.convertToFormat(QImage::Format_RGB32);
  // Uses QImage::scaled with its default of ignoring aspect ratio, so the new image is stretched
  // to exactly the old size. Draw's pixel copies assume the two sizes match.
  new_ = new_image.size() == old_image.size()
             ? new_image.convertToFormat(QImage::Format_RGB32)
             : new_image.scaled(old_image.size()).convertToFormat(QImage::Format_RGB32);
  w_ = old_.width();
  h_ = old_.height();
  // Plan runs only for known effects and may still clear ok_, which happens for growth effects on
  // a too-low area.
  ok_ = effect >= 0 && effect < kBuiltinEffectCount;
  if (ok_) Plan();
}

// Picks a frame count and pause for each effect and stores main_steps_ and pauses_. Page Turn
// fills pauses_ itself and returns early. None and Transparent get zero main steps, so their only
// frame is the final copy.
void TransitionFrames::Plan() {
  const int s = speed_;
  int steps = 0;
  int pause = 0;
  switch (effect_) {
    case kEffectNone:
    case kEffectTransparent:
      break;
    case kEffectDissolve:
    case kEffectBlockDissolve:
      steps = 8;
      // Eight steps, one per dither pattern of the chosen set; Draw indexes the pattern with k.
      pause = s * 10;
      break;
    case kEffectSlideLeft:
    case kEffectSlideRight:
    case kEffectWipeLeft:
    case kEffectWipeRight:
      // One frame for each (14 - speed) pixels of the width. For example, w = 640 at speed 5 gives
      // CeilDiv(640, 9) = 72 frames of 7 ms each.
      steps = CeilDiv(w_, 14 - s);
      pause = s + 2;
      break;
    case kEffectSlideUp:
    case kEffectSlideDown:
    case kEffectWipeUp:
    case kEffectWipeDown:
      steps = CeilDiv(h_, 14 - s);
      pause = effect_ == kEffectSlideUp ? s + 3 : s + 2;
      break;
    case kEffectExplode:
    case kEffectImplode:
    case kEffectCircle:
    case kEffectGrow: {
      // Draw's GrowRect and ImplodeHole use the steps stored here, so they must be set before the
      // step count is searched for below.
      growth_ = ComputeGrowthSteps(w_, h_, s);
      if (!growth_.ok) {
        ok_ = false;
        return;
      }
      pause = s;
      if (effect_ == kEffectImplode) {
        // Finds the first step at which the hole has closed in both directions. That frame draws
        // the whole new image, and the frames before it shrink the hole.
        for (steps = 1;; ++steps) {
          QRect hole = ImplodeHole(steps - 1);
          if (hole.width() <= 0 && hole.height() <= 0) break;
        }
      } else {
        // Circle grows its ellipse inside a rectangle that is a quarter larger on each side, so
        // the ellipse reaches past the canvas corners when it stops.
        const QRect bounds = effect_ == kEffectCircle
                                 ? QRect(0, 0, w_, h_).adjusted(-(w_ / 4), -(h_ / 4), w_ / 4, h_ / 4)
                                 : QRect(0, 0, w_, h_);
        // Counts frames until GrowRect reaches the bounds. For example, at 400 x 300 with steps 12
        // and 9, frame 0 is the 24 x 18 rectangle around (200, 150).
        for (steps = 1; GrowRect(steps - 1, bounds) != bounds; ++steps) {
        }
      }
      break;
    }
    case kEffectWeaveHorizontal:
      steps = std::max(1, CeilDiv(w_, 10));
      pause = 2 * s;
      break;
    case kEffectWeaveVertical:
      steps = std::max(1, CeilDiv(h_, 10));
      pause = 2 * s;
      break;
    case kEffectSplitHorizontal:
    case kEffectSplitVertical: {
      const bool horiz = effect_ == kEffectSplitHorizontal;
      const int extent = horiz ? w_ : h_;
      // Horizontal splits move (10 - speed) / 2 + 4 pixels per side per step, which is 6 at speed
      // 5. Vertical splits move 14 - speed pixels.
      const int t = horiz ? (10 - s) / 2 + 4 : 14 - s;
      int start = extent / 2, size = 0;
      // Simulates the band that Draw computes from k. For example, w = 640 with t = 6 reaches
      // start 0 after 54 steps, since 320 / 6 rounds up to 54.
      while (!(start == 0 || size >= extent)) {
        start = std::max(0, start - t);
        size = std::min(extent, size + 2 * t);
        ++steps;
      }
      pause = 2 * s;
      break;
    }
    case kEffectBlocks:
    case kEffectCheckerboard: {
      blocks_x_ = CeilDiv(w_, 8);
      blocks_y_ = CeilDiv(h_, 8);
      // Edge blocks may be partial; CopyRect clips them. For example, 640 x 480 gives 80 x 60 =
      // 4800 blocks.
      const int n = blocks_x_ * blocks_y_;
      if (effect_ == kEffectBlocks) {
        block_order_.resize(size_t(n));
        std::iota(block_order_.begin(), block_order_.end(), 0);
        // The seed depends only on the block count, so an area of a given size always gets the
        // same shuffled order. The loop is a Fisher–Yates shuffle.
        std::mt19937 rng(uint32_t(n) * 2654435761u);
        for (int i = n - 1; i > 0; --i)
          std::swap(block_order_[size_t(i)], block_order_[size_t(rng() % uint32_t(i + 1))]);
        // Ten blocks per frame, so 4800 blocks need 480 frames.
        steps = CeilDiv(n, 10);
      } else {
        // Two passes over the block rows, each pass filling alternate cells of every row.
        steps = 2 * blocks_y_;
      }
      pause = s + 1;
      break;
    }
    case kEffectFade:
      steps = 7;
      pause = s * 10;
      break;
    case kEffectPageTurn: {
      const int cx = w_ / 2;
      // Pixels the fold moves per frame. For example, w = 640 at speed 5 gives 320 / 15 = 21.
      page_step_ = std::max(1, (w_ / 2) / (s + 10));
      // Forward turns fold the right half and then unfold into the left; backward turns do the
      // reverse. For odd widths the two halves differ by one column.
      const int fold_extent = direction_ >= 0 ? w_ - cx : cx;
      const int unfold_extent = direction_ >= 0 ? cx : w_ - cx;
      // With the example, 320 columns at 21 per step give 16 fold frames and 16 unfold frames.
      fold_steps_ = CeilDiv(fold_extent, page_step_);
      const int unfold_steps = CeilDiv(unfold_extent, page_step_);
      main_steps_ = fold_steps_ + unfold_steps;
      // The pauses shrink by 2 ms during the fold and grow by 2 ms during the unfold, so the turn
      // speeds up towards the centre line. With 16 + 16 steps from 30 ms the pauses run 30, 28 …
      // 0, then 2, 4 … 32.
      int p = 2 * (s + 10);
      for (int k = 0; k < fold_steps_; ++k) {
        pauses_.push_back(p);
        p = std::max(0, p - 2);
      }
      for (int k = 0; k < unfold_steps; ++k) {
        p += 2;
        pauses_.push_back(p);
      }
      // Page Turn returns before the shared code below, so it adds its own closing frame and sets
      // main_steps_ itself.
      pauses_.push_back(0);  // the final copy
      return;
    }
  }
  // Draw treats every frame index from main_steps_ on as the final full copy.
  main_steps_ = steps;
  pauses_.assign(size_t(steps), pause);
  // Every effect ends with a copy of the whole new image, so that no effect
  // leaves a strip of the old page behind (odd sizes, clamped strips).
  pauses_.push_back(0);
}

// Indexes outside the frames give no pause.
int TransitionFrames::PauseMs(int k) const {
  return k >= 0 && k < Count() ? pauses_[size_t(k)] : 0;
}

// For example, Slide at 640 wide and speed 5 gives 72 × 7 + 0 = 504 ms.
int TransitionFrames::TotalPauseMs() const {
  return std::accumulate(pauses_.begin(), pauses_.end(), 0);
}

// A rectangle centred on the canvas centre that grows by one horizontal and one vertical step per
// frame, clipped to `bounds`. The 64-bit arithmetic keeps step × size from overflowing.
QRect TransitionFrames::GrowRect(int step, const QRect& bounds) const {
  const int cx = w_ / 2, cy = h_ / 2;
  const int64_t dx = int64_t(step + 1) * growth_.horizontal;
  const int64_t dy = int64_t(step + 1) * growth_.vertical;
  const int l = int(std::max<int64_t>(bounds.left(), cx - dx));
  const int r = int(std::min<int64_t>(bounds.right() + 1, cx + dx));
  const int t = int(std::max<int64_t>(bounds.top(), cy - dy));
  const int b = int(std::min<int64_t>(bounds.bottom() + 1, cy + dy));
  // The edges computed above are exclusive, so 1 is subtracted to turn them into QRect's inclusive
  // corners.
  return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

// The old image still shown in the middle while Implode closes in: each frame takes one growth
// step more off every side.
QRect TransitionFrames::ImplodeHole(int step) const {
  const int64_t dx = int64_t(step + 1) * growth_.horizontal;
  const int64_t dy = int64_t(step + 1) * growth_.vertical;
  // For example, w = 400 with dx = 12 gives a hole from column 12 up to 388, which is 376 columns
  // wide.
  const int l = int(std::min<int64_t>(w_, dx));
  const int r = int(std::max<int64_t>(0, w_ - dx));
  const int t = int(std::min<int64_t>(h_, dy));
  const int b = int(std::max<int64_t>(0, h_ - dy));
  // Width and height may be negative: the hole has closed in that direction.
  return QRect(l, t, r - l, b - t);
}

void TransitionFrames::DrawThroughRect(QImage& canvas, const QRect& r) const {
  CopyRect(canvas, new_, r);
}

void TransitionFrames::Draw(QImage& canvas, int k) const {
  // Draws nothing for an out-of-range frame or a canvas of another size, because the pixel copies
  // below index both images with the canvas's coordinates.
  if (k < 0 || k >= Count() || canvas.size() != old_.size()) return;
  // The raw 4-byte row copies below need RGB32. Assigning the converted image replaces the
  // caller's canvas.
  if (canvas.format() != QImage::Format_RGB32) canvas = canvas.convertToFormat(QImage::Format_RGB32);
  // The closing frame and any frame past main_steps_ is the exact new image, whatever the effect
  // left before it.
  if (k >= main_steps_) {
    canvas = new_.copy();
    return;
  }
  const int s = speed_;
  switch (effect_) {
    case kEffectDissolve:
    case kEffectBlockDissolve: {
      // Incremental: each step only adds new pixels, so the canvas must already hold frame k - 1.
      const unsigned char* pat = kDither[effect_ == kEffectDissolve ? 0 : 1][k];
      for (int y = 0; y < h_; ++y) {
        // The pattern's rows are stored bottom row first, hence 7 - (y & 7). A row of all ones
        // keeps the whole row, so it is skipped.
        const unsigned char row = pat[7 - (y & 7)];
        if (row == 0xFF) continue;
        QRgb* out = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        const QRgb* in = reinterpret_cast<const QRgb*>(new_.constScanLine(y));
        for (int x = 0; x < w_; ++x)
          if (!((row >> (7 - (x & 7))) & 1)) out[x] = in[x];
      }
      break;
    }
    case kEffectSlideLeft:
    case kEffectSlideRight: {
      // Slides redraw every row in full, so they do not depend on the previous frame. The offset
      // is capped at the width, so the last steps show the whole new image.
      const int o = std::min(w_, (k + 1) * (14 - s));
      for (int y = 0; y < h_; ++y) {
        if (effect_ == kEffectSlideLeft) {
          // Slide Left moves the old image left by o and brings in the new image's first o columns
          // at the right. Slide Right mirrors this.
          CopyRun(canvas, 0, y, old_, o, y, w_ - o);
          CopyRun(canvas, w_ - o, y, new_, 0, y, o);
        } else {
          CopyRun(canvas, 0, y, new_, w_ - o, y, o);
          CopyRun(canvas, o, y, old_, 0, y, w_ - o);
        }
      }
      break;
    }
    case kEffectSlideUp:
    case kEffectSlideDown: {
      // Slide Up shows old rows y + o at the top and the new image's first o rows at the bottom.
      // Slide Down puts the new image's last o rows on top.
      const int o = std::min(h_, (k + 1) * (14 - s));
      for (int y = 0; y < h_; ++y) {
        if (effect_ == kEffectSlideUp) {
          if (y < h_ - o) CopyRun(canvas, 0, y, old_, 0, y + o, w_);
          else CopyRun(canvas, 0, y, new_, 0, y - (h_ - o), w_);
        } else {
          if (y < o) CopyRun(canvas, 0, y, new_, 0, h_ - o + y, w_);
          else CopyRun(canvas, 0, y, old_, 0, y - o, w_);
        }
      }
      break;
    }
    case kEffectWipeLeft:
    case kEffectWipeRight: {
      // Wipes redraw the whole strip from the edge each frame, which also covers any rows the
      // previous frame left.
      const int o = std::min(w_, (k + 1) * (14 - s));
      DrawThroughRect(canvas, effect_ == kEffectWipeLeft ? QRect(w_ - o, 0, o, h_)
                                                         : QRect(0, 0, o, h_));
      break;
    }
    case kEffectWipeUp:
    case kEffectWipeDown: {
      const int o = std::min(h_, (k + 1) * (14 - s));
      DrawThroughRect(canvas, effect_ == kEffectWipeUp ? QRect(0, h_ - o, w_, o)
                                                       : QRect(0, 0, w_, o));
      break;
    }
    case kEffectExplode:
      // Copies the new image through the growing central rectangle.
      DrawThroughRect(canvas, GrowRect(k, QRect(0, 0, w_, h_)));
      break;
    case kEffectImplode: {
      const QRect hole = ImplodeHole(k);
      // Once the hole has closed in either direction, the whole new image is shown. The four
      // copies below would otherwise get negative sizes.
      if (hole.width() <= 0 || hole.height() <= 0) {
        DrawThroughRect(canvas, QRect(0, 0, w_, h_));
        break;
      }
      // Fills the top band, the bottom band, and the columns left and right of the hole with the
      // new image, leaving only the hole showing the old one.
      DrawThroughRect(canvas, QRect(0, 0, w_, hole.top()));
      DrawThroughRect(canvas, QRect(0, hole.bottom() + 1, w_, h_ - hole.bottom() - 1));
      DrawThroughRect(canvas, QRect(0, hole.top(), hole.left(), hole.height()));
      DrawThroughRect(canvas, QRect(hole.right() + 1, hole.top(), w_ - hole.right() - 1,
                                    hole.height()));
      break;
    }
    case kEffectCircle: {
      // These must be the same bounds Plan used, or the number of frames would not match the
      // ellipse's growth.
      const QRect bounds = QRect(0, 0, w_, h_).adjusted(-(w_ / 4), -(h_ / 4), w_ / 4, h_ / 4);
      QPainterPath ellipse;
      ellipse.addEllipse(QRectF(GrowRect(k, bounds)));
      QPainter p(&canvas);
      // Draws the whole new image clipped to the ellipse; since the ellipse only grows, the frames
      // build up on each other.
      p.setClipPath(ellipse);
      p.drawImage(0, 0, new_);
      break;
    }
    case kEffectGrow: {
      QPainter p(&canvas);
      // Unlike Explode, this draws the whole new image scaled down into the growing rectangle
      // rather than revealing it in place.
      p.drawImage(GrowRect(k, QRect(0, 0, w_, h_)), new_);
      break;
    }
    case kEffectWeaveHorizontal:
    case kEffectWeaveVertical: {
      const bool horiz = effect_ == kEffectWeaveHorizontal;
      const int run_extent = horiz ? w_ : h_;
      // Bands are 10 pixels across. One more band than the whole bands covers any remainder, and
      // CopyRect clips the excess. For example, h = 305 gives 31 bands covering 310 rows.
      const int bands = std::max(1, (horiz ? h_ : w_) / 10) + 1;
      // Each band's run grows by 10 pixels per frame. This matches Plan's CeilDiv(extent, 10)
      // frames.
      const int r = std::min(run_extent, 10 * (k + 1));
      for (int j = 0; j < bands; ++j) {
        // First, third... band from the far edge, second, fourth... from the near one.
        const int from = (j % 2 == 0) ? run_extent - r : 0;
        DrawThroughRect(canvas, horiz ? QRect(from, 10 * j, r, 10) : QRect(10 * j, from, 10, r));
      }
      break;
    }
    case kEffectSplitHorizontal:
    case kEffectSplitVertical: {
      const bool horiz = effect_ == kEffectSplitHorizontal;
      const int extent = horiz ? w_ : h_;
      const int t = horiz ? (10 - s) / 2 + 4 : 14 - s;
      // The same formula as Plan's loop. For example, k = 0, w = 640, t = 6 gives a 12-pixel band
      // starting at 314.
      const int start = std::max(0, extent / 2 - (k + 1) * t);
      const int size = std::min(extent, (k + 1) * 2 * t);
      DrawThroughRect(canvas, horiz ? QRect(start, 0, size, h_) : QRect(0, start, w_, size));
      break;
    }
    case kEffectBlocks: {
      const int n = int(block_order_.size());
      // Frame k reveals the block-order entries 10k to 10k + 9, fewer on the last frame.
      for (int i = 10 * k; i < std::min(n, 10 * (k + 1)); ++i) {
        const int b = block_order_[size_t(i)];
        // Block b lies in column b % blocks_x_ and row b / blocks_x_ of the 8 x 8 grid; CopyRect
        // clips blocks at the right and bottom edges.
        DrawThroughRect(canvas, QRect((b % blocks_x_) * 8, (b / blocks_x_) * 8, 8, 8));
      }
      break;
    }
    case kEffectCheckerboard: {
      // Frames 0 to blocks_y_ - 1 are pass 0 and fill the cells whose row + column is even. The
      // next blocks_y_ frames fill the odd cells.
      const int pass = k / blocks_y_;
      const int row = k % blocks_y_;
      for (int c = 0; c < blocks_x_; ++c)
        if ((row + c) % 2 == pass) DrawThroughRect(canvas, QRect(c * 8, row * 8, 8, 8));
      break;
    }
    case kEffectFade: {
      // Mixing weight out of 255: 32, 64 … 224 over the seven frames. The final copy supplies full
      // weight.
      const int o = 32 * (k + 1);
      for (int y = 0; y < h_; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        const QRgb* a = reinterpret_cast<const QRgb*>(old_.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(new_.constScanLine(y));
        for (int x = 0; x < w_; ++x) {
          // Rounded blend. For example, from 0 to 255 at o = 32 gives (8160 + 127) / 255 = 32.
          auto mix = [o](int from, int to) { return (from * (255 - o) + to * o + 127) / 255; };
          out[x] = qRgb(mix(qRed(a[x]), qRed(b[x])), mix(qGreen(a[x]), qGreen(b[x])),
                        mix(qBlue(a[x]), qBlue(b[x])));
        }
      }
      break;
    }
    case kEffectPageTurn:
      // Page Turn redraws the whole canvas each frame, so it does not depend on the previous
      // frame.
      DrawPageTurn(canvas, k);
      break;
    default:
      canvas = new_.copy();
      break;
  }
}

// Draws one page-turn frame from scratch: unchanged halves are copied from the old or new image,
// and the moving half is squeezed or stretched with ScaleColumns about the centre column cx.
void TransitionFrames::DrawPageTurn(QImage& canvas, int k) const {
  const int cx = w_ / 2;
  // The right half's width, which is one column more than cx when the width is odd.
  const int rw = w_ - cx;
  const bool forward = direction_ >= 0;
  auto copy_cols = [&](const QImage& src, int x0, int x1) {
    CopyRect(canvas, src, QRect(x0, 0, x1 - x0, h_));
  };
  // Fold frames come first and squeeze the old half towards the centre line. The rest unfold the
  // new half away from it.
  if (k < fold_steps_) {
    if (forward) {
      // The old right half folds towards the centre line over the new one.
      const int wsq = std::max(0, rw - (k + 1) * page_step_);
      copy_cols(old_, 0, cx);
      ScaleColumns(canvas, cx, wsq, old_, cx, rw);
      copy_cols(new_, cx + wsq, w_);
    } else {
      const int wsq = std::max(0, cx - (k + 1) * page_step_);
      copy_cols(new_, 0, cx - wsq);
      ScaleColumns(canvas, cx - wsq, wsq, old_, 0, cx);
      copy_cols(old_, cx, w_);
    }
    return;
  }
  // Counts unfold frames from 1. For example, the first unfold frame stretches the new half over
  // 21 columns next to the centre.
  const int u = k - fold_steps_ + 1;
  if (forward) {
    // The new left half unfolds from the centre line to the left edge.
    const int width = std::min(cx, u * page_step_);
    copy_cols(old_, 0, cx - width);
    ScaleColumns(canvas, cx - width, width, new_, 0, cx);
    copy_cols(new_, cx, w_);
  } else {
    const int width = std::min(rw, u * page_step_);
    copy_cols(new_, 0, cx);
    ScaleColumns(canvas, cx, width, new_, cx, rw);
    copy_cols(old_, cx + width, w_);
  }
}

// Because many effects draw incrementally, one frame is rebuilt by replaying every frame up to k
// on a copy of the old image. The cost grows with k.
QImage TransitionFrames::Frame(int k) const {
  QImage canvas = old_.copy();
  for (int i = 0; i <= k && i < Count(); ++i) Draw(canvas, i);
  return canvas;
}

}  // namespace folio
