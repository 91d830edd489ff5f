/*
 * Draws a picture object from an image file through the shared picture cache. Resolve substitutes
 * variables in the file name and reads the image's size and alpha; Layout then clamps the pan
 * offset and places the scroll bars. DrawPicture asks LayoutPicture for a target or for tiles, and
 * DrawImage fetches each one from the cache at the size needed. The scroll bars, or otherwise the
 * mouse pan offset, give the visible part of a zoomed image. The cache entry stays pinned while
 * the page shows and is released on page exit, on re-resolve and on destruction.
 */
#include "objects/picture.h"

#include <algorithm>
#include <cstdlib>

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "actions/command_table.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/number_read.h"
#include "objects/colors.h"
#include "objects/image_cache.h"
#include "objects/kind_registry.h"
#include "objects/stage.h"
#include "publication/keywords.h"

namespace folio {

TFolioPicture::TFolioPicture(const ObjectDesc& desc, QWidget* parent)
    : TFolioObj(desc, parent), trans_color_(kWinColorNone) {
  image_file_ = std::string(desc.Text(KW_FILENAME));
  if (desc.Find(KW_PICTSTYLE)) SetPaintMode(desc.Integer(KW_PICTSTYLE));
  if (desc.Find(KW_PICTTRANSCOLOR)) trans_color_ = uint32_t(desc.Integer(KW_PICTTRANSCOLOR));
  if (desc.Find(KW_OPACITYEX)) SetOpacity(desc.Integer(KW_OPACITYEX));
  if (desc.Find(KW_PICTZOOMFACTOR)) SetZoomFactor(desc.Integer(KW_PICTZOOMFACTOR));
  centered_ = desc.Boolean(KW_CENTERED, false);
  resample_ = desc.Boolean(KW_RESAMPLE, false);
  scroll_bars_ = desc.Boolean(KW_SCROLLBAR, false);
  mouse_pan_ = desc.Boolean(KW_PICTMOUSEPAN, false);
  // A picture that scrolls or pans is never see-through.
  if ((scroll_bars_ || mouse_pan_) && FillPattern() == 1) SetFillPattern(0);
  // With scroll bars or panning, the transparency is no longer fixed.
  if (scroll_bars_ || mouse_pan_) SetFixedTransparency(false);
}

TFolioPicture::~TFolioPicture() {
  if (pinned_) PictureCache().Release(resolved_);
}

void TFolioPicture::SetPaintMode(int mode) {
  // Out-of-range and unchanged modes are ignored, so Layout runs only on a real change.
  if (mode < kPaintNormal || mode > kPaintAuto || mode == paint_mode_) return;
  paint_mode_ = mode;
  Layout();
}

void TFolioPicture::SetZoomFactor(int zoom) {
  const int old = zoom_;
  // The zoom is a percentage with a floor of 10: -50 becomes 50 and 5 becomes 10.
  zoom_ = std::max(10, std::abs(zoom));
  // Each scroll bar keeps its relative place.
  const int h = hbar_ ? hbar_->value() : 0, v = vbar_ ? vbar_->value() : 0;
  Layout();
  // Scroll positions are rescaled by the zoom ratio: a value of 100 at zoom 100 becomes 200 at
  // zoom 200.
  if (hbar_) hbar_->setValue(int(std::lround(double(h) * zoom_ / old)));
  if (vbar_) vbar_->setValue(int(std::lround(double(v) * zoom_ / old)));
}

void TFolioPicture::SetOpacity(int opacity) {
  opacity_ = std::clamp(opacity, 1, 255);
  update();
}

QRect TFolioPicture::ViewRect(const QRect& outer, double scale) const {
  // The border width and the scroll bar sizes are scaled too, so the view matches what is drawn at
  // any scale.
  const int lw = int(std::lround(std::max(0, LineWidth()) * scale));
  QRect r = outer.adjusted(lw, lw, -lw, -lw);
  if (vbar_ && !vbar_->isHidden()) r.setWidth(r.width() - int(std::lround(vbar_->width() * scale)));
  if (hbar_ && !hbar_->isHidden()) r.setHeight(r.height() - int(std::lround(hbar_->height() * scale)));
  return r;
}

QPoint TFolioPicture::Offset() const {
  // When either scroll bar exists, the scroll positions replace the mouse pan offset.
  if (hbar_ || vbar_) return {hbar_ ? hbar_->value() : 0, vbar_ ? vbar_->value() : 0};
  return pan_;
}

void TFolioPicture::DropScrollBars() {
  delete hbar_;
  delete vbar_;
}

void TFolioPicture::LayoutScrollBars() {
  // Scroll bars exist only while they are enabled, the page shows and the image file exists;
  // otherwise any existing ones are removed.
  if (!scroll_bars_ || !showing_ || !file_exists_) {
    DropScrollBars();
    return;
  }
  if (!hbar_) {
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    connect(hbar_, &QScrollBar::valueChanged, this, [this] { update(); });
  }
  if (!vbar_) {
    vbar_ = new QScrollBar(Qt::Vertical, this);
    connect(vbar_, &QScrollBar::valueChanged, this, [this] { update(); });
  }
  const int lw = std::max(0, LineWidth());
  const QRect client = rect().adjusted(lw, lw, -lw, -lw);
  const QSize z = ZoomedSize();
  const int bar_w = vbar_->sizeHint().width(), bar_h = hbar_->sizeHint().height();
  // Adding one scroll bar takes room from the other direction. For example, with a 200x100 client,
  // a 16-pixel bar and a 190x150 image, only the vertical bar is needed at first; the width left
  // is then 184, so the horizontal bar is needed as well.
  bool need_h = z.width() > client.width(), need_v = z.height() > client.height();
  if (need_h && !need_v) need_v = z.height() > client.height() - bar_h;
  if (need_v && !need_h) need_h = z.width() > client.width() - bar_w;
  const int view_w = client.width() - (need_v ? bar_w : 0);
  const int view_h = client.height() - (need_h ? bar_h : 0);
  hbar_->setVisible(need_h);
  vbar_->setVisible(need_v);
  hbar_->setGeometry(client.left(), client.top() + view_h, view_w, bar_h);
  vbar_->setGeometry(client.left() + view_w, client.top(), bar_w, view_h);
  // The range is the part of the zoomed image that does not fit, and one page step is the visible
  // extent.
  hbar_->setRange(0, std::max(0, z.width() - view_w));
  hbar_->setPageStep(std::max(1, view_w));
  vbar_->setRange(0, std::max(0, z.height() - view_h));
  vbar_->setPageStep(std::max(1, view_h));
}

void TFolioPicture::SetScrollBars(bool on) {
  scroll_bars_ = on;
  Layout();
  UpdateTabStop();
}

void TFolioPicture::UpdateTabStop() {
  const Stage* stage = GetStage();
  // The picture takes the keyboard focus only with scroll bars, a stage that shows the marquee,
  // and a place in the visible page area.
  const bool stop = scroll_bars_ && stage && stage->ShowMarquee() && InVisiblePageArea();
  setFocusPolicy(stop ? Qt::StrongFocus : Qt::NoFocus);
}

// With the focus, the arrow and page keys move the scroll bars.
void TFolioPicture::keyPressEvent(QKeyEvent* e) {
  QScrollBar* bar = nullptr;
  int step = 0;
  switch (e->key()) {
    case Qt::Key_Left: bar = hbar_; step = -1; break;
    case Qt::Key_Right: bar = hbar_; step = 1; break;
    case Qt::Key_Up: bar = vbar_; step = -1; break;
    case Qt::Key_Down: bar = vbar_; step = 1; break;
    case Qt::Key_PageUp: bar = vbar_; step = -2; break;
    case Qt::Key_PageDown: bar = vbar_; step = 2; break;
    default: break;
  }
  // Other keys, and keys whose bar is missing or hidden, go to the base object's handling.
  if (!bar || !bar->isVisible()) {
    TFolioObj::keyPressEvent(e);
    return;
  }
  // A step of magnitude 2 marks the page keys, which move by a page step; the arrow keys move by a
  // single step.
  const int amount = std::abs(step) == 2 ? bar->pageStep() : bar->singleStep();
  bar->setValue(bar->value() + (step < 0 ? -amount : amount));
}

bool TFolioPicture::Keyed() const { return trans_color_ != kWinColorNone || has_alpha_; }

bool TFolioPicture::SkipWhenPrinting() const { return has_alpha_ || opacity_ < 255; }

QSize TFolioPicture::ZoomedSize() const {
  return {int(std::lround(image_size_.width() * zoom_ / 100.0)),
          int(std::lround(image_size_.height() * zoom_ / 100.0))};
}

void TFolioPicture::Resolve() {
  needs_resolve_ = false;
  if (pinned_) PictureCache().Release(resolved_);
  pinned_ = false;
  // Variables are substituted only when the name holds a bracket.
  resolved_ = image_file_.find('[') != std::string::npos ? SubstituteVariables(image_file_)
                                                        : image_file_;
  const std::optional<ImageInfo> info = PictureCache().Info(resolved_);
  // A file counts as present only if the cache reports a positive width and height.
  file_exists_ = info.has_value() && info->width > 0 && info->height > 0;
  image_size_ = file_exists_ ? QSize(info->width, info->height) : QSize();
  has_alpha_ = file_exists_ && info->alpha;
  metafile_ = IsMetafileName(resolved_);
  // A new image starts unpanned; Layout then clamps the offset again.
  pan_ = {};
  Layout();
  update();
}

void TFolioPicture::Layout() {
  // Scroll bars show only in normal mode.
  if (paint_mode_ != kPaintNormal) scroll_bars_ = false;
  const int lw = std::max(0, LineWidth());
  const QSize z = ZoomedSize();
  // The pan limit is how far the zoomed image plus both borders overhangs the object. For example,
  // a 300-pixel image with 2-pixel borders in a 250-pixel object gives 54.
  pan_limit_ = {std::max(0, z.width() + 2 * lw - width()), std::max(0, z.height() + 2 * lw - height())};
  pan_ = {std::clamp(pan_.x(), 0, pan_limit_.x()), std::clamp(pan_.y(), 0, pan_limit_.y())};
  LayoutScrollBars();
  ApplyCursor();
  update();
}

// Slot 1 when the picture has a click action, slot 2 when it has none.
int TFolioPicture::CursorSlot() const { return ClickAction().empty() ? 2 : 1; }

void TFolioPicture::ApplyCursor() {
  if (mouse_pan_) setCursor(Qt::SizeAllCursor);
  else UpdateCursor();
}

void TFolioPicture::enterEvent(QEnterEvent* e) {
  TFolioObj::enterEvent(e);
  ApplyCursor();
}

bool TFolioPicture::SetFileName(const std::string& name) {
  image_file_ = name;
  Resolve();
  return true;
}

std::string TFolioPicture::Info(ObjectInfo which) const {
  // The natural size is measured on first use.
  if (needs_resolve_ && (which == ObjectInfo::kImageWidth || which == ObjectInfo::kImageHeight))
    const_cast<TFolioPicture*>(this)->Resolve();
  switch (which) {
    case ObjectInfo::kImageWidth: return std::to_string(image_size_.width());
    case ObjectInfo::kImageHeight: return std::to_string(image_size_.height());
    default: return TFolioObj::Info(which);
  }
}

void TFolioPicture::KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) {
  if (id == cmd::kPictureMagnify) {
    // A parameter that is not a number gives zoom 100.
    SetZoomFactor(StrToIntDef(p2, 100));
    return;
  }
  if (id == cmd::kRefreshObject) {
    Resolve();
    return;
  }
  TFolioObj::KindCommand(id, p2, p3, rt);
}

void TFolioPicture::OnVarChanged(const std::string& bracketed_name, const std::string&) {
  // The file name is upper-cased before the search for bracketed_name, so the name's spelling in
  // the file name does not matter.
  if (image_file_.find('[') == std::string::npos ||
      UpperCase(image_file_).find(bracketed_name) == std::string::npos)
    return;
  Resolve();
}

void TFolioPicture::OnPageShown(bool repainted, const QRect&) {
  // A plain repaint changes nothing; only a real page show starts showing and resolves a pending
  // file.
  if (repainted) return;
  showing_ = true;
  if (needs_resolve_) Resolve();
  Layout();
}

void TFolioPicture::OnPageExit() {
  // Leaving the page removes the scroll bars and releases the cache pin.
  showing_ = false;
  DropScrollBars();
  if (pinned_) PictureCache().Release(resolved_);
  pinned_ = false;
}

void TFolioPicture::DrawShape(QPainter& painter, const QRect& r, double scale) {
  DrawPicture(painter, r, scale, false);
}

void TFolioPicture::DrawImage(QPainter& p, const QRect& target, const QRect& clip, int opacity,
                              bool keyed) {
  if (target.isEmpty()) return;
  // At natural size the image is drawn unscaled at the target's top-left, and smoothing is off.
  const bool natural = target.size() == image_size_;
  // The picture is held in the cache while its page shows.
  ImageCache::Request request{.name = resolved_, .keep = showing_};
  if (metafile_ && !natural) {
    // A metafile stays a vector: drawn afresh at the size it is shown.
    request.metafile_at_size = true;
    request.width = target.width();
    request.height = target.height();
  }
  // Drawn at a half, a quarter or an eighth of its size or less: decoded so.
  for (int f : {8, 4, 2}) {
    if (metafile_) break;
    if (image_size_.width() / f >= target.width() && image_size_.height() / f >= target.height()) {
      request.reduction = f;
      break;
    }
  }
  // A key colour without an alpha channel is applied by the cache at the drawn size; the cache may
  // return a clip region for the picture, which is then applied.
  if (keyed && !has_alpha_) {
    request.trans_color = trans_color_;
    request.width = target.width();
    request.height = target.height();
  }
  const CachedPicture pic = PictureCache().Get(request);
  if (!pic.ok()) return;
  // The pin is taken only while the page shows; cache requests made off the page set keep false as
  // well.
  pinned_ = pinned_ || showing_;
  p.save();
  p.setClipRect(clip, Qt::IntersectClip);
  if (pic.has_region) p.setClipRegion(pic.region.translated(target.topLeft()), Qt::IntersectClip);
  p.setOpacity(opacity / 255.0);
  p.setRenderHint(QPainter::SmoothPixmapTransform, resample_ && !natural);
  if (natural) p.drawImage(target.topLeft(), pic.image);
  else p.drawImage(target, pic.image);
  p.restore();
}

void TFolioPicture::DrawPicture(QPainter& p, const QRect& outer, double scale, bool printer) {
  if (needs_resolve_) Resolve();
  const QRect r = ViewRect(outer, scale);
  TFolioObj::DrawShape(p, outer, scale);
  if (!file_exists_ || r.isEmpty()) return;
  if (printer && SkipWhenPrinting()) return;
  // Scroll bars force full opacity.
  const int opacity = scroll_bars_ ? 255 : opacity_;
  PictureLayoutInput in;
  in.image = image_size_;
  in.rect = r;
  in.mode = paint_mode_;
  in.zoom = zoom_;
  in.centered = centered_;
  in.scale = scale;
  in.printer = printer;
  in.scroll_bars = scroll_bars_;
  in.keyed = Keyed();
  // Printing ignores the pan and scroll offsets, so the print starts at the image origin.
  in.pan = printer ? QPoint() : Offset();
  const PictureLayout layout = LayoutPicture(in);
  // When the layout yields tiles, each tile is drawn clipped to the view rectangle, and the single
  // target is not drawn.
  if (!layout.tiles.empty()) {
    for (const QRect& tile : layout.tiles) DrawImage(p, tile, r, opacity, Keyed());
    return;
  }
  DrawImage(p, layout.target, r, opacity, Keyed());
}

void TFolioPicture::mousePressEvent(QMouseEvent* e) {
  // Panning needs the left button, mouse panning turned on and an existing image.
  if (e->button() == Qt::LeftButton && mouse_pan_ && file_exists_) {
    panning_ = true;
    press_ = e->position().toPoint();
  }
  TFolioObj::mousePressEvent(e);
}

void TFolioPicture::mouseMoveEvent(QMouseEvent* e) {
  if (panning_) {
    const QPoint at = e->position().toPoint();
    // The offset moves opposite to the pointer: dragging right by 10 gives -10, which shows more
    // of the left side.
    const QPoint moved = press_ - at;
    press_ = at;
    if (hbar_ || vbar_) {
      // With scroll bars the pointer moves the scroll positions.
      if (hbar_) hbar_->setValue(hbar_->value() + moved.x());
      if (vbar_) vbar_->setValue(vbar_->value() + moved.y());
      TFolioObj::mouseMoveEvent(e);
      return;
    }
    // Without scroll bars the pan is clamped to the limits set by Layout, and a repaint happens
    // only on a real change.
    const QPoint next(std::clamp(pan_.x() + moved.x(), 0, pan_limit_.x()),
                      std::clamp(pan_.y() + moved.y(), 0, pan_limit_.y()));
    if (next != pan_) {
      pan_ = next;
      update();
    }
  }
  TFolioObj::mouseMoveEvent(e);
}

void TFolioPicture::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) panning_ = false;
  TFolioObj::mouseReleaseEvent(e);
}

namespace {

constexpr ObjectKindRow kPictureKinds[] = {
    {.kind = ObjectKind::kPicture,
     .create = CreatePlaced<TFolioPicture>,
     .click_keyword = KW_OBJACTION,
     .right_click_keyword = KW_OBJRACTION},
};

}  // namespace

std::span<const ObjectKindRow> PictureKindRows() { return kPictureKinds; }

}  // namespace folio
