// The box layout of linked articles: where a laid-out document stops
// fitting a box's height, and the moving of the rest to the next box.
#pragma once

class QTextDocument;

namespace folio {

// The position of the first character whose line ends below `height`
// pixels (the document laid out at its own text width); the end of the
// text when everything fits.
int OverflowPosition(QTextDocument& doc, double height);

// Moves the text from `position` to the end of `from` to the start of `to`,
// with its formats, properties and pictures. The paragraph cut in two keeps
// its format on both sides. Returns false when there was nothing to move.
bool MoveOverflow(QTextDocument& from, int position, QTextDocument& to);

}  // namespace folio
