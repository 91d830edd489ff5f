/*
 * Carries out the pointer, click and icon commands with Qt. Positions convert between global
 * screen coordinates and the page area widget. A click becomes a synthetic mouse event sent
 * straight to the widget under the cursor, and the window icon is set from image bytes.
 */
#include "mainwindow/qt_desktop.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "mainwindow/work_form.h"
#include "pages/page_list.h"

namespace folio {

QWidget* QtDesktop::PageAreaWidget() const {
  if (TFOPageList* pl = form_->PageList()) return pl;
  return form_;
}

void QtDesktop::PointerPosition(int* x, int* y) {
  QPoint p = QCursor::pos();
  if (QWidget* w = PageAreaWidget()) p = w->mapFromGlobal(p);
  *x = p.x();
  *y = p.y();
}

void QtDesktop::MovePointer(int x, int y) {
  QPoint p(x, y);
  if (QWidget* w = PageAreaWidget()) p = w->mapToGlobal(p);
  QCursor::setPos(p);
}

bool QtDesktop::LeftButton(bool down) {
  const QPoint global = QCursor::pos();
  QPointer<QWidget> target = QApplication::widgetAt(global);
  // With no application widget under the cursor, nothing is sent and the click reports failure.
  if (!target) return false;
  const QPointF local = target->mapFromGlobal(QPointF(global));
  // A press carries the left button in the buttons state; a release carries none, as a real
  // release does.
  QMouseEvent e(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local,
                QPointF(global), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(target, &e);
  return true;
}

bool QtDesktop::SetIcon(bool tray, const std::string& bytes, std::string* error) {
  if (tray) return true;  // no tray icon yet: nothing to change
  // Empty bytes clear the window icon rather than failing.
  if (bytes.empty()) {
    QApplication::setWindowIcon(QIcon());
    return true;
  }
  QPixmap pixmap;
  if (!pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                           static_cast<uint>(bytes.size()))) {
    // `error` may be null; the message is then dropped.
    if (error) *error = "Invalid icon or picture data.";
    return false;
  }
  QApplication::setWindowIcon(QIcon(pixmap));
  return true;
}

}  // namespace folio
