// The font of a page object as publications describe it (Windows face name,
// size in points, style bits, character set, colour) and the Qt font it is
// drawn with: pixel sizes at 96 dots per inch, and the Windows face names
// mapped to the free fonts installed beside the player.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QFont>

namespace folio {

struct ObjectDesc;

// FONTSTYLE= bits.
enum FontStyleBits : int {
  kFontBold = 1,
  kFontItalic = 2,
  kFontUnderline = 4,
  kFontStrikeOut = 8,
};

struct FontSpec {
  std::string name = "MS Sans Serif";  // code-page bytes
  int size = 8;                        // points
  int style = 0;                       // FontStyleBits
  int charset = 1;                     // DEFAULT_CHARSET
  int32_t color = 0;                   // colour number (black)
  bool operator==(const FontSpec&) const = default;
};

// The object's font from TEXTCOLOR=, FONT=, FONTSIZE=, FONTSTYLE= and
// FONTCHARSET= (each missing keyword keeps the default).
FontSpec FontSpecOf(const ObjectDesc& desc);

// The free family drawn for a Windows face name ("Arial" -> "Liberation
// Sans", "MS Sans Serif" -> "Tahoma", ...); other names are kept.
std::string SubstituteFontFamily(std::string_view windows_name);

// The Qt font of `wanted` at `scale` (pixel size = points * 96 / 72 * scale,
// rounded, at least 1).
QFont MakeQFont(const FontSpec& wanted, double scale = 1.0);

// The set of "BOLD", "ITALIC", "UNDERLINE" and "STRIKEOUT" found anywhere
// in `text`, case ignored (none found: 0).
int FontStyleFromWords(std::string_view text);

// A character set by its identifier name ("ANSI_CHARSET", ...), case
// ignored, else as a whole number; nullopt for neither.
std::optional<int> CharsetFromText(std::string_view text);

}  // namespace folio
