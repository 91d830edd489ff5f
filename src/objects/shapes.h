// Drawn shapes with a geometry of their own: the ellipse, the rounded
// rectangle and the line. (The rectangle is the base object.)
#pragma once

#include <array>
#include <span>

#include <QPoint>
#include <QPolygon>

#include "objects/folio_obj.h"

namespace folio {

class TFolioCircle : public TFolioObj {
  Q_OBJECT
 public:
  TFolioCircle(const ObjectDesc& desc, QWidget* parent);

 protected:
  void DrawShape(QPainter& painter, const QRect& r, double scale) override;
};

class TFolioRoundRect : public TFolioObj {
  Q_OBJECT
 public:
  TFolioRoundRect(const ObjectDesc& desc, QWidget* parent);
  // Corner radius of a w x h shape: 10, reduced to half the shorter side.
  static double CornerRadius(double w, double h);

 protected:
  void DrawShape(QPainter& painter, const QRect& r, double scale) override;
};

class TFolioLine : public TFolioObj {
  Q_OBJECT
 public:
  // The end points of `desc` are taken in the parent's coordinates plus
  // `origin`; a line given no end points runs across its rectangle from the
  // top-left to the bottom-right corner.
  TFolioLine(const ObjectDesc& desc, QWidget* parent, QPoint origin = {});

  QPoint StartPoint() const { return start_; }  // parent coordinates
  QPoint EndPoint() const { return end_; }
  bool StartArrow() const { return start_arrow_; }
  bool EndArrow() const { return end_arrow_; }
  void SetEndPoints(QPoint start, QPoint end);
  void SetArrows(bool start, bool end);

  // The position and size of a line are those of the rectangle its end
  // points span.
  std::string Info(ObjectInfo which) const override;

  // The arrow triangle with its tip at `tip` for a line from `from` to `to`
  // (the start cap when `tip` is `from`), for a line width and scale.
  static QPolygon ArrowTriangle(QPoint from, QPoint to, bool at_start, int line_width,
                                double scale);
  // The window rectangle of a line between two points (parent coordinates).
  static QRect WindowRect(QPoint start, QPoint end, int line_width, bool start_arrow,
                          bool end_arrow);

 protected:
  void DrawShape(QPainter& painter, const QRect& r, double scale) override;
  void LineChanged() override;

 private:
  void UpdateGeometry();
  QPoint start_, end_;
  bool start_arrow_ = false;
  bool end_arrow_ = false;
};

// The rows of the ellipse, the line and the rounded rectangle.
std::span<const ObjectKindRow> ShapeKindRows();

}  // namespace folio
