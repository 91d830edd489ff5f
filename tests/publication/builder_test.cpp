/*
 * Drives BuildPublication and LoadPublicationScript with small scripts of KEYWORD=value lines.
 * Each test checks the PublicationModel that comes back: settings, pages, objects, groups, menus
 * and embedded files. Script joins the lines, Build wraps the text in a MemoryByteStream and
 * gathers the success flag, error text and model into one Built, and PageNames lists the pages
 * that follow the master page at index 0. Later tests use a stream that throws partway through,
 * add up progress callbacks, and write a real package to a temporary file so the script can be
 * read back from its RUNTIME.PUB entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/byte_stream.h"
#include "package/package.h"
#include "publication/builder.h"
#include "publication/keywords.h"
#include "publication/object_kind.h"

namespace folio {
namespace {

// Joins lines with CR LF into a script.
std::string Script(const std::vector<std::string>& lines) {
  std::string s;
  // Every line gets a CR LF, the last one included, so an empty list gives an empty script.
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Holds one build's result so a test can assert on ok, print error in the failure message and
// inspect the model from a single value.
struct Built {
  bool ok = false;
  std::string error;
  PublicationModel model;
};

// Uses default options unless the test passes its own; the byte count handed to the builder is the
// exact script length.
Built Build(const std::vector<std::string>& lines, BuildOptions options = {}) {
  std::string text = Script(lines);
  MemoryByteStream stream(text);
  Built b;
  b.ok = BuildPublication(stream, text.size(), options, &b.model, &b.error);
  return b;
}

std::vector<std::string> PageNames(const PublicationModel& m) {
  std::vector<std::string> names;
  // Starts at index 1 because pages[0] is the master page, which even an empty build has; a script
  // with no NEWPAGE yields an empty list.
  for (size_t i = 1; i < m.pages.size(); ++i) names.push_back(m.pages[i].name);
  return names;
}

// An empty script still builds, so every value checked here is a builder default; the test sets
// display_colors to 65536 and expects it back as design_colors.
TEST(Builder, SettingsDefaults) {
  BuildOptions opt;
  opt.display_colors = 65536;
  Built b = Build({}, opt);
  ASSERT_TRUE(b.ok) << b.error;
  const PublicationSettings& s = b.model.settings;
  EXPECT_EQ(s.page_width, 640);
  EXPECT_EQ(s.page_height, 480);
  EXPECT_EQ(s.design_colors, 65536);
  EXPECT_EQ(s.window_style, 0);
  EXPECT_EQ(s.window_props, 31);
  EXPECT_EQ(s.background_color, 0);
  EXPECT_EQ(s.shape_trans_color, 536870912);
  EXPECT_EQ(s.return_time, 60);
  EXPECT_TRUE(s.allow_esc);
  EXPECT_TRUE(s.allow_page_up_down);
  EXPECT_TRUE(s.show_errors);
  EXPECT_TRUE(s.use_update_timer);
  EXPECT_FALSE(s.auto_return);
  EXPECT_EQ(s.custom_font_name, "MS Sans Serif");
  EXPECT_EQ(s.custom_font_size, 8);
  EXPECT_EQ(s.custom_font_style, 1);
  EXPECT_EQ(s.custom_charset, 1);
  EXPECT_EQ(s.link_color, 16711680);
  EXPECT_EQ(s.cache_size, 30);
  EXPECT_EQ(s.extract_options, 132);
  EXPECT_TRUE(s.uses_default_palette);
  // Only the master page, white, showing nothing.
  ASSERT_EQ(b.model.pages.size(), 1u);
  EXPECT_EQ(b.model.pages[0].color, 0xFFFFFF);
  EXPECT_EQ(b.model.pages[0].gradient1, 16711680);
  EXPECT_EQ(b.model.pages[0].gradient2, 255);
  EXPECT_EQ(b.model.pages[0].gradient_dir, 1);
  EXPECT_FALSE(b.model.has_main_menu);
}

TEST(Builder, SettingValues) {
  Built b = Build({
      "TITLE=My=Pub",
      "SCREENWIDTH=800",
      "SCREENHEIGHT=600",
      "SCREENCOLORS=256",
      "SCREENCOLORS=1000",  // not an allowed count: ignored
      "CACHESIZE=0",
      "BIDIMODE=1",
      "BIDIMODE=9",  // invalid: ignored
      "STARTUPACTION=SetVar [a] 1\xB6GotoPage Two",
      "SHOWERRORS=No",
      "ALLOWESC=yes",
      "L_OK=D'accord",
      "L_PLEASEWAIT=Patience",
      "EXTRACTOP=9",
      "PUBVERSION=1.2",
  });
  // Only the first '=' splits keyword from value, so TITLE keeps 'My=Pub'. The rejected
  // SCREENCOLORS and BIDIMODE values leave the earlier value in place, CACHESIZE=0 is raised to 1,
  // and a language string that was never given reads back as empty.
  ASSERT_TRUE(b.ok) << b.error;
  const PublicationSettings& s = b.model.settings;
  EXPECT_EQ(s.title, "My=Pub");
  EXPECT_EQ(s.page_width, 800);
  EXPECT_EQ(s.page_height, 600);
  EXPECT_EQ(s.design_colors, 256);
  EXPECT_EQ(s.cache_size, 1);
  EXPECT_EQ(s.bidi_mode, 1);
  // The separator byte \xB6 inside an action value is expected back as CR LF, turning one script
  // line into two action lines.
  EXPECT_EQ(s.startup_action, "SetVar [a] 1\r\nGotoPage Two");
  EXPECT_FALSE(s.show_errors);
  EXPECT_TRUE(s.allow_esc);
  EXPECT_EQ(s.LanguageString(KW_L_OK), "D'accord");
  EXPECT_EQ(s.LanguageString(KW_L_PLEASEWAIT), "Patience");
  EXPECT_EQ(s.LanguageString(KW_L_CANCEL), "");
  EXPECT_EQ(s.extract_options, 9);
  EXPECT_EQ(s.version, "1.2");
}

// The run mode overrides window settings after the script is read. Normal and preview runs keep
// the script's values, both saver-settings modes force style 0 and props 13, and a running saver
// forces style 1 and order 1 and turns on mouse_exit and no_ctrl_alt_del even though the script
// says No.
TEST(Builder, RunModeOverrides) {
  const std::vector<std::string> script = {"WINDOWSTYLE=2", "WINDOWORDER=2", "WINDOWPROPS=3",
                                           "MOUSEEXIT=Yes", "NOCTRLALTDEL=No"};
  struct Case {
    RunMode mode;
    int style, order, props;
    bool mouse_exit, no_ctrl_alt_del;
  };
  const Case cases[] = {
      {RunMode::kNormal, 2, 2, 3, false, false},
      {RunMode::kSaverSettingsNoArgs, 0, 2, 13, false, false},
      {RunMode::kSaverSettings, 0, 2, 13, false, false},
      {RunMode::kSaverRunning, 1, 1, 3, true, true},
      {RunMode::kSaverPreview, 2, 2, 3, false, false},
  };
  for (const Case& c : cases) {
    BuildOptions opt;
    opt.run_mode = c.mode;
    Built b = Build(script, opt);
    ASSERT_TRUE(b.ok);
    const PublicationSettings& s = b.model.settings;
    // Tags failures with the mode's number, since the loop itself gives no hint which case failed.
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(s.window_style, c.style);
    EXPECT_EQ(s.window_order, c.order);
    EXPECT_EQ(s.window_props, c.props);
    EXPECT_EQ(s.mouse_exit, c.mouse_exit);
    EXPECT_EQ(s.no_ctrl_alt_del, c.no_ctrl_alt_del);
  }
}

TEST(Builder, UniquePageNames) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> expected;
  };
  // A name already in use, compared without case, is renamed. The third 'INTRO' becomes 'INTRO2'
  // because 'Intro' and 'intro1' hold the earlier numbers, the second 'A' becomes 'A2' because
  // 'A1' already exists, and the digits-only '42' becomes just '1'.
  const Case cases[] = {
      {{"Intro", "Intro"}, {"Intro", "Intro1"}},
      {{"Intro", "intro", "INTRO"}, {"Intro", "intro1", "INTRO2"}},
      {{"Page 2", "Page 2"}, {"Page 2", "Page1"}},
      {{"My Page 2", "My Page 2"}, {"My Page 2", "My Page 1"}},
      {{"A", "A1", "A"}, {"A", "A1", "A2"}},
      {{"42", "42"}, {"42", "1"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    for (const auto& n : c.names) lines.push_back("NEWPAGE=" + n);
    Built b = Build(lines);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(PageNames(b.model), c.expected);
  }
}

TEST(Builder, ManyPagesWithOneName) {
  std::vector<std::string> lines(3000, "NEWPAGE=My Page 7");
  lines.insert(lines.begin() + 1, "NEWPAGE=My Page 2");  // takes "My Page 2" before the search reaches it
  Built b = Build(lines);
  // The 3001 NEWPAGE lines plus the master make 3002 pages. Copies of 'My Page 7' take the free
  // numbers in turn, skipping 2 and 7: pages[3] gets 1, pages[4] to pages[7] get 3 to 6, and from
  // pages[8] on the number equals the index, up to 'My Page 3001'.
  ASSERT_EQ(b.model.pages.size(), 3002u);
  EXPECT_EQ(b.model.pages[1].name, "My Page 7");
  EXPECT_EQ(b.model.pages[2].name, "My Page 2");
  EXPECT_EQ(b.model.pages[3].name, "My Page 1");
  EXPECT_EQ(b.model.pages[4].name, "My Page 3");
  EXPECT_EQ(b.model.pages[7].name, "My Page 6");
  EXPECT_EQ(b.model.pages[8].name, "My Page 8");
  EXPECT_EQ(b.model.pages[3001].name, "My Page 3001");
}

TEST(Builder, UniquePageNameKeepsNameWhenAllTaken) {
  // With two pages the candidates are X1 and X2 only.
  PublicationModel m;
  m.pages.resize(2);
  m.pages[0].name = "X2";
  m.pages[1].name = "X1";
  // Both candidates are taken, so the requested name comes back unchanged rather than failing.
  EXPECT_EQ(UniquePageName("X1", m), "X1");
  // A third page opens the candidate 3, and the result keeps the case of the requested name,
  // giving 'x3'.
  m.pages.emplace_back();
  EXPECT_EQ(UniquePageName("x1", m), "x3");
}

TEST(Builder, PagesMasterPageAndKeywordsBeforeAnyPage) {
  // Page and object keywords before the first MASTERPAGE or NEWPAGE have no target and are
  // dropped. MASTERPAGE makes pages[0] current again even after page One has started, so Ring
  // joins Logo on the master. EFFECTSPEED is expected as text in effect_options, and PageIndex
  // matches names without regard to case.
  Built b = Build({
      "PAGECOLOR=255",  // no page yet: ignored
      "OBJECTTYPE=5",   // ignored
      "NAME=Lost",
      "MASTERPAGE",
      "PAGECOLOR=65280",
      "OBJECTTYPE=5",
      "NAME=Logo",
      "NEWPAGE=One",
      "SHOWMASTERPAGE=No",
      "PAGESTYLE=1",
      "PAGEGRADIENTDIR=0",
      "PGENTERACTION=A\xB6" "B",
      "PAGEEFFECT=Fade",
      "EFFECTSPEED=5",
      "OBJECTTYPE=3",
      "NAME=Btn",
      "MASTERPAGE",
      "OBJECTTYPE=6",
      "NAME=Ring",
  });
  ASSERT_TRUE(b.ok);
  ASSERT_EQ(b.model.pages.size(), 2u);
  const PageDesc& master = b.model.pages[0];
  EXPECT_EQ(master.color, 65280);
  ASSERT_EQ(master.objects.size(), 2u);
  EXPECT_EQ(master.objects[0].name, "Logo");
  EXPECT_EQ(master.objects[1].name, "Ring");
  const PageDesc& one = b.model.pages[1];
  EXPECT_EQ(one.name, "One");
  EXPECT_EQ(one.color, 0xFFFFFF);
  EXPECT_FALSE(one.show_master_page);
  EXPECT_EQ(one.style, 1);
  EXPECT_EQ(one.gradient_dir, 0);
  EXPECT_EQ(one.enter_action, "A\r\nB");
  EXPECT_EQ(one.effect, "Fade");
  EXPECT_EQ(one.effect_options, "5");
  ASSERT_EQ(one.objects.size(), 1u);
  EXPECT_EQ(one.objects[0].type, 3);
  EXPECT_EQ(b.model.PageIndex("one"), 1);
}

TEST(Builder, PagePalette) {
  // PAGEPALETTE is a space-separated list that fills palette from index 0 and leaves unlisted
  // entries at 0. Any page palette clears uses_default_palette, while the master page keeps none
  // of its own.
  Built b = Build({"NEWPAGE=P", "PAGEPALETTE=255 65280 "});
  ASSERT_TRUE(b.ok);
  const PageDesc& p = b.model.pages[1];
  EXPECT_TRUE(p.has_palette);
  EXPECT_EQ(p.palette[0], 255);
  EXPECT_EQ(p.palette[1], 65280);
  EXPECT_EQ(p.palette[2], 0);
  EXPECT_FALSE(b.model.settings.uses_default_palette);
  EXPECT_FALSE(b.model.pages[0].has_palette);
}

TEST(Builder, ObjectTypeOutOfRangeKeepsPreviousObject) {
  // Types 99, 1 and 25 start no object, so the NAME, W and H lines after them still apply to the
  // last valid object; the page ends with a single object carrying the later values.
  Built b = Build({"NEWPAGE=P", "OBJECTTYPE=5", "NAME=First", "OBJECTTYPE=99", "NAME=Second",
                   "W=30", "OBJECTTYPE=1", "OBJECTTYPE=25", "H=7"});
  ASSERT_TRUE(b.ok);
  const auto& objs = b.model.pages[1].objects;
  ASSERT_EQ(objs.size(), 1u);
  EXPECT_EQ(objs[0].name, "Second");
  EXPECT_EQ(objs[0].w, 30);
  EXPECT_EQ(objs[0].h, 7);
}

TEST(Builder, CommonObjectProperties) {
  // LINESTYLE=8 is rejected, so the earlier 4 stays. TABORDER=$12345 is expected as 0x2345, so the
  // '$' value is read as hex and only its low 16 bits are kept. TEXT is dropped because this
  // type's keyword list lacks it.
  Built b = Build({"NEWPAGE=P", "OBJECTTYPE=17", "NAME=R", "X=10", "Y=-5", "W=100", "H=50",
                   "VISIBLE=No", "ENABLED=No", "LINECOLOR=255", "LINEWIDTH=3", "LINESTYLE=4",
                   "LINESTYLE=8", "FILLCOLOR=65535", "FILLPATTERN=2", "FILLMODE=Yes",
                   "TABORDER=$12345", "ANCHOR=5", "TEXT=ignored"});
  ASSERT_TRUE(b.ok);
  const ObjectDesc& o = b.model.pages[1].objects.at(0);
  EXPECT_EQ(o.type, 17);
  EXPECT_EQ(o.name, "R");
  EXPECT_EQ(o.x, 10);
  EXPECT_EQ(o.y, -5);
  EXPECT_EQ(o.w, 100);
  EXPECT_EQ(o.h, 50);
  EXPECT_FALSE(o.visible);
  EXPECT_FALSE(o.enabled);
  EXPECT_EQ(o.line_color, 255);
  EXPECT_EQ(o.line_width, 3);
  EXPECT_EQ(o.line_style, 4);  // 8 is not a style
  EXPECT_EQ(o.fill_color, 65535);
  EXPECT_EQ(o.fill_pattern, 2);
  EXPECT_TRUE(o.fill_mode);
  EXPECT_EQ(o.tab_order, 0x2345);
  EXPECT_EQ(o.anchor, 5);
  EXPECT_TRUE(o.properties.empty());  // a rounded rectangle takes no TEXT=
}

TEST(Builder, TypeSpecificKeywordsKeptInOrderWithTheirForms) {
  // Keywords missing from an object type's list are dropped. The rest are stored as properties in
  // the order read, each holding the raw value plus the text or integer its form yields.
  Built b = Build({
      "NEWPAGE=P",
      "OBJECTTYPE=3",
      "TEXT=Line1\xB6Line2",
      "VARNAME=total",  // a push button has no variable
      "KEY=$10041",
      "BEVELWIDTH=258",
      "OBJACTION=GotoPage X",
      "OBJECTTYPE=12",
      "VARNAME=[a[b",
      "INITSTATE=257",
      "UPIMAGE=up.bmp",  // only push buttons
      "OBJECTTYPE=16",
      "CHANGINGACTION=SetVar [x] 1\xB6SetVar [y] 2",
      "OBJECTTYPE=9",
      "VALIGN=1",  // accepted and ignored
      "EDITSCROLLBAR=Yes",
      "FONTSIZE=12px",
  });
  ASSERT_TRUE(b.ok);
  const auto& objs = b.model.pages[1].objects;
  ASSERT_EQ(objs.size(), 4u);

  const ObjectDesc& btn = objs[0];
  ASSERT_EQ(btn.properties.size(), 4u);
  EXPECT_EQ(btn.properties[0].id, KW_TEXT);
  // value keeps the \xB6 byte exactly as read, while text holds the CR LF form.
  EXPECT_EQ(btn.properties[0].value, "Line1\xB6Line2");
  EXPECT_EQ(btn.properties[0].text, "Line1\r\nLine2");
  EXPECT_EQ(btn.properties[1].id, KW_KEY);
  // KEY=$10041 keeps only 0x0041, and BEVELWIDTH=258 is expected to read back as 2.
  EXPECT_EQ(btn.properties[1].integer, 0x0041);
  EXPECT_EQ(btn.Integer(KW_BEVELWIDTH), 2);
  EXPECT_EQ(btn.Text(KW_OBJACTION), "GotoPage X");
  EXPECT_EQ(btn.Find(KW_VARNAME), nullptr);

  const ObjectDesc& check = objs[1];
  // Unclosed brackets in a variable name are closed: '[a[b' has two open brackets and comes back
  // as '[a[b]]'.
  EXPECT_EQ(check.Text(KW_VARNAME), "[a[b]]");
  // INITSTATE=257 is expected to read back as 1.
  EXPECT_EQ(check.Integer(KW_INITSTATE), 1);
  EXPECT_EQ(check.Find(KW_UPIMAGE), nullptr);

  EXPECT_EQ(objs[2].Text(KW_CHANGINGACTION), "SetVar [x] 1\r\nSetVar [y] 2");

  const ObjectDesc& edit = objs[3];
  // VALIGN and EDITSCROLLBAR leave no property, and FONTSIZE=12px keeps its leading number 12.
  ASSERT_EQ(edit.properties.size(), 1u);
  EXPECT_EQ(edit.Integer(KW_FONTSIZE), 12);
}

TEST(Builder, AcceptedKeywordTable) {
  struct Case {
    int type;
    int keyword;
    bool taken;
  };
  const Case cases[] = {
      {5, KW_NAME, true},          {20, KW_X, true},           {20, KW_TEXT, false},
      {6, KW_FONT, false},         {3, KW_UPIMAGE, true},      {12, KW_UPIMAGE, false},
      {12, KW_TEXT, true},         {13, KW_VARNAME, true},     {3, KW_VARNAME, false},
      {3, KW_OBJRACTION, true},    {12, KW_OBJRACTION, false}, {24, KW_TEXT, true},
      {2, KW_TEXT, false},         {2, KW_FILENAME, true},     {14, KW_FONT, true},
      {14, KW_OBJENTERACTION, true}, {15, KW_OBJENTERACTION, false}, {10, KW_DBLCLICK, true},
      {11, KW_DBLCLICK, false},    {7, KW_Y2, true},           {23, KW_Y2, false},
      {23, KW_POINTS, true},       {8, KW_DROPTARGET, true},   {21, KW_HMARGIN, true},
      {22, KW_ENHSECURITY, true},  {9, KW_EDITSCROLLBAR, false}, {2, KW_LINKPOS, false},
      {1, KW_NAME, false},         {25, KW_NAME, false},
  };
  // Types 1 and 25 lie outside the table and take no keyword at all, not even NAME.
  for (const Case& c : cases)
    EXPECT_EQ(ObjectTakesKeyword(c.type, c.keyword), c.taken) << c.type << " " << c.keyword;
}

TEST(Builder, EachKindKeepsExactlyTheKeywordsOfItsRow) {
  // Every keyword some kind takes, given to an object of each kind: the
  // object keeps those of its own row, in the order read.
  std::set<int> offered;
  for (const ObjectKindFacts& facts : ObjectKindTable())
    offered.insert(facts.keywords.begin(), facts.keywords.end());
  for (const ObjectKindFacts& facts : ObjectKindTable()) {
    SCOPED_TRACE(std::string(facts.name));
    std::vector<std::string> lines = {"NEWPAGE=P",
                                      "OBJECTTYPE=" + std::to_string(int(facts.kind))};
    // Each keyword gets the value 1. The set iterates in ascending id order, so the lines are
    // written in that order too.
    for (int id : offered) lines.push_back(std::string(FindKeywordById(id)->keyword) + "1");
    Built b = Build(lines);
    ASSERT_TRUE(b.ok);
    const ObjectDesc& obj = b.model.pages[1].objects.at(0);
    EXPECT_EQ(obj.type, int(facts.kind));
    std::vector<int> kept;
    for (const ObjectProperty& p : obj.properties) kept.push_back(p.id);
    std::vector<int> want(facts.keywords.begin(), facts.keywords.end());
    // The row is sorted to match the read order, because properties keep the order of the lines,
    // which is ascending id.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(kept, want);
  }
  // ObjectKindOf maps a type number to its kind and gives nullopt for 1 and 25, the same numbers
  // ObjectTakesKeyword refuses.
  EXPECT_EQ(FactsOf(ObjectKind::kTimer).name, "Timer");
  EXPECT_EQ(ObjectKindOf(24), ObjectKind::kLinkedArticle);
  EXPECT_EQ(ObjectKindOf(1), std::nullopt);
  EXPECT_EQ(ObjectKindOf(25), std::nullopt);
}

TEST(Builder, GroupsAndContainers) {
  // GROUPBEGIN and CONTAINERBEGIN make the current object a parent, so the objects that follow go
  // into its children until the matching END; child coordinates are stored as given. After
  // GROUPEND, only the next OBJECTTYPE adds a top-level sibling.
  Built b = Build({
      "NEWPAGE=P",
      "OBJECTTYPE=20",
      "NAME=G",
      "X=100",
      "GROUPBEGIN",
      "OBJECTTYPE=5",
      "NAME=M1",
      "X=10",
      "OBJECTTYPE=21",
      "NAME=C",
      "CONTAINERBEGIN",
      "OBJECTTYPE=8",
      "NAME=Inner",
      "CONTAINEREND",
      "GROUPEND",
      "Y=33",  // the current object is the last member read
      "OBJECTTYPE=6",
      "NAME=After",
  });
  ASSERT_TRUE(b.ok);
  const auto& objs = b.model.pages[1].objects;
  ASSERT_EQ(objs.size(), 2u);
  const ObjectDesc& g = objs[0];
  EXPECT_EQ(g.name, "G");
  EXPECT_EQ(g.x, 100);
  ASSERT_EQ(g.children.size(), 2u);
  EXPECT_EQ(g.children[0].name, "M1");
  EXPECT_EQ(g.children[0].x, 10);  // relative to the group
  const ObjectDesc& c = g.children[1];
  ASSERT_EQ(c.children.size(), 1u);
  EXPECT_EQ(c.children[0].name, "Inner");
  EXPECT_EQ(c.children[0].y, 33);
  EXPECT_EQ(objs[1].name, "After");
}

TEST(Builder, GroupEndAtTopLevelEndsTheBuild) {
  // Once an object exists, a GROUPEND with no open group stops reading the script. The later NAME,
  // NEWPAGE and TITLE lines are never applied, yet the build still reports success; CONTAINEREND
  // does the same.
  Built b = Build({"NEWPAGE=One", "GROUPEND",  // no current object: ignored
                   "OBJECTTYPE=5", "NAME=R", "GROUPEND", "NAME=Changed", "NEWPAGE=Two",
                   "TITLE=Late"});
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(PageNames(b.model), std::vector<std::string>{"One"});
  EXPECT_EQ(b.model.pages[1].objects.at(0).name, "R");
  EXPECT_EQ(b.model.settings.title, "");

  Built c = Build({"NEWPAGE=One", "OBJECTTYPE=5", "CONTAINEREND", "NEWPAGE=Two"});
  EXPECT_EQ(PageNames(c.model), std::vector<std::string>{"One"});
}

TEST(Builder, NestingTooDeepFailsCleanly) {
  // A thousand nested groups, or a thousand nested submenus, go past the nesting limit. The build
  // is expected to return false with a non-empty error text.
  std::vector<std::string> lines = {"NEWPAGE=P"};
  for (int i = 0; i < 1000; ++i) {
    lines.push_back("OBJECTTYPE=20");
    lines.push_back("GROUPBEGIN");
  }
  Built b = Build(lines);
  EXPECT_FALSE(b.ok);
  EXPECT_FALSE(b.error.empty());

  std::vector<std::string> menu = {"MENUBEGIN"};
  for (int i = 0; i < 1000; ++i) {
    menu.push_back("MENUNAME=m" + std::to_string(i));
    menu.push_back("MENUBEGIN");
  }
  EXPECT_FALSE(Build(menu).ok);
}

TEST(Builder, LineEndPoints) {
  // A line object keeps its end points only when X1, Y1, X2 and Y2 are all given; NoY2 lacks Y2,
  // so even its X1=1 is not kept. ENDCAPS=513 sets both arrows and 512 sets arrow_end. A later
  // ENDCAPS=0 clears neither, and type 5 takes no end points.
  Built b = Build({"NEWPAGE=P",
                   "OBJECTTYPE=7", "NAME=NoY2", "X1=1", "Y1=2", "X2=3", "ENDCAPS=513",
                   "OBJECTTYPE=7", "NAME=Full", "X1=10", "Y1=20", "X2=30", "Y2=40", "ENDCAPS=512",
                   "ENDCAPS=0",
                   "OBJECTTYPE=5", "X1=5", "Y2=6"});
  ASSERT_TRUE(b.ok);
  const auto& objs = b.model.pages[1].objects;
  const ObjectDesc& no_y2 = objs[0];
  EXPECT_FALSE(no_y2.has_points);
  EXPECT_EQ(no_y2.x1, 0);
  EXPECT_TRUE(no_y2.arrow_start);
  EXPECT_TRUE(no_y2.arrow_end);
  const ObjectDesc& full = objs[1];
  EXPECT_TRUE(full.has_points);
  EXPECT_EQ(full.x1, 10);
  EXPECT_EQ(full.y1, 20);
  EXPECT_EQ(full.x2, 30);
  EXPECT_EQ(full.y2, 40);
  EXPECT_FALSE(full.arrow_start);
  EXPECT_TRUE(full.arrow_end);  // ENDCAPS clears nothing
  EXPECT_FALSE(objs[2].has_points);
}

TEST(Builder, EditFieldOptionsApplyInOrder) {
  struct Case {
    std::vector<std::string> lines;
    std::string mask;
    char password;
    bool digits;
  };
  // The order of lines matters. EDITPASSWORD=Yes after a mask clears the mask and sets '*', while
  // a mask given after the password keeps both. EDITNUMBER=Yes after a password clears the
  // password char, but a password after EDITNUMBER keeps digits_only. A No value switches nothing
  // else off.
  const Case cases[] = {
      {{"EDITMASK=000"}, "000", 0, false},
      {{"EDITMASK=000", "EDITPASSWORD=Yes"}, "", '*', false},
      {{"EDITPASSWORD=Yes", "EDITMASK=000"}, "000", '*', false},
      {{"EDITPASSWORD=Yes", "EDITNUMBER=Yes"}, "", 0, true},
      {{"EDITNUMBER=Yes", "EDITPASSWORD=Yes"}, "", '*', true},
      {{"EDITMASK=000", "EDITPASSWORD=No", "EDITNUMBER=No"}, "000", 0, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"NEWPAGE=P", "OBJECTTYPE=9"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    Built b = Build(lines);
    const ObjectDesc& e = b.model.pages[1].objects.at(0);
    SCOPED_TRACE(c.lines.back());
    EXPECT_EQ(e.edit_mask, c.mask);
    EXPECT_EQ(e.password_char, c.password);
    EXPECT_EQ(e.digits_only, c.digits);
  }
}

TEST(Builder, TrackBarRange) {
  struct Case {
    std::vector<std::string> lines;
    int32_t min, max;
  };
  // Whichever bound is read last is kept, and the other moves so that min stays below max. MIN=200
  // gives max 201, MAX=-5 gives min -6, MIN=10 then MAX=5 gives 4..5, and MAX=5 then MIN=10 gives
  // 10..11. A range that already fits is left as given.
  const Case cases[] = {
      {{}, 0, 100},
      {{"MIN=10", "MAX=50"}, 10, 50},
      {{"MIN=200"}, 200, 201},
      {{"MAX=-5"}, -6, -5},
      {{"MIN=10", "MAX=5"}, 4, 5},
      {{"MAX=5", "MIN=10"}, 10, 11},
      {{"MIN=2147483647"}, 2147483647, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"NEWPAGE=P", "OBJECTTYPE=16"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    Built b = Build(lines);
    const ObjectDesc& t = b.model.pages[1].objects.at(0);
    EXPECT_EQ(t.track_min, c.min);
    EXPECT_EQ(t.track_max, c.max);
  }
}

TEST(Builder, LinkedArticlesAreCounted) {
  // The count covers type 24 objects on all pages together; the type 2 object between them is not
  // counted.
  Built b = Build({"NEWPAGE=P", "OBJECTTYPE=24", "OBJECTTYPE=2", "NEWPAGE=Q", "OBJECTTYPE=24"});
  EXPECT_EQ(b.model.linked_article_count, 2);
}

TEST(Builder, Menus) {
  // Within a MENUBEGIN block, MENUNAME starts an item at the current level and the other MENU
  // keywords edit that item. MENUTEXT before any item, a MENUBEGIN with no item at its level, and
  // NEWPAGE inside the block are all ignored. An item without MENUTEXT uses its name as its
  // caption.
  Built b = Build({
      "NEWPAGE=P",
      "MENUSTATE=1",  // outside a menu: ignored
      "MENUBEGIN",
      "MENUTEXT=no item yet",
      "MENUBEGIN",  // no item at this level: ignored
      "MENUNAME=File",
      "MENUTEXT=&File",
      "MENUBEGIN",
      "MENUNAME=Open",
      "MENUTEXT=Open [Doc]",
      "MENUACTION=A\xB6" "B",
      "MENUSTATE=15",
      "MENUKEY=$14F",
      "MENUVAR=Opened",
      "MENUNAME=Quit",
      "MENUSTATE=5",
      "NEWPAGE=Ignored",
      "MENUEND",
      "MENUNAME=Help",
      "MENUEND",
      "NEWPAGE=Q",
  });
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_EQ(PageNames(b.model), (std::vector<std::string>{"P", "Q"}));
  ASSERT_TRUE(b.model.has_main_menu);
  const auto& menu = b.model.main_menu;
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0].name, "File");
  EXPECT_EQ(menu[0].caption, "&File");
  EXPECT_FALSE(menu[0].dynamic_caption);
  EXPECT_EQ(menu[0].source_kind, 23);
  ASSERT_EQ(menu[0].children.size(), 2u);
  const MenuItemDesc& open = menu[0].children[0];
  EXPECT_EQ(open.caption, "Open [Doc]");
  // A caption holding brackets is marked dynamic, while '&File' is not.
  EXPECT_TRUE(open.dynamic_caption);
  EXPECT_EQ(open.action, "A\r\nB");
  // MENUSTATE=15 is expected to turn on all four flags, and 5 below leaves only visible on;
  // main-menu items carry source_kind 23.
  EXPECT_TRUE(open.visible && open.enabled && open.auto_check && open.checked);
  EXPECT_EQ(open.shortcut, 0x14F);
  EXPECT_EQ(open.variable, "Opened");
  const MenuItemDesc& quit = menu[0].children[1];
  EXPECT_EQ(quit.caption, "Quit");
  EXPECT_TRUE(quit.visible);
  EXPECT_FALSE(quit.enabled);
  EXPECT_FALSE(quit.auto_check);
  EXPECT_FALSE(quit.checked);
  EXPECT_EQ(quit.state, 5);
  EXPECT_EQ(menu[1].name, "Help");
  EXPECT_FALSE(b.model.has_tray_menu);
}

TEST(Builder, SecondMenuBlockAddsToTheMainMenu) {
  // A second top-level MENUBEGIN block adds to the existing main menu instead of replacing it.
  Built b = Build({"MENUBEGIN", "MENUNAME=A", "MENUEND", "MENUBEGIN", "MENUNAME=B", "MENUEND"});
  ASSERT_TRUE(b.ok);
  ASSERT_EQ(b.model.main_menu.size(), 2u);
  EXPECT_EQ(b.model.main_menu[1].name, "B");
}

TEST(Builder, TrayMenuOnlyForTrayApplications) {
  // TRAYMENUBEGIN is honoured only when publication_kind is 2. In a tray build every item, nested
  // ones included, has source_kind 24 and no main menu is made.
  const std::vector<std::string> script = {"TRAYMENUBEGIN", "MENUNAME=Show", "MENUBEGIN",
                                           "MENUNAME=Inner", "MENUEND", "MENUEND"};
  Built plain = Build(script);
  ASSERT_TRUE(plain.ok);
  EXPECT_FALSE(plain.model.has_tray_menu);
  // The MENUBEGIN inside the ignored block creates a main menu.
  ASSERT_TRUE(plain.model.has_main_menu);
  ASSERT_EQ(plain.model.main_menu.size(), 1u);
  EXPECT_EQ(plain.model.main_menu[0].name, "Inner");

  BuildOptions tray;
  tray.publication_kind = 2;
  Built t = Build(script, tray);
  ASSERT_TRUE(t.ok);
  EXPECT_FALSE(t.model.has_main_menu);
  ASSERT_TRUE(t.model.has_tray_menu);
  ASSERT_EQ(t.model.tray_menu.size(), 1u);
  EXPECT_EQ(t.model.tray_menu[0].source_kind, 24);
  ASSERT_EQ(t.model.tray_menu[0].children.size(), 1u);
  EXPECT_EQ(t.model.tray_menu[0].children[0].source_kind, 24);
}

TEST(Builder, MenuItemNamesMustBeValidAndUnique) {
  struct Case {
    std::vector<std::string> names;
    bool ok;
  };
  // A build fails, naming the bad name in its error, when a menu name starts with a digit, holds a
  // space, '-' or a byte outside ASCII, repeats an earlier name in any case, or matches one of the
  // reserved names listed here, again in any case.
  const Case cases[] = {
      {{"_a1", "B_2"}, true},
      {{"1abc"}, false},
      {{"My Item"}, false},
      {{"Caf\xE9"}, false},
      {{"Item-1"}, false},
      {{"Open", "OPEN"}, false},
      {{"PageList"}, false},
      {{"idletimer"}, false},
      {{"FOLIODDEITEM"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"MENUBEGIN"};
    for (const auto& n : c.names) lines.push_back("MENUNAME=" + n);
    lines.push_back("MENUEND");
    lines.push_back("NEWPAGE=After");
    Built b = Build(lines);
    SCOPED_TRACE(c.names.back());
    EXPECT_EQ(b.ok, c.ok);
    if (!c.ok) {
      EXPECT_NE(b.error.find(c.names.back()), std::string::npos) << b.error;
    }
  }
  // Names are unique across the main and the tray menu.
  BuildOptions tray;
  tray.publication_kind = 2;
  EXPECT_FALSE(Build({"MENUBEGIN", "MENUNAME=X", "MENUEND", "TRAYMENUBEGIN", "MENUNAME=x",
                      "MENUEND"},
                     tray)
                   .ok);
}

TEST(Builder, EmbeddedFilesOnlyInDebugRuns) {
  // EMBEDDEDFILES is read only when debug_run is set. Items are split on \xB6 and then at the
  // first '='. A quoted item may hold spaces, and a doubled quote inside it stands for one quote.
  // Items with no '=' or an empty name are dropped, and names match without case, so the later
  // A.BMP is ignored and three entries remain.
  const std::string value =
      "EMBEDDEDFILES=a.bmp=/tmp/a.bmp\xB6\"my file.txt=/tmp/my file.txt\"\xB6"
      "A.BMP=/tmp/other.bmp\xB6noequals\xB6=nopath\xB6\"q\"\"x=/p\"";
  Built normal = Build({value});
  EXPECT_TRUE(normal.model.settings.embedded_files.empty());

  BuildOptions debug;
  debug.debug_run = true;
  Built b = Build({value}, debug);
  const EmbeddedFileMap& map = b.model.settings.embedded_files;
  EXPECT_EQ(map.size(), 3u);
  ASSERT_NE(map.Find("A.bmp"), nullptr);
  EXPECT_EQ(*map.Find("A.bmp"), "/tmp/a.bmp");  // the first item of a name counts
  ASSERT_NE(map.Find("MY FILE.TXT"), nullptr);
  EXPECT_EQ(*map.Find("my file.txt"), "/tmp/my file.txt");
  ASSERT_NE(map.Find("q\"x"), nullptr);
  EXPECT_EQ(*map.Find("q\"x"), "/p");
  EXPECT_EQ(map.Find("noequals"), nullptr);
}

// A stream that fails after delivering some bytes.
class FailingStream : public ByteStream {
 public:
  explicit FailingStream(std::string data) : data_(std::move(data)) {}
  // Hands out the data in pieces of at most n bytes, then throws StreamError on the first read
  // after all of it has been delivered, instead of returning 0.
  size_t Read(void* buf, size_t n) override {
    if (pos_ >= data_.size()) throw StreamError("Disk read failed");
    size_t k = std::min(n, data_.size() - pos_);
    data_.copy(static_cast<char*>(buf), k, pos_);
    pos_ += k;
    return k;
  }
  // Reports the number of bytes delivered so far.
  uint64_t Position() const override { return pos_; }

 private:
  std::string data_;
  size_t pos_ = 0;
};

TEST(Builder, ReadErrorFailsWithItsText) {
  // The size passed claims 100000 bytes but the stream holds about 3000, so the builder keeps
  // reading until the stream throws. The exception's message is expected back as the error text,
  // with a false result.
  std::string head = Script({"TITLE=T", "NEWPAGE=One"});
  head += std::string(3000, 'x');  // the next block read fails
  FailingStream stream(head);
  PublicationModel model;
  std::string error;
  EXPECT_FALSE(BuildPublication(stream, 100000, {}, &model, &error));
  EXPECT_EQ(error, "Disk read failed");
}

TEST(Builder, ProgressReportsEveryBlock) {
  std::vector<std::string> lines;
  for (int i = 0; i < 500; ++i) lines.push_back("NEWPAGE=Page" + std::to_string(i));
  std::string text = Script(lines);
  MemoryByteStream stream(text);
  BuildOptions opt;
  uint64_t total = 0;
  // The callback receives the byte count of each block read, and their sum must equal the script
  // length. A null error pointer is accepted on a successful build.
  opt.progress = [&](uint64_t n) { total += n; };
  PublicationModel model;
  ASSERT_TRUE(BuildPublication(stream, text.size(), opt, &model, nullptr));
  EXPECT_EQ(total, text.size());
  EXPECT_EQ(model.pages.size(), 501u);
}

// Writes a package holding `entries` and opens it.
void OpenPackage(Package& pkg, const std::vector<std::pair<std::string, std::string>>& entries,
                 PackageWriter::Compression compression) {
  // Writes the package into an anonymous temporary file through its descriptor, then reads the
  // whole file back so Package can open it from memory. An ASSERT that fails returns from this
  // helper early and leaves pkg unopened.
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  PackageWriter w(fileno(f), 0);
  std::string err;
  for (const auto& [name, data] : entries)
    ASSERT_TRUE(w.AddEntry(name, 0, data, &err, compression)) << err;
  ASSERT_TRUE(w.Finish(PackageSettings{}, &err)) << err;
  std::string bytes;
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  // OpenMemory returns 0 on success.
  ASSERT_EQ(pkg.OpenMemory(bytes), 0);
}

TEST(Builder, LoadPublicationScriptFromPackage) {
  // The trailing spaces make the RUNTIME.PUB entry several thousand bytes long, and both the
  // stored and the compressed form are tried. Only the entry with that name is read as the script.
  const std::string script = Script({"TITLE=Packed", "NEWPAGE=Start"}) + std::string(5000, ' ');
  for (auto compression : {PackageWriter::Compression::kStore, PackageWriter::Compression::kCompress}) {
    Package pkg;
    OpenPackage(pkg, {{"RUNTIME.PUB", script}, {"other.txt", "x"}}, compression);
    PublicationModel model;
    std::string error;
    ASSERT_TRUE(LoadPublicationScript(pkg, {}, &model, &error)) << error;
    EXPECT_EQ(model.settings.title, "Packed");
    EXPECT_EQ(PageNames(model), std::vector<std::string>{"Start"});
  }

  Package empty;
  OpenPackage(empty, {{"other.txt", "x"}}, PackageWriter::Compression::kAuto);
  PublicationModel model;
  std::string error = "stale";
  // Without a RUNTIME.PUB entry the load returns false and clears the error string, so the 'stale'
  // text put there first must not survive.
  EXPECT_FALSE(LoadPublicationScript(empty, {}, &model, &error));
  EXPECT_TRUE(error.empty());
}

}  // namespace
}  // namespace folio
