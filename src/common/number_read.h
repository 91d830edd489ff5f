// Reading numbers from text: the one home of every rule the player reads
// numbers by. Each variant is named after its rule; pick the one whose rule
// the text was written for, and add a variant here rather than a parser of
// one's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace folio {

// Text to number as the original platform reads it: leading and trailing
// blanks (character 32) allowed, an optional sign, digits with at most one
// `separator`, an optional exponent ("E" or "e", optional sign, digits).
// At least one mantissa digit is required. False (and *out untouched) for
// anything else and for values beyond the long double range; values too
// small to represent read as 0.
bool TryStrToFloat(std::string_view text, long double* out, char separator);
bool TryStrToFloat(std::string_view text, long double* out);  // current separator
bool TryStrToFloat(std::string_view text, double* out, char separator);

// Text to whole number: leading blanks, an optional sign, then decimal digits
// or hexadecimal digits after "$", "0x" or "x". Nothing may follow. False when
// the text is not such a number or is outside the type's range.
bool TryStrToInt(std::string_view text, int32_t* out);
bool TryStrToInt64(std::string_view text, int64_t* out);
// TryStrToInt, or `fallback` when the text is not a whole number.
int32_t StrToIntDef(std::string_view text, int32_t fallback);

// TryStrToInt as an optional.
std::optional<int32_t> ParseWholeNumber(std::string_view text);

// A whole number (TryStrToInt64), else a decimal number truncated towards
// zero and clamped to the 64-bit range, else `fallback`.
int64_t WholeOrTruncated(std::string_view text, int64_t fallback = 0);
// The same, clamped to the 32-bit range.
int32_t WholeOrTruncated32(std::string_view text, int32_t fallback = 0);

// Decimal digits only, with an optional sign and blanks (codes up to 32)
// around; the value clamped to the int range. False for anything else.
bool ReadClampedDecimal(std::string_view text, int* out);

// The whole text as a decimal whole number, white space before it allowed
// (as the C library reads it); values beyond the 64-bit range saturate.
// False when anything else is left or no digit is read.
bool ReadDecimal64(std::string_view text, int64_t* out);
// The same with blanks and tabs around, within -2147483647..2147483647.
std::optional<int32_t> ReadDecimal32(std::string_view text);

// The decimal whole number at the start of the text, as the C library reads
// a prefix (white space, sign, digits; the rest ignored), cut to int;
// `fallback` when there is no digit or the value leaves the long range.
int LeadingInteger(std::string_view text, int fallback);

// The whole text (blanks and tabs around allowed) as a finite decimal
// floating-point number with a dot, as the C library reads one.
bool ReadDecimalFloat(std::string_view text, double* out);

}  // namespace folio
