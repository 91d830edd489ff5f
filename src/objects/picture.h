// The picture object: an image file drawn in one of seven paint modes, with
// a transparent colour, an opacity, a zoom, centring, high-quality
// resampling and panning with the mouse. Images come from the image cache.
#pragma once

#include <span>
#include <string>

#include <QImage>
#include <QPointer>
#include <QScrollBar>

#include "objects/folio_obj.h"
#include "objects/picture_layout.h"

namespace folio {

class TFolioPicture : public TFolioObj {
  Q_OBJECT

 public:
  TFolioPicture(const ObjectDesc& desc, QWidget* parent);
  ~TFolioPicture() override;

  bool FileExists() const { return file_exists_; }
  bool HasAlphaMask() const { return has_alpha_; }
  QSize ImageSize() const { return image_size_; }
  int PaintMode() const { return paint_mode_; }
  void SetPaintMode(int mode);
  int ZoomFactor() const { return zoom_; }
  // Absolute value, at least 10.
  void SetZoomFactor(int zoom);
  int Opacity() const { return opacity_; }
  void SetOpacity(int opacity);  // clamped to 1..255
  bool ScrollBars() const { return scroll_bars_; }
  // The scroll bars, while the picture scrolls and its page shows (null
  // when hidden or absent).
  QScrollBar* HorizontalBar() const { return hbar_; }
  QScrollBar* VerticalBar() const { return vbar_; }
  void SetScrollBars(bool on);
  bool MouseScrollable() const { return mouse_pan_; }
  QPoint PanOffset() const { return pan_; }
  bool Showing() const { return showing_; }
  // The picture is left out of a printed page (alpha or translucent).
  bool SkipWhenPrinting() const;

  std::string FileName() const override { return image_file_; }
  bool SetFileName(const std::string& name) override;
  std::string Info(ObjectInfo which) const override;
  void KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) override;
  void OnVarChanged(const std::string& bracketed_name, const std::string& value) override;
  void OnPageShown(bool repainted, const QRect& rect) override;
  void OnPageExit() override;
  void OnInitialize() override { UpdateTabStop(); }
  void OnMoved() override { UpdateTabStop(); }
  int CursorSlot() const override;

  // Draws the picture into `r` (fill, image, outline) at `scale`; `printer`
  // leaves out what a printed page does not show.
  void DrawPicture(QPainter& painter, const QRect& r, double scale, bool printer);

 protected:
  void DrawShape(QPainter& painter, const QRect& r, double scale) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;

 private:
  // The four-way cursor for panning, else the link or normal cursor.
  void ApplyCursor();
  void Resolve();
  void Layout();
  // Makes, places and sizes the scroll bars, or removes them.
  void LayoutScrollBars();
  // A scrolling picture is a tab stop while the focus marquee is on and it
  // lies in its page's visible area.
  void UpdateTabStop();
  void DropScrollBars();
  // Where the image is drawn: the client area inset by the line width, less
  // the scroll bars.
  QRect ViewRect(const QRect& outer, double scale) const;
  QPoint Offset() const;
  bool Keyed() const;
  QSize ZoomedSize() const;
  void DrawImage(QPainter& p, const QRect& target, const QRect& clip, int opacity, bool keyed);

  std::string image_file_;
  std::string resolved_;
  bool needs_resolve_ = true;
  bool file_exists_ = false;
  bool has_alpha_ = false;
  bool metafile_ = false;
  QSize image_size_;
  int paint_mode_ = kPaintNormal;
  int zoom_ = 100;
  int opacity_ = 255;
  uint32_t trans_color_;
  bool centered_ = false;
  bool resample_ = false;
  bool scroll_bars_ = false;
  bool mouse_pan_ = false;
  bool showing_ = false;
  bool pinned_ = false;
  // Panning: offsets, limits and the last pointer position.
  QPoint pan_;
  QPoint pan_limit_;
  QPoint press_;
  bool panning_ = false;
  QPointer<QScrollBar> hbar_;
  QPointer<QScrollBar> vbar_;
};

std::span<const ObjectKindRow> PictureKindRows();

}  // namespace folio
