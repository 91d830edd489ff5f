#include "startup/app/player_app.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include "actions/runtime.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "compat/data_folder.h"
#include "compat/paths.h"
#include "dialogs/dialogs.h"
#include "mainwindow/qt_host.h"
#include "mainwindow/work_form.h"
#include "package/package.h"
#include "startup/app/automation.h"
#include "startup/app/automation_run.h"
#include "startup/app/event_player.h"
#include "startup/cmdline.h"

namespace fs = std::filesystem;

namespace folio {

namespace {

// The executable's own path, with the name it was started under (the name
// decides the run mode and how the package is found).
std::string ExecutablePath(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  std::string name = fs::path(argv0 ? argv0 : "").filename().string();
  if (ec) return fs::absolute(argv0 ? argv0 : "", ec).string();
  if (!name.empty() && name != self.filename().string()) {
    // Started through a link of another name: keep the name, and the real file
    // when a file of that name is not beside it.
    fs::path beside = self.parent_path() / name;
    if (fs::exists(beside, ec)) return beside.string();
  }
  return self.string();
}

// Preview mode: the package's preview picture drawn into the host window.
class PreviewWidget : public QWidget {
 public:
  explicit PreviewWidget(QImage image) : image_(std::move(image)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (image_.isNull())
      p.fillRect(rect(), Qt::black);
    else
      p.drawImage(rect(), image_);
  }

 private:
  QImage image_;
};

int RunPreview(const std::string& exe_path, int64_t host_window) {
  QImage image;
  Package pkg;
  if (pkg.Open(exe_path) == 0 && !pkg.Settings().preview.empty()) {
    ReadResult r = pkg.ReadEntry(pkg.ResolveBareName(pkg.Settings().preview));
    if (r.code == 0) image.loadFromData(reinterpret_cast<const uchar*>(r.data.data()),
                                        static_cast<int>(r.data.size()));
  }
  pkg.Cleanup(false);
  QWindow* host = QWindow::fromWinId(static_cast<WId>(host_window));
  if (!host) return 0;
  PreviewWidget w(image);
  w.setWindowTitle("ScreenSaver");
  w.winId();
  w.windowHandle()->setParent(host);
  w.setGeometry(QRect(QPoint(0, 0), host->size()));
  w.show();
  return QApplication::exec();
}

}  // namespace

int RunPlayer(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  const std::string program = fs::path(argc > 0 ? argv[0] : "RIZazi5").filename().string();
  PlayerOptions opt;
  std::string error;
  if (!TakePlayerOptions(args, &opt, &error)) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(),
                 PlayerUsage(program).c_str());
    return 2;
  }
  if (opt.help) {
    std::fputs(PlayerUsage(program).c_str(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("%s %s\n", program.c_str(), PlayerVersion());
    return 0;
  }
  EventScript script;
  if (!opt.events_file.empty()) {
    std::ifstream in(opt.events_file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read %s\n", program.c_str(), opt.events_file.c_str());
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (!ParseEventScript(ss.str(), &script, &error)) {
      std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
      return 2;
    }
  }
  // In a run with --headless or --events, dialogs never wait.
  AutomationRun automation(opt.headless || !opt.events_file.empty());
  if (!opt.trace_file.empty() && !automation.Trace().Open(opt.trace_file)) {
    std::fprintf(stderr, "%s: cannot write %s\n", program.c_str(), opt.trace_file.c_str());
    return 2;
  }
  if (!opt.data_dir.empty()) compat::SetDataFolder(opt.data_dir);
  if (!opt.drive_c.empty()) compat::SetDriveRoot('C', opt.drive_c);
  if (opt.headless) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    // Pop-ups and floating windows need absolute positions: X11, through
    // XWayland when a Wayland session offers it.
    const std::string platform =
        DefaultQtPlatform(std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY"),
                          std::getenv("DISPLAY"));
    if (!platform.empty()) qputenv("QT_QPA_PLATFORM", platform.c_str());
  }
  for (const EventStep& a : script.head_answers) automation.Answers().Push(DialogAnswerOf(a));

  const std::string exe_path = ExecutablePath(argc > 0 ? argv[0] : nullptr);
  const RunModeInfo run = DetermineRunMode(exe_path, args);

  // Qt reads no option of ours: it gets the program name only.
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QApplication app(qt_argc, qt_argv);
  app.setQuitOnLastWindowClosed(false);

  if (run.mode == RunMode::kSaverPassword && run.host_window != 0) return automation.Finish(0);
  if (run.mode == RunMode::kSaverPreview && run.host_window != 0)
    return automation.Finish(RunPreview(exe_path, run.host_window));

  StartupInfo info;
  info.exe_path = exe_path;
  info.args = args;
  info.run = run;
  if (IsStandalonePlayerName(exe_path)) {
    std::string path;
    if (args.size() >= 2 && SameText(args[0], "/R")) path = args[1];
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) {
      RunMessageDialog(nullptr, "Folio 5 Player", Message(256), Message(202));
      return automation.Finish(1);
    }
    info.package_path = fs::absolute(path, ec).string();
  } else {
    info.package_path = exe_path;
  }

  int code = 0;
  {
    TWorkForm form;
    form.SetObserver(&automation.Observer());
    // Every publication's runs are traced as they start.
    form.GetSession().AddInstaller([&trace = automation.Trace()](Runtime& rt) {
      rt.Run().run_started = [&trace](int source_kind, const std::string& name, int depth) {
        trace.Action(source_kind, name, depth);
      };
    });
    switch (form.Create(info)) {
      case TWorkForm::CreateResult::kError: return automation.Finish(1);
      case TWorkForm::CreateResult::kQuit: return automation.Finish(0);
      case TWorkForm::CreateResult::kOk: break;
    }
    EventPlayer player(&form, script.steps, automation.Answers());
    if (opt.headless || !opt.events_file.empty()) {
      form.Popups().SetScript(&automation.Popups());
      player.SetPopupScript(&automation.Popups());
      // Headless without events: no input will ever come.
      if (opt.events_file.empty()) automation.Popups().EndInput();
    }
    // Without an events file the run is the user's: nothing closes it.
    if (!opt.events_file.empty())
      QObject::connect(&form, &TWorkForm::firstPaint, &player, [&player] { player.Start(); });
    form.ShowPublication();
    if (!form.Finished()) app.exec();
    code = form.ExitCode();
  }
  return automation.Finish(code);
}

}  // namespace folio
