// Random numbers and day-number conversions of the number and date commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/locale_settings.h"

namespace folio {

// A uniformly distributed whole number from 0 to maximum inclusive (0 for a
// maximum below 1). The generator is seeded from the clock on first use.
int64_t RandomUpTo(int64_t maximum);
void SeedRandom(uint64_t seed);

// Days since 30 December 1899 of a date read the way a Date variable reads
// it ("Error" when it cannot be read).
std::string DateToNumText(std::string_view date, std::string_view format,
                          const LocaleSettings& loc, double now);
// The date that many days after 30 December 1899 ("Default": the short date
// format). A number that is not one counts as 0.
std::string NumToDateText(std::string_view number, std::string_view format,
                          const LocaleSettings& loc);

}  // namespace folio
