/*
 * Implements the polygon object. The constructor parses the points and picture settings,
 * ResolveImage substitutes variables into the file name and loads the picture, and BuildOutline
 * makes a path either from the picture's opaque pixels or from the points. That path serves both
 * drawing and hit testing. Both steps also run lazily on the first paint. Mouse presses outside
 * the outline go to whatever lies beneath, and that widget keeps receiving the moves and the
 * release until every button is up.
 */
#include "objects/polygon.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include "actions/command_table.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/number_read.h"
#include "objects/button_images.h"
#include "objects/colors.h"
#include "objects/picture_loader.h"
#include "publication/keywords.h"

namespace folio {

std::vector<QPoint> ParsePolygonPoints(std::string_view text) {
  std::vector<int> numbers;
  size_t start = 0;
  // wanted stays -1 until the count has been read. After that it holds twice the count, so a count
  // of zero or less stops the loop after the first number and gives no points.
  long long wanted = -1;
  // The <= also reads a trailing empty field after the last comma, which StrToIntDef turns into 0.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const int32_t n = StrToIntDef(text.substr(start, comma - start), 0);
    // Example: "3,0,0,10,0,5,8" sets wanted to 6 and yields the points (0,0), (10,0) and (5,8).
    if (wanted < 0) {
      wanted = n > 0 ? 2LL * n : 0;
    } else {
      numbers.push_back(n);
      if (static_cast<long long>(numbers.size()) >= wanted) break;
    }
    start = comma + 1;
  }
  std::vector<QPoint> points;
  points.reserve(numbers.size() / 2);
  // An odd number left over is dropped: "3,0,0,10" gives only (0,0).
  for (size_t i = 0; i + 1 < numbers.size(); i += 2) points.emplace_back(numbers[i], numbers[i + 1]);
  return points;
}

TFolioPolygon::TFolioPolygon(const ObjectDesc& desc, QWidget* parent) : TFolioDragObj(desc, parent) {
  SetFixedTransparency(true);
  points_ = ParsePolygonPoints(desc.Text(KW_POINTS));
  image_file_ = std::string(desc.Text(KW_FILENAME));
  trans_color_ = desc.Integer(KW_PICTTRANSCOLOR, int32_t(kWinColorDefault));
  use_image_region_ = desc.Integer(KW_PICTSTYLE, 0) == 1;
  // Without the key the opacity stays at 255.
  if (desc.Find(KW_OPACITYEX)) SetOpacity(desc.Integer(KW_OPACITYEX));
  setMouseTracking(true);
  // With no points the outline is built later, on page entry or on the first paint.
  if (!points_.empty()) BuildOutline();
}

void TFolioPolygon::SetOpacity(int opacity) {
  opacity_ = std::clamp(opacity, 1, 255);
  update();
}

void TFolioPolygon::ResolveImage() {
  resolved_once_ = true;
  // Variables are substituted only when the name contains a '['.
  resolved_ = image_file_.find('[') != std::string::npos ? SubstituteVariables(image_file_)
                                                        : image_file_;
  image_ = resolved_.empty() ? QImage() : LoadPicture(resolved_);
  // file_exists_ records whether a picture was decoded, not only whether the file exists.
  file_exists_ = !image_.isNull();
  update();
}

void TFolioPolygon::BuildOutline() {
  image_region_ok_ = false;
  region_ = QRegion();
  if (use_image_region_) {
    if (!resolved_once_) ResolveImage();
    if (file_exists_) {
      // When there is no transparent colour, the default one is used as the key, so the mask still
      // has a key colour to remove.
      const int32_t key = uint32_t(trans_color_) == kWinColorNone ? int32_t(kWinColorDefault)
                                                                   : trans_color_;
      const QImage keyed = KeyTransparentColor(image_, key);
      // Pixels of the key colour become transparent in the keyed copy and drop out of the alpha
      // mask, so the region covers only the remaining pixels.
      region_ = QRegion(QBitmap::fromImage(keyed.createAlphaMask()));
      // If every pixel was keyed out, the outline falls back to the points.
      if (!region_.isEmpty()) {
        image_region_ok_ = true;
        // The outline now comes from the picture alone, so the points are discarded and the widget
        // takes the picture's size.
        points_.clear();
        path_ = QPainterPath();
        path_.addRegion(region_);
        resize(image_.size());
        return;
      }
    }
  }
  std::vector<QPoint> pts = points_;
  if (pts.empty()) {
    // With no points, the widget's own four corners form the outline.
    const QRect r = rect();
    pts = {r.topLeft(), QPoint(r.right(), 0), r.bottomRight(), QPoint(0, r.bottom())};
  }
  QPolygon polygon;
  polygon.reserve(int(pts.size()));
  for (const QPoint& p : pts) polygon << p;
  path_ = QPainterPath();
  // Odd-even filling leaves the overlapping parts of a self-crossing outline unfilled.
  path_.setFillRule(Qt::OddEvenFill);
  path_.addPolygon(QPolygonF(polygon));
  path_.closeSubpath();
  const QRectF bounds = path_.boundingRect();
  // The widget spans from its own origin to the path's right and bottom, rounded up, and is at
  // least 1x1. Example: a path reaching x 10.2 and y 8 gives 11x8.
  const QSize size(std::max(1, int(std::ceil(bounds.right()))), std::max(1, int(std::ceil(bounds.bottom()))));
  if (size != this->size()) resize(size);
}

bool TFolioPolygon::Contains(const QPoint& pos) const {
  if (image_region_ok_) return region_.contains(pos);
  // Adding half a pixel tests the pixel's centre, so a pixel counts as inside when its centre lies
  // inside the path.
  if (!path_.isEmpty()) return path_.contains(QPointF(pos) + QPointF(0.5, 0.5));
  return rect().contains(pos);
}

bool TFolioPolygon::SetFileName(const std::string& name) {
  image_file_ = name;
  ResolveImage();
  // Only a picture-derived outline depends on the file, so the outline is rebuilt only then.
  if (use_image_region_) BuildOutline();
  return true;
}

void TFolioPolygon::KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) {
  // Refresh reloads the picture but leaves the outline as it is.
  if (id == cmd::kRefreshObject) {
    ResolveImage();
    return;
  }
  TFolioDragObj::KindCommand(id, p2, p3, rt);
}

void TFolioPolygon::OnVarChanged(const std::string& bracketed_name, const std::string&) {
  // The upper-cased file name must contain the changed variable's bracketed name; otherwise the
  // change is ignored.
  if (image_file_.find('[') == std::string::npos ||
      UpperCase(image_file_).find(bracketed_name) == std::string::npos)
    return;
  ResolveImage();
  if (use_image_region_) BuildOutline();
}

void TFolioPolygon::DrawShape(QPainter& p, const QRect&, double scale) {
  // Resolving and building on the first paint covers a polygon that has never been resolved or
  // outlined.
  if (!resolved_once_) ResolveImage();
  if (path_.isEmpty()) BuildOutline();
  p.save();
  // The path, region and image are all in unscaled own coordinates, so the painter is scaled
  // instead of them.
  p.scale(scale, scale);
  // A region outline is pixel-aligned and drawn without antialiasing; a point outline is smoothed.
  p.setRenderHint(QPainter::Antialiasing, !image_region_ok_);
  if (image_region_ok_) {
    p.setClipRegion(region_, Qt::IntersectClip);
    p.setOpacity(opacity_ / 255.0);
    p.drawImage(QPoint(0, 0), image_);
    p.setOpacity(1.0);
  } else {
    // With fill pattern 1 the path is not filled.
    if (FillPattern() != 1) {
      // Placing the brush origin at minus the page position anchors the fill pattern to the page
      // rather than to this widget.
      p.setBrushOrigin(-QPointF(PagePosition()));
      p.fillPath(path_, FillBrush(1.0));
    }
    if (file_exists_) {
      p.save();
      p.setClipPath(path_, Qt::IntersectClip);
      p.setOpacity(opacity_ / 255.0);
      // The transparent colour is keyed out on each paint; the stored image stays unkeyed.
      p.drawImage(QPoint(0, 0), KeyTransparentColor(image_, trans_color_));
      p.restore();
    }
  }
  if (HasOutline()) {
    QPen pen = OutlinePen(1.0);
    // A pen twice the line width is centred on the path, and clipping to the shape removes its
    // outer half, leaving exactly the line width inside the outline.
    if (LineWidth() > 1) {
      // Inside the outline: a pen twice as wide, clipped to the shape.
      pen.setWidth(2 * LineWidth());
      p.setClipPath(path_, Qt::IntersectClip);
    } else {
      pen.setWidth(1);  // a one-pixel outline needs no clipping
    }
    p.strokePath(path_, pen);
  }
  p.restore();
}

QWidget* TFolioPolygon::WidgetBelow(const QPoint& pos) const {
  // The point is mapped into the parent, and ObjectAt looks for another object there, skipping
  // this one.
  QWidget* parent = parentWidget();
  if (!parent) return nullptr;
  const QPoint in_parent = mapToParent(pos);
  QWidget* target = ObjectAt(parent, in_parent, this);
  if (!target) return parent;
  if (QWidget* inner = target->childAt(target->mapFrom(parent, in_parent))) return inner;
  return target;
}

void TFolioPolygon::Forward(QWidget* target, QMouseEvent* e) {
  const QPointF at = target->mapFromGlobal(e->globalPosition());
  // The copy keeps the button state and global position but recomputes the local position in the
  // target's coordinates.
  QMouseEvent copy(e->type(), at, e->globalPosition(), e->button(), e->buttons(), e->modifiers());
  QCoreApplication::sendEvent(target, &copy);
}

void TFolioPolygon::mousePressEvent(QMouseEvent* e) {
  if (!Contains(e->position().toPoint())) {
    // Outside the outline: what lies beneath takes the press, and the moves
    // and the release that follow.
    forward_to_ = WidgetBelow(e->position().toPoint());
    // With no parent the press is handled here as usual.
    if (forward_to_) {
      Forward(forward_to_, e);
      return;
    }
  }
  TFolioDragObj::mousePressEvent(e);
}

void TFolioPolygon::mouseMoveEvent(QMouseEvent* e) {
  if (forward_to_) {
    Forward(forward_to_, e);
    return;
  }
  // Without buttons held, entering and leaving follow the outline rather than the widget's
  // rectangle; leaving is not reported during a drag.
  if (e->buttons() == Qt::NoButton) {
    if (Contains(e->position().toPoint())) PointerEntered();
    else if (!Dragging()) PointerLeft();
  }
  TFolioDragObj::mouseMoveEvent(e);
}

void TFolioPolygon::mouseReleaseEvent(QMouseEvent* e) {
  if (forward_to_) {
    // The target is held in a local QPointer because forward_to_ may be cleared before sending. If
    // the target is deleted, the pointer becomes null and nothing is sent.
    QPointer<QWidget> target = forward_to_;
    // Forwarding ends only when no button remains held; while another button is still down, later
    // events keep going to the same target.
    if (e->buttons() == Qt::NoButton) forward_to_ = nullptr;
    if (target) Forward(target, e);
    return;
  }
  TFolioDragObj::mouseReleaseEvent(e);
}

void TFolioPolygon::enterEvent(QEnterEvent* e) {
  UpdateCursor();
  // The pointer counts as entered only when it comes in over the outline itself.
  if (Contains(e->position().toPoint())) PointerEntered();
}

void TFolioPolygon::leaveEvent(QEvent*) {
  // During a drag the pointer is not reported as leaving.
  if (!Dragging()) PointerLeft();
}

}  // namespace folio
