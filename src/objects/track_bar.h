// The track bar: drawn by the object itself (track, then thumb, each a
// picture or a push-button frame), its value bound to a variable; the
// changing action runs at once at every new value while the thumb is
// dragged, the change action once the change is complete.
#pragma once

#include <functional>
#include <string>

#include "objects/folio_obj.h"
#include "objects/track_geometry.h"

namespace folio {

class TFolioTrackBar : public TFolioObj {
  Q_OBJECT

 public:
  TFolioTrackBar(const ObjectDesc& desc, QWidget* parent);

  int Value() const { return value_; }
  // Clamps; when it differs: stores and, unless tracking, repaints and
  // runs Change.
  void SetValue(int value);
  int Minimum() const { return range_.minimum; }
  int Maximum() const { return range_.maximum; }
  void SetMinimum(int minimum);
  void SetMaximum(int maximum);
  bool Vertical() const { return vertical_; }
  const std::string& VarName() const { return var_name_; }
  int TrackWidth() const { return track_width_; }
  int TrackHeight() const { return track_height_; }
  int ThumbWidth() const { return thumb_width_; }
  int ThumbHeight() const { return thumb_height_; }
  bool Tracking() const { return tracking_; }
  // An owner (the media player) takes the change instead of the variable
  // and the change action.
  std::function<void(TFolioTrackBar*)> on_change;

  QRect ThumbRectNow() const;
  QRect TrackRectNow() const;

  void OnInitialize() override;
  void OnVarChanged(const std::string& bracketed_name, const std::string& value) override;
  void KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) override;
  void PaintObject(QPainter& painter, double scale) override;
  std::vector<std::string> FindActions() const override;

 protected:
  // At every new value while the thumb is dragged.
  virtual void Changing();
  // When a change is complete.
  virtual void Change();
  int CursorSlot() const override { return 1; }
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  TrackSizes Sizes() const;
  void Redraw();

  TrackRange range_;
  int value_ = 0;
  bool vertical_ = false;
  int track_width_ = 3, track_height_ = 3;
  int thumb_width_ = 10, thumb_height_ = 10;
  std::string thumb_image_, track_image_;
  int32_t thumb_trans_color_, track_trans_color_;
  std::string var_name_;
  int initial_value_ = 0;
  bool tracking_ = false;
  bool changing_running_ = false;
  int grab_ = 0;
  int value_at_press_ = 0;
};

}  // namespace folio
