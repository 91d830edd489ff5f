/*
 * Implements the page-object base widget and the free helpers around it: caption markup, running
 * actions, simulated clicks and the 8×8 fill-pattern table. A TFolioObj copies its description
 * without its members and paints through PaintObject, which calls DrawShape, which calls FillRect
 * and then draws the outline. paintEvent uses this path at scale 1, and PaintTo uses it while
 * walking the children for off-screen composition. Pointer and mouse events become enter, exit,
 * click and right-click actions, whose keywords come from the kind row the factory sets.
 * RunObjectAction runs those actions at once or posts them through the Stage of the enclosing
 * surface.
 */
#include "objects/folio_obj.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include "actions/command_table.h"
#include "actions/interpreter.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "objects/colors.h"
#include "objects/host_rect.h"
#include "objects/kind_registry.h"
#include "objects/stage.h"
#include "objects/surface.h"
#include "publication/keywords.h"

namespace folio {
namespace {

// Patterns 2..48, rows top to bottom.
const uint8_t kPatterns[47][8] = {
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD},  // 2
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // 3
    {0x20, 0x04, 0x90, 0x01, 0x04, 0x20, 0x88, 0x01},  // 4
    {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF},  // 5
    {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55},  // 6
    {0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xAA},  // 7
    {0x77, 0x77, 0x77, 0x88, 0xDD, 0xDD, 0xDD, 0x22},  // 8
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},  // 9
    {0x7E, 0xBD, 0xDB, 0xE7, 0xEF, 0xDF, 0xBF, 0x7F},  // 10
    {0xE7, 0xE7, 0xE7, 0xC3, 0xDB, 0xDB, 0xBD, 0x7E},  // 11
    {0xFF, 0xFF, 0xFF, 0xE7, 0xE7, 0xFF, 0xFF, 0xFF},  // 12
    {0xFE, 0x80, 0xBC, 0xB4, 0xA4, 0xBC, 0x80, 0x00},  // 13
    {0xDD, 0xAA, 0x77, 0xFF, 0xFF, 0xDD, 0xAA, 0x77},  // 14
    {0xE7, 0xDB, 0xBD, 0x7E, 0x7E, 0xBD, 0xDB, 0xE7},  // 15
    {0x1F, 0x5F, 0x5F, 0x1F, 0xF1, 0xF1, 0xF1, 0xF1},  // 16
    {0xFF, 0xFF, 0xFF, 0xEF, 0xD7, 0xBB, 0xFF, 0xFF},  // 17
    {0xBC, 0x38, 0xF1, 0xE3, 0xC7, 0x8F, 0x1C, 0x3D},  // 18
    {0xF7, 0xF7, 0xF7, 0xEF, 0x1C, 0xFB, 0xF7, 0xF7},  // 19
    {0xBD, 0x3C, 0xC3, 0xDB, 0xDB, 0xC3, 0x3C, 0xBD},  // 20
    {0xFF, 0x40, 0x9F, 0xC0, 0x77, 0x18, 0xCF, 0x10},  // 21
    {0x7C, 0xC6, 0xBA, 0xAA, 0xBA, 0xC6, 0x7D, 0x03},  // 22
    {0xFF, 0xC7, 0xBB, 0xBB, 0x01, 0x45, 0x01, 0xBB},  // 23
    {0xFF, 0xC0, 0x81, 0xC0, 0xFF, 0x18, 0x0C, 0x18},  // 24
    {0x7C, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0x7D, 0x03},  // 25
    {0x3C, 0x3C, 0xC3, 0xC3, 0xC3, 0xC3, 0x3C, 0x3C},  // 26
    {0x7E, 0xBD, 0xDB, 0xDB, 0xDB, 0xDB, 0xBD, 0x7E},  // 27
    {0x7E, 0x99, 0xBD, 0xE7, 0xE7, 0xBD, 0x99, 0x7E},  // 28
    {0xFF, 0x90, 0x88, 0x84, 0xFF, 0x48, 0x88, 0x09},  // 29
    {0x6F, 0xB7, 0xDB, 0x6D, 0xB5, 0xDB, 0xE5, 0xFE},  // 30
    {0x00, 0xC3, 0xE7, 0x66, 0x66, 0xE7, 0xC3, 0x00},  // 31
    {0xFF, 0xFF, 0xD7, 0xEF, 0xD7, 0xD7, 0xEF, 0xFF},  // 32
    {0xFF, 0x81, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 0xFF},  // 33
    {0x00, 0x7F, 0x7F, 0x7F, 0x00, 0xF7, 0xF7, 0xF7},  // 34
    {0xDF, 0xAF, 0x77, 0xAF, 0xDF, 0xFF, 0xFF, 0xFF},  // 35
    {0xFD, 0xDA, 0xAD, 0xDF, 0xFB, 0xB5, 0x5B, 0xBF},  // 36
    {0xFF, 0xFF, 0xEF, 0xC7, 0x83, 0x83, 0x8B, 0xC7},  // 37
    {0xFF, 0x01, 0x01, 0x79, 0x79, 0x79, 0x79, 0x01},  // 38
    {0x82, 0xBB, 0x28, 0xEE, 0x82, 0xEE, 0x28, 0xBB},  // 39
    {0x55, 0xFE, 0xBB, 0xD6, 0xEF, 0xD6, 0xBB, 0xFE},  // 40
    {0x27, 0x27, 0xDF, 0x27, 0x27, 0xFF, 0xFF, 0xFF},  // 41
    {0xFF, 0x93, 0x01, 0x01, 0x01, 0x83, 0xC7, 0xEF},  // 42
    {0x77, 0xBB, 0xDD, 0xEE, 0xEE, 0xDD, 0xBB, 0x77},  // 43
    {0x07, 0x83, 0xC1, 0xE0, 0xEE, 0xDD, 0xBB, 0x77},  // 44
    {0x87, 0x1F, 0x3F, 0x01, 0x80, 0xFE, 0xF8, 0xE1},  // 45
    {0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x00},  // 46
    {0xFF, 0x80, 0xBE, 0xA2, 0xBA, 0x82, 0xFE, 0x00},  // 47
    {0x03, 0x79, 0x79, 0x79, 0x79, 0x01, 0x81, 0xFF},  // 48
};

// Default button face when no application palette is at hand.
QColor Win(int32_t c) { return ColorFromWin(c); }

// Mean of each channel, rounded up on a half: 255 and 0 give (255 + 0 + 1) / 2 = 128.
QColor Halfway(QColor a, QColor b) {
  auto mean = [](int x, int y) { return (x + y + 1) / 2; };
  return QColor(mean(a.red(), b.red()), mean(a.green(), b.green()), mean(a.blue(), b.blue()));
}

// Only the four dashed styles map to dashed pens; any other value, including raised, sunken and
// clear, gives a solid line.
Qt::PenStyle DashStyle(int32_t style) {
  switch (style) {
    case fopsDash: return Qt::DashLine;
    case fopsDot: return Qt::DotLine;
    case fopsDashDot: return Qt::DashDotLine;
    case fopsDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

// Horizontal or vertical 1-pixel run from (x1,y1) to (x2,y2), both ends
// included.
void Run(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c) {
  // A QRect built from two corners includes both, so Run(0,5,3,5) fills 4 pixels; min/max lets the
  // ends come in either order.
  p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                   QPoint(std::max(x1, x2), std::max(y1, y2))),
             c);
}

// Moves one pixel on each moving axis per step for n + 1 pixels; DrawShape calls it only with
// equal spans, e.g. (0,4)→(2,6) fills (0,4), (1,5), (2,6).
void Diagonal(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c) {
  const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  const int sx = x2 > x1 ? 1 : (x2 < x1 ? -1 : 0);
  const int sy = y2 > y1 ? 1 : (y2 < y1 ? -1 : 0);
  for (int i = 0; i <= n; ++i) p.fillRect(x1 + i * sx, y1 + i * sy, 1, 1, c);
}

}  // namespace

// Substitution comes first and only when a "[" is present, so substituted values are escaped too:
// "A&B^C" becomes "A&&B&C".
std::string ExpandCaption(const std::string& text) {
  const std::string s = text.find('[') != std::string::npos ? SubstituteVariables(text) : text;
  std::string out;
  out.reserve(s.size() + 4);
  for (char c : s) {
    if (c == '&') out += "&&";
    else if (c == '^') out += '&';
    else out += c;
  }
  return out;
}

// Traced on "A&&B&C": "&&" yields "&" without underline, and "&C" yields "C" with underline 3,
// giving "A&BC". Only the first single marker sets the index; letters after later markers are kept
// but not marked.
std::string CaptionDisplayText(const std::string& expanded, int* underline_index) {
  std::string out;
  int underline = -1;
  for (size_t i = 0; i < expanded.size(); ++i) {
    if (expanded[i] == '&' && i + 1 < expanded.size()) {
      ++i;
      if (expanded[i] != '&' && underline < 0) underline = int(out.size());
    } else if (expanded[i] == '&') {
      continue;  // a trailing marker marks nothing
    }
    out += expanded[i];
  }
  // The index is optional; callers may pass nullptr and take only the text.
  if (underline_index) *underline_index = underline;
  return out;
}

void RunObjectActionNow(const std::string& text, int options, int event_code, int object_type,
                        const std::string& name) {
  // The narrowing casts keep only the low 8 bits of options and event_code, so values above 255
  // wrap.
  if (text.empty() || GeneralAbort()) return;
  RunAction(text, static_cast<uint8_t>(options), static_cast<uint8_t>(event_code), object_type,
            name);
}

// The press is delivered synchronously; the release comes later from the event loop.
void SimulateLeftClick(QWidget* target, int ms) {
  auto send = [](QWidget* w, QEvent::Type type, Qt::MouseButtons buttons) {
    // Both events land at the widget's local (0,0), with the global point mapped from it.
    const QPointF at(0, 0);
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  QPointer<QWidget> w = target;
  send(target, QEvent::MouseButtonPress, Qt::LeftButton);
  // The timer's context is target, so Qt drops the release if target is destroyed; the QPointer
  // check guards the send as well.
  QTimer::singleShot(ms, target, [w, send] {
    if (w) send(w, QEvent::MouseButtonRelease, Qt::NoButton);
  });
}

// The table starts at pattern 2, hence the offset; 0 (solid) and 1 (hollow) have no rows and give
// nullptr.
const uint8_t* FillPatternRows(int pattern) {
  if (pattern < 2 || pattern > 48) return nullptr;
  return kPatterns[pattern - 2];
}

// ---- TFolioObj ----------------------------------------------------------

TFolioObj::TFolioObj(const ObjectDesc& desc, QWidget* parent) : QWidget(parent) {
  // Keep everything but the members: those become widgets of their own.
  desc_ = desc;
  desc_.children.clear();
  // shrink_to_fit releases the capacity left by clear().
  desc_.children.shrink_to_fit();
  setObjectName(QString::fromStdString(ToUtf8(desc.name)));
  // Negative sizes become 0.
  setGeometry(desc.x, desc.y, std::max(0, desc.w), std::max(0, desc.h));
  line_width_ = std::max<int32_t>(0, desc.line_width);
  line_color_ = desc.line_color;
  // An out-of-range style leaves the member's default, solid.
  if (desc.line_style >= fopsSolid && desc.line_style <= fopsClear) line_style_ = desc.line_style;
  fill_color_ = desc.fill_color;
  // For example 60 becomes 48 and -3 becomes 0.
  fill_pattern_ = std::clamp<int32_t>(desc.fill_pattern, 0, 48);
  // transparent_ must be stored before RecomputeTransparency, which reads it together with the
  // pattern.
  transparent_ = desc.fill_mode;
  RecomputeTransparency();
  enabled_state_ = desc.enabled;
  // The widget starts enabled, so only the disabled case needs a call.
  if (!enabled_state_) setEnabled(false);
  // The visibility state is only recorded here; this constructor neither shows nor hides the
  // widget.
  visible_state_ = desc.visible;
  txt_ = std::string(desc.Text(KW_TEXT));
  font_ = FontSpecOf(desc);
  hint_ = std::string(desc.Text(KW_HINT));
  // No focus by default; FocusWidget returns this only for kinds that add TabFocus.
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(false);
}

TFolioObj::~TFolioObj() = default;

// An object without a row counts as shown.
bool TFolioObj::NeverShown() const { return kind_row_ && kind_row_->never_shown; }

void TFolioObj::SetVisibleState(bool visible) {
  if (visible == visible_state_) return;
  visible_state_ = visible;
  // Never-shown kinds keep the state only and never change the window.
  if (!NeverShown()) setVisible(visible);
}

void TFolioObj::SetEnabledState(bool enabled) {
  if (enabled == enabled_state_) return;
  enabled_state_ = enabled;
  // Compares with the stored state, not with isEnabled(), which also depends on ancestors.
  setEnabled(enabled);
}

void TFolioObj::SetLineWidth(int32_t width) {
  // Clamped before the comparison, so -5 and 0 are the same value.
  width = std::max<int32_t>(0, width);
  if (width == line_width_) return;
  line_width_ = width;
  update();
  LineChanged();
}

void TFolioObj::SetLineColor(int32_t color) {
  if (color == line_color_) return;
  line_color_ = color;
  update();
  LineChanged();
}

void TFolioObj::SetLineStyle(int32_t style) {
  // Invalid styles are silently ignored; unlike width and colour, this setter calls no LineChanged
  // hook.
  if (style < fopsSolid || style > fopsClear || style == line_style_) return;
  line_style_ = style;
  update();
}

void TFolioObj::SetFillColor(int32_t color) {
  if (color == fill_color_) return;
  fill_color_ = color;
  update();
  FillChanged();
}

void TFolioObj::SetFillPattern(int32_t pattern) {
  pattern = std::clamp<int32_t>(pattern, 0, 48);
  if (pattern == fill_pattern_) return;
  fill_pattern_ = pattern;
  // The pattern decides hollowness, so transparency is recomputed before the repaint.
  RecomputeTransparency();
  update();
  FillChanged();
}

void TFolioObj::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  RecomputeTransparency();
  update();
  FillChanged();
}

// Once fixed, RecomputeTransparency returns early from then on; no repaint is requested here.
void TFolioObj::SetFixedTransparency(bool transparent) {
  fixed_transparency_ = true;
  is_transparent_ = transparent;
}

void TFolioObj::RecomputeTransparency() {
  if (fixed_transparency_) return;
  // Hollow (1) is always transparent, solid (0) never is, and patterns 2..48 are transparent only
  // in transparent mode: pattern 5 with transparent_ true gives true.
  is_transparent_ = fill_pattern_ == 1 || (fill_pattern_ > 1 && transparent_);
}

int TFolioObj::ScaledLineWidth(double scale) const {
  // Zero stays 0 and any positive width stays at least 1: width 1 at scale 0.4 rounds to 0 and
  // becomes 1, and width 3 at 1.5 rounds 4.5 to 5.
  if (line_width_ <= 0) return 0;
  return std::max(1, int(std::lround(line_width_ * scale)));
}

QBrush TFolioObj::FillBrush(double scale) const {
  const QColor fill = Win(fill_color_);
  // Hollow has no brush; solid falls through to a plain colour brush because it has no pattern
  // rows.
  if (fill_pattern_ == 1) return Qt::NoBrush;
  const uint8_t* rows = FillPatternRows(fill_pattern_);
  if (!rows) return QBrush(fill);
  QImage tile(8, 8, QImage::Format_ARGB32);
  const QRgb ink = fill.rgb();
  // Set bits take the paper: fully transparent in transparent mode, white otherwise; clear bits
  // take the fill colour.
  const QRgb paper = transparent_ ? qRgba(0, 0, 0, 0) : qRgb(255, 255, 255);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      tile.setPixel(x, y, (rows[y] & (0x80 >> x)) ? paper : ink);
  if (scale != 1.0) {
    const int size = std::max(1, int(std::lround(8 * scale)));
    // Nearest-pixel scaling keeps hard edges: scale 1.5 gives a 12×12 tile.
    tile = tile.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  return QBrush(tile);
}

QPen TFolioObj::OutlinePen(double scale) const {
  QPen pen(Win(line_color_));
  pen.setWidth(std::max(1, ScaledLineWidth(scale)));
  // Raised, sunken and clear all get a solid pen here.
  pen.setStyle(line_style_ < fopsRaised ? DashStyle(line_style_) : Qt::SolidLine);
  // Flat caps and miter joins keep the ends and corners square.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

void TFolioObj::FillRect(QPainter& painter, const QRect& r, double scale) {
  // save/restore keeps the brush-origin change from leaking to the caller's painter.
  if (fill_pattern_ == 1 || r.isEmpty()) return;
  painter.save();
  // Patterns continue across objects: they are aligned to the page origin.
  const QPoint page = PagePosition();
  // The tile is anchored at the page origin scaled into target pixels, so an object at page x = 10
  // starts at tile column 10 mod 8 = 2 and its pattern matches its neighbours'.
  painter.setBrushOrigin(QPointF(-page.x() * scale, -page.y() * scale));
  painter.fillRect(r, FillBrush(scale));
  painter.restore();
}

void TFolioObj::DrawShape(QPainter& painter, const QRect& r, double scale) {
  // The fill is always drawn first, so the outline lies over it.
  FillRect(painter, r, scale);
  if (!HasOutline() || r.isEmpty()) return;
  const int lw = ScaledLineWidth(scale);
  const QColor line = Win(line_color_);
  const int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
  // Bevel: the bottom and right edges take `lower` and the top and left take `upper`; raised puts
  // the line colour below and white above, sunken swaps them.
  if (line_style_ == fopsRaised || line_style_ == fopsSunken) {
    const QColor white(255, 255, 255);
    const bool raised = line_style_ == fopsRaised;
    const QColor lower = raised ? line : white;
    const QColor upper = raised ? white : line;
    // Each pass i draws one ring one pixel further in. The upper runs come second, so they win the
    // two pixels where the colours meet on each ring.
    for (int i = 0; i < lw; ++i) {
      Run(painter, left + i, bottom - i, right, bottom - i, lower);
      Run(painter, right - i, bottom, right - i, top + i, lower);
      Run(painter, left + i, bottom - i, left + i, top, upper);
      Run(painter, left, top + i, right - i, top + i, upper);
    }
    // The meeting corners get the mean of white and the line colour: one pixel at lw 1, or a
    // diagonal of lw pixels, e.g. lw 3 from (left, bottom-2) to (left+2, bottom).
    const QColor corner = Halfway(white, line);
    if (lw == 1) {
      painter.fillRect(left, bottom, 1, 1, corner);
      painter.fillRect(right, top, 1, 1, corner);
    } else {
      Diagonal(painter, left, bottom - lw + 1, left + lw - 1, bottom, corner);
      Diagonal(painter, right, top + lw - 1, right - lw + 1, top, corner);
    }
    return;
  }
  if (line_style_ == fopsSolid) {
    // Inside the rectangle, lw pixels on every side.
    const int w = std::min(lw, std::max(1, (r.width() + 1) / 2));
    const int h = std::min(lw, std::max(1, (r.height() + 1) / 2));
    painter.fillRect(QRect(left, top, r.width(), h), line);
    painter.fillRect(QRect(left, bottom - h + 1, r.width(), h), line);
    painter.fillRect(QRect(left, top, w, r.height()), line);
    painter.fillRect(QRect(right - w + 1, top, w, r.height()), line);
    return;
  }
  // The dashed styles use a pen; antialiasing is off so the dashes stay on whole pixels.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(OutlinePen(scale));
  const double half = lw / 2.0;
  // The path is set half a pen width inside r so the stroke falls on r's edges; HasOutline
  // guarantees lw is at least 1.
  painter.drawRect(QRectF(left + half, top + half, r.width() - lw, r.height() - lw));
  painter.restore();
}

void TFolioObj::PaintObject(QPainter& painter, double scale) {
  // The target rectangle is the widget size at `scale`, rounded, starting at the painter origin.
  const QRect r(0, 0, int(std::lround(width() * scale)), int(std::lround(height() * scale)));
  DrawShape(painter, r, scale);
}

void TFolioObj::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintObject(painter, 1.0);
}

bool TFolioObj::PaintTo(QPainter& painter, const QWidget* stop_at) {
  painter.save();
  // Intersecting the clip keeps children from drawing outside their parents.
  painter.setClipRect(rect(), Qt::IntersectClip);
  PaintObject(painter, 1.0);
  bool stopped = false;
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) continue;
    // Stops at stop_at itself or at a hidden child that contains it; later siblings, which lie
    // above it, are not drawn.
    if (w == stop_at || (stop_at && w->isAncestorOf(stop_at) && w->isHidden())) {
      stopped = true;
      break;
    }
    // Hidden children and separate windows are skipped.
    if (w->isHidden() || w->isWindow()) continue;
    if (auto* obj = qobject_cast<TFolioObj*>(w)) {
      painter.save();
      painter.translate(obj->pos());
      // A true result from below ends the walk at every level up to the first caller.
      stopped = obj->PaintTo(painter, stop_at);
      painter.restore();
      if (stopped) break;
    } else {
      // Inner controls (edit, list, combo): the painter's transform
      // already places the object, so the offset is the control's own.
      w->render(&painter, w->pos(), QRegion(), QWidget::DrawChildren);
    }
  }
  painter.restore();
  return stopped;
}

// ---- actions ----------------------------------------------------------------

void TFolioObj::RunObjectAction(const std::string& text, int event_code, int options) {
  if (text.empty()) return;
  // Runs before returning, with this object's type and name.
  if (options & kObjRunAtOnce) {
    RunObjectActionNow(text, options, event_code, ObjType(), Name());
    return;
  }
  // If the object is deleted before the posted work runs, the work does nothing; type and name are
  // read when it runs.
  QPointer<TFolioObj> self = this;
  auto work = [self, text, event_code, options] {
    if (self) RunObjectActionNow(text, options, event_code, self->ObjType(), self->Name());
  };
  // Without a stage, the work goes into the event queue of this object's thread instead.
  if (Stage* stage = GetStage())
    stage->Post(std::move(work));
  else
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

// The kind's row names the keywords of the click actions (OBJACTION= is a
// change, timer, size or navigation action of the kinds that do not click
// with it) and says whether OBJENTERACTION= and OBJEXITACTION= are pointer
// actions (the web browser's keywords of those numbers are download actions).
std::string TFolioObj::ClickAction() const {
  // No row or a zero keyword means there is no click action.
  if (!kind_row_ || !kind_row_->click_keyword) return {};
  return std::string(desc_.Text(kind_row_->click_keyword));
}

std::string TFolioObj::RClickAction() const {
  if (!kind_row_ || !kind_row_->right_click_keyword) return {};
  return std::string(desc_.Text(kind_row_->right_click_keyword));
}

std::string TFolioObj::EnterAction() const {
  // An object without a row still reads its enter action; only rows that clear pointer_actions,
  // such as the web browser's, give none.
  if (kind_row_ && !kind_row_->pointer_actions) return {};
  return std::string(desc_.Text(KW_OBJENTERACTION));
}

std::string TFolioObj::ExitAction() const {
  if (kind_row_ && !kind_row_->pointer_actions) return {};
  return std::string(desc_.Text(KW_OBJEXITACTION));
}

void TFolioObj::SetTxt(const std::string& text) {
  // An unchanged text requests no repaint.
  if (text == txt_) return;
  txt_ = text;
  update();
}

void TFolioObj::SetObjFont(const FontSpec& font) {
  if (font == font_) return;
  font_ = font;
  update();
  // The FontChanged hook runs after the repaint is requested.
  FontChanged();
}

QColor TFolioObj::FontColor() const { return Win(font_.color); }

// The colour applies on its own. With `others` set, the character set is always replaced and the
// other fields only when given; the base always returns true.
bool TFolioObj::ApplyFontChange(const FontChange& change) {
  FontSpec f = font_;
  if (change.color) f.color = *change.color;
  if (change.others) {
    if (!change.name.empty()) f.name = change.name;
    if (change.size >= 1) f.size = change.size;
    if (change.style_given && change.style != f.style) f.style = change.style;
    f.charset = change.charset;
  }
  SetObjFont(f);
  return true;
}

std::string TFolioObj::Info(ObjectInfo which) const {
  auto yes_no = [](bool b) { return std::string(b ? "True" : "False"); };
  switch (which) {
    // Visible reads the window state, while Enabled reads the stored state.
    case ObjectInfo::kVisible: return yes_no(!isHidden());
    case ObjectInfo::kEnabled: return yes_no(enabled_state_);
    case ObjectInfo::kLeft: return std::to_string(x());
    case ObjectInfo::kTop: return std::to_string(y());
    case ObjectInfo::kWidth: return std::to_string(width());
    case ObjectInfo::kHeight: return std::to_string(height());
    case ObjectInfo::kFileName: return FileName();
    case ObjectInfo::kMediaLength: return "0";
    case ObjectInfo::kAbsLeft: return std::to_string(PagePosition().x());
    case ObjectInfo::kAbsTop: return std::to_string(PagePosition().y());
    // Any other item is answered with an empty string.
    default: return {};
  }
}

void TFolioObj::KindCommand(int id, const std::string&, const std::string&, Runtime&) {
  // Only RefreshObject is handled here, with an immediate repaint; the parameters are unused.
  if (id == cmd::kRefreshObject) repaint();
}

// The base ignores the hit's place and flashes the whole object.
void TFolioObj::ShowFindHit(int, int) { Flash(rect()); }

std::vector<std::string> TFolioObj::FindActions() const {
  // Kinds without an action contribute empty strings, so the list always has four entries.
  return {ClickAction(), EnterAction(), ExitAction(), RClickAction()};
}

namespace {

// Draws the inverse of what lies under it.
class Inverter : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // NotDestination inverts what lies under the widget, so the fill colour has no effect on the
    // result.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(rect(), Qt::white);
  }
};

}  // namespace

void TFolioObj::Flash(const QRect& r) {
  // Hidden objects and empty rectangles are not flashed.
  if (!isVisible() || r.isEmpty()) return;
  Inverter inverter(this);
  inverter.setGeometry(r);
  for (int i = 0; i < 8; ++i) {
    // The overlay is shown on even passes and hidden on odd ones, so it inverts four times and
    // ends hidden. Each pass repaints synchronously and sleeps, which blocks this thread for about
    // 400 ms.
    inverter.setVisible(i % 2 == 0);
    repaint(r);
    QThread::msleep(50);
  }
  inverter.hide();
  // The final hide and repaint make sure the area ends uninverted before the stack-owned overlay
  // is destroyed.
  repaint(r);
}

std::string TFolioObj::HintText() const {
  // Substitutes like ExpandCaption but leaves "&" and "^" alone.
  return hint_.find('[') != std::string::npos ? SubstituteVariables(hint_) : hint_;
}

Stage* TFolioObj::GetStage() const {
  TObjectSurface* surface = PageSurface();
  // Returns nullptr when the object is not on a surface.
  return surface ? surface->GetStage() : nullptr;
}

QCursor TFolioObj::SlotCursor(int slot) const {
  if (Stage* stage = GetStage()) return stage->SlotCursor(slot);
  // Without a stage: slot 1 shows the pointing hand, slot 3 the closed hand, anything else the
  // arrow.
  return QCursor(slot == 1 ? Qt::PointingHandCursor
                           : slot == 3 ? Qt::ClosedHandCursor : Qt::ArrowCursor);
}

void TFolioObj::UpdateCursor() { setCursor(SlotCursor(CursorSlot())); }

bool TFolioObj::Quiet() const {
  // An abort counts as quiet before the stage is checked; with no stage and no abort the object is
  // not quiet.
  if (GeneralAbort()) return true;
  Stage* stage = GetStage();
  return stage && stage->Quiet();
}

void TFolioObj::ShowHint(QHelpEvent* e, QWidget* over) {
  const std::string hint = HintText();
  if (hint.empty()) {
    QToolTip::hideText();
    // With no hint, any tooltip is hidden and the event is marked ignored.
    e->ignore();
  } else {
    // The hint holds code-page bytes and is converted before display.
    QToolTip::showText(e->globalPos(), QString::fromStdString(ToUtf8(hint)), over);
  }
}

bool TFolioObj::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    // Tooltip events always end here with true, so QWidget's own tooltip handling never runs.
    ShowHint(static_cast<QHelpEvent*>(e), this);
    return true;
  }
  return QWidget::event(e);
}

void TFolioObj::enterEvent(QEnterEvent*) {
  // The cursor slots are loaded after the objects are built: take the
  // current one each time the pointer comes in.
  UpdateCursor();
  PointerEntered();
}

void TFolioObj::leaveEvent(QEvent*) { PointerLeft(); }

void TFolioObj::PointerEntered() {
  // inside_ stops a repeated enter. A disabled or quiet object does not set it, so the matching
  // leave does nothing either; the action runs at once, not posted.
  if (inside_ || !enabled_state_ || Quiet()) return;
  inside_ = true;
  RunObjectAction(EnterAction(), kEvPointerEnter, kObjRunAtOnce);
}

void TFolioObj::PointerLeft() {
  // A leave runs only after an enter that ran for this stay.
  if (!inside_ || !enabled_state_ || Quiet()) return;
  inside_ = false;
  RunObjectAction(ExitAction(), kEvPointerLeave, kObjRunAtOnce);
}

void TFolioObj::mousePressEvent(QMouseEvent* e) {
  // Records each button pressed on this widget; Qt's implicit mouse grab sends the matching
  // release here as well.
  pressed_ |= e->button();
  e->accept();
}

void TFolioObj::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

void TFolioObj::mouseReleaseEvent(QMouseEvent* e) {
  // The bit is cleared before the click is judged, so a release without a recorded press, or one
  // cancelled by ForgetPress, does nothing.
  const bool was_pressed = pressed_ & e->button();
  pressed_ &= ~e->button();
  e->accept();
  if (was_pressed) ClickReleased(e->button(), e->position().toPoint());
}

void TFolioObj::ClickReleased(Qt::MouseButton button, const QPoint& pos) {
  // Releasing outside the rectangle cancels the click. Only the left and right buttons act, and
  // both actions are posted, not run at once.
  if (!enabled_state_ || !isEnabled() || !rect().contains(pos)) return;
  if (button == Qt::LeftButton) RunObjectAction(ClickAction(), kEvClick, 0);
  else if (button == Qt::RightButton) RunObjectAction(RClickAction(), kEvRightClick, 0);
}

std::vector<TFolioObj*> TFolioObj::ChildObjects() const {
  std::vector<TFolioObj*> out;
  // Only direct children, in children() order.
  for (QObject* o : children())
    if (auto* obj = qobject_cast<TFolioObj*>(o)) out.push_back(obj);
  return out;
}

TObjectSurface* TFolioObj::PageSurface() const {
  // Returns the nearest surface ancestor, passing through groups and containers.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* surface = qobject_cast<TObjectSurface*>(w)) return surface;
  return nullptr;
}

QPoint TFolioObj::PagePosition() const {
  // Adds up each parent's offset until the surface: an object at (5,5) in a group at (100,40)
  // gives (105,45); without a surface the sum runs up to the top-level widget.
  QPoint p = pos();
  for (QWidget* w = parentWidget(); w && !qobject_cast<TObjectSurface*>(w);
       w = w->parentWidget())
    p += w->pos();
  return p;
}

bool TFolioObj::InVisiblePageArea() const {
  TObjectSurface* surface = PageSurface();
  // An object not on a page always counts as visible.
  if (!surface) return true;
  return surface->VisibleArea().intersects(QRect(PagePosition(), size()));
}

TFolioObj* FindObjectByName(const QWidget* root, std::string_view name) {
  // A null root or an empty name finds nothing. The search visits each object before its members,
  // and the first match wins.
  if (!root || name.empty()) return nullptr;
  for (QObject* o : root->children()) {
    auto* obj = qobject_cast<TFolioObj*>(o);
    if (!obj) continue;
    if (SameText(obj->Name(), name)) return obj;
    if (TFolioObj* inner = FindObjectByName(obj, name)) return inner;
  }
  return nullptr;
}

void NotifyObjects(const QWidget* root, const ObjectNotice& notice) {
  if (!root) return;
  // Only direct children are reached here; groups and containers pass the notice on to their
  // members through Deliver.
  for (QObject* o : root->children())
    if (auto* obj = qobject_cast<TFolioObj*>(o)) obj->Deliver(notice);
}

// ---- kinds ------------------------------------------------------------------

namespace {

// Fields not written keep ObjectKindRow's defaults. Only the rectangle gets its own class, media
// clicks use OBJACTION, edit, list and combo take the focus on their hot key, and the web browser
// has no pointer actions.
constexpr ObjectKindRow kBaseKinds[] = {
    {.kind = ObjectKind::kArticle, .create = CreatePlaced<TFolioObj>},
    {.kind = ObjectKind::kRectangle, .create = CreatePlaced<TFolioRect>},
    {.kind = ObjectKind::kEdit, .create = CreatePlaced<TFolioObj>, .hot_key = HotKeyAction::kFocus},
    {.kind = ObjectKind::kListBox,
     .create = CreatePlaced<TFolioObj>,
     .hot_key = HotKeyAction::kFocus},
    {.kind = ObjectKind::kComboBox,
     .create = CreatePlaced<TFolioObj>,
     .hot_key = HotKeyAction::kFocus},
    {.kind = ObjectKind::kWebBrowser, .create = CreatePlaced<TFolioObj>, .pointer_actions = false},
    {.kind = ObjectKind::kTrackBar, .create = CreatePlaced<TFolioObj>},
    {.kind = ObjectKind::kMedia, .create = CreatePlaced<TFolioObj>, .click_keyword = KW_OBJACTION},
    {.kind = ObjectKind::kFlash, .create = CreatePlaced<TFolioObj>},
    {.kind = ObjectKind::kLinkedArticle, .create = CreatePlaced<TFolioObj>},
};

}  // namespace

// The span refers to a static array, so it stays valid for the life of the program.
std::span<const ObjectKindRow> BaseKindRows() { return kBaseKinds; }

}  // namespace folio
