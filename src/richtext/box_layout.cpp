/*
 * Splits text between linked boxes: OverflowPosition checks each block, then each of its lines,
 * against the box height. MoveOverflow then cuts the text from that position, together with the
 * pictures it uses, and puts it in front of the next box's text. Both functions count positions
 * without the document's closing paragraph separator.
 */
#include "richtext/box_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QUrl>

namespace folio {

int OverflowPosition(QTextDocument& doc, double height) {
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  const int end = doc.characterCount() - 1;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QRectF box = layout->blockBoundingRect(b);
    if (box.bottom() <= height) continue;
    const QTextLayout* lines = b.layout();
    for (int i = 0; i < lines->lineCount(); ++i) {
      const QTextLine line = lines->lineAt(i);
      if (box.top() + line.y() + line.height() > height) return b.position() + line.textStart();
    }
    // The block's bottom margin alone overflows: the next block starts the rest.
    if (b.next().isValid()) return b.next().position();
  }
  return end;
}

bool MoveOverflow(QTextDocument& from, int position, QTextDocument& to) {
  const int end = from.characterCount() - 1;
  if (position >= end) return false;
  QTextCursor c(&from);
  c.setPosition(position);
  // This is read before the cut so that an empty `to` can give its first paragraph the format of
  // the paragraph that was split.
  const QTextBlockFormat cut_format = c.blockFormat();
  c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  const QTextDocumentFragment rest = c.selection();
  // Pictures are resources of their document: the next box gets them too.
  for (QTextBlock b = from.findBlock(position); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) {
        const QString name = it.fragment().charFormat().toImageFormat().name();
        to.addResource(QTextDocument::ImageResource, QUrl(name),
                       from.resource(QTextDocument::ImageResource, QUrl(name)));
      }
  c.removeSelectedText();
  // A cut at a paragraph start leaves no empty paragraph behind.
  if (position > 0 && from.findBlock(position - 1) != from.findBlock(position) &&
      from.characterCount() - 1 == position) {
    c.setPosition(position - 1);
    c.setPosition(position, QTextCursor::KeepAnchor);
    c.removeSelectedText();
  }
  QTextCursor t(&to);
  t.movePosition(QTextCursor::Start);
  const bool to_empty = to.isEmpty();
  t.insertFragment(rest);
  if (to_empty) {
    QTextCursor first(&to);
    first.setBlockFormat(cut_format);
  }
  return true;
}

}  // namespace folio
