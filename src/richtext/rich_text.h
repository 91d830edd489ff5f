// What a QTextDocument cannot hold of the texts and articles, kept as our
// own character-format properties beside the visible text: link targets
// (the hidden text after a link), bookmarks, variable fields and the face
// name the text asked for. Queries over them (links, bookmarks, fields, the
// plain text a copy gets) and the font rewrites the objects ask for.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QColor>
#include <QString>
#include <QTextFormat>

class QTextDocument;
class QTextCursor;

namespace folio {

// Character-format properties.
enum RichTextProperty : int {
  // QString: the action or ":bookmark" a link runs; set on its visible text.
  kLinkTarget = QTextFormat::UserProperty + 1,
  // QStringList: bookmarks that start at this character.
  kBookmarks,
  // QString: a variable field's name (its bracketed text upper-cased).
  kFieldName,
  // QString: the field's text as written ("[Score]").
  kFieldSource,
  // QString: the face name as the text gave it (before substitution).
  kFaceName,
};

// A link: its visible text, its target and where it lies in the document.
struct TextLink {
  QString text;
  QString target;
  int start = 0;
  int end = 0;  // one past the last character
};

// The link whose text covers `position` (the character after it), if any.
std::optional<TextLink> LinkAt(const QTextDocument& doc, int position);
// The first link of the document, if any.
std::optional<TextLink> FirstLink(const QTextDocument& doc);
// Colours every link's text (an invalid colour: leaves them).
void ColourLinks(QTextDocument& doc, const QColor& color);

// Where bookmark `name` starts (names compare without regard to case), or
// -1. A bookmark at the very end of the text is on the last block's end.
int FindBookmark(const QTextDocument& doc, const QString& name);

// Variable fields. BuildVariableFields turns every "[...]" with balanced
// brackets (the match extends until the counts of "[" and "]" agree) that
// is not a link into a field named by its upper-cased text; RefreshFields
// replaces each field's text by `substitute`(its source), starting at the
// first field whose name contains `from_name` (empty: all). Both return the
// number of fields seen.
using FieldSubstitute = std::function<QString(const QString& source)>;
int BuildVariableFields(QTextDocument& doc);
int RefreshFields(QTextDocument& doc, const FieldSubstitute& substitute,
                  const QString& from_name = {});
// The first field whose name contains `name` (upper-cased, bracketed):
// its current text, or nullopt when there is none.
std::optional<QString> FieldText(const QTextDocument& doc, const QString& name);
// Whether the document holds any field.
bool HasFields(const QTextDocument& doc);

// The visible text of a selection as a copy gets it: hidden text never is
// in the document; paragraph ends become "\n".
QString CopyText(const QTextCursor& selection);

// Rewrites every character's face, pixel size and style: `style` replaces
// the style when `replace_style`, else is added to it. Bits as FONTSTYLE=
// (1 bold, 2 italic, 4 underline, 8 strike out). `face` is the name kept for
// writing back, `family` the one drawn.
void RewriteFonts(QTextDocument& doc, const QString& face, const QString& family, int pixel_size,
                  int style, bool replace_style);

}  // namespace folio
