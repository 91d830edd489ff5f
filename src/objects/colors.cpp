#include "objects/colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <cstdlib>
#include <string>

#include "common/number_read.h"

namespace folio {
namespace {

QColor FromPlain(uint32_t c) {
  return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
}

// System colour index -> palette role, or -1 for a fixed colour.
struct SystemColorRec {
  int role;            // QPalette::ColorRole, or -1
  QPalette::ColorGroup group;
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
  if (index >= std::size(kSystemColors)) return FromPlain(WinRgb(0, 0, 0));
  const SystemColorRec& rec = kSystemColors[index];
  if (rec.role >= 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    return QGuiApplication::palette().color(rec.group, QPalette::ColorRole(rec.role));
  }
  return FromPlain(rec.fallback);
}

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
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) p.entries[k++] = WinRgb(r * 51, g * 51, b * 51);
  // 226..245: greys that the cube lacks.
  for (int i = 0; k < 246; ++i, ++k) {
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
  for (int i = 0; i < 16; ++i) p.entries[i] = colors[i];
  return p;
}

// One per process, as the display palette it stands for: a palette colour
// number names its entry wherever it is drawn.
PaletteData& MutableProcessPalette() {
  static PaletteData palette = DefaultPalette();
  return palette;
}

}  // namespace

QColor ColorFromWin(int64_t value, QColor fallback) {
  const uint32_t c = uint32_t(value);
  if (c == kWinColorNone || c == kWinColorDefault) return fallback;
  if (IsSystemColor(value)) return SystemColor(c & 255);
  if ((c >> 24) == 1) return FromPlain(ProcessPalette().entries[c & 255]);
  return FromPlain(c & 0xFFFFFF);
}

const PaletteData& DefaultPalette() {
  static const PaletteData p = MakeDefaultPalette();
  return p;
}

const PaletteData& Standard16Palette() {
  static const PaletteData p = MakeStandard16();
  return p;
}

PaletteData ParsePaletteText(std::string_view text) {
  PaletteData p;
  size_t pos = 0;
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
  if (current == palette) return false;
  current = palette;
  return true;
}

}  // namespace folio
