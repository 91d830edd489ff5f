/*
 * Keeps the links, bookmarks and variable fields of a QTextDocument in custom character and block
 * format properties, and answers queries over them. Most functions walk fragments in document
 * order through ForEachFragment and read one character's format through FormatAt. Fields exist
 * only on characters that carry kFieldName, which BuildVariableFields sets; Fields groups their
 * fragments into spans for RefreshFields and FieldText. Functions that change the document gather
 * positions first and edit afterwards.
 */
#include "richtext/rich_text.h"

#include <optional>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>

namespace folio {
namespace {

// Calls `f(fragment)` for every text fragment in document order; stops when
// it returns false.
template <class F>
void ForEachFragment(const QTextDocument& doc, F&& f) {
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().isValid() && !f(it.fragment())) return;
}

// The format of the character at `pos` (a paragraph end has none).
std::optional<QTextCharFormat> FormatAt(const QTextDocument& doc, int pos) {
  const QTextBlock b = doc.findBlock(pos);
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (pos >= f.position() && pos < f.position() + f.length()) return f.charFormat();
  }
  return std::nullopt;
}

// A link spans consecutive characters with the same target.
TextLink LinkFrom(const QTextDocument& doc, int pos, const QString& target) {
  TextLink link;
  link.target = target;
  int start = pos, end = pos;
  auto target_at = [&](int p) {
    const auto f = FormatAt(doc, p);
    return f && f->hasProperty(kLinkTarget) ? f->property(kLinkTarget).toString()
                                            : QString(QChar(0xFFFF));
  };
  const int last = doc.characterCount() - 1;
  while (start > 0 && target_at(start - 1) == target) --start;
  while (end < last && target_at(end) == target) ++end;
  link.start = start;
  link.end = end;
  QTextCursor c(const_cast<QTextDocument*>(&doc));
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  link.text = c.selectedText();
  return link;
}

}  // namespace

std::optional<TextLink> LinkAt(const QTextDocument& doc, int position) {
  // The last position is the final paragraph separator, which holds no link.
  if (position < 0 || position >= doc.characterCount() - 1) return std::nullopt;
  const auto f = FormatAt(doc, position);
  if (!f || !f->hasProperty(kLinkTarget)) return std::nullopt;
  return LinkFrom(doc, position, f->property(kLinkTarget).toString());
}

std::optional<TextLink> FirstLink(const QTextDocument& doc) {
  std::optional<TextLink> found;
  ForEachFragment(doc, [&](const QTextFragment& f) {
    if (!f.charFormat().hasProperty(kLinkTarget)) return true;
    // Fragments before this one carry no target, so the span LinkFrom finds starts at this
    // fragment.
    found = LinkFrom(doc, f.position(), f.charFormat().property(kLinkTarget).toString());
    return false;
  });
  return found;
}

void ColourLinks(QTextDocument& doc, const QColor& color) {
  if (!color.isValid()) return;
  QTextCursor c(&doc);
  QTextCharFormat paint;
  paint.setForeground(color);
  std::vector<std::pair<int, int>> spans;
  ForEachFragment(doc, [&](const QTextFragment& f) {
    if (f.charFormat().hasProperty(kLinkTarget)) spans.emplace_back(f.position(), f.length());
    return true;
  });
  // Spans are gathered before any format changes, so the fragment walk never runs over a document
  // that is being edited.
  for (auto [pos, len] : spans) {
    c.setPosition(pos);
    c.setPosition(pos + len, QTextCursor::KeepAnchor);
    c.mergeCharFormat(paint);
  }
}

int FindBookmark(const QTextDocument& doc, const QString& name) {
  int at = -1;
  auto holds = [&](const QVariant& v) {
    for (const QString& n : v.toStringList())
      if (n.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  ForEachFragment(doc, [&](const QTextFragment& f) {
    if (!holds(f.charFormat().property(kBookmarks))) return true;
    at = f.position();
    return false;
  });
  if (at >= 0) return at;
  // A bookmark found on no character is looked for in block formats. Such a bookmark is placed at
  // the end of its block, the position of that block's paragraph separator.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (holds(b.blockFormat().property(kBookmarks))) return b.position() + b.length() - 1;
  return -1;
}

int BuildVariableFields(QTextDocument& doc) {
  const QString text = doc.toRawText();
  struct Span {
    int start, end;
  };
  std::vector<Span> spans;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] != u'[') continue;
    int depth = 0, j = i;
    for (; j < text.size(); ++j) {
      // depth counts open brackets; the scan ends at the matching "]" or gives up at a paragraph
      // end. Example: "[a[b]c]" is one span from 0 to 7, and scanning resumes after it, so "[b]"
      // is not a separate field. An unclosed "[" is skipped and the next character is tried.
      if (text[j] == u'[') ++depth;
      else if (text[j] == u']' && --depth == 0) break;
      else if (text[j] == QChar::ParagraphSeparator) break;
    }
    if (j >= text.size() || depth != 0) continue;
    spans.push_back({i, j + 1});
    i = j;
  }
  QTextCursor c(&doc);
  int made = 0;
  for (const Span& s : spans) {
    c.setPosition(s.start);
    c.setPosition(s.end, QTextCursor::KeepAnchor);
    // Links and fields already made stay as they are.
    const auto at = FormatAt(doc, s.start);
    // Only the span's first character is checked, so a span that starts inside a link or an
    // existing field is left out.
    if (at && (at->hasProperty(kLinkTarget) || at->hasProperty(kFieldName))) continue;
    const QString source = c.selectedText();
    QTextCharFormat field;
    field.setProperty(kFieldName, source.toUpper());
    field.setProperty(kFieldSource, source);
    c.mergeCharFormat(field);
    ++made;
  }
  return made;
}

namespace {

struct FieldSpan {
  int start, end;
  QString name, source;
};

std::vector<FieldSpan> Fields(const QTextDocument& doc) {
  std::vector<FieldSpan> out;
  ForEachFragment(doc, [&](const QTextFragment& f) {
    const QTextCharFormat fmt = f.charFormat();
    if (!fmt.hasProperty(kFieldName)) return true;
    const QString name = fmt.property(kFieldName).toString();
    // Adjacent fragments of one field (a format change inside it) join.
    if (!out.empty() && out.back().end == f.position() && out.back().name == name &&
        out.back().source == fmt.property(kFieldSource).toString()) {
      out.back().end += f.length();
    } else {
      out.push_back({f.position(), f.position() + f.length(), name,
                     fmt.property(kFieldSource).toString()});
    }
    return true;
  });
  return out;
}

}  // namespace

int RefreshFields(QTextDocument& doc, const FieldSubstitute& substitute, const QString& from_name) {
  std::vector<FieldSpan> fields = Fields(doc);
  size_t first = 0;
  if (!from_name.isEmpty()) {
    while (first < fields.size() && !fields[first].name.contains(from_name)) ++first;
  }
  // From the end backwards, so that earlier positions stay valid.
  QTextCursor c(&doc);
  for (size_t i = fields.size(); i-- > first;) {
    const FieldSpan& f = fields[i];
    const QString value = substitute(f.source);
    c.setPosition(f.start);
    c.setPosition(f.end, QTextCursor::KeepAnchor);
    if (c.selectedText() == value) continue;
    // Inserting with the field's own first format keeps kFieldName and kFieldSource on the new
    // text, so the field can be refreshed again.
    c.insertText(value, FormatAt(doc, f.start).value_or(QTextCharFormat()));
  }
  return int(fields.size());
}

std::optional<QString> FieldText(const QTextDocument& doc, const QString& name) {
  for (const FieldSpan& f : Fields(doc)) {
    // Matching is by containment, so a shorter name matches every field whose name holds it; the
    // first field in document order wins.
    if (!f.name.contains(name)) continue;
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(f.start);
    c.setPosition(f.end, QTextCursor::KeepAnchor);
    return c.selectedText();
  }
  return std::nullopt;
}

bool HasFields(const QTextDocument& doc) {
  bool any = false;
  ForEachFragment(doc, [&](const QTextFragment& f) {
    any = f.charFormat().hasProperty(kFieldName);
    return !any;
  });
  return any;
}

QString CopyText(const QTextCursor& selection) {
  QString text = selection.selectedText();
  // selectedText marks paragraph ends with the paragraph separator and soft breaks with the line
  // separator. Pictures appear as object replacement characters and are dropped.
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::LineSeparator, u'\n');
  text.remove(QChar::ObjectReplacementCharacter);
  return text;
}

void RewriteFonts(QTextDocument& doc, const QString& face, const QString& family, int pixel_size,
                  int style, bool replace_style) {
  struct Piece {
    int pos, len;
    QTextCharFormat fmt;
  };
  std::vector<Piece> pieces;
  ForEachFragment(doc, [&](const QTextFragment& f) {
    // Formats are read whole before any edit. Each piece gets its own format back with only face,
    // size and style changed, so link, bookmark and field properties stay.
    pieces.push_back({f.position(), f.length(), f.charFormat()});
    return true;
  });
  QTextCursor c(&doc);
  c.beginEditBlock();
  for (Piece& p : pieces) {
    QTextCharFormat fmt = p.fmt;
    fmt.setFontFamilies({family});
    fmt.setProperty(kFaceName, face);
    if (pixel_size > 0) fmt.setProperty(QTextFormat::FontPixelSize, pixel_size);
    if (replace_style) {
      fmt.setFontWeight((style & 1) ? QFont::Bold : QFont::Normal);
      fmt.setFontItalic(style & 2);
      fmt.setFontUnderline(style & 4);
      fmt.setFontStrikeOut(style & 8);
    } else {
      if (style & 1) fmt.setFontWeight(QFont::Bold);
      if (style & 2) fmt.setFontItalic(true);
      if (style & 4) fmt.setFontUnderline(true);
      if (style & 8) fmt.setFontStrikeOut(true);
    }
    c.setPosition(p.pos);
    c.setPosition(p.pos + p.len, QTextCursor::KeepAnchor);
    c.setCharFormat(fmt);
  }
  c.endEditBlock();
}

}  // namespace folio
