// Dates and times as day numbers: whole days since 30 December 1899 plus the
// fraction of the day (1 January 2000 is 36526, noon adds 0.5). Formatting
// and reading with the format letters of the original platform:
//
//   d dd ddd dddd   day, two digits, short and long weekday name
//   ddddd dddddd    the short and the long date format
//   m mm mmm mmmm   month, two digits, short and long month name
//                   (m or mm straight after an h or hh code: minutes)
//   yy yyyy         two- and four-digit year
//   h hh n nn s ss  hours, minutes, seconds;  z zzz milliseconds
//   t tt            short and long time format
//   c               short date, then the long time unless it is midnight
//   am/pm a/p       12-hour clock with the letters as written
//   ampm            12-hour clock with the locale's morning/afternoon text
//   /  :            the locale's date and time separators
//   '...' "..."     copied without the quotes
//
// Letters are recognised in any case; every other character is copied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/locale_settings.h"

namespace folio {

// Day number of a calendar date (year 1..9999); nothing when invalid.
std::optional<double> EncodeDate(int year, int month, int day);
// Fraction of a day for a time of day; nothing when out of range.
std::optional<double> EncodeTime(int hour, int minute, int second, int msec = 0);

struct DateParts {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, msec = 0;
  int day_of_week = 0;  // 1 = Sunday .. 7 = Saturday
};
// Splits a day number; false when it lies outside years 1..9999 or is not
// finite. Dates before 1899-12-30 keep a positive time of day.
bool DecodeDateTime(double value, DateParts* out);

// The local date and time now, from the system clock.
double SystemNow();

// Formats a day number. A value outside years 1..9999 gives an empty text.
std::string FormatDateTime(std::string_view format, double value, const LocaleSettings& loc);
std::string FormatDateTime(std::string_view format, double value);  // Locale()

// Order of day, month and year in a date text.
enum class DateOrder : uint8_t { kMDY, kDMY, kYMD };
// From the first of the letters D, E, Y, M (any case) in a format: D gives
// day-month-year, E or Y year-month-day, M or none month-day-year.
DateOrder DateOrderOf(std::string_view format);

// Reads a date written as numbers separated by the locale's date separator
// in that order ("31/12/2024"); two numbers give a date of the current year
// (`now` supplies it), two-digit years are in the current century. Blanks
// around the numbers are allowed. Nothing when it is not a valid date.
std::optional<double> ParseDate(std::string_view text, DateOrder order, char separator,
                                double now);

// Reads a date the way a Date variable does: every "-", "\" and "/" counts
// as the date separator; the order comes from the format, or from the
// short date format when the format is "Default" (any case).
std::optional<double> ReadDateText(std::string_view text, std::string_view format,
                                   const LocaleSettings& loc, double now);
// Writes a date the way a Date variable does ("Default": short date format).
std::string WriteDateText(double value, std::string_view format, const LocaleSettings& loc);

}  // namespace folio
