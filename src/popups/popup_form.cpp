/*
 * Runs a pop-up's life. ShowAt places the window on the monitor's work area, calls Placed and
 * Shown around show(), then blocks in a nested QEventLoop while an application-wide event filter
 * decides what each input does. Finish records a result and quits that loop; the display timer,
 * the application's exit, loss of the foreground, hiding and the filter all end a showing through
 * it. A display time of -1 skips the wait and leaves a LeftPicture window holding the pop-up's
 * grabbed image. PictureUnder supplies what lies under a pop-up, from the screen or from the
 * stage's page rendering.
 */
#include "popups/popup_form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "popups/popup_layout.h"
#include "popups/popup_stage.h"

namespace folio {

namespace {

// Frameless, kept on top and never focused, so keys reach a pop-up only through the
// application-wide filter, not through the widget's own key events.
constexpr Qt::WindowFlags kPopupFlags = Qt::ToolTip | Qt::FramelessWindowHint |
                                        Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;

// Under these platforms no other application can take the foreground.
bool ForegroundCanChange() {
  const QString p = QGuiApplication::platformName();
  return p != "offscreen" && p != "minimal";
}

// What a pop-up shown for a moment (display time -1) leaves on the screen:
// its picture, until a repaint of the window under it reaches that area.
class LeftPicture : public QWidget {
 public:
  LeftPicture(QWidget* owner, const QRect& geometry, QPixmap picture)
      : QWidget(owner, kPopupFlags | Qt::WindowTransparentForInput), picture_(std::move(picture)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(geometry);
    owner_window_ = owner ? owner->window() : nullptr;
    // The filter sees every paint in the application and closes this window when a paint of the
    // owner's window overlaps it; WA_DeleteOnClose then deletes it.
    qApp->installEventFilter(this);
  }
  ~LeftPicture() override { qApp->removeEventFilter(this); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Paint || !owner_window_) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != owner_window_) return false;
    const QRect painted = static_cast<QPaintEvent*>(e)->rect();
    // The paint rectangle is local to the painted widget; mapping its corner to global coordinates
    // lets it be compared with this window's screen geometry.
    if (QRect(w->mapToGlobal(painted.topLeft()), painted.size()).intersects(geometry()))
      close();
    return false;
  }

 private:
  QPixmap picture_;
  QPointer<QWidget> owner_window_;
};

}  // namespace

QImage PictureUnder(PopupStage* stage, QWidget* owner, const QRect& screen_rect) {
  if (screen_rect.isEmpty()) return {};
  // A screen grab is tried only on xcb; a null grab or one of another size falls through to
  // drawing the page.
  if (QGuiApplication::platformName() == "xcb") {
    if (QScreen* screen = QGuiApplication::screenAt(screen_rect.center())) {
      const QPoint at = screen_rect.topLeft() - screen->geometry().topLeft();
      QPixmap shot = screen->grabWindow(0, at.x(), at.y(), screen_rect.width(), screen_rect.height());
      if (!shot.isNull() && shot.size() == screen_rect.size()) return shot.toImage();
    }
  }
  // Offscreen, Wayland: the screen cannot be read; the page can be drawn.
  QImage picture(screen_rect.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(owner ? owner->palette().color(QPalette::Window) : QColor(Qt::lightGray));
  if (stage) {
    const QImage page = stage->PageRendering(screen_rect);
    if (!page.isNull()) {
      QPainter p(&picture);
      p.drawImage(0, 0, page);
    }
  }
  return picture;
}

TPopUpPalette::TPopUpPalette(PopupStage* stage, QWidget* owner)
    : QWidget(owner, kPopupFlags), stage_(stage) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  setMinimumSize(25, 25);
  display_timer_.setSingleShot(true);
  // Each of these ends only a running showing, because Finish ignores calls when nothing is
  // waiting.
  connect(&display_timer_, &QTimer::timeout, this, [this] { Finish(kPopupCancel); });
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { Finish(kPopupCancel); });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    // On the offscreen and minimal platforms a change of application state is ignored.
    if (s != Qt::ApplicationActive && ForegroundCanChange()) Finish(kPopupCancel);
  });
}

TPopUpPalette::~TPopUpPalette() {
  // Removes the application filter if the widget is destroyed while a showing is still running.
  if (waiting_) qApp->removeEventFilter(this);
}

void TPopUpPalette::Finish(int result) {
  // Outside a showing nothing is recorded, so the hide() at the end of ShowAt, which comes after
  // waiting_ is cleared, leaves the result unchanged.
  if (!waiting_) return;
  result_ = result;
  // loop_ is still null between waiting_ being set and exec; a Finish in that gap only sets
  // result_, which ShowAt checks before exec, so the showing still ends.
  if (loop_) loop_->quit();
}

bool TPopUpPalette::PassesInput(QWidget*) const { return false; }

void TPopUpPalette::PopupKey(QKeyEvent*) { Finish(kPopupOk); }

void TPopUpPalette::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  Finish(kPopupCancel);
}

int TPopUpPalette::ShowAt(QPoint at) {
  // A second ShowAt during a showing, reached from a nested event, cancels the running one and
  // returns Cancel without showing again.
  if (waiting_) {
    Finish(kPopupCancel);
    return kPopupCancel;
  }
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  move(PlaceOnWorkArea(at, size(), work));
  Placed();
  show();
  Shown();
  // Display time -1: paint at once, let pending events run, copy the picture into a LeftPicture
  // and hide; no wait, and the result is always Ok.
  if (display_time_ == -1) {
    repaint();
    QCoreApplication::processEvents();
    LeavePicture();
    hide();
    return kPopupOk;
  }

  result_ = kPopupNone;
  waiting_ = true;
  reference_set_ = false;
  qApp->installEventFilter(this);
  if (stage_) stage_->SuspendIdleAction(true);
  if (display_time_ > 0) display_timer_.start(display_time_);
  // Runs on every exit from ShowAt after this point, undoing the filter, the timer, the
  // idle-action suspension and the waiting state.
  struct Restore {
    TPopUpPalette* self;
    ~Restore() {
      self->display_timer_.stop();
      qApp->removeEventFilter(self);
      self->waiting_ = false;
      self->loop_ = nullptr;
      if (self->stage_) self->stage_->SuspendIdleAction(false);
    }
  } restore{this};
  // The loop blocks until an event comes (nothing is polled); whatever ends
  // the showing quits it, and so does the application's exit.
  QEventLoop loop;
  loop_ = &loop;
  // exec is skipped when the window did not become visible or something already finished the
  // showing; no result at all then counts as Cancel.
  if (isVisible() && result_ == kPopupNone) loop.exec();
  if (result_ == kPopupNone) result_ = kPopupCancel;
  const int result = result_;
  loop_ = nullptr;
  waiting_ = false;
  hide();
  return result;
}

void TPopUpPalette::LeavePicture() {
  auto* left = new LeftPicture(parentWidget(), geometry(), grab());
  left->show();
}

bool TPopUpPalette::eventFilter(QObject* watched, QEvent* e) {
  if (!waiting_) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w) return false;  // the window's own copy of the event reaches its widget next
  // Inner controls that the subclass accepts get their input untouched; all other input, the
  // pop-up's own included, is judged below.
  if (w != this && isAncestorOf(w) && PassesInput(w)) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(e);
      // Middle and other buttons pass through without ending the showing.
      if (m->button() != Qt::LeftButton && m->button() != Qt::RightButton) return false;
      Finish(kPopupCancel);
      // Normally the click is swallowed; with close-on-any-input it also reaches the window under
      // it.
      return !close_on_any_input_;
    }
    case QEvent::MouseMove: {
      const QPoint global = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
      if (on_outside_move) on_outside_move(global);
      bool pass = false;
      if (close_on_any_input_) {
        // The first move only records a 2x2 box around the pointer; a later move outside it
        // cancels and passes through. Example: a first move at (100,100) gives the box
        // (99,99)-(100,100), so a move to (102,100) ends the showing. Moves are swallowed
        // otherwise.
        if (reference_set_ && !reference_.contains(global)) {
          Finish(kPopupCancel);
          pass = true;
        }
        reference_ = QRect(global - QPoint(1, 1), QSize(2, 2));
        reference_set_ = true;
      }
      return !pass;
    }
    case QEvent::ShortcutOverride:
      // Taken as a key: the publication's shortcuts never see it.
      e->accept();
      return true;
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      // With close-on-any-input every key cancels and passes on; otherwise Esc cancels and is
      // swallowed.
      if (k->key() == Qt::Key_Escape || close_on_any_input_) {
        Finish(kPopupCancel);
        return !close_on_any_input_;
      }
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        Finish(kPopupOk);
        return true;
      }
      if (k->key() == Qt::Key_Pause) return false;
      // A modifier pressed alone is swallowed before PopupKey, so pressing Shift or Ctrl does not
      // end the showing.
      if (k->key() == Qt::Key_Shift || k->key() == Qt::Key_Control || k->key() == Qt::Key_Alt ||
          k->key() == Qt::Key_Meta)
        return true;
      PopupKey(k);
      return true;
    }
    default: return false;
  }
}

}  // namespace folio
