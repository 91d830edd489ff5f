// Floating windows against a loaded page list, through the commands: a
// custom window lends its object and returns it to its slot, the open and
// close subroutines, the close rules and groups, the exclusive loop and its
// hold on always-on-top, size limits, shutdown, text windows (fitted,
// literal names, Find's hits) and the keys passed on.
#include "windows/window_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QKeyEvent>
#include <QTimer>

#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/messages.h"
#include "dialogs/find_dialog.h"
#include "objects/folio_obj.h"
#include "objects/text_objects.h"
#include "pages/background.h"
#include "pages/object_lookup.h"
#include "pages/page_list.h"
#include "publication/publication_model.h"
#include "qt_app.h"

namespace folio {
namespace {

namespace fs = std::filesystem;

// Builds a plain object description at the given rectangle. Only the name and geometry matter to
// these tests.
ObjectDesc Rect(const std::string& name, int x, int y, int w, int h) {
  ObjectDesc d;
  d.type = 5;
  d.name = name;
  d.x = x, d.y = y, d.w = w, d.h = h;
  return d;
}

// "One" (shown) holds Below, Box and Above in that stacking order, and Pad;
// "Two" holds Other.
PublicationModel Model() {
  // Page 0 is the master, "One" is index 1 and "Two" is index 2. SetUp shows page 1, so `Page(1)`
  // is the shown page in every test.
  PublicationModel m;
  PageDesc master, one, two;
  master.name = "Master";
  one.name = "One";
  two.name = "Two";
  one.objects = {Rect("Below", 0, 0, 50, 50), Rect("Box", 10, 20, 120, 80),
                 Rect("Above", 5, 5, 30, 30), Rect("Pad", 200, 10, 60, 40)};
  two.objects = {Rect("Other", 1, 2, 70, 30)};
  m.pages = {master, one, two};
  return m;
}

class FloatingWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application must exist before any widget is made, and the page list is loaded and
    // showing page 1 before the manager is built. The host says a page is shown when the owner is
    // the current background or lies inside it. It records every key but reports only F2 as
    // handled, and logs each report as "op name".
    testing::EnsureApp();
    list = std::make_unique<TFOPageList>();
    list->Load(Model());
    list->resize(400, 300);
    list->SetPageArea(QRect(0, 0, 400, 300));
    list->ShowPage(1);
    WindowHost host;
    host.page_area = [] { return QRect(0, 0, 400, 300); };
    host.page_shown = [this](QWidget* owner) {
      TFolioBackground* bg = list->Background(list->PageIndex());
      return bg == owner || bg->isAncestorOf(owner);
    };
    host.key = [this](QWidget* root, int key, Qt::KeyboardModifiers) {
      keys.emplace_back(root, key);
      return key == Qt::Key_F2;
    };
    host.report = [this](std::string_view op, const std::string& name) {
      events.push_back(std::string(op) + " " + name);
    };
    windows = std::make_unique<WindowManager>(std::move(host));
    Runtime& rt = Runtime::Current();
    // Errors are not shown, so the tests read them from LastError.
    rt.Vars().SetShowErrors(false);
    // The window commands reach the page list through the runtime. TearDown destroys the manager
    // first, while the list still exists, then withdraws the list before freeing it.
    rt.Provide<TFOPageList>(list.get());
    InstallWindowCommands(rt, *windows);
    dir = fs::temp_directory_path() /
          ("folio_windows_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    windows.reset();
    Runtime::Current().Provide<TFOPageList>(nullptr);
    list.reset();
    fs::remove_all(dir);
  }
  // Runs one action text through the interpreter; the zeros and "Test" are the same for every
  // call.
  static void Run(const std::string& text) { RunAction(text, 0, 0, 0, "Test"); }
  // Three passes of the event queue let deferred closes finish. CloseWindow "" only closes once
  // its step is over.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  TFolioBackground* Page(int i) const { return list->Background(i); }
  // Object names of a page in their stacking order, used to see where a lent object leaves and
  // rejoins the stack.
  std::vector<std::string> StackOf(int page) const {
    std::vector<std::string> names;
    for (TFolioObj* o : Page(page)->Objects()) names.push_back(o->Name());
    return names;
  }
  std::string File(const std::string& name, const std::string& content) {
    std::ofstream(dir / name, std::ios::binary) << content;
    return (dir / name).string();
  }

  std::unique_ptr<TFOPageList> list;
  std::unique_ptr<WindowManager> windows;
  std::vector<std::string> events;
  std::vector<std::pair<QWidget*, int>> keys;
  fs::path dir;
};

TEST_F(FloatingWindowsTest, CustomWindowLendsItsObjectAndReturnsItToItsSlot) {
  TFolioObj* box = Page(1)->FindObject("Box");
  // The arguments are title, left, top, object and options. The lower-case "box" still finds Box,
  // and `Find("BOX")` finds the window, so keys match in any case.
  Run("CustomWindow \"Panel\" \"-1\" \"-1\" \"box\" \"Sizeable\"");
  TFloatingWindowForm* w = windows->Find("BOX");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Panel");
  EXPECT_EQ(box->parentWidget(), w->Surface());
  EXPECT_EQ(box->pos(), QPoint(0, 0));
  // The object moves to the window's surface at (0,0), the window takes the object's size
  // (120x80), and the object leaves the page's stack.
  EXPECT_EQ(w->size(), QSize(120, 80));
  EXPECT_EQ(StackOf(1), (std::vector<std::string>{"Below", "Above", "Pad"}));
  EXPECT_EQ(GetVariable("box.WinHandle").empty(), false);
  // The object commands find it in its window first.
  const FoundObject f =
      FindPageObject(list.get(), Runtime::Current().Find<FloatingPages>(), "Box");
  EXPECT_EQ(f.obj, box);
  ASSERT_TRUE(f.window.has_value());
  // A sizeable window's object follows the window.
  w->resize(200, 150);
  EXPECT_EQ(box->size(), QSize(200, 150));

  // Opening the same key again opens nothing new.
  Run("CustomWindow \"Again\" \"0\" \"0\" \"Box\" \"\"");
  EXPECT_EQ(windows->Windows().size(), 1u);

  Run("CloseCustomWindow \"Box\"");
  Settle();
  EXPECT_EQ(windows->Find("Box"), nullptr);
  EXPECT_EQ(box->parentWidget(), Page(1));
  // On close the object goes back to the page with its old geometry (10,20,120,80) and to its old
  // slot between Below and Above. Its WinHandle variable is cleared.
  EXPECT_EQ(box->geometry(), QRect(10, 20, 120, 80));
  EXPECT_EQ(StackOf(1), (std::vector<std::string>{"Below", "Box", "Above", "Pad"}));
  EXPECT_EQ(GetVariable("box.WinHandle"), "");
  // Reports carry the key as the action spelled it, "box".
  EXPECT_EQ(events, (std::vector<std::string>{"open box", "close box"}));
}

TEST_F(FloatingWindowsTest, OpenAndCloseSubroutinesAndSizeLimits) {
  // The open subroutine sets the minimum to 300x200 and only a maximum width. A limit needs both
  // values, so the maximum stays unlimited.
  SetSubroutineText(":Box_OnOpen\nSetVar \"[log]\" \"[log]open,\"\n"
                    "SetVar \"[Box_MinWidth]\" \"300\"\nSetVar \"[Box_MinHeight]\" \"200\"\n"
                    "SetVar \"[Box_MaxWidth]\" \"500\"\nReturn\n"
                    ":Box_OnClose\nSetVar \"[log]\" \"[log]close,\"\nReturn");
  Run("CustomWindow \"\" \"0\" \"0\" \"Box\" \"Sizeable\"");
  TFloatingWindowForm* w = windows->Find("Box");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetVariable("log"), "open,");
  EXPECT_EQ(w->minimumSize(), QSize(300, 200));
  // A maximum with one value only is no limit.
  EXPECT_EQ(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  Run("CloseCustomWindow \"Box\"");
  EXPECT_EQ(GetVariable("log"), "open,close,");
  // Without subroutines nothing is said.
  SetVariable("LastError", "");
  // Opening and closing a window without subroutines leaves LastError empty.
  Run("CustomWindow \"\" \"0\" \"0\" \"Pad\" \"\"\nCloseCustomWindow \"Pad\"");
  EXPECT_EQ(GetVariable("LastError"), "");
  SetSubroutineText("");
}

TEST_F(FloatingWindowsTest, MissingObjectSetsLastErrorAndOpensNothing) {
  Run("CustomWindow \"T\" \"0\" \"0\" \"Nobody\" \"\"");
  // The error text is the quoted name, "||", then Message(251), and no window opens.
  EXPECT_EQ(GetVariable("LastError"), "\"Nobody\"||" + Message(251));
  EXPECT_TRUE(windows->Windows().empty());
  // Closing names that are not open does nothing.
  Run("CloseWindow \"Nobody\"\nCloseCustomWindow \"Nobody\"\nCloseWindow \"\"");
  Settle();
  EXPECT_TRUE(events.empty());
}

TEST_F(FloatingWindowsTest, CloseRulesAndGroups) {
  const std::string text = File("notes.txt", "Some notes\r\n");
  // Four windows: an image window for a file that does not exist, a text window, C over Box with
  // "@" (protected), and D over Pad.
  Run("ImageWindow \"I\" \"0\" \"0\" \"" + dir.string() + "/none.bmp\"\n"
      "TextWindow \"T\" \"0\" \"0\" \"0\" \"0\" \"" + text + "\" \"\"\n"
      "CustomWindow \"C\" \"0\" \"0\" \"Box\" \"@\"\n"
      "CustomWindow \"D\" \"0\" \"0\" \"Pad\" \"\"");
  ASSERT_EQ(windows->Windows().size(), 4u);
  // The same file again brings its window to the front.
  Run("ImageWindow \"I\" \"0\" \"0\" \"" + dir.string() + "/NONE.bmp\"");
  EXPECT_EQ(windows->Windows().size(), 4u);

  // "FIND" only closes the find dialog. None is open, so all four windows stay.
  Run("CloseWindow \"FIND\"");
  Settle();
  EXPECT_EQ(windows->Windows().size(), 4u);
  // An empty name: image and text windows, after the current step.
  Run("CloseWindow \"\"");
  EXPECT_EQ(windows->Windows().size(), 4u);
  Settle();
  ASSERT_EQ(windows->Windows().size(), 2u);
  // Custom windows by group: the protected one stays, also by name.
  Run("CloseCustomWindow \"\"");
  Settle();
  ASSERT_EQ(windows->Windows().size(), 1u);
  Run("CloseCustomWindow \"Box\"\nCloseWindow \"Box\"");
  Settle();
  ASSERT_EQ(windows->Windows().size(), 1u);
  EXPECT_EQ(windows->Windows()[0]->Key(), "Box");
  // Shutdown closes it too and destroys the lent object.
  QPointer<TFolioObj> box = Page(1)->FindObject("Box");
  // While lent, Box is not found on its page.
  ASSERT_TRUE(box.isNull());  // it is in its window
  QPointer<TFolioObj> lent = windows->Windows()[0]->Content();
  // Shutdown closes even the protected window and destroys its lent object instead of returning
  // it. Pad, already returned, stays on page 1.
  windows->Shutdown();
  EXPECT_TRUE(windows->Windows().empty());
  EXPECT_TRUE(lent.isNull());
  EXPECT_EQ(Page(1)->FindObject("Box"), nullptr);
  EXPECT_EQ(Page(1)->FindObject("Pad")->parentWidget(), Page(1));
}

TEST_F(FloatingWindowsTest, ExclusiveWindowBlocksItsActionAndTakesAlwaysOnTop) {
  Run("CustomWindow \"Free\" \"0\" \"0\" \"Pad\" \"\"");
  TFloatingWindowForm* free = windows->Find("Pad");
  ASSERT_TRUE(free && free->OnTop());
  bool after_seen_while_open = true;
  bool free_on_top_while_open = true;
  int count_while_open = 0;
  // Runs inside the exclusive window's event loop. It records the state while Box's window is
  // open, then closes it, which lets the blocked action go on.
  QTimer::singleShot(50, [&] {
    after_seen_while_open = GetVariable("after") == "1";
    free_on_top_while_open = free->OnTop();
    count_while_open = windows->ExclusiveCount();
    windows->CloseCustomWindowCommand("Box");
  });
  Run("CustomWindow \"X\" \"0\" \"0\" \"Box\" \"Exclusive\"\nSetVar \"[after]\" \"1\"");
  // Before the close "after" was not yet set and Pad lost always-on-top. Afterwards the action
  // finished, Pad is on top and visible again, no exclusive window remains, and Box is back on its
  // page.
  EXPECT_FALSE(after_seen_while_open);
  EXPECT_EQ(GetVariable("after"), "1");
  EXPECT_EQ(count_while_open, 1);
  EXPECT_FALSE(free_on_top_while_open);
  EXPECT_TRUE(free->OnTop());
  EXPECT_TRUE(free->isVisible());
  EXPECT_EQ(windows->ExclusiveCount(), 0);
  EXPECT_EQ(Page(1)->FindObject("Box")->parentWidget(), Page(1));
}

TEST_F(FloatingWindowsTest, TextWindowsFitTheirTextAndTakeNamesLiterally) {
  SetVariable("x", "WRONG");
  // The file name holds "[x]" while x is "WRONG". The window key stays the real path, so the name
  // was not expanded a second time.
  const std::string file = File("a[x].txt", "A rather long first line of text\r\nsecond\r\n");
  // The name as a variable's value gives it: its "[" is not read again.
  SetVariable("f", file);
  Run("TextWindow \"Read\" \"0\" \"0\" \"0\" \"0\" \"[f]\" \"wordwrap\"");
  TFloatingWindowForm* w = windows->Find(file);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Flags() & kWinWordWrap);
  auto* article = qobject_cast<TFolioArticle*>(w->Content());
  ASSERT_NE(article, nullptr);
  ASSERT_NE(article->Viewer(), nullptr);
  EXPECT_TRUE(article->Viewer()->toPlainText().startsWith("A rather long first line"));
  // Zero width and height fit the window to its text, wider than the document's ideal width. Given
  // sizes (150x90) are kept as they are.
  EXPECT_GT(w->width(), article->Viewer()->document()->idealWidth());
  // Given sizes are kept.
  const std::string other = File("b.txt", "short");
  Run("TextWindow \"B\" \"0\" \"0\" \"150\" \"90\" \"" + other + "\" \"\"");
  ASSERT_NE(windows->Find(other), nullptr);
  EXPECT_EQ(windows->Find(other)->size(), QSize(150, 90));
}

TEST_F(FloatingWindowsTest, FindHitInATextFileOpensItsTextWindow) {
  const std::string file = File("found.txt", "a needle in a haystack, another needle");
  // The shown page's enter action is a TextWindow command for the searched file. A hit in that
  // file is expected to open that window with its title "Hits" and WordWrap.
  Page(1)->enter_action =
      "TextWindow \"Hits\" \"-1\" \"-1\" \"0\" \"0\" \"" + file + "\" \"WordWrap\"";
  InstallFindCommands(Runtime::Current(), nullptr);
  Run("FindFirst \"needle\" \"\"");
  TFloatingWindowForm* w = windows->Find(file);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Hits");
  EXPECT_TRUE(w->Flags() & kWinWordWrap);
  auto* article = qobject_cast<TFolioArticle*>(w->Content());
  ASSERT_NE(article, nullptr);
  QTextCursor hit = article->Viewer()->textCursor();
  EXPECT_EQ(hit.selectedText(), "needle");
  // "a needle in a haystack, another needle": the first "needle" starts at index 2, the second at
  // 32. FindNext moves the selection in the same window and opens no second one.
  EXPECT_EQ(hit.selectionStart(), 2);
  // The next hit in the same file shows in the same window.
  Run("FindNext");
  EXPECT_EQ(windows->Windows().size(), 1u);
  EXPECT_EQ(article->Viewer()->textCursor().selectionStart(), 32);
  // The find dialog is closed before TearDown frees the page list.
  CloseFindDialog(Runtime::Current());
}

TEST_F(FloatingWindowsTest, KeysInCustomWindowsReachTheMainWindowsRules) {
  Run("CustomWindow \"\" \"0\" \"0\" \"Box\" \"\"");
  TFloatingWindowForm* w = windows->Find("Box");
  ASSERT_NE(w, nullptr);
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  // A key sent to a custom window reaches the host's key rule with the window's surface as its
  // root.
  QCoreApplication::sendEvent(w, &f2);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), std::make_pair(static_cast<QWidget*>(w->Surface()), int(Qt::Key_F2)));
}

}  // namespace
}  // namespace folio
