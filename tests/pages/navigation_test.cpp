// Page commands, history, ReturnToPage, the deferred change of an enter
// action's last line and the slide show, run through the interpreter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>

#include "actions/command_registry.h"
#include "actions/command_table.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "objects/colors.h"
#include "pages/background.h"
#include "pages/page_commands.h"
#include "pages/page_list.h"
#include "pages/transition_player.h"
#include "publication/publication_model.h"
#include "qt_app.h"

namespace folio {
namespace {

PublicationModel Pages() {
  PublicationModel m;
  for (const char* name : {"Master", "One", "Two", "Three", "Four"}) {
    PageDesc p;
    p.name = name;
    p.color = WinRgb(10 * int(m.pages.size()), 0, 0);
    m.pages.push_back(p);
  }
  return m;
}

class NavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApp();
    list = std::make_unique<TFOPageList>();
    Vars().SetShowErrors(false);
    InstallPageCommands(Runtime::Current());
    Runtime::Current().Provide<TFOPageList>(list.get());
    Load(Pages());
  }
  void TearDown() override {
    Runtime::Current().Provide<TFOPageList>(nullptr);
    list.reset();
  }
  void Load(const PublicationModel& m) {
    list->Load(m);
    list->resize(40, 30);
    list->SetPageArea(QRect(0, 0, 40, 30));
    list->action_hook = [this](const std::string& text, int kind, const std::string& page) {
      log.push_back(page + "/" + std::to_string(kind));
      RunAction(text, kind == kPageExitSource ? kRunNoPageChange : 0, uint8_t(kind),
                kObjectTypePage, page);
    };
    list->page_changed_hook = [this](int index, const std::string&) {
      log.push_back("page " + std::to_string(index));
    };
    list->subroutine_hook = [this](const std::string& name) {
      log.push_back("sub " + name);
      return name != "Missing";
    };
  }
  void Start(int index) {
    list->SetStartPage(index);
    list->ShowPage(index);
    log.clear();
  }
  // An action started by a click.
  void Run(const std::string& text, uint8_t flags = 0, uint8_t kind = kSourceClick) {
    SetVariable("LastError", "");
    RunAction(text, flags, kind, 3, "Button");
  }
  void Pump() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  std::string LastError() { return GetVariable("LastError"); }
  std::vector<int> History() {
    return {list->History().Entries().begin(), list->History().Entries().end()};
  }

  std::unique_ptr<TFOPageList> list;
  std::vector<std::string> log;
};

TEST_F(NavigationTest, PageCommandsAndTheirErrors) {
  const std::string not_found = "\r" + Message(246);
  struct Case {
    int from;
    const char* action;
    int to;
    std::string error;  // what [LastError] must hold ("" none)
  };
  const Case cases[] = {
      {2, "GotoPage \"Three\"", 3, ""},
      {2, "GotoPage \"four\"", 4, ""},
      {2, "GotoPage \"Master\"", 2, "\"Master\"" + not_found},
      {2, "GotoPage \"Nowhere\"", 2, "\"Nowhere\"" + not_found},
      {2, "GotoPage \"Two\"", 2, ""},
      {2, "GotoPageNum \"4\"", 4, ""},
      {2, "GotoPageNum \"1+2\"", 3, ""},
      {2, "GotoPageNum \"0\"", 2, "\"0\"" + not_found},
      {2, "GotoPageNum \"5\"", 2, "\"5\"" + not_found},
      {2, "GotoFirstPage", 1, ""},
      {2, "GotoLastPage", 4, ""},
      {2, "GotoPrevPage", 1, ""},
      {2, "GotoNextPage", 3, ""},
      // At the ends: nothing happens and nothing is reported.
      {1, "GotoPrevPage", 1, ""},
      {4, "GotoNextPage", 4, ""},
      {1, "GotoFirstPage", 1, ""},
      {4, "GotoLastPage", 4, ""},
  };
  for (const Case& c : cases) {
    Start(c.from);
    Run(c.action);
    EXPECT_EQ(list->PageIndex(), c.to) << c.action;
    if (c.error.empty())
      EXPECT_EQ(LastError(), "") << c.action;
    else
      EXPECT_TRUE(ContainsText(LastError(), c.error)) << c.action << ": " << LastError();
  }
}

TEST_F(NavigationTest, PageCommandsRefusedWhereChangesAreNotAllowed) {
  const char* const commands[] = {"GotoPage \"Three\"", "GotoNextPage", "ReturnToPage",
                                  "StartSlideShow \"All\" \"100\" \"\" \"\"", "StopSlideShow"};
  for (const char* c : commands) {
    Start(2);
    Run(c, kRunNoPageChange, kPageExitSource);
    EXPECT_EQ(list->PageIndex(), 2) << c;
    EXPECT_TRUE(ContainsText(LastError(), Message(255))) << c << ": " << LastError();
    EXPECT_EQ(list->SlideShow(), nullptr);

    SetDebugMode(1);  // a test run of a single page
    Run(c);
    EXPECT_EQ(list->PageIndex(), 2) << c;
    EXPECT_TRUE(ContainsText(LastError(), Message(345))) << c << ": " << LastError();
    SetDebugMode(0);
  }
}

TEST_F(NavigationTest, HistoryAndReturnToPage) {
  Start(1);
  Run("GotoPage \"Two\"");
  Run("GotoPage \"Three\"");
  EXPECT_EQ(History(), (std::vector<int>{1, 2}));
  // Back twice, without recording the way back.
  Run("ReturnToPage");
  EXPECT_EQ(list->PageIndex(), 2);
  EXPECT_EQ(History(), (std::vector<int>{1}));
  Run("ReturnToPage");
  EXPECT_EQ(list->PageIndex(), 1);
  EXPECT_TRUE(History().empty());
  Run("ReturnToPage");  // empty history: nothing
  EXPECT_EQ(list->PageIndex(), 1);
  EXPECT_EQ(LastError(), "");

  // One entry per return, even when the same page is listed twice; an entry
  // naming the current page is just dropped.
  Run("GotoPage \"Three\"");
  list->History().Clear();
  for (int i : {1, 2, 2}) list->History().Add(i);
  Run("ReturnToPage");
  EXPECT_EQ(list->PageIndex(), 2);
  EXPECT_EQ(History(), (std::vector<int>{1, 2}));
  Run("ReturnToPage");
  EXPECT_EQ(list->PageIndex(), 2);
  EXPECT_EQ(History(), (std::vector<int>{1}));
  list->History().Clear();

  // At most 25 entries: the oldest go.
  for (int i = 0; i < 30; ++i) Run(i % 2 ? "GotoPage \"One\"" : "GotoPage \"Four\"");
  ASSERT_EQ(list->History().Size(), PageHistory::kMaxEntries);
  EXPECT_EQ(History().back(), 4);
  EXPECT_EQ(History().front(), 4);  // entries 5 to 29 of 1, 4, 1, 4 ...
}

TEST_F(NavigationTest, DeferredReturnToPageLeavesNoEntryBehind) {
  PublicationModel m = Pages();
  m.pages[4].enter_action = "ReturnToPage\r\n. back where we came from";
  Load(m);
  Start(1);
  Run("GotoPage \"Two\"");
  Run("GotoPage \"Four\"");
  // The enter action of "Four" asked to go back: posted, not yet done.
  EXPECT_EQ(list->PageIndex(), 4);
  Pump();
  EXPECT_EQ(list->PageIndex(), 2);
  EXPECT_EQ(History(), (std::vector<int>{1}));
}

TEST_F(NavigationTest, LastLineOfAnEnterActionChangesThePageAfterwards) {
  PublicationModel m = Pages();
  m.pages[1].enter_action = "SetVar \"[a]\" \"1\"\r\nGotoPage \"Three\"\r\n\r\n. done\r\n:label";
  m.pages[2].enter_action = "GotoPage \"Three\"\r\nSetVar \"[b]\" \"[PageIndexSeen]\"";
  Load(m);
  list->SetStartPage(1);
  list->ShowPage(1);
  // The enter action ran to its end on page 1; the change comes after it.
  EXPECT_EQ(list->PageIndex(), 1);
  EXPECT_EQ(GetVariable("a"), "1");
  Pump();
  EXPECT_EQ(list->PageIndex(), 3);

  // Not the last line: the change happens at once, inside the action.
  log.clear();
  list->GoToPage(2);
  EXPECT_EQ(list->PageIndex(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"page 2", "Two/50", "page 3"}));
}

TEST_F(NavigationTest, SlideShowOfAllPages) {
  Start(2);
  Run("StartSlideShow \"All\" \"50\" \"\" \"TheEnd\"");
  ASSERT_NE(list->SlideShow(), nullptr);
  EXPECT_TRUE(list->SlideShow()->running);
  EXPECT_EQ(list->SlideShow()->pages, (std::vector<std::string>{"One", "Two", "Three", "Four"}));
  EXPECT_EQ(list->SlideshowTimer().interval(), 100);  // at least 100 ms
  EXPECT_TRUE(list->SlideshowTimer().isActive());
  EXPECT_EQ(list->PageIndex(), 1);
  for (int expected : {2, 3, 4}) {
    list->SlideshowTimerTimer();
    EXPECT_EQ(list->PageIndex(), expected);
    EXPECT_TRUE(list->SlideshowTimer().isActive());
  }
  // Past the last page without "Loop": the show stops and calls its subroutine.
  log.clear();
  list->SlideshowTimerTimer();
  EXPECT_EQ(list->SlideShow(), nullptr);
  EXPECT_FALSE(list->SlideshowTimer().isActive());
  EXPECT_EQ(log, std::vector<std::string>{"sub TheEnd"});

  // With "loop" it wraps; a bad interval is 2000 ms; pausing stops the timer
  // and resuming moves on at once.
  Run("StartSlideShow \"Three|Four\" \"soon\" \"loop\" \"\"");
  EXPECT_EQ(list->SlideshowTimer().interval(), 2000);
  list->SlideshowTimerTimer();
  list->SlideshowTimerTimer();
  EXPECT_EQ(list->PageIndex(), 3);
  Run("PauseSlideShow");
  EXPECT_FALSE(list->SlideShow()->running);
  EXPECT_FALSE(list->SlideshowTimer().isActive());
  Run("PauseSlideShow");
  EXPECT_EQ(list->PageIndex(), 4);
  EXPECT_TRUE(list->SlideshowTimer().isActive());
  // Stop without a subroutine: nothing called.
  log.clear();
  Run("StopSlideShow");
  EXPECT_EQ(list->SlideShow(), nullptr);
  EXPECT_TRUE(log.empty());
  // A subroutine that does not exist: message 240.
  Run("StartSlideShow \"One\" \"100\" \"\" \"Missing\"");
  Run("StopSlideShow");
  EXPECT_EQ(LastError(), Message(240));
}

TEST_F(NavigationTest, SlideShowStopsAtAMissingPage) {
  Start(4);
  const std::string missing = "\"Nowhere\"\r" + Message(246);
  Run("StartSlideShow \"One|Nowhere|Three\" \"100\" \"\" \"\"");
  EXPECT_EQ(list->PageIndex(), 1);
  EXPECT_EQ(LastError(), "");
  list->SlideshowTimerTimer();
  EXPECT_EQ(list->PageIndex(), 1);
  EXPECT_EQ(LastError(), missing);
  EXPECT_FALSE(list->SlideshowTimer().isActive());

  // A missing first page drops the show.
  Run("StartSlideShow \"Master|One\" \"100\" \"\" \"\"");
  EXPECT_EQ(list->SlideShow(), nullptr);
  EXPECT_EQ(LastError(), "\"Master\"\r" + Message(246));
  EXPECT_EQ(list->PageIndex(), 1);
}

TEST_F(NavigationTest, TransitionOnScreenEndsOnTheNewPage) {
  PublicationModel m = Pages();
  m.pages[2].effect = "Wipe Right";
  m.pages[2].effect_options = "10";
  m.pages[3].effect = "Explode";
  Load(m);
  std::vector<int> sleeps;
  list->Transitions().sleep = [&](int ms) { sleeps.push_back(ms); };
  list->show();
  Start(1);
  list->GoToPage(2);
  EXPECT_FALSE(sleeps.empty());
  EXPECT_EQ(list->grab().toImage().pixelColor(39, 29), QColor(20, 0, 0));
  EXPECT_TRUE(list->findChildren<TTransitionOverlay*>().isEmpty());
  EXPECT_EQ(log, (std::vector<std::string>{"page 2"}));

  // Explode on an area lower than one growth step: the page changes at once.
  sleeps.clear();
  list->SetPageArea(QRect(0, 0, 40, 5));
  list->GoToPage(3);
  EXPECT_EQ(list->PageIndex(), 3);
  EXPECT_TRUE(sleeps.empty());
}

}  // namespace
}  // namespace folio
