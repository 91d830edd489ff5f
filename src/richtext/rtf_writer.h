// Writes a QTextDocument as RTF that the reader (rtf_reader.h) reads back
// to the same document: paragraphs, character formats, links (visible text
// then its hidden target), bookmarks, variable fields (MERGEFIELD with the
// shown value as result) and PNG pictures.
#pragma once

#include <string>

class QTextDocument;

namespace folio {

// ASCII RTF; characters beyond ASCII are written as \u with a "?" fallback.
std::string WriteRtf(const QTextDocument& doc);

// The part of the document from `start` to `end` (positions) as RTF.
std::string WriteRtfRange(const QTextDocument& doc, int start, int end);

}  // namespace folio
