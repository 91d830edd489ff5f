/*
 * Draws the message dialog's two icons in code rather than loading them: each starts from a
 * transparent 32 x 32 canvas, paints an antialiased shape, and centres a bold mark over it with
 * the shared helper.
 */
#include "dialogs/builtin_icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace folio {
namespace {

QImage Canvas() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Draws one bold 20-pixel glyph centred in `box`; the caller picks the box so the mark sits inside
// its shape.
void Mark(QPainter& p, const QRectF& box, const QString& mark, const QColor& color) {
  QFont f("DejaVu Sans");
  f.setPixelSize(20);
  f.setBold(true);
  p.setFont(f);
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, mark);
}

}  // namespace

QImage AlertIcon() {
  QImage image = Canvas();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath triangle;
  // Apex at the top centre, base at y 29 with 1.5 pixels spare at each side, so the 1.5-pixel
  // outline stays on the canvas.
  triangle.moveTo(16, 2);
  triangle.lineTo(30.5, 29);
  triangle.lineTo(1.5, 29);
  triangle.closeSubpath();
  p.setPen(QPen(QColor(120, 90, 0), 1.5));
  p.setBrush(QColor(255, 208, 0));
  p.drawPath(triangle);
  // The box starts at y 8 so the mark is centred in the wider, lower part of the triangle.
  Mark(p, QRectF(0, 8, 32, 22), QStringLiteral("!"), Qt::black);
  return image;
}

QImage AskIcon() {
  QImage image = Canvas();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(10, 60, 140), 1.5));
  p.setBrush(QColor(40, 110, 210));
  p.drawEllipse(QRectF(2, 2, 28, 28));
  Mark(p, QRectF(2, 2, 28, 28), QStringLiteral("?"), Qt::white);
  return image;
}

}  // namespace folio
