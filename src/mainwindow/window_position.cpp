/*
 * Reads and writes the main window's saved position as a registry string value. The geometry
 * helpers split WINDOWREGKEY= into root, key and value, and parse, clamp and format the position
 * text. Restoring happens while the window is sized; saving happens when it closes.
 */
#include "mainwindow/window_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "compat/registry.h"
#include "mainwindow/window_geometry.h"

namespace folio {

namespace {

// An unknown or unparsable root name falls back to the current user's root, so reading and writing
// always use the same place.
compat::RegRoot RootOf(const RegistryPlace& place) {
  return compat::ParseRegRoot(place.root).value_or(compat::RegRoot::kCurrentUser);
}

}  // namespace

std::optional<QRect> RestoreWindowPosition(QWidget& window, const std::string& reg_key,
                                           bool sizeable) {
  const RegistryPlace place = SplitRegistryPlace(reg_key);
  compat::RegValue v;
  // Any non-zero result from the read means there is no saved value. The window then keeps its
  // geometry and the caller gets nothing.
  if (compat::Registry::Default().ReadValue(RootOf(place), place.key, place.value, &v) != 0)
    return std::nullopt;
  const SavedPosition saved = ParseSavedPosition(v.data);
  QScreen* sc = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  // The virtual desktop size bounds the saved left and top. Without any screen, a 1024x768 desktop
  // is assumed.
  const QSize desktop = sc ? sc->virtualSize() : QSize(1024, 768);
  const QRect r = ApplySavedPosition(window.geometry(), saved, sizeable, desktop);
  window.setGeometry(r);
  // The restored rectangle is set before the window is maximised.
  if (saved.maximised) window.setWindowState(window.windowState() | Qt::WindowMaximized);
  return r;
}

void SaveWindowPosition(const QWidget& window, const std::string& reg_key) {
  if (reg_key.empty()) return;
  const RegistryPlace place = SplitRegistryPlace(reg_key);
  const bool maximised = window.isMaximized();
  // When the window is maximised or minimised, its current geometry is not its normal one, so
  // normalGeometry is saved instead. Together with the flag, this lets a later restore size the
  // window first and then maximise it.
  const QRect normal = maximised || window.isMinimized() ? window.normalGeometry()
                                                         : window.geometry();
  compat::Registry::Default().WriteValue(
      RootOf(place), place.key, place.value,
      compat::RegValue::String(FormatSavedPosition(normal, maximised)));
}

}  // namespace folio
