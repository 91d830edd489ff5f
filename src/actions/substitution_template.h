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

 private:
  struct Piece;
  // Appends the name a reference designates (its literal text and the values
  // of the references inside it).
  void AppendName(Variables& vars, Piece& ref, std::optional<double>& when, std::string& out);

  bool usable_ = false;
  std::vector<Piece> pieces_;
};

}  // namespace folio
