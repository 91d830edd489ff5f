// The show and move routines: every change of an object's visibility,
// position or size that happens on screen is composed off screen, then the
// objects of the page hear which rectangle was repainted.
#include <QImage>

#include "objects/folio_obj.h"
#include "objects/shapes.h"
#include "objects/surface.h"

namespace folio {
namespace {

// Whether the object's page is the one on screen (the master page counts
// while it is nested in the shown page).
bool OnScreen(const QWidget* obj, TObjectSurface* surface) {
  return surface && surface->isVisible() && obj->parentWidget() &&
         obj->parentWidget()->isVisible();
}

void Repainted(TObjectSurface* surface, const QRect& rect) {
  surface->update(rect);
  surface->ObjectsRepainted(rect);
}

void Moved(TFolioObj* obj) {
  obj->Deliver([](TFolioObj& o) { o.OnMoved(); });
}

}  // namespace

void ShowFolioObject(TFolioObj* obj, bool visible, const std::string& effect,
                     const std::string& speed) {
  if (!obj || obj->NeverShown()) return;
  TObjectSurface* surface = SurfaceOf(obj);
  if (!OnScreen(obj, surface)) {
    obj->SetVisibleState(visible);
    return;
  }
  const QRect rect = SurfaceRect(obj);
  const bool animate = !effect.empty() && !rect.isEmpty() && visible != obj->isVisible();
  QImage before;
  if (animate) before = surface->RenderRegion(rect);
  obj->SetVisibleState(visible);
  if (animate) {
    const QImage after = surface->RenderRegion(rect);
    if (!before.isNull() && !after.isNull())
      surface->PlayShowEffect(rect, effect, speed, before, after);
  }
  Repainted(surface, rect);
  Moved(obj);
}

void MoveFolioObject(TFolioObj* obj, int x, int y, int w, int h) {
  if (!obj || obj->NeverShown()) return;
  TObjectSurface* surface = SurfaceOf(obj);
  const QRect old_rect = SurfaceRect(obj);
  if (auto* line = qobject_cast<TFolioLine*>(obj)) {
    const int lw = line->LineWidth();
    if (w >= 0 || h >= 0) {
      // Resizing: the end points span the new rectangle, keeping the line's
      // direction.
      const QPoint a = line->StartPoint(), b = line->EndPoint();
      const int nw = w >= 0 ? w : std::abs(b.x() - a.x());
      const int nh = h >= 0 ? h : std::abs(b.y() - a.y());
      const QPoint tl(x + lw, y + lw);
      const QPoint sa(a.x() <= b.x() ? tl.x() : tl.x() + nw, a.y() <= b.y() ? tl.y() : tl.y() + nh);
      const QPoint sb(a.x() <= b.x() ? tl.x() + nw : tl.x(), a.y() <= b.y() ? tl.y() + nh : tl.y());
      line->SetEndPoints(sa, sb);
    } else {
      const QPoint delta = QPoint(x - lw, y - lw) - line->pos();
      line->SetEndPoints(line->StartPoint() + delta, line->EndPoint() + delta);
    }
  } else {
    obj->setGeometry(x, y, w >= 0 ? w : obj->width(), h >= 0 ? h : obj->height());
  }
  if (surface) Repainted(surface, old_rect | SurfaceRect(obj));
  Moved(obj);
}

}  // namespace folio
