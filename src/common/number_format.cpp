/*
 * Formats long double values as text in general or fixed notation, and rounds them to whole
 * numbers. Both formatters first reduce the value to a string of decimal digits plus a decimal
 * exponent, using ToDecimal (std::to_chars in scientific form), and then lay the digits out around
 * the separator. General format chooses plain or E notation from the exponent. Fixed format rounds
 * the digit string at the requested decimal. The overloads without a separator read it from the
 * process-wide locale. RoundHalfEven feeds the two int64 conversions, which share one range check.
 */
#include "common/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/locale_settings.h"

namespace folio {


namespace {

// Up to 18 significant digits of a finite, non-zero value, correctly rounded
// (to nearest, halves to even) from the binary value, and its decimal
// exponent in the form value = 0.d1d2d3... * 10^exponent.
struct DecimalDigits {
  // Not NUL-terminated; only the first `count` characters are meaningful.
  char digits[kGeneralPrecision + 1];  // '0'..'9', exactly `count` of them
  int count = 0;
  // Example: 123.45 gives digits "12345" and exponent 3. For 0.05 the digits are "5" and the
  // exponent is -1.
  int exponent = 0;
  bool negative = false;
};

// Asking to_chars for precision-1 digits after the point yields `precision` significant digits in
// all. For zero, count is 0 but the sign is still recorded. Example: 0.00123 at precision 3
// becomes "1.23e-03", so the digits are "123" and the exponent is -2.
void ToDecimal(long double value, int precision, DecimalDigits* out) {
  out->negative = std::signbit(value);
  if (value == 0) {
    out->count = 0;
    out->exponent = 0;
    return;
  }
  long double mag = std::fabs(value);
  char buf[64];
  // A 64-byte buffer holds 18 digits, the point, and the exponent of any long double.
  auto r = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, precision - 1);
  // Form: d[.ddd]e[+-]xx
  const char* p = buf;
  int n = 0;
  // Collects digits only, skipping the '.'.
  while (p < r.ptr && *p != 'e') {
    if (*p >= '0' && *p <= '9') out->digits[n++] = *p;
    ++p;
  }
  int exp10 = 0;
  if (p < r.ptr) {
    ++p;
    bool neg = false;
    if (*p == '-' || *p == '+') neg = (*p++ == '-');
    while (p < r.ptr) exp10 = exp10 * 10 + (*p++ - '0');
    if (neg) exp10 = -exp10;
  }
  out->count = n;
  // Adds 1 because to_chars writes d.ddd×10^e, while this struct stores 0.dddd×10^(e+1).
  out->exponent = exp10 + 1;
}

void StripTrailingZeros(DecimalDigits* d) {
  while (d->count > 0 && d->digits[d->count - 1] == '0') --d->count;
}

// NaN prints as "NAN" whatever its sign bit.
std::string NotFinite(long double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// Fast path for whole numbers that have at most 18 digits: exact.
bool FormatSmallInteger(long double value, std::string* out) {
  // The comparison is negated so that NaN is rejected as well. Anything below 1e18 in magnitude
  // has at most 18 digits and fits in long long.
  if (!(value > -1e18L && value < 1e18L)) return false;
  long double t = std::trunc(value);
  if (t != value) return false;
  long long n = static_cast<long long>(t);
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  out->assign(buf, r.ptr);
  return true;
}

}  // namespace

std::string FormatGeneral(long double value, char separator, int precision) {
  if (!std::isfinite(value)) return NotFinite(value);
  if (precision < 1) precision = 1;
  if (precision > kGeneralPrecision) precision = kGeneralPrecision;
  std::string out;
  if (value == 0) return "0";
  // Only taken at full precision. At lower precision a whole number still needs rounding: 123456
  // at precision 3 must come out as "1.23E5".
  if (precision == kGeneralPrecision && FormatSmallInteger(value, &out)) return out;

  DecimalDigits d;
  ToDecimal(value, precision, &d);
  StripTrailingZeros(&d);
  if (d.negative) out.push_back('-');
  // Example: 1e20 has exponent 21, which is above 18, so it prints "1E20". 0.00001 has exponent -4
  // and prints "1E-5". 0.0001 has exponent -3, so it stays plain as "0.0001".
  if (d.exponent > precision || d.exponent < -3) {
    out.push_back(d.digits[0]);
    if (d.count > 1) {
      out.push_back(separator);
      out.append(d.digits + 1, d.count - 1);
    }
    out.push_back('E');
    char buf[16];
    // Subtracts 1 to convert back from the 0.ddd form to the d.ddd form that E notation uses.
    auto r = std::to_chars(buf, buf + sizeof buf, d.exponent - 1);
    out.append(buf, r.ptr);
    return out;
  }
  // Example: 0.0123 has digits "123" and exponent -1, which gives "0." + "0" + "123".
  if (d.exponent <= 0) {
    out.push_back('0');
    out.push_back(separator);
    out.append(static_cast<size_t>(-d.exponent), '0');
    out.append(d.digits, d.count);
    return out;
  }
  // Example: 1200 at precision 3 has digits "12" and exponent 4, which gives "12" followed by
  // "00".
  if (d.count <= d.exponent) {
    out.append(d.digits, d.count);
    out.append(static_cast<size_t>(d.exponent - d.count), '0');
  } else {
    out.append(d.digits, d.exponent);
    out.push_back(separator);
    out.append(d.digits + d.exponent, d.count - d.exponent);
  }
  return out;
}

std::string FormatGeneral(long double value) {
  return FormatGeneral(value, DecimalSeparator(), kGeneralPrecision);
}

std::string FormatFixed(long double value, int decimals, char separator) {
  if (!std::isfinite(value)) return NotFinite(value);
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxFixedDecimals) decimals = kMaxFixedDecimals;

  DecimalDigits d;
  // The digits are left unstripped, so `keep` can index any of the 18 positions.
  ToDecimal(value, kGeneralPrecision, &d);
  if (d.count > 0 && d.exponent > kGeneralPrecision) {
    return FormatGeneral(value, separator, kGeneralPrecision);
  }

  // Keep the digits that fall before the last decimal; round the rest half
  // away from zero.
  int keep = d.count == 0 ? 0 : d.exponent + decimals;
  // The value lies entirely below the last decimal. Example: 0.0009 with 2 decimals has exponent
  // -3, so keep is -1 and the result is 0.00.
  if (keep < 0) {
    d.count = 0;
  } else if (keep < d.count) {
    bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up) {
      int i = keep - 1;
      while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
      if (i >= 0) {
        ++d.digits[i];
      } else {
        // Carry out of the first digit: 999.995 -> 1000.00.
        std::memmove(d.digits + 1, d.digits, static_cast<size_t>(d.count));
        d.digits[0] = '1';
        ++d.count;
        ++d.exponent;
      }
    }
  }
  StripTrailingZeros(&d);
  // Resetting the exponent makes a zero result print as "0" followed by zero decimals, with no
  // stray leading zeros.
  if (d.count == 0) d.exponent = 0;

  std::string out;
  if (d.negative && d.count > 0) out.push_back('-');
  // Whole part.
  if (d.exponent <= 0) {
    out.push_back('0');
  } else {
    for (int i = 0; i < d.exponent; ++i) out.push_back(i < d.count ? d.digits[i] : '0');
  }
  if (decimals > 0) {
    out.push_back(separator);
    for (int k = 0; k < decimals; ++k) {
      // The index is negative for the zeros that come between the separator and the first
      // significant digit.
      int i = d.exponent + k;  // index of this decimal in the digit string
      out.push_back(i >= 0 && i < d.count ? d.digits[i] : '0');
    }
  }
  return out;
}

std::string FormatFixed(long double value, int decimals) {
  return FormatFixed(value, decimals, DecimalSeparator());
}

long double RoundHalfEven(long double value) {
  if (!std::isfinite(value)) return value;
  // Independent of the current rounding mode.
  long double fl = std::floor(value);
  long double diff = value - fl;  // exact for long double
  if (diff > 0.5L) return fl + 1;
  if (diff < 0.5L) return fl;
  // Example: -2.5 has floor -3 and diff 0.5. fmod(-3, 2) is -1, so -3 counts as odd and the result
  // is -2.
  return std::fmod(fl, 2.0L) == 0 ? fl : fl + 1;
}

namespace {
constexpr long double kTwo63 = 9223372036854775808.0L;

// The upper bound is exclusive because 2^63 itself is out of range, while -2^63 is the smallest
// int64.
bool InInt64Range(long double whole) { return whole >= -kTwo63 && whole < kTwo63; }
}  // namespace

bool RoundHalfEvenToInt64(long double value, int64_t* out) {
  if (!std::isfinite(value)) return false;
  long double r = RoundHalfEven(value);
  if (!InInt64Range(r)) return false;
  *out = static_cast<int64_t>(r);
  return true;
}

// std::trunc rounds towards zero, so -2.7 gives -2.
bool TruncToInt64(long double value, int64_t* out) {
  if (!std::isfinite(value)) return false;
  long double t = std::trunc(value);
  if (!InInt64Range(t)) return false;
  *out = static_cast<int64_t>(t);
  return true;
}

}  // namespace folio
