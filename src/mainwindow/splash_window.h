// The splash window: the package's picture with a progress bar while the
// publication is read, or, without a picture, the wait text ("please
// wait") with the bar, shown only when the work lasts. It stays at least
// 1.5 s with a picture; a wait that ends within 0.5 s never shows.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

namespace folio {

class SplashWindow : public QWidget {
 public:
  // A null picture gives the wait-text form; `with_picture` says which form
  // was asked (a picture that could not be read shows the wait text at once).
  SplashWindow(QWidget* owner, const QImage& picture, bool with_picture, const QString& wait_text,
               const QFont& font);

  void SetMaximum(int maximum);
  int Maximum() const { return bar_->maximum(); }
  void SetPosition(int position);
  int Position() const { return bar_->value(); }
  bool HasPicture() const { return !picture_.isNull(); }
  // Waits, letting events run, until the minimum time has passed; a shown
  // window then fills its bar and stays 100 ms more. The caller deletes it.
  void Finish();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void TimerFired();

  QImage picture_;
  QString wait_text_;
  QRect text_rect_;
  QProgressBar* bar_;
  QTimer timer_;
  QElapsedTimer created_;
  bool minimum_elapsed_ = false;
};

}  // namespace folio
