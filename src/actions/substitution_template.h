// A parameter text with [name] references, read once into pieces so that
// every later substitution only appends literal text and variable values.
// The result is always the one Variables::SubstituteInto gives for the same
// text; texts whose reading depends on the values themselves (a reference
// whose name is made of references alone, an unfinished reference) are left
// to the general substitution.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "actions/variables.h"

namespace folio {

class SubstitutionTemplate {
 public:
  SubstitutionTemplate();
  ~SubstitutionTemplate();
  SubstitutionTemplate(SubstitutionTemplate&&) noexcept;
  SubstitutionTemplate& operator=(SubstitutionTemplate&&) noexcept;

  // Reads the text. Usable() tells whether Substitute may be used for it.
  static SubstitutionTemplate Compile(std::string_view text);
  bool Usable() const { return usable_; }

  // Same as vars.SubstituteInto(text, out, numeric, name_mode): `out` is
  // cleared first.
  void Substitute(Variables& vars, std::string& out, bool numeric, bool name_mode);

  // For texts such as "[i]+1" or "[a]*[b]": when every reference is a
  // variable holding 1 to 18 decimal digits, writes into `out` what
  // substitution followed by evaluation gives (see WholeNumberArithmetic)
  // and returns true. False, with `out` untouched, in every other case.
  bool WholeArithmetic(Variables& vars, std::string& out);

 private:
  struct Piece;
  // Appends the name a reference designates (its literal text and the values
  // of the references inside it).
  void AppendName(Variables& vars, Piece& ref, std::optional<double>& when, std::string& out);

  // Operand of whole arithmetic: a reference (index into pieces_) or digits.
  struct Operand {
    int piece = -1;
    std::string digits;
  };
  bool ReadOperand(Variables& vars, const Operand& o, std::string_view* out);
  void FindArithmetic();

  bool usable_ = false;
  std::vector<Piece> pieces_;
  // In name mode a text whose references all have constant names always
  // gives the same result.
  bool constant_names_ = false;
  std::string name_mode_text_;
  bool arithmetic_ = false;  // the text is operand, operator, operand
  Operand left_, right_;
  char op_ = 0;
};

}  // namespace folio
