// The two icons of the message dialog, drawn by the player: the alert (a
// warning triangle) for dialogs with fewer than two buttons, the question
// for the others. 32 x 32, transparent around the shape.
#pragma once

#include <QImage>

namespace folio {

QImage AlertIcon();
QImage AskIcon();

}  // namespace folio
