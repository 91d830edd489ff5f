/*
 * Builds and paints the balloon, sticky-note and picture pop-ups on top of TPopUpPalette. Each
 * constructor fixes the widget's size from the measured text or the given picture size; the
 * balloon takes its final size and stem side later from Apply. Placed reads what lies under the
 * window before it shows, and each paintEvent draws one complete off-screen image from Render,
 * which can also be called directly. The picture pop-up gets its image from the picture cache in
 * the constructor, releases it in the destructor, and plays its transition in Shown, starting from
 * the old screen content.
 */
#include "popups/popup_forms.h"

#include <algorithm>
#include <climits>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "common/codepage.h"
#include "dialogs/dialog_font.h"
#include "objects/colors.h"
#include "objects/image_cache.h"
#include "pages/transition_player.h"
#include "popups/popup_stage.h"

namespace folio {

namespace {

constexpr int kTextFlags = Qt::TextExpandTabs;
// Stands for an unbounded width or height in measuring rectangles; a quarter of INT_MAX leaves
// room for adding a rectangle's left or top to it.
constexpr int kBig = INT_MAX / 4;

bool ManyColours() {
  QScreen* s = QGuiApplication::primaryScreen();
  // With no screen, many colours are assumed; a depth of 8 bits or less selects the plain drawing
  // paths below.
  return !s || s->depth() > 8;
}

// The text's size as the measuring label takes it: one line per break, or
// wrapped at `wrap_width` when that is positive.
QSize MeasureText(const QFont& font, const QString& text, int wrap_width = 0) {
  const QFontMetrics fm(font);
  const int flags = kTextFlags | (wrap_width > 0 ? Qt::TextWordWrap : 0);
  QRect r = fm.boundingRect(QRect(0, 0, wrap_width > 0 ? wrap_width : kBig, kBig), flags,
                            text.isEmpty() ? QStringLiteral(" ") : text);
  if (text.isEmpty()) r.setWidth(0);
  return r.size();
}

// The text in `area` as the balloon and the note draw it: centred
// vertically when lower than the area, wrapped, "&" shown as it is.
void DrawPopupText(QPainter& p, const QRect& area, const QString& text, int align, bool enabled) {
  const int flags = align | Qt::TextWordWrap | kTextFlags;
  QRect r = p.fontMetrics().boundingRect(QRect(area.left(), area.top(), area.width(), kBig), flags,
                                         text);
  QRect target = area;
  // Example: an area 40 high with text 20 high moves the top down by 10; a text as high as the
  // area or higher starts at the area's top.
  if (r.height() < area.height()) target.setTop(area.top() + (area.height() - r.height()) / 2);
  p.setPen(enabled ? QColor(Qt::black) : QColor(Qt::gray));
  p.drawText(target, flags, text);
}

// Corner of three by three pixels, alpha of the border colour over what is
// there; the top-left corner, mirrored for the others.
constexpr int kCorner[3][3] = {{0, 72, 210}, {72, 220, 60}, {210, 60, 0}};

void BlendPixel(QImage& img, int x, int y, const QColor& c, int alpha) {
  // Pixels outside the image and zero or negative alpha are skipped.
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height() || alpha <= 0) return;
  img.setPixelColor(x, y, AlphaPixel(c, img.pixelColor(x, y), alpha));
}

}  // namespace

QString PopupText(const std::string& text) {
  std::string lines = text;
  // Each "|" becomes a newline byte before ToUtf8 converts the code-page text.
  std::replace(lines.begin(), lines.end(), '|', '\n');
  return QString::fromStdString(ToUtf8(lines));
}

// ---- balloon ---------------------------------------------------------------------

TPopUpBalloonForm::TPopUpBalloonForm(PopupStage* stage, QWidget* owner, const std::string& text,
                                     int max_text_width)
    : TPopUpPalette(stage, owner), text_(PopupText(text)) {
  setFont(DialogFont());
  text_size_ = MeasureText(font(), text_);
  if (max_text_width > 0 && text_size_.width() > max_text_width) {
    // A text wider than the screen wraps instead of making a window no
    // screen can hold.
    text_size_ = MeasureText(font(), text_, max_text_width);
    if (text_size_.width() > max_text_width) {
      // A word longer than the line breaks anywhere.
      const QFontMetrics fm(font());
      text_size_ = fm.boundingRect(QRect(0, 0, max_text_width, kBig),
                                   kTextFlags | Qt::TextWrapAnywhere, text_)
                       .size();
      // The width is capped at the limit whatever the measurement reports.
      text_size_.setWidth(std::min(text_size_.width(), max_text_width));
    }
  }
}

void TPopUpBalloonForm::Apply(const BalloonPlacement& placement) {
  stem_ = placement.stem;
  stem_offset_ = placement.stem_offset;
  // Only the size of placement.window is used here, not its position.
  setFixedSize(placement.window.size());
}

// geometry() is already the placed window's rectangle, since ShowAt calls Placed after move() and
// before show().
void TPopUpBalloonForm::Placed() { under_ = PictureUnder(stage_, parentWidget(), geometry()); }

QImage TPopUpBalloonForm::Render(const QImage& background) const {
  const int w = width(), h = height();
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(parentWidget() ? parentWidget()->palette().color(QPalette::Window) : QColor(Qt::white));
  QPainter p(&img);
  if (!background.isNull()) p.drawImage(0, 0, background);
  const BalloonShape shape = ShapeBalloon(size(), stem_, stem_offset_, metrics_);
  const QRect body = shape.body;
  const QColor bg = background_color_;
  const QPoint base1 = shape.stem[1], base2 = shape.stem[2];
  // Two inner rings blended 40% and 20% toward the fill, then the fill, then outer border lines
  // that stop 3 pixels short of each corner; the kCorner alphas then blend the four corners.
  if (ManyColours()) {
    const QColor border(178, 178, 162);
    p.setPen(Blend(border, bg, 40));
    p.drawRect(body.adjusted(1, 1, -2, -2));
    p.setPen(Blend(border, bg, 20));
    p.drawRect(body.adjusted(2, 2, -3, -3));
    p.fillRect(body.adjusted(3, 3, -3, -3), bg);
    p.setPen(border);
    const int l = body.left(), t = body.top(), r = body.right(), b = body.bottom();
    p.drawLine(l + 3, t, r - 3, t);
    p.drawLine(l + 3, b, r - 3, b);
    p.drawLine(l, t + 3, l, b - 3);
    p.drawLine(r, t + 3, r, b - 3);
    // The painter is ended while setPixelColor writes to the image directly, then restarted on the
    // same image.
    p.end();
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        const int a = kCorner[y][x];
        BlendPixel(img, l + x, t + y, border, a);
        BlendPixel(img, r - x, t + y, border, a);
        BlendPixel(img, l + x, b - y, border, a);
        BlendPixel(img, r - x, b - y, border, a);
      }
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(border);
    p.setBrush(bg);
    // The stem is drawn antialiased over the body's border, with the fill colour inside.
    p.drawPolygon(shape.stem);
    p.setRenderHint(QPainter::Antialiasing, false);
  } else {
    p.setPen(Qt::black);
    p.setBrush(bg);
    p.drawRoundedRect(body.adjusted(0, 0, -1, -1), 8, 8);
    p.drawPolygon(shape.stem);
  }
  // The stem's base in the background colour, and the border beside it, so
  // stem and body join without a seam.
  p.setPen(bg);
  // Three lines starting at the stem's base and stepping right or down, each one pixel short of
  // the base's ends, are painted in the fill, erasing the body border where the stem meets it.
  for (int i = 0; i < 3; ++i) {
    if (stem_ == StemSide::kTop || stem_ == StemSide::kBottom) {
      const int y = base1.y() + i;
      p.drawLine(std::min(base1.x(), base2.x()) + 1, y, std::max(base1.x(), base2.x()) - 1, y);
    } else {
      const int x = base1.x() + i;
      p.drawLine(x, std::min(base1.y(), base2.y()) + 1, x, std::max(base1.y(), base2.y()) - 1);
    }
  }
  p.setFont(font());
  // The text is inset by the balloon metrics on every side and centred horizontally.
  DrawPopupText(p, body.adjusted(metrics_.x_offset, metrics_.y_offset, -metrics_.x_offset,
                                 -metrics_.y_offset),
                text_, Qt::AlignHCenter, isEnabled());
  return img;
}

void TPopUpBalloonForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render(under_));
}

// ---- sticky note -------------------------------------------------------------------

TPopUpStickyNoteForm::TPopUpStickyNoteForm(PopupStage* stage, QWidget* owner,
                                           const std::string& text, int screen_width)
    : TPopUpPalette(stage, owner), text_(PopupText(text)) {
  setFont(DialogFont());
  // The one-line size goes first; MeasureNote calls the lambda to measure wrapped height only when
  // that line is too wide for the screen.
  const QSize one_line = MeasureText(font(), text_);
  size_ = MeasureNote(one_line, screen_width,
                      [this](int width) { return MeasureText(font(), text_, width).height(); },
                      metrics_);
  setFixedSize(size_.client);
}

QImage TPopUpStickyNoteForm::Render() const {
  const int w = width(), h = height();
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  const QColor face = QGuiApplication::palette().color(QPalette::Button);
  const QColor bg = QGuiApplication::palette().color(QPalette::ToolTipBase);
  img.fill(face);
  QPainter p(&img);
  // The note leaves a strip of metrics_.shadow pixels at the bottom for the shadow.
  const QRect note(0, 0, w, h - metrics_.shadow);
  if (ManyColours()) {
    const QColor border(118, 118, 118);
    p.fillRect(note.adjusted(2, 2, -2, -2), bg);
    const QColor light = Blend(Qt::white, bg, 75), dark = Blend(border, bg, 50);
    const QRect ring = note.adjusted(1, 1, -2, -2);
    p.setPen(light);
    p.drawLine(ring.topLeft(), ring.topRight());
    p.drawLine(ring.topLeft(), ring.bottomLeft());
    p.setPen(dark);
    p.drawLine(ring.bottomLeft(), ring.bottomRight());
    p.drawLine(ring.topRight(), ring.bottomRight());
    p.setPen(border);
    p.drawRect(note.adjusted(0, 0, -1, -1));
    if (metrics_.shadow > 0) {
      // The shadow fades from grey at the note's edge to the face colour, inset 4 pixels at each
      // side.
      QLinearGradient g(0, note.bottom() + 1, 0, h);
      g.setColorAt(0, QColor(148, 148, 148));
      g.setColorAt(1, face);
      p.fillRect(QRect(note.left() + 4, note.bottom() + 1, w - 8, metrics_.shadow), g);
    }
  } else {
    p.setPen(Qt::black);
    p.setBrush(bg);
    p.drawRect(note.adjusted(0, 0, -1, -1));
    if (metrics_.shadow > 0)
      p.fillRect(QRect(4, note.bottom() + 1, w - 8, metrics_.shadow), Qt::gray);
  }
  p.setFont(font());
  DrawPopupText(p, note.adjusted(metrics_.x_offset, metrics_.y_offset, -metrics_.x_offset,
                                 -metrics_.y_offset),
                text_, Qt::AlignLeft, isEnabled());
  return img;
}

void TPopUpStickyNoteForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

// ---- picture ------------------------------------------------------------------------

TPopUpImageForm::TPopUpImageForm(PopupStage* stage, QWidget* owner, const std::string& file,
                                 QSize size, std::string effect, std::string speed)
    : TPopUpPalette(stage, owner), file_(file), effect_(std::move(effect)), speed_(std::move(speed)) {
  setFixedSize(size);
  ImageCache::Request request{file_};
  request.keep = true;
  // Only the Transparent effect asks the cache for a transparent colour, and with it the region of
  // the picture's own pixels.
  if (SameText(effect_, "Transparent")) request.trans_color = kWinColorDefault;
  const CachedPicture picture = PictureCache().Get(request);
  // The picture over what lies under it (through its transparent colour),
  // or plainly on white.
  picture_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
  picture_.fill(Qt::white);
  if (picture.ok()) {
    QPainter p(&picture_);
    // Clipping to that region draws only the picture's own pixels; the rest stays white until
    // Render puts it over under_. A failed load leaves the whole picture white.
    if (picture.has_region) p.setClipRegion(picture.region);
    p.drawImage(0, 0, picture.image);
  }
  transparent_ = picture.has_region ? picture.region : QRegion();
  has_region_ = picture.has_region;
}

// Pairs with the cache Get in the constructor, for the same file.
TPopUpImageForm::~TPopUpImageForm() { PictureCache().Release(file_); }

void TPopUpImageForm::Placed() {
  // Only a pop-up with an effect reads what lies under it; without one under_ stays null and
  // Render returns the picture on white.
  if (!effect_.empty()) under_ = PictureUnder(stage_, parentWidget(), geometry());
}

QImage TPopUpImageForm::Render() const {
  // With no region, or nothing read from underneath, the white-backed picture is drawn as it is.
  if (!has_region_ || under_.isNull()) return picture_;
  QImage img = under_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  p.setClipRegion(transparent_);
  p.drawImage(0, 0, picture_);
  return img;
}

void TPopUpImageForm::Shown() {
  if (effect_.empty()) return;
  TransitionEnv env;
  if (stage_)
    if (const TransitionEnv* e = stage_->PopupTransitions()) env = *e;
  // The transition starts from what was under the window, or from the picture itself when nothing
  // could be read, and ends at Render's image.
  const QImage old_image = under_.isNull() ? picture_ : under_;
  PlayTransition(env, this, rect(), 1, speed_, effect_, old_image, Render());
}

void TPopUpImageForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

}  // namespace folio
