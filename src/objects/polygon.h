// The polygon: an outline from its points (or from the opaque part of its
// picture), filled, with its picture drawn inside at an opacity. Clicks and
// the pointer count only inside the outline; a click outside goes on to
// what lies beneath.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QPainterPath>
#include <QPointer>
#include <QRegion>

#include "objects/drag_obj.h"

namespace folio {

// POINTS=: the count, then x1, y1, x2, y2...; parsing stops after 2 x count
// numbers; a number that is not a whole number reads as 0; a count larger
// than the numbers given takes the pairs that are there.
std::vector<QPoint> ParsePolygonPoints(std::string_view text);

class TFolioPolygon : public TFolioDragObj {
  Q_OBJECT

 public:
  TFolioPolygon(const ObjectDesc& desc, QWidget* parent);

  const std::vector<QPoint>& Points() const { return points_; }
  int Opacity() const { return opacity_; }
  void SetOpacity(int opacity);  // clamped to 1..255
  bool FileExists() const { return file_exists_; }
  bool ImageRgnOK() const { return image_region_ok_; }
  // The pointer at `pos` (own coordinates) is over the polygon.
  bool Contains(const QPoint& pos) const;

  std::string FileName() const override { return image_file_; }
  bool SetFileName(const std::string& name) override;
  void KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) override;
  void OnVarChanged(const std::string& bracketed_name, const std::string& value) override;
  void OnPageEnter() override { BuildOutline(); }

 protected:
  void DrawShape(QPainter& painter, const QRect& r, double scale) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void BuildOutline();
  void ResolveImage();
  // What lies beneath the polygon at `pos` (own coordinates): the object
  // there (its inner control when one lies there), else the page.
  QWidget* WidgetBelow(const QPoint& pos) const;
  // Sends a copy of a mouse event to `target`, at the same place on screen.
  static void Forward(QWidget* target, QMouseEvent* e);

  std::vector<QPoint> points_;
  std::string image_file_;
  std::string resolved_;
  QImage image_;
  int32_t trans_color_;
  int opacity_ = 255;
  bool use_image_region_ = false;
  bool image_region_ok_ = false;
  bool file_exists_ = false;
  bool resolved_once_ = false;
  QPainterPath path_;
  QRegion region_;  // the picture's opaque area, when it is the outline
  QPointer<QWidget> forward_to_;  // receives a press's moves and release
};

}  // namespace folio
