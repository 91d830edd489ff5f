/*
 * Turns publication colour numbers and colour names into QColor values and builds the 256-entry
 * palettes. ColorFromWin sorts a number into special, system, palette or plain, then reads the
 * system table or the process palette. The default and 16-colour palettes are built once on first
 * use and shared after that. The process palette starts as a copy of the default one and is the
 * only state here that changes: SetProcessPalette writes it and ColorFromWin reads it for palette
 * references.
 */
#include "objects/colors.h"

#include <cctype>

#include <QGuiApplication>
#include <QPalette>

#include <cstdlib>
#include <string>

#include "common/number_read.h"

namespace folio {
namespace {

// Red is in the low byte, green in the next and blue in the third; higher bits are ignored and the
// colour is opaque.
QColor FromPlain(uint32_t c) {
  return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
}

// System colour index -> palette role, or -1 for a fixed colour.
struct SystemColorRec {
  int role;            // QPalette::ColorRole, or -1
  QPalette::ColorGroup group;
  // Used when the role is -1 or when no GUI application exists to supply a palette.
  uint32_t fallback;   // plain colour number used without an application
};

constexpr QPalette::ColorGroup kAct = QPalette::Active;
constexpr QPalette::ColorGroup kIna = QPalette::Inactive;
constexpr QPalette::ColorGroup kDis = QPalette::Disabled;

// Indexes 0..30 of the system colour table.
const SystemColorRec kSystemColors[] = {
    {QPalette::Mid, kAct, WinRgb(212, 208, 200)},          // 0 scroll bar
    {QPalette::Dark, kAct, WinRgb(58, 110, 165)},          // 1 desktop
    {QPalette::Highlight, kAct, WinRgb(10, 36, 106)},      // 2 active caption
    {QPalette::Mid, kAct, WinRgb(128, 128, 128)},          // 3 inactive caption
    {QPalette::Window, kAct, WinRgb(212, 208, 200)},       // 4 menu
    {QPalette::Base, kAct, WinRgb(255, 255, 255)},         // 5 window
    {QPalette::Shadow, kAct, WinRgb(0, 0, 0)},             // 6 window frame
    {QPalette::WindowText, kAct, WinRgb(0, 0, 0)},         // 7 menu text
    {QPalette::Text, kAct, WinRgb(0, 0, 0)},               // 8 window text
    {QPalette::HighlightedText, kAct, WinRgb(255, 255, 255)},  // 9 caption text
    {QPalette::Button, kAct, WinRgb(212, 208, 200)},       // 10 active border
    {QPalette::Button, kIna, WinRgb(212, 208, 200)},       // 11 inactive border
    {QPalette::Dark, kAct, WinRgb(128, 128, 128)},         // 12 application workspace
    {QPalette::Highlight, kAct, WinRgb(10, 36, 106)},      // 13 highlight
    {QPalette::HighlightedText, kAct, WinRgb(255, 255, 255)},  // 14 highlight text
    {QPalette::Button, kAct, WinRgb(212, 208, 200)},       // 15 button face
    {QPalette::Dark, kAct, WinRgb(128, 128, 128)},         // 16 button shadow
    {QPalette::Text, kDis, WinRgb(128, 128, 128)},         // 17 grey text
    {QPalette::ButtonText, kAct, WinRgb(0, 0, 0)},         // 18 button text
    {QPalette::WindowText, kIna, WinRgb(212, 208, 200)},   // 19 inactive caption text
    {QPalette::Light, kAct, WinRgb(255, 255, 255)},        // 20 button highlight
    {QPalette::Shadow, kAct, WinRgb(64, 64, 64)},          // 21 3-D dark shadow
    {QPalette::Midlight, kAct, WinRgb(212, 208, 200)},     // 22 3-D light
    {QPalette::ToolTipText, kAct, WinRgb(0, 0, 0)},        // 23 info text
    {QPalette::ToolTipBase, kAct, WinRgb(255, 255, 225)},  // 24 info background
    {-1, kAct, WinRgb(181, 181, 181)},                     // 25 (unused)
    {QPalette::Link, kAct, WinRgb(0, 0, 128)},             // 26 hot light
    {QPalette::Highlight, kAct, WinRgb(166, 202, 240)},    // 27 gradient active caption
    {QPalette::Mid, kIna, WinRgb(192, 192, 192)},          // 28 gradient inactive caption
    {QPalette::Highlight, kAct, WinRgb(49, 106, 197)},     // 29 menu highlight
    {QPalette::Window, kAct, WinRgb(212, 208, 200)},       // 30 menu bar
};

QColor SystemColor(unsigned index) {
  // Indexes past the table's 31 entries give black.
  if (index >= std::size(kSystemColors)) return FromPlain(WinRgb(0, 0, 0));
  const SystemColorRec& rec = kSystemColors[index];
  // qobject_cast yields null with no application instance or with a non-GUI one, so the fixed
  // fallback values are used then.
  if (rec.role >= 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    return QGuiApplication::palette().color(rec.group, QPalette::ColorRole(rec.role));
  }
  return FromPlain(rec.fallback);
}

// Traced layout: entries 0..9 and 246..255 come from the two fixed lists, 10..225 are the 216 cube
// colours and 226..245 are twenty greys, so all 256 entries are filled.
PaletteData MakeDefaultPalette() {
  PaletteData p;
  static const uint32_t low[10] = {
      WinRgb(0, 0, 0),       WinRgb(128, 0, 0),     WinRgb(0, 128, 0),
      WinRgb(128, 128, 0),   WinRgb(0, 0, 128),     WinRgb(128, 0, 128),
      WinRgb(0, 128, 128),   WinRgb(192, 192, 192), WinRgb(192, 220, 192),
      WinRgb(166, 202, 240)};
  static const uint32_t high[10] = {
      WinRgb(255, 251, 240), WinRgb(160, 160, 164), WinRgb(128, 128, 128),
      WinRgb(255, 0, 0),     WinRgb(0, 255, 0),     WinRgb(255, 255, 0),
      WinRgb(0, 0, 255),     WinRgb(255, 0, 255),   WinRgb(0, 255, 255),
      WinRgb(255, 255, 255)};
  for (int i = 0; i < 10; ++i) {
    p.entries[i] = low[i];
    p.entries[246 + i] = high[i];
  }
  int k = 10;
  // The cube entry is 10 + r*36 + g*6 + b and each channel steps by 51, so r=5, g=0, b=0 lands in
  // entry 190 with red 255.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) p.entries[k++] = WinRgb(r * 51, g * 51, b * 51);
  // 226..245: greys that the cube lacks.
  for (int i = 0; k < 246; ++i, ++k) {
    // i runs 0..19, giving grey levels 8, 20, ... 236.
    int v = 8 + i * 12;
    p.entries[k] = WinRgb(v, v, v);
  }
  return p;
}

PaletteData MakeStandard16() {
  PaletteData p;
  static const uint32_t colors[16] = {
      WinRgb(0, 0, 0),       WinRgb(0, 0, 191),   WinRgb(0, 191, 0),
      WinRgb(0, 191, 191),   WinRgb(191, 0, 0),   WinRgb(191, 0, 191),
      WinRgb(191, 191, 0),   WinRgb(192, 192, 192), WinRgb(128, 128, 128),
      WinRgb(0, 0, 255),     WinRgb(0, 255, 0),   WinRgb(0, 255, 255),
      WinRgb(255, 0, 0),     WinRgb(255, 0, 255), WinRgb(255, 255, 0),
      WinRgb(255, 255, 255)};
  // Entries 16..255 keep the zero that PaletteData starts with.
  for (int i = 0; i < 16; ++i) p.entries[i] = colors[i];
  return p;
}

// One per process, as the display palette it stands for: a palette colour
// number names its entry wherever it is drawn.
PaletteData& MutableProcessPalette() {
  // Built from the default palette on the first call to ProcessPalette or SetProcessPalette.
  static PaletteData palette = DefaultPalette();
  return palette;
}

}  // namespace

// The checks run in order, so the two special numbers are caught before the sign test. For
// example, 0x0100002A reads entry 42 of the process palette, 0x8000000F asks the system table for
// index 15, and 0x00336699 becomes red 0x99, green 0x66 and blue 0x33.
QColor ColorFromWin(int64_t value, QColor fallback) {
  const uint32_t c = uint32_t(value);
  if (c == kWinColorNone || c == kWinColorDefault) return fallback;
  // Only the low byte picks the system entry, so 0xFF000005 and 0x80000005 give the same colour.
  if (IsSystemColor(value)) return SystemColor(c & 255);
  // Masking with 255 keeps the index within the 256 entries.
  if ((c >> 24) == 1) return FromPlain(ProcessPalette().entries[c & 255]);
  // Other high bytes are dropped, and the low 24 bits are read as a plain colour.
  return FromPlain(c & 0xFFFFFF);
}

namespace {

struct ColorName {
  std::string_view name;
  uint32_t value;
};

// The colour names and their numbers: plain colours, then the system
// colours (high bit set, index in the low byte).
constexpr ColorName kColorNames[] = {
    {"CLBLACK", 0x000000},       {"CLMAROON", 0x000080},          {"CLGREEN", 0x008000},
    {"CLOLIVE", 0x008080},       {"CLNAVY", 0x800000},            {"CLPURPLE", 0x800080},
    {"CLTEAL", 0x808000},        {"CLGRAY", 0x808080},            {"CLSILVER", 0xC0C0C0},
    {"CLRED", 0x0000FF},         {"CLLIME", 0x00FF00},            {"CLYELLOW", 0x00FFFF},
    {"CLBLUE", 0xFF0000},        {"CLFUCHSIA", 0xFF00FF},         {"CLAQUA", 0xFFFF00},
    {"CLLTGRAY", 0xC0C0C0},      {"CLDKGRAY", 0x808080},          {"CLWHITE", 0xFFFFFF},
    {"CLMONEYGREEN", 0xC0DCC0},  {"CLSKYBLUE", 0xF0CAA6},         {"CLCREAM", 0xF0FBFF},
    {"CLMEDGRAY", 0xA4A0A0},     {"CLNONE", 0x1FFFFFFF},          {"CLDEFAULT", 0x20000000},
    {"CLSCROLLBAR", 0xFF000000}, {"CLBACKGROUND", 0xFF000001},    {"CLACTIVECAPTION", 0xFF000002},
    {"CLINACTIVECAPTION", 0xFF000003}, {"CLMENU", 0xFF000004},    {"CLWINDOW", 0xFF000005},
    {"CLWINDOWFRAME", 0xFF000006}, {"CLMENUTEXT", 0xFF000007},    {"CLWINDOWTEXT", 0xFF000008},
    {"CLCAPTIONTEXT", 0xFF000009}, {"CLACTIVEBORDER", 0xFF00000A}, {"CLINACTIVEBORDER", 0xFF00000B},
    {"CLAPPWORKSPACE", 0xFF00000C}, {"CLHIGHLIGHT", 0xFF00000D},  {"CLHIGHLIGHTTEXT", 0xFF00000E},
    {"CLBTNFACE", 0xFF00000F},   {"CLBTNSHADOW", 0xFF000010},     {"CLGRAYTEXT", 0xFF000011},
    {"CLBTNTEXT", 0xFF000012},   {"CLINACTIVECAPTIONTEXT", 0xFF000013}, {"CLBTNHIGHLIGHT", 0xFF000014},
    {"CL3DDKSHADOW", 0xFF000015}, {"CL3DLIGHT", 0xFF000016},      {"CLINFOTEXT", 0xFF000017},
    {"CLINFOBK", 0xFF000018},
};

}  // namespace

// Blanks are removed and letters upper-cased before the name lookup, so "cl Btn Face" matches
// CLBTNFACE. Names with the high bit set convert to negative int32 values, which IsSystemColor
// then treats as system colours.
std::optional<int32_t> ColorFromText(std::string_view text) {
  std::string key;
  for (char c : text)
    if (c != ' ') key += char(std::toupper(static_cast<unsigned char>(c)));
  for (const ColorName& n : kColorNames)
    if (n.name == key) return int32_t(n.value);
  int32_t v = 0;
  // The number is read from the text as passed, not from the blank-stripped key.
  if (TryStrToInt(text, &v)) return v;
  return std::nullopt;
}

const PaletteData& DefaultPalette() {
  static const PaletteData p = MakeDefaultPalette();
  return p;
}

const PaletteData& Standard16Palette() {
  static const PaletteData p = MakeStandard16();
  return p;
}

// Each field ends at the next single blank, so two blanks in a row make an empty field that still
// uses up an index. A field that ReadDecimal64 rejects leaves its entry black; a readable one
// keeps only its low 24 bits.
PaletteData ParsePaletteText(std::string_view text) {
  PaletteData p;
  size_t pos = 0;
  // Stops after 256 fields or at the end of the text; extra fields are ignored, and a short text
  // leaves the remaining entries black.
  for (int i = 0; i < 256 && pos < text.size(); ++i) {
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string item(text.substr(pos, end - pos));
    int64_t v = 0;
    if (ReadDecimal64(item, &v)) p.entries[i] = uint32_t(v) & 0xFFFFFF;
    pos = end + 1;
  }
  return p;
}

// Traced: with no current page the result is the default palette. A 256-colour design gives the
// page palette only when the publication supplied one, a 16-colour design gives the standard 16,
// and any other count gives the default.
PaletteChoice ChoosePagePalette(bool publication_gave_palette, int design_colors,
                                bool has_current_page) {
  if ((!publication_gave_palette && design_colors == 256) || !has_current_page)
    return PaletteChoice::kDefault;
  if (design_colors == 256) return PaletteChoice::kPage;
  if (design_colors == 16) return PaletteChoice::kStandard16;
  return PaletteChoice::kDefault;
}

const PaletteData& ProcessPalette() { return MutableProcessPalette(); }

bool SetProcessPalette(const PaletteData& palette) {
  PaletteData& current = MutableProcessPalette();
  // All 256 entries are compared, so setting an equal palette returns false and leaves it
  // untouched.
  if (current == palette) return false;
  current = palette;
  return true;
}

}  // namespace folio
