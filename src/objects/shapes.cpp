/*
 * Draws the simple shape objects and registers their kinds. Ellipses and rounded rectangles fill
 * and outline an inset rectangle anchored at pixel centres. Lines keep their two end points in
 * parent coordinates and size their own widget to hold the line and any arrowheads. The kind table
 * maps each kind to its factory and gives polygons their click and right-click action keywords.
 */
#include "objects/shapes.h"

#include "objects/polygon.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "objects/colors.h"
#include "objects/kind_registry.h"
#include "publication/keywords.h"

namespace folio {
namespace {

// The rectangle of ellipses and rounded rectangles: right and bottom edges
// in by one, and by half the line width on every side for thick outlines.
// Coordinates are pixel centres (the painter is moved by half a pixel).
QRectF ShapeRect(const QRect& r, int line_width, bool outlined) {
  // Example: r 0,0 100x50 gives 99x49; an outlined shape with line width 4 or 5 (half is 2)
  // becomes 2,2 95x45.
  QRectF s(r.left(), r.top(), r.width() - 1, r.height() - 1);
  if (outlined && line_width > 1) {
    // The integer division happens before the value is converted to double, so odd widths lose
    // their half.
    const double half = line_width / 2;  // integer halving
    s.adjust(half, half, -half, -half);
  }
  return s;
}

}  // namespace

// ---- ellipse --------------------------------------------------------------

TFolioCircle::TFolioCircle(const ObjectDesc& desc, QWidget* parent) : TFolioObj(desc, parent) {
  SetFixedTransparency(true);
}

void TFolioCircle::DrawShape(QPainter& painter, const QRect& r, double scale) {
  const int lw = ScaledLineWidth(scale);
  const QRectF s = ShapeRect(r, lw, HasOutline());
  // A shape too small to have an inside after the inset draws nothing.
  if (s.width() <= 0 || s.height() <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  // Shifting by half a pixel puts the rectangle's edges on pixel centres, so a one-pixel outline
  // covers whole pixels.
  painter.translate(0.5, 0.5);
  const QPoint page = PagePosition();
  // The brush origin is the page origin at this scale, less the half-pixel shift, so fill patterns
  // line up with other objects on the page.
  painter.setBrushOrigin(QPointF(-page.x() * scale - 0.5, -page.y() * scale - 0.5));
  painter.setPen(HasOutline() ? OutlinePen(scale) : QPen(Qt::NoPen));
  painter.setBrush(FillBrush(scale));
  painter.drawEllipse(s);
  painter.restore();
}

// ---- rounded rectangle ----------------------------------------------------

TFolioRoundRect::TFolioRoundRect(const ObjectDesc& desc, QWidget* parent)
    : TFolioObj(desc, parent) {
  SetFixedTransparency(true);
}

double TFolioRoundRect::CornerRadius(double w, double h) {
  // Example: a 15x12 shape gets radius min(10, 7.5, 6) = 6; any shape large enough gets 10.
  return std::max(0.0, std::min({10.0, w / 2, h / 2}));
}

void TFolioRoundRect::DrawShape(QPainter& painter, const QRect& r, double scale) {
  const int lw = ScaledLineWidth(scale);
  const QRectF s = ShapeRect(r, lw, HasOutline());
  if (s.width() <= 0 || s.height() <= 0) return;
  // A scale of zero or less gives square corners.
  const double radius = CornerRadius(s.width(), s.height()) * (scale > 0 ? 1.0 : 0.0);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.translate(0.5, 0.5);
  const QPoint page = PagePosition();
  painter.setBrushOrigin(QPointF(-page.x() * scale - 0.5, -page.y() * scale - 0.5));
  painter.setPen(HasOutline() ? OutlinePen(scale) : QPen(Qt::NoPen));
  painter.setBrush(FillBrush(scale));
  painter.drawRoundedRect(s, radius, radius);
  painter.restore();
}

// ---- line -----------------------------------------------------------------

TFolioLine::TFolioLine(const ObjectDesc& desc, QWidget* parent, QPoint origin)
    : TFolioObj(desc, parent) {
  SetFixedTransparency(true);
  start_arrow_ = desc.arrow_start;
  end_arrow_ = desc.arrow_end;
  if (desc.has_points) {
    // Explicit points are moved by the origin as they are; otherwise the line runs from x,y to the
    // bottom-right corner, and a negative width or height counts as 0.
    start_ = QPoint(desc.x1, desc.y1) + origin;
    end_ = QPoint(desc.x2, desc.y2) + origin;
  } else {
    start_ = QPoint(desc.x, desc.y) + origin;
    end_ = QPoint(desc.x + std::max(0, desc.w), desc.y + std::max(0, desc.h)) + origin;
  }
  UpdateGeometry();
}

std::string TFolioLine::Info(ObjectInfo which) const {
  // Positions and sizes describe the bounding box of the end points, not the widget, which also
  // holds the line width and the arrowheads.
  const QPoint top_left(std::min(start_.x(), end_.x()), std::min(start_.y(), end_.y()));
  // This difference converts parent coordinates into page coordinates.
  const QPoint to_page = PagePosition() - pos();
  switch (which) {
    case ObjectInfo::kLeft: return std::to_string(top_left.x());
    case ObjectInfo::kTop: return std::to_string(top_left.y());
    case ObjectInfo::kWidth: return std::to_string(std::abs(end_.x() - start_.x()));
    case ObjectInfo::kHeight: return std::to_string(std::abs(end_.y() - start_.y()));
    case ObjectInfo::kAbsLeft: return std::to_string(top_left.x() + to_page.x());
    case ObjectInfo::kAbsTop: return std::to_string(top_left.y() + to_page.y());
    default: return TFolioObj::Info(which);
  }
}

void TFolioLine::SetEndPoints(QPoint start, QPoint end) {
  start_ = start;
  end_ = end;
  UpdateGeometry();
}

void TFolioLine::SetArrows(bool start, bool end) {
  // Unchanged arrows leave the geometry alone.
  if (start == start_arrow_ && end == end_arrow_) return;
  start_arrow_ = start;
  end_arrow_ = end;
  UpdateGeometry();
}

void TFolioLine::LineChanged() { UpdateGeometry(); }

QPolygon TFolioLine::ArrowTriangle(QPoint from, QPoint to, bool at_start, int line_width,
                                   double scale) {
  // a is both the arrow's length and its base width. Example: line width 1 at scale 1 gives a = 8,
  // and r = sqrt(16 + 64) ≈ 8.94 reaches the base corners at atan(0.5) either side of the axis.
  const double a = std::round(4.0 * (std::max(1, line_width) + 1) * scale);
  const int dx = to.x() - from.x();
  const int dy = to.y() - from.y();
  // A vertical line has no arctangent, so it is given a quarter turn pointing down.
  double phi = dx == 0 ? M_PI / 2 : std::atan(double(dy) / double(dx));
  // The start arrow points away from the end, the end arrow away from the
  // start: the base lies towards the other end.
  bool reverse;
  if (at_start)
    reverse = to.x() < from.x() || (dx == 0 && to.y() < from.y());
  else
    reverse = from.x() < to.x() || (dx == 0 && from.y() < to.y());
  // The arctangent always points towards +x, so it is turned by half a turn when the other end
  // lies the other way. Example: start (0,0) and end (-10,0) give phi = π for the start arrow,
  // with its base near x -8.
  if (reverse) phi += M_PI;
  const QPoint tip = at_start ? from : to;
  const double beta = std::atan(0.5);
  const double r = std::sqrt(a * a / 4 + a * a);
  auto at = [&](double angle) {
    return QPoint(int(std::lround(tip.x() + r * std::cos(angle))),
                  int(std::lround(tip.y() + r * std::sin(angle))));
  };
  return QPolygon({tip, at(phi + beta), at(phi - beta)});
}

QRect TFolioLine::WindowRect(QPoint start, QPoint end, int line_width, bool start_arrow,
                             bool end_arrow) {
  // h is half the line width, at least 1.
  const int h = std::max(1, line_width / 2);
  const int left = std::min(start.x(), end.x());
  const int top = std::min(start.y(), end.y());
  const int w = std::abs(end.x() - start.x());
  const int hh = std::abs(end.y() - start.y());
  QRect rect;
  // A horizontal line gets a window 2h tall. A thin line starts at the line; a thick one is
  // centred on it: with line width 6, h = 3 gives top - 3 and height 6.
  if (start.y() == end.y()) {
    rect = line_width <= 1 ? QRect(left, top, w, 2 * h) : QRect(left, top - h, w, 2 * h);
  } else if (start.x() == end.x()) {
    rect = line_width <= 1 ? QRect(left, top, 2 * h, hh) : QRect(left - h, top, 2 * h, hh);
  } else {
    // A slanted line is padded by h on every side.
    rect = QRect(left - h, top - h, w + 2 * h, hh + 2 * h);
  }
  // The arrowheads are taken at scale 1, the scale of the window's own coordinates.
  if (start_arrow) rect |= ArrowTriangle(start, end, true, line_width, 1.0).boundingRect();
  if (end_arrow) rect |= ArrowTriangle(start, end, false, line_width, 1.0).boundingRect();
  return rect;
}

void TFolioLine::UpdateGeometry() {
  // The end points are in parent coordinates, so the window rect computed from them is set
  // directly as the widget's geometry.
  setGeometry(WindowRect(start_, end_, LineWidth(), start_arrow_, end_arrow_));
  update();
}

void TFolioLine::DrawShape(QPainter& painter, const QRect&, double scale) {
  // local turns parent coordinates into widget coordinates and then applies the drawing scale.
  const QPoint origin = geometry().topLeft();
  auto local = [&](QPoint p) {
    return QPoint(int(std::lround((p.x() - origin.x()) * scale)),
                  int(std::lround((p.y() - origin.y()) * scale)));
  };
  const QPoint a = local(start_);
  const QPoint b = local(end_);
  const QColor color = ColorFromWin(LineColor());
  const bool straight = a.x() == b.x() || a.y() == b.y();
  painter.save();
  // Horizontal and vertical lines without arrows stay crisp; slanted lines and arrowheads are
  // antialiased.
  painter.setRenderHint(QPainter::Antialiasing, !straight || start_arrow_ || end_arrow_);
  QPen pen = OutlinePen(scale);
  pen.setWidth(std::max(1, ScaledLineWidth(scale)));
  painter.setPen(pen);
  QPointF from = a, to = b;
  QPolygon head_start, head_end;
  if (start_arrow_) {
    head_start = ArrowTriangle(a, b, true, LineWidth(), scale);
    // The line stops at the middle of the arrow's base, so a thick pen does not poke past the tip.
    from = QPointF(head_start[1] + head_start[2]) / 2.0;
  }
  if (end_arrow_) {
    head_end = ArrowTriangle(a, b, false, LineWidth(), scale);
    to = QPointF(head_end[1] + head_end[2]) / 2.0;
  }
  painter.drawLine(from, to);
  // Arrowheads are filled with the line colour and edged with a one-pixel pen.
  painter.setPen(QPen(color, 1));
  painter.setBrush(color);
  if (start_arrow_) painter.drawPolygon(head_start);
  if (end_arrow_) painter.drawPolygon(head_end);
  painter.restore();
}

// ---- kinds ----------------------------------------------------------------

namespace {

TFolioObj* CreateLine(const ObjectDesc& desc, QWidget* parent, QPoint origin) {
  // The end points take the origin.
  return new TFolioLine(desc, parent, origin);
}

// Each row ties an object kind to its factory; only the polygon row names action keywords for
// clicks.
constexpr ObjectKindRow kShapeKinds[] = {
    {.kind = ObjectKind::kEllipse, .create = CreatePlaced<TFolioCircle>},
    {.kind = ObjectKind::kLine, .create = CreateLine},
    {.kind = ObjectKind::kRoundRect, .create = CreatePlaced<TFolioRoundRect>},
    {.kind = ObjectKind::kPolygon,
     .create = CreatePlaced<TFolioPolygon>,
     .click_keyword = KW_OBJACTION,
     .right_click_keyword = KW_OBJRACTION},
};

}  // namespace

// The span covers the whole static table.
std::span<const ObjectKindRow> ShapeKindRows() { return kShapeKinds; }

}  // namespace folio
