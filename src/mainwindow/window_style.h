// How the window style of the settings shows on the main window: its Qt
// window flags (frame, buttons, stacking), the shape cut out of a shaped
// window's picture, and whether the window is dragged by its pages.
#pragma once

#include <Qt>

#include "mainwindow/window_geometry.h"

class QWidget;

namespace folio {

struct PublicationSettings;

// Frameless for full-screen and shaped windows and for windows without
// decorations; otherwise a title bar with the buttons the plan allows (Close
// only with the system menu and when not disabled). WINDOWORDER= 1 keeps the
// window on top, 2 at the bottom.
Qt::WindowFlags WindowFlagsFor(const PublicationSettings& s, const WindowPlan& plan);

// A shaped window (style 2 with SHAPEFILE=) keeps the part of its picture
// that is opaque (alpha channel) or not SHAPETRANSCOLOR=; a picture that
// cannot be loaded, or has neither, leaves the window rectangular.
void ApplyWindowShape(QWidget& window, const PublicationSettings& s);

// A movable window without a title bar (a shaped one, or a normal one with
// no title) is dragged by pressing on its pages and moving.
bool DraggedByItsPages(const PublicationSettings& s);

}  // namespace folio
