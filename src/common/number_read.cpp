/*
 * Parses text into numbers under several distinct rules. TryStrToFloat scans the sign, digits,
 * single separator and exponent itself and gathers up to 19 significant digits into an integer
 * mantissa. When that mantissa and the power of ten are both exact, it computes the value with a
 * single multiply or divide. Otherwise it builds a dot-separated copy and passes it to
 * std::from_chars. ParseWhole serves the int32 and int64 readers, handling decimal and hex with an
 * overflow bound. The remaining readers delegate to strtoll, strtol or strtod, or to the readers
 * above.
 */
#include "common/number_read.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "common/locale_settings.h"
#include "common/text.h"

namespace folio {

namespace {

// Powers of ten that long double holds exactly (5^27 < 2^64).
constexpr int kMaxExactPow10 = 27;
// n must be 0..27; the caller checks this. 10^27 = 2^27·5^27, and 5^27 fits in the 64-bit long
// double mantissa, so each entry is exact.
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
      // Example: "0.005" has two leading fraction zeros, then mantissa 5 with fraction_used 1. The
      // scale is 0 - 1 - 2 = -3, which gives 5/1000.
      if (significant == 0 && c == '0') {
        if (seen_sep) ++leading_fraction_zeros;
        continue;
      }
      // Nineteen digits fit in uint64, since 10^19-1 is below 2^64.
      if (significant < 19) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        if (seen_sep) ++fraction_used;
      } else {
        // A nonzero dropped digit means the mantissa no longer matches the text, which sends the
        // read down the library path.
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
  // Rejects texts with no mantissa digit at all, such as "." or "E5".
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
      // Growth stops once the exponent reaches 100000. That is already far beyond the long double
      // range, and it keeps exp10 from overflowing.
      if (exp10 < 100000) exp10 = exp10 * 10 + (c - '0');
    }
    if (eneg) exp10 = -exp10;
  }

  long double value;
  if (significant == 0) {
    value = 0;
  } else {
    // Example: "12.5e3" gives mantissa 125 with fraction_used 1, so the scale is 3 - 1 = 2 and the
    // value is 12500.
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
  return TryStrToFloat(text, out, Locale().decimal_separator);
}

bool TryStrToFloat(std::string_view text, double* out, char separator) {
  long double v;
  if (!TryStrToFloat(text, &v, separator)) return false;
  // Values inside the double range narrow by rounding, so tiny values may become 0.
  if (std::fabs(v) > static_cast<long double>(std::numeric_limits<double>::max())) return false;
  *out = static_cast<double>(v);
  return true;
}

namespace {

// Only leading spaces are skipped; nothing may follow the digits, not even blanks. Example: "-$FF"
// reads as -255, and "0x" on its own is rejected.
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
  // For a negative number the magnitude may be one above max, for example 2147483648 for int32.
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
    // If mag ≤ max_mag, then mag*base cannot exceed the limit and cannot wrap. Example: for int32,
    // "2147483648" reaches mag 214748364 = max_mag at its last digit, and 2147483640 >
    // 2147483647-8 rejects it.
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

std::optional<int32_t> ParseWholeNumber(std::string_view text) {
  int32_t v = 0;
  if (!TryStrToInt(text, &v)) return std::nullopt;
  return v;
}

int64_t WholeOrTruncated(std::string_view text, int64_t fallback) {
  int64_t v = 0;
  if (TryStrToInt64(text, &v)) return v;
  long double d = 0;
  // Uses the current locale separator. Non-finite values cannot occur here, because TryStrToFloat
  // rejects them.
  if (TryStrToFloat(text, &d) && !std::isnan(d)) {
    // Anything from 9.2e18 upward clamps to the maximum; values below that are cast, which
    // truncates towards zero.
    if (d >= 9.2e18L) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18L) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
  }
  return fallback;
}

int32_t WholeOrTruncated32(std::string_view text, int32_t fallback) {
  // The fallback passes through the same 32-bit clamp as a read value.
  int64_t v = WholeOrTruncated(text, fallback);
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

namespace {

std::string_view TrimBlanksTabs(std::string_view s) {
  // All-blank text gives an empty view.
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

bool ReadClampedDecimal(std::string_view text, int* out) {
  const std::string_view s = TrimBlanks(text);
  if (s.empty()) return false;
  bool neg = false;
  size_t i = 0;
  if (s[0] == '-' || s[0] == '+') {
    neg = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    // Growth stops once v reaches INT_MAX, so v stays small in long long. Example: "-99999999999"
    // gives -2147483647.
    if (v < INT_MAX) v = v * 10 + (s[i] - '0');
  }
  if (v > INT_MAX) v = INT_MAX;
  *out = static_cast<int>(neg ? -v : v);
  return true;
}

bool ReadDecimal64(std::string_view text, int64_t* out) {
  const std::string t(text);
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  // strtoll skips leading white space but stops at trailing characters, blanks included. end ==
  // start means no digit was read. On overflow strtoll returns the saturated value.
  if (t.empty() || !end || *end != '\0' || end == t.c_str()) return false;
  *out = v;
  return true;
}

std::optional<int32_t> ReadDecimal32(std::string_view text) {
  int64_t v = 0;
  // Trimming first means trailing blanks and tabs are accepted here.
  if (!ReadDecimal64(TrimBlanksTabs(text), &v)) return std::nullopt;
  if (v < -2147483647LL || v > 2147483647LL) return std::nullopt;
  return static_cast<int32_t>(v);
}

int LeadingInteger(std::string_view text, int fallback) {
  const std::string t(text);
  char* end = nullptr;
  // Reset because strtol sets errno only on error.
  errno = 0;
  const long v = std::strtol(t.c_str(), &end, 10);
  if (end == t.c_str() || errno == ERANGE) return fallback;
  // When long is wider than int, a value outside the int range is narrowed by this cast rather
  // than replaced by the fallback.
  return static_cast<int>(v);
}

bool ReadDecimalFloat(std::string_view text, double* out) {
  const std::string t(TrimBlanksTabs(text));
  if (t.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // strtod gives ±HUGE_VAL on overflow, and also accepts "inf" and "nan"; isfinite rejects all of
  // these.
  if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

}  // namespace folio
