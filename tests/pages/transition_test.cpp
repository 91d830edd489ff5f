#include "pages/transition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "actions/command_table.h"
#include "objects/folio_obj.h"
#include "objects/kind_registry.h"
#include "pages/background.h"
#include "pages/transition_player.h"
#include "qt_app.h"

namespace folio {
namespace {

const QRgb kOld = qRgb(0, 0, 0);
const QRgb kNew = qRgb(255, 255, 255);

QImage Solid(int w, int h, QRgb c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

bool IsNew(const QImage& img, int x, int y) { return img.pixel(x, y) == kNew; }
bool IsOld(const QImage& img, int x, int y) { return img.pixel(x, y) == kOld; }

int CountNew(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += IsNew(img, x, y);
  return n;
}

// True when every pixel of `img` satisfies `is_new(x, y)` ? new : old.
bool Matches(const QImage& img, const std::function<bool(int, int)>& is_new) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != (is_new(x, y) ? kNew : kOld)) return false;
  return true;
}

// Steps of `extent` pixels at `per_step` pixels a step.
int CeilFrames(int extent, int per_step) { return (extent + per_step - 1) / per_step; }

TransitionFrames Frames(int effect, int w = 40, int h = 30, int speed = 5, int direction = 1) {
  return TransitionFrames(effect, speed, direction, Solid(w, h, kOld), Solid(w, h, kNew));
}

TEST(TransitionNames, NamesAndSpeed) {
  EXPECT_EQ(BuiltinEffectIndex("none"), kEffectNone);
  EXPECT_EQ(BuiltinEffectIndex("SLIDE LEFT"), kEffectSlideLeft);
  EXPECT_EQ(BuiltinEffectIndex("Block Dissolve"), kEffectBlockDissolve);
  EXPECT_EQ(BuiltinEffectIndex("page turn"), kEffectPageTurn);
  EXPECT_EQ(BuiltinEffectIndex("SlideLeft"), -1);
  EXPECT_EQ(BuiltinEffectIndex("Ripple"), -1);
  for (int i = 0; i < kBuiltinEffectCount; ++i)
    EXPECT_EQ(BuiltinEffectIndex(BuiltinEffectName(i)), i);

  const std::pair<const char*, int> speeds[] = {
      {"", 5}, {"x", 5}, {"99", 10}, {"10", 10}, {"0", 0}, {"-4", 0}, {" 7 ", 7}, {"3.9", 3}, {"7x", 5}};
  for (auto [text, speed] : speeds) EXPECT_EQ(EffectSpeed(text), speed) << text;
}

TEST(TransitionGrowth, StepArithmetic) {
  struct Case { int w, h, s, vertical, horizontal; bool ok; };
  const Case cases[] = {
      {640, 480, 5, 9, 12, true},    // 480 div 9 = 53 rows, 640 div 53 = 12
      {640, 480, 10, 4, 5, true},    // 120 rows
      {640, 480, 0, 14, 18, true},   // 34 rows
      {100, 9, 5, 9, 100, true},     // exactly one step high
      {10, 200, 0, 14, 1, true},     // narrow: at least 1
      {100, 8, 5, 9, 0, false},      // lower than one step
      {100, 0, 5, 9, 0, false},
      {100, 3, 10, 4, 0, false},
  };
  for (const Case& c : cases) {
    GrowthSteps g = ComputeGrowthSteps(c.w, c.h, c.s);
    EXPECT_EQ(g.ok, c.ok) << c.w << "x" << c.h << " s" << c.s;
    EXPECT_EQ(g.vertical, c.vertical) << c.w << "x" << c.h << " s" << c.s;
    if (c.ok) {
      EXPECT_EQ(g.horizontal, c.horizontal) << c.w << "x" << c.h << " s" << c.s;
    }
  }
  // The four growth effects refuse such an area (the page changes at once).
  for (int e : {kEffectExplode, kEffectImplode, kEffectCircle, kEffectGrow}) {
    EXPECT_FALSE(Frames(e, 100, 8).Ok()) << e;
    EXPECT_TRUE(Frames(e, 100, 9).Ok()) << e;
    EXPECT_FALSE(Frames(e, 100, 3, 10).Ok()) << e;
  }
}

TEST(TransitionFramesTest, EveryEffectEndsOnTheNewImageAndBuildsUp) {
  // Odd sizes on purpose: strips and blocks do not divide them evenly.
  for (QSize size : {QSize(97, 33), QSize(160, 120)}) {
    for (int e = 0; e < kBuiltinEffectCount; ++e) {
      for (int direction : {1, -1}) {
        TransitionFrames f = Frames(e, size.width(), size.height(), 5, direction);
        ASSERT_TRUE(f.Ok()) << BuiltinEffectName(e);
        ASSERT_GE(f.Count(), 1) << BuiltinEffectName(e);
        EXPECT_EQ(f.Frame(f.Count() - 1), Solid(size.width(), size.height(), kNew))
            << BuiltinEffectName(e);
        if (f.Count() < 3) {  // None, Transparent: a copy at once
          EXPECT_TRUE(e == kEffectNone || e == kEffectTransparent) << BuiltinEffectName(e);
          continue;
        }
        const QImage first = f.Frame(0);
        const int mid = (f.Count() - 1) / 2;  // among the steps before the final copy
        const QImage middle = f.Frame(mid);
        if (e != kEffectFade) {
          const int total = size.width() * size.height();
          EXPECT_GT(CountNew(first), 0) << BuiltinEffectName(e);
          EXPECT_LT(CountNew(first), total) << BuiltinEffectName(e);
          if (mid < f.Count() - 2) {
            EXPECT_LT(CountNew(middle), total) << BuiltinEffectName(e);
          }
          EXPECT_GE(CountNew(middle), CountNew(first)) << BuiltinEffectName(e);
        }
        // Incremental drawing gives the same frames as drawing from the start.
        QImage canvas = f.OldImage().copy();
        for (int k = 0; k < f.Count(); ++k) f.Draw(canvas, k);
        EXPECT_EQ(canvas, f.Frame(f.Count() - 1)) << BuiltinEffectName(e);
      }
    }
  }
}

TEST(TransitionFramesTest, FirstAndMiddleFramesOfEachEffect) {
  const int W = 40, H = 30;
  struct Case {
    int effect;
    int frame;
    std::function<bool(int, int)> is_new;
  };
  // Speed 5: steps of 9 pixels (14 - 5); growth steps 9 down, 40 div 3 = 13 across.
  const Case cases[] = {
      // Dissolve step 0: rows 2 and 6 of the table (77) are pixel rows 5 and 1.
      {kEffectDissolve, 0, [](int x, int y) { return (x % 8 == 0 || x % 8 == 4) && (y % 8 == 1 || y % 8 == 5); }},
      // After step 2 every even column of every odd row.
      {kEffectDissolve, 2, [](int x, int y) { return x % 2 == 0 && y % 2 == 1; }},
      {kEffectDissolve, 4, [](int x, int y) { return (x + y) % 2 == 1; }},
      // Block Dissolve: a square growing from the bottom-left of each 8 x 8 cell.
      {kEffectBlockDissolve, 0, [](int x, int y) { return x % 8 == 0 && y % 8 == 7; }},
      {kEffectBlockDissolve, 3, [](int x, int y) { return x % 8 < 4 && y % 8 >= 4; }},
      {kEffectSlideLeft, 0, [](int x, int) { return x >= W - 9; }},
      {kEffectSlideLeft, 2, [](int x, int) { return x >= W - 27; }},
      {kEffectSlideRight, 0, [](int x, int) { return x < 9; }},
      {kEffectSlideUp, 0, [](int, int y) { return y >= H - 9; }},
      {kEffectSlideDown, 1, [](int, int y) { return y < 18; }},
      {kEffectWipeLeft, 0, [](int x, int) { return x >= W - 9; }},
      {kEffectWipeRight, 1, [](int x, int) { return x < 18; }},
      {kEffectWipeUp, 0, [](int, int y) { return y >= H - 9; }},
      {kEffectWipeDown, 0, [](int, int y) { return y < 9; }},
      // Explode: from the centre (20, 15), 13 across and 9 down per step.
      {kEffectExplode, 0, [](int x, int y) { return x >= 7 && x < 33 && y >= 6 && y < 24; }},
      // Implode: the border closes in by the same steps.
      {kEffectImplode, 0, [](int x, int y) { return !(x >= 13 && x < 27 && y >= 9 && y < 21); }},
      // Weave Horizontal: bands of 10 rows; even bands from the right, odd from the left.
      {kEffectWeaveHorizontal, 0, [](int x, int y) { return (y / 10) % 2 == 0 ? x >= W - 10 : x < 10; }},
      {kEffectWeaveVertical, 1, [](int x, int y) { return (x / 10) % 2 == 0 ? y >= H - 20 : y < 20; }},
      // Split Horizontal: t = (10 - 5) div 2 + 4 = 6 on each side of x = 20.
      {kEffectSplitHorizontal, 0, [](int x, int) { return x >= 14 && x < 26; }},
      // Split Vertical: t = 9 on each side of y = 15.
      {kEffectSplitVertical, 0, [](int, int y) { return y >= 6 && y < 24; }},
      // Checkerboard: first pass, first row of 8 x 8 blocks, alternate blocks.
      {kEffectCheckerboard, 0, [](int x, int y) { return y < 8 && (x / 8) % 2 == 0; }},
      // After the first pass, every other block.
      {kEffectCheckerboard, 3, [](int x, int y) { return ((x / 8) + (y / 8)) % 2 == 0; }},
      // Page Turn forward, fold step 0: step = 20 div 15 = 1; the old right half
      // is squeezed to 19 columns, uncovering the last column.
      {kEffectPageTurn, 0, [](int x, int) { return x >= 39; }},
  };
  for (const Case& c : cases) {
    TransitionFrames f = Frames(c.effect, W, H);
    EXPECT_TRUE(Matches(f.Frame(c.frame), c.is_new))
        << BuiltinEffectName(c.effect) << " frame " << c.frame;
  }
}

TEST(TransitionFramesTest, WeaveOnANarrowAreaAndEffectsOfTheirOwnShape) {
  // 25 wide: the first band shows its right 10 pixels, the second its left 10.
  TransitionFrames weave = Frames(kEffectWeaveHorizontal, 25, 20);
  EXPECT_TRUE(Matches(weave.Frame(0), [](int x, int y) { return y < 10 ? x >= 15 : x < 10; }));
  EXPECT_EQ(weave.Count(), 3 + 1);  // 10, 20, 25 pixels, then the final copy

  // Circle: the centre first, the corners last.
  TransitionFrames circle = Frames(kEffectCircle);
  QImage c0 = circle.Frame(0);
  EXPECT_TRUE(IsNew(c0, 20, 15));
  EXPECT_TRUE(IsOld(c0, 0, 0) && IsOld(c0, 39, 29));
  // Grow: the whole new image scaled into the centre rectangle.
  QImage g0 = Frames(kEffectGrow).Frame(0);
  EXPECT_TRUE(IsNew(g0, 20, 15) && IsOld(g0, 0, 0) && IsOld(g0, 6, 15));

  // Blocks: ten 8 x 8 blocks per frame, in a fixed order without repeats.
  TransitionFrames blocks = Frames(kEffectBlocks);  // 5 x 4 = 20 blocks
  EXPECT_EQ(blocks.Count(), 2 + 1);
  int expected = 0;  // the blocks of the last row are 6 pixels high
  for (int i = 0; i < 10; ++i) expected += blocks.BlockOrder()[size_t(i)] / 5 == 3 ? 48 : 64;
  EXPECT_EQ(CountNew(blocks.Frame(0)), expected);
  std::vector<int> order = blocks.BlockOrder();
  std::sort(order.begin(), order.end());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[size_t(i)], i);

  // Fade: the new image over the old at 32, 64 ... 224 out of 255.
  TransitionFrames fade = Frames(kEffectFade);
  EXPECT_EQ(fade.Count(), 7 + 1);
  for (int k = 0; k < 7; ++k) {
    const int v = (255 * 32 * (k + 1) + 127) / 255;
    EXPECT_EQ(fade.Frame(k).pixel(3, 3), qRgb(v, v, v)) << k;
  }

  // Page Turn backwards: the mirror image, the left edge is uncovered first.
  QImage back = Frames(kEffectPageTurn, 40, 30, 5, -1).Frame(0);
  EXPECT_TRUE(Matches(back, [](int x, int) { return x < 1; }));
}

TEST(TransitionFramesTest, OddStripsStillEndOnTheNewImage) {
  // Split Horizontal on 97 pixels stops when its strip reaches the left edge
  // one column short of the right edge; the final copy covers that column.
  TransitionFrames f = Frames(kEffectSplitHorizontal, 97, 20);
  QImage last_step = f.Frame(f.Count() - 2);
  EXPECT_TRUE(IsOld(last_step, 96, 5));
  EXPECT_TRUE(IsNew(last_step, 0, 5));
  EXPECT_EQ(f.Frame(f.Count() - 1), Solid(97, 20, kNew));
}

TEST(TransitionFramesTest, Pauses) {
  struct Case { int effect, speed, pause; };
  const Case cases[] = {
      {kEffectDissolve, 5, 50},      {kEffectBlockDissolve, 3, 30}, {kEffectSlideLeft, 5, 7},
      {kEffectSlideRight, 5, 7},     {kEffectSlideUp, 5, 8},        {kEffectSlideDown, 5, 7},
      {kEffectExplode, 4, 4},        {kEffectImplode, 4, 4},        {kEffectWeaveHorizontal, 5, 10},
      {kEffectWeaveVertical, 5, 10}, {kEffectSplitHorizontal, 2, 4}, {kEffectSplitVertical, 2, 4},
      {kEffectWipeLeft, 0, 2},       {kEffectCircle, 6, 6},         {kEffectGrow, 6, 6},
      {kEffectBlocks, 5, 6},         {kEffectCheckerboard, 5, 6},   {kEffectFade, 2, 20},
  };
  for (const Case& c : cases) {
    TransitionFrames f = Frames(c.effect, 40, 30, c.speed);
    EXPECT_EQ(f.PauseMs(0), c.pause) << BuiltinEffectName(c.effect);
    EXPECT_EQ(f.PauseMs(f.Count() - 1), 0) << BuiltinEffectName(c.effect);  // the final copy
  }
  EXPECT_EQ(Frames(kEffectDissolve).Count(), 8 + 1);
  EXPECT_EQ(Frames(kEffectNone).TotalPauseMs(), 0);
  // Page Turn: 2 (s + 10) ms, 2 ms less per folding step, then 2 ms more per
  // unfolding step. 200 wide at speed 0: steps of 100 div 10 = 10 pixels.
  TransitionFrames turn = Frames(kEffectPageTurn, 200, 20, 0);
  ASSERT_EQ(turn.Count(), 10 + 10 + 1);
  EXPECT_EQ(turn.PauseMs(0), 20);
  EXPECT_EQ(turn.PauseMs(9), 2);
  EXPECT_EQ(turn.PauseMs(10), 2);
  EXPECT_EQ(turn.PauseMs(19), 20);
}

// ---- playing on the screen ----------------------------------------------------

class PlayTransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApp();
    env.sleep = [this](int ms) { sleeps.push_back(ms); };
    surface_ = std::make_unique<QWidget>();
    surface_->resize(40, 30);
    surface_->show();
  }
  void TearDown() override {
    surface_.reset();
  }
  TransitionEnv env;
  std::vector<int> sleeps;
  std::unique_ptr<QWidget> surface_;
};

TEST_F(PlayTransitionTest, PlaysEveryFrameWithItsPauseAndLeavesNoOverlay) {
  const QImage old_image = Solid(40, 30, kOld), new_image = Solid(40, 30, kNew);
  ASSERT_TRUE(PlayTransition(env, surface_.get(), surface_->rect(), 1, "9", "Wipe Right",
                             old_image, new_image));
  TransitionFrames f(kEffectWipeRight, 9, 1, old_image, new_image);
  int total = 0;
  for (int ms : sleeps) total += ms;
  EXPECT_EQ(total, f.TotalPauseMs());
  EXPECT_EQ(int(sleeps.size()), f.Count() - 1);  // no pause after the final copy
  EXPECT_TRUE(surface_->findChildren<TTransitionOverlay*>().isEmpty());

  // No name, an unknown name, or an area too low for Explode: at once.
  sleeps.clear();
  EXPECT_TRUE(
      PlayTransition(env, surface_.get(), surface_->rect(), 1, "", "", old_image, new_image));
  EXPECT_TRUE(PlayTransition(env, surface_.get(), surface_->rect(), 1, "", "Ripple", old_image,
                             new_image));
  EXPECT_TRUE(PlayTransition(env, surface_.get(), QRect(0, 0, 40, 4), 1, "", "Explode",
                             old_image.copy(0, 0, 40, 4), new_image.copy(0, 0, 40, 4)));
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(PlayTransitionTest, EffectsOfPlugInsAreLookedUpByName) {
  RegisterBuiltInCommands();
  ActionGroupRec* group = NewActionGroup("RIPPLES", "ripples.dll", nullptr, 1);
  AddEffect(group, 7, "Ripple");
  std::vector<std::string> calls;
  env.plugin_effect = [&](const FoundEffect& e, QImage& canvas, QWidget*, const QImage&,
                         const QImage&, const QRect& area, int direction,
                         const std::string& options) {
    calls.push_back(e.effect->name + " " + std::to_string(e.effect->id) + " " +
                    std::to_string(direction) + " " + options + " " +
                    std::to_string(area.width()) + " " + std::to_string(canvas.width()));
    return true;
  };
  const QImage old_image = Solid(40, 30, kOld), new_image = Solid(40, 30, kNew);
  EXPECT_TRUE(PlayTransition(env, surface_.get(), surface_->rect(), -2, "fast", "RIPPLE",
                             old_image, new_image));
  EXPECT_TRUE(PlayTransition(env, surface_.get(), surface_->rect(), 1, "", "Swirl", old_image,
                             new_image));
  EXPECT_EQ(calls, std::vector<std::string>{"Ripple 7 -2 fast 40 40"});
  FreeAllActionGroups();
  RegisterBuiltInCommands();
}

TEST_F(PlayTransitionTest, ShowAndHideOfObjectsPlayTheirEffect) {
  TFolioBackground bg;
  bg.SetTransitions(&env);
  bg.resize(40, 30);
  ObjectDesc d;
  d.type = 5;
  d.name = "Box";
  d.x = 5;
  d.y = 5;
  d.w = 20;
  d.h = 20;
  TFolioObj* box = CreateFolioObject(d, &bg);
  ASSERT_NE(box, nullptr);
  bg.show();
  ShowFolioObject(box, false, "Wipe Left", "10");
  EXPECT_EQ(int(sleeps.size()), CeilFrames(20, 4));
  EXPECT_FALSE(box->isVisible());
  EXPECT_TRUE(bg.findChildren<TTransitionOverlay*>().isEmpty());
}

}  // namespace
}  // namespace folio
