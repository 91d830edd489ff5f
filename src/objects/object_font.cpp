/*
 * Turns a publication's font description into a Qt font. FontSpecOf reads the keywords into a
 * FontSpec, SubstituteFontFamily swaps the Windows face name for an installed family, and
 * MakeQFont converts the size and style bits. MakeQFont registers the compatibility fonts first,
 * so no family lookup runs before they are known. FontStyleFromWords and CharsetFromText parse the
 * textual forms of the style bits and the character set.
 */
#include "objects/object_font.h"

#include <cmath>
#include <mutex>

#include <QFile>
#include <QFontDatabase>

#include "common/codepage.h"
#include "common/number_read.h"
#include "common/text.h"
#include "publication/keywords.h"
#include "publication/publication_model.h"

namespace folio {
namespace {

// The windows key is stored upper case because it is compared with the trimmed, upper-cased face
// name.
struct Substitution {
  std::string_view windows;
  std::string_view family;
};

// Metric-compatible where a free font exists (Liberation), the Tahoma of the
// Windows-compatibility fonts for the dialog faces, DejaVu Sans for Verdana
// (the widest of the free sans faces, as Verdana is).
constexpr Substitution kSubstitutions[] = {
    {"ARIAL", "Liberation Sans"},
    {"HELVETICA", "Liberation Sans"},
    {"TIMES NEW ROMAN", "Liberation Serif"},
    {"TIMES", "Liberation Serif"},
    {"COURIER NEW", "Liberation Mono"},
    {"COURIER", "Liberation Mono"},
    {"TAHOMA", "Tahoma"},
    {"MS SANS SERIF", "Tahoma"},
    {"MS SHELL DLG", "Tahoma"},
    {"MS SHELL DLG 2", "Tahoma"},
    {"VERDANA", "DejaVu Sans"},
};

// The Windows-compatibility fonts are not in the fontconfig path: the
// application registers them the first time a font is made.
void RegisterCompatibilityFonts() {
  // call_once runs the registration once per process, even when fonts are made from several
  // threads; a font file that does not exist is skipped without error.
  static std::once_flag once;
  std::call_once(once, [] {
    for (const char* path : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
      if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
  });
}

struct CharsetName {
  std::string_view name;
  int value;
};

// Both spellings, HANGEUL and HANGUL, map to the same value, so either name is accepted.
constexpr CharsetName kCharsets[] = {
    {"ANSI_CHARSET", 0},       {"DEFAULT_CHARSET", 1},     {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},       {"SHIFTJIS_CHARSET", 128},  {"HANGEUL_CHARSET", 129},
    {"HANGUL_CHARSET", 129},   {"JOHAB_CHARSET", 130},     {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},  {"TURKISH_CHARSET", 162},
    {"VIETNAMESE_CHARSET", 163}, {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},
    {"BALTIC_CHARSET", 186},   {"RUSSIAN_CHARSET", 204},   {"THAI_CHARSET", 222},
    {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

}  // namespace

FontSpec FontSpecOf(const ObjectDesc& desc) {
  FontSpec f;
  if (desc.Find(KW_TEXTCOLOR)) f.color = desc.Integer(KW_TEXTCOLOR);
  if (desc.Find(KW_FONT)) f.name = std::string(desc.Text(KW_FONT));
  if (desc.Find(KW_FONTSIZE)) f.size = desc.Integer(KW_FONTSIZE);
  // The mask keeps only the four FontStyleBits; any higher bits in FONTSTYLE= are dropped.
  if (desc.Find(KW_FONTSTYLE)) f.style = desc.Integer(KW_FONTSTYLE) & 15;
  if (desc.Find(KW_FONTCHARSET)) f.charset = desc.Integer(KW_FONTCHARSET);
  return f;
}

std::string SubstituteFontFamily(std::string_view windows_name) {
  // The match is exact after trimming and upper-casing, so " arial " finds the ARIAL row but
  // "Arial Black" finds none.
  const std::string key = UpperCase(TrimBlanks(windows_name));
  for (const Substitution& s : kSubstitutions)
    if (s.windows == key) return std::string(s.family);
  // An unmatched name comes back trimmed but in its original case.
  return std::string(TrimBlanks(windows_name));
}

QFont MakeQFont(const FontSpec& wanted, double scale) {
  RegisterCompatibilityFonts();
  QFont font(QString::fromStdString(ToUtf8(SubstituteFontFamily(wanted.name))));
  // A negative size is a character height in pixels, as on Windows.
  const double pixels = wanted.size >= 0 ? wanted.size * 96.0 / 72.0 : -double(wanted.size);
  // For example, 8 points gives 8 * 96 / 72 = 10.67 pixels, and at scale 1.5 that is 16 after
  // rounding; a size of -12 gives 12 pixels before scaling. Tiny results are raised to 1 pixel.
  font.setPixelSize(std::max(1, int(std::lround(pixels * scale))));
  font.setBold(wanted.style & kFontBold);
  font.setItalic(wanted.style & kFontItalic);
  font.setUnderline(wanted.style & kFontUnderline);
  font.setStrikeOut(wanted.style & kFontStrikeOut);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

int FontStyleFromWords(std::string_view text) {
  const std::string up = UpperCase(text);
  int style = 0;
  // These are substring searches, so "BoldItalic" sets both bits.
  if (up.find("BOLD") != std::string::npos) style |= kFontBold;
  if (up.find("ITALIC") != std::string::npos) style |= kFontItalic;
  if (up.find("UNDERLINE") != std::string::npos) style |= kFontUnderline;
  if (up.find("STRIKEOUT") != std::string::npos) style |= kFontStrikeOut;
  return style;
}

std::optional<int> CharsetFromText(std::string_view text) {
  const std::string key = UpperCase(TrimBlanks(text));
  for (const CharsetName& c : kCharsets)
    if (c.name == key) return c.value;
  int32_t n = 0;
  // The table of names is tried first; failing that, a plain number is accepted even when it is
  // not one of the listed values.
  if (TryStrToInt(text, &n)) return n;
  return std::nullopt;
}

}  // namespace folio
