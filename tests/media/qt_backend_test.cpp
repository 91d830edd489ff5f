// The real back end on generated files (scripts/make-test-media.sh) and the
// sound server's null sink: loading, video facts, bad files, MIDI, a "wait"
// that lasts the sound's length, short waves on the direct path, where
// PlayVideoFile puts the video, the media player object playing to its end,
// the mixer's master line. Skipped without a sound server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <QCoreApplication>

#include "../objects/test_page.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "compat/paths.h"
#include "media/media_list.h"
#include "media/media_player_object.h"
#include "media/media_service.h"
#include "media/qt_media_backend.h"
#include "media/video_view.h"
#include "objects/kind_registry.h"
#include "publication/keywords.h"

namespace folio {
namespace {

namespace fs = std::filesystem;

class QtBackend : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The shell command returns 0 only when the sound server answers.
    server_ = std::system("pactl info >/dev/null 2>&1") == 0;
    dir_ = fs::temp_directory_path() / ("folio-media-files-" + std::to_string(::getpid()));
    // The generator script writes its files into a directory named after the process id. SetUp
    // skips every test if it failed.
    const std::string cmd = std::string(FOLIO_SOURCE_DIR) + "/scripts/make-test-media.sh " +
                            dir_.string() + " >/dev/null 2>&1";
    made_ = std::system(cmd.c_str()) == 0;
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  void SetUp() override {
    if (!server_ || !made_) GTEST_SKIP() << "no sound server or no media tools";
  }
  // File returns the plain path. Tests that go through actions convert it with ToWindowsPath.
  static std::string File(const char* name) { return (dir_ / name).string(); }

  // Static inline members let the static suite setup store its results for every test.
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
      // Each refusal must come with a non-empty error text.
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
  // Play with kWait returns only after the sound ends. The elapsed time must cover the roughly 300
  // ms tone, with 250 ms as the lower bound.
  EXPECT_GT(list.Play({.path = File("tone.wav"), .mode = PlayMode::kWait, .display_parent = nullptr, .page = {}}, nullptr), 0);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  EXPECT_GE(ms, 250);
  EXPECT_LT(ms, 3000);
  EXPECT_EQ(ops, (std::vector<std::string>{"open", "play", "end"}));
  // The item is gone from the list once the wait is over.
  EXPECT_EQ(list.Count(), 0u);
}

// Short waves take the direct path to the sound server: seeking, pausing and
// the end work there as on the media pipeline.
TEST_F(QtBackend, ShortWaveSeeksPausesAndEnds) {
  auto s = backend_.NewStream();
  std::string error;
  ASSERT_TRUE(s->Open(File("tone.wav"), &error)) << error;
  // tone.wav is expected to last 300 ms, within 2 ms.
  EXPECT_NEAR(static_cast<double>(s->Length()), 300, 2);
  bool ended = false;
  s->on_end = [&ended] { ended = true; };
  // Progress and the end arrive through Qt events, so time is spent pumping the event loop rather
  // than sleeping.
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
  // A paused stream keeps its position.
  EXPECT_EQ(s->Position(), paused_at);
  EXPECT_FALSE(ended);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(s->Play());
  while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) run(5);
  EXPECT_TRUE(ended);
  // After resuming, at least the remaining 300 - paused_at ms must pass, with 20 ms of slack.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300 - paused_at - 20));
  EXPECT_EQ(s->Mode(), MediaMode::kStopped);
  EXPECT_EQ(s->Position(), s->Length());
  s->Stop();
  // Stop after the end rewinds to 0.
  EXPECT_EQ(s->Position(), 0);
}

TEST_F(QtBackend, LoopingWaveRunsUntilStopped) {
  MediaList list(backend_);
  EXPECT_EQ(list.Play({.path = File("tone.wav"), .mode = PlayMode::kLoop, .display_parent = nullptr, .page = {}}, nullptr), 1);
  // Stopping by the upper-case file name also ends a looping wave.
  list.StopByName("TONE.WAV");
  EXPECT_EQ(list.Count(), 0u);
}

// Lets events run for `ms` or until `done`.
template <class Done>
void RunUntil(Done done, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // done is checked before each event pass, so the loop returns as soon as it holds.
  while (!done() && std::chrono::steady_clock::now() < until)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// PlayVideoFile on the page area of a window: where the video lands, and
// that its frames are drawn there.
TEST_F(QtBackend, PlayVideoFilePlacesTheVideoOnThePageArea) {
  MediaService media(backend_, nullptr);
  QWidget window;
  window.resize(640, 480);
  // The video view is made a child of the window, so findChildren can locate it.
  media.display_parent = [&window] { return &window; };
  media.page_area = [] { return QRect(20, 10, 400, 300); };
  media.Install(Runtime::Current());
  const std::string clip = compat::ToWindowsPath(File("clip.avi"));
  struct Case {
    const char* numbers;
    QRect lands;
  };
  // With page area (20, 10) and size 400x300, centring the 160x120 clip gives 20 + 120 and 10 +
  // 90. In the third row the given width of 80 centres to 20 + (400 - 80) / 2 = 180, and y = 10 +
  // 30.
  const Case cases[] = {
      {"\"-1\" \"-1\" \"-1\" \"-1\"", QRect(20 + 120, 10 + 90, 160, 120)},
      {"\"5\" \"6\" \"200\" \"100\"", QRect(25, 16, 200, 100)},
      {"\"-1\" \"30\" \"80\" \"-1\"", QRect(20 + 160, 40, 80, 120)},
  };
  for (const Case& c : cases) {
    RunAction(std::string("PlayVideoFile ") + c.numbers + " \"" + clip + "\" \"\"", 0, 0, 0,
              "Test");
    auto views = window.findChildren<VideoView*>();
    // Exactly one view exists because each row's view is removed by StopMedia, as checked below.
    ASSERT_EQ(views.size(), 1) << c.numbers;
    EXPECT_EQ(views[0]->geometry(), c.lands) << c.numbers;
    RunUntil([&] { return !views[0]->Frame().isNull(); }, 5000);
    EXPECT_FALSE(views[0]->Frame().isNull()) << c.numbers;
    RunAction("StopMedia \"VIDEO\"", 0, 0, 0, "Test");
    EXPECT_TRUE(window.findChildren<VideoView*>().isEmpty());
  }
  // Shutdown runs while the window still exists; the window is declared after media, so it is
  // destroyed first.
  media.Shutdown();
}

// A media player object on the real back end, its page entered and shown.
std::unique_ptr<TFolioMediaPlayer> ShownPlayer(testing::TestPage& page, const std::string& file) {
  RegisterMediaObjectKinds();
  ObjectDesc d;
  d.type = static_cast<int>(ObjectKind::kMedia);
  d.name = "Player";
  d.w = 200, d.h = 150;
  for (auto [id, text] : {std::pair{KW_FILENAME, compat::ToWindowsPath(file)},
                          std::pair{KW_VARNAME, std::string("[pos]")},
                          std::pair{KW_OBJDONEACTION, std::string("SetVar \"[done]\" \"[done]d\"")}}) {
    ObjectProperty p;
    p.id = id;
    // Value and text both carry the same string.
    p.value = p.text = text;
    d.properties.push_back(p);
  }
  std::unique_ptr<TFolioMediaPlayer> player(
      dynamic_cast<TFolioMediaPlayer*>(CreateFolioObject(d, &page)));
  player->OnPageEnter();
  player->OnPageShown(false, QRect());
  return player;
}

// A sound played to its end runs the done action once and leaves the
// position at 0.
TEST_F(QtBackend, MediaPlayerPlaysASoundToItsEnd) {
  MediaService media(backend_, nullptr);
  media.Install(Runtime::Current());
  testing::FakeStage stage;
  testing::TestPage page;
  page.SetStage(&stage);
  auto player = ShownPlayer(page, File("tone.wav"));
  ASSERT_TRUE(player->IsOpen());
  // The length reads in milliseconds, matching the 300 ms tone.
  EXPECT_EQ(player->Info(ObjectInfo::kMediaLength), "300");
  SetVariable("done", "");
  const auto start = std::chrono::steady_clock::now();
  player->Play(true);
  RunUntil(
      [&] {
        // The done action runs through the stage's posted work, so it is run on each pass.
        stage.RunPosted();
        return GetVariable("done") == "d";
      },
      3000);
  EXPECT_EQ(GetVariable("done"), "d");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_FALSE(player->Playing());
  EXPECT_EQ(GetVariable("pos"), "0");
  player->OnPageExit();
  media.Shutdown();
}

// An opened video shows its first frame before it plays and again once
// stopped and rewound; a WMV file shows none.
TEST_F(QtBackend, MediaPlayerShowsAVideosFirstFrameBeforePlaying) {
  MediaService media(backend_, nullptr);
  media.Install(Runtime::Current());
  testing::FakeStage stage;
  testing::TestPage page;
  page.SetStage(&stage);
  // clip.wmv has the same bytes as clip.avi, so the difference in the first frame comes from the
  // name alone.
  fs::copy_file(File("clip.avi"), File("clip.wmv"), fs::copy_options::overwrite_existing);
  for (const char* name : {"clip.avi", "clip.wmv"}) {
    auto player = ShownPlayer(page, File(name));
    ASSERT_TRUE(player->IsOpen()) << name;
    auto* view = dynamic_cast<VideoView*>(player->HandleWidget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Frame().isNull(), std::string(name) == "clip.wmv") << name;
    if (std::string(name) == "clip.avi") {
      // Played on, then stopped and rewound: the first frame shows again.
      const QImage first = view->Frame();
      player->Play(false);
      // The wait lasts until a frame other than the first is shown.
      RunUntil([&] { return !view->Frame().isNull() && view->Frame() != first; }, 3000);
      EXPECT_TRUE(view->Frame() != first) << "the video did not move on";
      player->StopAndRewind();
      RunUntil([&] { return view->Frame() == first; }, 1000);
      EXPECT_TRUE(view->Frame() == first) << "the first frame is not shown again";
    }
    player->OnPageExit();
  }
  media.Shutdown();
}

TEST_F(QtBackend, MasterVolumeRoundTripsEveryLevel) {
  PulseMixer mixer(nullptr, nullptr);
  const auto before = mixer.Volume("Master");
  ASSERT_TRUE(before.has_value());
  for (uint32_t level = 0; level < 256; ++level) {
    // Multiplying by 257 maps 0..255 onto 0..65535 (255 * 257 = 65535), so dividing by 257 gives
    // the exact level back.
    ASSERT_TRUE(mixer.SetVolume("Master", level * 257));
    ASSERT_EQ(*mixer.Volume("Master") / 257, level);
  }
  // The server's volume from before the test is put back.
  mixer.SetVolume("Master", *before);
  // The real mixer has no CD line.
  EXPECT_FALSE(mixer.Volume("CD").has_value());
}

}  // namespace
}  // namespace folio
