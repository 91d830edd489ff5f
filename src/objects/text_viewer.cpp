/*
 * Implements the read-only text view. The constructor makes it transparent, unfocusable and
 * read-only, and SetAllowCopy and SetCursors then decide whether the mouse selects text and which
 * cursors show. A link click spans the press and the release: the press records the link under the
 * pointer, and the release calls on_link only if a link with the same start is still under it.
 * Presses off links are ignored only when pass_presses_to_parent is set. Without copying, moves,
 * releases and double-clicks go unhandled, and no context menu opens.
 */
#include "objects/text_viewer.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

#include "actions/host.h"
#include "actions/runtime.h"
#include "common/codepage.h"

namespace folio {
namespace {

// Gives an empty string while no runtime is current, so the menu items then have empty labels.
QString LanguageString(const char* key) {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? QString::fromStdString(ToUtf8(rt->Host().LanguageString(key))) : QString();
}

}  // namespace

TTextViewer::TTextViewer(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::transparent);
  setPalette(p);
  setFocusPolicy(Qt::NoFocus);
  setTabChangesFocus(true);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  viewport()->setMouseTracking(true);
  // Runs the no-copy setup so the interaction flags and the viewport cursor start out matching
  // allow_copy_.
  SetAllowCopy(false);
}

void TTextViewer::SetAllowCopy(bool allow) {
  allow_copy_ = allow;
  setTextInteractionFlags(allow ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                : Qt::NoTextInteraction);
  // Clearing the selection stops an earlier selection from staying visible once selecting is
  // turned off.
  if (!allow) {
    QTextCursor c = textCursor();
    c.clearSelection();
    setTextCursor(c);
  }
  normal_cursor_ = allow ? QCursor(Qt::IBeamCursor) : normal_cursor_;
  viewport()->setCursor(normal_cursor_);
}

void TTextViewer::SetCursors(const QCursor& normal, const QCursor& link) {
  // With copying allowed the I-beam replaces the given normal cursor; the link cursor is only
  // applied by mouseMoveEvent while over a link.
  normal_cursor_ = allow_copy_ ? QCursor(Qt::IBeamCursor) : normal;
  link_cursor_ = link;
  viewport()->setCursor(normal_cursor_);
}

void TTextViewer::SetTextColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::Text, color);
  setPalette(p);
}

std::optional<TextLink> TTextViewer::LinkAtPoint(QPoint viewport_point) const {
  // hitTest works in document coordinates, so the scroll offsets are added to the viewport point;
  // ExactHit returns -1 off the text.
  const QPointF at(viewport_point.x() + horizontalScrollBar()->value(),
                   viewport_point.y() + verticalScrollBar()->value());
  const int pos = document()->documentLayout()->hitTest(at, Qt::ExactHit);
  if (pos < 0) return std::nullopt;
  return LinkAt(*document(), pos);
}

std::optional<QPoint> TTextViewer::FirstLinkPoint() const {
  const auto link = FirstLink(*document());
  if (!link) return std::nullopt;
  QTextCursor c(document());
  c.setPosition(link->start);
  const QRect first = cursorRect(c);
  // One character in, capped at the link's end, finds where the link's second character is drawn.
  c.setPosition(std::min(link->start + 1, link->end));
  const QRect next = cursorRect(c);
  // When both characters are on one line, x is midway between their left edges plus one, which
  // lands inside the first glyph: left edges 10 and 18 give 15. If the link wraps right after its
  // first character, x falls back to just right of the first character's left edge.
  const int x = next.top() == first.top() ? (first.left() + next.left()) / 2 + 1 : first.left() + 1;
  return QPoint(x, first.center().y());
}

QString TTextViewer::SelectedPlainText() const { return CopyText(textCursor()); }

void TTextViewer::CopySelection() {
  if (textCursor().hasSelection()) QGuiApplication::clipboard()->setText(SelectedPlainText());
}

void TTextViewer::ScrollToPosition(int position) {
  QTextCursor c(document());
  // characterCount includes the final paragraph separator, so the position is clamped to
  // 0..count-1, and a negative one goes to the start.
  c.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
  setTextCursor(c);
  const QTextBlock block = document()->findBlock(c.position());
  const QRectF r = document()->documentLayout()->blockBoundingRect(block);
  // Puts the top of the paragraph holding the position at the viewport top, as far as the scroll
  // range allows.
  verticalScrollBar()->setValue(int(r.top()));
}

void TTextViewer::mousePressEvent(QMouseEvent* e) {
  // A link left from a press with no release is dropped first, and only left presses record a
  // link.
  pressed_link_.reset();
  if (e->button() == Qt::LeftButton) pressed_link_ = LinkAtPoint(e->position().toPoint());
  // A draggable text's viewer ignores a press off a link so that the parent object receives it.
  if (!pressed_link_ && pass_presses_to_parent) {
    e->ignore();
    return;
  }
  // Presses on links never reach QTextEdit, so they cannot start a selection.
  if (allow_copy_ && !pressed_link_) QTextEdit::mousePressEvent(e);
  else e->accept();
}

void TTextViewer::mouseMoveEvent(QMouseEvent* e) {
  // The cursor is updated on every move, but QTextEdit handles the move only when copying is on
  // and no link is pressed.
  const bool over_link = LinkAtPoint(e->position().toPoint()).has_value();
  viewport()->setCursor(over_link ? link_cursor_ : normal_cursor_);
  if (allow_copy_ && !pressed_link_) QTextEdit::mouseMoveEvent(e);
  else e->ignore();
}

void TTextViewer::mouseReleaseEvent(QMouseEvent* e) {
  // The pressed link is moved out and cleared, so every release ends the press. Pressing one link
  // and releasing over another does nothing, because the starts differ.
  std::optional<TextLink> pressed = std::move(pressed_link_);
  pressed_link_.reset();
  if (pressed && e->button() == Qt::LeftButton) {
    const auto now = LinkAtPoint(e->position().toPoint());
    if (now && now->start == pressed->start && on_link) on_link(*now);
    e->accept();
    return;
  }
  if (allow_copy_) QTextEdit::mouseReleaseEvent(e);
  else e->ignore();
}

void TTextViewer::mouseDoubleClickEvent(QMouseEvent* e) {
  if (allow_copy_) QTextEdit::mouseDoubleClickEvent(e);
  else e->ignore();
}

void TTextViewer::keyPressEvent(QKeyEvent* e) {
  // Shift with Up or Down still goes to QTextEdit, so keyboard selection keeps working.
  if (arrows_scroll && !(e->modifiers() & Qt::ShiftModifier) &&
      (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
    verticalScrollBar()->triggerAction(e->key() == Qt::Key_Up ? QAbstractSlider::SliderSingleStepSub
                                                              : QAbstractSlider::SliderSingleStepAdd);
    return;
  }
  QTextEdit::keyPressEvent(e);
}

void TTextViewer::contextMenuEvent(QContextMenuEvent* e) {
  if (!allow_copy_) {
    e->ignore();
    return;
  }
  QMenu menu(this);
  QAction* copy = menu.addAction(LanguageString("L_COPY"), this, &TTextViewer::CopySelection);
  // Copy is greyed out without a selection; Select All is always offered.
  copy->setEnabled(textCursor().hasSelection());
  menu.addAction(LanguageString("L_SELECTALL"), this, &QTextEdit::selectAll);
  menu.exec(e->globalPos());
}

void TTextViewer::focusInEvent(QFocusEvent* e) {
  QTextEdit::focusInEvent(e);
  // The object draws under the transparent viewer, so its parent is repainted whenever focus
  // changes.
  if (parentWidget()) parentWidget()->update();
}

void TTextViewer::focusOutEvent(QFocusEvent* e) {
  QTextEdit::focusOutEvent(e);
  if (parentWidget()) parentWidget()->update();
}

}  // namespace folio
