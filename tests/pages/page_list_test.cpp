/*
 * Tests TFOPageList, a page list loaded from a PublicationModel whose page 0 is the master page
 * and whose later pages are the ones shown. The fixture loads a four-page model into a 40 x 30
 * list and turns every hook call into a string in `log`, so each test can check both which calls
 * happen and their order. The tests cover case-insensitive lookup by name, the start, show and go
 * sequence, refused targets, redirecting or cancelling a change, hooks that change page or reload,
 * how the master page is drawn, page insertion, placing and docking objects in the page area,
 * passing the stage down, and per-object notifications.
 */
#include "pages/page_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QImage>

#include "objects/colors.h"
#include "objects/folio_obj.h"
#include "objects/stage.h"
#include "pages/background.h"
#include "publication/publication_model.h"
#include "qt_app.h"

namespace folio {
namespace {

// Line width 0, so the pixel checks below expect only the fill colour across the whole w x h
// rectangle.
ObjectDesc Box(const std::string& name, int x, int y, int w, int h, int32_t fill) {
  ObjectDesc d;
  d.type = 5;
  d.name = name;
  d.x = x;
  d.y = y;
  d.w = w;
  d.h = h;
  d.line_width = 0;
  d.fill_color = fill;
  return d;
}

PageDesc Page(const std::string& name, int32_t color) {
  PageDesc p;
  p.name = name;
  p.color = color;
  return p;
}

// Master page with a red box at (0,0); "Intro" shows it and has a blue box
// at (5,5) and enter/exit actions; "Alone" hides the master page; "Third"
// has an enter action.
PublicationModel Model() {
  PublicationModel m;
  PageDesc master = Page("Master", WinRgb(255, 255, 255));
  master.objects.push_back(Box("MasterBox", 0, 0, 10, 10, WinRgb(255, 0, 0)));
  m.pages.push_back(master);
  PageDesc intro = Page("Intro", WinRgb(0, 255, 0));
  intro.objects.push_back(Box("IntroBox", 5, 5, 10, 10, WinRgb(0, 0, 255)));
  intro.enter_action = "E1";
  intro.exit_action = "X1";
  m.pages.push_back(intro);
  PageDesc alone = Page("Alone", WinRgb(0, 128, 0));
  alone.show_master_page = false;
  alone.exit_action = "X2";
  m.pages.push_back(alone);
  PageDesc third = Page("Third", WinRgb(128, 128, 128));
  third.enter_action = "E3";
  m.pages.push_back(third);
  return m;
}

// Returns a QColor so that results compare directly against QColor(r, g, b).
QColor At(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

class PageListTest : public ::testing::Test {
 protected:
  // The hooks are set after Load and SetPageArea, so the log holds only what each test triggers.
  // Action entries read text/kind/page, for example "E1/50/Intro"; in these tests enter actions
  // log kind 50 and exit actions kind 51.
  void SetUp() override {
    testing::EnsureApp();
    list.resize(40, 30);
    list.Load(Model());
    list.SetPageArea(QRect(0, 0, 40, 30));
    list.action_hook = [this](const std::string& text, int kind, const std::string& page) {
      log.push_back(text + "/" + std::to_string(kind) + "/" + page);
    };
    list.page_changed_hook = [this](int index, const std::string& name) {
      log.push_back("page " + std::to_string(index) + " " + name);
    };
    list.first_show_hook = [this] { log.push_back("startup"); };
  }
  TFOPageList list;
  std::vector<std::string> log;
};

// IndexOf ignores case and gives -1 for unknown names. No page is current until the first
// ShowPage.
TEST_F(PageListTest, ShowsTheStartPageAndCallsHooksInOrder) {
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.IndexOf("intro"), 1);
  EXPECT_EQ(list.IndexOf("THIRD"), 3);
  EXPECT_EQ(list.IndexOf("nothing"), -1);
  EXPECT_EQ(list.CurrentPage(), nullptr);

  // SetStartPage logs nothing. The first ShowPage logs the page change, then the one-time start-up
  // hook, then the page's enter action.
  ASSERT_TRUE(list.SetStartPage(1));
  EXPECT_TRUE(log.empty());
  ASSERT_TRUE(list.ShowPage(1));
  EXPECT_EQ(log, (std::vector<std::string>{"page 1 Intro", "startup", "E1/50/Intro"}));
  EXPECT_EQ(list.CurrentPage(), list.Page(1));
  EXPECT_TRUE(list.Page(1)->isVisibleTo(&list));

  log.clear();
  // Leaving Intro runs its exit action before the change is reported, and Third's enter action
  // follows.
  ASSERT_TRUE(list.GoToPage(3));
  EXPECT_EQ(log, (std::vector<std::string>{"X1/51/Intro", "page 3 Third", "E3/50/Third"}));
  EXPECT_FALSE(list.Page(1)->isVisibleTo(&list));
  EXPECT_TRUE(list.Page(3)->isVisibleTo(&list));

  // The start-up hook runs once; no exit action on "Third".
  log.clear();
  ASSERT_TRUE(list.GoToPage(2));
  EXPECT_EQ(log, (std::vector<std::string>{"page 2 Alone"}));
}

// Index 0, the master page, is refused like out-of-range indexes. No hook runs and page 1 stays
// current.
TEST_F(PageListTest, InvalidTargetsAndTheMasterPageAreRefused) {
  list.SetStartPage(1);
  list.ShowPage(1);
  log.clear();
  for (int index : {0, -1, 4, 99}) {
    EXPECT_FALSE(list.GoToPage(index)) << index;
    EXPECT_FALSE(list.ShowPage(index)) << index;
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(list.PageIndex(), 1);
  EXPECT_FALSE(list.SetStartPage(7));
}

TEST_F(PageListTest, ChangeQueryRedirectsOrCancels) {
  list.SetStartPage(1);
  list.ShowPage(1);
  log.clear();
  // The query maps target 2 to page 3 and answers -1, meaning cancel, for every other target. A
  // redirect still returns true; a cancel returns false and leaves the page unchanged.
  list.change_query_hook = [](int target) { return target == 2 ? 3 : -1; };
  EXPECT_TRUE(list.GoToPage(2));
  EXPECT_EQ(list.PageIndex(), 3);
  EXPECT_FALSE(list.GoToPage(1));
  EXPECT_EQ(list.PageIndex(), 3);
  // A change that is not the user's skips the query and the exit action.
  log.clear();
  // The second argument false marks the change as not the user's.
  EXPECT_TRUE(list.GoToPage(1, false));
  EXPECT_EQ(log, (std::vector<std::string>{"page 1 Intro", "E1/50/Intro"}));
}

// E1 changes page while the first ShowPage is still inside it. The nested change runs in full,
// with Intro's exit X1 logged after E1, and the list ends on page 3.
TEST_F(PageListTest, EnterActionThatChangesPageEndsWithThatPage) {
  list.action_hook = [this](const std::string& text, int kind, const std::string& page) {
    log.push_back(text + "/" + std::to_string(kind) + "/" + page);
    if (text == "E1") list.GoToPage(3);
  };
  list.SetStartPage(1);
  list.ShowPage(1);
  EXPECT_EQ(log, (std::vector<std::string>{"page 1 Intro", "startup", "E1/50/Intro",
                                           "X1/51/Intro", "page 3 Third", "E3/50/Third"}));
  EXPECT_EQ(list.PageIndex(), 3);
}

TEST_F(PageListTest, HooksMayReplaceThePages) {
  // Reloading from the start-up hook replaces the pages. ShowPage still reports success, but E1 is
  // never logged and nothing is current.
  list.first_show_hook = [this] { list.Load(Model()); };
  list.SetStartPage(1);
  EXPECT_TRUE(list.ShowPage(1));  // no enter action on a page that is gone
  EXPECT_TRUE(log.size() == 1 && log[0] == "page 1 Intro");
  EXPECT_EQ(list.CurrentPage(), nullptr);
}

// Worked coordinates: (2,2) lies only in the master box (0..9). (7,7) lies in IntroBox (5..14),
// which is drawn above the master box. (30,20) lies outside both boxes, so it shows Intro's green.
TEST_F(PageListTest, MasterPageUnderPagesThatShowIt) {
  list.SetStartPage(1);
  list.ShowPage(1);
  TFolioBackground* intro = list.Background(1);
  EXPECT_TRUE(intro->HostsMasterPage());
  EXPECT_EQ(list.MasterBackground()->Look(), intro->Look());

  // Off screen: page colour, master box, page box above it.
  QImage img = intro->RenderPage();
  EXPECT_EQ(At(img, 2, 2), QColor(255, 0, 0));
  EXPECT_EQ(At(img, 7, 7), QColor(0, 0, 255));
  EXPECT_EQ(At(img, 30, 20), QColor(0, 255, 0));
  // What lies under the page's box: the master box and the page colour.
  QImage below = intro->RenderBelow(intro->FindObject("introbox"));
  ASSERT_EQ(below.size(), QSize(10, 10));
  EXPECT_EQ(At(below, 0, 0), QColor(255, 0, 0));
  EXPECT_EQ(At(below, 9, 9), QColor(0, 255, 0));

  // On screen.
  list.show();
  img = list.grab().toImage();
  EXPECT_EQ(At(img, 2, 2), QColor(255, 0, 0));
  EXPECT_EQ(At(img, 7, 7), QColor(0, 0, 255));
  EXPECT_EQ(At(img, 30, 20), QColor(0, 255, 0));

  // A page without the master page: only its own background and objects,
  // also off screen; the master page goes home white.
  list.GoToPage(2);
  EXPECT_FALSE(list.Background(2)->HostsMasterPage());
  EXPECT_EQ(list.MasterBackground()->parentWidget(), list.Page(0));
  EXPECT_EQ(list.MasterBackground()->Look().color, 0xFFFFFF);
  img = list.grab().toImage();
  EXPECT_EQ(At(img, 2, 2), QColor(0, 128, 0));
  EXPECT_EQ(At(list.Background(2)->RenderPage(), 2, 2), QColor(0, 128, 0));
  // With the second argument true, the search reaches the master page only for pages that show it.
  // Page 1 still finds MasterBox even though page 2 is current.
  EXPECT_EQ(list.Background(2)->FindObject("MasterBox", true), nullptr);
  EXPECT_NE(list.Background(1)->FindObject("MasterBox", true), nullptr);

  // Back under another page, with that page's look.
  list.GoToPage(3);
  img = list.grab().toImage();
  EXPECT_EQ(At(img, 2, 2), QColor(255, 0, 0));
  EXPECT_EQ(At(img, 30, 20), QColor(128, 128, 128));
}

// With start page 2, inserting at index 1 moves the current index to 3. Appending at Count()
// leaves it alone; Count() + 1 and -1 are refused. After both inserts "Last" sits at index 5.
TEST_F(PageListTest, InsertPageMovesTheCurrentIndex) {
  list.SetStartPage(2);
  EXPECT_TRUE(list.InsertPage("New", 1));
  EXPECT_EQ(list.PageIndex(), 3);
  EXPECT_TRUE(list.InsertPage("Last", list.Count()));
  EXPECT_EQ(list.PageIndex(), 3);
  EXPECT_FALSE(list.InsertPage("Bad", list.Count() + 1));
  EXPECT_FALSE(list.InsertPage("Bad", -1));
  EXPECT_EQ(list.IndexOf("last"), 5);
}

TEST_F(PageListTest, TopLevelObjectsTakeThePageAreaOrigin) {
  // The origin (3,4) is added to IntroBox's (5,5), giving (8,9).
  list.Load(Model(), QPoint(3, 4));
  EXPECT_EQ(list.Background(1)->FindObject("IntroBox")->pos(), QPoint(8, 9));
}

// Bar is anchored to the top: it spans the full width of 40 and keeps its height of 6. Side is
// anchored to the right: it keeps its width of 4 at x = 36 and fills the 24 rows left under Bar.
// Resizing the page area docks Bar again, now 20 wide.
TEST_F(PageListTest, AnchoredTopLevelObjectsDockInThePageArea) {
  PublicationModel m = Model();
  ObjectDesc bar = Box("Bar", 7, 7, 3, 6, WinRgb(0, 0, 0));
  bar.anchor = 1;  // top
  ObjectDesc side = Box("Side", 7, 7, 4, 3, WinRgb(0, 0, 0));
  side.anchor = 4;  // right
  m.pages[2].objects.push_back(bar);
  m.pages[2].objects.push_back(side);
  list.Load(m);
  EXPECT_EQ(list.Background(2)->FindObject("Bar")->geometry(), QRect(0, 0, 40, 6));
  EXPECT_EQ(list.Background(2)->FindObject("Side")->geometry(), QRect(36, 6, 4, 24));
  list.SetPageArea(QRect(0, 0, 20, 10));
  EXPECT_EQ(list.Background(2)->FindObject("Bar")->geometry(), QRect(0, 0, 20, 6));
}

// A stage that answers nothing in particular.
class QuietStage : public Stage {
 public:
  QCursor SlotCursor(int) const override { return QCursor(); }
  bool Quiet() const override { return true; }
  void Post(std::function<void()>) override {}
  QPoint PageAreaOffset() const override { return {}; }
};

// SetStage reaches objects on every page, the master included, and also pages made later by Load
// or InsertPage. Passing nullptr clears it again.
TEST_F(PageListTest, ObjectsOfEveryPageAnswerToTheListsStage) {
  QuietStage stage;
  list.SetStage(&stage);
  EXPECT_EQ(list.Background(1)->FindObject("IntroBox")->GetStage(), &stage);
  EXPECT_EQ(list.MasterBackground()->FindObject("MasterBox")->GetStage(), &stage);
  list.Load(Model());  // pages made afterwards too
  EXPECT_EQ(list.Background(1)->FindObject("IntroBox")->GetStage(), &stage);
  ASSERT_TRUE(list.InsertPage("New", 2));
  EXPECT_EQ(list.Background(2)->GetStage(), &stage);
  list.SetStage(nullptr);
  EXPECT_EQ(list.Background(1)->FindObject("IntroBox")->GetStage(), nullptr);
}

// Records the notifications it receives.
class Recorder : public TFolioObj {
 public:
  // Logs into a vector the test owns. Each instance is made with new and given a background as its
  // Qt parent.
  Recorder(const char* name, QWidget* parent, std::vector<std::string>* log)
      : TFolioObj(Desc(name), parent), log_(log) {}
  void OnPageExit() override { log_->push_back(Name() + " exit"); }
  void OnPageEnter() override { log_->push_back(Name() + " enter"); }
  void OnPageShown(bool repainted, const QRect&) override {
    log_->push_back(Name() + (repainted ? " repainted" : " shown"));
  }

 private:
  static ObjectDesc Desc(const char* name) {
    ObjectDesc d;
    d.type = 5;
    d.name = name;
    return d;
  }
  std::vector<std::string>* log_;
};

// The hooks are cleared so only the Recorder lines remain. On the first show, the page's object
// gets enter before the master's, and the shown calls follow in the same order, not as repaints.
// Moving to Alone sends exit to both objects but enter and shown only to b, because Alone hides
// the master page.
TEST_F(PageListTest, NotificationsBracketEveryStay) {
  list.page_changed_hook = nullptr;
  list.action_hook = nullptr;
  list.first_show_hook = nullptr;
  new Recorder("m", list.MasterBackground(), &log);
  new Recorder("a", list.Background(1), &log);
  new Recorder("b", list.Background(2), &log);
  list.SetStartPage(1);
  list.ShowPage(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a enter", "m enter", "a shown", "m shown"}));
  log.clear();
  list.GoToPage(2);  // "Alone" hides the master page
  EXPECT_EQ(log, (std::vector<std::string>{"a exit", "m exit", "b enter", "b shown"}));
}

}  // namespace
}  // namespace folio
