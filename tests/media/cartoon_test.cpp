// Cartoons: the file header and the motion (tables), then cartoons played
// over a widget with a delay of 0, counted by their frames: how many, where,
// Loop, StopMedia, Wait, the pause around page changes, files that fail.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "fake_media.h"
#include "imaging/cartoon_file.h"
#include "media/cartoon_motion.h"
#include "media/cartoon_player.h"
#include "media/media_service.h"
#include "objects/image_cache.h"
#include "objects/picture_loader.h"
#include "qt_app.h"

namespace folio {
namespace {

namespace fs = std::filesystem;

// Starts from the default header for `frames` and overwrites bytes 2 to 5 with `offset` in
// little-endian order. For example, 12 gives 12, 0, 0, 0.
std::string Header(uint32_t offset, uint16_t frames) {
  std::string h = CartoonHeaderBytes(frames);
  for (int i = 0; i < 4; ++i) h[size_t(2 + i)] = char((offset >> (8 * i)) & 0xFF);
  return h;
}

// The cases imply a header of at least 12 bytes whose picture offset must lie past the header and
// inside the file. With 20 bytes of picture after a 12-byte header, an offset of 40 lies beyond
// the file's 32 bytes and is refused. A frame count of 0 and an offset of 0xFFFFFFFF are refused
// too.
TEST(CartoonFile, HeadersThatLieAreRefused) {
  const std::string pic(20, 'p');
  const struct {
    const char* what;
    std::string file;
    bool ok;
  } cases[] = {
      {"good", Header(12, 3) + pic, true},
      {"many frames", Header(12, 65535) + pic, true},
      {"bad signature", "NS" + Header(12, 3).substr(2) + pic, false},
      {"short", Header(12, 3).substr(0, 11), false},
      {"no picture", Header(12, 3), false},
      {"no frames", Header(12, 0) + pic, false},
      {"offset past the end", Header(40, 3) + pic, false},
      {"offset in the header", Header(4, 3) + pic, false},
      {"huge offset", Header(0xFFFFFFFF, 3) + pic, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadCartoonHeader(c.file).has_value(), c.ok) << c.what;
  const auto h = ReadCartoonHeader(Header(12, 7) + pic);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->picture_offset, 12u);
  EXPECT_EQ(h->frames, 7);
  // The strip width is divided by the frame count, rounding down: 31 / 3 = 10, and 10 / 20 = 0.
  EXPECT_EQ(CartoonFrameWidth(30, 3), 10);
  EXPECT_EQ(CartoonFrameWidth(31, 3), 10);
  EXPECT_EQ(CartoonFrameWidth(10, 20), 0);  // frames wider than the picture
}

// Frames drawn (frame, x, y) until the cartoon ends (at most `limit`).
std::vector<std::tuple<int, int, int>> Drawn(CartoonMotion m, size_t limit = 100) {
  std::vector<std::tuple<int, int, int>> out;
  while (!m.Over() && out.size() < limit) {
    if (m.Inside()) out.emplace_back(m.Frame(), m.X(), m.Y());
    m.Advance();
  }
  return out;
}

// Case one has 3 frames and 2 cycles, giving 3 × 2 + 1 = 7 steps. x moves by 60 / 6 = 10 per step,
// and the frame index wraps 0, 1, 2. In the backwards case x steps 20, 10, 0 while y steps 20, 15,
// 10.
TEST(CartoonMotion, FramesCyclesAndPositions) {
  using D = std::vector<std::tuple<int, int, int>>;
  // Moving: frames × cycles + 1 frames, from the start to the end point.
  EXPECT_EQ(Drawn(CartoonMotion({0, 0, 60, 0}, 3, 2, false)),
            (D{{0, 0, 0}, {1, 10, 0}, {2, 20, 0}, {0, 30, 0}, {1, 40, 0}, {2, 50, 0}, {0, 60, 0}}));
  // Backwards and diagonal.
  EXPECT_EQ(Drawn(CartoonMotion({20, 20, 0, 10}, 2, 1, false)),
            (D{{0, 20, 20}, {1, 10, 15}, {0, 0, 10}}));
  // On the spot: frames × cycles.
  EXPECT_EQ(Drawn(CartoonMotion({5, 5, 5, 5}, 3, 2, false)),
            (D{{0, 5, 5}, {1, 5, 5}, {2, 5, 5}, {0, 5, 5}, {1, 5, 5}, {2, 5, 5}}));
  // Cycles below 1 count as 1.
  EXPECT_EQ(Drawn(CartoonMotion({5, 5, 5, 5}, 2, 0, false)).size(), 2u);
  // Looping comes back to the start after each crossing.
  const D loop = Drawn(CartoonMotion({0, 0, 20, 0}, 2, 1, true), 7);
  // After reaching (20, 0) the motion starts again at (0, 0) with frame 0.
  EXPECT_EQ(loop, (D{{0, 0, 0}, {1, 10, 0}, {0, 20, 0}, {0, 0, 0}, {1, 10, 0}, {0, 20, 0}, {0, 0, 0}}));
  // A looping motion that stands still never ends, so only the limit of 5 stops it.
  EXPECT_EQ(Drawn(CartoonMotion({5, 5, 5, 5}, 2, 1, true), 5).size(), 5u);
}

TEST(CartoonMotion, MinusOneTakesTheDefaults) {
  // For a 400x300 page, -1 gives a start at (100, 150) and an end at (300, 150).
  const CartoonPoints p = CartoonDefaults({-1, -1, -1, -1}, 400, 300);
  EXPECT_EQ(std::make_tuple(p.start_x, p.start_y, p.end_x, p.end_y), std::make_tuple(100, 150, 300, 150));
  // Given values are kept. The default end x of 210 is the start x plus half the width, which also
  // holds for 100 + 200 = 300 above.
  const CartoonPoints q = CartoonDefaults({10, -1, -1, 20}, 400, 300);
  EXPECT_EQ(std::make_tuple(q.start_x, q.start_y, q.end_x, q.end_y), std::make_tuple(10, 150, 210, 20));
  // Far-away points are brought within reach.
  const CartoonPoints far = CartoonDefaults({2147483647, -2147483647, -1, 5}, 400, 300);
  EXPECT_EQ(std::make_tuple(far.start_x, far.start_y, far.end_x, far.end_y),
            std::make_tuple(1 << 24, -(1 << 24), 1 << 24, 5));
}

// A 200 x 100 widget to draw over, the media list of a test back end, and
// cartoon files of three 10 x 10 frames (red, green, blue; the left half of
// each is transparent).
class Cartoons : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("folio-cartoon-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    window_.resize(200, 100);
    // on_frame receives each frame drawn with its position, and report receives start and end
    // events as "op file". Both record into the vectors checked by the tests.
    players_.on_frame = [this](int frame, QPoint at) { frames_.emplace_back(frame, at); };
    players_.report = [this](std::string_view op, const std::string& file) {
      events_.push_back(std::string(op) + " " + file);
    };
  }
  void TearDown() override {
    // The media service is shut down before the picture cache is cleared and the files are
    // deleted.
    media_.Shutdown();
    ClearPictureCache();
    fs::remove_all(dir_);
  }
  // Returns a PNG of 10x10 frames side by side. Columns 5 to 9 of each frame are coloured red,
  // green or blue in turn, and columns 0 to 4 stay transparent.
  static std::string Strip(int frames) {
    QImage strip(10 * frames, 10, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < frames; ++i)
      for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x) strip.setPixelColor(i * 10 + x, y, colors[i % 3]);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    strip.save(&buffer, "PNG");
    return bytes.toStdString();
  }
  std::string File(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // A three-frame header followed by a 30x10 strip, which the header tests above accept.
  std::string Good(const std::string& name = "walk.cartoon") {
    return File(name, CartoonHeaderBytes(3) + Strip(3));
  }
  CartoonRequest Request(const std::string& file, CartoonPoints points, int cycles,
                         PlayMode mode = PlayMode::kNormal) {
    CartoonRequest r;
    r.file = file;
    r.points = points;
    r.cycles = cycles;
    r.mode = mode;
    r.display_parent = &window_;
    r.page = QRect(0, 0, 200, 100);
    return r;
  }
  template <class Pred>
  bool Until(Pred done) {
    return testing::RunEventsUntil(done);
  }

  fs::path dir_;
  QWidget window_;
  test::FakeBackend backend_;
  // Members are built in declaration order: backend_ before media_, which takes it, and media_
  // before players_, which refers into it.
  MediaService media_{backend_, nullptr};
  CartoonPlayers& players_ = media_.Cartoons();
  std::vector<std::pair<int, QPoint>> frames_;
  std::vector<std::string> events_;
};

TEST_F(Cartoons, WaitReturnsAfterEveryFrameAndTheRecordIsGone) {
  // In Wait mode Play returns only after the last frame. Three frames over 2 cycles while moving
  // gives 3 × 2 + 1 = 7 frames, from (20, 50) to (80, 50).
  ASSERT_TRUE(players_.Play(Request(Good(), {20, 50, 80, 50}, 2, PlayMode::kWait)));
  // A moving cartoon: frames × cycles + 1.
  ASSERT_EQ(frames_.size(), 7u);
  EXPECT_EQ(frames_.front(), std::make_pair(0, QPoint(20, 50)));
  EXPECT_EQ(frames_.back(), std::make_pair(0, QPoint(80, 50)));
  EXPECT_EQ(media_.List().Count(), 0u);
  EXPECT_EQ(players_.Count(), 0u);
  // Events carry the file's name without its directory, in capitals.
  EXPECT_EQ(events_, (std::vector<std::string>{"start WALK.CARTOON", "end WALK.CARTOON"}));
  // A standing one: frames × cycles.
  frames_.clear();
  // Cycles of -2 play like 2: 3 × 2 = 6 frames on the spot.
  ASSERT_TRUE(players_.Play(Request(Good(), {30, 30, 30, 30}, -2, PlayMode::kWait)));
  EXPECT_EQ(frames_.size(), 6u);
}

TEST_F(Cartoons, FramesDrawOverTheWidgetWithTheirTransparency) {
  QPalette white;
  white.setColor(QPalette::Window, Qt::white);
  window_.setPalette(white);
  window_.setAutoFillBackground(true);
  window_.show();
  // 1000 cycles keeps the cartoon running while the widget is grabbed.
  ASSERT_TRUE(players_.Play(Request(Good(), {100, 50, 100, 50}, 1000, PlayMode::kNormal)));
  ASSERT_TRUE(Until([&] { return !frames_.empty(); }));
  const QImage shot = window_.grab().toImage();
  // The frame's right half is coloured, its left half shows the widget.
  EXPECT_NE(shot.pixelColor(102, 50), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(97, 50), QColor(Qt::white));
  // StopMedia VIDEO ends it and the frame is gone at once.
  media_.List().StopVideo();
  EXPECT_EQ(players_.Count(), 0u);
  EXPECT_EQ(window_.grab().toImage().pixelColor(102, 50), QColor(Qt::white));
  EXPECT_EQ(events_.back(), "end WALK.CARTOON");
}

TEST_F(Cartoons, LoopReturnsToTheStartUntilStopped) {
  ASSERT_TRUE(players_.Play(Request(Good(), {0, 10, 20, 10}, 1, PlayMode::kLoop)));
  ASSERT_TRUE(Until([&] { return frames_.size() >= 9; }));
  std::vector<int> xs;
  for (size_t i = 0; i < 9; ++i) xs.push_back(frames_[i].second.x());
  // The points 0 to 20 are crossed in three steps of 6.67, rounded to 7 and 13, and the frames
  // then restart at 0.
  EXPECT_EQ(xs, (std::vector<int>{0, 7, 13, 20, 0, 7, 13, 20, 0}));
  // The name with a different directory and case still stops the cartoon.
  media_.List().StopByName("C:\\any\\WALK.cartoon");
  EXPECT_EQ(players_.Count(), 0u);
}

TEST_F(Cartoons, ANewCartoonOfTheSameFileStopsTheOldOne) {
  const std::string file = Good();
  ASSERT_TRUE(players_.Play(Request(file, {0, 10, 20, 10}, 1, PlayMode::kLoop)));
  // The second Play of the same file replaces the first, leaving one player and one list entry.
  ASSERT_TRUE(players_.Play(Request(file, {0, 50, 20, 50}, 1, PlayMode::kLoop)));
  EXPECT_EQ(players_.Count(), 1u);
  EXPECT_EQ(media_.List().Count(), 1u);
}

TEST_F(Cartoons, PausedCartoonsStandStill) {
  ASSERT_TRUE(players_.Play(Request(Good(), {0, 10, 190, 10}, 5000, PlayMode::kNormal)));
  ASSERT_TRUE(Until([&] { return !frames_.empty(); }));
  players_.PauseAll();
  ASSERT_EQ(players_.Count(), 1u);
  const size_t drawn = frames_.size();
  // Twenty rounds of event processing draw nothing new while paused, and ResumeAll lets frames
  // come again.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(frames_.size(), drawn);
  players_.ResumeAll();
  ASSERT_TRUE(Until([&] { return frames_.size() > drawn; }));
}

TEST_F(Cartoons, FilesThatFailStartNothing) {
  const std::string strip = Strip(3);
  // The files fail in turn on a bad signature, zero frames, an offset at the very end, a cut PNG,
  // 65535 frames (each 0 pixels wide in a 30-pixel strip), bytes that are no picture, and a path
  // with no file.
  const std::string files[] = {
      File("sig.cartoon", "XX" + CartoonHeaderBytes(3).substr(2) + strip),
      File("zero.cartoon", CartoonHeaderBytes(0) + strip),
      File("past.cartoon", Header(uint32_t(12 + strip.size()), 3) + strip),
      File("cut.cartoon", CartoonHeaderBytes(3) + strip.substr(0, 40)),
      File("wide.cartoon", CartoonHeaderBytes(65535) + strip),
      File("text.cartoon", CartoonHeaderBytes(3) + "no picture here"),
      (dir_ / "missing.cartoon").string(),
  };
  for (const std::string& f : files) {
    EXPECT_FALSE(players_.Play(Request(f, {0, 0, 10, 10}, 1, PlayMode::kWait))) << f;
    EXPECT_EQ(media_.List().Count(), 0u) << f;
  }
  // A refused file reports no start.
  EXPECT_TRUE(events_.empty());
}

TEST_F(Cartoons, TheCommandTakesDefaultsAbsoluteValuesAndWait) {
  // Install connects the service to the runtime so RunAction reaches it. display_parent and
  // page_area supply the widget and a page at (10, 20) sized 200x100.
  media_.Install(Runtime::Current());
  media_.display_parent = [this] { return &window_; };
  media_.page_area = [] { return QRect(10, 20, 200, 100); };
  const std::string file = Good();
  RunAction("PlayCartoonFile \"-1\" \"-1\" \"-1\" \"-1\" \"" + file + "\" \"-1\" \"-0\" \"Wait\"", 0,
            0, 0, "Test");
  // With the "-1" cycle argument playing one cycle, a moving cartoon gives 3 × 1 + 1 = 4 frames.
  ASSERT_EQ(frames_.size(), 4u);
  // Across the middle half of the page at mid-height, in the widget's
  // coordinates.
  EXPECT_EQ(frames_.front().second, QPoint(60, 70));
  // The default points on a 200x100 page are (50, 50) and (150, 50). Shifted by the page's (10,
  // 20), they become (60, 70) and (160, 70).
  EXPECT_EQ(frames_.back().second, QPoint(160, 70));
  EXPECT_EQ(media_.List().Count(), 0u);
}

}  // namespace
}  // namespace folio
