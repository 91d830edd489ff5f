// One QApplication for the whole test program (offscreen platform).
#pragma once

#include <cstdlib>

#include <QApplication>
#include <QElapsedTimer>

namespace folio::testing {

inline void EnsureApp() {
  if (QApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "folio-test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Lets events and timers run until `done` holds or `ms` have passed; the
// last answer of `done`.
template <class Pred>
bool RunEventsUntil(Pred done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

}  // namespace folio::testing
