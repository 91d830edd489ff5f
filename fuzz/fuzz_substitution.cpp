// Differential check of parameter substitution: a text read once into a
// template must substitute (in every mode) and compute whole arithmetic
// exactly as the general substitution and preparation do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/substitution_template.h"
#include "actions/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static folio::Runtime rt;  // one for the whole run: the values below stay
  static const bool ready = [] {
    folio::Runtime::Install(&rt);
    folio::SetVariable("a", "1");
    folio::SetVariable("i", "2");
    folio::SetVariable("x", "abc");
    folio::SetVariable("Item2", "40");
    folio::SetVariable("big", "999999999999999999");
    folio::SetVariable("br", "[i]");
    return true;
  }();
  (void)ready;
  if (size > 256) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  folio::Variables& vars = folio::Vars();
  folio::SubstitutionTemplate t = folio::SubstitutionTemplate::Compile(text);
  if (!t.Usable()) return 0;
  auto check = [&] {
    for (int mode = 0; mode < 3; ++mode) {
      std::string fast, general;
      t.Substitute(vars, fast, mode == 1, mode == 2);
      vars.SubstituteInto(text, general, mode == 1, mode == 2);
      if (fast != general) std::abort();
    }
    std::string fast;
    if (t.WholeArithmetic(vars, fast)) {
      std::string prepared = text;
      folio::PrepareParameter(nullptr, prepared, folio::kKindMixed, true, nullptr);
      if (fast != prepared) std::abort();
    }
  };
  // The same reading must serve again once values change, appear and go.
  const char* values[] = {"2", "", "a", "3", "x"};
  for (int round = 0; round < 3; ++round) {
    check();
    folio::SetVariable("i", values[(size + round) % 5]);
  }
  folio::SetVariable("i", "2");
  return 0;
}
