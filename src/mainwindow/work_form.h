// TWorkForm: the player's one main window. It owns the package, the
// publication settings, the page list and the timers; it runs the creation
// steps of a publication, shows it, answers the close query, closes and
// cleans up, and switches to another publication in place (RunFolio). It is
// the Stage of the page objects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QCursor>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "mainwindow/window_geometry.h"
#include "objects/stage.h"
#include "package/package.h"
#include "publication/publication_model.h"
#include "startup/cmdline.h"

class QScrollArea;

namespace folio {

class TFOPageList;
class TFolioBackground;
class QtActionHost;
class PlayerObserver;
class QtDesktop;

// Posted work, handled on the main thread after the current handler.
enum PostedMessage : int {
  kMsgRunAction = 1234,  // a queued action or subroutine call
  kMsgActivation = 1324,  // the activate (0) or deactivate (1) action
  kMsgGotoPage = 1325,    // a page change
};

// Shutdown sources ([ShutdownSource]).
enum ShutdownSource : int { kShutdownWindows = 0, kShutdownFolio = 1, kShutdownCloseButton = 2 };

// The hot-key value of a Qt key with its modifiers, as KEY= writes it (the
// Windows virtual-key code + 8192 Shift + 16384 Ctrl + 32768 Alt); 0 for a
// key without a code.
int ShortcutOf(int qt_key, Qt::KeyboardModifiers mods);

struct StartupInfo {
  std::string exe_path;            // the executable (native path)
  std::vector<std::string> args;   // arguments after the program's own
  RunModeInfo run;                 // run mode and host window
  std::string package_path;        // native path of the package
};

class TWorkForm : public QMainWindow, public Stage {
  Q_OBJECT

 public:
  explicit TWorkForm(QWidget* parent = nullptr);
  ~TWorkForm() override;

  // The one main window of the process (null when none), for the command
  // handlers registered once per process before it exists
  // (RegisterMainWindowCommands); everything else is handed the window.
  static TWorkForm* Instance();

  // ---- Stage ----
  // Slots 1 hot spot, 2 application, 3 drag: the publication's cursors.
  QCursor SlotCursor(int slot) const override;
  // No page painted yet, or closed.
  bool Quiet() const override;
  // Posted to the window: it runs in order with the queued actions.
  void Post(std::function<void()> work) override;
  QPoint PageAreaOffset() const override;

  enum class CreateResult {
    kOk,     // ready to show
    kError,  // a start-up error was reported (exit code 1)
    kQuit,   // ended without an error (wrong start password)
  };
  // The creation steps, in order. On kError the message dialog has been shown.
  CreateResult Create(const StartupInfo& info);
  // Shows the window; the first paint shows the start page.
  void ShowPublication();
  bool FirstPaintDone() const { return first_paint_done_; }

  // Whoever runs the player watches the run through `observer` (not owned;
  // null: nobody). Set before Create.
  void SetObserver(PlayerObserver* observer) { observer_ = observer; }

  // The process exit code once the window has closed.
  int ExitCode() const { return exit_code_; }
  bool Finished() const { return finished_; }

  // ---- actions ----
  // Runs an action unless everything is being aborted (traced).
  void RunPubAction(const std::string& text, const std::string& name, bool forbid_page_changes,
                    int source_kind, int object_type = 26);
  // Queues an action (message 1234); source kind 58 calls the subroutine
  // named by `text` with `flag` as its argument.
  void QueueAction(const std::string& text, int source_kind, int flag = 0);
  // Variable change notification to the objects (current page and master page,
  // or every page), traced.
  void NotifyVariable(const std::string& bracketed_name, const std::string& value,
                      bool all_pages);

  // ---- pages ----
  TFOPageList* PageList() const { return page_list_; }
  // The full page change (page-change action, exit action, show).
  // `from_history`: a ReturnToPage change (not recorded in the history; its
  // entry goes once the page is shown).
  bool GoToPage(int index, bool user = true, bool from_history = false);
  // Posts message 1325.
  void RequestPage(int index, bool from_history = false);
  int CurrentPageIndex() const;
  std::string CurrentPageName() const;

  // ---- closing ----
  // Asks the window to close as `source` says (the close query may refuse).
  void RequestClose(int source);
  // The close query: true when the window may close.
  bool CloseQuery();
  // Replaces the publication (RunFolio); `options` holds CLEARVARS and/or
  // CLOSEWINDOWS. Sets [LastError] when the file is not found.
  void RunFolio(const std::string& file_name, const std::string& options);
  bool Switching() const { return switching_; }

  // ---- state ----
  const PublicationSettings& Settings() const { return model_.settings; }
  PublicationSettings& MutableSettings() { return model_.settings; }
  const PublicationModel& Model() const { return model_; }
  Package& Pkg() { return *package_; }
  const WindowPlan& Plan() const { return plan_; }
  RunMode Mode() const { return startup_.run.mode; }
  const std::string& PackagePath() const { return startup_.package_path; }
  const std::string& ExtractionFolder() const { return extraction_folder_; }
  bool Loading() const { return loading_; }
  QWidget* ClientArea() const;
  QRect PageAreaOnScreen() const;
  std::string AppTitle() const;
  void SetAppTitle(const std::string& title);
  int32_t PageNumberOffset() const { return page_number_offset_; }
  void SetPageNumberOffset(int32_t v) { page_number_offset_ = v; }
  bool IdleTimerActive() const { return idle_timer_.isActive(); }
  bool UpdateTimerActive() const { return update_timer_.isActive(); }
  int ShutdownSourceValue() const { return shutdown_source_; }

  // Computes the window plan for the current screen and applies it.
  void SizeWindow();
  // Restarts the idle timer when it runs.
  void RestartIdleTimer();
  // The key rules of the main window; true when the key was used.
  bool HandleKey(int qt_key, Qt::KeyboardModifiers mods);

 signals:
  // The first page has been painted (automation starts its steps).
  void firstPaint();

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  int OpenAndBuild();
  void ReportStartupError(int code);
  void DecideExtractionFolder();
  void LoadCursors();
  int ChooseStartPage() const;
  void DoFirstPaint();
  void CloseAndDestroy();
  void ApplyShape();
  void InstallPageListHooks();
  TFolioBackground* CurrentBackground() const;
  void UpdateTimerTick();
  void IdleTimerTick();
  void SaveWindowPosition();
  void ApplySavedPosition();
  bool HotKey(int qt_key, Qt::KeyboardModifiers mods);
  void RemoveExtractionTemp();

  StartupInfo startup_;
  std::unique_ptr<Package> package_;
  PublicationModel model_;
  WindowPlan plan_;
  std::unique_ptr<QtActionHost> host_;
  PlayerObserver* observer_ = nullptr;
  std::unique_ptr<QtDesktop> desktop_;
  QCursor cursors_[4];  // by slot; 0 unused
  QScrollArea* scroll_ = nullptr;
  QWidget* canvas_ = nullptr;
  TFOPageList* page_list_ = nullptr;
  QTimer idle_timer_;
  QTimer update_timer_;
  QTimer first_paint_fallback_;
  std::string extraction_folder_;
  std::string private_temp_;  // this run's own extraction folder
  bool folder_created_ = false;
  bool creating_ = true;
  bool loading_ = true;
  bool first_paint_pending_ = false;
  bool first_paint_done_ = false;
  bool closed_ = false;
  bool finished_ = false;
  bool switching_ = false;
  bool switch_clear_vars_ = false;
  bool in_close_query_ = false;
  int shutdown_source_ = kShutdownWindows;
  int exit_code_ = 0;
  int32_t page_number_offset_ = 0;
  int last_seconds_ = -1;
  QPoint remembered_pos_;
  std::string app_title_;
  std::map<std::string, int> fonts_;  // installed font files -> font ids
  bool drag_armed_ = false;
  bool drag_active_ = false;
  QPoint drag_offset_;
};

}  // namespace folio
