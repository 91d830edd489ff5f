// Buttons: the press state machine, auto size and image layout as tables;
// clicks, variables and radio groups through simulated mouse events; pixel
// probes of the bevel, the pressed offset, the wash and image transparency.
#include "objects/buttons.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "objects/button_images.h"
#include "objects/button_logic.h"
#include "objects/colors.h"
#include "objects/kind_registry.h"
#include "objects/object_font.h"
#include "picture_files.h"
#include "publication/keywords.h"
#include "qt_app.h"
#include "test_page.h"

namespace folio {
namespace {

using testing::DragTo;
using testing::PressAt;
using testing::ReleaseAt;

// ---- rules without widgets ----------------------------------------------------

TEST(ButtonLogic, PressMoveAndRelease) {
  // One row per case: the style, the state saved before the press, whether the pointer is inside
  // the button while held and at release, the state expected while held, the state after release,
  // and whether release counts as a click. For example, a toggle that was up and is released
  // inside is hot while held, ends down and clicks.
  struct Case {
    int style, saved;
    bool inside;
    int held, released;
    bool click;
  } cases[] = {
      {bsStandard, kBtnUp, true, kBtnDown, kBtnUp, true},
      {bsStandard, kBtnHot, true, kBtnDown, kBtnHot, true},  // still hovered after the click
      {bsStandard, kBtnUp, false, kBtnUp, kBtnUp, false},    // dragged out: no click
      {bsStandardBknd, kBtnHot, false, kBtnHot, kBtnUp, false},
      {bsToggle, kBtnUp, true, kBtnHot, kBtnDown, true},
      {bsToggle, kBtnDown, true, kBtnHot, kBtnUp, true},
      {bsToggle, kBtnDown, false, kBtnDown, kBtnDown, false},
      {bsRadio, kBtnUp, true, kBtnHot, kBtnDown, true},
      {bsRadio, kBtnDown, true, kBtnHot, kBtnDown, false},  // a checked radio button does nothing
      {bsRadio, kBtnUp, false, kBtnUp, kBtnUp, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style << " saved " << c.saved << " inside "
                                      << c.inside);
    // Momentary styles show down as soon as they are pressed, while the others show hot and only
    // change their checked state on release.
    EXPECT_EQ(StateOnPress(c.style), IsMomentary(c.style) ? kBtnDown : kBtnHot);
    EXPECT_EQ(StateWhileHeld(c.style, c.saved, c.inside), c.held);
    const ReleaseOutcome out = StateOnRelease(c.style, c.saved, c.inside);
    EXPECT_EQ(out.state, c.released);
    EXPECT_EQ(out.click, c.click);
  }
}

// The third argument is the size the tests treat as font metrics (7 x 13), and the last picks
// glyph beside (1) or above (2). With no caption the width stays 16 and the height is max(13, 13 +
// 3) = 16; for the 5 x 8 metrics, 8 + 3 = 11 is raised to the minimum 13.
TEST(ButtonLogic, AutoSize) {
  const QSize x(7, 13);
  EXPECT_EQ(ButtonAutoSize({}, false, x, 1), QSize(16, 16));           // no caption: 13 + 3
  EXPECT_EQ(ButtonAutoSize({}, false, QSize(5, 8), 1), QSize(16, 13));  // at least 13
  EXPECT_EQ(ButtonAutoSize(QSize(40, 13), true, x, 1), QSize(60, 16)); // glyph beside
  EXPECT_EQ(ButtonAutoSize(QSize(40, 13), true, x, 2), QSize(43, 33)); // glyph above
}

// Traced for alignment 2: the stacked block is 10 + 4 + 12 = 26 high, so the image top is (40 -
// 26) / 2 = 7 and the caption top is 7 + 10 + 4 = 21. For alignment 1 the block is 20 + 4 + 30 =
// 54 wide, giving an image left of (100 - 54) / 2 = 23 and a caption left of 23 + 20 + 4 = 47.
TEST(ButtonLogic, ImageAndCaptionLayout) {
  const QRect content(0, 0, 100, 40);
  struct Case {
    int alignment;
    bool overlay;
    QPoint image;
    QRect caption;
  } cases[] = {
      // 20 x 10 image, 30 x 12 caption, spacing 4, outline 2.
      {2, false, {40, 7}, {35, 21, 30, 12}},
      {1, false, {23, 15}, {47, 14, 30, 12}},
      {4, false, {58, 15}, {24, 14, 30, 12}},  // image left = centre + block / 2 - w + 1
      {1, true, {6, 15}, {}},
      {4, true, {74, 15}, {}},
      {2, true, {40, 15}, {}},
  };
  // Overlay rows skip the caption check, and each image sits 2 + 4 = 6 in from its edge: 6 on the
  // left, or 100 - 6 - 20 = 74 on the right.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "alignment " << c.alignment << " overlay " << c.overlay);
    const ImageLayout l =
        LayOutImageAndCaption({content, QSize(20, 10), QSize(30, 12), c.alignment, c.overlay, 2, 4});
    EXPECT_EQ(l.image, c.image);
    if (!c.overlay) {
      EXPECT_EQ(l.caption, c.caption);
    }
  }
  // Alignment 1 leaves 2 + 4 = 6 on the left and 2 on the right (6 + 92 + 2 = 100), alignment 4
  // mirrors that, and alignment 2 insets only the 2 on both sides.
  EXPECT_EQ(CaptionOnlyBox(content, 1, 2, 4), QRect(6, 0, 92, 40));
  EXPECT_EQ(CaptionOnlyBox(content, 4, 2, 4), QRect(2, 0, 92, 40));
  EXPECT_EQ(CaptionOnlyBox(content, 2, 2, 4), QRect(2, 0, 96, 40));
}

TEST(ButtonFonts, WindowsFacesMapToTheInstalledFreeFonts) {
  EXPECT_EQ(SubstituteFontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(SubstituteFontFamily("times new roman"), "Liberation Serif");
  EXPECT_EQ(SubstituteFontFamily("Courier New"), "Liberation Mono");
  EXPECT_EQ(SubstituteFontFamily("MS Sans Serif"), "Tahoma");
  EXPECT_EQ(SubstituteFontFamily("Verdana"), "DejaVu Sans");
  EXPECT_EQ(SubstituteFontFamily("Comic Relief"), "Comic Relief");
  FontSpec f;
  f.size = 12;
  f.style = kFontBold | kFontUnderline;
  const QFont q = MakeQFont(f);
  EXPECT_EQ(q.pixelSize(), 16);  // 12 points at 96 dots per inch
  EXPECT_TRUE(q.bold());
  EXPECT_TRUE(q.underline());
  EXPECT_FALSE(q.italic());
  EXPECT_EQ(FontStyleFromWords("italic,BOLD"), kFontBold | kFontItalic);
  // A charset comes from a symbolic name, with case ignored, or from a plain number; any other
  // word gives no value.
  EXPECT_EQ(CharsetFromText("ansi_charset"), 0);
  EXPECT_EQ(CharsetFromText("204"), 204);
  EXPECT_FALSE(CharsetFromText("Cyrillic").has_value());
}

// ---- behaviour -------------------------------------------------------------------

ObjectDesc Button(int type, const std::string& name, const std::string& caption,
                  int x = 0, int y = 0, int w = 60, int h = 20) {
  // Every button here has no outline, a red fill and its caption in the KW_TEXT keyword, so probes
  // at (3, 3) fall inside the default 60 x 20 box.
  ObjectDesc d;
  d.type = type;
  d.name = name;
  d.x = x, d.y = y, d.w = w, d.h = h;
  d.line_width = 0;
  d.fill_color = WinRgb(255, 0, 0);
  testing::Keyword(d, KW_TEXT, caption);
  return d;
}

using testing::Keyword;

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApp();
    bg.SetStage(&stage);
    bg.resize(200, 100);
    // Variable changes reach the page's objects, as the main window sends them.
    bg.HearVariables();
  }
  template <class T>
  T* Add(const ObjectDesc& d) {
    // Objects are made through the page's factory, cast to the class the test expects, and
    // initialized at once; a radio button that starts checked writes its caption during this step.
    auto* obj = qobject_cast<T*>(CreateFolioObject(d, &bg));
    obj->OnInitialize();
    return obj;
  }
  // After the press and release, the posted work on the stage is run, so any click action has
  // finished before the test reads variables.
  void Click(QWidget* w) {
    PressAt(w, {3, 3});
    ReleaseAt(w, {3, 3});
    stage.RunPosted();
  }

  // Members are built in the order they are declared, so this one makes the application exist
  // before the stage and the page widget are constructed.
  struct AppFirst {
    AppFirst() { testing::EnsureApp(); }
  } app_first;
  testing::FakeStage stage;
  testing::TestPage bg;
};

TEST_F(ButtonTest, PushButtonClicksOnlyWhenReleasedInside) {
  // SetVar "[n]" "[n]+" adds one '+' to n for each click, which lets the test count clicks from
  // the variable.
  ObjectDesc d = Button(3, "Go", "Go");
  Keyword(d, KW_OBJACTION, "SetVar \"[n]\" \"[n]+\"");
  auto* b = Add<TFolioPushBtn>(d);
  PressAt(b, {5, 5});
  EXPECT_EQ(b->State(), kBtnDown);
  // Dragging out while held brings a push button back up, and dragging in again sets it down once
  // more.
  DragTo(b, {100, 5});  // out: back up
  EXPECT_EQ(b->State(), kBtnUp);
  DragTo(b, {6, 6});  // in again: pressed
  EXPECT_EQ(b->State(), kBtnDown);
  DragTo(b, {100, 5});
  ReleaseAt(b, {100, 5});
  stage.RunPosted();
  EXPECT_EQ(b->State(), kBtnUp);
  // The release was outside, so no click action ran and n is still empty.
  EXPECT_EQ(GetVariable("n"), "");
  Click(b);
  EXPECT_EQ(GetVariable("n"), "+");
  // Disabled: no press at all.
  b->SetEnabledState(false);
  Click(b);
  EXPECT_EQ(GetVariable("n"), "+");
}

TEST_F(ButtonTest, CheckBoxFollowsAndWritesItsVariable) {
  ObjectDesc d = Button(12, "Chk", "Sound");
  Keyword(d, KW_VARNAME, "[Sound]");
  Keyword(d, KW_OBJACTION, "SetVar \"[seen]\" \"[Sound]\"");
  // The check box reads its state from Sound: in the table below, "Yes", "Checked+more" and "1"
  // check it, while "no", "maybe" and the empty value leave it up.
  auto* c = Add<TFolioCheckBox>(d);
  EXPECT_EQ(c->State(), kBtnUp);
  struct Case {
    const char* value;
    int state;
  } cases[] = {{"Yes", kBtnDown}, {"no", kBtnUp}, {"Checked+more", kBtnDown}, {"maybe", kBtnUp},
               {"1", kBtnDown},   {"", kBtnUp}};
  for (const Case& k : cases) {
    SetVariable("Sound", k.value);
    EXPECT_EQ(c->State(), k.state) << k.value;
  }
  Click(c);  // the variable is written before the click action runs
  EXPECT_EQ(c->State(), kBtnDown);
  // The click wrote "Checked" to Sound before the action copied Sound into seen; the second click
  // writes the empty value, and seen follows it.
  EXPECT_EQ(GetVariable("seen"), "Checked");
  Click(c);
  EXPECT_EQ(GetVariable("Sound"), "");
  EXPECT_EQ(GetVariable("seen"), "");
}

TEST_F(ButtonTest, RadioButtonsSharingAVariableFormAGroup) {
  ObjectDesc a = Button(13, "A", "Red", 0, 0);
  ObjectDesc b = Button(13, "B", "Blue", 0, 30);
  for (ObjectDesc* d : {&a, &b}) {
    Keyword(*d, KW_VARNAME, "[Colour]");
    Keyword(*d, KW_OBJACTION, "SetVar \"[clicks]\" \"[clicks]x\"");
  }
  // Only A has the initial state 1, so at start A is the one checked in the group that shares
  // Colour.
  Keyword(a, KW_INITSTATE, "1", 1);
  auto* ra = Add<TFolioRadioBtn>(a);
  auto* rb = Add<TFolioRadioBtn>(b);
  // Checked at start: it writes its caption.
  EXPECT_EQ(GetVariable("Colour"), "Red");
  EXPECT_EQ(ra->State(), kBtnDown);
  Click(rb);
  EXPECT_EQ(GetVariable("Colour"), "Blue");
  EXPECT_EQ(rb->State(), kBtnDown);
  EXPECT_EQ(ra->State(), kBtnUp);
  EXPECT_EQ(GetVariable("clicks"), "x");
  // Clicking the checked one runs nothing and writes nothing.
  SetVariable("Colour", "BLUE");
  Click(rb);
  EXPECT_EQ(GetVariable("clicks"), "x");
  EXPECT_EQ(GetVariable("Colour"), "BLUE");
  // "red" matches A's caption with case ignored, so A becomes checked and B is cleared.
  SetVariable("Colour", "red");  // ignoring case
  EXPECT_EQ(ra->State(), kBtnDown);
  EXPECT_EQ(rb->State(), kBtnUp);
}

TEST_F(ButtonTest, CaptionsWithVariablesFollowThem) {
  ObjectDesc d = Button(13, "R", "Level [lvl]");
  Keyword(d, KW_VARNAME, "[Pick]");
  Keyword(d, KW_INITSTATE, "1", 1);
  Keyword(d, KW_AUTOSIZE, "Yes", 0, true);
  auto* r = Add<TFolioRadioBtn>(d);
  // lvl is still unset, so the expanded caption, and with it the variable, is "Level ".
  EXPECT_EQ(GetVariable("Pick"), "Level ");
  // The width is taken before lvl changes, so the test can show that auto size grows with the
  // longer expanded caption.
  const int narrow = r->width();
  SetVariable("lvl", "twelve");
  // A checked radio button keeps its variable equal to its caption, and an
  // auto-sized one grows with it.
  EXPECT_EQ(GetVariable("Pick"), "Level twelve");
  EXPECT_GT(r->width(), narrow);
  // The caption info keeps the text unexpanded, variable reference included.
  EXPECT_EQ(r->Info(ObjectInfo::kCaption), "Level [lvl]");
}

TEST_F(ButtonTest, AutoSizedCheckBoxWithoutCaption) {
  ObjectDesc d = Button(12, "C", "");
  Keyword(d, KW_AUTOSIZE, "Yes", 0, true);
  auto* c = Add<TFolioCheckBox>(d);
  const QFontMetrics fm(c->DrawFont());
  EXPECT_EQ(c->width(), 16);
  // These are the AutoSize rules traced above with real font metrics: width 16 and height max(13,
  // font height + 3).
  EXPECT_EQ(c->height(), std::max(13, fm.height() + 3));
}

TEST_F(ButtonTest, HoverShowsTheOverImageOnlyWhenThereIsOne) {
  testing::PictureFiles files;
  files.Install();
  QImage up(4, 4, QImage::Format_RGB32), over(4, 4, QImage::Format_RGB32);
  up.fill(Qt::blue);
  over.fill(Qt::yellow);
  files.Add("up.bmp", up);
  files.Add("over.bmp", over);
  ObjectDesc d = Button(3, "P", "");
  Keyword(d, KW_IMAGESTYLE, "2", fobsIndividual);
  Keyword(d, KW_UPIMAGE, "up.bmp");
  auto* b = Add<TFolioPushBtn>(d);
  // One enter event and one leave event are reused for both buttons.
  QEvent leave(QEvent::Leave);
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QCoreApplication::sendEvent(b, &enter);
  // Without an over image, hovering keeps the button up.
  EXPECT_EQ(b->State(), kBtnUp);
  QCoreApplication::sendEvent(b, &leave);
  ObjectDesc d2 = d;
  Keyword(d2, KW_OVERIMAGE, "over.bmp");
  d2.name = "P2";
  // The copy adds an over image and gets a different name; only this button turns hot on hover.
  auto* b2 = Add<TFolioPushBtn>(d2);
  QCoreApplication::sendEvent(b2, &enter);
  EXPECT_EQ(b2->State(), kBtnHot);
  QCoreApplication::sendEvent(b2, &leave);
  EXPECT_EQ(b2->State(), kBtnUp);
}

// ---- pixels ----------------------------------------------------------------------

TEST_F(ButtonTest, BevelPressedOffsetAndDisabledWash) {
  // The button spans page pixels 10 to 49 across and 10 to 29 down, so (11, 11) lies in the
  // top-left bevel and (48, 28) in the bottom-right one.
  ObjectDesc d = Button(3, "P", "", 10, 10, 40, 20);
  d.fill_color = WinRgb(0, 0, 255);
  auto* b = Add<TFolioPushBtn>(d);
  const QRgb white = qRgb(255, 255, 255), shadow = ColorFromWin(int32_t(0x80000010)).rgb();
  QImage img = bg.RenderPage();
  EXPECT_EQ(img.pixel(11, 11), white);  // raised: light top and left
  EXPECT_EQ(img.pixel(48, 28), shadow);
  // Pressed and not yet released, the bevel colours swap, which gives the sunken look.
  PressAt(b, {5, 5});
  img = bg.RenderPage();
  EXPECT_EQ(img.pixel(11, 11), shadow);  // sunken while pressed
  EXPECT_EQ(img.pixel(48, 28), white);
  // The release is outside, so no click runs before the button is disabled.
  ReleaseAt(b, {100, 100});
  b->SetEnabledState(false);
  img = bg.RenderPage();
  // Grey 192 at 165/255 over the blue fill.
  const QColor washed = img.pixelColor(30, 20);
  // The wash is grey at alpha 165 over the fill: red is 192 * 165 / 255 = 124, and blue is 124 +
  // 255 * 90 / 255 = 214, with a tolerance of 2 for rounding.
  EXPECT_NEAR(washed.red(), 192 * 165 / 255, 2);
  EXPECT_NEAR(washed.blue(), 192 * 165 / 255 + 255 * 90 / 255, 2);
}

TEST_F(ButtonTest, ImageTransparencyAndPressedShift) {
  testing::PictureFiles files;
  files.Install();
  // 6 x 6 picture: magenta border (the bottom-left pixel: the default key),
  // a black 2 x 2 centre, yellow elsewhere.
  QImage pic(6, 6, QImage::Format_RGB32);
  pic.fill(QColor(255, 0, 255));
  for (int y = 1; y < 5; ++y)
    for (int x = 1; x < 5; ++x) pic.setPixelColor(x, y, QColor(255, 255, 0));
  for (int y = 2; y < 4; ++y)
    for (int x = 2; x < 4; ++x) pic.setPixelColor(x, y, QColor(0, 0, 0));
  files.Add("pic.bmp", pic);
  // A 20 x 20 button with bevel width 0 centres the 6 x 6 picture at (20 - 6) / 2 = 7, so its
  // black centre covers page pixels 9 and 10.
  ObjectDesc d = Button(3, "P", "", 0, 0, 20, 20);
  d.fill_color = WinRgb(0, 0, 255);
  Keyword(d, KW_IMAGESTYLE, "2", fobsIndividual);
  Keyword(d, KW_UPIMAGE, "pic.bmp");
  Keyword(d, KW_BEVELWIDTH, "0", 0);
  auto* b = Add<TFolioPushBtn>(d);
  // Image centred: (7,7)..(12,12).
  QImage img = bg.RenderPage();
  EXPECT_EQ(img.pixelColor(7, 7), QColor(0, 0, 255));  // keyed out: the fill shows
  EXPECT_EQ(img.pixelColor(8, 8), QColor(255, 255, 0));
  EXPECT_EQ(img.pixelColor(9, 9), QColor(0, 0, 0));
  PressAt(b, {5, 5});  // the content moves one pixel right and down
  img = bg.RenderPage();
  // Shifted by one pixel, page (9, 9) shows picture pixel (1, 1), which is yellow, and (10, 10)
  // shows picture pixel (2, 2), which is black.
  EXPECT_EQ(img.pixelColor(9, 9), QColor(255, 255, 0));
  EXPECT_EQ(img.pixelColor(10, 10), QColor(0, 0, 0));
  ReleaseAt(b, {5, 5});
  // "None" keeps every pixel.
  EXPECT_EQ(KeyTransparentColor(pic, int32_t(kWinColorNone)).pixelColor(0, 0),
            QColor(255, 0, 255));
  // The default key takes the bottom-left magenta, which clears the corner, while an explicit
  // yellow key clears picture pixel (1, 1) instead.
  EXPECT_EQ(KeyTransparentColor(pic, int32_t(kWinColorDefault)).pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(KeyTransparentColor(pic, WinRgb(255, 255, 0)).pixelColor(1, 1).alpha(), 0);
}

}  // namespace
}  // namespace folio
