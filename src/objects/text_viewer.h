// The read-only rich-text view that texts and articles show their text in:
// transparent (the object draws its fill and outline under it), one click
// follows a link, Up and Down may scroll a line, and with copying allowed a
// selection and a context menu of two items (copy the selection without
// hidden text, select all).
#pragma once

#include <functional>
#include <optional>

#include <QTextEdit>

#include "richtext/rich_text.h"

namespace folio {

class TTextViewer : public QTextEdit {
  Q_OBJECT

 public:
  explicit TTextViewer(QWidget* parent);

  // Called when the reader clicks a link (after the release, over it).
  std::function<void(const TextLink&)> on_link;
  // Presses away from links go to the parent (a draggable text) instead.
  bool pass_presses_to_parent = false;
  // Up and Down scroll a line instead of moving the caret (articles).
  bool arrows_scroll = false;

  // Selection, the I-beam and the context menu; without it no selection.
  void SetAllowCopy(bool allow);
  bool AllowCopy() const { return allow_copy_; }
  // Cursors over text and over links.
  void SetCursors(const QCursor& normal, const QCursor& link);
  // Space left of the text.
  void SetLeftOffset(int pixels) { setViewportMargins(pixels, 0, 0, 0); }
  // The default text colour.
  void SetTextColor(const QColor& color);

  // The link under a point of the viewport, if any.
  std::optional<TextLink> LinkAtPoint(QPoint viewport_point) const;
  // Where the first link's text is drawn (viewport coordinates).
  std::optional<QPoint> FirstLinkPoint() const;
  // The selection as a copy gets it (no hidden text).
  QString SelectedPlainText() const;
  // Copies the selection to the clipboard.
  void CopySelection();
  // Puts the caret at `position` and scrolls its paragraph to the top.
  void ScrollToPosition(int position);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  bool allow_copy_ = false;
  QCursor normal_cursor_;
  QCursor link_cursor_;
  std::optional<TextLink> pressed_link_;
};

}  // namespace folio
