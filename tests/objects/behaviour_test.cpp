// Behaviour of page objects: actions, the stage, notifications, groups,
// containers, the show and move routines, and dragging and dropping with
// simulated mouse events.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>

#include "actions/command_registry.h"
#include "actions/command_table.h"
#include "actions/interpreter.h"
#include "actions/variables.h"
#include "objects/colors.h"
#include "objects/drag_obj.h"
#include "objects/folio_obj.h"
#include "objects/groups.h"
#include "objects/kind_registry.h"
#include "objects/shapes.h"
#include "publication/keywords.h"
#include "qt_app.h"
#include "test_page.h"

namespace folio {
namespace {

using testing::Keyword;

// Builds a description with no outline and a red fill, so any drawn object shows red over the
// green test page; the type number is passed through unchanged.
ObjectDesc Desc(int type, const std::string& name, int x, int y, int w, int h) {
  ObjectDesc d;
  d.type = type;
  d.name = name;
  d.x = x, d.y = y, d.w = w, d.h = h;
  // With no outline the object's geometry is exactly x, y, w, h; the container test sets 2 instead
  // and sees its children inset by it.
  d.line_width = 0;
  d.fill_color = WinRgb(255, 0, 0);
  return d;
}

// Formats a rectangle as "x,y,w,h", e.g. QRect(3, 4, 50, 60) gives "3,4,50,60", the form the
// notification cases compare against.
std::string RectText(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + "," + std::to_string(r.width()) +
         "," + std::to_string(r.height());
}

// Records the notifications it receives.
class Probe : public TFolioObj {
 public:
  Probe(const ObjectDesc& d, QWidget* parent) : TFolioObj(d, parent) {}
  // One entry per notification, in arrival order; the tests clear it between cases and expect
  // exactly one entry per delivered notice.
  std::vector<std::string> got;
  void OnInitialize() override { got.push_back("init"); }
  void OnTimerPause(bool resume) override { got.push_back(resume ? "resume" : "suspend"); }
  void OnVarChanged(const std::string& n, const std::string& v) override {
    got.push_back("var " + n + "=" + v);
  }
  void OnPageExit() override { got.push_back("exit"); }
  void OnPageEnter() override { got.push_back("enter"); }
  // The rectangle is appended only when repainted is true, so a bare "shown" means no repaint was
  // reported.
  void OnPageShown(bool repainted, const QRect& r) override {
    got.push_back(repainted ? "shown " + RectText(r) : "shown");
  }
  void OnMoved() override { got.push_back("moved"); }
  void OnRealign() override { got.push_back("realign"); }
};

class ObjectTest : public ::testing::Test {
 protected:
  // The fake stage is attached before any object is made; objects created after
  // bg.SetStage(nullptr) report no stage at all.
  void SetUp() override {
    testing::EnsureApp();
    bg.SetStage(&stage);
    bg.resize(200, 150);
  }
  // Variables live outside the fixture, so without this each test would see the values the
  // previous test left behind.
  void TearDown() override { ClearAllVariables(); }
  TFolioObj* Add(const ObjectDesc& d) { return CreateFolioObject(d, &bg); }
  // Runs what was posted to the stage and to the event loop.
  void Flush() {
    // Covers both routes work can take: items posted to the fake stage and events posted to the Qt
    // loop when an object has no stage.
    stage.RunPosted();
    QCoreApplication::sendPostedEvents();
  }
  static std::string V(const std::string& name) { return GetVariable(name); }

  // The global position comes from mapToGlobal, and sendEvent delivers synchronously, so the
  // object's handlers have run by the time this returns.
  static void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                    Qt::MouseButtons held) {
    // held is the button state after the event: a press reports its button held, a release reports
    // none, and a move always reports the left button.
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
  static void Press(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(w, QEvent::MouseButtonPress, at, b, b);
  }
  static void MoveTo(QWidget* w, QPoint at) {
    Mouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
  }
  static void Release(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
  }
  // Press at `from`, move by `to - from` in one step, release there (all in
  // the object's coordinates at the press).
  static void DragBy(QWidget* w, QPoint from, QPoint to) {
    Press(w, from);
    MoveTo(w, to);
    Release(w, to);
  }

  // Members are built in declaration order, so this one creates the application before the stage
  // and page widgets are constructed; SetUp would run too late for them.
  struct AppFirst {
    AppFirst() { testing::EnsureApp(); }
  } app_first;
  testing::FakeStage stage;
  testing::TestPage bg;  // green
};

// ---- actions ------------------------------------------------------------------

TEST_F(ObjectTest, ActionsRunAtOnceOrAfterTheCurrentHandler) {
  TFolioObj* obj = Add(Desc(5, "Box", 0, 0, 10, 10));
  // kObjRunAtOnce makes the action run inside this call, so the variable is set before the next
  // line.
  obj->RunObjectAction("SetVar \"[now]\" \"[Self]\"", kEvPointerEnter, kObjRunAtOnce);
  EXPECT_EQ(V("now"), "Box");  // event codes 1..25 make the object the current one
  // Flag 0 defers the action: it runs only when Flush executes the posted work.
  obj->RunObjectAction("SetVar \"[later]\" \"1\"", kEvClick, 0);
  EXPECT_EQ(V("later"), "");
  Flush();
  EXPECT_EQ(V("later"), "1");
  // Only checked not to fail; nothing is expected to change.
  obj->RunObjectAction("", kEvClick, kObjRunAtOnce);  // nothing to run
}

TEST_F(ObjectTest, ClicksRunTheKindsClickActions) {
  struct Case {
    int type;
    bool enabled;
    Qt::MouseButton button;
    QPoint release_at;
    std::string want;
  } cases[] = {
      {3, true, Qt::LeftButton, {5, 5}, "click"},
      {3, true, Qt::RightButton, {5, 5}, "right"},
      {4, true, Qt::LeftButton, {5, 5}, "click"},
      {23, true, Qt::RightButton, {5, 5}, "right"},
      {3, true, Qt::LeftButton, {25, 5}, ""},  // released outside
      {3, false, Qt::LeftButton, {5, 5}, ""},
      {21, true, Qt::LeftButton, {5, 5}, ""},  // a container's action is its size action
      {5, true, Qt::LeftButton, {5, 5}, ""},
  };
  // Each case gets a fresh object carrying both a left and a right action, so the button pressed
  // decides which runs; releasing at (25, 5), outside the 20 x 20 box, or a disabled object runs
  // neither.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " button " << c.button);
    SetVariable("got", "");
    ObjectDesc d = Desc(c.type, "B", 0, 0, 20, 20);
    d.enabled = c.enabled;
    Keyword(d, KW_OBJACTION, "SetVar \"[got]\" \"click\"");
    Keyword(d, KW_OBJRACTION, "SetVar \"[got]\" \"right\"");
    TFolioObj* obj = Add(d);
    Press(obj, {5, 5}, c.button);
    Release(obj, c.release_at, c.button);
    EXPECT_EQ(V("got"), "");  // queued behind the mouse message
    Flush();
    EXPECT_EQ(V("got"), c.want);
    // Deleted so the next case's presses at the same spot reach only the new object.
    delete obj;
  }
}

TEST_F(ObjectTest, EnterAndExitActionsPairUp) {
  ObjectDesc d = Desc(21, "Box", 0, 0, 20, 20);
  Keyword(d, KW_OBJENTERACTION, "SetVar \"[log]\" \"[log]E\"");
  Keyword(d, KW_OBJEXITACTION, "SetVar \"[log]\" \"[log]X\"");
  TFolioObj* obj = Add(d);
  auto enter = [&] {
    // The enter event is sent straight to the object, so no real pointer position is involved.
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(obj, &e);
  };
  auto leave = [&] {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(obj, &e);
  };
  leave();  // no exit without an enter
  enter();
  enter();
  EXPECT_TRUE(obj->Inside());
  leave();
  leave();
  // Traced: leave is ignored, enter logs E, the second enter adds nothing, leave logs X, the
  // second leave is ignored, giving "EX".
  EXPECT_EQ(V("log"), "EX");
  stage.quiet = true;  // starting or closing
  enter();
  EXPECT_EQ(V("log"), "EX");
  stage.quiet = false;
  // A disabled object runs no enter action either.
  obj->SetEnabledState(false);
  enter();
  EXPECT_EQ(V("log"), "EX");
}

// ---- captions and hints ---------------------------------------------------------

TEST_F(ObjectTest, CaptionsAndHints) {
  // The value contains an ampersand to show how variable text is escaped in captions.
  SetVariable("who", "R&D");
  // expanded is ExpandCaption's output, where ^ becomes the & mnemonic marker and a literal & is
  // doubled; shown strips the markers; underline indexes the marked character in shown, e.g.
  // "[who] ^x" gives "R&&D &x", then "R&D x" with index 4 for x, or -1 when there is none.
  struct Case {
    std::string text, expanded, shown;
    int underline;
  } cases[] = {
      {"^File", "&File", "File", 0},
      {"Save ^as", "Save &as", "Save as", 5},
      {"Fish & Chips", "Fish && Chips", "Fish & Chips", -1},
      {"[who] ^x", "R&&D &x", "R&D x", 4},
      {"[nothing]", "", "", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandCaption(c.text), c.expanded) << c.text;
    // Starts at -2 so the test proves CaptionDisplayText writes the index every time, -1 included.
    int underline = -2;
    EXPECT_EQ(CaptionDisplayText(ExpandCaption(c.text), &underline), c.shown) << c.text;
    EXPECT_EQ(underline, c.underline) << c.text;
  }
  ObjectDesc d = Desc(3, "B", 0, 0, 10, 10);
  Keyword(d, KW_HINT, "Made by [who]");
  Keyword(d, KW_TEXT, "^Go");
  TFolioObj* obj = Add(d);
  // The hint expands variables without doubling the ampersand, while the caption keeps the
  // expanded, marked form.
  EXPECT_EQ(obj->HintText(), "Made by R&D");
  EXPECT_EQ(obj->Caption(), "&Go");
}

// ---- the stage ------------------------------------------------------------------

TEST_F(ObjectTest, ObjectsAskTheirStage) {
  ObjectDesc d = Desc(3, "B", 0, 0, 20, 20);
  Keyword(d, KW_OBJACTION, "SetVar \"[got]\" \"[got]1\"");
  TFolioObj* button = Add(d);
  EXPECT_EQ(button->GetStage(), &stage);
  // The cursor of the slot, as the stage has it.
  stage.cursors[2] = QCursor(Qt::CrossCursor);
  button->UpdateCursor();
  EXPECT_EQ(button->cursor().shape(), Qt::CrossCursor);
  // A click's action is work posted to the stage, run when the stage runs it.
  Press(button, {5, 5});
  Release(button, {5, 5});
  QCoreApplication::sendPostedEvents();
  // Exactly one work item is queued, and the variable stays unchanged until the stage runs it.
  EXPECT_EQ(stage.posted.size(), 1u);
  EXPECT_EQ(V("got"), "");
  stage.RunPosted();
  EXPECT_EQ(V("got"), "1");
  // Work of an object deleted in the meantime does nothing.
  Press(button, {5, 5});
  Release(button, {5, 5});
  // The work is queued before the delete and run after it, so the queued item must not reach the
  // deleted button.
  delete button;
  stage.RunPosted();
  EXPECT_EQ(V("got"), "1");

  // Off any stage: the standard cursors, and the work goes to the event loop.
  bg.SetStage(nullptr);
  TFolioObj* loose = Add(d);
  EXPECT_EQ(loose->GetStage(), nullptr);
  loose->UpdateCursor();
  EXPECT_EQ(loose->cursor().shape(), Qt::ArrowCursor);
  loose->RunObjectAction("SetVar \"[got]\" \"loose\"", kEvClick, 0);
  QCoreApplication::sendPostedEvents();
  // An empty stage queue shows the action travelled through the Qt event loop instead.
  EXPECT_TRUE(stage.posted.empty());
  EXPECT_EQ(V("got"), "loose");
}

// ---- notifications --------------------------------------------------------------

TEST_F(ObjectTest, GroupsAndContainersPassNotificationsOn) {
  // Page, then group, then container, then probe: reaching the probe from NotifyObjects on the
  // page shows each notice crosses both a group and a container.
  TFolioObj* group = Add(Desc(20, "G", 10, 10, 50, 50));
  TFolioObj* box = CreateFolioObject(Desc(21, "C", 0, 0, 40, 40), group);
  auto* probe = new Probe(Desc(5, "P", 1, 1, 5, 5), box);
  struct Case {
    ObjectNotice notice;
    std::string want;
  } cases[] = {
      {[](TFolioObj& o) { o.OnInitialize(); }, "init"},
      {[](TFolioObj& o) { o.OnTimerPause(false); }, "suspend"},
      {[](TFolioObj& o) { o.OnTimerPause(true); }, "resume"},
      {[](TFolioObj& o) { o.OnVarChanged("[SCORE]", "12"); }, "var [SCORE]=12"},
      {[](TFolioObj& o) { o.OnPageExit(); }, "exit"},
      {[](TFolioObj& o) { o.OnPageEnter(); }, "enter"},
      {[](TFolioObj& o) { o.OnPageShown(false, QRect()); }, "shown"},
      {[](TFolioObj& o) { o.OnPageShown(true, QRect(3, 4, 50, 60)); }, "shown 3,4,50,60"},
      {[](TFolioObj& o) { o.OnMoved(); }, "moved"},
      {[](TFolioObj& o) { o.OnRealign(); }, "realign"},
  };
  for (const Case& c : cases) {
    probe->got.clear();
    NotifyObjects(&bg, c.notice);
    // Exactly one entry: the notice is passed on once, not repeated by both the group and the
    // container.
    ASSERT_EQ(probe->got.size(), 1u) << c.want;
    EXPECT_EQ(probe->got[0], c.want);
  }
}

// ---- groups -------------------------------------------------------------------

TEST_F(ObjectTest, MembersMoveShowHideAndEnableWithTheirGroup) {
  // Member positions are relative to the group, so M1 covers page pixels 15..24 and pixel (20, 20)
  // is red.
  ObjectDesc g = Desc(20, "G", 10, 10, 60, 40);
  g.children.push_back(Desc(5, "M1", 5, 5, 10, 10));
  g.children.push_back(Desc(5, "M2", 30, 5, 10, 10));
  TFolioObj* group = Add(g);
  TFolioObj* m1 = bg.FindObject("M1");
  // Lower-case "m2" still finds M2, so FindObject ignores case.
  TFolioObj* m2 = bg.FindObject("m2");
  ASSERT_TRUE(m1 && m2);
  bg.show();
  const QColor red(255, 0, 0), green(0, 255, 0);
  EXPECT_EQ(bg.RenderPage().pixelColor(20, 20), red);

  // With only two coordinates the group just moves and members keep their offsets: 100 + 5 = 105,
  // 50 + 5 = 55, and 100 + 30 = 130.
  MoveFolioObject(group, 100, 50);
  EXPECT_EQ(m1->PagePosition(), QPoint(105, 55));
  EXPECT_EQ(m2->PagePosition(), QPoint(130, 55));
  QImage img = bg.RenderPage();
  EXPECT_EQ(img.pixelColor(20, 20), green);
  EXPECT_EQ(img.pixelColor(110, 60), red);
  EXPECT_EQ(img.pixelColor(135, 60), red);

  ShowFolioObject(group, false);
  EXPECT_FALSE(m1->isVisible());
  EXPECT_TRUE(m1->VisibleState());  // the member's own state is kept
  EXPECT_EQ(bg.RenderPage().pixelColor(110, 60), green);
  ShowFolioObject(group, true);
  EXPECT_TRUE(m2->isVisible());
  EXPECT_EQ(bg.RenderPage().pixelColor(135, 60), red);

  // Unlike visibility, disabling the group changes the members' own enabled state too.
  group->SetEnabledState(false);
  EXPECT_FALSE(m1->EnabledState());
  EXPECT_FALSE(m2->isEnabled());
  group->SetEnabledState(true);
  EXPECT_TRUE(m2->EnabledState());
}

// ---- containers ----------------------------------------------------------------

TEST_F(ObjectTest, ContainerDocksItsChildrenInsideMarginsAndOutline) {
  // Outline 2 plus vertical margin 5 and horizontal margin 3 give the inner rectangle noted below.
  ObjectDesc c = Desc(21, "C", 0, 0, 100, 80);
  c.line_width = 2;
  Keyword(c, KW_VMARGIN, "5", 5);
  Keyword(c, KW_HMARGIN, "3", 3);
  auto child = [](const char* name, int anchor, int w, int h) {
    ObjectDesc d = Desc(5, name, 50, 50, w, h);
    d.anchor = anchor;
    return d;
  };
  // Client is listed first yet receives what is left after the other edges are docked, so the
  // layout goes by anchor, not by list order.
  c.children.push_back(child("Client", kAnchorClient, 1, 1));
  c.children.push_back(child("Top", kAnchorTop, 10, 10));
  c.children.push_back(child("Bottom", kAnchorBottom, 10, 12));
  c.children.push_back(child("Left", kAnchorLeft, 20, 10));
  c.children.push_back(child("Right", kAnchorRight, 15, 10));
  c.children.push_back(child("Free", kAnchorNone, 7, 7));
  auto* box = static_cast<TFolioContainer*>(Add(c));
  bg.show();  // hidden widgets hear of their new size only when shown
  // Inner rectangle: x 5..95, y 7..73.
  auto geo = [&](const char* n) { return bg.FindObject(n)->geometry(); };
  EXPECT_EQ(geo("Top"), QRect(5, 7, 90, 10));
  // Top takes the full width at y 7; Bottom sits at 73 - 12 = 61; Left and Right share y 17..61,
  // height 44; Client spans x 25..80, width 55.
  EXPECT_EQ(geo("Bottom"), QRect(5, 61, 90, 12));
  EXPECT_EQ(geo("Left"), QRect(5, 17, 20, 44));
  EXPECT_EQ(geo("Right"), QRect(80, 17, 15, 44));
  EXPECT_EQ(geo("Client"), QRect(25, 17, 55, 44));
  EXPECT_EQ(geo("Free"), QRect(50, 50, 7, 7));

  // Widening to 120 stretches Top to 110 and moves Right to 120 - 5 - 15 = 100.
  box->resize(120, 80);
  EXPECT_EQ(geo("Top"), QRect(5, 7, 110, 10));
  EXPECT_EQ(geo("Right"), QRect(100, 17, 15, 44));
  // With no vertical margin only the outline remains: Top at y 2 and Bottom at 80 - 2 - 12 = 66,
  // so this margin applies above and below.
  box->SetVertMargin(0);
  EXPECT_EQ(geo("Top"), QRect(5, 2, 110, 10));
  EXPECT_EQ(geo("Bottom"), QRect(5, 66, 110, 12));
}

TEST_F(ObjectTest, ContainerRunsItsSizeActionWhenItsSizeChanges) {
  ObjectDesc c = Desc(21, "C", 0, 0, 50, 50);
  Keyword(c, KW_OBJACTION, "SetVar \"[n]\" \"[n]S\"");
  auto* box = static_cast<TFolioContainer*>(Add(c));
  // After initialisation and showing, the container reports 50 x 50 as its last size; later
  // resizes are compared with it.
  box->Deliver([](TFolioObj& o) { o.OnInitialize(); });
  bg.show();
  EXPECT_EQ(box->LastSize(), QSize(50, 50));
  box->resize(60, 50);
  EXPECT_EQ(V("n"), "");  // queued
  Flush();
  EXPECT_EQ(V("n"), "S");
  // The same size again is no change, so no action runs.
  box->resize(60, 50);
  Flush();
  EXPECT_EQ(V("n"), "S");
  stage.quiet = true;
  // While the stage is quiet a real change still runs nothing; likewise while disabled, below.
  box->resize(70, 50);
  Flush();
  EXPECT_EQ(V("n"), "S");
  stage.quiet = false;
  box->SetEnabledState(false);
  box->resize(80, 50);
  Flush();
  EXPECT_EQ(V("n"), "S");
  box->SetEnabledState(true);
  // 50 differs from the size before, so the action runs once more.
  box->resize(50, 50);
  Flush();
  EXPECT_EQ(V("n"), "SS");
}

// ---- show and move routines ------------------------------------------------------

TEST_F(ObjectTest, ShowRoutinePlaysTheEffectAndTellsThePage) {
  TFolioObj* obj = Add(Desc(5, "Box", 20, 30, 10, 10));
  auto* probe = new Probe(Desc(5, "P", 100, 100, 5, 5), &bg);
  struct Seen {
    QRect rect;
    std::string effect;
    QColor before, after;
  };
  // Snapshots each recorded effect: its rectangle, its name, and pixel (5, 5) of the before and
  // after images, which is green page before and red object after.
  auto seen = [this] {
    std::vector<Seen> out;
    for (const auto& e : bg.effects)
      out.push_back({e.rect, e.effect, e.before.pixelColor(5, 5), e.after.pixelColor(5, 5)});
    return out;
  };
  // A page not on screen: only the state changes.
  ShowFolioObject(obj, false, "Fade");
  EXPECT_FALSE(obj->VisibleState());
  EXPECT_TRUE(seen().empty());
  EXPECT_TRUE(probe->got.empty());

  bg.show();
  // Once the page is on screen, the effect is recorded with the object's rectangle and the given
  // speed.
  ShowFolioObject(obj, true, "Fade", "Fast");
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0].rect, QRect(20, 30, 10, 10));
  EXPECT_EQ(seen()[0].effect, "Fade");
  EXPECT_EQ(bg.effects[0].speed, "Fast");
  EXPECT_EQ(seen()[0].before, QColor(0, 255, 0));
  EXPECT_EQ(seen()[0].after, QColor(255, 0, 0));
  EXPECT_EQ(probe->got, std::vector<std::string>{"shown 20,30,10,10"});
  ShowFolioObject(obj, false);  // no effect named: no frames
  EXPECT_EQ(seen().size(), 1u);
  EXPECT_FALSE(obj->isVisible());

  probe->got.clear();
  // Sets only the state, with no effect played, so the following move starts from a visible
  // object.
  obj->SetVisibleState(true);
  // Width 20 replaces 10 and height -1 keeps 10; the reported rectangle joins old 20,30,10,10 with
  // new 40,30,20,10, giving 20,30,40,10.
  MoveFolioObject(obj, 40, 30, 20, -1);
  EXPECT_EQ(obj->geometry(), QRect(40, 30, 20, 10));
  EXPECT_EQ(probe->got, std::vector<std::string>{"shown 20,30,40,10"});  // old and new
}

TEST_F(ObjectTest, MovingALineMovesItsEndPoints) {
  ObjectDesc d = Desc(7, "L", 0, 0, 0, 0);
  d.has_points = true;
  d.x1 = 10, d.y1 = 20, d.x2 = 50, d.y2 = 20;
  d.line_width = 2;
  auto* line = static_cast<TFolioLine*>(Add(d));
  const QRect before = line->geometry();
  // The target is the old corner plus 2 plus an offset of (5, 7); the end points are expected to
  // shift by exactly that offset, 10,20 to 15,27 and 50,20 to 55,27.
  MoveFolioObject(line, before.x() + 2 + 5, before.y() + 2 + 7);
  EXPECT_EQ(line->StartPoint(), QPoint(15, 27));
  EXPECT_EQ(line->EndPoint(), QPoint(55, 27));
}

TEST_F(ObjectTest, TimersNeverShow) {
  ObjectDesc d = Desc(15, "T", 0, 0, 100, 100);
  TFolioObj* timer = Add(d);
  bg.show();
  // Stays hidden whether the page is shown, its state is set visible, or it is shown through the
  // routine.
  EXPECT_FALSE(timer->isVisible());
  timer->SetVisibleState(true);
  ShowFolioObject(timer, true);
  EXPECT_FALSE(timer->isVisible());
  EXPECT_FALSE(timer->Loading());
}

// ---- drag and drop -------------------------------------------------------------

class DragTest : public ObjectTest {
 protected:
  // Targets and drop action become keywords only when non-empty; qobject_cast yields null for a
  // non-drag kind, which EXPECT_NE records while still returning it.
  TFolioDragObj* AddDrag(int mode, const std::string& targets = {},
                         const std::string& drop_action = {}, QRect r = QRect(10, 10, 20, 20)) {
    ObjectDesc d = Desc(8, "Drag", r.x(), r.y(), r.width(), r.height());
    Keyword(d, KW_DRAGMODE, std::to_string(mode), mode);
    if (!targets.empty()) Keyword(d, KW_DROPTARGET, targets);
    if (!drop_action.empty()) Keyword(d, KW_DROPACTION, drop_action);
    auto* obj = qobject_cast<TFolioDragObj*>(Add(d));
    EXPECT_NE(obj, nullptr);
    return obj;
  }
};

TEST_F(DragTest, ADragStartsThreePixelsFromThePress) {
  struct Case {
    QPoint move;
    bool drags;
  } cases[] = {{{2, 2}, false}, {{3, 0}, true}, {{0, -3}, true}, {{-2, 1}, false}};
  for (const Case& c : cases) {
    TFolioDragObj* obj = AddDrag(kDragFree);
    bg.show();
    Press(obj, {5, 5});
    MoveTo(obj, QPoint(5, 5) + c.move);
    EXPECT_EQ(obj->Dragging(), c.drags) << c.move.x() << "," << c.move.y();
    EXPECT_EQ(stage.DragObject() == obj, c.drags);
    EXPECT_EQ(obj->DragImage() != nullptr, c.drags);
    Release(obj, QPoint(5, 5) + c.move);
    EXPECT_FALSE(obj->Dragging());
    EXPECT_EQ(stage.DragObject(), nullptr);
    // A finished drag moves the object by the pointer's offset; a press that never became a drag
    // leaves it at (10, 10).
    EXPECT_EQ(obj->pos(), c.drags ? QPoint(10, 10) + c.move : QPoint(10, 10));
    delete obj;
  }
}

TEST_F(DragTest, FreeDragStaysInsideTheParent) {
  TFolioDragObj* obj = AddDrag(kDragFree);
  bg.show();
  Press(obj, {5, 5});
  MoveTo(obj, {15, 5});
  // Bounds are pointer positions that keep the 20 x 20 object inside the 200 x 150 page with the
  // press at (5, 5): from 5,5 to 185,135.
  EXPECT_EQ(obj->DragBounds(), QRect(QPoint(5, 5), QPoint(200 - 20 + 5, 150 - 20 + 5)));
  MoveTo(obj, {500, -300});  // far outside: the image stops at the edge
  ASSERT_NE(obj->DragImage(), nullptr);
  // Clamped to x 200 - 20 = 180 and the top edge at y 0.
  EXPECT_EQ(obj->DragImage()->pos(), QPoint(180, 0));
  Release(obj, {500, -300});
  EXPECT_EQ(obj->pos(), QPoint(180, 0));
  // The whole dropped object lies within the page.
  EXPECT_EQ(QRect(bg.rect()).intersected(obj->geometry()), obj->geometry());
}

TEST_F(DragTest, DropOntoTheTargetOverlappedMost) {
  struct Case {
    std::string targets;
    QPoint drag_to;  // pointer, object coordinates of the press at (0,0)
    QPoint want_pos;
    std::string want_target;
  } cases[] = {
      // The object (20x20) dropped at (90,40) overlaps A (at 100,30) and B
      // (at 100,50) by 10x10 = 100 each: the first listed wins and the object
      // is pushed inside it.
      {"A|B", {80, 30}, {100, 30}, "A"},
      {"B|A", {80, 30}, {100, 50}, "B"},
      // More overlap with B wins whatever the order.
      {"A|B", {80, 38}, {100, 50}, "B"},
      // Neither overlapped: refused, the object goes back.
      {"A|B", {20, 100}, {10, 10}, ""},
      // Unknown names are skipped.
      {"Nobody|A", {80, 30}, {100, 30}, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targets + " to " + std::to_string(c.drag_to.x()) + "," +
                 std::to_string(c.drag_to.y()));
    // A and B are recreated each case and deleted at its end, so names never repeat.
    TFolioObj* a = Add(Desc(5, "A", 100, 30, 30, 20));
    TFolioObj* b = Add(Desc(5, "B", 100, 50, 30, 20));
    // The two lines copy the drop results into plain variables, because DropAccept is emptied once
    // the action ends; e.g. dragging to (80, 38) puts the object at y 48..68, overlapping A by 10
    // x 2 and B by 10 x 18, so B wins.
    TFolioDragObj* obj = AddDrag(kDragToTargets, c.targets,
                                 "SetVar \"[accept]\" \"[DropAccept]\"\r\n"
                                 "SetVar \"[target]\" \"[DropTarget]\"");
    bg.show();
    // Variables persist until TearDown, so target is reset per case; accept needs no reset since
    // every case sets it.
    SetVariable("target", "");
    DragBy(obj, {0, 0}, c.drag_to);
    EXPECT_EQ(obj->pos(), c.want_pos);
    EXPECT_EQ(V("target"), c.want_target);
    EXPECT_EQ(V("accept"), c.want_target.empty() ? "False" : "True");
    EXPECT_EQ(V("DropAccept"), "");  // emptied after the drop action
    delete obj;
    delete a;
    delete b;
  }
}

TEST_F(DragTest, TheDropActionDecides) {
  struct Case {
    std::string action;
    QPoint want;
  } cases[] = {
      {"SetVar \"[DropAccept]\" \"False\"", {10, 10}},
      {"SetVar \"[DropX]\" \"abc\"", {50, 10}},  // not a number: the computed x stays
      {"SetVar \"[DropX]\" \"7\"\r\nSetVar \"[DropY]\" \"[DropX]\"", {7, 7}},
      {"SetVar \"[DropAccept]\" \"true\"", {50, 10}},
  };
  // A free drag by 40 would end at (50, 10): DropAccept "False" sends it back, a non-numeric DropX
  // is ignored, and the lines run in order, so DropY copies the 7 just set.
  for (const Case& c : cases) {
    TFolioDragObj* obj = AddDrag(kDragFree, {}, c.action);
    bg.show();
    DragBy(obj, {0, 0}, {40, 0});
    EXPECT_EQ(obj->pos(), c.want) << c.action;
    delete obj;
  }
}

TEST_F(DragTest, AFreeDropNeverPicksTheDraggedObject) {
  TFolioObj* under = Add(Desc(5, "Under", 150, 100, 40, 40));
  TFolioDragObj* obj = AddDrag(kDragFree, {}, "SetVar \"[target]\" \"<[DropTarget]>\"");
  bg.show();
  // A short drag: the pointer is still over the object's old place.
  DragBy(obj, {5, 5}, {10, 5});
  // The dragged object is left out, so the short drag finds no target and DropTarget stays empty.
  EXPECT_EQ(obj->pos(), QPoint(15, 10));
  EXPECT_EQ(V("target"), "<>");
  // Onto another object: that one.
  DragBy(obj, {5, 5}, {150, 100});
  EXPECT_EQ(V("target"), "<Under>");
  EXPECT_EQ(TFolioDragObj::ObjectAt(&bg, {185, 135}, nullptr), under);
  // The third argument excludes an object; with Under excluded nothing remains at that point.
  EXPECT_EQ(TFolioDragObj::ObjectAt(&bg, {185, 135}, under), nullptr);
}

TEST_F(DragTest, HideWhileDraggingAndBringToFront) {
  ObjectDesc od = Desc(5, "Other", 60, 10, 30, 30);
  od.fill_color = WinRgb(0, 0, 255);
  TFolioObj* other = Add(od);
  TFolioDragObj* obj = AddDrag(kDragFree | kDragHide | kDragToFront);
  bg.show();
  Press(obj, {0, 0});
  MoveTo(obj, {10, 0});
  // Hidden on screen during the drag while its own visible state stays true.
  EXPECT_FALSE(obj->isVisible());
  EXPECT_TRUE(obj->VisibleState());
  Release(obj, {60, 0});
  EXPECT_TRUE(obj->isVisible());
  EXPECT_EQ(obj->pos(), QPoint(70, 10));
  // On top of the other object now.
  EXPECT_EQ(bg.RenderPage().pixelColor(75, 15), QColor(255, 0, 0));
  EXPECT_EQ(TFolioDragObj::ObjectAt(&bg, {75, 15}, nullptr), obj);
  (void)other;
}

TEST_F(DragTest, AClickThatIsNotADragRunsTheClickAction) {
  ObjectDesc d = Desc(23, "Poly", 10, 10, 20, 20);
  Keyword(d, KW_DRAGMODE, "1", 1);
  Keyword(d, KW_OBJACTION, "SetVar \"[clicked]\" \"[clicked]1\"");
  auto* obj = qobject_cast<TFolioDragObj*>(Add(d));
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->CursorSlot(), 1);  // link cursor over a clickable object
  bg.show();
  // A move of (2, 1) stays under the drag limit, so the release counts as a click; its action
  // waits until Flush.
  DragBy(obj, {5, 5}, {7, 6});
  Flush();
  EXPECT_EQ(V("clicked"), "1");
  EXPECT_EQ(obj->pos(), QPoint(10, 10));
  DragBy(obj, {5, 5}, {15, 5});  // a real drag: no click
  Flush();
  EXPECT_EQ(V("clicked"), "1");
  obj->SetClickAction({});
  // Slot 1 with a click action, 3 once only dragging remains, and 2 with neither.
  EXPECT_EQ(obj->CursorSlot(), 3);
  obj->SetDragMode(0);
  EXPECT_EQ(obj->CursorSlot(), 2);
}

}  // namespace
}  // namespace folio
