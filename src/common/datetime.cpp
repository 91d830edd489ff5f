/*
 * Converts between calendar dates and day numbers, and formats and reads them. EncodeDate and
 * EncodeTime build the number, and DecodeDateTime splits it into DateParts. The civil-date helpers
 * count days from 1970-01-01, and kUnixEpochDay shifts that count to day numbers. FormatDateTime
 * decodes a value and lets a Formatter walk the format, expanding the locale's own formats one
 * level deep. Reading goes from ReadDateText through DateOrderOf and ParseDate to EncodeDate.
 * Names, separators and formats come from the LocaleSettings passed in, or from Locale().
 */
#include "common/datetime.h"

#include <time.h>

#include <cmath>
#include <cstring>

#include "common/codepage.h"

namespace folio {
namespace {

// Used both to turn day fractions into whole milliseconds and back.
constexpr int64_t kMsPerDay = 86400000;
// Day numbers of 0001-01-01 and 9999-12-31.
constexpr double kMinDay = -693593.0;
// 2958466 is 10000-01-01, so every day below it lies in year 9999 or earlier.
constexpr double kMaxDay = 2958466.0;  // exclusive

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1..12; February has 29 days only in leap years.
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a civil date and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so the leap day falls at the end of the year; January and February
  // belong to the previous year.
  y -= m <= 2;
  // Rounds toward minus infinity, so negative years fall into the right 400-year era of 146097
  // days.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year from 1 March: January becomes index 10, and (153*index+2)/5 gives the days
  // before that month.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 moves the origin from 0000-03-01 to 1970-01-01. Example: 2000-01-01 gives y 1999, era
  // 4, yoe 399, doy 306, doe 146037, and 584388 + 146037 - 719468 = 10957.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil; z counts days from 1970-01-01.
void CivilFromDays(int64_t z, int* y, int* m, int* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Year of the era, from the day of the era, corrected for the leap days of the 4-, 100- and
  // 400-year cycles.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month index from March (0..11); the lines below map it to 1..12 and move January and February
  // into the next year.
  const unsigned mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yy + (*m <= 2));
}

// 1899-12-30 is day 0; 1970-01-01 is day 25569.
constexpr int64_t kUnixEpochDay = 25569;

// Pads with zeros to at least `digits` and never cuts a number, so digits 1 means no padding.
void AppendNumber(std::string& out, int value, int digits) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < digits) out.append(digits - s.size(), '0');
  out += s;
}

// `word` must be lower case; only ASCII capitals in s are folded.
bool StartsWithNoCase(std::string_view s, size_t pos, const char* word) {
  size_t n = std::strlen(word);
  if (pos + n > s.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    char a = s[pos + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
    if (a != word[i]) return false;
  }
  return true;
}

char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Appends to out_ while Append walks a format. It holds references, so the DateParts and
// LocaleSettings must outlive it, as they do in FormatDateTime.
class Formatter {
 public:
  Formatter(const DateParts& p, const LocaleSettings& loc) : p_(p), loc_(loc) {}

  void Append(std::string_view f, int level) {
    // Level 0 is the caller's format and level 1 a locale format it names; a code inside a locale
    // format that names another locale format writes nothing.
    if (level >= 2) return;  // locale formats may not nest further
    // Last letter seen in this call. It turns m or mm right after an h code into minutes (token
    // N); any other letter between them breaks that link.
    char last = ' ';
    // Once an am/pm code is found, ahead or in place, the 12-hour clock stays on for the rest of
    // this call.
    bool twelve = false;
    size_t i = 0;
    while (i < f.size()) {
      const char starter = f[i++];
      char token = Up(starter);
      if (token >= 'A' && token <= 'Z') {
        if (token == 'M' && last == 'H') token = 'N';
        last = token;
      }
      // Consumes the run of exactly the same character as written, so "dD" is two single d codes,
      // not one dd.
      auto count = [&] {
        int n = 1;
        while (i < f.size() && f[i] == starter) {
          ++i;
          ++n;
        }
        return n;
      };
      switch (token) {
        case 'Y': {
          int n = count();
          // y and yy give the year mod 100 in two digits (2024 gives "24"); three or more letters
          // give four digits.
          if (n <= 2) AppendNumber(out_, p_.year % 100, 2);
          else AppendNumber(out_, p_.year, 4);
          break;
        }
        case 'M': {
          int n = count();
          // m writes the month unpadded and mm pads it to two digits; the name arrays are indexed
          // from month 1.
          if (n <= 2) AppendNumber(out_, p_.month, n);
          else if (n == 3) out_ += loc_.short_month_names[p_.month - 1];
          else out_ += loc_.long_month_names[p_.month - 1];
          break;
        }
        case 'D': {
          int n = count();
          // day_of_week runs 1 = Sunday, so index 0 of the name arrays is Sunday.
          if (n <= 2) AppendNumber(out_, p_.day, n);
          else if (n == 3) out_ += loc_.short_day_names[p_.day_of_week - 1];
          else if (n == 4) out_ += loc_.long_day_names[p_.day_of_week - 1];
          else if (n == 5) Append(loc_.short_date_format, level + 1);
          else Append(loc_.long_date_format, level + 1);
          break;
        }
        case 'H': {
          int n = count();
          // 12-hour clock when an am/pm code follows before the next hour code.
          bool quoted = false;
          // Looks ahead, skipping quoted text, to the first a/A or h/H. Only an am/pm, a/p or ampm
          // code found there turns on the 12-hour clock. "hh:nn am/pm" finds one; in "hh a" the
          // lone a is no code, so the hour stays on 24 hours.
          for (size_t j = i; j < f.size(); ++j) {
            char c = f[j];
            if (c == '\'' || c == '"') {
              quoted = !quoted;
            } else if (!quoted && (c == 'a' || c == 'A')) {
              if (StartsWithNoCase(f, j, "am/pm") || StartsWithNoCase(f, j, "a/p") ||
                  StartsWithNoCase(f, j, "ampm"))
                twelve = true;
              break;
            } else if (!quoted && (c == 'h' || c == 'H')) {
              break;
            }
          }
          int h = p_.hour;
          // 0 becomes 12 and 13..23 become 1..11; 12 stays 12.
          if (twelve) h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
          AppendNumber(out_, h, n > 2 ? 2 : n);
          break;
        }
        case 'N': {
          int n = count();
          AppendNumber(out_, p_.minute, n > 2 ? 2 : n);
          break;
        }
        case 'S': {
          int n = count();
          AppendNumber(out_, p_.second, n > 2 ? 2 : n);
          break;
        }
        case 'Z': {
          int n = count();
          // z writes unpadded milliseconds, zz two digits and zzz three; longer runs still pad to
          // three.
          AppendNumber(out_, p_.msec, n > 3 ? 3 : n);
          break;
        }
        case 'T': {
          int n = count();
          Append(n == 1 ? loc_.short_time_format : loc_.long_time_format, level + 1);
          break;
        }
        case 'C': {
          count();
          Append(loc_.short_date_format, level + 1);
          // Only hours, minutes and seconds count, so 00:00:00.500 prints the date alone.
          if (p_.hour || p_.minute || p_.second) {
            out_ += ' ';
            Append(loc_.long_time_format, level + 1);
          }
          break;
        }
        case 'A': {
          size_t at = i - 1;
          if (StartsWithNoCase(f, at, "am/pm")) {
            // Copies the format's own letters: at or after noon it takes the two letters after
            // "am/", so "AM/PM" at 15:00 gives "PM" and "am/pm" gives "pm".
            out_.append(f.substr(p_.hour >= 12 ? at + 3 : at, 2));
            i = at + 5;
            twelve = true;
          } else if (StartsWithNoCase(f, at, "a/p")) {
            // The a/p form writes one letter, again in the case written in the format.
            out_ += f[p_.hour >= 12 ? at + 2 : at];
            i = at + 3;
            twelve = true;
          } else if (StartsWithNoCase(f, at, "ampm")) {
            out_ += p_.hour < 12 ? loc_.time_am : loc_.time_pm;
            i = at + 4;
            twelve = true;
          } else if (StartsWithNoCase(f, at, "aaaa")) {
            out_ += loc_.long_day_names[p_.day_of_week - 1];
            i = at + 4;
          } else if (StartsWithNoCase(f, at, "aaa")) {
            out_ += loc_.short_day_names[p_.day_of_week - 1];
            i = at + 3;
          } else {
            // A lone a that starts no code is copied as written.
            out_ += starter;
          }
          break;
        }
        case '/':
          // A zero separator in the locale writes nothing.
          if (loc_.date_separator) out_ += loc_.date_separator;
          break;
        case ':':
          if (loc_.time_separator) out_ += loc_.time_separator;
          break;
        case '\'':
        case '"': {
          // Copies up to the next quote of the same kind; an unclosed quote copies the rest of the
          // format.
          size_t end = f.find(starter, i);
          if (end == std::string_view::npos) end = f.size();
          out_.append(f.substr(i, end - i));
          i = end < f.size() ? end + 1 : end;
          break;
        }
        default:
          out_ += starter;
          break;
      }
    }
  }

  // Moves the text out; the Formatter is spent afterwards.
  std::string Take() { return std::move(out_); }

 private:
  const DateParts& p_;
  const LocaleSettings& loc_;
  std::string out_;
};

// Skips blanks; reads up to four digits.
bool ScanNumber(std::string_view s, size_t* pos, int* value, int* length) {
  size_t i = *pos;
  while (i < s.size() && s[i] == ' ') ++i;
  int n = 0, len = 0;
  // Reading stops once the value reaches 1000, so at most four digits are taken: "20245" gives
  // 2024 and leaves the 5. The digit count is returned so that callers can tell "24" from "0024".
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 1000) {
    n = n * 10 + (s[i] - '0');
    ++i;
    ++len;
  }
  if (len == 0) return false;
  *pos = i;
  *value = n;
  *length = len;
  return true;
}

bool ScanChar(std::string_view s, size_t* pos, char c) {
  size_t i = *pos;
  while (i < s.size() && s[i] == ' ') ++i;
  // Consumes c only on a match; otherwise *pos stays where it was, before the skipped blanks.
  if (i < s.size() && s[i] == c) {
    *pos = i + 1;
    return true;
  }
  return false;
}

}  // namespace

std::optional<double> EncodeDate(int year, int month, int day) {
  // Example: 2000-01-01 lies 10957 days after 1970-01-01, and adding 25569 gives 36526. 2023-02-29
  // fails the DaysInMonth check.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return std::nullopt;
  return static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochDay);
}

std::optional<double> EncodeTime(int hour, int minute, int second, int msec) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      msec < 0 || msec > 999)
    return std::nullopt;
  // Multiplying by 1000.0 moves the sum into double; 12:00 gives 43200000 / 86400000 = 0.5.
  return (((hour * 60 + minute) * 60 + second) * 1000.0 + msec) / kMsPerDay;
}

bool DecodeDateTime(double value, DateParts* out) {
  if (!std::isfinite(value) || value <= kMinDay - 1 || value >= kMaxDay) return false;
  // Rounding to whole milliseconds keeps a value just under an exact time, such as a binary 0.5,
  // from decoding one millisecond early.
  const int64_t total = std::llround(value * kMsPerDay);
  // Division truncates, so -1.25 gives day -1 (1899-12-29) and -0.25 of a day, which the absolute
  // value turns into 06:00.
  int64_t days = total / kMsPerDay;  // towards zero
  int64_t ms = total % kMsPerDay;
  if (ms < 0) ms = -ms;
  // Checked again, because rounding can carry a value just below 10000-01-01 onto it.
  if (days < static_cast<int64_t>(kMinDay) || days >= static_cast<int64_t>(kMaxDay)) return false;
  DateParts p;
  CivilFromDays(days - kUnixEpochDay, &p.year, &p.month, &p.day);
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.msec = static_cast<int>(ms % 1000);
  // Day 0, 1899-12-30, was a Saturday: (0 + 13) % 7 + 1 = 7. The added 7 keeps the remainder
  // non-negative for earlier days: day -1 gives 6, Friday.
  p.day_of_week = static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
  *out = p;
  return true;
}

double SystemNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  time_t t = ts.tv_sec;
  localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0; the date comes from localtime and so passes
  // EncodeDate.
  double day = *EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  int sec = local.tm_sec > 59 ? 59 : local.tm_sec;  // leap second
  return day + *EncodeTime(local.tm_hour, local.tm_min, sec,
                           static_cast<int>(ts.tv_nsec / 1000000));
}

std::string FormatDateTime(std::string_view format, double value, const LocaleSettings& loc) {
  DateParts p;
  if (!DecodeDateTime(value, &p)) return {};
  Formatter f(p, loc);
  // An empty format falls back to "c": the short date, plus the time when it is not midnight.
  f.Append(format.empty() ? std::string_view("c") : format, 0);
  return f.Take();
}

std::string FormatDateTime(std::string_view format, double value) {
  return FormatDateTime(format, value, Locale());
}

DateOrder DateOrderOf(std::string_view format) {
  // The first matching letter decides: "dd.mm.yyyy" gives kDMY at once and "yyyy-mm-dd" gives
  // kYMD; text such as "h:nn" has none and gives kMDY.
  for (char c : format) {
    switch (Up(c)) {
      case 'D': return DateOrder::kDMY;
      case 'E':
      case 'Y': return DateOrder::kYMD;
      case 'M': return DateOrder::kMDY;
      default: break;
    }
  }
  return DateOrder::kMDY;
}

std::optional<double> ParseDate(std::string_view s, DateOrder order, char separator, double now) {
  size_t pos = 0;
  int n1, n2, n3, l1, l2, l3;
  // At least two numbers joined by the separator are required.
  if (!ScanNumber(s, &pos, &n1, &l1) || !ScanChar(s, &pos, separator) ||
      !ScanNumber(s, &pos, &n2, &l2))
    return std::nullopt;
  DateParts today;
  // An undecodable `now` leaves today's year at 2000, which two-digit years and two-number dates
  // then use.
  if (!DecodeDateTime(now, &today)) today.year = 2000;
  int y, m, d;
  if (ScanChar(s, &pos, separator)) {
    if (!ScanNumber(s, &pos, &n3, &l3)) return std::nullopt;
    int year_len;
    switch (order) {
      case DateOrder::kMDY: y = n3, year_len = l3, m = n1, d = n2; break;
      case DateOrder::kDMY: y = n3, year_len = l3, m = n2, d = n1; break;
      // kYMD takes the year first, and its digit count decides the century as in the other orders.
      default: y = n1, year_len = l1, m = n2, d = n3; break;
    }
    // Only a year written with one or two digits gets today's century: "24" in 2025 gives 2024 and
    // "99" gives 2099, while "0024" stays year 24.
    if (year_len <= 2) y += today.year / 100 * 100;
  } else {
    y = today.year;
    // Without a year, kYMD reads the two numbers as month then day, like kMDY.
    if (order == DateOrder::kDMY) d = n1, m = n2;
    else m = n1, d = n2;
  }
  // One trailing separator, then blanks, may follow; any other text rejects the date.
  ScanChar(s, &pos, separator);
  while (pos < s.size() && s[pos] == ' ') ++pos;
  if (pos != s.size()) return std::nullopt;
  // EncodeDate rejects impossible dates, such as month 13 or 30 February.
  return EncodeDate(y, m, d);
}

namespace {
// Compared through the current code page's case table, so "DEFAULT" also matches.
bool IsDefaultFormat(std::string_view f) { return SameText(f, "Default"); }
}  // namespace

std::optional<double> ReadDateText(std::string_view text, std::string_view format,
                                   const LocaleSettings& loc, double now) {
  std::string t(text);
  for (char& c : t)
    if (c == '-' || c == '\\' || c == '/') c = loc.date_separator;
  // The order comes from the first D, E, Y or M letter of the chosen format.
  DateOrder order = DateOrderOf(IsDefaultFormat(format) ? std::string_view(loc.short_date_format)
                                                        : format);
  return ParseDate(t, order, loc.date_separator, now);
}

std::string WriteDateText(double value, std::string_view format, const LocaleSettings& loc) {
  // "Default" writes with the locale's short date format; any other format is used as given.
  return FormatDateTime(IsDefaultFormat(format) ? std::string_view(loc.short_date_format) : format,
                        value, loc);
}

}  // namespace folio
