// Page transition effects as pure functions of two images: an effect, a
// speed and a direction describe a sequence of frames from the old image to
// the new one, each followed by a pause. The player draws the frames on the
// screen (transition_player.h); tests check frames without any timing.
#pragma once

#include <string_view>
#include <vector>

#include <QImage>
#include <QRect>

namespace folio {

enum TransitionEffect : int {
  kEffectNone = 0,
  kEffectDissolve = 1,
  kEffectSlideLeft = 2,
  kEffectSlideRight = 3,
  kEffectSlideUp = 4,
  kEffectSlideDown = 5,
  kEffectExplode = 6,
  kEffectImplode = 7,
  kEffectWeaveHorizontal = 8,
  kEffectWeaveVertical = 9,
  kEffectSplitHorizontal = 10,
  kEffectSplitVertical = 11,
  kEffectWipeLeft = 12,
  kEffectWipeRight = 13,
  kEffectWipeUp = 14,
  kEffectWipeDown = 15,
  kEffectCircle = 16,
  kEffectGrow = 17,
  kEffectBlocks = 18,
  kEffectCheckerboard = 19,
  kEffectBlockDissolve = 20,
  kEffectFade = 21,
  kEffectTransparent = 22,
  kEffectPageTurn = 23,
  kBuiltinEffectCount = 24,
};

// The built-in effect of `name` (case ignored), -1 when none has it.
int BuiltinEffectIndex(std::string_view name);
// "None", "Dissolve", ... ("" outside 0..23).
const char* BuiltinEffectName(int effect);

// The speed in an effect's option text: the number it holds (5 when it is
// not a number) limited to 0..10. Larger is slower.
int EffectSpeed(std::string_view options);

// The growth steps of Explode, Implode, Circle and Grow: `vertical` pixels
// per step (14 - speed) and `horizontal` = max(1, W div (H div vertical)), so
// that both directions finish together. `ok` is false when the area is lower
// than one vertical step (the effect cannot run).
struct GrowthSteps {
  int vertical = 0;
  int horizontal = 0;
  bool ok = false;
};
GrowthSteps ComputeGrowthSteps(int width, int height, int speed);

// The 8 x 8 patterns of Dissolve (set 0) and Block Dissolve (set 1): 8 steps
// of 8 bytes, one byte per pixel row, bottom row first, most significant bit
// leftmost. Where a bit is 1 the picture keeps its pixel, where it is 0 it
// takes the new image's.
const unsigned char* DitherPattern(int set, int step);

// The frames of one effect. Frame k is drawn onto frame k - 1 (the old image
// before frame 0); the last frame is always exactly the new image.
class TransitionFrames {
 public:
  // Both images are taken at the size of `old_image`; a new image of another
  // size is scaled to it. `direction` is the target page index minus the
  // previous one (Page Turn runs backwards when it is negative).
  TransitionFrames(int effect, int speed, int direction, const QImage& old_image,
                   const QImage& new_image);

  // False when the effect cannot run on this area (growth effects on an area
  // lower than one growth step, or no images): the caller copies the new
  // image at once.
  bool Ok() const { return ok_; }
  int Effect() const { return effect_; }
  int Speed() const { return speed_; }
  int Count() const { return int(pauses_.size()); }
  // Milliseconds to wait after frame k is on the screen.
  int PauseMs(int k) const;
  // The total of the pauses.
  int TotalPauseMs() const;

  // Draws frame k onto `canvas`, which holds frame k - 1 (or the old image
  // for k = 0). Drawing is incremental where the effect builds up.
  void Draw(QImage& canvas, int k) const;
  // Frame k alone, computed from the old image (for tests and for jumping).
  QImage Frame(int k) const;

  const QImage& OldImage() const { return old_; }
  const QImage& NewImage() const { return new_; }

  // Order of the 8 x 8 blocks of Blocks (indexes row by row), fixed for a
  // given area so that frames are reproducible.
  const std::vector<int>& BlockOrder() const { return block_order_; }

 private:
  void Plan();
  void DrawThroughRect(QImage& canvas, const QRect& r) const;
  QRect GrowRect(int step, const QRect& bounds) const;  // Explode, Circle, Grow
  QRect ImplodeHole(int step) const;
  void DrawPageTurn(QImage& canvas, int k) const;

  int effect_ = kEffectNone;
  int speed_ = 5;
  int direction_ = 0;
  bool ok_ = false;
  int w_ = 0, h_ = 0;
  QImage old_, new_;
  std::vector<int> pauses_;  // one per frame
  GrowthSteps growth_;
  int main_steps_ = 0;  // frames before the final copy (when one is added)
  int fold_steps_ = 0, page_step_ = 1;
  std::vector<int> block_order_;
  int blocks_x_ = 0, blocks_y_ = 0;
};

}  // namespace folio
