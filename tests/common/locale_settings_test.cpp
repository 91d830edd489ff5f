/*
 * Tests the locale settings: turning a system strftime date pattern into this program's format
 * letters, building the settings from the C locale, and pinning one set of settings for the whole
 * process.
 */
#include "common/locale_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace folio {
namespace {

TEST(LocaleSettings, DateFormatsFromTheSystemNotation) {
  struct Case {
    const char* strftime;
    const char* format;
    char separator;
  } cases[] = {
      {"%m/%d/%y", "mm/dd/yyyy", '/'},
      {"%d.%m.%Y", "dd/mm/yyyy", '.'},
      {"%Y-%m-%d", "yyyy/mm/dd", '-'},
      {"%e/%m/%Y", "d/mm/yyyy", '/'},
      {"%d.%m.%Y.", "dd/mm/yyyy", '.'},
      {"%Y年%m月%d日", "yyyy年mm月dd日", '/'},
      {"%F", "yyyy/mm/dd", '-'},
      {"%d %b %Y", "dd mmm yyyy", '/'},
      {"%-d.%-m.%Y", "d/m/yyyy", '.'},
      {"%x de %Y", " \"d\"\"e\" yyyy", '/'},
  };
  // Each pattern becomes day, month and year letters, and the first separator becomes '/' in the
  // format and is returned through sep. Patterns without one, such as "%d %b %Y", return '/'. The
  // trailing "." in "%d.%m.%Y." is dropped.
  for (const auto& c : cases) {
    char sep = 0;
    EXPECT_EQ(DateFormatFromStrftime(c.strftime, &sep), c.format) << c.strftime;
    EXPECT_EQ(sep, c.separator) << c.strftime;
  }
}

TEST(LocaleSettings, CLocaleGivesEnglishSettings) {
  // LC_ALL is saved and put back right after the call, so forcing the C locale here does not leak
  // into later tests.
  std::string saved_all = getenv("LC_ALL") ? getenv("LC_ALL") : "";
  bool had_all = getenv("LC_ALL") != nullptr;
  setenv("LC_ALL", "C", 1);
  LocaleSettings s = SystemLocaleSettings();
  if (had_all) setenv("LC_ALL", saved_all.c_str(), 1);
  else unsetenv("LC_ALL");

  EXPECT_EQ(s.decimal_separator, '.');
  EXPECT_EQ(s.system_decimal_separator, '.');
  EXPECT_EQ(s.date_separator, '/');
  EXPECT_EQ(s.time_separator, ':');
  EXPECT_EQ(s.short_date_format, "M/d/yyyy");
  EXPECT_EQ(s.time_am, "AM");
  EXPECT_EQ(s.long_month_names[0], "January");
  EXPECT_EQ(s.short_day_names[0], "Sun");
  EXPECT_EQ(s.language_abbreviation, "ENU");
}

// SetLocale replaces the settings that Locale() returns for the whole process. The English
// settings are set back afterwards so that later tests see '.' again.
TEST(LocaleSettings, ProcessWideSettingsCanBePinned) {
  LocaleSettings s = EnglishLocaleSettings();
  s.decimal_separator = ',';
  SetLocale(s);
  EXPECT_EQ(Locale().decimal_separator, ',');
  SetLocale(EnglishLocaleSettings());
  EXPECT_EQ(Locale().decimal_separator, '.');
}

}  // namespace
}  // namespace folio
