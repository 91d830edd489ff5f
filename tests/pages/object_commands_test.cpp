// The object commands run through the interpreter against a loaded page
// list: lookup order, information names, the SetObject commands with their
// number rules, the errors, handles and stacking.
#include "pages/object_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/messages.h"
#include "objects/buttons.h"
#include "objects/colors.h"
#include "objects/folio_obj.h"
#include "objects/kind_registry.h"
#include "objects/window_handles.h"
#include "pages/background.h"
#include "pages/floating_pages.h"
#include "pages/page_list.h"
#include "publication/keywords.h"
#include "publication/publication_model.h"
#include "../objects/test_page.h"
#include "qt_app.h"

namespace folio {
namespace {

using testing::Keyword;

// Builds an object description with a 20 by 10 default size; the Width of 20 reported for
// "Palette" comes from this default.
ObjectDesc Obj(int type, const std::string& name, int x, int y, int w = 20, int h = 10) {
  ObjectDesc d;
  d.type = type;
  d.name = name;
  d.x = x, d.y = y, d.w = w, d.h = h;
  return d;
}

// "Shared" stands on the master page (x 9), on "One" (x 5) and on "Two"
// (x 7); "One" is shown.
PublicationModel Model() {
  // Page order is Master, One, Two, so the fixture's ShowPage(1) shows "One".
  PublicationModel m;
  PageDesc master, one, two;
  master.name = "Master";
  one.name = "One";
  two.name = "Two";
  master.objects.push_back(Obj(5, "Shared", 9, 1));
  master.objects.push_back(Obj(5, "MasterOnly", 2, 2, 33, 4));
  one.objects.push_back(Obj(5, "Shared", 5, 1));
  ObjectDesc btn = Obj(3, "Btn", 30, 20, 60, 20);
  // The caption holds a variable reference, so GetObjectInfo can be shown returning it unexpanded.
  Keyword(btn, KW_TEXT, "Go [x]");
  Keyword(btn, KW_IMAGESTYLE, "1", 1);
  Keyword(btn, KW_LIBIMAGE, "lib.bmp");
  one.objects.push_back(btn);
  one.objects.push_back(Obj(4, "Pic", 0, 40));
  ObjectDesc line = Obj(7, "Line", 0, 0);
  line.has_points = true;
  // End points (10,20) and (4,30) span a rectangle with left 4 (the smaller x), top 20 and width
  // 6, as the Line cases expect.
  line.x1 = 10, line.y1 = 20, line.x2 = 4, line.y2 = 30;
  one.objects.push_back(line);
  one.objects.push_back(Obj(15, "Tick", 0, 0));
  two.objects.push_back(Obj(5, "Shared", 7, 1));
  two.objects.push_back(Obj(5, "TwoOnly", 1, 3));
  m.pages = {master, one, two};
  return m;
}

// A floating-page provider that returns whatever a test pushes into pages.
class Floating : public FloatingPages {
 public:
  std::vector<FloatingPage> OpenPages() const override { return pages; }
  std::vector<FloatingPage> pages;
};

class ObjectCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApp();
    list = std::make_unique<TFOPageList>();
    Runtime& rt = Runtime::Current();
    // Errors are not shown, so each one is left in [LastError] for the checks.
    rt.Vars().SetShowErrors(false);
    InstallObjectCommands(rt);
    rt.Provide<TFOPageList>(list.get());
    list->Load(Model());
    list->resize(200, 100);
    list->SetPageArea(QRect(0, 0, 200, 100));
    list->ShowPage(1);
  }
  // Both providers are withdrawn before the list is destroyed; one test provides a Floating that
  // is a local variable, which would otherwise stay registered after it is gone.
  void TearDown() override {
    Runtime::Current().Provide<TFOPageList>(nullptr);
    Runtime::Current().Provide<FloatingPages>(nullptr);
    list.reset();
  }
  // Looks an object up on one page's background by page index, bypassing the commands' lookup
  // order.
  TFolioObj* On(int page, const char* name) { return list->Background(page)->FindObject(name); }
  static std::string V(const char* name) { return GetVariable(name); }
  static std::string Err() { return GetVariable("LastError"); }
  static void Run(const std::string& text) { RunAction(text, 0, 0, 0, "Test"); }

  std::unique_ptr<TFOPageList> list;
};

TEST_F(ObjectCommandsTest, GetObjectInfoAndLookupOrder) {
  struct Case {
    const char* action;
    const char* want;  // of [r]; "-" when untouched
    std::string error;
  } cases[] = {
      // The current page before the master page and the other pages.
      {"GetObjectInfo \"shared\" \"left\" \"[r]\"", "5", ""},
      {"GetObjectInfo \"TwoOnly\" \"Top\" \"[r]\"", "3", ""},
      {"GetObjectInfo \"MasterOnly\" \"Width\" \"[r]\"", "33", ""},
      {"GetObjectInfo \"Btn\" \"visible\" \"[r]\"", "True", ""},
      {"GetObjectInfo \"Btn\" \"Enabled\" \"[r]\"", "True", ""},
      {"GetObjectInfo \"Btn\" \"Caption\" \"[r]\"", "Go [x]", ""},  // unexpanded
      {"GetObjectInfo \"Btn\" \"FileName\" \"[r]\"", "lib.bmp", ""},
      {"GetObjectInfo \"Btn\" \"AbsLeft\" \"[r]\"", "30", ""},
      {"GetObjectInfo \"Btn\" \"MediaLength\" \"[r]\"", "0", ""},
      {"GetObjectInfo \"Pic\" \"Caption\" \"[r]\"", "", ""},
      // A line reports the rectangle its end points span.
      {"GetObjectInfo \"Line\" \"Left\" \"[r]\"", "4", ""},
      {"GetObjectInfo \"Line\" \"Top\" \"[r]\"", "20", ""},
      {"GetObjectInfo \"Line\" \"Width\" \"[r]\"", "6", ""},
      {"GetObjectInfo \"Line\" \"AbsTop\" \"[r]\"", "20", ""},
      // The name is checked before the object is looked up.
      {"GetObjectInfo \"Nobody\" \"Colour\" \"[r]\"", "-", "Colour||" + Message(252)},
      {"GetObjectInfo \"Nobody\" \"Visible\" \"[r]\"", "-", "\"Nobody\"||" + Message(251)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // [r] starts as "-" so a command that does not write it can be told apart from one that writes
    // an empty value.
    SetVariable("r", "-");
    SetVariable("LastError", "");
    Run(c.action);
    EXPECT_EQ(V("r"), c.want);
    EXPECT_EQ(Err(), c.error);
  }
}

// The window's "Shared" at x 11 is expected to win over the shown page's copy at x 5.
TEST_F(ObjectCommandsTest, FloatingWindowsAreSearchedFirst) {
  Floating floating;
  TFolioBackground window_page;
  ObjectDesc d = Obj(5, "Shared", 11, 1);
  CreateFolioObject(d, &window_page);
  ObjectDesc self = Obj(5, "Palette", 3, 3);
  CreateFolioObject(self, &window_page);
  // Fields are the window's page, its title and its screen position (120,45).
  floating.pages.push_back({&window_page, "Palette", QPoint(120, 45)});
  Runtime::Current().Provide<FloatingPages>(&floating);
  Run("GetObjectInfo \"Shared\" \"Left\" \"[r]\"");
  EXPECT_EQ(V("r"), "11");
  // An object named as its window reports the window's place.
  Run("GetObjectInfo \"Palette\" \"AbsTop\" \"[r]\"");
  EXPECT_EQ(V("r"), "45");
  Run("GetObjectInfo \"Palette\" \"Width\" \"[r]\"");
  EXPECT_EQ(V("r"), "20");
}

TEST_F(ObjectCommandsTest, MoveSizeShowAndEnable) {
  TFolioObj* btn = On(1, "Btn");
  // A width or x that is not a number counts as 0 and the command still runs.
  Run("MoveObject \"Btn\" \"abc\" \"7\"");  // x not a number: 0
  EXPECT_EQ(btn->pos(), QPoint(0, 7));
  Run("SizeObject \"Btn\" \"x\" \"9\"");
  EXPECT_EQ(btn->size(), QSize(0, 9));
  // A y or height that is no number ends the action.
  SetVariable("after", "");
  // A y that is not a number stops the action: the following SetVar never runs and the position
  // stays (0,7).
  Run("MoveObject \"Btn\" \"1\" \"y\"\nSetVar \"[after]\" \"ran\"");
  EXPECT_EQ(V("after"), "");
  EXPECT_EQ(btn->pos(), QPoint(0, 7));
  // 1.5 is not a whole number, so it is refused like text.
  Run("SizeObject \"Btn\" \"50\" \"1.5\"\nSetVar \"[after]\" \"ran\"");
  EXPECT_EQ(V("after"), "");
  Run("DisableObject \"Btn\"\nGetObjectInfo \"Btn\" \"Enabled\" \"[r]\"");
  EXPECT_EQ(V("r"), "False");
  EXPECT_FALSE(btn->isEnabled());
  // "TwoOnly" lies on a page not shown, yet its visible state still changes.
  Run("HideObject \"TwoOnly\" \"\" \"\"");  // on a page not shown: only the state
  EXPECT_FALSE(On(2, "TwoOnly")->VisibleState());
  Run("ShowObject \"TwoOnly\" \"\" \"\"");
  EXPECT_TRUE(On(2, "TwoOnly")->VisibleState());
}

TEST_F(ObjectCommandsTest, FillLineAndFontRules) {
  TFolioObj* shared = On(1, "Shared");
  struct Case {
    const char* action;
    std::function<int()> probe;
    int want;
  } cases[] = {
      {"SetObjectLine \"Shared\" \"clRed\" \"5\" \"2\"", [&] { return shared->LineWidth(); }, 1},
      {"SetObjectLine \"Shared\" \"\" \"5\" \"5\"", [&] { return shared->LineWidth(); }, 5},
      {"SetObjectLine \"Shared\" \"\" \"101\" \"\"", [&] { return shared->LineWidth(); }, 5},
      {"SetObjectLine \"Shared\" \"\" \"\" \"7\"", [&] { return shared->LineStyle(); }, 5},
      {"SetObjectLine \"Shared\" \"\" \"\" \"\"", [&] { return shared->LineWidth(); }, 0},
      {"SetObjectFill \"Shared\" \"$00FF00\" \"3\" \"yes\"", [&] { return shared->FillPattern(); }, 3},
      {"SetObjectFill \"Shared\" \"\" \"49\" \"\"", [&] { return shared->FillPattern(); }, 3},
      {"SetObjectFill \"Shared\" \"\" \"HOLLOW\" \"\"", [&] { return shared->FillPattern(); }, 1},
      {"SetObjectFill \"Shared\" \"\" \"solid\" \"maybe\"", [&] { return int(shared->Transparent()); }, 1},
      {"SetObjectFill \"Shared\" \"nope\" \"\" \"No\"", [&] { return int(shared->Transparent()); }, 0},
      {"SetObjectFill \"Shared\" \"clBlue\" \"\" \"\"", [&] { return shared->FillColor(); }, 0xFF0000},
      {"SetObjectFont \"Shared\" \"255\" \"\" \"\" \"\"", [&] { return shared->ObjFont().size; }, 8},
      {"SetObjectFont \"Shared\" \"\" \"Arial\" \"14\" \"Italic bold\" \"RUSSIAN_CHARSET\"",
       [&] { return shared->ObjFont().size * 1000 + shared->ObjFont().style; }, 14003},
      {"SetObjectFont \"Shared\" \"\" \"\" \"0\" \"\" \"\"", [&] { return shared->ObjFont().size; }, 14},
      {"SetObjectFont \"Shared\" \"\" \"\" \"\" \"strikeout\"", [&] { return shared->ObjFont().charset; }, 1},
  };
  // Cases run in order on the same object, so a case that leaves a value alone expects the
  // previous case's value: width 101 keeps 5, pattern 49 keeps 3, font size 0 keeps 14.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // "stale" beforehand shows that each command clears [LastError] once it runs.
    SetVariable("LastError", "stale");
    Run(c.action);
    EXPECT_EQ(c.probe(), c.want);
    EXPECT_EQ(Err(), "");  // cleared first
  }
  // Settings made by earlier cases persist: the clRed line colour (0xFF, low byte red), font
  // colour 255 and the last style given, strikeout.
  EXPECT_EQ(shared->LineColor(), 0xFF);
  EXPECT_EQ(shared->ObjFont().color, 255);
  EXPECT_EQ(shared->ObjFont().name, "Arial");
  EXPECT_EQ(shared->ObjFont().style, kFontStrikeOut);
}

TEST_F(ObjectCommandsTest, CaptionAndFileNameBelongToTheirKinds) {
  Run("SetObjectCaption \"Pic\" \"x\"");
  // A caption is refused on an object that has none (message 341), a file name on one without a
  // file (342); a missing object reports 251.
  EXPECT_EQ(Err(), Message(341));
  Run("SetObjectFileName \"Shared\" \"a.bmp\"");
  EXPECT_EQ(Err(), Message(342));
  Run("SetObjectCaption \"Btn\" \"New\"\nGetObjectInfo \"Btn\" \"Caption\" \"[r]\"");
  EXPECT_EQ(V("r"), "New");
  EXPECT_EQ(Err(), "");
  Run("SetObjectFileName \"Btn\" \"other.bmp\"\nGetObjectInfo \"Btn\" \"FileName\" \"[r]\"");
  EXPECT_EQ(V("r"), "other.bmp");
  Run("SetObjectCaption \"Ghost\" \"x\"");
  EXPECT_EQ(Err(), "\"Ghost\"||" + Message(251));
}

TEST_F(ObjectCommandsTest, HandlesStackingAndTheDispatcher) {
  TFolioObj* btn = On(1, "Btn");
  Run("GetObjectHandle \"Btn\" \"[h]\"\nGetObjectHandle \"btn\" \"[h2]\"");
  // Handles come back as decimal text in the variable; the same object gives the same handle
  // whatever the case of its name.
  const uint32_t h = uint32_t(std::stoul(V("h")));
  EXPECT_NE(h, 0u);
  EXPECT_EQ(V("h2"), V("h"));  // stable
  EXPECT_EQ(WidgetOfHandle(h), btn);
  Run("GetObjectHandle \"Tick\" \"[t]\"");
  EXPECT_EQ(V("t"), "0");  // a timer has no window
  // The dispatcher clears [LastError] once the object is found.
  SetVariable("LastError", "stale");
  Run("RefreshObject \"Btn\"");
  EXPECT_EQ(Err(), "");
  // The kind does not answer this command, yet [LastError] stays empty, because the dispatcher
  // cleared it on finding the object.
  Run("ListBoxSize \"Btn\" \"[n]\"");  // a command the kind does not answer
  EXPECT_EQ(Err(), "");
  Run("RefreshObject \"Ghost\"");
  EXPECT_EQ(Err(), "\"Ghost\"||" + Message(251));

  TFolioBackground* bg = list->Background(1);
  // Lists the background's objects in stacking order, each name followed by a space; rfind at
  // position 0 tests that the list starts with "Btn ".
  auto order = [&] {
    std::string names;
    for (TFolioObj* o : bg->Objects()) names += o->Name() + " ";
    return names;
  };
  Run("ObjectToBack \"Btn\"");
  EXPECT_EQ(order().rfind("Btn ", 0), 0u);
  Run("ObjectToFront \"Btn\"");
  // The last four characters being "Btn " means Btn is last in the stacking order.
  EXPECT_EQ(order().substr(order().size() - 4), "Btn ");
  // The master page's layer stays below the page's objects.
  ASSERT_TRUE(bg->HostsMasterPage());
  Run("ObjectToBack \"Shared\"");
  // Even after "Shared" is sent to the back, the master page's layer is expected to remain the
  // first child.
  EXPECT_EQ(bg->children().indexOf(list->MasterBackground()), 0);
  // A deleted widget's handle leads nowhere.
  delete btn;
  EXPECT_EQ(WidgetOfHandle(h), nullptr);
}

}  // namespace
}  // namespace folio
