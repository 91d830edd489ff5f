// The search behind Find: scopes, the order of hits across pages and
// objects, resuming after a hit, the files of TextWindow lines, and a page
// of the list that does not exist.
#include "dialogs/find_search.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <QApplication>

#include "actions/runtime.h"
#include "objects/folio_obj.h"
#include "objects/text_objects.h"
#include "pages/background.h"
#include "pages/page_list.h"
#include "publication/keywords.h"
#include "publication/publication_model.h"

namespace folio {
namespace {

// Builds an object of the given type with one text property and a 100 by 20 box at vertical
// position y, stacking a page's objects from top to bottom.
ObjectDesc Obj(int type, const std::string& name, const std::string& text, int y) {
  ObjectDesc d;
  d.type = type;
  d.name = name;
  d.x = 0, d.y = y, d.w = 100, d.h = 20;
  ObjectProperty p;
  p.id = KW_TEXT;
  p.value = p.text = text;
  d.properties.push_back(p);
  return d;
}

// Page 0 is a master with no objects. Page one holds most matches, page two has one button, and
// page three has a non-matching button, a text holder and an enter action opening more.rtf. The
// button's click action has a TextWindow line for notes.rtf followed by a second line.
PublicationModel Model() {
  PublicationModel m;
  PageDesc master, one, two, three;
  master.name = "Master";
  one.name = "One";
  two.name = "Two";
  three.name = "Three";
  ObjectDesc button = Obj(3, "Go", "Go alpha", 0);
  ObjectProperty click;
  click.id = KW_OBJACTION;
  click.value = click.text = "TextWindow \"T\" \"0\" \"0\" \"100\" \"100\" \"notes.rtf\" \"\"\r\nGotoNextPage";
  button.properties.push_back(click);
  one.objects.push_back(button);
  one.objects.push_back(Obj(9, "Edit", "an alpha and an ALPHA", 30));
  one.objects.push_back(Obj(10, "List", "beta\r\nalphabet\r\ngamma", 60));
  one.objects.push_back(Obj(8, "Note", "A note on delta and DELTA", 90));
  two.objects.push_back(Obj(3, "Other", "Alpha two", 0));
  three.objects.push_back(Obj(3, "None", "nothing here", 0));
  three.objects.push_back(Obj(8, "Far", "a far epsilon", 30));
  three.enter_action = "TextWindow \"T\" \"0\" \"0\" \"100\" \"100\" \"more.rtf\" \"\"";
  m.pages = {master, one, two, three};
  return m;
}

class FindTest : public ::testing::Test {
 protected:
  // Each page's objects are initialised and page one is shown. Page three's text holder stays
  // without a viewer, as a later test checks.
  void SetUp() override {
    list.Load(Model());
    list.resize(200, 200);
    list.SetPageArea(QRect(0, 0, 200, 200));
    for (int i = 0; i < list.Count(); ++i)
      list.Background(i)->Notify([](TFolioObj& o) { o.OnInitialize(); }, false);
    list.ShowPage(1);
  }
  // Formats a hit as name@position; button hits report position -1.
  std::string Hit() {
    TFolioObj* o = search.HitObject();
    return o ? o->Name() + "@" + std::to_string(search.HitPosition()) : "none";
  }
  // This member is declared before the page list, so QApplication exists before the list is built,
  // because members are built in declaration order.
  struct AppFirst {
    AppFirst() {
      static int argc = 1;
      static char name[] = "test";
      static char* argv[] = {name, nullptr};
      if (!QApplication::instance()) new QApplication(argc, argv);
    }
  } app_first;
  TFOPageList list;
  FindSearch search;
};

TEST_F(FindTest, AllPagesInOrderResumingAfterEachHit) {
  // "ALL" searches every page. The loop ends at the first step that is not a hit, and at most
  // after 8 steps.
  search.Reset("ALL");
  std::vector<std::string> hits;
  for (int i = 0; i < 8; ++i) {
    if (search.Step(list, "alpha") != FindSearch::Outcome::kHit) break;
    hits.push_back(Hit() + " p" + std::to_string(search.HitPage()));
  }
  EXPECT_EQ(hits, (std::vector<std::string>{"Go@-1 p1", "Edit@3 p1", "Edit@16 p1", "List@1 p1",
                                             "Other@-1 p2"}));
  EXPECT_FALSE(search.HasHit());  // the state is reset once nothing more is found
  EXPECT_TRUE(search.Files().empty());
}

TEST_F(FindTest, TextsOfPagesNotShownAreLoadedForTheSearch) {
  auto* far = list.Background(3)->FindObject("Far");
  auto* holder = dynamic_cast<TTextHolder*>(far);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->Viewer(), nullptr);  // its page is not shown
  // A scope can name a single page.
  search.Reset("Three");
  ASSERT_EQ(search.Step(list, "EPSILON"), FindSearch::Outcome::kHit);
  EXPECT_EQ(Hit(), "Far@6");
  EXPECT_NE(holder->Viewer(), nullptr);  // kept: the hit is in it
  search.Reset("Three");
  // Reset starts the search over, and a word that appears nowhere gives kNotFound.
  EXPECT_EQ(search.Step(list, "zzz"), FindSearch::Outcome::kNotFound);
}

TEST_F(FindTest, TextsAreSearchedWithWildcards) {
  // An empty scope searches the page shown, page one. "*" matches any run, so the first match is
  // "delta" at 10 with length 5.
  search.Reset("");
  ASSERT_EQ(search.Step(list, "d*ta"), FindSearch::Outcome::kHit);
  EXPECT_EQ(Hit(), "Note@10");
  EXPECT_EQ(search.HitLength(), 5);
  // The next search starts one character after the hit: the "d" of "and"
  // then reaches the second word.
  ASSERT_EQ(search.Step(list, "d*ta"), FindSearch::Outcome::kHit);
  EXPECT_EQ(Hit(), "Note@18");
  ASSERT_EQ(search.Step(list, "d*ta"), FindSearch::Outcome::kHit);
  // The hit at 18 ran from the "d" of "and" through " DEL" to the final "TA"; this one is "DELTA"
  // itself at 20.
  EXPECT_EQ(Hit(), "Note@20");
  EXPECT_EQ(search.Step(list, "d*ta"), FindSearch::Outcome::kNotFound);
}

TEST_F(FindTest, TextFilesOfTextWindowsAreSearchedLast) {
  // The RTF file is written to the test framework's temporary folder.
  const std::string path = ::testing::TempDir() + "find_notes.rtf";
  {
    std::ofstream out(path);
    out << "{\\rtf1 first omega, then OMEGA again}";
  }
  // Page three shows the file through its enter action.
  TFolioBackground* three = list.Background(3);
  // The enter action is replaced so that page three points at the new file.
  three->enter_action = "TextWindow \"T\" \"0\" \"0\" \"100\" \"100\" \"" + path + "\" \"\"";
  search.Reset("Three");
  ASSERT_EQ(search.Step(list, "omega"), FindSearch::Outcome::kHit);
  // A hit in a file has no object. Positions count in the text without RTF markup: "omega" is at 6
  // and "OMEGA" at 18 in "first omega, then OMEGA again".
  EXPECT_EQ(search.HitObject(), nullptr);
  EXPECT_EQ(search.HitFile(), path);
  EXPECT_EQ(search.HitPosition(), 6);
  ASSERT_EQ(search.Step(list, "omega"), FindSearch::Outcome::kHit);
  EXPECT_EQ(search.HitPosition(), 18);
  EXPECT_EQ(search.Step(list, "omega"), FindSearch::Outcome::kNotFound);
  std::remove(path.c_str());
}

TEST_F(FindTest, CurrentPageAndFilesOfTextWindows) {
  search.Reset("");
  EXPECT_EQ(search.Step(list, "nothing at all"), FindSearch::Outcome::kNotFound);
  search.Reset("Three|One");
  EXPECT_EQ(search.Step(list, "GAMMA"), FindSearch::Outcome::kHit);
  EXPECT_EQ(Hit(), "List@2");
  EXPECT_EQ(search.HitPage(), 1);
  // Page three's enter action, then the button's click action on page one.
  ASSERT_EQ(search.Files().size(), 2u);
  EXPECT_EQ(search.Files()[0].substr(0, 10), "MORE.RTF=T");
  EXPECT_EQ(search.Files()[1].substr(0, 11), "NOTES.RTF=T");
  search.Reset("One|Nowhere");
  // A scope naming a page that does not exist stops with kMissingPage and reports that name.
  EXPECT_EQ(search.Step(list, "zeta"), FindSearch::Outcome::kMissingPage);
  EXPECT_EQ(search.MissingPage(), "Nowhere");
}

}  // namespace
}  // namespace folio
