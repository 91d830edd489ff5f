/*
 * Paints a label's background itself; an enabled label then gets QLabel's own painting, while a
 * disabled one draws its text twice, once in Light one pixel down and right, then in Dark on top.
 */
#include "objects/folio_label.h"

#include <QPainter>
#include <QStyle>

namespace folio {

TFolioLabel::TFolioLabel(QWidget* parent) : QLabel(parent) {
  resize(65, 17);
  setAutoFillBackground(false);
}

void TFolioLabel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(backgroundRole()));
  if (isEnabled()) {
    // The painter is ended before QLabel paints the same widget.
    painter.end();
    QLabel::paintEvent(event);
    return;
  }
  const QRect r = contentsRect();
  const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextShowMnemonic;
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::Light));
  painter.drawText(r.translated(1, 1), flags, text());
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawText(r, flags, text());
}

}  // namespace folio
