/*
 * Implements the page background widget. It paints the page colour, a gradient or a wallpaper over
 * the page area, then paints or renders this page's objects with a master page's objects beneath
 * them. The master page is a separate widget that may be hosted as a child; show_master_page_
 * decides whether its objects are painted, searched and notified along with this page's. PaintInto
 * is the single painting path behind PaintPage, PaintBelow and the image renders, and it can stop
 * at a given object.
 */
#include "pages/background.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include "objects/groups.h"
#include "objects/picture_loader.h"
#include "pages/transition_player.h"
#include "publication/publication_model.h"

namespace folio {

TFolioBackground::TFolioBackground(QWidget* parent) : TObjectSurface(parent) {
  setFocusPolicy(Qt::NoFocus);
}

TFolioBackground::~TFolioBackground() = default;

void TFolioBackground::ApplyPage(const PageDesc& page) {
  BackgroundLook look;
  look.color = page.color;
  look.style = page.style;
  look.gradient1 = page.gradient1;
  look.gradient2 = page.gradient2;
  look.gradient_dir = page.gradient_dir;
  look.wallpaper = page.wallpaper;
  look.wallpaper_style = page.wallpaper_style;
  SetLook(look);
  show_master_page_ = page.show_master_page;
  has_palette_ = page.has_palette;
  // Palette entries keep only their low 24 colour bits.
  if (has_palette_)
    for (size_t i = 0; i < palette_.entries.size(); ++i)
      palette_.entries[i] = uint32_t(page.palette[i]) & 0xFFFFFF;
  effect_name = page.effect;
  effect_options = page.effect_options;
  enter_action = page.enter_action;
  exit_action = page.exit_action;
}

void TFolioBackground::SetLook(const BackgroundLook& look) {
  if (look == look_) return;
  look_ = look;
  update();
}

bool TFolioBackground::HostsMasterPage() const {
  // True only when the master page is a different widget placed as this background's child; its
  // objects must then be offset by its position.
  return master_page_ && master_page_ != this && master_page_->parentWidget() == this;
}

void TFolioBackground::SetPageArea(const QRect& area) {
  if (area == page_area_) return;
  // An empty page area means the whole widget rect is used for painting and aligning objects.
  page_area_ = area;
  RealignObjects();
  if (isVisible()) update();
}

void TFolioBackground::RealignObjects() {
  AlignObjects(this, page_area_.isEmpty() ? rect() : page_area_);
}

// ---- painting -------------------------------------------------------------

void TFolioBackground::PaintGradient(QPainter& painter, const QRect& r, QColor from, QColor to,
                                     int direction) {
  if (r.isEmpty()) return;
  // Direction 1 paints one-pixel rows from top to bottom; any other value paints columns from left
  // to right.
  const bool rows = direction == 1;
  const int span = rows ? r.height() : r.width();
  const double target[3] = {double(to.red()), double(to.green()), double(to.blue())};
  double current[3] = {double(from.red()), double(from.green()), double(from.blue())};
  double d = 0;
  for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(target[c] - current[c]));
  if (d == 0) {
    painter.fillRect(r, from);
    return;
  }
  // Every channel moves by the same step: the largest channel difference divided by the span.
  // Black to (200,100,0) over 100 rows gives step 2, so red reaches 198 on the last row and green
  // stays at 100 from row 50.
  const double step = d / span;
  for (int i = 0; i < span; ++i) {
    // Halves round to even, as the original arithmetic does.
    const QColor color(int(std::nearbyint(current[0])), int(std::nearbyint(current[1])),
                       int(std::nearbyint(current[2])));
    if (rows)
      painter.fillRect(QRect(r.left(), r.top() + i, r.width(), 1), color);
    else
      painter.fillRect(QRect(r.left() + i, r.top(), 1, r.height()), color);
    for (int c = 0; c < 3; ++c) {
      // Channels already at their target stay there, and the clamps keep values within 0 to 255.
      if (current[c] < target[c])
        current[c] = std::min(255.0, current[c] + step);
      else if (current[c] > target[c])
        current[c] = std::max(0.0, current[c] - step);
    }
  }
}

void TFolioBackground::PaintBackground(QPainter& painter, const QRect& r, double sx,
                                       double sy) const {
  if (r.isEmpty()) return;
  const QColor color = ColorFromWin(look_.color);
  if (look_.style == kPageGradient) {
    PaintGradient(painter, r, ColorFromWin(look_.gradient1), ColorFromWin(look_.gradient2),
                  look_.gradient_dir);
    return;
  }
  if (look_.style != kPageWallpaper) {
    painter.fillRect(r, color);
    return;
  }
  const QImage picture = LoadPicture(look_.wallpaper);
  if (picture.isNull()) {
    painter.fillRect(r, color);
    return;
  }
  // sx and sy scale the wallpaper. Each tile is at least one pixel, so the tiling loop always
  // advances.
  const int tw = std::max(1, int(std::lround(picture.width() * sx)));
  const int th = std::max(1, int(std::lround(picture.height() * sy)));
  painter.save();
  painter.setClipRect(r, Qt::IntersectClip);
  switch (look_.wallpaper_style) {
    case kWallpaperCenter: {
      // Each half truncated, so a larger picture is cut equally at both sides.
      const QRect tile(r.left() + (r.width() - tw) / 2, r.top() + (r.height() - th) / 2, tw, th);
      painter.drawImage(tile, picture);
      // Only the parts of r not covered by the picture get the page colour.
      QRegion rest = QRegion(r) - QRegion(tile);
      for (const QRect& part : rest) painter.fillRect(part, color);
      break;
    }
    case kWallpaperStretch:
      painter.drawImage(r, picture);
      break;
    default:
      // Tiles start at r's top-left corner, and the clip cuts the last row and column.
      for (int y = r.top(); y <= r.bottom(); y += th)
        for (int x = r.left(); x <= r.right(); x += tw) painter.drawImage(QRect(x, y, tw, th), picture);
      break;
  }
  painter.restore();
}

bool TFolioBackground::PaintInto(QPainter& painter, int dx, int dy,
                                 const QWidget* stop_at) const {
  painter.save();
  painter.translate(dx, dy);
  painter.setClipRect(rect(), Qt::IntersectClip);
  PaintBackground(painter, page_area_.isEmpty() ? rect() : page_area_);
  // Master-page objects are painted before this page's own, so own objects lie on top. When
  // painting stops at stop_at among the master objects, own objects are skipped.
  bool stopped = false;
  if (show_master_page_ && master_page_ && master_page_ != this) {
    painter.save();
    // A hosted master page's objects are placed relative to it, so its offset is added.
    if (HostsMasterPage()) painter.translate(master_page_->pos());
    stopped = PaintObjects(painter, master_page_->Objects(), stop_at);
    painter.restore();
  }
  if (!stopped) stopped = PaintObjects(painter, Objects(), stop_at);
  painter.restore();
  return stopped;
}

void TFolioBackground::PaintPage(QPainter& painter, int dx, int dy) const {
  PaintInto(painter, dx, dy, nullptr);
}

void TFolioBackground::PaintBelow(QPainter& painter, int dx, int dy,
                                  const QWidget* object) const {
  PaintInto(painter, dx, dy, object);
}

QImage TFolioBackground::RenderPage() const { return RenderRegion(rect()); }

QImage TFolioBackground::RenderRegion(const QRect& region) const {
  if (region.isEmpty()) return {};
  // The black fill shows wherever nothing is painted, e.g. a region reaching past rect().
  // Translating by the region's origin puts that origin at the image's top-left.
  QImage image(region.size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  PaintInto(painter, -region.x(), -region.y(), nullptr);
  return image;
}

QImage TFolioBackground::RenderBelow(const QWidget* object) const {
  if (!object || object->size().isEmpty()) return {};
  // Objects of the master page sit at the same place on every page.
  const auto* obj = qobject_cast<const TFolioObj*>(object);
  const QPoint pos = obj ? obj->PagePosition() : object->pos();
  QImage image(object->size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  // Painting stops at object, so the image holds only what lies beneath it.
  PaintInto(painter, -pos.x(), -pos.y(), object);
  return image;
}

void TFolioBackground::resizeEvent(QResizeEvent*) {
  // A hosted master page is kept the size of this background. Objects are realigned only when they
  // follow the widget rect.
  if (HostsMasterPage()) master_page_->setGeometry(rect());
  if (page_area_.isEmpty()) RealignObjects();
}

void TFolioBackground::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Paints only the background; objects are not drawn here.
  PaintBackground(painter, page_area_.isEmpty() ? rect() : page_area_);
}

// ---- objects ----------------------------------------------------------------

TFolioObj* TFolioBackground::FindObject(std::string_view name, bool with_master) const {
  // This page's objects are searched first, so one of them hides a master-page object of the same
  // name.
  if (TFolioObj* obj = FindObjectByName(this, name)) return obj;
  if (with_master && show_master_page_ && master_page_ && master_page_ != this)
    return FindObjectByName(master_page_, name);
  return nullptr;
}

void TFolioBackground::Notify(const ObjectNotice& notice, bool with_master) {
  NotifyObjects(this, notice);
  if (with_master && show_master_page_ && master_page_ && master_page_ != this)
    NotifyObjects(master_page_, notice);
}

void TFolioBackground::NotifyPageExit() {
  const ObjectNotice exit = [](TFolioObj& o) { o.OnPageExit(); };
  Notify(exit, true);
  // When the master page is hidden, its rectangle objects still get the exit notice.
  if (show_master_page_ || !master_page_ || master_page_ == this) return;
  for (TFolioObj* obj : master_page_->Objects())
    if (obj->Kind() == ObjectKind::kRectangle) obj->Deliver(exit);
}

void TFolioBackground::ObjectsRepainted(const QRect& rect) {
  Notify([&rect](TFolioObj& o) { o.OnPageShown(true, rect); }, true);
}

void TFolioBackground::PlayShowEffect(const QRect& rect, const std::string& effect,
                                      const std::string& speed, const QImage& before,
                                      const QImage& after) {
  PlayTransition(transitions_ ? *transitions_ : TransitionEnv{}, this, rect, 0, speed, effect,
                 before, after);
}

void TFolioBackground::mousePressEvent(QMouseEvent* event) {
  // Without a hook the event is ignored, so Qt passes it on to the parent widget.
  if (mouse_hook_) mouse_hook_(this, event); else event->ignore();
}

void TFolioBackground::mouseReleaseEvent(QMouseEvent* event) {
  if (mouse_hook_) mouse_hook_(this, event); else event->ignore();
}

void TFolioBackground::mouseMoveEvent(QMouseEvent* event) {
  if (mouse_hook_) mouse_hook_(this, event); else event->ignore();
}

}  // namespace folio
