// Random, DateToNum and NumToDate.
#include <chrono>
#include <cmath>
#include <random>

#include "actions/cmd_internal.h"
#include "actions/command_rows.h"
#include "actions/runtime.h"
#include "actions/cmd_numbers.h"
#include "actions/cmd_register.h"
#include "actions/variables.h"
#include "common/datetime.h"
#include "common/locale_settings.h"
#include "common/number_format.h"

namespace folio {
namespace {

// One generator for the process, built on first call and seeded from the high-resolution clock's
// tick count.
std::mt19937_64& Generator() {
  static std::mt19937_64 gen(static_cast<uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return gen;
}

}  // namespace

// After a reseed, the same seed repeats the same sequence of RandomUpTo results.
void SeedRandom(uint64_t seed) { Generator().seed(seed); }

int64_t RandomUpTo(int64_t maximum) {
  // Returns 0 without drawing, so the generator's state is unchanged.
  if (maximum <= 0) return 0;
  // Both bounds are inclusive: a maximum of 6 yields 0 to 6, which is seven values.
  std::uniform_int_distribution<int64_t> dist(0, maximum);
  return dist(Generator());
}

std::string DateToNumText(std::string_view date, std::string_view format,
                          const LocaleSettings& loc, double now) {
  std::optional<double> v = ReadDateText(date, format, loc, now);
  if (!v) return "Error";
  // floor drops the time of day and moves toward earlier days, so -1.5 gives -2 and not -1.
  return std::to_string(static_cast<int64_t>(std::floor(*v)));
}

std::string NumToDateText(std::string_view number, std::string_view format,
                          const LocaleSettings& loc) {
  // Only the whole number returned here reaches WriteDateText, so no time of day is formatted.
  int64_t days = WholeOrTruncated(number, 0);
  return WriteDateText(static_cast<double>(days), format, loc);
}

namespace {

constexpr CommandRow kRows[] = {
    {"Random", cmd::kRandom, 2, 2, "NV", 0,
     [](CommandContext& c) {
       // The maximum is parameter 1, and the drawn number goes to the variable of parameter 2.
       cmdutil::SetResult(c, 2, std::to_string(RandomUpTo(WholeOrTruncated(c.Param(1), 0))));
     }},
    {"DateToNum", cmd::kDateToNum, 3, 3, "TTV", 0,
     [](CommandContext& c) {
       cmdutil::SetResult(c, 3, DateToNumText(c.Param(1), c.Param(2), Locale(), Vars().Now()));
     }},
    {"NumToDate", cmd::kNumToDate, 3, 3, "NTV", 0,
     [](CommandContext& c) {
       cmdutil::SetResult(c, 3, NumToDateText(c.Param(1), c.Param(2), Locale()));
     }},
};

}  // namespace

CommandRows NumberCommandRows() { return kRows; }

}  // namespace folio
