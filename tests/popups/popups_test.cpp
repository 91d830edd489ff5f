/*
 * Drives the real pop-up forms and the PopUps manager inside a running Qt application. A fake
 * stage supplies the owner window, the page area and the hooks; a fake script supplies menu
 * answers. Each pop-up call blocks in its own wait, so a test first schedules its input with a
 * polling timer that acts once a pop-up waits, then makes the blocking call and checks the result.
 * The tests also check that the stage hooks are switched on and back off around each wait, that a
 * closed pop-up sends one report, and which input reaches the owner window.
 */
#include "popups/popups.h"

#include <gtest/gtest.h>

#include <deque>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "actions/menu_lines.h"
#include "actions/runtime.h"
#include "picture_files.h"
#include "popups/menu_form.h"
#include "popups/popup_forms.h"

namespace folio {
namespace {

// The window under the pop-ups: counts the input that reaches it.
class Owner : public QWidget {
 public:
  int keys = 0, clicks = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
  void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

// Each paired hook adds 1 when switched on and subtracts 1 when switched off. A value of 1 during
// a wait and 0 afterwards shows the calls were balanced.
class FakeStage : public PopupStage {
 public:
  QWidget* PopupOwner() override { return &owner; }
  QRect PopupPageArea() const override { return QRect(100, 50, 640, 480); }
  void EndHover() override { ++hover_ends; }
  void SuspendIdleAction(bool suspend) override { idle_suspended += suspend ? 1 : -1; }
  void DetachShortcuts(bool detach) override { detached += detach ? 1 : -1; }
  void PopupClosed(const PopupReport& r) override { reports.push_back(r); }

  Owner owner;
  int hover_ends = 0, idle_suspended = 0, detached = 0;
  std::vector<PopupReport> reports;
};

// Hands out queued menu answers front first and tells whether input has ended; PopUps reads both
// once SetScript has installed it.
class FakeScript : public PopupScript {
 public:
  std::optional<int> TakeMenuAnswer() override {
    if (answers.empty()) return std::nullopt;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  bool InputEnded() const override { return ended; }
  std::deque<int> answers;
  bool ended = false;
};

// Runs `act` once `ready` holds (checked every few milliseconds): the
// pop-up is up and waits.
void WhenUp(std::function<bool()> ready, std::function<void()> act) {
  // The timer is parented to the application so it outlives the caller's scope. It stops and
  // deletes itself on the first tick where ready holds, so act runs once, from inside the pop-up's
  // wait.
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, ready, act] {
    if (!ready()) return;
    poll->stop();
    poll->deleteLater();
    act();
  });
  poll->start(5);
}

// Sends a single press straight to the widget with no release; text carries the character when the
// key types one.
void Key(QWidget* to, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(to, &press);
}

// Sends a press and then a release, both with the global position worked out from the widget, so
// the target sees a whole click.
void Click(QWidget* to, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, to->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(to, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, to->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(to, &release);
}

class PopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stage.owner.resize(640, 480);
    stage.owner.show();
  }
  // Acts once a pop-up of `popups` waits.
  void Later(int, std::function<void()> act) {
    WhenUp(
        [this] {
          for (TPopUpPalette* p : popups.Shown())
            if (p->Waiting()) return true;
          return false;
        },
        std::move(act));
  }
  FakeStage stage;
  // popups keeps the stage it was built with, so it is declared after stage and built from it.
  PopUps popups{stage};
};

// Esc and a click outside cancel; Enter and a letter accept. The owner receives only Pause, so its
// key count is 1 and its click count 0. keys is reset after each case, while clicks must stay 0
// throughout.
TEST_F(PopupsTest, InputWhileABalloonWaits) {
  struct {
    const char* what;
    std::function<void(QWidget*)> act;
    int result;
  } cases[] = {
      {"Esc", [](QWidget* w) { Key(w, Qt::Key_Escape); }, kPopupCancel},
      {"Enter", [](QWidget* w) { Key(w, Qt::Key_Return); }, kPopupOk},
      {"a letter", [](QWidget* w) { Key(w, Qt::Key_A, "a"); }, kPopupOk},
      {"click outside", [](QWidget* w) { Click(w, {5, 5}); }, kPopupCancel},
  };
  for (const auto& t : cases) {
    TPopUpBalloonForm form(&stage, &stage.owner, "Hello|world", 1000);
    // The placement is worked out for a tip at (300, 300) on a 1024 x 768 screen and applied
    // before ShowAt.
    form.Apply(PlaceBalloon(form.TextSize(), {300, 300}, {1024, 768}));
    int suspended_meanwhile = 0;
    WhenUp([&] { return form.Waiting(); }, [&] {
      // The idle counter is read during the wait to show that the idle action was suspended only
      // while the balloon waited.
      suspended_meanwhile = stage.idle_suspended;
      // Pause passes to the window and leaves the pop-up up.
      Key(&stage.owner, Qt::Key_Pause);
      t.act(&stage.owner);
    });
    EXPECT_EQ(form.ShowAt({200, 200}), t.result) << t.what;
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(suspended_meanwhile, 1) << t.what;
    EXPECT_EQ(stage.idle_suspended, 0);
    EXPECT_EQ(stage.owner.keys, 1) << t.what;  // only Pause got through
    EXPECT_EQ(stage.owner.clicks, 0) << t.what;
    stage.owner.keys = 0;
  }
}

// A display time of -1 makes ShowAt return OK at once without suspending the idle action. A time
// of 100 ms closes the note by itself with the cancel result, and the check allows 10 ms of timer
// slack.
TEST_F(PopupsTest, DisplayTime) {
  TPopUpStickyNoteForm once(&stage, &stage.owner, "Once", 1024);
  once.SetDisplayTime(-1);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(once.ShowAt({10, 10}), kPopupOk);  // at once
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_EQ(stage.idle_suspended, 0);

  TPopUpStickyNoteForm timed(&stage, &stage.owner, "Timed", 1024);
  timed.SetDisplayTime(100);
  clock.restart();
  EXPECT_EQ(timed.ShowAt({10, 10}), kPopupCancel);
  EXPECT_GE(clock.elapsed(), 90);
}

// While a pop-up waits, a ShortcutOverride sent to the owner comes back accepted and handled, so
// the shortcut is not triggered; Escape then ends the wait.
TEST_F(PopupsTest, ShortcutsAreHeldBack) {
  TPopUpBalloonForm form(&stage, &stage.owner, "x", 1000);
  bool accepted = false, swallowed = false;
  WhenUp([&] { return form.Waiting(); }, [&] {
    QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier);
    // The event starts ignored, so an accepted result can only come from the pop-up's handling.
    over.ignore();
    swallowed = QCoreApplication::sendEvent(&stage.owner, &over);
    accepted = over.isAccepted();
    Key(&stage.owner, Qt::Key_Escape);
  });
  form.ShowAt({0, 0});
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(swallowed);
}

// Answers are 1-based positions that count the separator, so Cherry is 3. Two Downs go from
// nothing to Apple, then over the separator to Cherry. Esc, Enter with nothing selected and a
// click outside all give 0. Each case sends one "menu" report whose items keep their ampersands
// and separator, and whose answer equals the result. Shortcuts are detached only while the menu
// waits.
TEST_F(PopupsTest, MenuKeysClicksAndReport) {
  const std::string list = "&Apple|-|&Cherry";
  struct {
    const char* what;
    std::function<void()> act;
    int chosen;
  } cases[] = {
      {"accelerator", [this] { Key(&stage.owner, Qt::Key_C, "c"); }, 3},
      {"down down enter",
       [this] {
         Key(&stage.owner, Qt::Key_Down);
         Key(&stage.owner, Qt::Key_Down);
         Key(&stage.owner, Qt::Key_Return);
       },
       3},
      {"esc", [this] { Key(&stage.owner, Qt::Key_Escape); }, 0},
      {"enter without a selection", [this] { Key(&stage.owner, Qt::Key_Return); }, 0},
      {"click on the first item",
       [this] {
         // The list widget sits inside the menu form, so the click goes to its viewport at the
         // centre of the first row.
         QListWidget* list = popups.Shown().at(0)->findChild<QListWidget*>();
         Click(list->viewport(), list->visualItemRect(list->item(0)).center());
       },
       1},
      {"click outside", [this] { Click(&stage.owner, {1, 1}); }, 0},
  };
  for (const auto& t : cases) {
    stage.reports.clear();
    int detached = 0;
    Later(10, [&] {
      detached = stage.detached;
      t.act();
    });
    EXPECT_EQ(popups.Menu(-1, -1, list), t.chosen) << t.what;
    EXPECT_EQ(detached, 1) << t.what;
    EXPECT_EQ(stage.detached, 0);
    ASSERT_EQ(stage.reports.size(), 1u);
    EXPECT_EQ(stage.reports[0].kind, "menu");
    EXPECT_EQ(stage.reports[0].items, (std::vector<std::string>{"&Apple", "-", "&Cherry"}));
    EXPECT_EQ(stage.reports[0].answer, t.chosen);
  }
  // Each menu, once closed, is gone from Shown.
  EXPECT_TRUE(popups.Shown().empty());
}

// A key that matches nothing leaves the menu open. An accelerator typed in upper case still picks
// Apple, but the menu closes at least 140 ms after the keys were sent.
TEST_F(PopupsTest, AcceleratorWaitsBeforeClosing) {
  QElapsedTimer clock;
  Later(10, [&] {
    clock.start();
    Key(&stage.owner, Qt::Key_B, "b");  // no match: beeps, stays
    Key(&stage.owner, Qt::Key_A, "A");
  });
  EXPECT_EQ(popups.Menu(10, 10, "&Apple|&Cherry"), 1);
  EXPECT_GE(clock.elapsed(), 140);
}

TEST_F(PopupsTest, SecondPopUpOfAKind) {
  // A second balloon is ignored while one is up.
  size_t shown = 0;
  // Both the second Balloon call and the count happen inside the first balloon's wait.
  Later(10, [&] {
    popups.Balloon("second", 10, 10, 0);
    shown = popups.Shown().size();
    Key(&stage.owner, Qt::Key_Escape);
  });
  popups.Balloon("first", 10, 10, 0);
  EXPECT_EQ(shown, 1u);
  ASSERT_EQ(stage.reports.size(), 1u);
  EXPECT_EQ(stage.reports[0].text, "first");

  // A second menu closes the first and chooses nothing itself.
  int second = -1;
  Later(10, [&] {
    // Down selects A in the first menu before the second opens, yet the first still returns 0 once
    // it is closed.
    Key(&stage.owner, Qt::Key_Down);
    second = popups.Menu(0, 0, "X|Y");
  });
  EXPECT_EQ(popups.Menu(0, 0, "A|B"), 0);
  EXPECT_EQ(second, 0);
}

// With a script set, each Menu call takes the next queued answer without waiting: 2 is returned, 0
// stays 0, and 9, beyond three items, becomes 0. With the queue empty the menu waits, and
// AnswerMenu answers it from inside that wait. Once InputEnded is true, the balloon and the menu
// both return without waiting.
TEST_F(PopupsTest, ScriptAnswersMenusAndEndsWaits) {
  FakeScript script;
  popups.SetScript(&script);
  script.answers = {2, 0, 9};
  EXPECT_EQ(popups.Menu(0, 0, "A|B|C"), 2);
  EXPECT_EQ(popups.Menu(0, 0, "A|B|C"), 0);
  EXPECT_EQ(popups.Menu(0, 0, "A|B|C"), 0);  // no such item
  // Waiting pop-ups answered while they wait.
  Later(10, [&] { EXPECT_TRUE(popups.AnswerMenu(3)); });
  EXPECT_EQ(popups.Menu(0, 0, "A|B|C"), 3);
  EXPECT_FALSE(popups.AnswerMenu(1));  // none waits
  // Once the script has ended nothing waits for input.
  script.ended = true;
  popups.Balloon("x", 1, 1, 0);
  EXPECT_EQ(popups.Menu(0, 0, "A"), 0);
  // The script is cleared before the local fake is destroyed, because popups outlives it.
  popups.SetScript(nullptr);
}

// A missing file returns false and sends no report. A present picture is shown and reported as
// "image". With -1 as the fourth argument the call returns without any scheduled key, while 0
// waits, here for Space after the transition.
TEST_F(PopupsTest, PictureMissingOrShown) {
  testing::PictureFiles files;
  files.Install();
  EXPECT_FALSE(popups.PopUpImage(-1, -1, "missing.png", 0, "", ""));
  EXPECT_TRUE(stage.reports.empty());
  QImage red(20, 10, QImage::Format_RGB32);
  red.fill(Qt::red);
  files.Add("red.png", red);
  EXPECT_TRUE(popups.PopUpImage(-1, -1, "red.png", -1, "", ""));
  ASSERT_EQ(stage.reports.size(), 1u);
  EXPECT_EQ(stage.reports[0].kind, "image");
  // With an effect the transition plays before the wait.
  Later(10, [&] { Key(&stage.owner, Qt::Key_Space, " "); });
  EXPECT_TRUE(popups.PopUpImage(0, 0, "red.png", 0, "Wipe Left", "0"));
  EXPECT_EQ(stage.reports.size(), 2u);
}

// Render draws the balloon over the given background in a 60 x 45 window. The body is cream at y
// 14 when the stem is below and at y 30 when it is above. The corner beside the stem keeps the red
// background, and the stem's middle, at x 30, is cream.
TEST_F(PopupsTest, BalloonDrawing) {
  QImage under(200, 200, QImage::Format_RGB32);
  under.fill(Qt::red);
  for (StemSide side : {StemSide::kBottom, StemSide::kTop}) {
    TPopUpBalloonForm form(&stage, &stage.owner, "", 1000);
    BalloonPlacement p;
    p.window = QRect(0, 0, 60, 45);
    p.stem = side;
    form.Apply(p);
    const QImage img = form.Render(under);
    const int body_y = side == StemSide::kTop ? 30 : 14;
    EXPECT_EQ(img.pixelColor(30, body_y), QColor(255, 251, 240));  // cream body
    const int stem_y = side == StemSide::kTop ? 0 : 44;
    EXPECT_EQ(img.pixelColor(1, stem_y), QColor(Qt::red));  // beside the stem: what lies under
    EXPECT_EQ(img.pixelColor(30, side == StemSide::kTop ? 10 : 34), QColor(255, 251, 240));  // stem
  }
}

// A 100000-character balloon line stays within its 1000 limit, and a note within 1024. A
// 10000-item menu is no taller than the work area and scrolls. A very wide item is no wider than
// the work area.
TEST_F(PopupsTest, BadInputStaysOnTheScreen) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect work = screen->availableGeometry();
  TPopUpBalloonForm balloon(&stage, &stage.owner, std::string(100000, 'w'), 1000);
  EXPECT_LE(balloon.TextSize().width(), 1000);
  TPopUpStickyNoteForm note(&stage, &stage.owner, std::string(100000, 'n') + " x", 1024);
  EXPECT_LE(note.width(), 1024);
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "item|";
  // The bar after the last item adds no empty item, so the 10000 names give exactly 10000 rows.
  TPopUpMenuForm menu(&stage, &stage.owner, MenuItems(many), work);
  EXPECT_EQ(menu.List()->count(), 10000);
  EXPECT_LE(menu.height(), work.height());
  EXPECT_TRUE(menu.Scrolls());
  TPopUpMenuForm wide(&stage, &stage.owner, {std::string(100000, 'm'), "", "-"}, work);
  EXPECT_LE(wide.width(), work.width());
  // Only separators, far off the screen: shown on the work area, Esc ends it.
  Later(10, [&] {
    auto shown = popups.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(work.contains(shown[0]->geometry().topLeft()));
    Key(&stage.owner, Qt::Key_Down);
    Key(&stage.owner, Qt::Key_Escape);
  });
  EXPECT_EQ(popups.Menu(100000, -100000, "-|-|-"), 0);
  // An empty list returns 0 without any waiting pop-up; nothing is scheduled to answer it, and the
  // call does not block.
  EXPECT_EQ(popups.Menu(0, 0, ""), 0);  // nothing to show
}

}  // namespace
}  // namespace folio
