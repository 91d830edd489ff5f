// Colours as publications write them (Windows colour numbers: low byte red,
// then green, then blue; the high byte selects system colours and palette
// references) and the 256-entry palettes kept for pages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <QColor>

namespace folio {

// Colour numbers with a meaning of their own ("no colour" and "the
// control's default").
inline constexpr uint32_t kWinColorNone = 0x1FFFFFFF;
inline constexpr uint32_t kWinColorDefault = 0x20000000;

// Red, green and blue of a plain colour number.
inline constexpr uint32_t WinRgb(int r, int g, int b) {
  return uint32_t(r & 255) | (uint32_t(g & 255) << 8) | (uint32_t(b & 255) << 16);
}

// The on-screen colour of a colour number (its low 32 bits, taken as a
// signed number):
// - negative (high bit set, as in 0xFF00000F or 0x8000000F): the system
//   colour whose index is the low byte, taken from the application palette
//   (fixed classic values without an application);
// - high byte 1: an entry of the process palette (low byte = index);
// - "none" and "default" give `fallback`;
// - anything else: its low 24 bits as red, green, blue.
QColor ColorFromWin(int64_t value, QColor fallback = QColor(Qt::white));

// True for the system colour numbers.
inline bool IsSystemColor(int64_t value) { return int32_t(uint32_t(value)) < 0; }

// A colour value written in an action: a colour name ("clRed",
// "clBtnFace", ... case ignored) or a whole number (decimal, or hexadecimal
// after "$" or "0x"); nullopt for anything else.
std::optional<int32_t> ColorFromText(std::string_view text);

// ---- palettes ---------------------------------------------------------------

// 256 entries, each a plain colour number. Every entry is used as given
// ("no-collapse"); on true-colour displays a palette changes no pixel and is
// kept as data for the publications that read or choose it.
struct PaletteData {
  std::array<uint32_t, 256> entries{};
  bool operator==(const PaletteData&) const = default;
};

// The palette the process starts with: the twenty reserved system colours
// (ten at each end), a 6x6x6 colour cube and a ramp of greys between them.
const PaletteData& DefaultPalette();
// Sixteen colours of 16-colour designs followed by 240 black entries.
const PaletteData& Standard16Palette();

// 256 decimal colour numbers each followed by one blank; missing or
// unreadable entries are black.
PaletteData ParsePaletteText(std::string_view text);

// Which palette the process takes on a page change or on activation.
enum class PaletteChoice { kDefault, kPage, kStandard16 };
PaletteChoice ChoosePagePalette(bool publication_gave_palette, int design_colors,
                                bool has_current_page);

// The process palette; SetProcessPalette returns true when an entry changed.
const PaletteData& ProcessPalette();
bool SetProcessPalette(const PaletteData& palette);

}  // namespace folio
