// The main window's position kept in the registry under WINDOWREGKEY=
// (root\key\value): read back when the window is sized, written when the
// publication closes.
#pragma once

#include <optional>
#include <string>

#include <QRect>

class QWidget;

namespace folio {

// Moves (and, when `sizeable`, resizes) `window` to the position saved
// under `reg_key`, maximising it when it was saved maximised. Returns the
// geometry given to the window; nothing when no position was saved.
std::optional<QRect> RestoreWindowPosition(QWidget& window, const std::string& reg_key,
                                           bool sizeable);

// Saves the window's normal geometry and whether it is maximised under
// `reg_key`; nothing when the key is empty.
void SaveWindowPosition(const QWidget& window, const std::string& reg_key);

}  // namespace folio
