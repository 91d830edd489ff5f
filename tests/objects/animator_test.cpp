// The animator: its loops, the done action run once, rewinding or resting
// on the last frame, and GIFStop freezing a frame that GIFPlay resumes.
#include "objects/animator.h"

#include <gtest/gtest.h>

#include "actions/command_table.h"
#include "actions/variables.h"
#include "gif_writer.h"
#include "objects/kind_registry.h"
#include "picture_files.h"
#include "publication/keywords.h"
#include "qt_app.h"
#include "test_page.h"

namespace folio {
namespace {

using testing::Keyword;

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bg.SetStage(&stage);
    bg.resize(100, 100);
    // Three frames: red, green, blue; 8 x 6.
    files.AddBytes("ANIM.GIF", testing::MakeGif(8, 6, {{0, 5}, {1, 5}, {2, 5}}, 0));
    files.AddBytes("BAD.GIF", "GIF89a broken");
    files.Install();
  }

  TFolioAnimator* Make(std::vector<std::pair<int, int32_t>> ints, const std::string& file = "ANIM.GIF") {
    ObjectDesc d;
    d.type = int(ObjectKind::kAnimator);
    d.name = "Anim";
    d.w = 50, d.h = 50;
    d.line_width = 2;
    Keyword(d, KW_FILENAME, file);
    Keyword(d, KW_OBJDONEACTION, "SetVar \"[done]\" \"[done]x\"");
    for (auto [id, v] : ints) Keyword(d, id, std::to_string(v), v, v != 0);
    auto* a = qobject_cast<TFolioAnimator*>(CreateFolioObject(d, &bg));
    a->OnPageEnter();
    a->OnPageShown(false, {});
    return a;
  }

  // Advances until the animation stops (at most `limit` frames).
  static int RunOut(TFolioAnimator* a, int limit = 100) {
    int steps = 0;
    while (a->Playing() && steps < limit) {
      a->Advance();
      ++steps;
    }
    return steps;
  }

  struct AppFirst {
    AppFirst() { testing::EnsureApp(); }
  } app_first;
  testing::FakeStage stage;
  testing::TestPage bg;
  testing::PictureFiles files;
};

TEST_F(AnimatorTest, SizesItselfAndPlaysOnEntry) {
  TFolioAnimator* a = Make({});
  ASSERT_TRUE(a->Loaded());
  EXPECT_EQ(a->FrameCount(), 3);
  EXPECT_EQ(a->size(), QSize(12, 10));  // the GIF plus twice the line width
  EXPECT_TRUE(a->Playing());
  EXPECT_EQ(bg.RenderPage().pixelColor(4, 4), QColor(255, 0, 0));
  a->Advance();
  EXPECT_EQ(bg.RenderPage().pixelColor(4, 4), QColor(0, 255, 0));
  a->OnPageExit();
  EXPECT_FALSE(a->Playing());
  EXPECT_FALSE(a->Loaded());
}

TEST_F(AnimatorTest, PlaysItsLoopsAndRunsTheDoneActionOnce) {
  TFolioAnimator* a = Make({{KW_AUTOSTART, 0}});
  EXPECT_FALSE(a->Playing());
  a->KindCommand(cmd::kGIFPlay, "2", "", Runtime::Current());
  EXPECT_EQ(RunOut(a), 6);  // two passes of three frames
  EXPECT_EQ(a->Frame(), 0);  // rewound
  stage.RunPosted();
  EXPECT_EQ(GetVariable("[done]"), "x");
  a->Advance();  // stopped: nothing more
  stage.RunPosted();
  EXPECT_EQ(GetVariable("[done]"), "x");
}

TEST_F(AnimatorTest, WithoutRewindRestsOnTheLastFrameAndResumesAStop) {
  TFolioAnimator* a = Make({{KW_AUTOREWIND, 0}, {KW_LOOPTIMES, 1}});
  EXPECT_EQ(a->LoopCount(), 1);
  a->Advance();
  EXPECT_EQ(a->Frame(), 1);
  a->KindCommand(cmd::kGIFStop, "", "", Runtime::Current());
  EXPECT_FALSE(a->Playing());
  EXPECT_EQ(a->Frame(), 1);  // frozen
  a->KindCommand(cmd::kGIFPlay, "1", "", Runtime::Current());
  EXPECT_EQ(a->Frame(), 1);  // resumed where it stopped
  EXPECT_EQ(RunOut(a), 2);
  EXPECT_EQ(a->Frame(), 2);  // the last frame
}

TEST_F(AnimatorTest, GifStopWithRewindReturnsToTheFirstFrame) {
  TFolioAnimator* a = Make({});
  a->Advance();
  a->Advance();
  a->Stop();
  EXPECT_FALSE(a->Playing());
  EXPECT_EQ(a->Frame(), 0);
}

TEST_F(AnimatorTest, HidingClearsAndShowingLoadsAgain) {
  bg.show();  // on screen: showing and moving notify the object
  TFolioAnimator* a = Make({});
  ShowFolioObject(a, false);
  EXPECT_FALSE(a->Loaded());
  ShowFolioObject(a, true);
  EXPECT_TRUE(a->Loaded());
  EXPECT_TRUE(a->Playing());
  MoveFolioObject(a, 0, 0, 40, 40);
  EXPECT_EQ(a->size(), QSize(12, 10));  // sized by the GIF again
}

TEST_F(AnimatorTest, BadFileLeavesNoImage) {
  TFolioAnimator* a = Make({}, "BAD.GIF");
  EXPECT_FALSE(a->Loaded());
  EXPECT_FALSE(a->Playing());
  EXPECT_EQ(a->size(), QSize(50, 50));
}

}  // namespace
}  // namespace folio
