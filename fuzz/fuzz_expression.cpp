// Feeds arbitrary texts to the arithmetic evaluator, the condition reader and
// the number conversions. The first byte picks what to run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "actions/expression.h"
#include "common/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The low two bits pick the mode and the rest set decimals: first byte 37 gives mode 1 and 37 /
  // 4 - 8 = 1 decimal.
  const int mode = data[0] % 4;
  const int decimals = static_cast<int>(data[0] / 4) - 8;  // -8 .. 55
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  switch (mode) {
    case 0: {
      folio::EvalResult r = folio::Evaluate(text, decimals);
      // Any failure must carry the text "Error"; any other failed result aborts.
      if (r.status != folio::EvalStatus::kOk && r.text != "Error") abort();
      if (r.status == folio::EvalStatus::kOk) {
        // What the evaluator writes, it reads back.
        long double back;
        // The read-back check applies only when decimals is negative.
        if (decimals < 0 && !folio::TryStrToFloat(r.text, &back, '.')) abort();
      }
      break;
    }
    case 1: {
      // The operand callback treats a leading '!' as a literal marker and strips it; other
      // operands are replaced by their evaluated value when evaluation succeeds.
      folio::ConditionResult c = folio::EvaluateCondition(
          text, [](std::string_view raw, bool* literal) {
            *literal = !raw.empty() && raw[0] == '!';
            std::string s(*literal ? raw.substr(1) : raw);
            std::string out;
            if (!*literal && folio::TryEvaluate(s, &out)) return out;
            return s;
          });
      // A condition that reports an error code must not also be true.
      if (c.code != 0 && c.value) abort();
      break;
    }
    case 2: {
      long double v;
      // Whatever FormatGeneral writes for a parsed number must parse again.
      if (folio::TryStrToFloat(text, &v, '.')) {
        std::string g = folio::FormatGeneral(v, '.');
        long double back;
        if (!folio::TryStrToFloat(g, &back, '.')) abort();
        folio::FormatFixed(v, decimals, '.');
      }
      break;
    }
    // Only crashes are checked here; every result is discarded.
    case 3: {
      std::string out;
      folio::TryEvaluate(text, &out);
      int64_t n;
      folio::TryStrToInt64(text, &n);
      folio::MathCommand(text, text, false);
      break;
    }
  }
  return 0;
}
