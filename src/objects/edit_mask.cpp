/*
 * Turns a designer mask string into one Position per shown character, plus an equivalent mask for
 * Qt's input-mask engine, and checks or reads a field's displayed text against it. ParseEditMask
 * builds both from the text; Accepts and ValueOf then walk positions and the display together,
 * index by index.
 */
#include "objects/edit_mask.h"

#include <cctype>

namespace folio {
namespace {

using Class = EditMask::Class;

// Characters with a meaning in Qt's input masks: a literal of ours that is
// one of them is escaped.
bool QtSpecial(char c) {
  static const std::string_view kSpecial = "AaNnXx90Dd#HhBb><!;[]{}\\";
  return kSpecial.find(c) != std::string_view::npos;
}

// Byte values 0xC0 and above count as letters, whatever std::isalpha says about them.
bool Fits(Class cls, unsigned char c) {
  switch (cls) {
    case Class::kLetter: return std::isalpha(c) || c >= 0xC0;
    case Class::kAlphaNum: return std::isalnum(c) || c >= 0xC0;
    case Class::kAny: return true;
    case Class::kDigit: return std::isdigit(c);
    case Class::kDigitOrSign: return std::isdigit(c) || c == '+' || c == '-';
    case Class::kLiteral: return true;
  }
  return false;
}

}  // namespace

std::optional<EditMask> ParseEditMask(std::string_view text) {
  // The fields after the mask: save-literals flag, then the blank character.
  std::string_view mask = text;
  EditMask m;
  // Example: "000;0;*" has its semicolons at 3 and 5, two apart, so literals are not saved, the
  // blank is '*' and the mask is "000". "99;1" only sets the flag. Any other tail stays part of
  // the mask.
  const size_t last = text.rfind(';');
  // last > 0 keeps last - 1 a valid start for the second search.
  if (last != std::string_view::npos && last > 0) {
    const size_t first = text.rfind(';', last - 1);
    if (first != std::string_view::npos && last == first + 2) {
      // "mask;1;_": flag and blank.
      m.save_literals = text[first + 1] != '0';
      if (last + 1 < text.size()) m.blank = text[last + 1];
      mask = text.substr(0, first);
    } else if (last + 2 == text.size() && (text[last + 1] == '0' || text[last + 1] == '1')) {
      m.save_literals = text[last + 1] != '0';
      mask = text.substr(0, last);
    }
  }
  if (mask.empty()) return std::nullopt;
  for (size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    EditMask::Position p;
    std::string qt;
    switch (c) {
      // '!' is dropped: it adds nothing to either mask.
      case '!': continue;
      case '>':
        // "<>" becomes Qt's '!', which turns case conversion off.
        if (i + 1 < mask.size() && mask[i + 1] == '<') {  // "<>": no case change
          ++i;
          m.qt_mask += '!';
        } else {
          m.qt_mask += '>';
        }
        continue;
      case '<': m.qt_mask += '<'; continue;
      case '\\':
        // A backslash at the very end is dropped.
        if (i + 1 < mask.size()) {
          p.literal = mask[++i];
          m.positions.push_back(p);
          // A literal that Qt would read as a mask letter gets Qt's escape.
          if (QtSpecial(p.literal)) m.qt_mask += '\\';
          m.qt_mask += p.literal;
        }
        continue;
      case 'L': p = {Class::kLetter, true}, qt = "A"; break;
      case 'l': p = {Class::kLetter, false}, qt = "a"; break;
      case 'A': p = {Class::kAlphaNum, true}, qt = "N"; break;
      case 'a': p = {Class::kAlphaNum, false}, qt = "n"; break;
      case 'C': p = {Class::kAny, true}, qt = "X"; break;
      case 'c': p = {Class::kAny, false}, qt = "x"; break;
      // Qt reads '9' as a required digit and '0' as an optional one, the other way round from this
      // mask language, hence the swap.
      case '0': p = {Class::kDigit, true}, qt = "9"; break;
      case '9': p = {Class::kDigit, false}, qt = "0"; break;
      case '#': p = {Class::kDigitOrSign, false}, qt = "#"; break;
      // '_' stands for a literal space.
      case '_': p.literal = ' ', qt = " "; break;  // a space
      default:
        p.literal = c;
        if (QtSpecial(c)) qt = "\\";
        qt += c;
        break;
    }
    m.positions.push_back(p);
    m.qt_mask += qt;
  }
  // A mask made only of '!', '>' and '<' has no positions and counts as empty.
  if (m.positions.empty()) return std::nullopt;
  // Qt takes the character after ';' as the blank it shows in unfilled positions.
  m.qt_mask += ';';
  m.qt_mask += m.blank;
  return m;
}

bool EditMask::Accepts(std::string_view display) const {
  for (size_t i = 0; i < positions.size(); ++i) {
    const Position& p = positions[i];
    if (p.cls == Class::kLiteral) continue;
    // Display characters past the end count as spaces, which means empty.
    const unsigned char c = i < display.size() ? static_cast<unsigned char>(display[i]) : ' ';
    const bool empty = c == static_cast<unsigned char>(blank) || c == ' ';
    if (empty) {
      // Example: mask "00" with display "1_" fails at the second position, which is required and
      // empty.
      if (p.required) return false;
      continue;
    }
    // A filled position must fit its class, whether it is required or not.
    if (!Fits(p.cls, c)) return false;
  }
  return true;
}

// Example: mask "00-00" with display "12-3_" gives "12-3" when literals are saved, and "123"
// without them, since the trailing space left by the blank is removed.
std::string EditMask::ValueOf(std::string_view display) const {
  std::string out;
  for (size_t i = 0; i < positions.size(); ++i) {
    const Position& p = positions[i];
    const char c = i < display.size() ? display[i] : blank;
    if (p.cls == Class::kLiteral) {
      if (save_literals) out += p.literal;
    } else {
      out += c == blank ? ' ' : c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace folio
