// TWorkForm: the Qt window of a session. The session (session/session.h)
// opens the package, builds the publication, keeps its runtime, answers the
// close query and switches publications; the window shows the publication:
// it makes the page list, sizes itself, loads the cursors, runs the timers,
// turns keys and window events into the publication's actions, implements
// the interpreter's host and the desktop service for the runtime, and is the
// Stage of the page objects.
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

#include "mainwindow/clock_variables.h"
#include "mainwindow/package_pictures.h"
#include "mainwindow/window_geometry.h"
#include "media/media_player_object.h"
#include "media/media_service.h"
#include "media/qt_media_backend.h"
#include "objects/stage.h"
#include "popups/popup_stage.h"
#include "popups/popups.h"
#include "pages/object_movers.h"
#include "session/session.h"

class QScrollArea;

namespace folio {

class SplashWindow;

class TFOPageList;
class TFolioBackground;
class WindowManager;
class QtActionHost;
class PlayerObserver;
class QtDesktop;

class TWorkForm : public QMainWindow, public Stage, public SessionWindow, public PopupStage {
  Q_OBJECT

 public:
  explicit TWorkForm(QWidget* parent = nullptr);
  ~TWorkForm() override;

  // The run of the player this window shows. Subsystems add themselves to
  // every publication's runtime through its installers.
  Session& GetSession() { return session_; }

  // ---- Stage ----
  // Slots 1 hot spot, 2 application, 3 drag: the publication's cursors.
  QCursor SlotCursor(int slot) const override;
  // No page painted yet, or closed.
  bool Quiet() const override;
  // Posted to the window: it runs in order with the queued actions.
  void Post(std::function<void()> work) override;
  QPoint PageAreaOffset() const override;
  bool ShowMarquee() const override;
  bool Switching() const override { return session_.Switching(); }
  QColor LinkColor() const override;
  void BringIntoView(QWidget* obj) override;
  bool BeginProgress(int maximum) override;
  void StepProgress() override;
  void EndProgress(bool opened) override;

  // ---- PopupStage ----
  QWidget* PopupOwner() override { return this; }
  QRect PopupPageArea() const override { return PageAreaOnScreen(); }
  QCursor PopupCursor() const override { return SlotCursor(2); }
  void EndHover() override;
  void SuspendIdleAction(bool suspend) override;
  void DetachShortcuts(bool detach) override { shortcuts_detached_ += detach ? 1 : -1; }
  QImage PageRendering(const QRect& screen_rect) override;
  bool CloseOnAnyInput() const override;
  const TransitionEnv* PopupTransitions() const override;
  void PopupClosed(const PopupReport& report) override;
  // The balloons, notes, pop-up pictures and menus of this window.
  PopUps& Popups() { return *popups_; }

  enum class CreateResult {
    kOk,     // ready to show
    kError,  // a start-up error was reported (exit code 1)
    kQuit,   // ended without an error (wrong start password)
  };
  // Opens the publication through the session, then the window's own
  // steps. On kError the message dialog has been shown.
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
  // The close query (the session's): true when the window may close.
  bool CloseQuery();
  // Replaces the publication (RunFolio); `options` holds CLEARVARS and/or
  // CLOSEWINDOWS. Sets [LastError] when the file is not found.
  void RunFolio(const std::string& file_name, const std::string& options);
  // Every run of the publication is being aborted (closing).
  bool Aborting() const { return session_.HasRuntime() && session_.Rt().Run().abort; }

  // ---- state ----
  const PublicationSettings& Settings() const { return session_.Settings(); }
  PublicationSettings& MutableSettings() { return session_.MutableModel().settings; }
  const PublicationModel& Model() const { return session_.Model(); }
  Package& Pkg() { return session_.Pkg(); }
  const WindowPlan& Plan() const { return plan_; }
  RunMode Mode() const { return session_.Mode(); }
  const std::string& PackagePath() const { return session_.Startup().package_path; }
  const std::string& ExtractionFolder() const { return session_.ExtractionFolder(); }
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
  // The floating windows.
  WindowManager* Windows() const { return windows_.get(); }
  // The keys passed on from a custom window whose surface is `root`: Esc to
  // an edit field, F1, the hot keys of its objects.
  bool HandleFloatingKey(QWidget* root, int qt_key, Qt::KeyboardModifiers mods);

 signals:
  // The first page has been painted (automation starts its steps).
  void firstPaint();

 protected:
  // ---- SessionWindow ----
  int DisplayColors() override;
  bool InstallFont(const std::string& path) override;
  void RemoveFont(const std::string& path) override;
  void ShowStartupError(const std::string& text) override;
  int AskPassword(const std::string& password) override;
  void PublicationBuilt() override;
  void ShowSplash(const std::string& picture) override;
  void ScriptProgress(uint64_t read, uint64_t total) override;
  void PackageReady() override;
  void PublicationClosing() override;

  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  // The window's part in every runtime: host, desktop, variable broadcasts,
  // the main window's commands.
  void InstallInRuntime(Runtime& rt);
  void LoadCursors();
  void DoFirstPaint();
  void CloseAndDestroy();
  void InstallPageListHooks();
  TFolioBackground* CurrentBackground() const;
  void UpdateTimerTick();
  void IdleTimerTick();

  // Provided to every publication's runtime; made before the session so
  // that it outlives the runtimes.
  PackagePictures pictures_;
  // The splash or wait window while it is up.
  QPointer<SplashWindow> splash_;
  void CloseSplash();
  Session session_{*this};
  WindowPlan plan_;
  std::unique_ptr<QtActionHost> host_;
  PlayerObserver* observer_ = nullptr;
  std::unique_ptr<QtDesktop> desktop_;
  // The media commands' back end, mixer and list; everything stops at close.
  std::unique_ptr<QtMediaBackend> media_backend_;
  std::unique_ptr<PulseMixer> mixer_;
  std::unique_ptr<MediaService> media_;
  // The floating windows; closed before the pages go.
  std::unique_ptr<WindowManager> windows_;
  // A switch without CLOSEWINDOWS keeps the image and text windows open.
  bool keep_free_windows_ = false;
  // MoveObjectAlongPath: stopped at page changes, ended at close.
  std::unique_ptr<ObjectMovers> movers_;
  bool cartoons_paused_ = false;  // by a page change under way
  QCursor cursors_[4];  // by slot; 0 unused
  QScrollArea* scroll_ = nullptr;
  QWidget* canvas_ = nullptr;
  TFOPageList* page_list_ = nullptr;
  QTimer idle_timer_;
  QTimer update_timer_;
  QTimer first_paint_fallback_;
  bool creating_ = true;
  bool loading_ = true;
  bool first_paint_pending_ = false;
  bool first_paint_done_ = false;
  bool closed_ = false;
  bool finished_ = false;
  int shutdown_source_ = kShutdownWindows;
  int exit_code_ = 0;
  int32_t page_number_offset_ = 0;
  ClockVariables clock_;
  QPoint remembered_pos_;
  std::string app_title_;
  std::map<std::string, int> fonts_;  // installed font files -> font ids
  std::unique_ptr<PopUps> popups_;
  int shortcuts_detached_ = 0;  // a menu is up: no shortcut fires
  int idle_suspensions_ = 0;
  bool idle_was_running_ = false;
  bool drag_armed_ = false;
  bool drag_active_ = false;
  QPoint drag_offset_;
};

}  // namespace folio
