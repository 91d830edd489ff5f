// The media player object's state machine over the test back end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>

#include "../objects/test_page.h"
#include "actions/command_table.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "compat/paths.h"
#include "fake_media.h"
#include "media/media_player_object.h"
#include "media/media_service.h"
#include "objects/kind_registry.h"
#include "objects/track_bar.h"
#include "publication/keywords.h"
#include "qt_app.h"

namespace folio {
namespace {

using testing::Keyword;

namespace fs = std::filesystem;

class MediaPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApp();
    RegisterMediaObjectKinds();
    // The service is handed over as a pointer to the member media_, which lives as long as the
    // fixture.
    Runtime::Current().Provide<MediaService>(&media_);
    bg_.SetStage(&stage_);
    bg_.resize(400, 300);
    dir_ = fs::temp_directory_path() / ("folio-player-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The extension "mp3" gives FakeStream no video.
    std::ofstream(dir_ / "song.mp3") << "x";
  }
  void TearDown() override {
    // Variables are cleared so [log] and [pos] from one test do not leak into the next.
    ClearAllVariables();
    fs::remove_all(dir_);
  }
  TFolioMediaPlayer* Add(const std::string& file, bool loop, bool controls = false,
                         int line_width = 0, const std::string& click = "") {
    ObjectDesc d;
    d.line_width = line_width;
    // The click action is added only when one is given, so the cursor test can compare both cases.
    if (!click.empty()) Keyword(d, KW_OBJACTION, click);
    d.type = static_cast<int>(ObjectKind::kMedia);
    d.name = "Player";
    d.w = 200, d.h = 150;
    Keyword(d, KW_FILENAME, file);
    Keyword(d, KW_VARNAME, "[pos]");
    Keyword(d, KW_LOOPPLAYBACK, loop ? "1" : "0", loop, loop);
    Keyword(d, KW_SHOWCONTROLS, controls ? "1" : "0", controls, controls);
    // The play, done and cancel actions append p, d and c to [log]. [log] therefore records which
    // ran and in what order.
    Keyword(d, KW_OBJPLAYACTION, "SetVar \"[log]\" \"[log]p\"");
    Keyword(d, KW_OBJDONEACTION, "SetVar \"[log]\" \"[log]d\"");
    Keyword(d, KW_OBJCANCELACTION, "SetVar \"[log]\" \"[log]c\"");
    auto* p = dynamic_cast<TFolioMediaPlayer*>(CreateFolioObject(d, &bg_));
    // Entering and showing the page opens the file, which the tests check with IsOpen right after
    // Add.
    p->OnPageEnter();
    p->OnPageShown(false, QRect());
    return p;
  }
  std::string Song() { return compat::ToWindowsPath((dir_ / "song.mp3").string()); }
  // song.mp3 is the only file opened, so the first live stream is the player's.
  test::FakeStream* Stream() { return backend_.live.empty() ? nullptr : backend_.live.front(); }
  // The done and cancel actions only run once the stage's posted work and Qt's posted events are
  // processed, so [log] is read after Flush.
  void Flush() {
    stage_.RunPosted();
    QCoreApplication::sendPostedEvents();
  }
  void Cmd(TFolioMediaPlayer* p, int id) { p->KindCommand(id, "", "", Runtime::Current()); }

  test::FakeBackend backend_;
  // The player test passes no mixer. backend_ is declared first, so it exists before media_ takes
  // it.
  MediaService media_{backend_, nullptr};
  testing::FakeStage stage_;
  testing::TestPage bg_;
  fs::path dir_;
};

TEST_F(MediaPlayerTest, EndRunsDoneOnceWithoutLoopAndNeverWithLoop) {
  for (bool loop : {false, true}) {
    SetVariable("log", "");
    TFolioMediaPlayer* p = Add(Song(), loop);
    ASSERT_TRUE(p->IsOpen());
    Cmd(p, cmd::kMediaPlayerPlay);
    Stream()->Seek(700);
    Stream()->Finish();
    // With looping, a second end shows the restart repeating: plays reaches 3, the first plus two
    // restarts.
    if (loop) Stream()->Finish();
    Flush();
    if (loop) {
      EXPECT_EQ(GetVariable("log"), "p");
      EXPECT_TRUE(p->Playing());
      EXPECT_EQ(Stream()->plays, 3);
    } else {
      EXPECT_EQ(GetVariable("log"), "pd");
      EXPECT_FALSE(p->Playing());
      // Finish leaves the position at Length, so a position of 0 means the player rewound after
      // the done action.
      EXPECT_EQ(Stream()->Position(), 0);
      EXPECT_EQ(GetVariable("pos"), "0");
    }
    // The player is deleted before the next pass so that Stream() again finds only one live
    // stream.
    delete p;
  }
}

TEST_F(MediaPlayerTest, StopRunsCancelAndRewindDoesNot) {
  TFolioMediaPlayer* p = Add(Song(), false);
  Cmd(p, cmd::kMediaPlayerPlay);
  Stream()->Seek(400);
  Cmd(p, cmd::kMediaPlayerRewind);
  Flush();
  // Rewind moves to 0 without running the cancel action.
  EXPECT_EQ(GetVariable("log"), "p");
  EXPECT_EQ(Stream()->Position(), 0);
  Cmd(p, cmd::kMediaPlayerPlay);
  Cmd(p, cmd::kMediaPlayerStop);
  Flush();
  // The second play adds "p" and Stop adds "c".
  EXPECT_EQ(GetVariable("log"), "ppc");
  EXPECT_FALSE(p->Playing());
}

TEST_F(MediaPlayerTest, WritingThePositionSeeksOnlyWhileNotPlaying) {
  TFolioMediaPlayer* p = Add(Song(), false);
  Cmd(p, cmd::kMediaPlayerPlay);
  Cmd(p, cmd::kMediaPlayerPause);
  EXPECT_EQ(Stream()->Mode(), MediaMode::kPaused);
  // The variable name matches regardless of case, and while paused the write seeks at once.
  p->OnVarChanged("[POS]", "500");
  EXPECT_EQ(Stream()->Position(), 500);
  // A second pause command resumes.
  Cmd(p, cmd::kMediaPlayerPause);  // resumes
  EXPECT_TRUE(p->Playing());
  p->OnVarChanged("[POS]", "900");
  // While playing, a write to [POS] leaves the stream where it is.
  EXPECT_EQ(Stream()->Position(), 500);
}

TEST_F(MediaPlayerTest, TheBarFollowsAndClampsWithControls) {
  TFolioMediaPlayer* p = Add(Song(), false, /*controls=*/true);
  ASSERT_NE(p->PositionBar(), nullptr);
  // The bar's maximum is the stream length, 1000.
  EXPECT_EQ(p->PositionBar()->Maximum(), 1000);
  // The three button states flip between stopped and playing.
  EXPECT_EQ(p->ButtonsEnabled(), (std::array<bool, 3>{true, false, false}));
  Cmd(p, cmd::kMediaPlayerPlay);
  EXPECT_EQ(p->ButtonsEnabled(), (std::array<bool, 3>{false, true, true}));
  Cmd(p, cmd::kMediaPlayerPause);
  p->OnVarChanged("[POS]", "5000");
  // A position beyond the length is clamped to 1000.
  EXPECT_EQ(Stream()->Position(), 1000);
}

TEST_F(MediaPlayerTest, ControlsComeAndGoAtRunTime) {
  TFolioMediaPlayer* p = Add(Song(), false);
  ASSERT_EQ(p->PositionBar(), nullptr);
  Cmd(p, cmd::kMediaPlayerPlay);
  p->SetShowControls(true);
  ASSERT_NE(p->PositionBar(), nullptr);
  // Controls added during playback take the current state: the bar is enabled, its maximum is set,
  // and the buttons show playing.
  EXPECT_TRUE(p->PositionBar()->EnabledState());
  EXPECT_EQ(p->PositionBar()->Maximum(), 1000);
  EXPECT_EQ(p->ButtonsEnabled(), (std::array<bool, 3>{false, true, true}));
  const QRect strip = p->PositionBar()->parentWidget()->geometry();
  // The control strip is placed on the player's bottom row.
  EXPECT_EQ(strip.bottom(), p->height() - 1);
  p->SetShowControls(false);
  EXPECT_EQ(p->PositionBar(), nullptr);
  // Removing the controls does not stop playback.
  EXPECT_TRUE(p->Playing());
}

TEST_F(MediaPlayerTest, AFramedPlayersStripIsSeparatedByALine) {
  for (int line : {0, 1}) {
    TFolioMediaPlayer* p = Add(Song(), false, true, line);
    const QRect strip = p->PositionBar()->parentWidget()->geometry();
    const QImage shot = p->grab().toImage();
    // The strip's top row near its right edge is black only when the frame line width is above 0.
    const QColor top = shot.pixelColor(strip.left() + strip.width() - 2, strip.top());
    EXPECT_EQ(top == QColor(Qt::black), line > 0) << line;
    delete p;
  }
}

TEST_F(MediaPlayerTest, TheLinkCursorShowsOnlyWithAClickAction) {
  for (const std::string click : {"", "SetVar \"[x]\" \"1\""}) {
    TFolioMediaPlayer* p = Add(Song(), false, false, 0, click);
    p->UpdateCursor();
    // The pointing-hand cursor shows only with a click action.
    EXPECT_EQ(p->cursor().shape(), click.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    delete p;
  }
}

TEST_F(MediaPlayerTest, LeavingThePageClosesAndWritesZero) {
  TFolioMediaPlayer* p = Add(Song(), false, true);
  Cmd(p, cmd::kMediaPlayerPlay);
  Stream()->Seek(300);
  // Leaving the page releases the device and the widget and writes 0 into [pos], even mid-play at
  // 300.
  p->OnPageExit();
  EXPECT_FALSE(p->HasDevice());
  EXPECT_FALSE(p->IsOpen());
  EXPECT_EQ(GetVariable("pos"), "0");
  EXPECT_EQ(p->HandleWidget(), nullptr);
  p->OnPageEnter();  // opened again at the next visit
  p->OnPageShown(false, QRect());
  EXPECT_TRUE(p->IsOpen());
  // Entering and showing again reopens the file, and the length is back.
  EXPECT_EQ(p->Info(ObjectInfo::kMediaLength), "1000");
}

TEST_F(MediaPlayerTest, MissingFilesGiveTheObjectsOwnText) {
  TFolioMediaPlayer* p = Add(compat::ToWindowsPath((dir_ / "gone.mp3").string()), false);
  EXPECT_FALSE(p->IsOpen());
  // A missing file sets the object's own message rather than an MCI error text.
  EXPECT_EQ(GetVariable("LastError"), "Fichier introuvable !");
  // Without an open file, play does nothing, so no "p" reaches the log.
  Cmd(p, cmd::kMediaPlayerPlay);  // nothing open: nothing happens
  Flush();
  EXPECT_EQ(GetVariable("log"), "");
  SetVariable("LastError", "");
  // The name with a leading "!" opens the song and leaves LastError empty.
  p->SetFileName("!" + Song());
  EXPECT_TRUE(p->IsOpen());
  EXPECT_EQ(GetVariable("LastError"), "");
}

}  // namespace
}  // namespace folio
