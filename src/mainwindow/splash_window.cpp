/*
 * Shows a frameless, non-activating progress window while a publication is read. It holds either
 * the package picture or the wait text above a bar and is centred on the owner's screen. A
 * single-shot timer marks when the minimum time has passed. The timer and SetPosition show a
 * hidden window only while the bar is at most half full, so work near its end never pops it up.
 * Finish waits for the minimum, then shows the full bar briefly.
 */
#include "mainwindow/splash_window.h"

#include <algorithm>
#include <functional>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QThread>

namespace folio {
namespace {

// The starting bar range, kept until SetMaximum sets the real one.
constexpr int kPictureBar = 110;  // the bar's range while a script is read
constexpr int kProgressPanel = 35;
constexpr int kProgressBorder = 12;

// Lets events run for `ms`, in steps of 10 ms.
void Pause(int ms, const std::function<bool()>& done = {}) {
  QElapsedTimer t;
  t.start();
  // Stops early once `done` holds. Each step processes events for up to 10 ms, then sleeps 10 ms.
  while (t.elapsed() < ms && !(done && done())) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
}

}  // namespace

SplashWindow::SplashWindow(QWidget* owner, const QImage& picture, bool with_picture,
                           const QString& wait_text, const QFont& font)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      picture_(picture),
      wait_text_(wait_text) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_ShowWithoutActivating);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, kPictureBar);
  bar_->setTextVisible(false);
  const int frame = 3;
  if (!picture_.isNull()) {
    const int bar_height = 16;
    // A 3-pixel frame, a 3-pixel gap and a 16-pixel bar; e.g. a 400×300 picture gives a 406×325
    // window.
    resize(picture_.width() + 2 * frame, picture_.height() + bar_height + 2 * frame + 3);
    bar_->setGeometry(frame, picture_.height() + frame + 3, picture_.width(), bar_height);
  } else {
    setFont(font);
    const QFontMetrics fm(font);
    const QSize text = fm.size(0, wait_text_);
    // The message grows with text taller than 13 pixels from a 40-pixel base, and the window is at
    // least 260 wide; e.g. text 300 wide gives width 324.
    const int message_height = 40 + std::max(0, text.height() - 13);
    const int width = std::max(260, text.width() + 24);
    resize(width, message_height + kProgressPanel + 2 * frame);
    text_rect_ = QRect(frame, frame, width - 2 * frame, message_height);
    // The 16-pixel bar is centred vertically in the 35-pixel panel under the message, inset 12
    // pixels on each side.
    bar_->setGeometry(kProgressBorder, frame + message_height + (kProgressPanel - 16) / 2,
                      width - 2 * kProgressBorder, 16);
  }
  if (QScreen* s = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
    move(s->geometry().center() - rect().center());
  created_.start();
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { TimerFired(); });
  // With a picture the window shows at once and the minimum is 1.5 s. Without one there is no
  // minimum, and the 0.5 s timer only offers to show it.
  if (with_picture) {
    show();
    timer_.start(1500);
  } else {
    minimum_elapsed_ = true;
    timer_.start(500);
  }
}

void SplashWindow::TimerFired() {
  minimum_elapsed_ = true;
  // The half rule: e.g. at 60 of 110 the window stays hidden.
  if (!isVisible() && bar_->value() * 2 <= bar_->maximum()) show();
}

void SplashWindow::SetMaximum(int maximum) {
  bar_->setRange(0, std::max(1, maximum));
}

void SplashWindow::SetPosition(int position) {
  bar_->setValue(std::clamp(position, 0, bar_->maximum()));
  // Work that runs without letting events in still shows its wait window
  // once the wait has lasted.
  if (!isVisible() && created_.elapsed() >= 500 && bar_->value() * 2 <= bar_->maximum()) show();
  if (isVisible()) repaint();
}

void SplashWindow::Finish() {
  // Waits at most 2 s for the minimum; a wait-text window already has it, so this returns at once.
  Pause(2000, [this] { return minimum_elapsed_; });
  timer_.stop();
  if (!isVisible()) return;
  // A shown window ends with its bar full for 100 ms.
  bar_->setValue(bar_->maximum());
  repaint();
  Pause(100);
}

void SplashWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  p.setPen(palette().mid().color());
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (!picture_.isNull()) {
    p.drawImage(QPoint(3, 3), picture_);
    return;
  }
  p.setPen(palette().windowText().color());
  p.drawText(text_rect_, Qt::AlignCenter, wait_text_);
}

}  // namespace folio
