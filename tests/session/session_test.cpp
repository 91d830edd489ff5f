// The session of the player without a window: opening a package, the start
// page, the close query, and switches that give each publication a runtime
// of its own.
#include "session/session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actions/command_rows.h"
#include "common/messages.h"
#include "package/package.h"

namespace folio {
namespace {

namespace fs = std::filesystem;

// Records each call the session makes on its window, so tests can check errors, password
// questions, build and close counts, the splash picture and read progress. `password_answer` is
// what `AskPassword` returns. It is 6 unless a test changes it; with 7 the open of a locked
// package ends in kQuit.
class FakeWindow : public SessionWindow {
 public:
  void ShowStartupError(const std::string& text) override { errors.push_back(text); }
  int AskPassword(const std::string& password) override {
    asked.push_back(password);
    return password_answer;
  }
  void PublicationBuilt() override { ++built; }
  void PublicationClosing() override { ++closing; }
  void ShowSplash(const std::string& picture) override { splash = picture; }
  void ScriptProgress(uint64_t read, uint64_t total) override { progress.emplace_back(read, total); }

  std::vector<std::string> errors, asked;
  int password_answer = 6;
  int built = 0, closing = 0;
  std::string splash;
  std::vector<std::pair<uint64_t, uint64_t>> progress;
};

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name make the folder unique, so parallel runs and separate tests
    // never share package files. TearDown removes it with everything in it.
    dir_ = fs::temp_directory_path() / ("folio-session-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a package holding `script` as RUNTIME.PUB; returns its path.
  std::string Pack(const std::string& name, const std::string& script,
                   const PackageSettings& settings = {}) {
    const std::string path = (dir_ / name).string();
    // A failed open or write only fails the expectation and does not stop the test. The package
    // entry is the script under `kScriptEntryName`, and the settings go into `Finish`.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    PackageWriter w(fd, 0);
    std::string error;
    EXPECT_TRUE(w.AddEntry(std::string(kScriptEntryName), kEntryOrdinary, script, &error));
    EXPECT_TRUE(w.Finish(settings, &error)) << error;
    ::close(fd);
    return path;
  }
  StartupInfo Start(const std::string& package, std::vector<std::string> args = {}) {
    StartupInfo info;
    // The player's path is a name inside the test folder. Only `args` and `package_path` vary
    // between the tests.
    info.exe_path = (dir_ / "player").string();
    info.args = std::move(args);
    info.package_path = package;
    return info;
  }

  fs::path dir_;
  FakeWindow window_;
};

TEST_F(SessionTest, OpensThePackageAndChoosesTheStartPage) {
  const std::string pkg = Pack("one.pkg", "TITLE=One\r\nNEWPAGE=Start\r\nNEWPAGE=Second\r\n");
  struct {
    std::vector<std::string> args;
    int page;
  } cases[] = {{{}, 1}, {{"/KSecond"}, 2}, {{"/Ksecond"}, 2}, {{"/KNowhere"}, 1}};
  for (auto& c : cases) {
    // A new Session each round: each Open calls every added installer once and makes the session's
    // runtime the current one.
    Session session(window_);
    int installs = 0;
    session.AddInstaller([&](Runtime&) { ++installs; });
    ASSERT_EQ(session.Open(Start(pkg, c.args)), Session::OpenResult::kOk);
    EXPECT_EQ(&Runtime::Current(), &session.Rt());
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(session.Settings().title, "One");
    EXPECT_EQ(session.ChooseStartPage(), c.page) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_FALSE(session.ExtractionFolder().empty());
  }
  EXPECT_TRUE(window_.errors.empty());
}

TEST_F(SessionTest, TheSplashPictureShowsWhileTheScriptIsRead) {
  // A script of several reading blocks.
  std::string script = "TITLE=Splash\r\nNEWPAGE=P\r\n";
  while (script.size() < 5000) script += "TEXT=" + std::string(60, 'x') + "\r\n";
  // Only the splash setting differs from the plain package opened below, which must never call
  // `ShowSplash`.
  PackageSettings settings;
  settings.splash = "SPLASH.PNG";
  Session session(window_);
  ASSERT_EQ(session.Open(Start(Pack("splash.pkg", script, settings))), Session::OpenResult::kOk);
  EXPECT_EQ(window_.splash, "SPLASH.PNG");
  // A script of about 5000 bytes must be read in at least three steps. The counts rise, and the
  // last report is (size, size), e.g. (5000+, 5000+), when the whole script has been read.
  ASSERT_GE(window_.progress.size(), 3u);
  EXPECT_LT(window_.progress.front().first, window_.progress.back().first);
  EXPECT_EQ(window_.progress.back(), std::make_pair(uint64_t(script.size()), uint64_t(script.size())));

  FakeWindow plain;
  Session without(plain);
  ASSERT_EQ(without.Open(Start(Pack("plain.pkg", script))), Session::OpenResult::kOk);
  EXPECT_TRUE(plain.splash.empty());
}

TEST_F(SessionTest, StartUpErrorsReachTheWindow) {
  Session session(window_);
  // A missing package gives kError and exactly one error text. `rfind(prefix, 0) == 0` checks that
  // the text starts with Message(236).
  EXPECT_EQ(session.Open(Start((dir_ / "missing.pkg").string())), Session::OpenResult::kError);
  ASSERT_EQ(window_.errors.size(), 1u);
  EXPECT_EQ(window_.errors[0].rfind(Message(236), 0), 0u);

  const std::string locked = Pack("locked.pkg", "STARTPASSWORD=secret\r\nNEWPAGE=P\r\n");
  // The window is asked with the package's own password, "secret". Answering 7 makes Open return
  // kQuit rather than kOk.
  window_.password_answer = 7;
  Session guarded(window_);
  EXPECT_EQ(guarded.Open(Start(locked)), Session::OpenResult::kQuit);
  EXPECT_EQ(window_.asked, std::vector<std::string>{"secret"});
}

TEST_F(SessionTest, TheShutdownActionDecidesTheCloseQuery) {
  // The shutdown action copies ShutdownSource into "src" and sets ShutdownStatus to FALSE when
  // "allow" is "no". That is how the script refuses the close.
  const std::string pkg = Pack(
      "close.pkg",
      "SHUTDOWNACTION=SetVar \"[src]\" \"[ShutdownSource]\"\xB6"
      "If \"[allow]\" \"=\" \"no\"\xB6" "SetVar \"[ShutdownStatus]\" \"FALSE\"\xB6" "ENDIF\r\n"
      "NEWPAGE=P\r\n");
  Session session(window_);
  ASSERT_EQ(session.Open(Start(pkg)), Session::OpenResult::kOk);
  Variables& vars = session.Rt().Vars();
  vars.SetVariable("allow", "no");
  // A refused close reports "CloseButton" as its source, never calls `PublicationClosing` and
  // leaves the run unaborted. An allowed close from kShutdownFolio calls it once and sets abort.
  EXPECT_FALSE(session.CloseQuery(kShutdownCloseButton));
  EXPECT_EQ(vars.GetVariable("src"), "CloseButton");
  EXPECT_EQ(window_.closing, 0);
  EXPECT_FALSE(session.Rt().Run().abort);
  vars.SetVariable("allow", "yes");
  EXPECT_TRUE(session.CloseQuery(kShutdownFolio));
  EXPECT_EQ(vars.GetVariable("src"), "Folio");
  EXPECT_EQ(window_.closing, 1);
  EXPECT_TRUE(session.Rt().Run().abort);
}

// Two switches: each publication gets a fresh runtime; what the first one
// registered, set or observed is gone, and only the variables a switch
// asks to keep are carried.
TEST_F(SessionTest, SwitchesGiveEachPublicationAFreshRuntime) {
  const std::string first = Pack("first.pkg", "NEWPAGE=A\r\n");
  // A switch reads a ".pkg" file as a short package: these are whole ones.
  const std::string second = Pack("second.exe", "NEWPAGE=B\r\n");
  const std::string third = Pack("third.exe", "NEWPAGE=C\r\n");
  Session session(window_);
  session.AddInstaller([](Runtime& rt) { RegisterCommandRows(rt, TextCommandRows()); });
  ASSERT_EQ(session.Open(Start(first)), Session::OpenResult::kOk);
  // Only the address of the first runtime is kept, to show that the switch builds a new one. The
  // observer, handler and variables set on it test what the switch drops or carries.
  Runtime* rt1 = &session.Rt();
  int observed = 0;
  rt1->Run().run_started = [&](int, const std::string&, int) { ++observed; };
  rt1->Handlers().Register(cmd::kSoundBuzzer, [](CommandContext&) {});
  rt1->Vars().SetVariable("kept", "yes");
  rt1->Vars().DefineVariable("n", "Integer", "", false);

  // A name resolves to an existing file beside the open package. A name with no such file resolves
  // to an empty string.
  EXPECT_EQ(session.ResolvePublication("second.exe"), second);
  EXPECT_EQ(session.ResolvePublication("none.pkg"), "");
  // A switch runs in this order: BeginSwitch, an allowed close query, Close, Open of the next
  // package, EndSwitch. With false, "kept" and the Integer type of "n" reach the new runtime.
  session.BeginSwitch(false);
  ASSERT_TRUE(session.CloseQuery(kShutdownFolio));
  session.Close();
  ASSERT_EQ(session.Open(Start(second)), Session::OpenResult::kOk);
  session.EndSwitch();
  Runtime* rt2 = &session.Rt();
  EXPECT_NE(rt2, rt1);
  EXPECT_EQ(rt2->Vars().GetVariable("kept"), "yes");
  EXPECT_EQ(rt2->Vars().VariableType("n"), VarType::kInteger);
  EXPECT_EQ(rt2->Handlers().Find(cmd::kSoundBuzzer), nullptr);
  // The handler registered by hand is gone, but StrLen is back because the installer runs again on
  // every Open.
  EXPECT_NE(rt2->Handlers().Find(cmd::kStrLen), nullptr);  // installed again
  EXPECT_FALSE(rt2->Run().run_started);
  EXPECT_FALSE(rt2->Run().abort);
  // Running an action in the new runtime does not reach the observer set on the old one, so
  // `observed` stays 0.
  session.RunPublicationAction("SetVar \"x\" \"1\"", "A", false, kSourceStartup);
  EXPECT_EQ(observed, 0);

  // With true nothing is carried: neither "kept" from the first publication nor "x" from the
  // second survives.
  session.BeginSwitch(true);
  ASSERT_TRUE(session.CloseQuery(kShutdownFolio));
  session.Close();
  ASSERT_EQ(session.Open(Start(third)), Session::OpenResult::kOk);
  session.EndSwitch();
  EXPECT_EQ(session.Rt().Vars().GetVariable("kept"), "");
  EXPECT_EQ(session.Rt().Vars().GetVariable("x"), "");
  EXPECT_EQ(session.Model().pages.back().name, "C");
  // Frees the runtimes that the two switches retired.
  session.ReleaseRetiredRuntimes();
}

}  // namespace
}  // namespace folio
