// The picture object: drawn through the image cache with its opacity and
// transparent colour, zoomed, panned within its limits, and following a
// variable in its file name.
#include "objects/picture.h"

#include <gtest/gtest.h>

#include "actions/command_table.h"
#include "actions/variables.h"
#include "objects/colors.h"
#include "objects/image_cache.h"
#include "objects/kind_registry.h"
#include "picture_files.h"
#include "publication/keywords.h"
#include "qt_app.h"
#include "test_page.h"

namespace folio {
namespace {

using testing::Keyword;

// Each test gets a fresh 100 x 100 green test page tied to a fake stage, and two in-memory picture
// files. The image cache is emptied before and after each test, so decoded images and pins never
// carry from one test into the next.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bg.SetStage(&stage);
    bg.resize(100, 100);
    // Blue 20 x 20 with a red 10 x 10 square in its middle.
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // The red square covers pixels 5 to 14 on both axes. At natural size, (10, 10) is therefore
    // red and (1, 1) is blue.
    for (int y = 5; y < 15; ++y)
      for (int x = 5; x < 15; ++x) img.setPixelColor(x, y, Qt::red);
    files.Add("PIC.PNG", img);
    QImage white(20, 20, QImage::Format_RGB32);
    white.fill(Qt::white);
    files.Add("WHITE.PNG", white);
    // Install runs once both files are added; the panning and reduced-decode tests add BIG.PNG
    // later still.
    files.Install();
    PictureCache().Clear();
  }
  void TearDown() override { PictureCache().Clear(); }

  // Builds a picture named "Pic" with no outline, the file-name keyword, and one integer keyword
  // per pair. A pair's boolean is true whenever its value is nonzero, so {KW_SCROLLBAR, 0} reads
  // as off. The picture is then shown once with repaint false, and the factory's object is
  // returned as a TFolioPicture.
  TFolioPicture* Make(std::vector<std::pair<int, int32_t>> ints, const std::string& file = "PIC.PNG",
                      QSize size = {20, 20}) {
    ObjectDesc d;
    d.type = int(ObjectKind::kPicture);
    d.name = "Pic";
    d.w = size.width(), d.h = size.height();
    d.line_width = 0;
    // The missing-file test shows fill pattern 1 as hollow: the page's green stays visible inside
    // the frame.
    d.fill_pattern = 1;
    Keyword(d, KW_FILENAME, file);
    for (auto [id, v] : ints) Keyword(d, id, std::to_string(v), v, v != 0);
    auto* pic = qobject_cast<TFolioPicture*>(CreateFolioObject(d, &bg));
    pic->OnPageShown(false, {});
    return pic;
  }

  // Members are built in declaration order, so EnsureApp runs before the stage and page widgets
  // are constructed; Qt widgets need an application to exist first.
  struct AppFirst {
    AppFirst() { testing::EnsureApp(); }
  } app_first;
  testing::FakeStage stage;
  testing::TestPage bg;  // green
  testing::PictureFiles files;
};

// The 20 x 20 object draws its image 1:1 at its top-left. The point (30, 30) lies outside the
// object and shows the green page.
TEST_F(PictureTest, DrawsAtNaturalSizeWithItsFacts) {
  TFolioPicture* pic = Make({});
  ASSERT_NE(pic, nullptr);
  EXPECT_TRUE(pic->FileExists());
  EXPECT_EQ(pic->Info(ObjectInfo::kImageWidth), "20");
  EXPECT_EQ(pic->Info(ObjectInfo::kImageHeight), "20");
  EXPECT_EQ(pic->Info(ObjectInfo::kFileName), "PIC.PNG");
  const QImage page = bg.RenderPage();
  EXPECT_EQ(page.pixelColor(1, 1), QColor(Qt::blue));
  EXPECT_EQ(page.pixelColor(10, 10), QColor(Qt::red));
  EXPECT_EQ(page.pixelColor(30, 30), QColor(0, 255, 0));
}

TEST_F(PictureTest, MissingFileDrawsOnlyFillAndOutline) {
  TFolioPicture* pic = Make({}, "NONE.PNG");
  EXPECT_FALSE(pic->FileExists());
  EXPECT_EQ(bg.RenderPage().pixelColor(5, 5), QColor(0, 255, 0));  // hollow fill
}

TEST_F(PictureTest, TransparentColourAndOpacity) {
  // Blue is the keyed colour, so the blue border vanishes and shows green, while the red centre
  // stays.
  Make({{KW_PICTTRANSCOLOR, int32_t(WinRgb(0, 0, 255))}});
  QImage page = bg.RenderPage();
  EXPECT_EQ(page.pixelColor(1, 1), QColor(0, 255, 0));  // blue keyed out
  EXPECT_EQ(page.pixelColor(10, 10), QColor(Qt::red));

  // The first picture is deleted so that the second one alone covers (10, 10).
  delete bg.FindObject("Pic");
  // An opacity of 128 out of 255 blends white over green. Red and blue come out near 255 x 128 /
  // 255 = 128, green stays at 255, and the tolerance of 2 allows for rounding.
  TFolioPicture* pic = Make({{KW_OPACITYEX, 128}}, "WHITE.PNG");
  EXPECT_EQ(pic->Opacity(), 128);
  EXPECT_TRUE(pic->SkipWhenPrinting());
  page = bg.RenderPage();
  const QColor c = page.pixelColor(10, 10);  // white over green at half
  EXPECT_NEAR(c.red(), 128, 2);
  EXPECT_EQ(c.green(), 255);
  EXPECT_NEAR(c.blue(), 128, 2);
}

TEST_F(PictureTest, ZoomAndStretchModes) {
  TFolioPicture* pic = Make({}, "PIC.PNG", {60, 60});
  Runtime& rt = Runtime::Current();
  // Magnify takes the magnitude, so -50 becomes 50; a request of 5 reads back as 10.
  pic->KindCommand(cmd::kPictureMagnify, "-50", "", rt);
  EXPECT_EQ(pic->ZoomFactor(), 50);
  pic->KindCommand(cmd::kPictureMagnify, "5", "", rt);
  EXPECT_EQ(pic->ZoomFactor(), 10);
  // At 200 the 20 x 20 image becomes 40 x 40 in its 60 x 60 frame. The square now spans 10 to 29,
  // so (20, 20) is red, (39, 39) is the last blue pixel, and (45, 45) is page green.
  pic->KindCommand(cmd::kPictureMagnify, "200", "", rt);
  QImage page = bg.RenderPage();
  EXPECT_EQ(page.pixelColor(39, 39), QColor(Qt::blue));  // 40 x 40 now
  EXPECT_EQ(page.pixelColor(20, 20), QColor(Qt::red));
  EXPECT_EQ(page.pixelColor(45, 45), QColor(0, 255, 0));

  pic->SetScrollBars(true);
  // Stretch fills the whole 60 x 60 frame at scale 3. The square then spans 15 to 44, so (30, 30)
  // is red and (59, 59) is blue.
  pic->SetPaintMode(kPaintStretch);
  EXPECT_FALSE(pic->ScrollBars());  // scroll bars in normal mode only
  page = bg.RenderPage();
  EXPECT_EQ(page.pixelColor(59, 59), QColor(Qt::blue));
  EXPECT_EQ(page.pixelColor(30, 30), QColor(Qt::red));
}

TEST_F(PictureTest, PanningStaysWithinItsLimits) {
  QImage big(50, 40, QImage::Format_RGB32);
  big.fill(Qt::gray);
  files.Add("BIG.PNG", big);
  // A 50 x 40 image in a 20 x 20 frame allows pan offsets up to 30 and 20. A drag from (10, 10) to
  // (5, 7) pans by the reversed movement, giving (5, 3). A far drag clamps to (30, 20), and once
  // the button is released, moving pans nothing.
  TFolioPicture* pic = Make({{KW_PICTMOUSEPAN, 1}}, "BIG.PNG", {20, 20});
  EXPECT_EQ(pic->cursor().shape(), Qt::SizeAllCursor);
  testing::PressAt(pic, {10, 10});
  testing::DragTo(pic, {5, 7});
  EXPECT_EQ(pic->PanOffset(), QPoint(5, 3));
  testing::DragTo(pic, {-100, -100});
  EXPECT_EQ(pic->PanOffset(), QPoint(30, 20));
  testing::ReleaseAt(pic, {-100, -100});
  testing::DragTo(pic, {50, 50});  // released: no more panning
  EXPECT_EQ(pic->PanOffset(), QPoint(30, 20));
}

TEST_F(PictureTest, ScrollBarsKeepTheirPlaceAcrossAZoom) {
  // Zoom 500 makes the image 100 x 100, so the horizontal range is 100 minus the view, which is
  // the frame less the vertical bar's width.
  TFolioPicture* pic = Make({{KW_SCROLLBAR, 1}, {KW_PICTZOOMFACTOR, 500}}, "PIC.PNG", {50, 50});
  ASSERT_NE(pic->HorizontalBar(), nullptr);
  ASSERT_NE(pic->VerticalBar(), nullptr);
  EXPECT_FALSE(pic->HorizontalBar()->isHidden());
  const int view = 50 - pic->VerticalBar()->width();
  EXPECT_EQ(pic->HorizontalBar()->maximum(), 100 - view);
  pic->HorizontalBar()->setValue(40);
  pic->VerticalBar()->setValue(40);
  EXPECT_EQ(bg.RenderPage().pixelColor(0, 0), QColor(Qt::red));  // 40 / 5 = 8: inside the square
  // Zooming from 500 to 400 rescales the bars as 40 x 400 / 500 = 32, which keeps image pixel 8 at
  // the corner. At 100 the 20 x 20 image fits inside 50 x 50, so the bar hides; leaving the page
  // destroys the bars.
  pic->KindCommand(cmd::kPictureMagnify, "400", "", Runtime::Current());
  EXPECT_EQ(pic->HorizontalBar()->value(), 32);
  EXPECT_EQ(pic->VerticalBar()->value(), 32);
  pic->KindCommand(cmd::kPictureMagnify, "100", "", Runtime::Current());
  EXPECT_TRUE(pic->HorizontalBar()->isHidden());  // fits now
  pic->OnPageExit();
  EXPECT_EQ(pic->HorizontalBar(), nullptr);
}

TEST_F(PictureTest, AScrollingPictureIsATabStopOnlyWithTheMarquee) {
  struct Case {
    bool scroll_bars, marquee;
    Qt::FocusPolicy policy;
  };
  // A picture takes strong focus only when it has scroll bars and the stage shows the marquee.
  // Each case deletes its picture, so every case has the page to itself.
  for (const Case c : {Case{true, true, Qt::StrongFocus}, Case{true, false, Qt::NoFocus},
                       Case{false, true, Qt::NoFocus}}) {
    stage.marquee = c.marquee;
    TFolioPicture* pic = Make({{KW_SCROLLBAR, c.scroll_bars}, {KW_PICTZOOMFACTOR, 500}}, "PIC.PNG", {50, 50});
    pic->OnInitialize();
    EXPECT_EQ(pic->focusPolicy(), c.policy) << c.scroll_bars << c.marquee;
    delete pic;
  }
}

TEST_F(PictureTest, DrawnSmallDecodesReduced) {
  QImage big(80, 80, QImage::Format_RGB32);
  big.fill(Qt::red);
  files.Add("BIG.PNG", big);
  const int before = PictureCache().Decodes();
  // An 80 x 80 image stretched into 20 x 20 is decoded at reduction 4. Exactly one decode happens,
  // and the later Get with the same key is served from the cache.
  Make({{KW_PICTSTYLE, kPaintStretch}}, "BIG.PNG", {20, 20});
  EXPECT_EQ(bg.RenderPage().pixelColor(10, 10), QColor(Qt::red));
  EXPECT_EQ(PictureCache().Get({.name = "BIG.PNG", .reduction = 4}).image.size(), QSize(20, 20));
  EXPECT_EQ(PictureCache().Decodes() - before, 1);  // the quarter-size decode only
}

TEST_F(PictureTest, FollowsAVariableInItsFileName) {
  SetVariable("[img]", "PIC.PNG");
  // Hooks are set before the picture is made. Setting [img] to WHITE.PNG then redraws white
  // without recreating the object.
  bg.HearVariables();
  TFolioPicture* pic = Make({}, "[img]");
  EXPECT_EQ(bg.RenderPage().pixelColor(1, 1), QColor(Qt::blue));
  SetVariable("[img]", "WHITE.PNG");
  EXPECT_EQ(bg.RenderPage().pixelColor(1, 1), QColor(Qt::white));
  EXPECT_TRUE(pic->FileExists());
}

// Rendering pins the file in the cache while the page shows; OnPageExit releases the pin.
TEST_F(PictureTest, PinsItsPictureWhileItsPageShows) {
  TFolioPicture* pic = Make({});
  bg.RenderPage();
  EXPECT_TRUE(PictureCache().Pinned("PIC.PNG"));
  pic->OnPageExit();
  EXPECT_FALSE(PictureCache().Pinned("PIC.PNG"));
}

}  // namespace
}  // namespace folio
