// The input masks of edit fields, in the designer's mask language:
// "mask;save-literals;blank" where the mask holds L/l letters, A/a letters
// or digits, C/c any character, 0/9 digits, # digit or sign (capitals
// required, lower case and 9 and # optional), > < <> case, \ a literal next,
// ! leading blanks, and any other character as a literal. Typing goes
// through Qt's input mask, translated from it; checking is our own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

struct EditMask {
  enum class Class { kLiteral, kLetter, kAlphaNum, kAny, kDigit, kDigitOrSign };
  struct Position {
    Class cls = Class::kLiteral;
    bool required = false;
    char literal = 0;  // kLiteral only
  };
  std::vector<Position> positions;
  bool save_literals = true;
  char blank = '_';

  // The mask for QLineEdit::setInputMask (Qt's letters, with its own
  // meanings for the same characters).
  std::string qt_mask;

  // Whether `display` (the text as the field shows it, blanks included,
  // one character per position) passes: every required position filled
  // with a character of its class, every filled optional one of its class.
  bool Accepts(std::string_view display) const;
  // The value the field stands for: input characters (blanks as spaces,
  // trailing spaces dropped) and, when literals are saved, the literals.
  std::string ValueOf(std::string_view display) const;
};

// Nullopt for an empty mask.
std::optional<EditMask> ParseEditMask(std::string_view text);

}  // namespace folio
