/*
 * Maps each posted message to its own Qt event type. All three types are registered together on
 * the first call. Any code other than run-action and activation shares the page-change type.
 */
#include "mainwindow/posted_work.h"

namespace folio {

QEvent::Type PostedEvent::TypeOf(int message) {
  static const int base = QEvent::registerEventType();
  static const int act = QEvent::registerEventType();
  static const int page = QEvent::registerEventType();
  return static_cast<QEvent::Type>(message == kMsgRunAction   ? base
                                   : message == kMsgActivation ? act
                                                               : page);
}

QEvent::Type StageWork::Type() {
  static const int type = QEvent::registerEventType();
  return static_cast<QEvent::Type>(type);
}

}  // namespace folio
