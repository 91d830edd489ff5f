/*
 * Lists a surface's page objects, paints them in order with an optional object to stop before, and
 * finds the outermost surface an object sits in and the object's rectangle there.
 */
#include "objects/surface.h"

#include <QPainter>

#include "objects/folio_obj.h"

namespace folio {

TObjectSurface::TObjectSurface(QWidget* parent) : QWidget(parent) {}

TObjectSurface::~TObjectSurface() = default;

// Keeps only the direct children that are TFolioObj, in the order children() lists them.
std::vector<TFolioObj*> TObjectSurface::Objects() const {
  std::vector<TFolioObj*> out;
  for (QObject* o : children())
    if (auto* obj = qobject_cast<TFolioObj*>(o)) out.push_back(obj);
  return out;
}

bool TObjectSurface::PaintObjects(QPainter& painter, const std::vector<TFolioObj*>& objects,
                                  const QWidget* stop_at) {
  for (TFolioObj* obj : objects) {
    if (obj == stop_at) return true;
    // A hidden object is skipped, but when stop_at lies inside it the walk ends as if stopped.
    if (obj->isHidden()) {
      if (stop_at && obj->isAncestorOf(stop_at)) return true;
      continue;
    }
    painter.save();
    painter.translate(obj->pos());
    // PaintTo reports whether stop_at was met inside the object; save and restore keep one
    // object's translation from carrying over to the next.
    const bool stopped = obj->PaintTo(painter, stop_at);
    painter.restore();
    if (stopped) return true;
  }
  return false;
}

TObjectSurface* SurfaceOf(const QWidget* obj) {
  TObjectSurface* outer = nullptr;
  // Each surface found while climbing overwrites outer, so the last one, the outermost, wins; the
  // object itself is never tested.
  for (QWidget* w = obj ? obj->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* surface = qobject_cast<TObjectSurface*>(w)) outer = surface;
  return outer;
}

QRect SurfaceRect(const QWidget* obj) {
  TObjectSurface* surface = SurfaceOf(obj);
  // With no surface, the rectangle is the object's geometry in its parent's coordinates.
  if (!surface) return obj->geometry();
  return QRect(obj->mapTo(surface, QPoint(0, 0)), obj->size());
}

}  // namespace folio
