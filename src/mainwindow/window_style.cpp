/*
 * Turns the publication's window style and the computed window plan into three things: Qt window
 * flags, a mask that cuts a shaped window out of its picture, and the rule for dragging the window
 * by its pages. The work form applies the flags while sizing the window, the shape when showing
 * it, and the drag rule when hooking up the page list.
 */
#include "mainwindow/window_style.h"

#include <QBitmap>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include "objects/colors.h"
#include "objects/picture_loader.h"
#include "publication/publication_model.h"

namespace folio {

Qt::WindowFlags WindowFlagsFor(const PublicationSettings& s, const WindowPlan& plan) {
  Qt::WindowFlags flags = Qt::Window;
  // Style 2 is shaped, so it stays frameless even when the plan marks it decorated.
  if (plan.full_screen || s.window_style == 2 || !plan.decorated) {
    flags |= Qt::FramelessWindowHint;
  } else {
    // CustomizeWindowHint shows only the buttons added below. For example, a plan with system_menu
    // and close_disabled gets a title bar and a system menu but no Close button.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (plan.system_menu) flags |= Qt::WindowSystemMenuHint;
    if (plan.min_button) flags |= Qt::WindowMinimizeButtonHint;
    if (plan.max_button) flags |= Qt::WindowMaximizeButtonHint;
    if (plan.system_menu && !plan.close_disabled) flags |= Qt::WindowCloseButtonHint;
  }
  if (s.window_order == 1) flags |= Qt::WindowStaysOnTopHint;
  if (s.window_order == 2) flags |= Qt::WindowStaysOnBottomHint;
  return flags;
}

void ApplyWindowShape(QWidget& window, const PublicationSettings& s) {
  if (s.window_style != 2 || s.shape_file.empty()) return;
  QImage img = LoadPicture(s.shape_file);
  if (img.isNull()) return;  // a rectangular window
  QBitmap mask;
  // An alpha channel takes precedence over SHAPETRANSCOLOR=. A picture with neither leaves the
  // window without a mask.
  if (img.hasAlphaChannel()) {
    mask = QBitmap::fromImage(img.createAlphaMask());
  } else if (s.shape_trans_color != kColorNone) {
    QColor c = ColorFromWin(s.shape_trans_color);
    // The pixels of the transparent colour are cut out of the window.
    mask = QBitmap::fromImage(img.createMaskFromColor(c.rgb(), Qt::MaskInColor));
  } else {
    return;
  }
  QRegion region(mask);
  window.setMask(region.intersected(QRect(0, 0, img.width() - 1, img.height() - 1)));
}

// Style 2 needs only the movable bit. Style 0 needs movable without title: props 4 qualifies,
// while props 5 (title plus movable) does not, since its title bar moves it.
bool DraggedByItsPages(const PublicationSettings& s) {
  return (s.window_style == 2 && (s.window_props & kPropMovable)) ||
         (s.window_style == 0 && (s.window_props & kPropMovable) &&
          !(s.window_props & kPropTitle));
}

}  // namespace folio
