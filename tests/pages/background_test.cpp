/*
 * Tests page background painting and the colour helpers behind it: gradients, solid and unknown
 * page styles, the page area, wallpapers, the picture cache, Windows colour numbers and palettes.
 * Each check reads single pixels of a rendered QImage through PixelIs, which compares red, green
 * and blue only. The Wallpaper fixture registers in-memory pictures with a PictureFiles source and
 * clears the picture cache around each test, so every lookup starts uncached. The
 * runtime-switching tests depend on Runtime::Install returning the runtime it replaces, so it can
 * be put back afterwards.
 */
#include "pages/background.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "actions/runtime.h"
#include "objects/colors.h"
#include "objects/picture_loader.h"
#include "publication/publication_model.h"
#include "picture_files.h"
#include "qt_app.h"

namespace folio {
namespace {

// Expected colour as three channels, so alpha never takes part in a comparison.
struct Rgb {
  int r, g, b;
};

::testing::AssertionResult PixelIs(const QImage& image, int x, int y, Rgb want) {
  const QColor c = image.pixelColor(x, y);
  if (c.red() == want.r && c.green() == want.g && c.blue() == want.b)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is (" << c.red()
                                       << "," << c.green() << "," << c.blue() << "), want ("
                                       << want.r << "," << want.g << "," << want.b << ")";
}

QImage Gradient(QColor from, QColor to, int dir, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  // Magenta marks any pixel PaintGradient leaves unpainted; such a pixel would fail every probe.
  image.fill(Qt::magenta);
  QPainter p(&image);
  TFolioBackground::PaintGradient(p, QRect(QPoint(0, 0), size), from, to, dir);
  return image;
}

TEST(Gradient, StepsByTheLargestChannelDifference) {
  testing::EnsureApp();
  struct Case {
    QColor from, to;
    int span;
    // (index along the span, expected colour)
    std::vector<std::pair<int, Rgb>> probes;
  };
  const Case cases[] = {
      // Red rises by 1 per row; green reaches 10 after ten rows and stays.
      {QColor(0, 0, 0), QColor(255, 10, 0), 255,
       {{0, {0, 0, 0}}, {5, {5, 5, 0}}, {10, {10, 10, 0}}, {11, {11, 10, 0}}, {254, {254, 10, 0}}}},
      // Falling channels.
      {QColor(255, 255, 255), QColor(0, 0, 0), 51, {{0, {255, 255, 255}}, {1, {250, 250, 250}}, {50, {5, 5, 5}}}},
      // Steps of 100/3: rounded per row (66.67 -> 67).
      {QColor(0, 0, 0), QColor(100, 0, 0), 3, {{0, {0, 0, 0}}, {1, {33, 0, 0}}, {2, {67, 0, 0}}}},
      // A small channel overshoots its target and then swings around it.
      {QColor(0, 0, 0), QColor(200, 3, 0), 2, {{0, {0, 0, 0}}, {1, {100, 100, 0}}}},
      // Equal colours fill the area with the first one.
      {QColor(0, 0, 0), QColor(0, 0, 0), 20, {{0, {0, 0, 0}}, {19, {0, 0, 0}}}},
  };
  for (const Case& c : cases) {
    // Direction 1 lays the span along the height; 0 and 2 lay it along the width, and both are
    // expected to give the same colours.
    for (int dir : {1, 0, 2}) {
      const bool rows = dir == 1;
      // The cross dimension is 4, so probing index 0 and index 3 shows each row or column is
      // filled evenly.
      const QImage img = Gradient(c.from, c.to, dir, rows ? QSize(4, c.span) : QSize(c.span, 4));
      for (const auto& [i, want] : c.probes) {
        SCOPED_TRACE(::testing::Message() << "dir " << dir << " span " << c.span << " i " << i);
        EXPECT_TRUE(PixelIs(img, rows ? 3 : i, rows ? i : 3, want));
        EXPECT_TRUE(PixelIs(img, rows ? 0 : i, rows ? i : 0, want));
      }
    }
  }
}

// The span is 100 rows and blue differs by 100, so each row adds 1: row 50 is expected to be
// (0,0,50).
TEST(Gradient, PageStyleUsesGradientColours) {
  testing::EnsureApp();
  TFolioBackground bg;
  bg.resize(10, 100);
  BackgroundLook look;
  look.style = kPageGradient;
  look.gradient1 = WinRgb(0, 0, 0);
  look.gradient2 = WinRgb(0, 0, 100);  // blue, written with the low byte red
  look.gradient_dir = 1;
  bg.SetLook(look);
  const QImage img = bg.RenderPage();
  EXPECT_TRUE(PixelIs(img, 5, 0, {0, 0, 0}));
  EXPECT_TRUE(PixelIs(img, 5, 50, {0, 0, 50}));
  EXPECT_TRUE(PixelIs(img, 5, 99, {0, 0, 99}));  // the last row stops one step short
}

TEST(Background, SolidColourAndUnknownStyle) {
  testing::EnsureApp();
  // Style 7 matches no named style and is expected to paint like a solid page.
  for (int style : {int(kPageSolid), 7}) {
    TFolioBackground bg;
    bg.resize(8, 8);
    BackgroundLook look;
    look.style = style;
    look.color = WinRgb(255, 0, 0);
    bg.SetLook(look);
    const QImage img = bg.RenderPage();
    EXPECT_TRUE(PixelIs(img, 0, 0, {255, 0, 0}));
    EXPECT_TRUE(PixelIs(img, 7, 7, {255, 0, 0}));
  }
}

// look.style keeps its default here, and the expected green fill shows the default paints as a
// solid colour.
TEST(Background, PaintsOnlyThePageArea) {
  testing::EnsureApp();
  TFolioBackground bg;
  bg.resize(20, 20);
  BackgroundLook look;
  look.color = WinRgb(0, 255, 0);
  bg.SetLook(look);
  // The painted square covers (5,5) to (14,14); the probes at (4,4) and (15,15) lie just outside
  // it.
  bg.SetPageArea(QRect(5, 5, 10, 10));
  const QImage img = bg.RenderPage();
  EXPECT_TRUE(PixelIs(img, 5, 5, {0, 255, 0}));
  EXPECT_TRUE(PixelIs(img, 14, 14, {0, 255, 0}));
  EXPECT_TRUE(PixelIs(img, 4, 4, {0, 0, 0}));  // the render's own fill
  EXPECT_TRUE(PixelIs(img, 15, 15, {0, 0, 0}));
}

// ---- wallpaper --------------------------------------------------------------

// Pictures served by the runtime's picture source.
class Wallpaper : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApp();
    // 3 x 2 picture, every pixel distinct: (10*x + 1, 10*y + 1, 200).
    QImage small(3, 2, QImage::Format_RGB32);
    // Each pixel's colour encodes its own coordinates, so a probe shows which source pixel landed
    // where.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) small.setPixelColor(x, y, QColor(10 * x + 1, 10 * y + 1, 200));
    files_.Add("SMALL.PNG", small);
    QImage big(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) big.setPixelColor(x, y, QColor(10 * x + 1, 10 * y + 1, 100));
    files_.Add("BIG.PNG", big);
    // Bytes that do not decode as an image, for the undecodable-file case.
    files_.AddBytes("BROKEN.PNG", "not a picture");
    // The cache is cleared before the source is installed, so a picture cached by an earlier test
    // cannot answer in place of these files.
    ClearPictureCache();
    files_.Install();
  }
  // Clears again so pictures cached here do not reach later tests, such as the disk read in
  // PictureFile.
  void TearDown() override { ClearPictureCache(); }

  QImage Render(const std::string& file, int style, QSize size) {
    TFolioBackground bg;
    bg.resize(size);
    BackgroundLook look;
    look.style = kPageWallpaper;
    // Yellow page colour: any pixel the picture does not cover reads (255,255,0).
    look.color = WinRgb(255, 255, 0);
    look.wallpaper = file;
    look.wallpaper_style = style;
    bg.SetLook(look);
    return bg.RenderPage();
  }

  // Mirror the formulas used in SetUp, giving the expected colour of a source pixel.
  static Rgb Small(int x, int y) { return {10 * x + 1, 10 * y + 1, 200}; }
  static Rgb Big(int x, int y) { return {10 * x + 1, 10 * y + 1, 100}; }
  testing::PictureFiles files_;
};

TEST_F(Wallpaper, TiledFromTheTopLeftCorner) {
  // An 8 by 5 page repeats the 3 by 2 picture, so for example pixel (7,4) is expected to be
  // Small(1,0).
  const QImage img = Render("SMALL.PNG", kWallpaperTile, QSize(8, 5));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(PixelIs(img, x, y, Small(x % 3, y % 2)));
}

TEST_F(Wallpaper, CentredWithPageColourAround) {
  // Offsets (8-3)/2 = 2 and (7-2)/2 = 2.
  const QImage img = Render("SMALL.PNG", kWallpaperCenter, QSize(8, 7));
  EXPECT_TRUE(PixelIs(img, 2, 2, Small(0, 0)));
  // With offset 2, page pixel (4,3) is picture pixel (2,1).
  EXPECT_TRUE(PixelIs(img, 4, 3, Small(2, 1)));
  const Rgb yellow{255, 255, 0};
  // (1,2) lies left of the picture, (5,2) right of it (columns 2 to 4) and (2,4) below it (rows 2
  // to 3).
  for (QPoint p : {QPoint(0, 0), QPoint(1, 2), QPoint(5, 2), QPoint(2, 4), QPoint(7, 6)})
    EXPECT_TRUE(PixelIs(img, p.x(), p.y(), yellow));
}

TEST_F(Wallpaper, CentredLargerPictureIsCutEquallyAndHidesThePageColour) {
  // Offsets (3-6)/2 = -1 and (2-4)/2 = -1: one column and one row cut on
  // each side.
  const QImage img = Render("BIG.PNG", kWallpaperCenter, QSize(4, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(PixelIs(img, x, y, Big(x + 1, y + 1)));
}

TEST_F(Wallpaper, Stretched) {
  // Stretching 3 by 2 to 30 by 20 gives each source pixel a 10 by 10 block, so (15,5) falls in
  // column 1, row 0.
  const QImage img = Render("SMALL.PNG", kWallpaperStretch, QSize(30, 20));
  EXPECT_TRUE(PixelIs(img, 0, 0, Small(0, 0)));
  EXPECT_TRUE(PixelIs(img, 29, 19, Small(2, 1)));
  EXPECT_TRUE(PixelIs(img, 15, 5, Small(1, 0)));
}

TEST_F(Wallpaper, MissingOrUndecodableFileGivesThePageColour) {
  // An unknown name, undecodable bytes and an empty name each leave only the page colour.
  for (const char* file : {"NONE.PNG", "BROKEN.PNG", ""}) {
    SCOPED_TRACE(file);
    const QImage img = Render(file, kWallpaperTile, QSize(4, 4));
    EXPECT_TRUE(PixelIs(img, 0, 0, {255, 255, 0}));
    EXPECT_TRUE(PixelIs(img, 3, 3, {255, 255, 0}));
  }
}

TEST_F(Wallpaper, NamesIgnoreCaseInTheCache) {
  EXPECT_FALSE(LoadPicture("SMALL.PNG").isNull());
  // After Clear the source has no files, so a second hit can come only from the cache, looked up
  // here in lower case.
  files_.Clear();  // served from the cache now
  EXPECT_FALSE(LoadPicture("small.png").isNull());
  ClearPictureCache();
  // With the cache emptied and no source files, the lower-case name is not found.
  EXPECT_TRUE(LoadPicture("small.png").isNull());
}

TEST_F(Wallpaper, OnlyTheInstalledRuntimesSourceIsAsked) {
  Runtime other;
  // Install returns the runtime it replaced, which is restored at the end; "other" has no picture
  // source.
  Runtime* own = Runtime::Install(&other);
  EXPECT_TRUE(LoadPicture("SMALL.PNG").isNull());  // no source: the disk has no such file
  Runtime::Install(nullptr);
  EXPECT_TRUE(LoadPicture("SMALL.PNG").isNull());
  Runtime::Install(own);
  EXPECT_FALSE(LoadPicture("SMALL.PNG").isNull());
}

TEST(PictureFile, WithoutSourceReadsLinuxAndRefusesMissing) {
  testing::EnsureApp();
  const std::string dir = ::testing::TempDir();
  const std::string path = dir + "/folio_wall_test.png";
  QImage img(2, 2, QImage::Format_RGB32);
  img.fill(Qt::red);
  // A real PNG on disk, so LoadPicture with a path reads the file rather than a registered source.
  ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG"));
  EXPECT_EQ(LoadPicture(path).pixelColor(1, 1), QColor(Qt::red));
  // Cleared so the second load goes to the disk again, this time with no runtime installed.
  ClearPictureCache();
  Runtime* own = Runtime::Install(nullptr);  // no runtime at all
  EXPECT_EQ(LoadPicture(path).pixelColor(1, 1), QColor(Qt::red));
  Runtime::Install(own);
  // A missing disk file yields empty bytes.
  EXPECT_TRUE(ReadPictureFileFromDisk(dir + "/no_such_file.png").empty());
  std::remove(path.c_str());
}

// ---- colours and palettes ---------------------------------------------------

TEST(Colors, WindowsColourNumbers) {
  testing::EnsureApp();
  // System-colour numbers are expected to resolve to the application palette's active button
  // colour.
  const QColor button = QApplication::palette().color(QPalette::Active, QPalette::Button);
  struct Case {
    // 64 bits hold both the sign-extended negative form and the plain form of the same
    // system-colour number.
    int64_t value;
    QColor want;
  } cases[] = {
      {0x0000FF, QColor(255, 0, 0)},
      {0x00FF00, QColor(0, 255, 0)},
      {0xFF0000, QColor(0, 0, 255)},
      {0x123456, QColor(0x56, 0x34, 0x12)},
      {int32_t(0x8000000F), button},   // button face, either system-colour form
      {-16777201, button},             // 0xFF00000F
      {0x01000000 | 9, QColor(166, 202, 240)},  // entry 9 of the process palette
      {0x02000000 | 0x0000FF, QColor(255, 0, 0)},
      {kWinColorNone, QColor(1, 2, 3)},
      {kWinColorDefault, QColor(1, 2, 3)},
  };
  // Numbers are read with the low byte as red, as 0x123456 gives (0x56,0x34,0x12); the "none" and
  // "default" values return the fallback (1,2,3).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ColorFromWin(c.value, QColor(1, 2, 3)), c.want);
  }
}

TEST(Palettes, ParseChooseAndStandardEntries) {
  // Whitespace-separated decimal numbers fill entries in order; entries not given stay 0.
  PaletteData p = ParsePaletteText("255 65280 ");
  EXPECT_EQ(p.entries[0], WinRgb(255, 0, 0));
  EXPECT_EQ(p.entries[1], WinRgb(0, 255, 0));
  for (int i = 2; i < 256; ++i) EXPECT_EQ(p.entries[i], 0u);
  // A field that is not a number still takes its slot, as 0, so 7 lands in entry 1.
  EXPECT_EQ(ParsePaletteText("x 7 ").entries[0], 0u);
  EXPECT_EQ(ParsePaletteText("x 7 ").entries[1], 7u);

  // The standard palette fills only entries 0 to 15; entry 16 onward stays 0.
  const PaletteData& s = Standard16Palette();
  EXPECT_EQ(s.entries[1], WinRgb(0, 0, 191));
  EXPECT_EQ(s.entries[7], WinRgb(192, 192, 192));
  EXPECT_EQ(s.entries[15], WinRgb(255, 255, 255));
  EXPECT_EQ(s.entries[16], 0u);
  EXPECT_EQ(DefaultPalette().entries[255], WinRgb(255, 255, 255));

  struct Case {
    bool gave;
    int colors;
    bool page;
    PaletteChoice want;
  } cases[] = {
      {false, 256, true, PaletteChoice::kDefault},
      {true, 256, true, PaletteChoice::kPage},
      {true, 256, false, PaletteChoice::kDefault},
      {true, 16, true, PaletteChoice::kStandard16},
      {false, 16, true, PaletteChoice::kStandard16},
      {true, 16777216, true, PaletteChoice::kDefault},
  };
  // The page palette is chosen only with 256 colours, a palette given and page true; 16 colours
  // always give the standard 16; other combinations give the default.
  for (const Case& c : cases) EXPECT_EQ(ChoosePagePalette(c.gave, c.colors, c.page), c.want);

  // Setting the palette already in force is expected to report false; setting a different one
  // reports true.
  EXPECT_FALSE(SetProcessPalette(ProcessPalette()));
  EXPECT_TRUE(SetProcessPalette(Standard16Palette()));
  EXPECT_TRUE(SetProcessPalette(DefaultPalette()));
}

}  // namespace
}  // namespace folio
