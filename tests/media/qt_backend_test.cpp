// The real back end on generated files (scripts/make-test-media.sh) and the
// sound server's null sink: loading, video facts, bad files, MIDI, a "wait"
// that lasts the sound's length, the mixer's master line. Skipped without a
// sound server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <QCoreApplication>

#include "media/media_list.h"
#include "media/qt_media_backend.h"

namespace folio {
namespace {

namespace fs = std::filesystem;

class QtBackend : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::system("pactl info >/dev/null 2>&1") == 0;
    dir_ = fs::temp_directory_path() / ("folio-media-files-" + std::to_string(::getpid()));
    const std::string cmd = std::string(FOLIO_SOURCE_DIR) + "/scripts/make-test-media.sh " +
                            dir_.string() + " >/dev/null 2>&1";
    made_ = std::system(cmd.c_str()) == 0;
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  void SetUp() override {
    if (!server_ || !made_) GTEST_SKIP() << "no sound server or no media tools";
  }
  static std::string File(const char* name) { return (dir_ / name).string(); }

  static inline bool server_ = false, made_ = false;
  static inline fs::path dir_;
  QtMediaBackend backend_;
};

TEST_F(QtBackend, OpensSoundVideoAndMidiAndRefusesBadFiles) {
  struct Case {
    const char* file;
    bool opens;
    bool video;
  };
  const Case cases[] = {{"tone.wav", true, false},   {"beep.mp3", true, false},
                        {"clip.avi", true, true},    {"note.mid", true, false},
                        {"empty.wav", false, false}, {"truncated.wav", false, false},
                        {"text.wav", false, false},  {"nowhere.wav", false, false}};
  for (const Case& c : cases) {
    auto s = backend_.NewStream();
    std::string error;
    EXPECT_EQ(s->Open(File(c.file), &error), c.opens) << c.file << " " << error;
    if (!c.opens) {
      EXPECT_FALSE(error.empty()) << c.file;
      continue;
    }
    EXPECT_EQ(s->HasVideo(), c.video) << c.file;
    if (c.video) {
      EXPECT_EQ(s->VideoSize(), QSize(160, 120));
    }
  }
}

TEST_F(QtBackend, WaitReturnsAfterTheSoundsLength) {
  MediaList list(backend_);
  std::vector<std::string> ops;
  list.report = [&ops](std::string_view op, const std::string&) { ops.emplace_back(op); };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_GT(list.Play({.path = File("tone.wav"), .mode = PlayMode::kWait, .display_parent = nullptr, .page = {}}, nullptr), 0);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  EXPECT_GE(ms, 250);
  EXPECT_LT(ms, 3000);
  EXPECT_EQ(ops, (std::vector<std::string>{"open", "play", "end"}));
  EXPECT_EQ(list.Count(), 0u);
}

// Short waves take the direct path to the sound server: seeking, pausing and
// the end work there as on the media pipeline.
TEST_F(QtBackend, ShortWaveSeeksPausesAndEnds) {
  auto s = backend_.NewStream();
  std::string error;
  ASSERT_TRUE(s->Open(File("tone.wav"), &error)) << error;
  EXPECT_NEAR(static_cast<double>(s->Length()), 300, 2);
  bool ended = false;
  s->on_end = [&ended] { ended = true; };
  auto run = [](int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  };
  s->Seek(100);
  ASSERT_TRUE(s->Play());
  run(60);
  s->Pause();
  EXPECT_EQ(s->Mode(), MediaMode::kPaused);
  const int64_t paused_at = s->Position();
  EXPECT_GT(paused_at, 100);
  EXPECT_LT(paused_at, 300);
  run(60);
  EXPECT_EQ(s->Position(), paused_at);
  EXPECT_FALSE(ended);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(s->Play());
  while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) run(5);
  EXPECT_TRUE(ended);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300 - paused_at - 20));
  EXPECT_EQ(s->Mode(), MediaMode::kStopped);
  EXPECT_EQ(s->Position(), s->Length());
  s->Stop();
  EXPECT_EQ(s->Position(), 0);
}

TEST_F(QtBackend, LoopingWaveRunsUntilStopped) {
  MediaList list(backend_);
  EXPECT_EQ(list.Play({.path = File("tone.wav"), .mode = PlayMode::kLoop, .display_parent = nullptr, .page = {}}, nullptr), 1);
  list.StopByName("TONE.WAV");
  EXPECT_EQ(list.Count(), 0u);
}

TEST_F(QtBackend, MasterVolumeRoundTripsEveryLevel) {
  PulseMixer mixer(nullptr, nullptr);
  const auto before = mixer.Volume("Master");
  ASSERT_TRUE(before.has_value());
  for (uint32_t level = 0; level < 256; ++level) {
    ASSERT_TRUE(mixer.SetVolume("Master", level * 257));
    ASSERT_EQ(*mixer.Volume("Master") / 257, level);
  }
  mixer.SetVolume("Master", *before);
  EXPECT_FALSE(mixer.Volume("CD").has_value());
}

}  // namespace
}  // namespace folio
