// Conversions of a text to the type of a typed variable.
#include <cmath>
#include <cstring>

#include "actions/variables.h"
#include "common/text.h"
#include "common/codepage.h"
#include "common/datetime.h"
#include "common/locale_settings.h"
#include "common/number_format.h"

namespace folio {
namespace {

// One row per VarType in enum order, so a type's numeric value indexes kTypes directly: word is
// what TypeFromWord matches, letter goes to the debugger, and message is what ConversionMessageId
// returns (0 for the types that never refuse a value).
struct TypeRow {
  VarType type;
  const char* word;
  char letter;
  int message;
};

constexpr TypeRow kTypes[] = {
    {VarType::kUndefined, "Undefined", 'U', 0}, {VarType::kString, "String", 'S', 0},
    {VarType::kInteger, "Integer", 'I', 324},   {VarType::kCurrency, "Currency", 'C', 325},
    {VarType::kDecimal, "Decimal", 'P', 326},   {VarType::kBoolean, "Boolean", 'B', 327},
    {VarType::kDate, "Date", 'D', 328},
};

const TypeRow& Row(VarType t) {
  size_t i = static_cast<size_t>(t);
  // A value outside the table falls back to the Undefined row, so TypeWord, TypeLetter and
  // ConversionMessageId never index past the array.
  return kTypes[i < std::size(kTypes) ? i : 0];
}

// Currency and Decimal read any text: digits, "-" and the decimal separator
// are kept ("," and "." count as the separator), the rest is dropped, and
// what then is no number is 0.
long double LenientNumber(std::string_view value, char sep) {
  std::string kept;
  kept.reserve(value.size());
  // Every separator candidate is rewritten as sep, so with sep ',' the text "12a.5" keeps "12,5".
  for (char c : value) {
    if (c >= '0' && c <= '9') kept += c;
    else if (c == '-') kept += c;
    else if (c == ',' || c == '.' || c == sep) kept += sep;
  }
  long double v = 0;
  // A parse failure or a non-finite result becomes 0 instead of a refusal, so Decimal accepts any
  // text and Currency refuses only through its limit.
  if (!TryStrToFloat(kept, &v, sep) || !std::isfinite(v)) v = 0;
  return v;
}

// Number of decimals of a Decimal variable: its format, 2 when no number.
int DecimalsOf(std::string_view format) {
  int32_t n = 0;
  // A format that is not a number gives 2, a negative one gives 0, and anything above
  // kMaxFixedDecimals is capped at it.
  if (!TryStrToInt(format, &n)) return 2;
  if (n < 0) return 0;
  return n > kMaxFixedDecimals ? kMaxFixedDecimals : n;
}

// The largest amount a currency value holds (64-bit count of 1/10000).
constexpr long double kCurrencyLimit = 922337203685477.5807L;

}  // namespace

std::optional<VarType> TypeFromWord(std::string_view word) {
  // Trimmed first, so " integer " finds the Integer row.
  word = TrimBlanks(word);
  for (const auto& r : kTypes)
    if (SameText(word, r.word)) return r.type;
  return std::nullopt;
}

const char* TypeWord(VarType t) { return Row(t).word; }
char TypeLetter(VarType t) { return Row(t).letter; }
int ConversionMessageId(VarType type) { return Row(type).message; }

bool IsTrueWord(std::string_view s) {
  // The text is not trimmed here, so it must equal one of the words as a whole.
  for (const char* w : {"True", "T", "Yes", "Checked", "OK", "1"})
    if (SameText(s, w)) return true;
  return false;
}

bool IsFalseWord(std::string_view s) {
  for (const char* w : {"False", "F", "No", "UnChecked", "Cancel", "0"})
    if (SameText(s, w)) return true;
  return false;
}

std::string EmptyValueOf(VarType type, std::string_view format) {
  const char sep = Locale().decimal_separator;
  switch (type) {
    // Currency always gets two decimals, Decimal takes its count from format, and String, Date and
    // Undefined give an empty text.
    case VarType::kInteger: return "0";
    case VarType::kCurrency: return FormatFixed(0, 2, sep);
    case VarType::kDecimal: return FormatFixed(0, DecimalsOf(format), sep);
    case VarType::kBoolean: return "False";
    default: return {};
  }
}

std::optional<std::string> ConvertToType(VarType type, std::string_view format,
                                         std::string_view value, std::optional<double> now) {
  const LocaleSettings& loc = Locale();
  switch (type) {
    case VarType::kUndefined:
    case VarType::kString:
      return std::string(value);
    case VarType::kInteger: {
      // An empty text is accepted as "0" before parsing; any other value is written back from the
      // parsed number.
      if (value.empty()) return std::string("0");
      auto n = ParseWholeNumber(value);
      if (!n) return std::nullopt;
      return std::to_string(*n);
    }
    case VarType::kCurrency: {
      long double v = LenientNumber(value, loc.decimal_separator);
      // Amounts beyond the currency range are refused rather than clipped.
      if (std::fabs(v) > kCurrencyLimit) return std::nullopt;
      return FormatFixed(v, 2, loc.decimal_separator);
    }
    case VarType::kDecimal: {
      long double v = LenientNumber(value, loc.decimal_separator);
      return FormatFixed(v, DecimalsOf(format), loc.decimal_separator);
    }
    case VarType::kBoolean:
      // Accepted words are written as "True" or "False", so "checked" is stored as "True".
      if (IsTrueWord(value)) return std::string("True");
      if (IsFalseWord(value)) return std::string("False");
      return std::nullopt;
    case VarType::kDate: {
      // Without now, the installed runtime's clock (Vars().Now()) supplies the year.
      auto d = ReadDateText(value, format, loc, now ? *now : Vars().Now());
      if (!d) return std::nullopt;
      return WriteDateText(*d, format, loc);
    }
  }
  // Reached only for a type value outside the named cases.
  return std::nullopt;
}

}  // namespace folio
