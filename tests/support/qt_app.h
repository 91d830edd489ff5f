// One QApplication for the whole test program (offscreen platform).
#pragma once

#include <cstdlib>

#include <QApplication>

namespace folio::testing {

inline void EnsureApp() {
  if (QApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "folio-test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace folio::testing
