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
  char digits[kGeneralPrecision + 1];  // '0'..'9', exactly `count` of them
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

void ToDecimal(long double value, int precision, DecimalDigits* out) {
  out->negative = std::signbit(value);
  if (value == 0) {
    out->count = 0;
    out->exponent = 0;
    return;
  }
  long double mag = std::fabs(value);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, precision - 1);
  // Form: d[.ddd]e[+-]xx
  const char* p = buf;
  int n = 0;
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
  out->exponent = exp10 + 1;
}

void StripTrailingZeros(DecimalDigits* d) {
  while (d->count > 0 && d->digits[d->count - 1] == '0') --d->count;
}

std::string NotFinite(long double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// Fast path for whole numbers that have at most 18 digits: exact.
bool FormatSmallInteger(long double value, std::string* out) {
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
  if (precision == kGeneralPrecision && FormatSmallInteger(value, &out)) return out;

  DecimalDigits d;
  ToDecimal(value, precision, &d);
  StripTrailingZeros(&d);
  if (d.negative) out.push_back('-');
  if (d.exponent > precision || d.exponent < -3) {
    out.push_back(d.digits[0]);
    if (d.count > 1) {
      out.push_back(separator);
      out.append(d.digits + 1, d.count - 1);
    }
    out.push_back('E');
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, d.exponent - 1);
    out.append(buf, r.ptr);
    return out;
  }
  if (d.exponent <= 0) {
    out.push_back('0');
    out.push_back(separator);
    out.append(static_cast<size_t>(-d.exponent), '0');
    out.append(d.digits, d.count);
    return out;
  }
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
  ToDecimal(value, kGeneralPrecision, &d);
  if (d.count > 0 && d.exponent > kGeneralPrecision) {
    return FormatGeneral(value, separator, kGeneralPrecision);
  }

  // Keep the digits that fall before the last decimal; round the rest half
  // away from zero.
  int keep = d.count == 0 ? 0 : d.exponent + decimals;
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
  return std::fmod(fl, 2.0L) == 0 ? fl : fl + 1;
}

namespace {
constexpr long double kTwo63 = 9223372036854775808.0L;

bool InInt64Range(long double whole) { return whole >= -kTwo63 && whole < kTwo63; }
}  // namespace

bool RoundHalfEvenToInt64(long double value, int64_t* out) {
  if (!std::isfinite(value)) return false;
  long double r = RoundHalfEven(value);
  if (!InInt64Range(r)) return false;
  *out = static_cast<int64_t>(r);
  return true;
}

bool TruncToInt64(long double value, int64_t* out) {
  if (!std::isfinite(value)) return false;
  long double t = std::trunc(value);
  if (!InInt64Range(t)) return false;
  *out = static_cast<int64_t>(t);
  return true;
}

namespace {

// Powers of ten that long double holds exactly (5^27 < 2^64).
constexpr int kMaxExactPow10 = 27;
long double ExactPow10(int n) {
  static const auto table = [] {
    struct T { long double v[kMaxExactPow10 + 1]; } t{};
    long double p = 1;
    for (int i = 0; i <= kMaxExactPow10; ++i, p *= 10) t.v[i] = p;
    return t;
  }();
  return table.v[n];
}

}  // namespace

bool TryStrToFloat(std::string_view text, long double* out, char separator) {
  size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  if (i == n) return false;

  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';

  // Validate and gather the mantissa digits (without leading zeros) and the
  // decimal exponent they need.
  uint64_t mantissa = 0;
  int significant = 0;      // significant digits seen (leading zeros excluded)
  int dropped_whole = 0;    // whole-part digits beyond the first 19 significant
  int fraction_used = 0;    // fraction digits taken into the mantissa
  bool any_digit = false, seen_sep = false, exact = true;
  long significant_whole = 0, leading_fraction_zeros = 0;
  for (; i < n; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      any_digit = true;
      if (significant == 0 && c == '0') {
        if (seen_sep) ++leading_fraction_zeros;
        continue;
      }
      if (significant < 19) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        if (seen_sep) ++fraction_used;
      } else {
        if (c != '0') exact = false;
        if (!seen_sep) ++dropped_whole;
      }
      if (!seen_sep) ++significant_whole;
      ++significant;
    } else if (c == separator && !seen_sep) {
      seen_sep = true;
    } else {
      break;
    }
  }
  if (!any_digit) return false;
  long exp10 = 0;
  if (i < n) {
    if (text[i] != 'E' && text[i] != 'e') return false;
    ++i;
    bool eneg = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) eneg = text[i++] == '-';
    if (i >= n) return false;
    for (; i < n; ++i) {
      char c = text[i];
      if (c < '0' || c > '9') return false;
      if (exp10 < 100000) exp10 = exp10 * 10 + (c - '0');
    }
    if (eneg) exp10 = -exp10;
  }

  long double value;
  if (significant == 0) {
    value = 0;
  } else {
    long scale = exp10 + dropped_whole - fraction_used - leading_fraction_zeros;
    if (exact && significant <= 19 && scale >= -kMaxExactPow10 && scale <= kMaxExactPow10) {
      // Both operands exact: one correctly rounded operation.
      long double m = static_cast<long double>(mantissa);
      value = scale >= 0 ? m * ExactPow10(static_cast<int>(scale))
                         : m / ExactPow10(static_cast<int>(-scale));
    } else {
      // General case: hand a normalised copy to the library conversion.
      std::string norm;
      norm.reserve(n);
      for (size_t k = 0; k < n; ++k) {
        char c = text[k];
        if (c == ' ' || c == '+' || c == '-') continue;
        if (c == separator) c = '.';
        if (c == 'E' || c == 'e') break;
        norm.push_back(c);
      }
      norm.push_back('e');
      norm += std::to_string(exp10);
      long double v = 0;
      auto r = std::from_chars(norm.data(), norm.data() + norm.size(), v);
      if (r.ec == std::errc::result_out_of_range) {
        // Decimal exponent of the first significant digit tells overflow
        // from underflow.
        long magnitude = significant_whole > 0 ? significant_whole - 1 + exp10
                                               : exp10 - leading_fraction_zeros - 1;
        if (magnitude > 0) return false;  // overflow
        v = 0;                            // underflow reads as 0
      } else if (r.ec != std::errc() || r.ptr != norm.data() + norm.size()) {
        return false;
      }
      value = v;
    }
  }
  if (!std::isfinite(value)) return false;
  *out = negative ? -value : value;
  return true;
}

bool TryStrToFloat(std::string_view text, long double* out) {
  return TryStrToFloat(text, out, DecimalSeparator());
}

bool TryStrToFloat(std::string_view text, double* out, char separator) {
  long double v;
  if (!TryStrToFloat(text, &v, separator)) return false;
  if (std::fabs(v) > static_cast<long double>(std::numeric_limits<double>::max())) return false;
  *out = static_cast<double>(v);
  return true;
}

namespace {

template <typename T>
bool ParseWhole(std::string_view text, T* out) {
  size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < n && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < n && (text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  }
  if (i >= n) return false;
  // Accumulate the magnitude as unsigned; the limit allows the most negative.
  using U = std::make_unsigned_t<T>;
  const U limit = negative ? static_cast<U>(std::numeric_limits<T>::max()) + 1
                           : static_cast<U>(std::numeric_limits<T>::max());
  // Overflow test without a division per digit: mag * base + d <= limit.
  const U max_mag = limit / static_cast<U>(base);
  U mag = 0;
  for (; i < n; ++i) {
    char c = text[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else return false;
    if (mag > max_mag || mag * static_cast<U>(base) > limit - d) return false;
    mag = mag * static_cast<U>(base) + d;
  }
  if (negative) {
    *out = mag == static_cast<U>(std::numeric_limits<T>::max()) + 1
               ? std::numeric_limits<T>::min()
               : -static_cast<T>(mag);
  } else {
    *out = static_cast<T>(mag);
  }
  return true;
}

}  // namespace

bool TryStrToInt(std::string_view text, int32_t* out) { return ParseWhole(text, out); }
bool TryStrToInt64(std::string_view text, int64_t* out) { return ParseWhole(text, out); }

int32_t StrToIntDef(std::string_view text, int32_t fallback) {
  // Loop bounds and counters: up to nine digits and nothing else.
  if (!text.empty() && text.size() <= 9) {
    int32_t quick = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      quick = quick * 10 + (text[i] - '0');
    if (i == text.size()) return quick;
  }
  int32_t v;
  return TryStrToInt(text, &v) ? v : fallback;
}

}  // namespace folio
