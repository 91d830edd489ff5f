// The one font of the player's dialogs and pop-ups (CUSTOMFONTNAME=,
// CUSTOMFONTSIZE=, CUSTOMFONTSTYLE= (low four bits), CUSTOMCHARSET=). Kept
// for the process: dialogs show before any publication (start-up errors)
// and between two.
#pragma once

#include <QFont>

#include "objects/object_font.h"

namespace folio {

struct PublicationSettings;

// "MS Sans Serif", 8 points, bold, character set 1 until a publication
// sets its own.
const FontSpec& DialogFontSpec();
void SetDialogFont(const PublicationSettings& settings);
void ResetDialogFont();
QFont DialogFont();

}  // namespace folio
