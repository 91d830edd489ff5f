// The media commands over the test back end: what the list holds after a
// sequence of starts and stops, the errors, the media-control strings and
// the volume lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "compat/paths.h"
#include "fake_media.h"
#include "media/media_service.h"

namespace folio {
namespace {

using test::FakeBackend;
using test::FakeMixer;
namespace fs = std::filesystem;

class MediaCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("folio-media-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    for (const char* f : {"a.wav", "b.wav", "c.mid", "d.rmi", "e.mp3", "video.avi", "x.bad"})
      std::ofstream(dir_ / f) << "data";
    media_.Install(Runtime::Current());
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The Windows name of a test file.
  std::string Name(const std::string& file) { return compat::ToWindowsPath((dir_ / file).string()); }
  void Run(const std::string& text) { RunAction(text, 0, 0, 0, "Test"); }
  std::string Var(const std::string& name) { return GetVariable(name); }
  std::vector<std::string> Names() { return media_.List().Names(); }

  fs::path dir_;
  FakeBackend backend_;
  FakeMixer mixer_;
  MediaService media_{backend_, &mixer_};
};

// A wave start replaces any earlier wave, and the same holds between c.mid and d.rmi. The third
// row shows a wave and a MIDI file coexisting. The last row shows e.mp3 and video.avi kept beside
// the wave, three entries deep.
TEST_F(MediaCommands, StartSequencesLeaveOneWaveAndOneMidi) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> left;  // newest first
  };
  const Case cases[] = {
      {{"a.wav", "a.wav"}, {"A.WAV"}},
      {{"a.wav", "b.wav"}, {"B.WAV"}},
      {{"a.wav", "c.mid"}, {"C.MID", "A.WAV"}},
      {{"c.mid", "d.rmi", "a.wav"}, {"A.WAV", "D.RMI"}},
      {{"e.mp3", "a.wav", "video.avi"}, {"VIDEO.AVI", "A.WAV", "E.MP3"}},
  };
  for (const Case& c : cases) {
    // The empty second argument starts each file with no play option.
    for (const std::string& f : c.files) Run("PlaySoundFile \"" + Name(f) + "\" \"\"");
    // The first file of the row is streamed into the failure message so the failing case can be
    // told apart.
    EXPECT_EQ(Names(), c.left) << c.files.front();
    // Clearing everything here lets every row start from an empty list, which the next line
    // checks.
    Run("StopMedia \"\"");
    EXPECT_TRUE(Names().empty());
  }
}

TEST_F(MediaCommands, StopMediaArgumentsChooseWhatSurvives) {
  struct Case {
    std::string what;
    std::vector<std::string> left;
  };
  // "SOUND" stops everything but the video, and "video" in any case stops only the video. A full
  // path stops A.WAV despite another directory and another case, so matching goes by file name. An
  // unmatched name stops nothing, and "" stops all.
  const Case cases[] = {
      {"SOUND", {"VIDEO.AVI"}},
      {"video", {"C.MID", "A.WAV"}},
      {"C:\\elsewhere\\a.WAV", {"VIDEO.AVI", "C.MID"}},
      {"nothing.wav", {"VIDEO.AVI", "C.MID", "A.WAV"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    // Every row starts from the same list, newest first: VIDEO.AVI, C.MID, A.WAV.
    for (const char* f : {"a.wav", "c.mid"}) Run(std::string("PlaySoundFile \"") + Name(f) + "\" \"\"");
    // The four -1 values take the source size, centred as in VideoPlacement below.
    Run("PlayVideoFile \"-1\" \"-1\" \"-1\" \"-1\" \"" + Name("video.avi") + "\" \"\"");
    Run("StopMedia \"" + c.what + "\"");
    EXPECT_EQ(Names(), c.left) << c.what;
    // Whatever the row left running is cleared so the next row starts empty.
    Run("StopMedia \"\"");
  }
}

TEST_F(MediaCommands, MissingAndBadFilesSetTheirErrors) {
  Run("PlaySoundFile \"" + Name("none.wav") + "\" \"\"");
  // FakeStream would open none.wav, since the path holds no "missing" and no ".bad" ending. So
  // this text comes from the service, not from the back end.
  EXPECT_EQ(Var("LastError"), "none.wav|");
  Run("PlaySoundFile \"" + Name("x.bad") + "\" \"\"");
  // x.bad exists on disk, reaches FakeStream::Open and comes back with the kInvalidFile text.
  EXPECT_EQ(Var("LastError"),
            "specified file cannot be played on the specified MCI device. The file may be "
            "corrupt, or not in the correct format.");
  // Neither failed start leaves an entry in the list.
  EXPECT_TRUE(Names().empty());
}

TEST_F(MediaCommands, LoopingWaveUsesTheSoundServiceAndOthersRestart) {
  // A looping wave goes to PlayLoopingWave with the plain path, not the Windows name. No stream is
  // created for it (next lines).
  Run("PlaySoundFile \"" + Name("a.wav") + "\" \"Loop\"");
  EXPECT_EQ(backend_.looping, (dir_ / "a.wav").string());
  EXPECT_EQ(backend_.live.size(), 0u);
  // Stopping by file name also ends the looping wave through StopLoopingWave.
  Run("StopMedia \"a.wav\"");
  EXPECT_TRUE(backend_.looping.empty());

  // With refuse_loops, PlayLoopingWave returns false, so the wave is not listed and LastError is
  // set. The option word matches in any case.
  backend_.refuse_loops = true;
  Run("PlaySoundFile \"" + Name("b.wav") + "\" \"loop\"");
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(Var("LastError").empty());

  Run("PlaySoundFile \"" + Name("c.mid") + "\" \"LOOP\"");
  // Each Finish fires on_end and the list restarts the same stream, so Find keeps returning it.
  // Three ends give a repeat count of 3 and 4 plays: the first plus three restarts.
  for (int i = 0; i < 3; ++i) backend_.Find("c.mid")->Finish();
  EXPECT_EQ(media_.List().RepeatCount("c.mid"), 3);
  EXPECT_EQ(backend_.Find("c.mid")->plays, 4);
  // A non-looping mp3 sits beside the MIDI and is dropped on its single end, leaving only the
  // looping item.
  Run("PlaySoundFile \"" + Name("e.mp3") + "\" \"\"");
  backend_.Find("e.mp3")->Finish();
  EXPECT_EQ(Names(), std::vector<std::string>{"C.MID"});
}

TEST_F(MediaCommands, TraceEventsFollowTheItem) {
  std::vector<std::string> events;
  // The report hook receives an operation word and the listed name of the item.
  media_.List().report = [&](std::string_view op, const std::string& f) {
    events.push_back(std::string(op) + " " + f);
  };
  Run("PlaySoundFile \"" + Name("a.wav") + "\" \"\"");
  // Finish produces the "end" event. Because A.WAV has already ended, stopping "SOUND" later
  // reports a stop only for B.WAV.
  backend_.Find("a.wav")->Finish();
  Run("PlaySoundFile \"" + Name("b.wav") + "\" \"\"");
  Run("StopMedia \"SOUND\"");
  EXPECT_EQ(events, (std::vector<std::string>{"open A.WAV", "play A.WAV", "end A.WAV",
                                              "open B.WAV", "play B.WAV", "stop B.WAV"}));
}

TEST(VideoPlacement, MinusOneTakesTheSourceSizeAndCentres) {
  const QRect page(10, 20, 640, 480);
  // For a -1 position the final size is centred on the page: x = 10 + (640 - 160) / 2 = 250 and y
  // = 20 + (480 - 120) / 2 = 200.
  EXPECT_EQ(VideoPlacement(page, {160, 120}, -1, -1, -1, -1), QRect(250, 200, 160, 120));
  // Given positions are offsets from the page origin (10 + 5, 20 + 6). A -1 height alone takes the
  // source height of 120.
  EXPECT_EQ(VideoPlacement(page, {160, 120}, 5, 6, 100, -1), QRect(15, 26, 100, 120));
  // Centring uses the given width: 10 + (640 - 40) / 2 = 310. A y of 0 sits on the page top at 20.
  EXPECT_EQ(VideoPlacement(page, {160, 120}, -1, 0, 40, 30), QRect(310, 20, 40, 30));
}

TEST(PlayOptions, LoopWinsOverWait) {
  // Loop wins whichever order the words come in, words match in any case, and an unknown word
  // gives kNormal.
  EXPECT_EQ(PlayModeOf("Wait,Loop"), PlayMode::kLoop);
  EXPECT_EQ(PlayModeOf("wait"), PlayMode::kWait);
  EXPECT_EQ(PlayModeOf("Nowt"), PlayMode::kNormal);
}

TEST_F(MediaCommands, MciStringsAnswerTheirResults) {
  struct Case {
    std::string command;
    std::string result;
    std::string response;
  };
  const std::string file = Name("e.mp3");
  // Rows run in order and share state: the "song" alias opened first is used by every later row
  // until "close song". A second open under "SONG" fails, so aliases clash regardless of case.
  // Length and position come from FakeStream, whose length is always 1000. "resume" after "stop"
  // leaves the mode stopped. A seek past 1000 or a non-number is refused. "where v destination"
  // reports FakeStream's 160x120 video size.
  const Case cases[] = {
      {"open " + file + " alias song wait", "0", "1"},
      {"open " + file + " alias SONG", "289", ""},
      {"status song length", "0", "1000"},
      {"status song mode", "0", "stopped"},
      {"set song time format milliseconds", "0", ""},
      {"set song time format frames", "293", ""},
      {"status song time format", "0", "milliseconds"},
      {"status song number of tracks", "0", "1"},
      {"status song ready", "0", "true"},
      {"play song from 200", "0", ""},
      {"status song mode", "0", "playing"},
      {"pause song", "0", ""},
      {"status song mode", "0", "paused"},
      {"resume song", "0", ""},
      {"play song notify", "0", ""},
      {"play song loudly", "259", ""},
      {"stop song", "0", ""},
      {"status song mode", "0", "stopped"},
      {"resume song", "0", ""},
      {"status song mode", "0", "stopped"},
      {"seek song to 500", "0", ""},
      {"status song position", "0", "500"},
      {"seek song to end", "0", ""},
      {"status song position", "0", "1000"},
      {"seek song to start", "0", ""},
      {"seek song to 5000", "282", ""},
      {"seek song to abc", "270", ""},
      {"setaudio song volume to 500", "0", ""},
      {"setaudio song volume to 5000", "282", ""},
      {"set song audio all off", "0", ""},
      {"set song door open", "274", ""},
      {"window song state show", "274", ""},
      {"save song c:\\out.wav", "261", ""},
      {"record song", "261", ""},
      {"frobnicate song", "261", ""},
      {"play never", "263", ""},
      {"", "267", ""},
      {"sysinfo all quantity", "0", "1"},
      {"sysinfo all name 1", "0", "song"},
      {"close song", "0", ""},
      {"status song mode", "263", ""},
      {"open " + Name("none.wav") + " alias x", "275", ""},
      {"open " + Name("video.avi") + " alias v", "0", "2"},
      {"where v destination", "0", "0 0 160 120"},
      {"put v destination at 0 0 10 10", "0", ""},
      {"close all", "0", ""},
      {"sysinfo all quantity", "0", "0"},
  };
  for (const Case& c : cases) {
    Run("MCICommand \"" + c.command + "\"");
    EXPECT_EQ(Var("MCIResult"), c.result) << c.command;
    EXPECT_EQ(Var("MCIResponse"), c.response) << c.command;
    // On success LastError must be empty; otherwise it must equal MciErrorText of the numeric
    // result.
    if (c.result == "0")
      EXPECT_EQ(Var("LastError"), "") << c.command;
    else
      EXPECT_EQ(Var("LastError"), MciErrorText(std::stoi(c.result))) << c.command;
  }
}

TEST(MciWords, QuotesHoldBlanks) {
  std::vector<std::string> w;
  // The doubled blank yields no empty word, and the quoted word keeps its blank but loses its
  // quotes.
  EXPECT_TRUE(SplitMciWords("open  \"a b.wav\" alias x", &w));
  EXPECT_EQ(w, (std::vector<std::string>{"open", "a b.wav", "alias", "x"}));
  // An unclosed quote makes the split fail.
  EXPECT_FALSE(SplitMciWords("play \"song", &w));
}

TEST_F(MediaCommands, VolumeRoundTripsEveryLevel) {
  // All four names, "anything" included, keep all 256 levels, so none of them is rejected.
  for (const char* line : {"Master", "Wave", "Microphone", "anything"}) {
    for (int level = 0; level < 256; ++level) {
      Run("SetVolume \"" + std::string(line) + "\" \"" + std::to_string(level) + "\"");
      Run("GetVolume \"" + std::string(line) + "\" \"[v]\"");
      // ASSERT stops at the first mismatch instead of reporting up to a thousand failures.
      ASSERT_EQ(Var("v"), std::to_string(level)) << line;
    }
  }
  // A value that is not a number sets 0.
  Run("SetVolume \"Master\" \"abc\"");
  Run("GetVolume \"Master\" \"[v]\"");
  EXPECT_EQ(Var("v"), "0");
  // Values above 255 are clamped to 255.
  Run("SetVolume \"Master\" \"9999\"");
  Run("GetVolume \"Master\" \"[v]\"");
  EXPECT_EQ(Var("v"), "255");
  // Lines the sound server does not have: silence.
  for (const char* line : {"CD", "Aux", "DAT", "LineIn", "Midi", "Auxiliary"}) {
    Run("SetVolume \"" + std::string(line) + "\" \"100\"");
    Run("GetVolume \"" + std::string(line) + "\" \"[v]\"");
    EXPECT_EQ(Var("v"), "0") << line;
  }
}

}  // namespace
}  // namespace folio
