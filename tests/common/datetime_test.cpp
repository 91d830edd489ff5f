/*
 * Tests date-time values stored as a double counted in days from 30 December 1899, which is day 0,
 * with the fraction giving the time of day. Encoding and decoding are checked as a round trip,
 * then formatting with format letters and a LocaleSettings, then reading dates in a given day,
 * month and year order. EncodeDate and EncodeTime return optionals that are empty on bad input,
 * and DecodeDateTime returns false for values it cannot place in years 1 to 9999.
 */
#include "common/datetime.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/locale_settings.h"

namespace folio {
namespace {

// Worked value: 31 December 1899 is day 1, so 1 January 1900 is day 2, and dates before the epoch
// are negative.
TEST(DateTime, DayNumbersFrom30December1899) {
  struct Case {
    int y, m, d;
    double day;
  } cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 29, -1}, {1900, 1, 1, 2},      {2000, 1, 1, 36526},
      {2024, 2, 29, 45351}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(EncodeDate(c.y, c.m, c.d), c.day) << c.y << "-" << c.m << "-" << c.d;
    DateParts p;
    ASSERT_TRUE(DecodeDateTime(c.day, &p));
    EXPECT_EQ(p.year, c.y);
    EXPECT_EQ(p.month, c.m);
    EXPECT_EQ(p.day, c.d);
  }
  // Each of these is rejected: 2023 is not a leap year, year 0 is below the range, and month 13
  // does not exist.
  EXPECT_FALSE(EncodeDate(2023, 2, 29));
  EXPECT_FALSE(EncodeDate(0, 1, 1));
  EXPECT_FALSE(EncodeDate(2024, 13, 1));
  DateParts p;
  // 2958466 is one day past 9999-12-31, so decoding fails, as it does for NaN and for values far
  // out of range.
  EXPECT_FALSE(DecodeDateTime(2958466, &p));
  EXPECT_FALSE(DecodeDateTime(NAN, &p));
  EXPECT_FALSE(DecodeDateTime(1e300, &p));
}

TEST(DateTime, TimeOfDayAndWeekday) {
  DateParts p;
  // Noon before the epoch keeps a positive time of day.
  ASSERT_TRUE(DecodeDateTime(-1.5, &p));
  // The whole part -1 gives 29 December, and the fraction .5 counts forward to 12:00 rather than
  // back into the 28th.
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 12);
  // A value a hair below midnight rounds to the next day.
  ASSERT_TRUE(DecodeDateTime(36526.99999999999, &p));
  // The fraction falls less than a millisecond short of midnight, so it rounds up to 2 January
  // 00:00 rather than 23:59:59.999.
  EXPECT_EQ(p.day, 2);
  EXPECT_EQ(p.hour, 0);
  ASSERT_TRUE(DecodeDateTime(36526 + *EncodeTime(23, 59, 58, 250), &p));
  EXPECT_EQ(p.second, 58);
  EXPECT_EQ(p.msec, 250);
  // Saturday gives 7, so the count starts at Sunday as 1.
  EXPECT_EQ(p.day_of_week, 7);  // 1 January 2000 was a Saturday
  EXPECT_FALSE(EncodeTime(24, 0, 0));
}

TEST(DateTime, FormatLetters) {
  LocaleSettings loc = EnglishLocaleSettings();
  const double at = *EncodeDate(2024, 3, 5) + *EncodeTime(14, 7, 9, 45);
  const double midnight = *EncodeDate(2000, 1, 1);
  struct Case {
    const char* format;
    double value;
    const char* expected;
  } cases[] = {
      {"yyyy-mm-dd", at, "2024-03-05"},
      {"d/m/yy", at, "5.3.24"},  // "/" is the locale's separator (set below)
      {"ddd dddd mmm mmmm", at, "Tue Tuesday Mar March"},
      {"h:nn:ss ampm", at, "2:07:09 PM"},
      {"hh:mm", at, "14:07"},  // m after h is minutes, even across ":"
      {"h m", at, "14 7"},
      {"m", at, "3"},
      {"HH:NN am/pm", at, "02:07 pm"},
      {"h A/P", at, "2 P"},
      {"h AM/PM", midnight, "12 AM"},
      {"'day' d \"of\" mmmm", at, "day 5 of March"},
      {"s.zzz z", at, "9.045 45"},
      {"c", at, "3.5.2024 2:07:09 PM"},
      {"c", midnight, "1.1.2000"},
      {"", midnight, "1.1.2000"},
      {"t | tt", at, "2:07 PM | 2:07:09 PM"},
      {"ddddd | dddddd", at, "3.5.2024 | Tuesday, March 5, 2024"},
      {"aaaa", at, "Tuesday"},
      {"x?a", at, "x?a"},
      {"'open", at, "open"},
  };
  // The separator is set after the cases are built, which is fine because the formatting only runs
  // in the loop below.
  loc.date_separator = '.';
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, c.value, loc), c.expected) << c.format;
  // 1e9 days lies beyond year 9999, so the result is empty.
  EXPECT_EQ(FormatDateTime("yyyy", 1e9, loc), "");
  // A locale format that names itself does not recurse without end.
  loc.short_date_format = "ddddd";
  // When the short date format expands to "ddddd" again, the output is empty.
  EXPECT_EQ(FormatDateTime("ddddd", at, loc), "");
}

TEST(DateTime, ReadingDates) {
  // Dates without a year take 2024 from this value, and two-digit years take its century, so "99"
  // reads as 2099.
  const double now = *EncodeDate(2024, 6, 1);
  struct Case {
    const char* text;
    DateOrder order;
    std::optional<double> expected;
  } cases[] = {
      {"31/12/2024", DateOrder::kDMY, EncodeDate(2024, 12, 31)},
      {"12/31/2024", DateOrder::kMDY, EncodeDate(2024, 12, 31)},
      {"2024/12/31", DateOrder::kYMD, EncodeDate(2024, 12, 31)},
      {" 1 / 2 / 99 ", DateOrder::kDMY, EncodeDate(2099, 2, 1)},  // current century
      {"5/1", DateOrder::kDMY, EncodeDate(2024, 1, 5)},
      {"5/1", DateOrder::kYMD, EncodeDate(2024, 5, 1)},
      {"5/1/", DateOrder::kMDY, std::nullopt},
      {"31/02/2024", DateOrder::kDMY, std::nullopt},
      {"12/31/2024", DateOrder::kDMY, std::nullopt},
      {"1/2/2024x", DateOrder::kDMY, std::nullopt},
      {"1/2/12345", DateOrder::kDMY, std::nullopt},
      {"1-2-2024", DateOrder::kDMY, std::nullopt},
      {"", DateOrder::kDMY, std::nullopt},
      {"/", DateOrder::kDMY, std::nullopt},
  };
  // Only the '/' passed here counts as a separator, so "1-2-2024" fails, as does a trailing
  // separator or any other text after the year.
  for (const auto& c : cases) EXPECT_EQ(ParseDate(c.text, c.order, '/', now), c.expected) << c.text;
}

TEST(DateTime, OrderFromFormatAndDateVariableForm) {
  struct Case {
    const char* format;
    DateOrder order;
  } cases[] = {{"dd/mm/yyyy", DateOrder::kDMY}, {"yyyy-mm-dd", DateOrder::kYMD},
               {"e", DateOrder::kYMD},          {"M/d/yyyy", DateOrder::kMDY},
               {"", DateOrder::kMDY},           {"hh:nn", DateOrder::kMDY}};
  // The order comes from the order of the letters. An empty format or a time-only format falls
  // back to month, day, year.
  for (const auto& c : cases) EXPECT_EQ(DateOrderOf(c.format), c.order) << c.format;

  LocaleSettings loc = EnglishLocaleSettings();
  loc.date_separator = '.';
  loc.short_date_format = "dd/mm/yyyy";
  const double now = *EncodeDate(2024, 6, 1);
  auto d = ReadDateText("31-12\\2024", "Default", loc, now);
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, *EncodeDate(2024, 12, 31));
  // The '/' in the short date format is written out as the locale separator, so the result is
  // "31.12.2024".
  EXPECT_EQ(WriteDateText(*d, "default", loc), "31.12.2024");
  EXPECT_EQ(WriteDateText(*EncodeDate(2000, 1, 1), "yyyy-mm-dd", loc), "2000-01-01");
  EXPECT_EQ(ReadDateText("01/01/2000", "dd/mm/yyyy", loc, now), 36526);
}

}  // namespace
}  // namespace folio
