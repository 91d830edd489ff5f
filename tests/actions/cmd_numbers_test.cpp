/*
 * Checks the date and random-number commands by running them as action lines through the shared
 * command fixture and reading back the result variable. DateToNum and NumToDate run under an
 * English locale and a day-first French-style locale. Random runs many times to check its range
 * and what it returns for bad maxima. The locale is process-wide and each case switches it with
 * SetLocale, so this fixture saves the locale before every test and puts it back in TearDown,
 * before the base fixture removes the scratch folder.
 */
#include "actions/cmd_numbers.h"

#include <cstdint>
#include <limits>
#include <set>

#include "cmd_fixture.h"
#include "common/datetime.h"
#include "common/locale_settings.h"

namespace folio::cmdtest {
namespace {

class NumberCommands : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    saved_ = Locale();
  }
  void TearDown() override {
    SetLocale(saved_);
    CommandTest::TearDown();
  }
  // Locale in force when the test started, restored in TearDown so later tests do not inherit
  // whichever locale the last case chose.
  LocaleSettings saved_;
};

LocaleSettings English() { return EnglishLocaleSettings(); }

// Day-first settings with "." as the date separator and French names.
LocaleSettings French() {
  // Starts from the English settings, so every field not overwritten below keeps its English
  // value.
  LocaleSettings l = EnglishLocaleSettings();
  l.date_separator = '.';
  l.short_date_format = "dd/mm/yyyy";
  l.time_am = "matin";
  l.time_pm = "soir";
  const char* months[] = {"janvier", "f\xE9vrier", "mars",      "avril",   "mai",      "juin",
                          "juillet", "ao\xFBt",    "septembre", "octobre", "novembre", "d\xE9\x63\x65mbre"};
  const char* days[] = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
  for (int i = 0; i < 12; ++i) {
    l.long_month_names[i] = months[i];
    // Short names are the long name's first four bytes, e.g. "janvier" gives "janv"; substr stops
    // at the end, so "mai" stays "mai".
    l.short_month_names[i] = std::string(months[i]).substr(0, 4);
  }
  for (int i = 0; i < 7; ++i) {
    l.long_day_names[i] = days[i];
    // Short day names are the first three bytes, e.g. "dimanche" gives "dim".
    l.short_day_names[i] = std::string(days[i]).substr(0, 3);
  }
  return l;
}

// Traced from the cases: day 0 is 30/12/1899 and 36526 is 01/01/2000, so -1 gives 1899-12-29, and
// text that is not a number reads as day 0. "Default" in any case follows the locale's short date
// format: English gives 1/1/2000, French gives 01.01.2000 with its "." separator. Input dates may
// use "-" or "\" where the format has "/". An invalid day writes the word Error, which differs
// from the preset "old".
TEST_F(NumberCommands, DatesUnderTwoLocales) {
  struct Case {
    bool french;
    const char* line;
    const char* expect;  // value of [d]
  } cases[] = {
      {false, "DateToNum \"01/01/2000\" \"dd/mm/yyyy\" \"[d]\"", "36526"},
      {false, "DateToNum \"31-12-1999\" \"dd/mm/yyyy\" \"[d]\"", "36525"},
      {false, "DateToNum \"12\\31\\1999\" \"Default\" \"[d]\"", "36525"},
      {false, "DateToNum \"2000/01/02\" \"yyyy/mm/dd\" \"[d]\"", "36527"},
      {false, "DateToNum \"30/12/1899\" \"dd/mm/yyyy\" \"[d]\"", "0"},
      {false, "DateToNum \"31/02/2000\" \"dd/mm/yyyy\" \"[d]\"", "Error"},
      {false, "DateToNum \"soon\" \"Default\" \"[d]\"", "Error"},
      {true, "DateToNum \"31.12.1999\" \"Default\" \"[d]\"", "36525"},
      {true, "DateToNum \"31/12/1999\" \"DEFAULT\" \"[d]\"", "36525"},
      {false, "NumToDate \"36526\" \"yyyy-mm-dd\" \"[d]\"", "2000-01-01"},
      {false, "NumToDate \"36526\" \"dd/mm/yy\" \"[d]\"", "01/01/00"},
      {true, "NumToDate \"36526\" \"dd/mm/yy\" \"[d]\"", "01.01.00"},
      {false, "NumToDate \"36526\" \"Default\" \"[d]\"", "1/1/2000"},
      {true, "NumToDate \"36526\" \"Default\" \"[d]\"", "01.01.2000"},
      {false, "NumToDate \"36526\" \"dddd d mmmm yyyy\" \"[d]\"", "Saturday 1 January 2000"},
      {true, "NumToDate \"36526\" \"dddd d mmmm yyyy\" \"[d]\"", "samedi 1 janvier 2000"},
      {false, "NumToDate \"36526\" \"DDD MMM\" \"[d]\"", "Sat Jan"},
      {true, "NumToDate \"36557\" \"d mmmm\" \"[d]\"", "1 f\xE9vrier"},
      {false, "NumToDate \"36526\" \"'day' d, [#34]m[#34] m\" \"[d]\"", "day 1, m 1"},
      {false, "NumToDate \"36526\" \"hh:nn:ss\" \"[d]\"", "00:00:00"},
      {false, "NumToDate \"36526\" \"h:nn ampm\" \"[d]\"", "12:00 AM"},
      {true, "NumToDate \"36526\" \"h:nn ampm\" \"[d]\"", "12:00 matin"},
      {false, "NumToDate \"36525+1\" \"yyyy-mm-dd\" \"[d]\"", "2000-01-01"},  // evaluated
      {false, "NumToDate \"soon\" \"yyyy-mm-dd\" \"[d]\"", "1899-12-30"},
      {false, "NumToDate \"-1\" \"yyyy-mm-dd\" \"[d]\"", "1899-12-29"},
  };
  for (const Case& c : cases) {
    // The locale is set anew for each case, so English and French cases can be mixed in any order.
    SetLocale(c.french ? French() : English());
    SetVariable("d", "old");
    Run(c.line);
    EXPECT_EQ(V("d"), c.expect) << (c.french ? "fr " : "en ") << c.line;
  }
}

// A maximum of 1 yields both 0 and 1, so the maximum is inclusive; 200 runs make it very unlikely
// that either value is missed. Zero, negative, non-numeric and empty maxima all give 0.
TEST_F(NumberCommands, RandomRangeAndBadMaximum) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    Run("Random \"1\" \"[r]\"");
    seen.insert(V("r"));
  }
  EXPECT_EQ(seen, (std::set<std::string>{"0", "1"}));

  for (const char* max : {"0", "-5", "abc", ""}) {
    Run(std::string("Random \"") + max + "\" \"[r]\"");
    EXPECT_EQ(V("r"), "0") << max;
  }
  // The top of the 64-bit range neither overflows nor goes negative.
  const int64_t top = std::numeric_limits<int64_t>::max();
  for (int i = 0; i < 50; ++i) EXPECT_GE(RandomUpTo(top), 0);
  // Through the command, the largest 32-bit value still gives a result within 0..2147483647
  // inclusive.
  Run("Random \"2147483647\" \"[r]\"");
  EXPECT_GE(std::stoll(V("r")), 0);
  EXPECT_LE(std::stoll(V("r")), 2147483647LL);
}

}  // namespace
}  // namespace folio::cmdtest
