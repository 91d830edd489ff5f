/*
 * Runs the main window that hosts a publication. A scroll area's viewport holds a canvas, and the
 * canvas carries the page list. Media, window, pop-up and mover services are installed into each
 * runtime the session hands to the installer. Create opens the session and prepares the page list;
 * ShowPublication shows the window and waits for the first paint; closing goes through CloseQuery
 * and then CloseAndDestroy. Queued actions, page requests and activation actions come back through
 * posted events. An application-wide event filter turns keys and mouse input into page changes,
 * hot keys and idle-timer restarts. RunFolio replaces the publication in place.
 */
#include "mainwindow/work_form.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QThread>
#include <QTime>
#include <QWindow>

#include "actions/cmd_register.h"
#include "actions/command_table.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/messages.h"
#include "compat/paths.h"
#include "compat/system_info.h"
#include "dialogs/dialog_font.h"
#include "imaging/image_library.h"
#include "mainwindow/splash_window.h"
#include "richtext/qt_image.h"
#include "dialogs/dialogs.h"
#include "dialogs/find_dialog.h"
#include "mainwindow/hot_keys.h"
#include "mainwindow/player_observer.h"
#include "mainwindow/posted_work.h"
#include "mainwindow/qt_desktop.h"
#include "mainwindow/qt_host.h"
#include "mainwindow/window_position.h"
#include "mainwindow/window_style.h"
#include "objects/edit_field.h"
#include "objects/colors.h"
#include "objects/folio_obj.h"
#include "pages/background.h"
#include "pages/page_list.h"
#include "objects/picture_loader.h"
#include "publication/builder.h"
#include "windows/window_manager.h"

namespace fs = std::filesystem;

namespace folio {

namespace {

// Converts through ToUtf8, so strings held in the program's own encoding reach Qt as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(ToUtf8(s)); }

// Esc given to the edit field that has the focus: a masked edit field whose
// changed text fails its mask takes its text back. True when one had it.
bool EscapeToEditField() {
  // Walks from the focus widget up through its parents, so Esc reaches an edit field even when
  // focus sits on a child inside it. Only the nearest edit field is asked.
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (auto* edit = qobject_cast<TFolioEditField*>(w)) return edit->EscapePressed();
  return false;
}

}  // namespace

TWorkForm::TWorkForm(QWidget* parent) : QMainWindow(parent) {
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The canvas is not stretched to the viewport; SizeWindow sizes it so it can be larger than the
  // client area and scroll.
  scroll_->setWidgetResizable(false);
  scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  canvas_ = new QWidget();
  scroll_->setWidget(canvas_);
  setCentralWidget(scroll_);
  // The viewport and canvas filters catch the first paint. The application-wide filter sees key
  // and mouse events for every widget, and eventFilter narrows these to this window's own widgets.
  scroll_->viewport()->installEventFilter(this);
  canvas_->installEventFilter(this);
  qApp->installEventFilter(this);
  idle_timer_.setInterval(1000);
  update_timer_.setInterval(1000);
  connect(&idle_timer_, &QTimer::timeout, this, [this] { IdleTimerTick(); });
  connect(&update_timer_, &QTimer::timeout, this, [this] { UpdateTimerTick(); });
  // The fallback makes DoFirstPaint run 300 ms after showing even if no paint event of the
  // viewport or canvas arrives.
  first_paint_fallback_.setSingleShot(true);
  first_paint_fallback_.setInterval(300);
  connect(&first_paint_fallback_, &QTimer::timeout, this, [this] { DoFirstPaint(); });
  host_ = std::make_unique<QtActionHost>(this);
  desktop_ = std::make_unique<QtDesktop>(this);
  RegisterMediaObjectKinds();
  media_backend_ = std::make_unique<QtMediaBackend>();
  // The mixer reads and sets the wave level through media_, which is created after it. The lambdas
  // only dereference media_ when they are called.
  mixer_ = std::make_unique<PulseMixer>([this] { return media_->List().WaveLevel(); },
                                        [this](uint32_t v) { media_->List().SetWaveLevel(v); });
  media_ = std::make_unique<MediaService>(*media_backend_, mixer_.get());
  media_->display_parent = [this] { return ClientArea(); };
  media_->page_area = [this] {
    return page_list_ ? QRect(PageAreaOffset(), page_list_->PageArea().size()) : QRect();
  };
  media_->List().report = [this](std::string_view op, const std::string& file) {
    if (observer_) observer_->MediaEvent(op, file);
  };
  // The window manager sees this window only through these callbacks: page area, client area,
  // full-screen style, whether a page is shown, key handling and event reports.
  WindowHost windows;
  windows.owner = this;
  windows.stage = this;
  windows.page_area = [this] {
    return page_list_ ? QRect(PageAreaOffset(), page_list_->PageArea().size()) : QRect();
  };
  windows.client_area = [this] { return ClientArea(); };
  windows.full_screen_style = [this] {
    // Only styles 1 and 3 count as full screen, and only while a runtime exists, as in LinkColor
    // and ShowMarquee.
    return session_.HasRuntime() && (Settings().window_style == 1 || Settings().window_style == 3);
  };
  windows.page_shown = [this](QWidget* owner) {
    TFolioBackground* bg = CurrentBackground();
    // A window belongs to the shown page when its owner is the current background itself or one of
    // its descendants.
    return bg && owner && (bg == owner || bg->isAncestorOf(owner));
  };
  windows.key = [this](QWidget* root, int key, Qt::KeyboardModifiers mods) {
    return HandleFloatingKey(root, key, mods);
  };
  windows.report = [this](std::string_view op, const std::string& name) {
    if (observer_) observer_->WindowEvent(op, name);
  };
  windows_ = std::make_unique<WindowManager>(std::move(windows));
  popups_ = std::make_unique<PopUps>(*this);
  media_->Cartoons().report = [this](std::string_view op, const std::string& file) {
    if (observer_) observer_->CartoonEvent(op, file);
  };
  movers_ = std::make_unique<ObjectMovers>();
  movers_->post_subroutine = [this](const std::string& name) {
    QueueAction(name, kSourceSubroutine, 0);
  };
  // The session calls this installer with a runtime, so a publication opened later gets the same
  // host, desktop, commands and services.
  session_.AddInstaller([this](Runtime& rt) { InstallInRuntime(rt); });
}

void TWorkForm::InstallInRuntime(Runtime& rt) {
  rt.SetHost(host_.get());
  rt.SetDesktop(desktop_.get());
  rt.Vars().SetHost(host_.get());
  // Variable changes flow back into NotifyVariable. Only the kEverywhere scope reaches objects on
  // every page; any other scope reaches only the current page.
  rt.Vars().Hooks().changed = [this](const std::string& name, const std::string& value,
                                     VarNotifyScope scope) {
    NotifyVariable(name, value, scope == VarNotifyScope::kEverywhere);
  };
  RegisterCoreCommandModules(rt);
  InstallMainWindowCommands(rt, this);
  media_->Install(rt);
  InstallWindowCommands(rt, *windows_);
  InstallPopupCommands(rt, *popups_);
  movers_->Install(rt);
}

// Callbacks into this window are cleared and the services are shut down before the page lists are
// deleted. The session is released last.
TWorkForm::~TWorkForm() {
  qApp->removeEventFilter(this);
  movers_->post_subroutine = nullptr;
  movers_->Shutdown();
  media_->List().report = nullptr;
  media_->Cartoons().report = nullptr;
  media_->Shutdown();
  windows_->Shutdown();
  // The pages and their objects go while the publication's runtime stands.
  for (TFOPageList* pl : canvas_->findChildren<TFOPageList*>()) {
    // Every page list still under the canvas is deleted here, including one that a switch handed
    // to deleteLater and that has not been freed yet.
    pl->SetStage(nullptr);
    delete pl;
  }
  page_list_ = nullptr;
  session_.Release();
}


QCursor TWorkForm::SlotCursor(int slot) const {
  // Slots 1, 2 and 3 hold the hotspot, application and drag cursors set by LoadCursors. Any other
  // slot gives the arrow.
  if (slot < 1 || slot > 3) return QCursor(Qt::ArrowCursor);
  return cursors_[slot];
}

// Quiet until the first page has been painted, and again once the window has finished closing.
bool TWorkForm::Quiet() const { return !first_paint_done_ || finished_; }

void TWorkForm::Post(std::function<void()> work) {
  // event() runs the StageWork later from the event loop of the thread that owns this window.
  QCoreApplication::postEvent(this, new StageWork(std::move(work)));
}

QPoint TWorkForm::PageAreaOffset() const {
  if (!page_list_) return {};
  // Maps the page area's corner from page-list coordinates into the viewport's, so the offset
  // follows both the page list's position and the scrolling.
  return page_list_->mapTo(ClientArea(), page_list_->PageArea().topLeft());
}

QColor TWorkForm::LinkColor() const {
  return session_.HasRuntime() ? ColorFromWin(Settings().link_color) : QColor(0, 0, 255);
}

// ---- splash and wait window ---------------------------------------------------

void TWorkForm::ShowSplash(const std::string& picture) {
  // Only one splash exists at a time; a second call keeps the first.
  if (splash_) return;
  PackagePictures source;
  source.SetPackage(&Pkg());
  QImage image;
  // A picture that is missing or fails to decode leaves a null image, and the splash still opens.
  if (std::optional<ImageBuffer> decoded = DecodeImage(source.Read(picture))) image = ToQImage(*decoded);
  splash_ = new SplashWindow(this, image, true, {}, DialogFont());
}

void TWorkForm::ScriptProgress(uint64_t read, uint64_t total) {
  if (!splash_ || total == 0) return;
  // Rounds to the nearest percent: read 1 of total 3 gives (100 + 1) / 3 = 33. A total of zero is
  // returned early, above, so there is no division by it.
  splash_->SetPosition(int((read * 100 + total / 2) / total));
}

void TWorkForm::CloseSplash() {
  if (!splash_) return;
  splash_->Finish();
  delete splash_;
}

bool TWorkForm::BeginProgress(int maximum) {
  // Returns whether this call opened the wait window. An open splash is reused as the progress
  // bar, and EndProgress closes it only if this call opened it.
  const bool open = !splash_;
  if (open) {
    const QString text = Q(LanguageStringOf(Settings(), "L_PLEASEWAIT"));
    splash_ = new SplashWindow(this, {}, false, text, DialogFont());
  }
  splash_->SetMaximum(maximum);
  splash_->SetPosition(0);
  return open;
}

void TWorkForm::StepProgress() {
  if (splash_) splash_->SetPosition(splash_->Position() + 1);
}

void TWorkForm::EndProgress(bool opened) {
  if (opened) CloseSplash();
}

void TWorkForm::BringIntoView(QWidget* obj) {
  if (!obj) return;
  obj->window()->activateWindow();
  if (!page_list_) return;
  // Only pages from index 1 up are searched. A widget found on none of them leaves the current
  // page as it is.
  for (int i = 1; i < page_list_->Count(); ++i)
    if (page_list_->Page(i)->isAncestorOf(obj)) {
      if (i != page_list_->PageIndex()) page_list_->GoToPage(i);
      return;
    }
}

bool TWorkForm::ShowMarquee() const {
  return session_.HasRuntime() && Settings().show_marquee;
}

std::string TWorkForm::AppTitle() const {
  if (!app_title_.empty()) return app_title_;
  // Without a set title, the executable's name without its extension is used: viewer.exe gives
  // viewer.
  return FromUtf8(fs::path(session_.Startup().exe_path).stem().string());
}

void TWorkForm::SetAppTitle(const std::string& title) {
  app_title_ = title;
  QGuiApplication::setApplicationDisplayName(Q(title));
}

QWidget* TWorkForm::ClientArea() const { return scroll_->viewport(); }

QRect TWorkForm::PageAreaOnScreen() const {
  if (!page_list_) return {};
  QRect area = page_list_->PageArea();
  return QRect(page_list_->mapToGlobal(area.topLeft()), area.size());
}

int TWorkForm::CurrentPageIndex() const { return page_list_ ? page_list_->PageIndex() : 0; }

std::string TWorkForm::CurrentPageName() const {
  if (!page_list_) return {};
  TFOPage* p = page_list_->Page(page_list_->PageIndex());
  return p ? p->Name() : std::string();
}

TFolioBackground* TWorkForm::CurrentBackground() const {
  return page_list_ ? page_list_->Background(page_list_->PageIndex()) : nullptr;
}

// ---- creation -------------------------------------------------------------------

int TWorkForm::DisplayColors() {
  QScreen* sc = QGuiApplication::primaryScreen();
  if (!sc) return 16777216;
  // Depths of 24 bits or more report 16777216 colours. Smaller depths report 2 to the power of the
  // depth: 16 gives 65536, and depth 0 is raised to 1, giving 2.
  return sc->depth() >= 24 ? 16777216 : (1 << std::max(1, sc->depth()));
}

bool TWorkForm::InstallFont(const std::string& path) {
  int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
  if (id < 0) return false;
  // The path is the key, so installing the same path twice keeps only the newer id for RemoveFont.
  fonts_[path] = id;
  return true;
}

void TWorkForm::RemoveFont(const std::string& path) {
  auto it = fonts_.find(path);
  if (it == fonts_.end()) return;
  QFontDatabase::removeApplicationFont(it->second);
  fonts_.erase(it);
}

void TWorkForm::ShowStartupError(const std::string& text) {
  hide();
  CloseSplash();
  if (session_.Switching()) QCoreApplication::processEvents();
  RunMessageDialog(nullptr, AppTitle(), text, Message(202));
  // The window stays hidden, and the exit code 1 is left for the caller after the message closes.
  exit_code_ = 1;
}

int TWorkForm::AskPassword(const std::string& password) {
  const PublicationSettings& s = Settings();
  PasswordTexts t;
  t.title = LanguageStringOf(s, "L_PWORDTITLE");
  t.message = LanguageStringOf(s, "L_PWORDMSG");
  t.prompt = LanguageStringOf(s, "L_PWORDPROMPT");
  t.error = LanguageStringOf(s, "L_PWORDERROR");
  t.ok = LanguageStringOf(s, "L_OK");
  t.cancel = LanguageStringOf(s, "L_CANCEL");
  t.error_picture = s.alert_box_image;
  return folio::AskPassword(this, t, password);
}

void TWorkForm::LoadCursors() {
  const PublicationSettings& s = Settings();
  Package& pkg = Pkg();
  // LocateFile codes 1 and 2 both give a readable path. With code 1, the extracted copy is deleted
  // once the pixmap has been read. Any other code, an empty name or an unreadable picture keeps
  // the fallback.
  auto load = [&pkg](const std::string& name, QCursor fallback) {
    if (name.empty()) return fallback;
    LocateResult r = pkg.LocateFile(name);
    QCursor c = fallback;
    if (r.code == 1 || r.code == 2) {
      QPixmap pm(QString::fromStdString(r.path));
      if (!pm.isNull()) c = QCursor(pm);
      if (r.code == 1) pkg.DeleteExtractedCopy(name);
    }
    return c;
  };
  cursors_[2] = load(s.app_cursor, QCursor(Qt::ArrowCursor));
  cursors_[1] = load(s.hotspot_cursor, QCursor(Qt::PointingHandCursor));
  cursors_[3] = load(s.drag_cursor, QCursor(Qt::ClosedHandCursor));
  // The application cursor in slot 2 becomes the window's default.
  setCursor(cursors_[2]);
}

void TWorkForm::PublicationBuilt() {
  const PublicationSettings& s = Settings();
  if (!s.title.empty()) SetAppTitle(s.title);
  setWindowTitle(Q(s.title.empty() ? AppTitle() : s.title));
  // Pictures come from this publication's package; none read before it
  // stays in the cache.
  pictures_.SetPackage(&Pkg());
  session_.Rt().Provide<PictureSource>(&pictures_);
  ClearPictureCache();
  SetDialogFont(s);

  // The pages: a new page list each time (a switch leaves the old one to be
  // freed once the running handlers have returned).
  page_list_ = new TFOPageList(canvas_);
  page_list_->SetStage(this);
  session_.Rt().Provide<TFOPageList>(page_list_);
  InstallPageListHooks();
  page_list_->Load(Model(), QPoint(0, 0));
  // The pages load at the origin and stay hidden until DoFirstPaint; SizeWindow then gives the
  // list its planned geometry and page area.
  page_list_->setVisible(false);
  SizeWindow();
}

void TWorkForm::PackageReady() {
  const PublicationSettings& s = Settings();
  LoadCursors();
  // A cache size of zero or less is raised to one.
  SetPictureCacheSize(std::max(1, s.cache_size));
  if (s.min_width > 0 || s.min_height > 0)
    setMinimumSize(std::max(0, s.min_width), std::max(0, s.min_height));
}

TWorkForm::CreateResult TWorkForm::Create(const StartupInfo& info) {
  creating_ = true;
  loading_ = true;
  first_paint_done_ = false;
  app_title_.clear();
  // On kError the exit code becomes 1; kQuit leaves it as it is. On both paths creating_ stays
  // true.
  switch (session_.Open(info)) {
    case Session::OpenResult::kError:
      exit_code_ = 1;
      return CreateResult::kError;
    case Session::OpenResult::kQuit: return CreateResult::kQuit;
    case Session::OpenResult::kOk: break;
  }
  // creating_ is cleared only after a successful open, so move and resize events during opening
  // publish no window variables.
  creating_ = false;
  page_list_->SetStartPage(session_.ChooseStartPage());
  Pkg().LoadPlugins();
  const ObjectNotice initialize = [](TFolioObj& o) { o.OnInitialize(); };
  // Objects on every page from index 1 up are initialised first, then those on the master
  // background, if there is at least one page.
  for (int i = 1; i < page_list_->Count(); ++i)
    page_list_->Background(i)->Notify(initialize, false);
  if (page_list_->Count() > 0) page_list_->MasterBackground()->Notify(initialize, false);
  return CreateResult::kOk;
}

void TWorkForm::InstallPageListHooks() {
  TFOPageList* pl = page_list_;
  // A page change stops the moving objects; the cartoons stand aside while
  // the page is redrawn.
  pl->change_begins_hook = [this](int) {
    movers_->StopAll();
    if (!cartoons_paused_) media_->Cartoons().PauseAll();
    // cartoons_paused_ pairs the two hooks, so the cartoons are paused once and resumed once even
    // if a second change begins before the first ends.
    cartoons_paused_ = true;
  };
  pl->change_ends_hook = [this] {
    if (cartoons_paused_) media_->Cartoons().ResumeAll();
    cartoons_paused_ = false;
  };
  pl->action_hook = [this](const std::string& text, int source, const std::string& name) {
    // Page exit actions run with page changes forbidden.
    RunPubAction(text, name, source == kSourcePageExit, source, kObjectTypePage);
  };
  pl->page_changed_hook = [this](int index, const std::string& name) {
    if (observer_) observer_->PageChanged(index, name);
    RestartIdleTimer();
    // If DoFirstPaint has not signalled yet, the first page change counts as the first paint. The
    // flag makes firstPaint fire only once.
    if (!first_paint_done_) {
      first_paint_done_ = true;
      emit firstPaint();
    }
  };
  // PAGECHANGEACTION can redirect a change: it finds the target's name in PageChangeName and may
  // rewrite it. An empty name cancels (-1). A name that gives no index above 0 cancels and sets
  // error 246. Otherwise the named page becomes the target. The variable is emptied afterwards
  // either way.
  pl->change_query_hook = [this](int target) -> int {
    const std::string& action = Settings().page_change_action;
    if (action.empty() || Aborting() || !page_list_ || !page_list_->IsValid(target))
      return target;
    Variables& vars = session_.Rt().Vars();
    vars.SetVariable("PageChangeName", page_list_->Page(target)->Name());
    RunPubAction(action, "PageChangeAction", true, 56);
    std::string name = vars.GetVariable("PageChangeName");
    vars.SetVariable("PageChangeName", "");
    if (name.empty() || !page_list_) return -1;
    int idx = page_list_->IndexOf(name);
    if (idx <= 0) {
      vars.SetLastError(Message(246));
      return -1;
    }
    return idx;
  };
  pl->request_hook = [this](int index, bool from_history) { RequestPage(index, from_history); };
  pl->subroutine_hook = [this](const std::string& name) {
    return RunSubroutine(session_.Rt(), name, 0);
  };
  pl->first_show_hook = [this] {
    if (!Settings().startup_action.empty())
      RunPubAction(Settings().startup_action, "StartupAction", false, kSourceStartup);
  };
  // Only movable windows without a title bar are dragged by their pages, and the hook goes on
  // every background, including index 0.
  if (DraggedByItsPages(Settings())) {
    for (int i = 0; i < pl->Count(); ++i)
      pl->Background(i)->SetMouseHook([this](TFolioBackground*, QMouseEvent* e) {
        if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
          // A left press only arms the drag. The first move after it hands the drag to the system,
          // and a release disarms it, so a click without motion never moves the window.
          drag_armed_ = true;
        } else if (e->type() == QEvent::MouseMove && drag_armed_) {
          drag_armed_ = false;
          if (QWindow* w = windowHandle()) w->startSystemMove();
        } else if (e->type() == QEvent::MouseButtonRelease) {
          drag_armed_ = false;
        }
      });
  }
}

// ---- geometry -------------------------------------------------------------------

void TWorkForm::SizeWindow() {
  const PublicationSettings& s = Settings();
  QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen();
  ScreenGeometry g;
  if (sc) {
    g.screen = sc->geometry();
    g.work = sc->availableGeometry();
  } else {
    g.screen = g.work = QRect(0, 0, 1024, 768);
  }
  FrameSize frame;
  // Decorations can only be measured once the window is shown; before that, the plan gets
  // zero-sized frames.
  if (isVisible()) {
    QRect fg = frameGeometry(), cg = geometry();
    frame = {cg.left() - fg.left(), cg.top() - fg.top(), fg.right() - cg.right(),
             fg.bottom() - cg.bottom()};
  }
  QSize shape;
  if (s.window_style == 2 && !s.shape_file.empty()) shape = PictureSize(s.shape_file);
  plan_ = PlanWindow(s, g, frame, shape);

  const Qt::WindowFlags flags = WindowFlagsFor(s, plan_);
  // setWindowFlags hides a visible window, so it is shown again. Comparing first avoids this when
  // the flags are unchanged.
  if (windowFlags() != flags) {
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (shown) show();
  }

  scroll_->setHorizontalScrollBarPolicy(plan_.scroll ? Qt::ScrollBarAsNeeded
                                                     : Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(plan_.scroll ? Qt::ScrollBarAsNeeded
                                                   : Qt::ScrollBarAlwaysOff);
  QPalette pal = scroll_->viewport()->palette();
  // Full-screen styles fill with BKNDCOLOR=, falling back to black; other styles use the
  // application palette's button colour.
  pal.setColor(QPalette::Window, plan_.full_screen ? ColorFromWin(s.background_color, Qt::black)
                                                   : QApplication::palette().color(QPalette::Button));
  scroll_->viewport()->setPalette(pal);
  scroll_->viewport()->setAutoFillBackground(true);
  canvas_->setPalette(pal);
  canvas_->setAutoFillBackground(true);

  const QSize client = plan_.client.size();
  // The canvas covers at least the client and the whole page list. A client of 800x600 with a page
  // list ending at 1023,767 gives 1024x768, so the scroll bars can reach every page pixel.
  canvas_->resize(std::max(client.width(), plan_.page_list.right() + 1),
                  std::max(client.height(), plan_.page_list.bottom() + 1));
  if (page_list_) {
    page_list_->setGeometry(plan_.page_list);
    page_list_->SetPageArea(plan_.page_area);
  }
  // Limits from an earlier fixed size are lifted so that setGeometry is not held to the old size.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setGeometry(plan_.client);
  // Full-screen, shaped and non-sizeable normal windows are fixed to the planned client size.
  if (plan_.full_screen || s.window_style == 2 || (s.window_style == 0 && !plan_.sizeable))
    setFixedSize(client);
  if (!s.window_reg_key.empty()) {
    const std::optional<QRect> r = RestoreWindowPosition(*this, s.window_reg_key, plan_.sizeable);
    // For a sizeable normal window, the restored size replaces the planned page-list rectangle in
    // plan_.
    if (r && s.window_style == 0 && plan_.sizeable && page_list_)
      plan_.page_list = QRect(QPoint(0, 0), r->size());
  }
  // moveEvent puts an unmovable window back at this remembered position.
  remembered_pos_ = pos();
}

// ---- showing --------------------------------------------------------------------

void TWorkForm::ShowPublication() {
  CloseSplash();
  if (!Switching() && page_list_) page_list_->setVisible(false);
  first_paint_pending_ = true;
  ApplyWindowShape(*this, Settings());
  // A screen saver that exits on input hides the cursor; CloseAndDestroy restores it under the
  // same condition.
  if (Mode() == RunMode::kSaverRunning && Settings().mouse_exit)
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
  if (plan_.full_screen && Settings().window_style == 1)
    showFullScreen();
  else
    show();
  remembered_pos_ = pos();
  // During a switch, the first paint runs at once. Otherwise it waits for the first paint event of
  // the viewport or canvas, or for the 300 ms fallback.
  if (Switching())
    DoFirstPaint();
  else
    first_paint_fallback_.start();
}

void TWorkForm::DoFirstPaint() {
  // A paint event, the fallback timer and a switch can all call this; first_paint_pending_ lets
  // only the first call through.
  if (!first_paint_pending_) return;
  first_paint_pending_ = false;
  first_paint_fallback_.stop();
  if (!Switching()) {
    QCoreApplication::processEvents();
    // Outside a switch, pending events are handled and a 150 ms wait passes before the pages
    // appear.
    host_->Wait(150, false, nullptr);
  }
  if (!page_list_) return;
  page_list_->show();
  loading_ = false;
  const PublicationSettings& s = Settings();
  if (s.use_update_timer) update_timer_.start();
  // RETURNTIME= is in seconds, at least one: 30 gives 30000 ms. The idle timer starts only with
  // auto return and a non-empty return action.
  idle_timer_.setInterval(std::max(1, s.return_time) * 1000);
  if (s.auto_return && !s.return_action.empty()) idle_timer_.start();
  const int index = page_list_->PageIndex();
  // Index 0 and invalid indexes show no page here.
  if (page_list_->IsValid(index) && index > 0) page_list_->ShowPage(index);
  if (!first_paint_done_) {
    first_paint_done_ = true;
    emit firstPaint();
  }
}

// ---- actions ----------------------------------------------------------------------

void TWorkForm::RunPubAction(const std::string& text, const std::string& name,
                             bool forbid_page_changes, int source_kind, int object_type) {
  session_.RunPublicationAction(text, name, forbid_page_changes, source_kind, object_type);
}

void TWorkForm::QueueAction(const std::string& text, int source_kind, int flag) {
  // Posted rather than run, so the action runs from the event loop after the current handler has
  // returned.
  QCoreApplication::postEvent(this, new PostedEvent(kMsgRunAction, text, source_kind, flag));
}

void TWorkForm::RequestPage(int index, bool from_history) {
  // Page requests are posted too; from_history travels as 1 or 0 in the second field.
  QCoreApplication::postEvent(this, new PostedEvent(kMsgGotoPage, {}, index, from_history ? 1 : 0));
}

bool TWorkForm::GoToPage(int index, bool user, bool from_history) {
  if (!page_list_) return false;
  bool ok = page_list_->GoToPage(index, user, from_history);
  // Every change attempt, successful or not, restarts the idle countdown.
  RestartIdleTimer();
  return ok;
}

void TWorkForm::NotifyVariable(const std::string& bracketed_name, const std::string& value,
                               bool all_pages) {
  // The observer and the floating windows always hear about the change. Page objects hear on every
  // page or only on the current one.
  if (observer_) observer_->VariableBroadcast(bracketed_name, value);
  windows_->NotifyVariable(bracketed_name, value);
  if (!page_list_) return;
  const ObjectNotice changed = [&](TFolioObj& o) { o.OnVarChanged(bracketed_name, value); };
  if (all_pages) {
    for (int i = 0; i < page_list_->Count(); ++i) page_list_->Background(i)->Notify(changed, false);
  } else if (TFolioBackground* bg = CurrentBackground()) {
    bg->Notify(changed, true);
  }
}

bool TWorkForm::event(QEvent* e) {
  if (e->type() == StageWork::Type()) {
    static_cast<StageWork*>(e)->work();
    return true;
  }
  if (auto* p = dynamic_cast<PostedEvent*>(e)) {
    switch (p->message) {
      case kMsgRunAction:
        // Queued actions are dropped while aborting.
        if (Aborting()) break;
        if (p->a == kSourceSubroutine) {
          // The flag is narrowed to 8 bits for the subroutine. A failed run sets error 240.
          if (!RunSubroutine(session_.Rt(), p->text, static_cast<uint8_t>(p->b)))
            session_.Rt().Vars().SetLastError(Message(240));
        } else {
          RunPubAction(p->text, "QueuedAction", p->b & kRunNoPageChange, p->a);
        }
        break;
      case kMsgActivation:
        // Pending events are handled before the activation or deactivation action runs; a equal to
        // 1 means deactivation.
        QCoreApplication::processEvents();
        if (p->a == 1)
          RunPubAction(Settings().deactivate_action, "DeactivateAction", false, 55);
        else
          RunPubAction(Settings().activate_action, "ActivateAction", false, 54);
        break;
      case kMsgGotoPage: GoToPage(p->a, true, p->b != 0); break;
    }
    return true;
  }
  if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) {
    // Activation actions start only after the first paint, and only when the matching action is
    // set. They are posted, so they run after Qt has finished the activation change.
    if (first_paint_done_ && !Aborting()) {
      const bool activate = e->type() == QEvent::WindowActivate;
      const std::string& a = activate ? Settings().activate_action
                                      : Settings().deactivate_action;
      if (!a.empty())
        QCoreApplication::postEvent(this, new PostedEvent(kMsgActivation, {}, activate ? 0 : 1, 0));
    }
  }
  return QMainWindow::event(e);
}

// ---- timers -------------------------------------------------------------------

void TWorkForm::RestartIdleTimer() {
  // Restarts only a running timer, so input never starts an idle timer that DoFirstPaint left off
  // or SuspendIdleAction stopped.
  if (idle_timer_.isActive()) idle_timer_.start();
}

void TWorkForm::IdleTimerTick() {
  RunPubAction(Settings().return_action, "ReturnAction", false, 57);
}

void TWorkForm::UpdateTimerTick() {
  // Passes the seconds since midnight to clock_.Tick, which names the clock variables to broadcast
  // to every page.
  const int now = QTime::currentTime().msecsSinceStartOfDay() / 1000;
  for (const char* name : clock_.Tick(now))
    NotifyVariable(name, session_.Rt().Vars().GetVariable(name), true);
}

// ---- keyboard and mouse -------------------------------------------------------

bool TWorkForm::HandleKey(int key, Qt::KeyboardModifiers mods) {
  const PublicationSettings& s = Settings();
  // In a screen saver that exits on input, any key closes the window.
  if (Mode() == RunMode::kSaverRunning && s.mouse_exit) {
    RequestClose(kShutdownWindows);
    return true;
  }
  if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
    if (EscapeToEditField()) return true;
    // Esc closes when ALLOWESC= is set or the mode is not normal, but only after a focused edit
    // field has declined it.
    if (s.allow_esc || Mode() != RunMode::kNormal) {
      RequestClose(kShutdownWindows);
      return true;
    }
    return false;
  }
  if (page_list_ && s.allow_page_up_down && mods == Qt::NoModifier &&
      (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home ||
       key == Qt::Key_End)) {
    const int cur = page_list_->PageIndex();
    const int last = page_list_->Count() - 1;
    // Home and End are left to a focused edit field, while Page Up and Page Down change page even
    // then. At page 3 with Count 5 (last 4), Page Down and End both request page 4. These keys are
    // consumed even when no page changes.
    const bool edit = IsEditWidget(QApplication::focusWidget());
    if (key == Qt::Key_PageUp && cur >= 2) RequestPage(cur - 1);
    if (key == Qt::Key_PageDown && cur < last) RequestPage(cur + 1);
    if (key == Qt::Key_Home && !edit && cur != 1 && last >= 1) RequestPage(1);
    if (key == Qt::Key_End && !edit && cur != last && last >= 1) RequestPage(last);
    return true;
  }
  // F1 is consumed whenever a help file is set.
  if (key == Qt::Key_F1 && !s.help_file.empty()) return true;  // help opens with the help issue
  return page_list_ && PressHotKey(*page_list_, key, mods);
}

bool TWorkForm::HandleFloatingKey(QWidget* root, int key, Qt::KeyboardModifiers mods) {
  if (!first_paint_done_ || Aborting()) return false;
  if (key == Qt::Key_Escape && mods == Qt::NoModifier) return EscapeToEditField();
  if (key == Qt::Key_F1 && !Settings().help_file.empty()) return true;  // as the main window
  return PressHotKeyIn(root, key, mods);
}

bool TWorkForm::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type t = e->type();
  // The first paint of the viewport or canvas schedules DoFirstPaint after the current paint, and
  // the paint event goes on unchanged.
  if ((watched == scroll_->viewport() || watched == canvas_) && t == QEvent::Paint &&
      first_paint_pending_ && !Switching()) {
    QTimer::singleShot(0, this, [this] { DoFirstPaint(); });
    return false;
  }
  const bool key = t == QEvent::KeyPress;
  const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
                     t == QEvent::MouseButtonDblClick || t == QEvent::MouseMove;
  if (!key && !mouse && t != QEvent::Wheel) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  // Events for other top-level windows pass through; the filter acts only on this window and its
  // descendants.
  if (!w || (w != this && !isAncestorOf(w))) return false;
  // While the host discards input, key, mouse and wheel events for this window are swallowed.
  if (host_->Discarding()) return true;
  if (t == QEvent::Wheel) return false;
  RestartIdleTimer();
  if (Mode() == RunMode::kSaverRunning && Settings().mouse_exit && mouse &&
      t != QEvent::MouseMove) {
    RequestClose(kShutdownWindows);
    return true;
  }
  // shortcuts_detached_ above zero turns keyboard handling off. Only Shift, Ctrl and Alt are kept
  // from the modifiers, so other modifier bits do not stop Esc from matching NoModifier.
  if (key && first_paint_done_ && !Aborting() && shortcuts_detached_ == 0) {
    auto* k = static_cast<QKeyEvent*>(e);
    return HandleKey(k->key(), k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                 Qt::AltModifier));
  }
  return false;
}

void TWorkForm::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  if (creating_ || !page_list_ || !page_list_->isVisible()) return;
  // An unmovable window is moved back. The resulting moveEvent passes through, because pos then
  // equals remembered_pos_.
  if (!plan_.movable && !Switching() && isVisible() && !isMinimized() && !isMaximized() &&
      pos() != remembered_pos_) {
    move(remembered_pos_);
    return;
  }
  // Window variables report the outer frame, not the client area.
  NotifyVariable("[WINDOWLEFT]", std::to_string(frameGeometry().left()), true);
  NotifyVariable("[WINDOWTOP]", std::to_string(frameGeometry().top()), true);
}

void TWorkForm::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  if (creating_ || !page_list_ || !page_list_->isVisible()) return;
  // A normal window with screen autosize makes the canvas, page list and page area follow the
  // viewport's size.
  if (Settings().window_style == 0 && Settings().screen_autosize) {
    QRect r(QPoint(0, 0), scroll_->viewport()->size());
    canvas_->resize(r.size());
    page_list_->setGeometry(r);
    page_list_->SetPageArea(r);
  }
  NotifyVariable("[WINDOWWIDTH]", std::to_string(frameGeometry().width()), true);
  NotifyVariable("[WINDOWHEIGHT]", std::to_string(frameGeometry().height()), true);
  NotifyVariable("[CLIENTWIDTH]", std::to_string(ClientArea()->width()), true);
  NotifyVariable("[CLIENTHEIGHT]", std::to_string(ClientArea()->height()), true);
  NotifyVariable("[WINDOWSTATE]", host_->ReadSystemVariable(SysVar::kWindowState), true);
}

void TWorkForm::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // Minimising is forwarded to the window manager only when WINDOWORDER= keeps the window on top.
  if (e->type() == QEvent::WindowStateChange && session_.HasRuntime() &&
      Settings().window_order == 1)
    windows_->MainWindowMinimized(isMinimized());
}

// ---- pop-ups ---------------------------------------------------------------------

void TWorkForm::EndHover() {
  // Releasing any mouse grab first lets the object under the cursor receive the Leave.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  QWidget* under = QApplication::widgetAt(QCursor::pos());
  for (QWidget* w = under; w && w != this; w = w->parentWidget())
    if (auto* obj = qobject_cast<TFolioObj*>(w)) {
      // Only the nearest object up the parent chain gets Leave, and only if it belongs to this
      // window.
      if (!isAncestorOf(obj)) break;
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(obj, &leave);
      break;
    }
}

void TWorkForm::SuspendIdleAction(bool suspend) {
  if (suspend) {
    // Suspensions nest. The first one records whether the timer was running and stops it; the last
    // resume restarts it only if it was running. Resumes without a matching suspend are ignored.
    if (idle_suspensions_++ == 0) {
      idle_was_running_ = idle_timer_.isActive();
      idle_timer_.stop();
    }
  } else if (idle_suspensions_ > 0 && --idle_suspensions_ == 0 && idle_was_running_) {
    idle_timer_.start();
  }
}

QImage TWorkForm::PageRendering(const QRect& screen_rect) {
  // Parts of screen_rect outside the client stay transparent. With the client at 100,100 and size
  // 800x600, a rect at 0,0 of size 200x200 copies client pixels 0,0 to 99,99 to image position
  // 100,100.
  QImage out(screen_rect.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QWidget* client = ClientArea();
  const QRect mine(client->mapToGlobal(QPoint(0, 0)), client->size());
  const QRect shared = mine.intersected(screen_rect);
  if (shared.isEmpty()) return out;
  const QPixmap drawn = client->grab(shared.translated(-mine.topLeft()));
  QPainter p(&out);
  p.drawPixmap(shared.topLeft() - screen_rect.topLeft(), drawn);
  return out;
}

bool TWorkForm::CloseOnAnyInput() const {
  return session_.HasRuntime() && Mode() == RunMode::kSaverRunning && Settings().mouse_exit;
}

const TransitionEnv* TWorkForm::PopupTransitions() const {
  return page_list_ ? &page_list_->Transitions() : nullptr;
}

void TWorkForm::PopupClosed(const PopupReport& report) {
  if (observer_) observer_->PopupClosed(report.kind, report.text, report.items, report.answer);
}

// ---- closing --------------------------------------------------------------------

void TWorkForm::RequestClose(int source) {
  if (finished_) return;
  shutdown_source_ = source;
  close();
}

bool TWorkForm::CloseQuery() {
  // Whether a shutdown action applies is decided before the session's query. If it applied, the
  // source afterwards goes back to kShutdownWindows.
  const bool asked_action = !Settings().shutdown_action.empty() && !Aborting();
  const bool allowed = session_.CloseQuery(shutdown_source_);
  if (asked_action) shutdown_source_ = kShutdownWindows;
  if (!allowed) return false;
  // loading_ is set again before every page's objects are told they are closing.
  loading_ = true;
  if (page_list_)
    for (int i = 0; i < page_list_->Count(); ++i)
      page_list_->Background(i)->Notify([](TFolioObj& o) { o.OnClosing(); }, false);
  return true;
}

void TWorkForm::PublicationClosing() {
  if (page_list_) page_list_->StopSlideShow();
  // A switch without CLOSEWINDOWS keeps free windows and closes only custom ones.
  windows_->Shutdown(keep_free_windows_ ? CloseGroup::kCustomOnly : CloseGroup::kAll);
  if (TFolioBackground* bg = CurrentBackground(); bg && page_list_ && page_list_->CurrentPage()) {
    const std::string exit = bg->exit_action;
    // The current page's exit action runs with page changes forbidden.
    if (!exit.empty()) RunPubAction(exit, CurrentPageName(), true, kSourcePageExit, kObjectTypePage);
  }
}

void TWorkForm::CloseAndDestroy() {
  // The position is saved first, while the window still has its geometry and the settings are
  // still readable.
  SaveWindowPosition(*this, Settings().window_reg_key);
  idle_timer_.stop();
  update_timer_.stop();
  first_paint_fallback_.stop();
  movers_->Drop();
  if (session_.HasRuntime()) CloseFindDialog(session_.Rt());
  if (Mode() == RunMode::kSaverRunning && Settings().mouse_exit)
    QGuiApplication::restoreOverrideCursor();
  // Destroy.
  ClearPictureCache();
  session_.Close();
}

void TWorkForm::closeEvent(QCloseEvent* e) {
  // Once the window has finished, every further close is accepted without asking again.
  if (finished_) {
    e->accept();
    return;
  }
  if (e->spontaneous()) {
    // The window's own Close command (title bar button, Alt+F4).
    if (plan_.close_disabled) {
      e->ignore();
      return;
    }
    shutdown_source_ = kShutdownCloseButton;
  }
  // A refused close resets the source, so the next close starts from kShutdownWindows.
  if (!CloseQuery()) {
    shutdown_source_ = kShutdownWindows;
    e->ignore();
    return;
  }
  movers_->Shutdown();
  media_->Shutdown();
  CloseAndDestroy();
  finished_ = true;
  exit_code_ = 0;
  e->accept();
  // The exit code 0 is set before the event loop is told to exit.
  QCoreApplication::exit(exit_code_);
}

void TWorkForm::RunFolio(const std::string& file_name, const std::string& options) {
  session_.Rt().Vars().SetLastError("");
  const std::string path = session_.ResolvePublication(file_name);
  if (path.empty()) {
    session_.Rt().Vars().SetLastError(ErrorText(2));
    return;
  }
  session_.BeginSwitch(ContainsText(options, "CLEARVARS"));
  // keep_free_windows_ holds only for the CloseQuery below and is cleared right after it.
  keep_free_windows_ = !ContainsText(options, "CLOSEWINDOWS");
  struct Done {
    Session& s;
    // EndSwitch runs on every return path, including a refused close and a failed open.
    ~Done() { s.EndSwitch(); }
  } done{session_};
  const bool allowed = CloseQuery();
  keep_free_windows_ = false;
  if (!allowed) return;
  CloseAndDestroy();
  if (page_list_) {
    // Handlers of the old pages may still be on the stack: free them later,
    // with the old publication's runtime once its runs have ended.
    TFOPageList* old = page_list_;
    old->hide();
    old->DetachHooks();
    old->deleteLater();
    page_list_ = nullptr;
  }
  // Old runtimes are released from the event loop, after the handlers now on the stack have
  // returned.
  QTimer::singleShot(0, this, [this] { session_.ReleaseRetiredRuntimes(); });
  // The old publication's shape is removed; ShowPublication applies the new one.
  clearMask();
  StartupInfo next = session_.Startup();
  next.package_path = path;
  CreateResult r = Create(next);
  // A failed open ends the application: quitting gives exit code 0, while an error keeps the 1
  // that Create set.
  if (r != CreateResult::kOk) {
    finished_ = true;
    if (r == CreateResult::kQuit) exit_code_ = 0;
    hide();
    QCoreApplication::exit(exit_code_);
    return;
  }
  ShowPublication();
}

}  // namespace folio
