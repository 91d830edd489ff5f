// Three small picture controls that dialogs, pop-ups and objects build on:
// a paint box that leaves all drawing to its owner, an image control for
// the dialog forms (tiled or centred, with a low-colour alternative), and a
// transparent image whose hint has its variables filled in when it shows.
#pragma once

#include <functional>
#include <string>

#include <QImage>
#include <QWidget>

namespace folio {

// Never erases its background: the owner's paint callback draws every
// pixel. Pointer enter and leave reach the owner too.
class TFolioPaintBox : public QWidget {
 public:
  explicit TFolioPaintBox(QWidget* parent = nullptr);

  std::function<void(QPainter&, const QRect&)> on_paint;
  std::function<void()> on_enter;
  std::function<void()> on_leave;
  std::function<void()> on_click;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
};

// The dialog forms' picture: centred at its own size, or tiled over the
// control. A low-colour picture, when given, stands in on displays of 256
// colours or fewer.
class TFolioImage : public QWidget {
 public:
  explicit TFolioImage(QWidget* parent = nullptr);

  void SetPicture(const QImage& picture);
  void SetLoResPicture(const QImage& picture) { lo_res_ = picture; update(); }
  const QImage& Picture() const { return picture_; }
  // Tiling turns the size-to-picture off.
  void SetTile(bool tile);
  bool Tile() const { return tile_; }
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool on);
  // The picture drawn: the low-colour one on a display of 8 bits or fewer.
  const QImage& Shown() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QImage picture_;
  QImage lo_res_;
  bool tile_ = false;
  bool auto_size_ = true;
};

// A transparent picture filling its parent's client area; its hint (code-page
// text) is read through `expand` (the publication's variables) each time it
// shows.
class TSpecialImage : public QWidget {
 public:
  explicit TSpecialImage(QWidget* parent = nullptr);

  void SetPicture(const QImage& picture) { picture_ = picture; update(); }
  const QImage& Picture() const { return picture_; }
  void SetHintTemplate(std::string hint) { hint_ = std::move(hint); }
  std::function<std::string(const std::string&)> expand;
  // The hint as it shows now.
  std::string HintText() const;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  QImage picture_;
  std::string hint_;
};

}  // namespace folio
