// The surface page objects stand on: the page background implements it.
// Objects find it among their ancestors to reach their Stage, to draw what
// their page shows off screen, to tell the page's objects what was
// repainted, and to play show effects.
#pragma once

#include <string>
#include <vector>

#include <QImage>
#include <QRect>
#include <QWidget>

class QPainter;

namespace folio {

class Stage;
class TFolioObj;

class TObjectSurface : public QWidget {
  Q_OBJECT

 public:
  explicit TObjectSurface(QWidget* parent = nullptr);
  ~TObjectSurface() override;

  // The player showing the surface; nullptr for none (a page on its own).
  Stage* GetStage() const { return stage_; }
  void SetStage(Stage* stage) { stage_ = stage; }

  // Top-level page objects in stacking order (bottom first).
  std::vector<TFolioObj*> Objects() const;

  // The part of the surface where the page is seen (its own coordinates):
  // objects outside it take no focus by Tab.
  virtual QRect VisibleArea() const { return rect(); }

  // What the surface shows over `rect` (its own coordinates), drawn off
  // screen; a null image when `rect` is empty.
  virtual QImage RenderRegion(const QRect& rect) const = 0;
  // `rect` (surface coordinates) was repainted off screen after an object was
  // moved, sized, shown or hidden: the page's objects hear
  // OnPageShown(true, rect).
  virtual void ObjectsRepainted(const QRect& rect) = 0;
  // Plays a show or hide effect over `rect` from `before` to `after` (both
  // the size of `rect`) and returns when the last frame is drawn.
  virtual void PlayShowEffect(const QRect& rect, const std::string& effect,
                              const std::string& speed, const QImage& before,
                              const QImage& after) = 0;

 protected:
  // Draws `objects` with their visible members, in order, at their positions
  // (the painter's origin at their parent's). Stops before `stop_at` when it
  // is met among them or their descendants and returns true then.
  static bool PaintObjects(QPainter& painter, const std::vector<TFolioObj*>& objects,
                           const QWidget* stop_at);

 private:
  Stage* stage_ = nullptr;
};

// The drawing surface of an object: the outermost surface it sits in (the
// page's own when the master page is nested in it), or nullptr.
TObjectSurface* SurfaceOf(const QWidget* obj);
// The object's rectangle in the coordinates of its surface.
QRect SurfaceRect(const QWidget* obj);

}  // namespace folio
