/*
 * Keeps one process-wide dialog font, created on first use with a bold style. A publication's
 * settings replace it, and a reset brings back that default.
 */
#include "dialogs/dialog_font.h"

#include "publication/publication_model.h"

namespace folio {
namespace {

FontSpec Default() {
  FontSpec f;
  f.style = kFontBold;
  return f;
}

FontSpec& Current() {
  static FontSpec font = Default();
  return font;
}

}  // namespace

const FontSpec& DialogFontSpec() { return Current(); }

void SetDialogFont(const PublicationSettings& s) {
  FontSpec f;
  f.name = s.custom_font_name;
  f.size = s.custom_font_size;
  // Only the low four style bits are kept; for example, 17 becomes 1.
  f.style = s.custom_font_style & 15;
  f.charset = s.custom_charset;
  Current() = f;
}

void ResetDialogFont() { Current() = Default(); }

QFont DialogFont() { return MakeQFont(Current()); }

}  // namespace folio
