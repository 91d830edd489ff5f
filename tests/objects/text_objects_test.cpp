// Texts, articles and linked articles on a test page: links reaching the
// interpreter with event 12, fields following variables, the scroll
// position kept between visits, copying, fonts, bookmarks, and the chain of
// boxes with its overflow and in-place refresh.
#include "objects/text_objects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QScrollBar>
#include <QTextDocument>

#include "actions/command_table.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "objects/kind_registry.h"
#include "publication/keywords.h"
#include "qt_app.h"
#include "richtext/rich_text.h"
#include "test_page.h"

namespace folio {
namespace {

using testing::Keyword;
using testing::PressAt;
using testing::ReleaseAt;

// Builds a white-filled description with no outline for the given kind, name and rectangle; tests
// then add keywords to it.
ObjectDesc Desc(ObjectKind kind, const std::string& name, int x, int y, int w, int h) {
  ObjectDesc d;
  d.type = int(kind);
  d.name = name;
  d.x = x, d.y = y, d.w = w, d.h = h;
  d.line_width = 0;
  d.fill_color = 0xFFFFFF;
  return d;
}

// Two 400 x 300 pages, bg and other, share one fake stage, and other is never shown. Variable
// changes reach the objects on both pages, and each interpreter run records its source event.
// Tests can then check which event a link click ran under.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bg.SetStage(&stage);
    bg.resize(400, 300);
    other.SetStage(&stage);
    other.resize(400, 300);
    // Both pages are notified, so linked boxes on the unshown page also follow variables.
    Runtime::Current().Vars().Hooks().changed = [this](const std::string& name,
                                                       const std::string& value, VarNotifyScope) {
      NotifyObjects(&bg, [&](TFolioObj& o) { o.OnVarChanged(name, value); });
      NotifyObjects(&other, [&](TFolioObj& o) { o.OnVarChanged(name, value); });
    };
    Runtime::Current().Run().run_started = [this](int source, const std::string&, int) {
      sources.push_back(source);
    };
    // The folder is named after the random seed and the test, so tests never share files; TearDown
    // removes it with everything in it.
    dir = std::filesystem::temp_directory_path() /
          ("folio_text_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Writes in binary, so "\r\n" line ends reach the file unchanged, and returns the full path.
  std::string File(const std::string& name, const std::string& content) {
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  // Creates the object on the given page, or on bg when none is given, casts it to T, and runs
  // OnInitialize before handing it back.
  template <class T>
  T* Add(const ObjectDesc& d, QWidget* page = nullptr) {
    auto* obj = qobject_cast<T*>(CreateFolioObject(d, page ? page : &bg));
    obj->OnInitialize();
    return obj;
  }
  // Clicks the object's first link as the automation does.
  void ClickFirstLink(TFolioObj* obj) {
    // The automation fills `at` with the point to press. Getting the object itself back means no
    // link was found.
    QPointF at;
    QWidget* target = obj->AutomationClickTarget(&at);
    ASSERT_NE(target, obj) << "no link";
    PressAt(target, at.toPoint());
    ReleaseAt(target, at.toPoint());
    // Work posted by the click runs here, before the caller checks variables.
    stage.RunPosted();
  }

  struct AppFirst {
    AppFirst() { testing::EnsureApp(); }
  } app_first;
  testing::FakeStage stage;
  testing::TestPage bg;
  testing::TestPage other;  // a page not shown
  std::vector<int> sources;
  std::filesystem::path dir;
};

TEST_F(TextTest, LinkRunsItsTargetWithEvent12AndLineBreaks) {
  ObjectDesc d = Desc(ObjectKind::kText, "T", 10, 10, 200, 60);
  Keyword(d, KW_TEXT,
          "{\\rtf1 Press {\\uldb here}{\\v SetVar \"[a]\" \"1\"\\'b6SetVar \"[b]\" \"[a]2\"} now}");
  auto* t = Add<TFolioText>(d);
  t->OnPageEnter();
  EXPECT_EQ(t->Viewer()->document()->toPlainText(), "Press here now");
  ClickFirstLink(t);
  EXPECT_EQ(GetVariable("HyperlinkClickedText"), "here");
  EXPECT_EQ(GetVariable("b"), "12");
  EXPECT_EQ(sources, std::vector<int>{kEvLinkClick});
  // A click beside the link runs nothing.
  PressAt(t->Viewer()->viewport(), {190, 50});
  ReleaseAt(t->Viewer()->viewport(), {190, 50});
  stage.RunPosted();
  EXPECT_EQ(sources.size(), 1u);
  // The viewer is gone with the page.
  t->OnPageExit();
  EXPECT_EQ(t->Viewer(), nullptr);
}

TEST_F(TextTest, TextFieldsFollowVariablesAndCaptionsRerender) {
  SetVariable("Score", "10");
  ObjectDesc d = Desc(ObjectKind::kText, "T", 0, 0, 200, 40);
  // [Score] is replaced by its value. [[Max]], with Max unset, renders as nothing, which leaves
  // "Score: 10 of ".
  Keyword(d, KW_TEXT, "Score: [Score] of [[Max]]");
  auto* t = Add<TFolioText>(d);
  t->OnPageEnter();
  EXPECT_EQ(t->Viewer()->document()->toPlainText(), "Score: 10 of ");
  SetVariable("Score", "250");
  EXPECT_EQ(t->Viewer()->document()->toPlainText(), "Score: 250 of ");
  // A new caption is rendered with the same variable substitution, while Info still returns the
  // raw caption text.
  EXPECT_TRUE(t->SetCaptionText("{\\rtf1 {\\b New} [Score]}"));
  EXPECT_EQ(t->Viewer()->document()->toPlainText(), "New 250");
  EXPECT_EQ(t->Info(ObjectInfo::kCaption), "{\\rtf1 {\\b New} [Score]}");
}

TEST_F(TextTest, FontChangeWhileHiddenAppliesAtTheNextShow) {
  ObjectDesc d = Desc(ObjectKind::kText, "T", 0, 0, 200, 40);
  Keyword(d, KW_TEXT, "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain {\\i it}}");
  auto* t = Add<TFolioText>(d);
  FontChange change;
  change.others = true;
  change.name = "Courier New";
  change.size = 18;
  change.style = 1;  // bold
  change.style_given = true;
  // A change made before the viewer exists is held until OnPageEnter. Size 18 reads back as pixel
  // size 24 (18 x 4 / 3). Because style_given is set, bold replaces the italic of "it" at position
  // 8.
  t->ApplyFontChange(change);
  t->OnPageEnter();
  QTextCursor c(t->Viewer()->document());
  c.setPosition(1);
  EXPECT_EQ(c.charFormat().property(kFaceName).toString(), "Courier New");
  EXPECT_EQ(c.charFormat().intProperty(QTextFormat::FontPixelSize), 24);
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
  c.setPosition(8);
  EXPECT_FALSE(c.charFormat().fontItalic());  // the style changed: it replaces
  // With the viewer the change goes into Txt at once, the style added.
  change.style_given = false;
  change.size = 10;
  t->ApplyFontChange(change);
  EXPECT_NE(t->Txt().find("Courier New"), std::string::npos);
  EXPECT_NE(t->Txt().find("\\fs20"), std::string::npos);
}

TEST_F(TextTest, ArticleKeepsItsScrollPositionAndRefreshReturnsToTheTop) {
  std::string text;
  // Two hundred lines separated by blank lines give a range well above 300. Leaving the page drops
  // the viewer, and entering again restores the value of 300. Refresh goes back to the top, and
  // Key_Down moves the text down a line.
  for (int i = 0; i < 200; ++i) text += "Line " + std::to_string(i) + "\r\n\r\n";
  ObjectDesc d = Desc(ObjectKind::kArticle, "A", 0, 0, 200, 100);
  Keyword(d, KW_FILENAME, File("long.txt", text));
  auto* a = Add<TFolioArticle>(d);
  a->OnPageEnter();
  QScrollBar* bar = a->Viewer()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 300);
  bar->setValue(300);
  a->OnPageExit();
  EXPECT_EQ(a->Viewer(), nullptr);
  a->OnPageEnter();
  EXPECT_EQ(a->Viewer()->verticalScrollBar()->value(), 300);
  a->KindCommand(cmd::kRefreshObject, "", "", Runtime::Current());
  EXPECT_EQ(a->Viewer()->verticalScrollBar()->value(), 0);
  // Up and Down scroll a line.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(a->Viewer(), &down);
  EXPECT_GT(a->Viewer()->verticalScrollBar()->value(), 0);
}

TEST_F(TextTest, ArticleFileWithAVariableReloadsAndBookmarkLinksJump) {
  // ^M...^m marks the bookmark "top" and ^L...^l a link as text=target. ":top" jumps to the
  // bookmark. In the second link, | splits two commands while the quoted "x|y" stays whole; those
  // commands are posted, hence RunPosted.
  std::string markup = "^Mtop^mTop line\r\n\r\n";
  for (int i = 0; i < 100; ++i) markup += "Filler " + std::to_string(i) + "\r\n\r\n";
  markup += "^L Back =:top^l and ^LRun=SetVar \"[r]\" \"x|y\"|SetVar \"[s]\" \"2\"^l\r\n";
  File("one.txt", markup);
  File("two.rtf", "{\\rtf1 Second}");
  SetVariable("Which", "one.txt");
  ObjectDesc d = Desc(ObjectKind::kArticle, "A", 0, 0, 200, 100);
  // The file name holds [Which], so setting Which to two.rtf reloads the article from that file.
  Keyword(d, KW_FILENAME, (dir / "[Which]").string());
  auto* a = Add<TFolioArticle>(d);
  a->OnPageEnter();
  QScrollBar* bar = a->Viewer()->verticalScrollBar();
  bar->setValue(bar->maximum());
  QTextDocument* doc = a->Viewer()->document();
  const int back = int(doc->toPlainText().indexOf("Back"));
  const auto link = LinkAt(*doc, back);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->target, ":top");
  a->Viewer()->on_link(*link);
  EXPECT_EQ(bar->value(), 0);
  a->Viewer()->on_link(*LinkAt(*doc, int(doc->toPlainText().indexOf("Run"))));
  stage.RunPosted();
  EXPECT_EQ(GetVariable("r"), "x|y");
  EXPECT_EQ(GetVariable("s"), "2");
  SetVariable("Which", "two.rtf");
  EXPECT_EQ(a->Viewer()->document()->toPlainText(), "Second");
  // A missing file shows an empty article.
  EXPECT_TRUE(a->SetFileName((dir / "missing.rtf").string()));
  EXPECT_TRUE(a->Viewer()->document()->isEmpty());
}

TEST_F(TextTest, CopyingOnlyWithAllowCopy) {
  const std::string file = File("c.rtf", "{\\rtf1 Keep {\\uldb this}{\\v Beep} text}");
  ObjectDesc d = Desc(ObjectKind::kArticle, "A", 0, 0, 200, 100);
  Keyword(d, KW_FILENAME, file);
  auto* plain = Add<TFolioArticle>(d);
  plain->OnPageEnter();
  EXPECT_EQ(plain->Viewer()->textInteractionFlags(), Qt::NoTextInteraction);
  // The same description, plus AllowCopy, makes a second article. Only that article allows mouse
  // selection. Its selected text omits the link's hidden target, "Beep".
  Keyword(d, KW_ALLOWCOPY, "True", 0, true);
  auto* copyable = Add<TFolioArticle>(d);
  copyable->OnPageEnter();
  EXPECT_TRUE(copyable->Viewer()->textInteractionFlags() & Qt::TextSelectableByMouse);
  copyable->Viewer()->selectAll();
  EXPECT_EQ(copyable->Info(ObjectInfo::kSelectedText), "Keep this text");
}

TEST_F(TextTest, ThreeBoxChainLeavesTheThirdEmptyAndSizeMovesText) {
  std::string text;
  // Eight paragraphs are spread over three boxes: the first box is on bg, the other two on other.
  for (int i = 0; i < 8; ++i) text += (i ? "\r\nParagraph " : "Paragraph ") + std::to_string(i);
  const std::string file = File("chain.rtf", text);
  std::vector<TFolioLinkedArticle*> boxes;
  for (int i = 0; i < 3; ++i) {
    ObjectDesc d = Desc(ObjectKind::kLinkedArticle, "L" + std::to_string(i), 0, 0, 300, 10);
    Keyword(d, KW_FILENAME, file);
    boxes.push_back(Add<TFolioLinkedArticle>(d, i == 0 ? static_cast<QWidget*>(&bg) : &other));
  }
  boxes[0]->OnPageEnter();
  const QFontMetrics fm(boxes[0]->DrawFont());
  const int line = fm.lineSpacing() + 1;
  // With line = lineSpacing + 1, a height of line x 4 + line / 2 fits four lines but not five. Box
  // 0 takes paragraphs 0 to 3, box 1 takes 4 to 7, and box 2 is left empty.
  for (auto* b : boxes) MoveFolioObject(b, 0, 0, 300, line * 4 + line / 2);
  const std::vector<QWidget*> pages = {&bg, &other};
  LinkArticleChains(pages);
  ASSERT_EQ(boxes[0]->LinkNext(), boxes[1]);
  ASSERT_EQ(boxes[2]->Head(), boxes[0]);
  stage.progress.clear();
  stage.RunPosted();  // the requests of the resizes and the chain come as one reflow
  EXPECT_EQ(boxes[0]->ReflowCount(), 1);
  // The wait window's bar counts the boxes that took text.
  EXPECT_EQ(stage.progress, (std::vector<std::string>{"begin 3", "step", "step", "end"}));
  EXPECT_TRUE(boxes[0]->BoxText().startsWith("Paragraph 0"));
  EXPECT_TRUE(boxes[1]->BoxText().startsWith("Paragraph 4")) << boxes[1]->BoxText().toStdString();
  EXPECT_TRUE(boxes[2]->BoxText().isEmpty());
  EXPECT_TRUE(boxes[2]->Txt().empty());
  // A smaller first box hands more to the others.
  MoveFolioObject(boxes[0], 0, 0, 300, line * 2 + line / 2);
  stage.RunPosted();
  EXPECT_TRUE(boxes[1]->BoxText().startsWith("Paragraph 2"));
  EXPECT_TRUE(boxes[2]->BoxText().startsWith("Paragraph 6"));
  // The share of a box survives its page being left and entered.
  boxes[1]->OnPageEnter();
  boxes[1]->OnPageExit();
  EXPECT_TRUE(boxes[1]->BoxText().startsWith("Paragraph 2"));
}

TEST_F(TextTest, SameLengthVariableRefreshesInPlaceLongerReflows) {
  // Two tall boxes: box 0 is on the unshown page, box 1 on bg.
  SetVariable("V", "aa");
  const std::string file = File("v.rtf", "{\\rtf1 Value [V] here\\par second\\par third}");
  std::vector<TFolioLinkedArticle*> boxes;
  for (int i = 0; i < 2; ++i) {
    ObjectDesc d = Desc(ObjectKind::kLinkedArticle, "L" + std::to_string(i), 0, 0, 300, 200);
    Keyword(d, KW_FILENAME, file);
    boxes.push_back(Add<TFolioLinkedArticle>(d, i == 0 ? static_cast<QWidget*>(&other) : &bg));
  }
  const std::vector<QWidget*> pages = {&other, &bg};
  LinkArticleChains(pages);
  stage.RunPosted();
  ASSERT_EQ(boxes[0]->ReflowCount(), 1);
  EXPECT_EQ(boxes[0]->BoxText(), "Value aa here\nsecond\nthird");
  // Changing "aa" to "bb" keeps the same length, so the text refreshes in place and the reflow
  // count stays at 1. "longer" changes the length and forces a second reflow.
  SetVariable("V", "bb");
  stage.RunPosted();
  EXPECT_EQ(boxes[0]->ReflowCount(), 1);
  EXPECT_EQ(boxes[0]->BoxText(), "Value bb here\nsecond\nthird");
  SetVariable("V", "longer");
  stage.RunPosted();
  EXPECT_EQ(boxes[0]->ReflowCount(), 2);
  EXPECT_EQ(boxes[0]->BoxText(), "Value longer here\nsecond\nthird");
}

TEST_F(TextTest, DraggingATextLeavesLinkClicksAlone) {
  ObjectDesc d = Desc(ObjectKind::kText, "T", 10, 10, 200, 40);
  Keyword(d, KW_TEXT, "{\\rtf1 {\\uldb Link}{\\v SetVar \"[l]\" \"1\"} and words}");
  // Drag mode 1 makes the text movable by the mouse.
  Keyword(d, KW_DRAGMODE, "1", 1);
  auto* t = Add<TFolioText>(d);
  bg.show();
  t->OnPageEnter();
  // Away from the link the press is the text's own: it drags.
  PressAt(t->Viewer()->viewport(), {180, 30});
  testing::DragTo(t, {190, 36});
  EXPECT_TRUE(t->Dragging());
  ReleaseAt(t, {190, 36});
  EXPECT_EQ(t->pos(), QPoint(20, 16));
  // On the link it runs the link and never drags.
  ClickFirstLink(t);
  EXPECT_FALSE(t->Dragging());
  EXPECT_EQ(t->pos(), QPoint(20, 16));
  EXPECT_EQ(GetVariable("l"), "1");
}

TEST_F(TextTest, AutomationClicksTheFirstLinkOfAnArticle) {
  // The first link comes after a bookmark and bold and font markup; the automation still finds it,
  // with AllowCopy on.
  const std::string file = File("s.txt",
      "^Mtop^m^B^F12Story^f^b\r\n\r\n^LSet=SetVar \"[clicked]\" \"story\"^l and more.\r\n");
  ObjectDesc d = Desc(ObjectKind::kArticle, "A", 10, 60, 300, 120);
  Keyword(d, KW_FILENAME, file);
  Keyword(d, KW_ALLOWCOPY, "True", 0, true);
  auto* a = Add<TFolioArticle>(d);
  a->OnPageEnter();
  ClickFirstLink(a);
  EXPECT_EQ(GetVariable("clicked"), "story");
}

}  // namespace
}  // namespace folio
