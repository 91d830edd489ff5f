/*
 * Tests the mouse, icon, sound and system-information commands, using fakes for the desktop and
 * sound services. The fixture hands both fakes to the runtime in SetUp and clears them in
 * TearDown, and each command's effect is read back from what the fakes recorded. Two tests use no
 * fixture. One checks PointerPath, the stepped path that SetMousePos moves along, and the other
 * times the real SoundService.
 */
#include "actions/cmd_system.h"

#include <chrono>
#include <cstdlib>

#include "cmd_fixture.h"
#include "compat/system_info.h"

namespace folio::cmdtest {
namespace {

// Records what the commands ask of the screen.
class FakeDesktop : public DesktopService {
 public:
  // Each recorded move also updates the position PointerPosition reports, so a later GetMousePos
  // sees where the path ended.
  void PointerPosition(int* x, int* y) override { *x = px, *y = py; }
  void MovePointer(int x, int y) override {
    px = x, py = y;
    moves.push_back({x, y});
  }
  // Appends "D" for a press and "U" for a release; the return value tells the command whether a
  // window lies under the pointer, which decides whether a release follows.
  bool LeftButton(bool down) override {
    buttons += down ? "D" : "U";
    return window_under_pointer;
  }
  bool HasTrayIcon() override { return tray; }
  // Records each request prefixed by its target; the bytes "bad" fail with an error text the
  // command is expected to copy into [LastError].
  bool SetIcon(bool is_tray, const std::string& bytes, std::string* error) override {
    icons.push_back((is_tray ? "tray:" : "app:") + bytes);
    if (bytes == "bad") {
      *error = "not an icon";
      return false;
    }
    return true;
  }
  int px = 0, py = 0;
  std::vector<PointerStep> moves;
  std::string buttons;
  bool window_under_pointer = true;
  bool tray = false;
  std::vector<std::string> icons;
};

class FakeSounds : public SoundService {
 public:
  void PlaySystemSound(SystemSoundKind kind) override { kinds.push_back(kind); }
  void PlayTone(int frequency, int ms) override { tones.push_back({frequency, ms}); }
  std::vector<SystemSoundKind> kinds;
  std::vector<std::pair<int, int>> tones;
};

class SystemCommands : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    rt().SetDesktop(&desktop);
    rt().SetSounds(&sounds);
  }
  void TearDown() override {
    rt().SetDesktop(nullptr);
    rt().SetSounds(nullptr);
    CommandTest::TearDown();
  }
  FakeDesktop desktop;
  FakeSounds sounds;
};

// Steps move at most 8 along the longer axis, and the shorter axis moves in proportion: (0,0) to
// (16,4) gives (8,2) then (16,4). The start point is not included, a zero-length move gives no
// steps, and a final shorter step lands on the target, as in 8, 16, 20.
TEST(PointerPathTest, StepsOfEightAlongTheLongerAxis) {
  using P = std::vector<PointerStep>;
  EXPECT_EQ(PointerPath(0, 0, 20, 0), (P{{8, 0}, {16, 0}, {20, 0}}));
  EXPECT_EQ(PointerPath(0, 0, 16, 4), (P{{8, 2}, {16, 4}}));
  EXPECT_EQ(PointerPath(10, 10, 10, -7), (P{{10, 2}, {10, -6}, {10, -7}}));
  // Minor axis proportional and rounded: 3/20 of the way at each step.
  EXPECT_EQ(PointerPath(0, 0, -20, 3), (P{{-8, 1}, {-16, 2}, {-20, 3}}));
  EXPECT_EQ(PointerPath(5, 5, 5, 5), P{});
  // A move shorter than one step is a single step straight to the target.
  EXPECT_EQ(PointerPath(0, 0, 1, 1), (P{{1, 1}}));
  // Never passes the target and ends exactly on it, whatever the distance.
  for (int tx : {-101, -9, 7, 8, 9, 333}) {
    for (int ty : {-50, 0, 13, 800}) {
      P path = PointerPath(3, -2, tx, ty);
      ASSERT_FALSE(path.empty());
      EXPECT_EQ(path.back(), (PointerStep{tx, ty}));
      int prevx = 3, prevy = -2;
      for (const PointerStep& s : path) {
        EXPECT_LE(std::abs(s.x - prevx), 8);
        EXPECT_LE(std::abs(s.y - prevy), 8);
        // No step may move away from the target on either axis.
        EXPECT_LE(std::abs(tx - s.x), std::abs(tx - prevx));
        EXPECT_LE(std::abs(ty - s.y), std::abs(ty - prevy));
        prevx = s.x, prevy = s.y;
      }
    }
  }
}

// From (4,4), moving to x 20 takes two steps of 8, (12,4) then (20,4), and GetMousePos then
// reports the end point.
TEST_F(SystemCommands, MousePositionAndClick) {
  desktop.px = 4, desktop.py = 4;
  Run("SetMousePos \"20\" \"4\"\nGetMousePos \"[x]\" \"[y]\"");
  EXPECT_EQ(desktop.moves, (std::vector<PointerStep>{{12, 4}, {20, 4}}));
  EXPECT_EQ(V("x"), "20");
  EXPECT_EQ(V("y"), "4");

  desktop.moves.clear();
  Run("SetMousePos \"abc\" \"4\"");  // x that is not a number is 0
  EXPECT_EQ(desktop.moves.back(), (PointerStep{0, 4}));

  // A y that is not a number ends the action with an error report.
  SetVariable("after", "");
  // The SetVar after the failed SetMousePos must not run, and the console host prints the
  // conversion error.
  Run("SetMousePos \"1\" \"abc\"\nSetVar \"[after]\" \"ran\"");
  EXPECT_EQ(V("after"), "");
  EXPECT_NE(out_.str().find("'abc' is not a valid integer value"), std::string::npos) << out_.str();

  // With a window under the pointer, a click is a press followed by a release.
  Run("ClickMouse");
  EXPECT_EQ(desktop.buttons, "DU");
  desktop.window_under_pointer = false;
  Run("ClickMouse");
  EXPECT_EQ(desktop.buttons, "DUD");  // no window: no release
}

// LoadIcon reads the file relative to the current folder, which is the scratch folder, and passes
// its bytes to SetIcon. An empty file name passes empty bytes. Both "" and "app" set the
// application icon. "trayicon" in any case sets the tray icon, but only when one exists.
TEST_F(SystemCommands, LoadIconSources) {
  Write("icon.ico", "ICONBYTES");
  Write("bad.ico", "bad");
  SeedError();
  Run("LoadIcon \"icon.ico\" \"\"");
  EXPECT_EQ(V("LastError"), "");
  Run("LoadIcon \"\" \"app\"");
  EXPECT_EQ(desktop.icons, (std::vector<std::string>{"app:ICONBYTES", "app:"}));

  Run("LoadIcon \"icon.ico\" \"trayicon\"");  // no tray icon: nothing
  EXPECT_EQ(desktop.icons.size(), 2u);
  desktop.tray = true;
  Run("LoadIcon \"icon.ico\" \"TRAYICON\"");
  EXPECT_EQ(desktop.icons.back(), "tray:ICONBYTES");

  // A missing file and an icon the service rejects both set [LastError]: the first from the file
  // error, the second from the service's own error text.
  Run("LoadIcon \"missing.ico\" \"\"");
  EXPECT_EQ(V("LastError"),
            "Cannot open file \"missing.ico\". The system cannot find the file specified.");
  Run("LoadIcon \"bad.ico\" \"\"");
  EXPECT_EQ(V("LastError"), "not an icon");
}

// Sound names match without regard to case; an unknown name plays the plain beep.
TEST_F(SystemCommands, SoundsByName) {
  Run("SystemSound \"SystemAsterisk\"\nSystemSound \"systemexclamation\"\n"
      "SystemSound \"SystemStop\"\nSystemSound \"SystemQuestion\"\n"
      "SystemSound \"SystemDefault\"\nSystemSound \"Other\"");
  using K = SystemSoundKind;
  EXPECT_EQ(sounds.kinds, (std::vector<K>{K::kInformation, K::kWarning, K::kError, K::kQuestion,
                                          K::kDefault, K::kBeep}));
  // Every tone lasts 150 ms. -440 plays 440, 65976 also plays 440 (65976 − 65536), text plays 0,
  // and SoundBuzzer plays 100.
  Run("PlayTone \"440\"\nPlayTone \"-440\"\nPlayTone \"65976\"\nPlayTone \"x\"\nSoundBuzzer");
  using T = std::pair<int, int>;
  EXPECT_EQ(sounds.tones, (std::vector<T>{{440, 150}, {440, 150}, {440, 150}, {0, 150}, {100, 150}}));
}

// The real service lasts the tone's duration even where no sound server or
// device exists (as on a test machine).
TEST(SoundServiceTest, ToneTakesItsDuration) {
  SoundService standard;
  for (int f : {440, 0, 30000}) {
    auto start = std::chrono::steady_clock::now();
    standard.PlayTone(f, 150);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    // A tone that cannot be heard still waits its full duration, measured on the steady clock.
    EXPECT_GE(ms, 150) << f;
  }
  standard.PlaySystemSound(SystemSoundKind::kInformation);  // silent without a desktop
}

// Names between % signs are environment variables, looked up without regard to case, and unset
// ones read as empty. %TEMP% is the temp folder without its trailing separator, and %windir% is a
// fixed Windows path. TempDir, with or without brackets, is the full temp folder. Any other name
// reads the action variable of that name.
TEST_F(SystemCommands, SystemInfoEnvironmentAndVariables) {
  // The last argument 1 overwrites an existing value; PATH is set to a known value so that its
  // expected result is fixed.
  setenv("FolioMixedCase", "v1", 1);
  setenv("PATH", "/usr/bin:/bin", 1);
  struct {
    const char* name;
    std::string expect;
  } cases[] = {
      {"%FOLIOMIXEDCASE%", "v1"},
      {"%foliomixedcase%", "v1"},
      {"%NOT_DEFINED_ANYWHERE%", ""},
      {"%PATH%", "/usr/bin:/bin"},
      {"%path%", "/usr/bin:/bin"},
      {"%TEMP%", compat::TempFolder().substr(0, compat::TempFolder().size() - 1)},
      {"%windir%", "C:\\Windows"},
      {"TempDir", compat::TempFolder()},
      {"[TempDir]", compat::TempFolder()},
      {"myvar", "mine"},
  };
  SetVariable("myvar", "mine");
  for (auto& c : cases) {
    Run(std::string("SystemInfo \"") + c.name + "\" \"[r]\"");
    EXPECT_EQ(V("r"), c.expect) << c.name;
  }
  unsetenv("FolioMixedCase");
  // USERPROFILE has a value even though the test never sets it, and it carries no trailing
  // backslash.
  EXPECT_FALSE(EnvironmentValue("USERPROFILE").empty());
  EXPECT_NE(EnvironmentValue("USERPROFILE").back(), '\\');
}

}  // namespace
}  // namespace folio::cmdtest
