// The timer object: interval rules, run-once, restarts from its own action,
// the elapsed time, and what page visits and pauses do.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "actions/command_table.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "objects/kind_registry.h"
#include "objects/timer_object.h"
#include "publication/keywords.h"
#include "qt_app.h"
#include "test_page.h"

namespace folio {
namespace {

using testing::Keyword;

// Lets the event loop run for `ms`.
void Spin(int ms) {
  // Processes events in slices of up to 5 ms until `ms` has passed, so Qt timers get the chance to
  // fire.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// TearDown clears every variable, so n and elapsed start empty in each test.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApp();
    bg.SetStage(&stage);
  }
  void TearDown() override { ClearAllVariables(); }
  // Makes a timer named "Clock" that writes its elapsed time to [elapsed]. Each boolean keyword is
  // true when its value is nonzero.
  TFolioTimer* Add(int interval, const std::string& action, bool run_once = false,
                   bool auto_stop = true) {
    ObjectDesc d;
    d.type = static_cast<int>(ObjectKind::kTimer);
    d.name = "Clock";
    d.w = d.h = 10;
    Keyword(d, KW_INTERVAL, std::to_string(interval), interval, interval != 0);
    Keyword(d, KW_OBJACTION, action);
    Keyword(d, KW_VARNAME, "[elapsed]");
    Keyword(d, KW_RUNONCE, run_once ? "1" : "0", run_once, run_once);
    Keyword(d, KW_AUTOSTOP, auto_stop ? "1" : "0", auto_stop, auto_stop);
    return dynamic_cast<TFolioTimer*>(CreateFolioObject(d, &bg));
  }
  testing::FakeStage stage;
  testing::TestPage bg;
};

TEST_F(TimerTest, IntervalIsTheMagnitudeAndZeroNeverTicks) {
  struct Case {
    std::string given;
    uint32_t interval;
    bool armed;
  };
  // The interval is the number's magnitude with any fraction dropped, so -500 gives 500 and 12.9
  // gives 12. Text that is not a number reads as 0. A zero interval leaves the timer running but
  // unarmed. The object reports 32 x 32 in every case, although it was described as 10 x 10.
  const Case cases[] = {{"-500", 500, true}, {"250", 250, true}, {"0", 0, false},
                        {"abc", 0, false}, {"12.9", 12, true}};
  for (const Case& c : cases) {
    TFolioTimer* t = Add(1000, "");
    t->KindCommand(cmd::kTimerStart, c.given, "", Runtime::Current());
    EXPECT_EQ(t->Interval(), c.interval) << c.given;
    EXPECT_EQ(t->Armed(), c.armed) << c.given;
    EXPECT_TRUE(t->Running()) << c.given;
    EXPECT_EQ(t->size(), QSize(32, 32));
    delete t;
  }
}

TEST_F(TimerTest, TicksRunTheActionAndRunOnceStops) {
  // A run-once timer ticks once and then is neither running nor armed. Each new Start allows one
  // more tick, and the elapsed value is at least the 10 ms interval.
  TFolioTimer* t = Add(10, "SetVar \"[n]\" \"[n]x\"", /*run_once=*/true);
  t->Start(10);
  Spin(100);
  EXPECT_EQ(GetVariable("n"), "x");
  EXPECT_FALSE(t->Running());
  EXPECT_FALSE(t->Armed());
  t->Start(10);  // once per start
  Spin(100);
  EXPECT_EQ(GetVariable("n"), "xx");
  EXPECT_GE(std::stoi(GetVariable("elapsed")), 10);
}

TEST_F(TimerTest, ZeroNeverTicksAndStopWritesTheElapsedTime) {
  // A zero interval never ticks. Stop writes the elapsed time, at least 40 after the 50 ms spin.
  TFolioTimer* t = Add(0, "SetVar \"[n]\" \"tick\"");
  t->Start(0);
  Spin(50);
  EXPECT_EQ(GetVariable("n"), "");
  t->Stop();
  EXPECT_FALSE(t->Running());
  EXPECT_GE(std::stoi(GetVariable("elapsed")), 40);
}

TEST_F(TimerTest, PageVisitsAndPauses) {
  TFolioTimer* t = Add(20, "");
  // A repaint (true) starts nothing, while a show with false arms the timer. Pausing disarms it
  // but keeps it running, and resuming arms it again. Page exit stops the timer, unless auto-stop
  // is off.
  t->OnPageShown(true, QRect());  // a repaint starts nothing
  EXPECT_FALSE(t->Running());
  t->OnPageShown(false, QRect());
  EXPECT_TRUE(t->Armed());
  t->OnTimerPause(false);
  EXPECT_FALSE(t->Armed());
  EXPECT_TRUE(t->Running());
  t->OnTimerPause(true);
  EXPECT_TRUE(t->Armed());
  t->OnPageExit();
  EXPECT_FALSE(t->Running());
  EXPECT_FALSE(t->Armed());

  TFolioTimer* kept = Add(20, "", false, /*auto_stop=*/false);
  kept->OnPageShown(false, QRect());
  kept->OnPageExit();
  EXPECT_TRUE(kept->Armed());  // keeps ticking while other pages show
}

}  // namespace
}  // namespace folio
