// The process-wide regional settings that number and date texts use:
// separators, date and time formats, month and day names, morning and
// afternoon texts, language names. Defaults come from the user's Linux
// locale; the C locale gives English (United States) settings. Texts are
// code-page bytes.
#pragma once

#include <array>
#include <string>

namespace folio {

struct LocaleSettings {
  char decimal_separator = '.';
  char thousand_separator = ',';
  char date_separator = '/';
  char time_separator = ':';
  // Date and time formats in the format letters of common/datetime.h; "/"
  // and ":" stand for the separators above.
  std::string short_date_format = "M/d/yyyy";
  std::string long_date_format = "dddd, mmmm d, yyyy";
  std::string short_time_format = "h:mm AMPM";
  std::string long_time_format = "h:mm:ss AMPM";
  std::string time_am = "AM";
  std::string time_pm = "PM";
  // January first.
  std::array<std::string, 12> short_month_names{};
  std::array<std::string, 12> long_month_names{};
  // Sunday first.
  std::array<std::string, 7> short_day_names{};
  std::array<std::string, 7> long_day_names{};
  // Name of the system's language and its three-letter abbreviation.
  std::string language_name = "English (United States)";
  std::string language_abbreviation = "ENU";

  // The decimal separator the system gives (restored by DecimalSymbol).
  char system_decimal_separator = '.';
};

// English (United States) settings, independent of the environment.
LocaleSettings EnglishLocaleSettings();
// Settings read from the user's locale (LC_ALL / LANG ...); English when
// the locale is C/POSIX or cannot be loaded.
LocaleSettings SystemLocaleSettings();

// The process-wide settings, initialised from SystemLocaleSettings() on
// first use. Tests and the DecimalSymbol variable change them.
namespace detail {
LocaleSettings* CreateLocale();
}  // namespace detail
inline LocaleSettings& Locale() {
  static LocaleSettings* const settings = detail::CreateLocale();
  return *settings;
}
// Replaces the process-wide settings.
void SetLocale(const LocaleSettings& settings);

// Converts a strftime-style date format ("%d.%m.%Y") to the format letters
// used here ("dd/mm/yyyy"), setting *separator to the separator it uses.
// Two-digit years become four-digit years.
std::string DateFormatFromStrftime(const std::string& fmt, char* separator);

}  // namespace folio
