// The renderers of the three button kinds. Each draws at a scale (1 on the
// screen); sizes, spacing and line widths are multiplied by it.
#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include "common/codepage.h"
#include "objects/buttons.h"
#include "objects/button_images.h"
#include "objects/colors.h"
#include "objects/frames.h"

namespace folio {
namespace {

// Passed to ColorFromWin for the shadow side of bevels.
constexpr int32_t kColorBtnShadow = static_cast<int32_t>(0x80000010);

// Rounds to nearest: 13 at scale 1.5 is 19.5, which gives 20.
int Scaled(int v, double scale) { return int(std::lround(v * scale)); }

// Themed drawing uses one style for the whole player, whatever the
// application's own is.
QStyle* ThemeStyle() {
  // A function-local static, so the style is created on the first call and then reused.
  static QStyle* style = QStyleFactory::create("Fusion");
  return style;
}

// fromStdString reads UTF-8, so the text goes through ToUtf8 first.
QString Q(const std::string& s) { return QString::fromStdString(ToUtf8(s)); }

// The caption with its "&" markers, drawn on one line in `box`, centred
// vertically and aligned by `alignment` (1 left, 2 centre, 4 right).
void DrawCaption(QPainter& p, const QRect& box, const QString& marked, int alignment,
                 const QColor& color) {
  const int h = alignment == 1 ? Qt::AlignLeft : alignment == 4 ? Qt::AlignRight : Qt::AlignHCenter;
  p.setPen(color);
  // TextShowMnemonic turns each "&" into an underline under the next letter; TextDontClip lets
  // text run past the box instead of being cut.
  p.drawText(box, h | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic |
                      Qt::TextDontClip, marked);
}

// The dotted focus marquee.
void DrawFocusMarquee(QPainter& p, const QRect& r) {
  QPen pen(Qt::black, 1, Qt::DotLine);
  p.save();
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // XOR keeps the dots visible on light and dark backgrounds alike. The rectangle is shrunk by 1
  // because a 1-pixel pen adds a pixel at the right and bottom.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.restore();
}

// The classic check box glyph on a 13 x 13 grid.
void ClassicCheckBox(QPainter& p, bool checked, bool pushed, bool inactive) {
  const QColor face = ColorFromWin(int32_t(0x8000000F));
  p.fillRect(QRect(0, 0, 13, 13), QColor(255, 255, 255));
  // An outer frame, then an inner one, then a 9x9 well that shows the face colour while the box is
  // pushed or inactive.
  Frame3D(p, QRect(0, 0, 13, 13), 1, QColor(128, 128, 128), QColor(255, 255, 255));
  Frame3D(p, QRect(1, 1, 11, 11), 1, QColor(64, 64, 64), face);
  p.fillRect(QRect(2, 2, 9, 9), pushed || inactive ? face : QColor(255, 255, 255));
  if (!checked) return;
  const QColor ink = inactive ? QColor(128, 128, 128) : QColor(0, 0, 0);
  static const int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  // Each of the 7 tick columns is a 3-pixel run whose top follows kTop: column 0 spans y 5 to 7,
  // and column 2 (the bottom of the V) spans y 7 to 9.
  for (int c = 0; c < 7; ++c) p.fillRect(QRect(3 + c, 2 + kTop[c] + 1, 1, 3), ink);
}

// The classic radio glyph on a 12 x 12 grid.
void ClassicRadio(QPainter& p, bool checked, bool pushed, bool inactive) {
  const QColor face = ColorFromWin(int32_t(0x8000000F));
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(pushed || inactive ? face : QColor(255, 255, 255));
  p.drawEllipse(QRectF(1, 1, 10, 10));
  p.setBrush(Qt::NoBrush);
  // Qt angles count in sixteenths of a degree from 3 o'clock, turning anticlockwise.
  auto arc = [&](QRectF r, const QColor& c, int start) {
    p.setPen(QPen(c, 1));
    p.drawArc(r, start * 16, 180 * 16);
  };
  // Starting at 45 degrees and sweeping 180 covers the upper-left half, so the darker colours go
  // there and the lighter ones lower right. The half-pixel rectangles put the 1-pixel pen on pixel
  // centres.
  arc(QRectF(0.5, 0.5, 11, 11), QColor(128, 128, 128), 45);
  arc(QRectF(0.5, 0.5, 11, 11), QColor(255, 255, 255), 225);
  arc(QRectF(1.5, 1.5, 9, 9), QColor(64, 64, 64), 45);
  arc(QRectF(1.5, 1.5, 9, 9), face, 225);
  if (checked) {
    p.setPen(Qt::NoPen);
    p.setBrush(inactive ? QColor(128, 128, 128) : QColor(0, 0, 0));
    p.drawEllipse(QRectF(4, 4, 4, 4));
  }
  p.restore();
}

}  // namespace

// ---- push button -----------------------------------------------------------------

void TFolioPushBtn::PaintObject(QPainter& p, double scale) {
  const QRect client(0, 0, Scaled(width(), scale), Scaled(height(), scale));
  const bool themed = Themed();
  // Non-themed buttons draw their own shape first; themed ones get their whole bevel from the
  // style.
  if (!themed) DrawShape(p, client, scale);
  // lw grows by the bevel width below, so the caption box, the image layout and the focus
  // rectangle all clear both outline and bevel.
  int lw = HasOutline() ? ScaledLineWidth(scale) : 0;
  const int s = Scaled(4, scale);
  const bool disabled = !EnabledState();
  // Grayed buttons get an embossed caption and a washed image. Other disabled buttons get one
  // DisabledWash over the whole client at the end.
  const bool grayed = disabled && ((IsTransparent() && !HasOutline()) || StandAlone() || themed);
  const bool down = state_ == kBtnDown;
  // A library picture has its own pressed frame, so the content is not shifted for it.
  const bool depress = down && ImageStyle() != fobsLibrary && DepressEffect();
  QPoint shift(0, 0);

  if (themed) {
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = client;
    opt.state = QStyle::State_None;
    if (!disabled) opt.state |= QStyle::State_Enabled;
    if (down) opt.state |= QStyle::State_Sunken;
    else opt.state |= QStyle::State_Raised;
    if (state_ == kBtnHot) opt.state |= QStyle::State_MouseOver;
    ThemeStyle()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    // The style draws the sunken bevel; only the depress effect moves the content.
    if (depress) shift = QPoint(1, 1);
  } else if (BevelWidth() > 0) {
    const int b = Scaled(BevelWidth(), scale);
    const QColor white(255, 255, 255), shadow = ColorFromWin(kColorBtnShadow);
    if (lw > 0) {
      const QRect in = client.adjusted(lw, lw, -lw, -lw);
      // With an outline, down is drawn as shadow strips along the inner left and top, and the
      // content moves by the full bevel width.
      if (down) {
        p.fillRect(QRect(in.left(), in.top(), b, in.height()), shadow);
        p.fillRect(QRect(in.left(), in.top(), in.width(), b), shadow);
        shift = QPoint(b, b);
      } else {
        Frame3D(p, in, b, white, shadow);
      }
    } else if (down) {
      // Without an outline, down swaps the Frame3D colours and moves the content by only 1 pixel.
      Frame3D(p, client, b, shadow, white);
      shift = QPoint(1, 1);
    } else {
      Frame3D(p, client, b, white, shadow);
    }
    lw += b;
  } else if (depress) {
    shift = QPoint(1, 1);
  }
  const QRect content = client.translated(shift);

  // Image and caption.
  int underline = -1;
  // DisplayCaption is the text measured; the raw Caption is drawn, and DrawCaption turns its "&"
  // markers into underlines.
  const std::string caption = DisplayCaption(&underline);
  const QString marked = Q(Caption());
  const QFont font = DrawFont(scale);
  p.setFont(font);
  const QFontMetrics fm(font);
  const QSize caption_size =
      caption.empty() ? QSize() : QSize(fm.horizontalAdvance(Q(caption)), fm.height());
  ButtonImage image = ImageForState(state_);
  // This box is used when there is no picture, or when the caption overlays it.
  QRect caption_box = CaptionOnlyBox(content, Alignment(), lw, s);
  if (!image.picture.isNull()) {
    // A library picture is a strip of three frames side by side, so a 90x30 strip draws as 30x30.
    const int frames = image.frame >= 0 ? 3 : 1;
    const QSize natural(image.picture.width() / frames, image.picture.height());
    const QSize size(Scaled(natural.width(), scale), Scaled(natural.height(), scale));
    const ImageLayout layout =
        LayOutImageAndCaption({content, size, caption_size, Alignment(), OverlayText(), lw, s});
    const QRect target(layout.image, size);
    p.save();
    p.setClipRect(target, Qt::IntersectClip);
    // The strip is drawn shifted left by whole frames and clipped to target, so only the chosen
    // frame shows; frame 2 of width 30 starts 60 pixels left. Individual pictures (frame -1) get
    // no shift.
    const QRect whole(target.left() - std::max(0, image.frame) * size.width(), target.top(),
                      size.width() * frames, size.height());
    p.drawImage(whole, image.picture);
    p.restore();
    // A keyed picture gets the wash over the whole client; others get it over the picture's
    // rectangle only.
    if (grayed) DisabledWash(p, image.keyed ? client : target);
    if (!OverlayText()) caption_box = layout.caption;
  }
  if (!caption.empty()) {
    // An opaque, plainly filled button (pattern at most 1, no overlay, not themed) first paints
    // the caption's text rectangle, clipped to the client, with the fill colour.
    const bool see_through = IsTransparent() || FillPattern() > 1 || OverlayText() || themed;
    if (!see_through) {
      QRect text = fm.boundingRect(caption_box, Qt::TextSingleLine | Qt::AlignVCenter |
                                                    (Alignment() == 1   ? Qt::AlignLeft
                                                     : Alignment() == 4 ? Qt::AlignRight
                                                                        : Qt::AlignHCenter),
                                   Q(caption));
      p.fillRect(text & client, ColorFromWin(FillColor()));
    }
    if (grayed) {
      // A white copy, then a gray one 1 pixel up and left, gives the embossed disabled caption.
      DrawCaption(p, caption_box, marked, Alignment(), QColor(255, 255, 255));
      DrawCaption(p, caption_box.translated(-1, -1), marked, Alignment(), QColor(128, 128, 128));
    } else {
      DrawCaption(p, caption_box, marked, Alignment(), FontColor());
    }
  }

  // Focus marquee, or the wash of a disabled button.
  const QRect focus = lw > 0 ? client.adjusted(lw + 2, lw + 2, -lw - 2, -lw - 2) : client;
  SetFocusRect(focus);
  if (!disabled || grayed) {
    // The marquee is drawn only on screen (scale 1), with focus and marquees on. Disabled,
    // non-grayed buttons take the wash instead.
    if (hasFocus() && ShowMarquee() && scale == 1.0) DrawFocusMarquee(p, focus);
  } else {
    DisabledWash(p, client);
  }
}

// ---- check box and radio button --------------------------------------------------

namespace {

enum class Glyph { kCheck, kRadio };

// Shared by check box and radio button. It lays out a 13-unit glyph and the caption, draws the
// glyph themed or classic, and draws the caption left-aligned in its laid-out box. It returns the
// caption box grown by 1 pixel through focus_rect.
void PaintGlyphButton(TFolioButton& b, QPainter& p, double scale, Glyph kind,
                      const std::string& caption, const QString& marked, bool focused,
                      bool marquee, QRect* focus_rect) {
  const QRect client(0, 0, Scaled(b.width(), scale), Scaled(b.height(), scale));
  const int g = Scaled(13, scale);
  // With no caption the spacing is 0, so the glyph alone sets the layout.
  const int s = caption.empty() ? 0 : Scaled(4, scale);
  const QFont font = b.DrawFont(scale);
  p.setFont(font);
  const QFontMetrics fm(font);
  const QSize caption_size =
      caption.empty() ? QSize() : QSize(fm.horizontalAdvance(Q(caption)), fm.height());
  const GlyphLayout layout = LayOutGlyphAndCaption(client, g, caption_size, b.Alignment(), s);
  const bool disabled = !b.EnabledState();
  const bool checked = b.State() == kBtnDown;
  const bool pushed = b.State() == kBtnHot;
  // The theme is used only at scale 1; other scales draw the classic glyph scaled from its grid.
  if (b.Themed() && scale == 1.0) {
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.rect = layout.glyph;
    opt.state = QStyle::State_None;
    if (!disabled) opt.state |= QStyle::State_Enabled;
    opt.state |= checked && !pushed ? QStyle::State_On : QStyle::State_Off;
    // A hot (pressed) glyph is drawn sunken; otherwise a pointer inside draws the hover look.
    if (pushed && !disabled) opt.state |= QStyle::State_Sunken;
    else if (b.Inside() && !disabled) opt.state |= QStyle::State_MouseOver;
    ThemeStyle()->drawPrimitive(
        kind == Glyph::kCheck ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton,
        &opt, &p, &b);
  } else {
    p.save();
    p.translate(layout.glyph.topLeft());
    // At scale 2, g is 26 and the 13-unit grid doubles. The radio's 12-unit grid is scaled by the
    // same factor.
    p.scale(g / 13.0, g / 13.0);
    if (kind == Glyph::kCheck) ClassicCheckBox(p, checked, pushed, disabled);
    else ClassicRadio(p, checked, pushed, disabled);
    p.restore();
  }
  if (!caption.empty())
    DrawCaption(p, layout.caption, marked, 1, disabled ? QColor(128, 128, 128) : b.FontColor());
  *focus_rect = layout.caption.adjusted(-1, -1, 1, 1);
  if (focused && marquee && scale == 1.0) DrawFocusMarquee(p, *focus_rect);
}

}  // namespace

void TFolioCheckBox::PaintObject(QPainter& p, double scale) {
  QRect focus;
  // The painter works out the focus rectangle from the caption box; it is then stored with
  // SetFocusRect.
  PaintGlyphButton(*this, p, scale, Glyph::kCheck, DisplayCaption(), Q(Caption()), hasFocus(),
                   ShowMarquee(), &focus);
  SetFocusRect(focus);
}

void TFolioRadioBtn::PaintObject(QPainter& p, double scale) {
  QRect focus;
  PaintGlyphButton(*this, p, scale, Glyph::kRadio, DisplayCaption(), Q(Caption()), hasFocus(),
                   ShowMarquee(), &focus);
  SetFocusRect(focus);
}

}  // namespace folio
