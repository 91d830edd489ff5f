// Moving objects along paths: the path text, the options, the positions of
// each step and the order of the points (tables), then movements of a real
// object on an off-screen page: waiting, looping, stopping, restoring, and
// the commands' answers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMoveEvent>
#include <QTimer>

#include "../objects/test_page.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/messages.h"
#include "objects/kind_registry.h"
#include "pages/floating_pages.h"
#include "pages/mover_path.h"
#include "pages/object_movers.h"
#include "qt_app.h"

namespace folio {
namespace {

using Points = std::vector<PathPoint>;

TEST(MoverPath, FieldsPairUpAndAnythingElseCountsAsZero) {
  const struct {
    const char* text;
    Points points;
  } cases[] = {
      {"100,100", {{100, 100}}},
      {" 10 , 20 ,30", {{10, 20}}},  // a trailing x is dropped
      {"", {}},
      {"5", {}},
      {"a,b,1,2", {{0, 0}, {1, 2}}},
      {"2*5,3+4", {{10, 7}}},
      {"-5,(1+1)*-3", {{-5, -6}}},
      {"1.5,10/4,8/2,x", {{0, 0}, {4, 0}}},  // results that are not whole numbers are 0
      {"1/0,99999999999", {{0, 0}}},
      {"2147483647,-2147483648", {{1 << 24, -(1 << 24)}}},  // kept within reach
      {",,,", {{0, 0}, {0, 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseMoverPath(c.text), c.points) << c.text;
}

TEST(MoverPath, AMillionPointsAreRead) {
  std::string text;
  for (int i = 0; i < 1000000; ++i) text += "1,2,";
  const Points points = ParseMoverPath(text);
  ASSERT_EQ(points.size(), 1000000u);
  EXPECT_EQ(points.back(), (PathPoint{1, 2}));
}

TEST(MoverPath, OptionsAndDelay) {
  const struct {
    const char* text;
    MoverMode mode;
    bool restore, left_top;
  } cases[] = {
      {"", MoverMode::kOnce, false, false},
      {"wait", MoverMode::kWait, false, false},
      {"Wait Loop", MoverMode::kLoop, false, false},
      {"RESTORE,lefttop", MoverMode::kOnce, true, true},
      {"NoWaiting", MoverMode::kWait, false, false},
  };
  for (const auto& c : cases) {
    const MoverOptions o = MoverOptionsOf(c.text);
    EXPECT_EQ(o.mode, c.mode) << c.text;
    EXPECT_EQ(o.restore, c.restore) << c.text;
    EXPECT_EQ(o.left_top, c.left_top) << c.text;
  }
  EXPECT_EQ(MoverDelay(""), 15);
  EXPECT_EQ(MoverDelay("fast"), 15);
  EXPECT_EQ(MoverDelay("2.5"), 15);
  EXPECT_EQ(MoverDelay("0"), 0);
  EXPECT_EQ(MoverDelay("-4"), -4);
}

TEST(MoverPath, StepsAdvanceTwoPixelsOnTheLongerAxis) {
  const struct {
    const char* what;
    PathPoint from, to;
    Points positions;
  } cases[] = {
      {"diagonal", {0, 0}, {6, 6}, {{2, 2}, {4, 4}, {6, 6}}},
      {"one axis", {0, 0}, {5, 0}, {{2, 0}, {4, 0}, {5, 0}}},
      {"one pixel", {0, 0}, {1, 0}, {{1, 0}}},
      {"one pixel down", {3, 3}, {3, 4}, {{3, 4}}},
      {"halves to even", {0, 0}, {4, 1}, {{2, 0}, {4, 1}}},
      {"one and a half", {0, 0}, {4, 3}, {{2, 2}, {4, 3}}},
      {"shorter axis", {0, 0}, {8, 3}, {{2, 1}, {4, 2}, {6, 2}, {8, 3}}},
      {"backwards", {10, 10}, {5, 10}, {{8, 10}, {6, 10}, {5, 10}}},
      {"up and left", {4, 4}, {0, 3}, {{2, 4}, {0, 3}}},
      {"already there", {7, 7}, {7, 7}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(LegPositions(c.from, c.to), c.positions) << c.what;
}

TEST(MoverPath, LoopingGoesBackAndForthTurningOnTheEndPoints) {
  auto visits = [](size_t count, bool loop, int n) {
    std::vector<size_t> out;
    PathWalk walk(count, loop);
    for (int i = 0; i < n && !walk.Over(); ++i, walk.Advance()) out.push_back(walk.Current());
    return out;
  };
  EXPECT_EQ(visits(3, false, 10), (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(visits(3, true, 9), (std::vector<size_t>{0, 1, 2, 2, 1, 0, 0, 1, 2}));
  EXPECT_EQ(visits(0, true, 5), (std::vector<size_t>{}));
}

// An off-screen page with two 10 x 10 rectangles, A at (0,0) and B at
// (50,50), shown to the commands as a floating window.
class Movers : public ::testing::Test, public FloatingPages {
 protected:
  void SetUp() override {
    testing::EnsureApp();
    page_.resize(200, 200);
    a_ = Add("A", 0, 0);
    b_ = Add("B", 50, 50);
    Runtime& rt = Runtime::Current();
    rt.Provide<FloatingPages>(this);
    movers_.Install(rt);
    movers_.post_subroutine = [this](const std::string& name) { posted_.push_back(name); };
  }
  std::vector<FloatingPage> OpenPages() const override {
    return {{const_cast<testing::TestPage*>(&page_), "Window", {}}};
  }
  TFolioObj* Add(const std::string& name, int x, int y) {
    ObjectDesc d;
    d.type = 5;  // a rectangle
    d.name = name;
    d.x = x;
    d.y = y;
    d.w = d.h = 10;
    return CreateFolioObject(d, &page_);
  }
  void Run(const std::string& text) { RunAction(text, 0, 0, 0, "Test"); }
  template <class Pred>
  bool Until(Pred done) {
    return testing::RunEventsUntil(done);
  }

  testing::TestPage page_;
  TFolioObj* a_ = nullptr;
  TFolioObj* b_ = nullptr;
  ObjectMovers movers_;
  std::vector<std::string> posted_;
};

TEST_F(Movers, WaitContinuesOnlyAfterArrival) {
  Run("MoveObjectAlongPath \"A\" \"100,100\" \"0\" \"Wait\" \"Done\"");
  // The centre is at the point, and the movement has ended.
  EXPECT_EQ(a_->pos(), QPoint(95, 95));
  EXPECT_EQ(movers_.Count(), 0u);
  EXPECT_EQ(posted_, std::vector<std::string>{"Done"});
  Run("MoveObjectAlongPath \"A\" \"20,30\" \"0\" \"Wait LeftTop\"");
  EXPECT_EQ(a_->pos(), QPoint(20, 30));
}

TEST_F(Movers, WithoutWaitTheActionGoesOnAtOnce) {
  Run("MoveObjectAlongPath \"A\" \"5,105,105,105\" \"1\" \"\"");
  EXPECT_EQ(a_->pos(), QPoint(0, 0));
  EXPECT_TRUE(movers_.Moving("a"));
  // A second movement of the same object is left alone.
  Run("MoveObjectAlongPath \"A\" \"0,0\" \"0\" \"Wait\"");
  EXPECT_TRUE(movers_.Moving("A"));
  ASSERT_TRUE(Until([&] { return movers_.Count() == 0; }));
  EXPECT_EQ(a_->pos(), QPoint(100, 100));
}

// Every left position a widget takes (it is shown, so moves are told at once).
class MoveLog : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Move) xs.push_back(static_cast<QMoveEvent*>(e)->pos().x());
    return false;
  }
  // The positions where the direction changed.
  std::vector<int> Turns() const {
    std::vector<int> turns;
    int direction = 0;
    for (size_t i = 1; i < xs.size(); ++i) {
      const int d = xs[i] > xs[i - 1] ? 1 : xs[i] < xs[i - 1] ? -1 : direction;
      if (direction != 0 && d != direction) turns.push_back(xs[i - 1]);
      direction = d;
    }
    return turns;
  }
  std::vector<int> xs;
};

TEST_F(Movers, LoopRunsUntilStoppedAndRestoreGoesBack) {
  page_.show();
  b_->move(40, 40);
  MoveLog log;
  b_->installEventFilter(&log);
  Run("MoveObjectAlongPath \"B\" \"45,45,85,45\" \"0\" \"Loop Restore\" \"Back\"");
  // Out to the far point, back to the first one, and so on.
  ASSERT_TRUE(Until([&] { return log.Turns().size() >= 4; }));
  std::vector<int> turns = log.Turns();
  turns.resize(4);
  EXPECT_EQ(turns, (std::vector<int>{80, 40, 80, 40}));
  Run("StopMovingObject \"b\"");
  EXPECT_EQ(movers_.Count(), 0u);
  EXPECT_EQ(b_->pos(), QPoint(40, 40));
  EXPECT_EQ(posted_, std::vector<std::string>{"Back"});
}

TEST_F(Movers, EmptyStopEndsEveryMovementAndAnotherNameNone) {
  Run("MoveObjectAlongPath \"A\" \"0,0,150,150\" \"5\" \"Loop\"");
  Run("MoveObjectAlongPath \"B\" \"0,0,150,150\" \"5\" \"Loop\"");
  EXPECT_EQ(movers_.Count(), 2u);
  Run("StopMovingObject \"Nothing\"");
  EXPECT_EQ(movers_.Count(), 2u);
  Run("StopMovingObject \"\"");
  EXPECT_EQ(movers_.Count(), 0u);
  // Once stopped an object moves again.
  Run("MoveObjectAlongPath \"A\" \"35,35\" \"0\" \"Wait\"");
  EXPECT_EQ(a_->pos(), QPoint(30, 30));
}

TEST_F(Movers, AStopDuringAWaitEndsTheWait) {
  QTimer::singleShot(30, [this] { movers_.StopAll(); });
  Run("MoveObjectAlongPath \"A\" \"5,5,5,195\" \"10\" \"Wait Restore\"");
  EXPECT_EQ(movers_.Count(), 0u);
  EXPECT_EQ(a_->pos(), QPoint(0, 0));
}

TEST_F(Movers, BadInputEndsOrIsRefused) {
  Run("MoveObjectAlongPath \"Missing\" \"1,1\" \"0\" \"Wait\"");
  EXPECT_EQ(GetVariable("LastError"), "\"Missing\"||" + Message(251));
  // No points, text, a point where the object is, a negative delay: each
  // ends (and still calls its subroutine).
  for (const char* path : {"", "5,5", "x", "left,right"}) {
    posted_.clear();
    Run(std::string("MoveObjectAlongPath \"A\" \"") + path + "\" \"-20\" \"Wait\" \"S\"");
    EXPECT_EQ(movers_.Count(), 0u) << path;
    EXPECT_EQ(posted_, std::vector<std::string>{"S"}) << path;
  }
  // A looping path without any distance stands until stopped.
  Run("MoveObjectAlongPath \"B\" \"55,55\" \"0\" \"Loop\"");
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(movers_.Moving("B"));
  EXPECT_EQ(b_->pos(), QPoint(50, 50));
  movers_.Shutdown();
  EXPECT_EQ(movers_.Count(), 0u);
}

}  // namespace
}  // namespace folio
