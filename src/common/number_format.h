// Numbers written and read the way publications expect them: general format
// with 18 significant digits ("0.3", "1E20", "1E-6"), fixed format that rounds
// the 18-digit decimal form half away from zero (2.675 with two decimals is
// "2.68") and round-half-to-even. Reading numbers is in number_read.h.
// Arithmetic is done in long double (80-bit on x86-64).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/locale_settings.h"
#include "common/number_read.h"

namespace folio {

// Significant digits of the general format.
inline constexpr int kGeneralPrecision = 18;
// Fixed format never writes more decimals than this.
inline constexpr int kMaxFixedDecimals = 18;

// The decimal separator currently in effect (from the process-wide locale
// settings).
inline char DecimalSeparator() { return Locale().decimal_separator; }

// General format: at most `precision` (1..18) significant digits, trailing
// zeros removed, no thousands separators. Scientific form ("1.5E20", "1E-5")
// when the decimal exponent is above `precision` or the value is below 1E-4.
// Zero, including negative zero, is "0". Not-finite values give "NAN",
// "INF" and "-INF".
std::string FormatGeneral(long double value, char separator, int precision = kGeneralPrecision);
std::string FormatGeneral(long double value);  // current separator, 18 digits

// Fixed format with exactly `decimals` decimals (clamped to 0..18), rounded
// half away from zero on the 18-digit decimal form. Values of 1E18 and above
// fall back to the general format. A result that rounds to zero carries no
// minus sign.
std::string FormatFixed(long double value, int decimals, char separator);
std::string FormatFixed(long double value, int decimals);  // current separator

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2). Not-finite values are returned unchanged.
long double RoundHalfEven(long double value);
// The same as a 64-bit integer; false when the result is outside its range
// or the value is not finite.
bool RoundHalfEvenToInt64(long double value, int64_t* out);
// Whole part towards zero as a 64-bit integer; false when outside the range.
bool TruncToInt64(long double value, int64_t* out);

}  // namespace folio
