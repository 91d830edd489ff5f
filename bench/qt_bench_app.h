// The application the benchmarks of the player need: one QApplication,
// offscreen unless a platform is set.
#pragma once

#include <cstdlib>

#include <QApplication>

namespace folio {

inline void EnsureBenchApp() {
  if (QApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace folio
