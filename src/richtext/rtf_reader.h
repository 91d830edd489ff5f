// Reads the RTF that texts and articles are stored in into a QTextDocument.
// Hidden text never enters the document: a hidden run right after a
// double-underlined one becomes that run's link target, HYPERLINK fields
// become links, MERGEFIELD fields and bookmarks are kept as properties
// (rich_text.h). The reader is a loop over tokens with an explicit group
// stack of bounded depth: no input drives recursion, and unbalanced braces,
// huge numbers or deep nesting end the read with what was read so far.
#pragma once

#include <functional>
#include <string_view>

#include <QColor>
#include <QString>

class QTextDocument;

namespace folio {

struct RtfReadOptions {
  // The family drawn for a face name of the text (kept as given when unset).
  std::function<QString(const QString& face)> map_family;
  // Text between a bookmark's start and end is a marker the viewer hides.
  bool hide_bookmark_text = true;
  // Colour of link text (invalid: the text's own).
  QColor link_color;
  // Groups nested deeper than this are skipped.
  int max_depth = 200;
};

// True when `bytes` starts (after blanks) with "{\rtf".
bool LooksLikeRtf(std::string_view bytes);

// Replaces the document's content with the RTF in `rtf`.
void ReadRtf(std::string_view rtf, QTextDocument* doc, const RtfReadOptions& options = {});

// RTF when it looks like it, else plain text in the publication code page
// (CR LF, CR or LF end paragraphs).
void ReadRichOrPlainText(std::string_view bytes, QTextDocument* doc,
                         const RtfReadOptions& options = {});

}  // namespace folio
